#!/usr/bin/env bash
# The layout editor driven by keys on shipped model 2: add a Big-box, move
# it (single steps and a held key), choose its source, delete another box;
# after power-off the model file's [gui-320x240] section holds exactly that
# layout, the other sections untouched.
. "$(dirname "$0")/lib.bash" "$@"

FS=$(shipped_fs "$WORK")
sed -i 's/^current_model=.*/current_model=2/' "$FS/tx.ini"
MODEL="$FS/models/model2.ini"
section() { awk -v want="$1" '/^\[/{p = ($0 == want)} p' "$2"; }
others() { awk '/^\[/{p = ($0 != "[gui-320x240]")} p || !/^\[/ && NR == 1' "$1"; }
others "$MODEL" > "$WORK/others.before"

EMU_TIMEOUT=60 run_emu "$WORK" - --manual-clock <<'S'
wait 4000
# Main menu, model menu, its seventh entry: Main page config.
key Return
key Return
key Down
key Down
key Down
key Down
key Down
key Down
key Return
wait 200
page
# The add icon; in its dialog the type one step on (Big-box), then Add.
key Down
key Return
key Up
key Right
key Down
key Return
# Right three, down two, then left held past the long press: one step and ten.
key Right
key Right
key Right
key Down
key Down
down Left
wait 550
up Left
# Its settings: the source two steps on (Timer2); the dialog closes with exit.
key Return
key Right
key Right
key Escape
# Done moving; the focus goes round to the third element (Small-box Ch1).
key Escape
key Down
key Down
key Escape
key Down
key Escape
key Down
key Return
key Down
key Return
key Escape
wait 200
objects
wait 100
power-off
S
rc=$?
[ $rc -eq 0 ] || die "exit code $rc" "$WORK/out.txt"
grep -q '^page: 13 "Main page config" stack 0 1 3 13$' "$WORK/out.txt" || die "the layout editor was not entered" "$WORK/out.txt"

cat > "$WORK/expected" <<'X'
[gui-320x240]
Big-box=22,40,Timer1
Small-box=22,84,Timer2
Model=190,40
Toggle=22,150,201,199,0,SW A
Toggle=62,150,201,199,0,SW B
Toggle=102,150,66,67,68,SW E
Toggle=142,150,64,65,0,SW F
Battery=283,33
TxPower=239,33
V-trim=4,50,1
V-trim=306,50,2
H-trim=24,222,3
H-trim=171,222,4
Big-box=95,118,Timer2
X
section "[gui-320x240]" "$MODEL" > "$WORK/actual"
diff "$WORK/expected" "$WORK/actual" > "$WORK/diff" || fail "saved layout differs (expected < > actual):
$(cat "$WORK/diff")"
others "$MODEL" > "$WORK/others.after"
diff "$WORK/others.before" "$WORK/others.after" > "$WORK/diff" || fail "other sections changed:
$(cat "$WORK/diff")"
finish
