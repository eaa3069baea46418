#!/usr/bin/env bash
# The layout editor driven by keys on shipped model 2: add a Big-box, move
# it (single steps and a held key), choose its source, delete another box;
# after power-off the model file's [gui-320x240] section holds exactly that
# layout, the other sections untouched.
set -u
EMU=$1
SRC=$2
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$T/out" 2>/dev/null; exit 1; }

cp -r "$SRC/filesystem" "$T/"
sed -i 's/^current_model=.*/current_model=2/' "$T/filesystem/at9/tx.ini"
MODEL="$T/filesystem/at9/models/model2.ini"
section() { awk -v want="$1" '/^\[/{p = ($0 == want)} p' "$2"; }
others() { awk '/^\[/{p = ($0 != "[gui-320x240]")} p || !/^\[/ && NR == 1' "$1"; }
others "$MODEL" > "$T/others.before"

cat > "$T/script" <<'S'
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
timeout -s KILL 60 "$EMU" --headless --manual-clock --data "$T" --script "$T/script" > "$T/out" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc"
grep -q '^page: 13 "Main page config" stack 0 1 3 13$' "$T/out" || fail "the layout editor was not entered"

cat > "$T/expected" <<'X'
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
section "[gui-320x240]" "$MODEL" > "$T/actual"
diff "$T/expected" "$T/actual" > "$T/diff" || fail "saved layout differs (expected < > actual):
$(cat "$T/diff")"
others "$MODEL" > "$T/others.after"
diff "$T/others.before" "$T/others.after" > "$T/diff" || fail "other sections changed:
$(cat "$T/diff")"
echo PASS
