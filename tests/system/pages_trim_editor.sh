#!/usr/bin/env bash
# By keys only: trim 1 gets step 1.0 and the right horizontal trim buttons in
# the trim editor, stored with Ok; the trim list shows them and the new
# buttons move the trim; an edit of trim 2 left by Escape stores nothing.
# After power-off the model file holds exactly that.
#   bash pages_trim_editor.sh <emu_at9> <source-dir>
. "$(dirname "$0")/lib.bash" "$@"

FS=$(shipped_fs "$WORK")
MODEL=$FS/models/model1.ini
no_bind_at_start "$FS"
trim_section() { awk -v s="[trim$1]" '$0 == s { on = 1; next } /^\[/ { on = 0 } on' "$2"; }
trim2_before=$(trim_section 2 "$MODEL")

{
    echo "wait 4000"
    echo "key Return"
    echo "key Return"
    repeat 4 Down
    echo "key Return"           # Trims
    echo "page"
    echo "key Return"           # trim 1's input button: the editor
    echo "page"
    echo "key Down"             # Ok
    echo "key Down"             # Input
    echo "key Down"; repeat 9 Right     # step 0.1 -> 1.0
    echo "key Down"; repeat 6 Right     # Trim -: TRIMLV- -> TRIMRH-
    echo "key Down"; repeat 6 Right     # Trim +: TRIMLV+ -> TRIMRH+
    echo "objects"
    repeat 4 Up
    echo "key Return"           # Ok
    echo "page"
    echo "objects"
    echo "key Down"; echo "key Down"    # trim 2's input button
    echo "key Return"
    echo "key Down"; echo "key Down"
    echo "key Down"; repeat 3 Left      # its step
    echo "key Down"; echo "key Left"    # Trim -
    echo "key Escape"           # leaves without storing
    echo "page"
    echo "objects"
    echo "down Escape"; echo "wait 800"; echo "up Escape"   # the main page
    echo "page"
    repeat 3 Shift+R            # trim 1 up three clicks
    echo "key Shift+A"          # the old button: nothing
    echo "wait 100"
    echo "power-off"
} | EMU_TIMEOUT=60 run_emu "$WORK" - --manual-clock
rc=$?
[ $rc -eq 0 ] || die "exit code $rc" "$WORK/out.txt"

grep -qx 'page: 11 "Trims" stack 0 1 3 11' "$WORK/out.txt" || fail "the trim list was not reached"
grep -qx 'page: 28 "" stack 0 1 3 11 28' "$WORK/out.txt" || fail "the trim editor was not reached"
[ "$(grep -cx 'page: 11 "Trims" stack 0 1 3 11' "$WORK/out.txt")" -eq 3 ] || fail "Ok and Escape did not both return to the list"
grep -qxF 'object: textselect 160 104 96 16 - "1.0"' "$WORK/out.txt" || fail "editor step"
grep -qxF 'object: textselect 160 128 96 16 - "TRIMRH-"' "$WORK/out.txt" || fail "editor Trim -"
grep -qxF 'object: textselect 160 152 96 16 selected "TRIMRH+"' "$WORK/out.txt" || fail "editor Trim +"
# The list after Ok and after Escape shows trim 1 changed and trim 2 as it was.
[ "$(grep -cxF 'object: label 78 64 0 0 - "TRIMRH-"' "$WORK/out.txt")" -eq 2 ] || fail "list Trim - of trim 1"
[ "$(grep -cxF 'object: label 140 64 0 0 - "TRIMRH+"' "$WORK/out.txt")" -eq 2 ] || fail "list Trim + of trim 1"
[ "$(grep -cxF 'object: textselect 202 64 96 16 - "1.0"' "$WORK/out.txt")" -eq 2 ] || fail "list step of trim 1"
[ "$(grep -cxF 'object: label 78 88 0 0 - "TRIMRV-"' "$WORK/out.txt")" -eq 2 ] || fail "list Trim - of trim 2"
[ "$(grep -cxF 'object: textselect 202 88 96 16 - "0.1"' "$WORK/out.txt")" -eq 2 ] || fail "list step of trim 2"
grep -qx 'page: 0 "Main page" stack 0' "$WORK/out.txt" || fail "not back on the main page"

trim1=$(trim_section 1 "$MODEL")
echo "$trim1"
[ "$trim1" = "$(printf 'src=LEFT_V\npos=TRIMRH+\nneg=TRIMRH-\nstep=10\nvalue=3,0,0')" ] || fail "model file [trim1]: $trim1"
[ "$(trim_section 2 "$MODEL")" = "$trim2_before" ] || fail "model file [trim2] changed: $(trim_section 2 "$MODEL")"
[ "$FAILURES" -eq 0 ] && ok "trim 1 edited by keys (step 1.0, TRIMRH-/TRIMRH+), moved by its new buttons, saved; trim 2 untouched"
finish
