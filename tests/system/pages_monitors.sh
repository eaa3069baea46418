#!/usr/bin/env bash
# The monitor and test pages by keys only, with telemetry fed by the script:
#  1. an alarm set on the alarm page sounds when `telemetry` stores a value
#     past it, brings up the telemetry monitor and blinks the value there;
#     `telemetry gps` fills a GPS field;
#  2. bad telemetry lines are reported and fail the run;
#  3. the debug log page shows the start-up console lines;
#  4. power-off during a range test saves the model with its own power.
#   bash pages_monitors.sh <emu_at9> <source-dir>
set -u
EMU=$1
SRC=$2
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail=0
check() {          # check NAME EXPECTED ACTUAL
    if [ "$2" = "$3" ]; then
        echo "ok: $1"
    else
        echo "FAIL: $1: expected '$2', got '$3'"; fail=1
    fi
}

# run_emu NAME [EXPECTED_RC]: a fresh copy of the shipped files, the script from stdin, console in $T/NAME/out.
run_emu() {
    local d=$T/$1 want=${2:-0}
    mkdir -p "$d"
    cp -r "$SRC/filesystem" "$d/"
    # A fixed ID, so model 1 does not bind at power-on.
    sed -i 's/^num_channels=4$/&\nfixed_id=123456/' "$d/filesystem/at9/models/model1.ini"
    # Without the tunes file every tune started shows as one console line.
    rm "$d/filesystem/at9/media/sound.ini"
    cat > "$d/script"
    timeout 120 "$EMU" --headless --manual-clock --data "$d" --script "$d/script" > "$d/out" 2>&1
    local rc=$?
    if [ $rc -ne "$want" ]; then
        echo "FAIL: $1: emu_at9 exited with $rc, expected $want"; cat "$d/out"; fail=1
    fi
}
tunes_after() {    # tunes started after the first console line matching $2
    sed -n "/$2/,\$p" "$T/$1/out" | grep -c '^ERROR: Could not read media/sound.ini$'
}

# 1. Alarm 4 on RPM1 above its lowest limit (120), set by keys on the alarm page.
#    DEVO's RPM1 is a value the emulated radio leaves alone.
run_emu alarm <<S
wait 4000
key Return
key Return
key Down
key Down
key Down
key Return
page
$(for i in $(seq 10); do echo "key Down"; done)
$(for i in $(seq 8); do echo "key Right"; done)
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
grep -q '^page: 10 "Telemetry config" stack 0 1 3 10$' "$T/alarm/out" || { echo "FAIL: alarm page not reached"; fail=1; }
grep -q '^object: textselect 65 145 96 16 - "RPM1"$' "$T/alarm/out" || { echo "FAIL: alarm 4 does not watch RPM1"; fail=1; }
grep -q '^object: textselect 235 145 64 16 selected "120"$' "$T/alarm/out" || { echo "FAIL: alarm 4's limit is not 120"; fail=1; }
check "the alarm brings up the monitor" 'page: 16 "Telemetry monitor" stack 0' "$(grep '^page:' "$T/alarm/out" | tail -n 1)"
[ "$(tunes_after alarm '^page: 0 ')" -ge 1 ] || { echo "FAIL: no alarm sound"; fail=1; }
rpm=$(grep '^object: label 260 40 40 18 .* "3000"$' "$T/alarm/out" | awk '{print $7}' | sort | uniq -c | awk '{print $2}' | tr '\n' ' ')
check "the alarmed value blinks: negative and normal among four ticks" "- negative " "$rpm"
grep -q '^object: label 85 220 190 18 - "13:45:12 2024-05-17"$' "$T/alarm/out" || { echo "FAIL: GPS time not shown"; fail=1; }

# 2. Bad telemetry lines.
run_emu bad 1 <<'S'
wait 500
telemetry 99 5
telemetry gps north 5
telemetry 8
telemetry 8 lots
S
check "bad telemetry lines reported" "script: line 2: bad telemetry '99 5'
script: line 3: bad telemetry 'gps north 5'
script: line 4: bad telemetry '8'
script: line 5: bad telemetry '8 lots'" "$(grep '^script:' "$T/bad/out")"

# 3. The debug log: main menu, its fourth entry.
run_emu debuglog <<'S'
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
grep -q '^page: 6 "Debuglog" stack 0 1 6$' "$T/debuglog/out" || { echo "FAIL: debug log not reached"; fail=1; }
grep -q '^object: label 5 40 299 16 - "0:num data: 123 data size: 201"$' "$T/debuglog/out" || { echo "FAIL: newest start-up line not first"; fail=1; }
grep -q '^object: label 5 [0-9]* 299 16 - "[0-9]:Contrast: 5"$' "$T/debuglog/out" || { echo "FAIL: start-up lines not shown"; fail=1; }

# 4. Power-off while the range test runs: the transmitter menu's fourth entry.
run_emu range <<'S'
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
grep -q '^object: label 34 70 0 0 - "Power reduced to 100uW from 30mW."$' "$T/range/out" || { echo "FAIL: range test not running"; fail=1; }
check "model saved with its own power" "tx_power=30mW" "$(grep '^tx_power=' "$T/range/filesystem/at9/models/model1.ini")"

[ $fail -eq 0 ] && echo PASS
exit $fail
