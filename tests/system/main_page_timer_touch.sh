#!/usr/bin/env bash
# A timer box started by a touch: shipped model 2 shows its stopwatch Timer2
# at 00:00; a touch on the box starts it, and the box counts second by
# second; a second touch stops it where it was.
. "$(dirname "$0")/lib.bash" "$@"

FS=$(shipped_fs "$WORK")
sed -i 's/^current_model=.*/current_model=2/' "$FS/tx.ini"
EMU_TIMEOUT=60 run_emu "$WORK" - --manual-clock <<'S'
wait 4000
objects
touch 70 95
wait 2500
objects
wait 1000
objects
touch 70 95
wait 2000
objects
wait 100
power-off
S
rc=$?
[ $rc -eq 0 ] || die "exit code $rc" "$WORK/out.txt"
shown=$(grep '^object: label 22 84 113 24 ' "$WORK/out.txt" | sed 's/.*"\(.*\)"/\1/' | tr '\n' ' ')
check "timer box, started and stopped by touch" "00:00 00:02 00:03 00:03 " "$shown"
finish
