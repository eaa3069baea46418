#!/usr/bin/env bash
# The monitor and test pages by keys only, with telemetry fed by the script:
#  1. an alarm set on the alarm page sounds when `telemetry` stores a value
#     past it, brings up the telemetry monitor and blinks the value there;
#     `telemetry gps` fills a GPS field;
#  2. bad telemetry lines are reported and fail the run;
#  3. the debug log page shows the start-up console lines;
#  4. power-off during a range test saves the model with its own power.
#   bash pages_monitors.sh <emu_at9> <source-dir>
. "$(dirname "$0")/lib.bash" "$@"

# run NAME [EXPECTED_RC]: a fresh copy of the shipped files, the script from stdin, console in $WORK/NAME/out.txt.
run() {
    local d=$WORK/$1 want=${2:-0} fs
    fs=$(shipped_fs "$d")
    no_bind_at_start "$fs"
    # Without the tunes file every tune started shows as one console line.
    rm "$fs/media/sound.ini"
    run_emu "$d" - --manual-clock
    local rc=$?
    if [ $rc -ne "$want" ]; then
        fail "$1: emu_at9 exited with $rc, expected $want"
        cat "$d/out.txt"
    fi
}
tunes_after() {    # tunes started after the first console line matching $2
    sed -n "/$2/,\$p" "$WORK/$1/out.txt" | grep -c '^ERROR: Could not read media/sound.ini$'
}

# 1. Alarm 4 on RPM1 above its lowest limit (120), set by keys on the alarm page.
#    DEVO's RPM1 is a value the emulated radio leaves alone.
run alarm <<S
wait 4000
key Return
key Return
key Down
key Down
key Down
key Return
page
$(repeat 10 Down)
$(repeat 8 Right)
key Down
key Down
key Right
objects
down Escape
wait 800
up Escape
wait 100
page
telemetry 8 3000
telemetry gps time 1633868620
wait 1500
page
objects
wait 100
objects
wait 100
objects
wait 100
objects
wait 100
power-off
S
grep -q '^page: 10 "Telemetry config" stack 0 1 3 10$' "$WORK/alarm/out.txt" || fail "alarm page not reached"
grep -q '^object: textselect 65 145 96 16 - "RPM1"$' "$WORK/alarm/out.txt" || fail "alarm 4 does not watch RPM1"
grep -q '^object: textselect 235 145 64 16 selected "120"$' "$WORK/alarm/out.txt" || fail "alarm 4's limit is not 120"
check "the alarm brings up the monitor" 'page: 16 "Telemetry monitor" stack 0' "$(grep '^page:' "$WORK/alarm/out.txt" | tail -n 1)"
[ "$(tunes_after alarm '^page: 0 ')" -ge 1 ] || fail "no alarm sound"
rpm=$(grep '^object: label 260 40 40 18 .* "3000"$' "$WORK/alarm/out.txt" | awk '{print $7}' | sort | uniq -c | awk '{print $2}' | tr '\n' ' ')
check "the alarmed value blinks: negative and normal among four ticks" "- negative " "$rpm"
grep -q '^object: label 85 220 190 18 - "13:45:12 2024-05-17"$' "$WORK/alarm/out.txt" || fail "GPS time not shown"

# 2. Bad telemetry lines.
run bad 1 <<'S'
wait 500
telemetry 99 5
telemetry gps north 5
telemetry 8
telemetry 8 lots
S
check "bad telemetry lines reported" "script: line 2: bad telemetry '99 5'
script: line 3: bad telemetry 'gps north 5'
script: line 4: bad telemetry '8'
script: line 5: bad telemetry '8 lots'" "$(grep '^script:' "$WORK/bad/out.txt")"

# 3. The debug log: main menu, its fourth entry.
run debuglog <<'S'
wait 4000
key Return
key Down
key Down
key Down
key Return
page
objects
wait 100
power-off
S
grep -q '^page: 6 "Debuglog" stack 0 1 6$' "$WORK/debuglog/out.txt" || fail "debug log not reached"
grep -q '^object: label 5 40 299 16 - "0:num data: 123 data size: 201"$' "$WORK/debuglog/out.txt" || fail "newest start-up line not first"
grep -q '^object: label 5 [0-9]* 299 16 - "[0-9]:Contrast: 5"$' "$WORK/debuglog/out.txt" || fail "start-up lines not shown"

# 4. Power-off while the range test runs: the transmitter menu's fourth entry.
run range <<'S'
wait 4000
key Return
key Down
key Return
key Down
key Down
key Down
key Return
key Down
key Return
objects
wait 100
power-off
S
grep -q '^object: label 34 70 0 0 - "Power reduced to 100uW from 30mW."$' "$WORK/range/out.txt" || fail "range test not running"
check "model saved with its own power" "tx_power=30mW" "$(grep '^tx_power=' "$WORK/range/filesystem/at9/models/model1.ini")"

finish
