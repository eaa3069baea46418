#!/usr/bin/env bash
# Battery monitor on the headless transmitter, whose reading is fixed at 9.0 V:
# a warning level above it repeats the warning tune at its interval; a
# critical level above it saves the model at once and not again at power-off.
# The tunes are told apart by their notes (the fixture's sound.ini gives the
# warning tune a note of its own) and read from the buzzer's log (--sound-log).
. "$(dirname "$0")/lib.bash" "$@"

WARNING_TONE='tone 7040 Hz'     # a4, the first note of [batt_alarm] below

make_fixture() {   # make_fixture DIR TX_INI_TEXT
    mkdir -p "$1/filesystem/at9/models" "$1/filesystem/at9/media"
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
    cat > "$1/filesystem/at9/media/sound.ini" <<'INI'
[startup]
c1=100
[batt_alarm]
a4=200
xx=100
a4=200
INI
}

battery_run() {    # battery_run DIR SCRIPT_TEXT: console in DIR/out.txt, tones in DIR/sound.log
    run_emu "$1" "$2" --manual-clock --sound-log "$1/sound.log" || fail "emu_at9 exited with $?: $(tail -5 "$1/out.txt")"
}

# The clock times (ms) at which the warning tune started.
warnings() {
    [ -f "$1/sound.log" ] || { echo "no sound log"; return; }
    grep -F "$WARNING_TONE" "$1/sound.log" | cut -d' ' -f1 | tr '\n' ' '
}

trim_value() {
    grep '^value=' "$1/filesystem/at9/models/model1.ini" | head -n 1
}

# 1. Warning level 9.05 V, interval 2 s: the tune plays at the first check, then every 2 s.
D=$WORK/warning
make_fixture "$D" 'batt_alarm=9050\nbatt_critical=7500\nbatt_warning_interval=2\n'
battery_run "$D" 'wait 7000\npower-off\n'
check "the start-up tune plays once" 1 "$(grep -c 'tone 523 Hz' "$D/sound.log")"
check "warning tune repeats at its interval" "100 2100 4100 6100 " "$(warnings "$D")"

# 2. Default levels (8.0 V and 7.5 V): no warning at all.
D=$WORK/quiet
make_fixture "$D" ''
battery_run "$D" 'wait 3000\npower-off\n'
check "no warning above the levels" "" "$(warnings "$D")"

# 3. Critical level 9.1 V: the trim moved before the first check is saved at
#    once; the two later presses are not saved at power-off.
D=$WORK/critical
make_fixture "$D" 'batt_critical=9100\n'
battery_run "$D" 'down Shift+Q\nwait 300\nup Shift+Q\nwait 300\nkey Shift+Q\nkey Shift+Q\nwait 300\npower-off\n'
check "critical level saves the model once" "value=1,0,0" "$(trim_value "$D")"
check "transmitter file kept" "batt_critical=9100" "$(cat "$D/filesystem/at9/tx.ini")"

# 4. The same presses with the default critical level are saved at power-off.
D=$WORK/normal
make_fixture "$D" ''
battery_run "$D" 'down Shift+Q\nwait 300\nup Shift+Q\nwait 300\nkey Shift+Q\nkey Shift+Q\nwait 300\npower-off\n'
check "power-off saves the model when the battery is fine" "value=3,0,0" "$(trim_value "$D")"
finish
