#!/usr/bin/env bash
# By keys only: timer 1 becomes a countdown of 1:30 on switch A, picked by
# moving the switch; the switch starts it, and it counts down. The timer page
# shows the settings, the main page's timer box the running value, and the
# data logger (logging Timer1 while switch B is on) records it once a second;
# after power-off the model file holds the timer.
#   bash pages_timer_countdown.sh <emu_at9> <source-dir>
set -u
EMU=$1
SRC=$2
TOOL=$(dirname "$EMU")/datalog2csv
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$T/out" 2>/dev/null; exit 1; }

cp -r "$SRC/filesystem" "$T/"
MODEL=$T/filesystem/at9/models/model1.ini
# A fixed ID, so model 1 does not bind at power-on; the logger records Timer1 while SW B1 is on.
sed -i 's/^num_channels=4$/&\nfixed_id=123456/; s/^switch=None$/switch=SW B1\nsource=Timer1/' "$MODEL"
grep -q '^source=Timer1$' "$MODEL" || fail "fixture: no datalog section to change"
head -c 4096 /dev/zero > "$T/filesystem/at9/datalog.bin"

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
} > "$T/script"
timeout 60 "$EMU" --headless --manual-clock --data "$T" --script "$T/script" > "$T/out" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc"

grep -qx 'page: 9 "Timers" stack 0 1 3 9' "$T/out" || fail "the timer page was not reached"
grep -qx 'page: 0 "Main page" stack 0' "$T/out" || fail "not back on the main page"
obj() { grep -qxF "object: $1" "$T/out" || fail "no '$1' on the timer page"; }
obj 'textselect 130 40 96 16 - "countdown"'
obj 'label 30 60 100 18 - "Switch"'
obj 'textselect 130 60 96 16 - "SW A1"'
obj 'label 30 100 100 18 - "Start"'
obj 'textselect 130 100 96 16 selected "01:30"'

# The main page's box of timer 1 after 10 s.
box=$(sed -n 's/^object: label 22 40 113 39 - "\(.*\)"$/\1/p' "$T/out" | tail -1)
echo "main page, timer 1 after 10 s: $box"
[ "$box" = "01:20" ] || [ "$box" = "01:21" ] || fail "main page timer box shows '$box', expected 01:20"

# The running countdown, once a second: from 1:30 down by one second per sample.
"$TOOL" "$T/filesystem/at9/datalog.bin" "$T/log.csv" > /dev/null || fail "datalog2csv failed"
values=$(awk -F, 'NR > 1 { print $3 }' "$T/log.csv")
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
echo "ok: countdown 1:30 on SW A1 set by keys, shown $box after 10 s, logged $first..$prev, saved"
