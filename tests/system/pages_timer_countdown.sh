#!/usr/bin/env bash
# By keys only: timer 1 becomes a countdown of 1:30 on switch A, picked by
# moving the switch; the switch starts it, and it counts down. The timer page
# shows the settings, the main page's timer box the running value, and the
# data logger (logging Timer1 while switch B is on) records it once a second;
# after power-off the model file holds the timer.
#   bash pages_timer_countdown.sh <emu_at9> <source-dir>
. "$(dirname "$0")/lib.bash" "$@"
TOOL=$BUILD/datalog2csv

FS=$(shipped_fs "$WORK")
MODEL=$FS/models/model1.ini
no_bind_at_start "$FS"
# The logger records Timer1 while SW B1 is on.
sed -i 's/^switch=None$/switch=SW B1\nsource=Timer1/' "$MODEL"
grep -q '^source=Timer1$' "$MODEL" || die "fixture: no datalog section to change"
head -c 4096 /dev/zero > "$FS/datalog.bin"

{
    echo "wait 4000"            # past the splash page
    echo "key Return"           # main menu
    echo "key Return"           # model menu
    echo "key Down"
    echo "key Down"
    echo "key Return"           # Timers
    echo "page"
    echo "key Right"            # timer 1: stop-prop -> countdown
    echo "key Down"             # its run source
    echo "key x"                # switch A to position 1 picks it
    echo "key Down"             # reset switch
    echo "key Down"             # start
    echo "key x"                # switch A back: the countdown stops
    for i in $(seq 18); do echo "key Right"; done     # 18 x 5 s = 1:30
    echo "objects"
    echo "key Escape"
    echo "key Escape"
    echo "key Escape"
    echo "page"
    echo "key x"                # start it with the switch
    echo "key c"                # and the logger
    echo "wait 10000"
    echo "objects"              # the main page
    echo "key c"
    echo "key x"                # stop it
    echo "wait 500"
    echo "power-off"
} | EMU_TIMEOUT=60 run_emu "$WORK" - --manual-clock
rc=$?
[ $rc -eq 0 ] || die "exit code $rc" "$WORK/out.txt"

grep -qx 'page: 9 "Timers" stack 0 1 3 9' "$WORK/out.txt" || fail "the timer page was not reached"
grep -qx 'page: 0 "Main page" stack 0' "$WORK/out.txt" || fail "not back on the main page"
obj() { grep -qxF "object: $1" "$WORK/out.txt" || fail "no '$1' on the timer page"; }
obj 'textselect 130 40 96 16 - "countdown"'
obj 'label 30 60 100 18 - "Switch"'
obj 'textselect 130 60 96 16 - "SW A1"'
obj 'label 30 100 100 18 - "Start"'
obj 'textselect 130 100 96 16 selected "01:30"'

# The main page's box of timer 1 after 10 s.
box=$(sed -n 's/^object: label 22 40 113 39 - "\(.*\)"$/\1/p' "$WORK/out.txt" | tail -1)
echo "main page, timer 1 after 10 s: $box"
[ "$box" = "01:20" ] || [ "$box" = "01:21" ] || fail "main page timer box shows '$box', expected 01:20"

# The running countdown, once a second: from 1:30 down by one second per sample.
"$TOOL" "$FS/datalog.bin" "$WORK/log.csv" > /dev/null || die "datalog2csv failed"
values=$(awk -F, 'NR > 1 { print $3 }' "$WORK/log.csv")
echo "logged Timer1:" $values
n=$(echo "$values" | wc -l)
[ "$n" -ge 9 ] && [ "$n" -le 11 ] || fail "expected about 10 samples in 10 s, got $n"
first=$(echo "$values" | head -1)
[ "$first" -eq 90 ] || [ "$first" -eq 89 ] || fail "first sample $first, expected 90 or 89"
prev=""
for v in $values; do
    [ -z "$prev" ] || [ "$v" -eq $((prev - 1)) ] || fail "samples $prev then $v: not one second less"
    prev=$v
done

# The model file holds the timer.
section=$(awk '/^\[timer1\]$/ { on = 1; next } /^\[/ { on = 0 } on' "$MODEL")
echo "$section"
[ "$section" = "$(printf 'type=countdown\nsrc=SW A1\ntime=90')" ] || fail "model file [timer1]: $section"
[ "$FAILURES" -eq 0 ] && ok "countdown 1:30 on SW A1 set by keys, shown $box after 10 s, logged $first..$prev, saved"
finish
