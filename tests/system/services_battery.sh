#!/usr/bin/env bash
# Battery monitor on the headless transmitter, whose reading is fixed at 9.0 V:
# a warning level above it repeats the warning tune at its interval; a
# critical level above it saves the model at once and not again at power-off.
# The fixture has no sound file, so every tune the firmware starts shows as
# one "ERROR: Could not read media/sound.ini" line on the console.
#   bash services_battery.sh <emu_at9> <source-dir>
set -u
EMU=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail=0

make_fixture() {   # make_fixture DIR TX_INI_TEXT
    mkdir -p "$1/filesystem/at9/models"
    printf '%b' "$2" > "$1/filesystem/at9/tx.ini"
    cat > "$1/filesystem/at9/models/model1.ini" <<'INI'
name=Battery
mixermode=Advanced
[radio]
protocol=None
[trim1]
src=THR
pos=TRIMLV+
neg=TRIMLV-
step=1
INI
}

run_emu() {        # run_emu DIR SCRIPT_TEXT -> console in DIR/out.txt
    printf '%b' "$2" > "$1/script.txt"
    timeout 120 "$EMU" --headless --manual-clock --data "$1" --script "$1/script.txt" > "$1/out.txt" 2>&1
    local rc=$?
    if [ $rc -ne 0 ]; then
        echo "FAIL: emu_at9 exited with $rc"; cat "$1/out.txt"; fail=1
    fi
}

tunes_after_start() {   # tunes started after the start-up tune
    sed -n '/^num data:/,$p' "$1/out.txt" | grep -c '^ERROR: Could not read media/sound.ini$'
}

check() {          # check NAME EXPECTED ACTUAL
    if [ "$2" = "$3" ]; then
        echo "ok: $1"
    else
        echo "FAIL: $1: expected '$2', got '$3'"; fail=1
    fi
}

trim_value() {
    grep '^value=' "$1/filesystem/at9/models/model1.ini" | head -n 1
}

# 1. Warning level 9.05 V, interval 2 s: the tune plays at once, then every 2 s (0.1, 2.1, 4.1, 6.1 s).
D=$WORK/warning
make_fixture "$D" 'batt_alarm=9050\nbatt_critical=7500\nbatt_warning_interval=2\n'
run_emu "$D" 'wait 7000\npower-off\n'
check "warning tune repeats at its interval" 4 "$(tunes_after_start "$D")"

# 2. Default levels (8.0 V and 7.5 V): no warning at all.
D=$WORK/quiet
make_fixture "$D" ''
run_emu "$D" 'wait 3000\npower-off\n'
check "no warning above the levels" 0 "$(tunes_after_start "$D")"

# 3. Critical level 9.1 V: the trim moved before the first check is saved at
#    once; the two later presses are not saved at power-off.
D=$WORK/critical
make_fixture "$D" 'batt_critical=9100\n'
run_emu "$D" 'down Shift+Q\nwait 300\nup Shift+Q\nwait 300\nkey Shift+Q\nkey Shift+Q\nwait 300\npower-off\n'
check "critical level saves the model once" "value=1,0,0" "$(trim_value "$D")"
check "transmitter file kept" "batt_critical=9100" "$(cat "$D/filesystem/at9/tx.ini")"

# 4. The same presses with the default critical level are saved at power-off.
D=$WORK/normal
make_fixture "$D" ''
run_emu "$D" 'down Shift+Q\nwait 300\nup Shift+Q\nwait 300\nkey Shift+Q\nkey Shift+Q\nwait 300\npower-off\n'
check "power-off saves the model when the battery is fine" "value=3,0,0" "$(trim_value "$D")"

exit $fail
