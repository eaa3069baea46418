#!/usr/bin/env bash
# The data logger on the headless transmitter, end to end: a model logs
# Timer1, the throttle and channel 1 once a second while SW A is in position
# 1; two power-on sessions append to a prepared datalog.bin; datalog2csv
# (built beside emu_at9) turns the file into CSV.
. "$(dirname "$0")/lib.bash" "$@"
TOOL=$BUILD/datalog2csv
FS=$WORK/filesystem/at9

mkdir -p "$FS/models"
head -c 4096 /dev/zero > "$FS/datalog.bin"
cat > "$FS/models/model1.ini" <<'INI'
name=Logger
mixermode=Advanced
[radio]
protocol=None
[timer1]
type=stopwatch
src=SW A1
[datalog]
switch=SW A1
rate=1 sec
source=Timer1
source=THR
source=Ch1
INI

# session SCRIPT: one power-on session of the logging model.
session() {
    run_emu "$WORK" "$1" --manual-clock || fail "emu_at9 exited with $?: $(tail -5 "$WORK/out.txt")"
}

# Session 1: switch on (x cycles SW A), throttle at the bottom for 2.5 s, then
# three steps up (q raises the throttle stick in mode 2), switch off.
session 'wait 300\nkey x\nwait 2500\nkey q\nkey q\nkey q\nwait 2000\nkey x\nwait 500\npower-off\n'
# Session 2: a short second flight.
session 'wait 300\nkey x\nwait 1200\nkey x\npower-off\n'

check "file keeps its prepared size" 4096 "$(stat -c %s "$FS/datalog.bin")"
"$TOOL" "$FS/datalog.bin" "$WORK/log.csv"
check "converter succeeds" 0 $?
cat "$WORK/log.csv"

check "header names the items as the model file does" "Session,Time,Timer1,THR,Ch1" "$(head -n 1 "$WORK/log.csv")"
s1=$(grep -c '^1,' "$WORK/log.csv")
s2=$(grep -c '^2,' "$WORK/log.csv")
[ "$s1" -ge 3 ] && ok "session 1 has $s1 samples" || fail "session 1 has $s1 samples"
[ "$s2" -ge 1 ] && ok "session 2 appended $s2 samples" || fail "session 2 has $s2 samples"
check "first sample: timer 0 s, throttle at the bottom" "1,0,0,-100,0" "$(grep -m1 '^1,' "$WORK/log.csv")"
check "last sample of session 1: throttle three steps up" "-40" "$(grep '^1,' "$WORK/log.csv" | tail -n 1 | cut -d, -f4)"
# Timer1 runs with the same switch: it counts the seconds of the session.
bad=$(awk -F, '$1 == 1 && $3 != $2 { print }' "$WORK/log.csv")
check "timer column follows the sample time" "" "$bad"
check "second session starts again at 0 s" "2,0,0,-100,0" "$(grep -m1 '^2,' "$WORK/log.csv")"

finish
