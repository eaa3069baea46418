#!/usr/bin/env bash
# By keys only: timer 2 becomes a permanent timer, the setter sets it to
# 1:02:03, opened again it adds 1:00:00, switch B then runs it for 5 s, which its value
# button on the timer page shows; after power-off the model file holds the
# value, and the next power-on starts from it.
#   bash pages_timer_permanent.sh <emu_at9> <source-dir>
. "$(dirname "$0")/lib.bash" "$@"

FS=$(shipped_fs "$WORK")
MODEL=$FS/models/model1.ini
no_bind_at_start "$FS"

# run: the script on standard input, on the manual clock.
run() {
    EMU_TIMEOUT=60 run_emu "$WORK" - --manual-clock
    local rc=$?
    [ $rc -eq 0 ] || die "exit code $rc" "$WORK/out.txt"
}
# The text of the button drawn at (130, y).
button_at() { sed -n "s/^object: button 130 $1 96 16 [a-z,-]* \"\(.*\)\"$/\1/p" "$WORK/out.txt" | tail -1; }

{
    echo "wait 4000"
    echo "key Return"
    echo "key Return"
    repeat 2 Down
    echo "key Return"           # Timers
    repeat 3 Down               # timer 1 (stop-prop): type, source, reset switch; then timer 2's type
    repeat 4 Right              # stopwatch -> permanent
    repeat 3 Down               # source, value, "Set to"
    echo "key Return"
    echo "page"
    echo "key Down"; echo "key Right"                   # 1 hour
    echo "key Down"; repeat 2 Right                     # 2 minutes
    echo "key Down"; repeat 3 Right                     # 3 seconds
    echo "key Down"; echo "key Down"; echo "key Return" # Set
    echo "objects"
    echo "key Escape"           # leaving stores the result; the timer page is back at "Set to"
    echo "key Return"           # the setter again, from 1:02:03
    echo "key Down"; echo "key Right"                   # 1 hour
    repeat 3 Down; echo "key Return"                    # Add
    echo "objects"
    echo "key Escape"           # leaving stores the result
    echo "page"
    echo "objects"
    echo "key Up"; echo "key Up"                        # timer 2's source
    echo "key c"                # switch B to position 1 picks it and runs the timer
    echo "key Down"
    echo "wait 5000"
    echo "key c"                # stopped
    echo "wait 300"
    echo "objects"
    echo "wait 100"
    echo "power-off"
} > "$WORK/script"
run < "$WORK/script"

grep -qx 'page: 2 "Set permanent timer" stack 0 1 3 9 2' "$WORK/out.txt" || fail "the setter was not reached by \"Set to\""
grep -qxF 'object: label 30 202 128 30 - "01:02:03"' "$WORK/out.txt" || fail "Set did not give 01:02:03"
grep -qxF 'object: label 30 202 128 30 - "02:02:03"' "$WORK/out.txt" || fail "Add of 1 hour did not give 02:02:03"
grep -qx 'page: 9 "Timers" stack 0 1 3 9' "$WORK/out.txt" || fail "exit did not go back to the timer page"
grep -qxF 'object: button 130 180 96 16 - "02:02:03"' "$WORK/out.txt" || fail "the timer page does not show the set value"
grep -qxF 'object: textselect 130 160 96 16 - "SW B1"' "$WORK/out.txt" || fail "switch B was not picked"
ran=$(button_at 180)
echo "after 5 s on the switch: $ran"
case "$ran" in
    02:02:07|02:02:08|02:02:09) ;;
    *) fail "value after running 5 s: $ran" ;;
esac

section=$(awk '/^\[timer2\]$/ { on = 1; next } /^\[/ { on = 0 } on' "$MODEL")
echo "$section"
echo "$section" | grep -qx 'type=permanent' || fail "model file: no permanent timer 2"
echo "$section" | grep -qx 'src=SW B1' || fail "model file: timer 2 source"
val=$(echo "$section" | sed -n 's/^val=//p')
[ -n "$val" ] && [ "$val" -ge 7327900 ] && [ "$val" -le 7328100 ] || fail "model file: val=$val"

# The next power-on starts from the saved value.
{ echo "wait 4000"; echo "key Return"; echo "key Return"; repeat 2 Down; echo "key Return"; repeat 3 Down; echo "objects"; echo "wait 100"; echo "power-off"; } > "$WORK/script"
run < "$WORK/script"
shown=$(button_at 180)
[ -n "$shown" ] && [ "$shown" = "$ran" ] || fail "after power-on the value is '$shown', not '$ran'"
[ "$FAILURES" -eq 0 ] && ok "permanent timer set to 1:02:03, 1:00:00 added, ran to $ran, saved as $val ms"
finish
