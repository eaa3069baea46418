#!/usr/bin/env bash
# The transmitter settings and the stick calibration by keys only:
#  1. stick mode and battery alarm changed on the settings page are in tx.ini
#     after power-off;
#  2. a calibration with the sticks moved between the two Enters prints its
#     result and saves it;
#  3. power-off in the middle of a calibration keeps the old calibration but
#     saves the settings changed before it.
#   bash pages_tx_config.sh <emu_at9> <source-dir>
. "$(dirname "$0")/lib.bash" "$@"

# run NAME: a fresh copy of the shipped files, the script from stdin, console in $WORK/NAME/out.txt.
run() {
    local d=$WORK/$1
    no_bind_at_start "$(shipped_fs "$d")"
    run_emu "$d" - --manual-clock
    local rc=$?
    if [ $rc -ne 0 ]; then
        fail "$1: emu_at9 exited with $rc"
        cat "$d/out.txt"
    fi
}
tx() { cat "$WORK/$1/filesystem/at9/tx.ini"; }
calibration() {    # the calibration sections of tx.ini on one line
    sed -n '/^\[calibrate1\]/,/^\[autodimmer\]/p' "$WORK/$1/filesystem/at9/tx.ini" | grep -v autodimmer | tr -d ' ' | tr '\n' ' '
}

# The way to the settings: main menu, transmitter menu, its first entry.
TO_SETTINGS='wait 4000
key Return
key Down
key Return
key Return
page'

# 1. Settings.
run settings <<S
$TO_SETTINGS
key Down
key Right
key Down
key Down
key Down
key Down
key Right
key Right
objects
wait 100
power-off
S
grep -q '^page: 14 "Transmitter config" stack 0 1 4 14$' "$WORK/settings/out.txt" || fail "settings page not reached"
check "stick mode saved" "mode=3" "$(tx settings | grep '^mode=')"
check "battery alarm saved" "batt_alarm=8100" "$(tx settings | grep '^batt_alarm=')"
grep -q '^object: textselect 122 78 96 16 selected " 8.10V"$' "$WORK/settings/out.txt" || fail "battery alarm not shown as 8.10V"

# 2. A calibration: Enter with the sticks centred, then each stick to its ends, then Enter twice.
#    The emulated inputs read -10000..10000; a reading below 0 is kept as 0.
run calibrate <<S
$TO_SETTINGS
key Down
key Down
key Down
key Return
page
key Return
$(for k in r r r r r f f f f f f f f f f r r r r r e e e e d d d d d d d d e e e e; do echo "key $k"; echo "wait 20"; done)
key Return
key Return
page
wait 100
power-off
S
grep -q '^page: 27 "" stack 0 1 4 14 27$' "$WORK/calibrate/out.txt" || fail "calibration page not reached"
check "calibration result on the console" \
"Input 1: Max: 10000 Min: 0 Zero: 0
Input 2: Max: 0 Min: 0 Zero: 0
Input 3: Max: 8000 Min: 0 Zero: 0
Input 4: Max: 0 Min: 0 Zero: 0
Input 5: Max: 0 Min: 0 Zero: 0
Input 6: Max: 0 Min: 0 Zero: 0
Input 7: Max: 0 Min: 0 Zero: 0
Input 8: Max: 0 Min: 0 Zero: 0" "$(grep '^Input [0-9]: Max' "$WORK/calibrate/out.txt")"
check "back on the settings page" 'page: 14 "Transmitter config" stack 0 1 4 14' "$(grep '^page:' "$WORK/calibrate/out.txt" | tail -n 1)"
check "calibration saved" "[calibrate1] max=10000 min=0 zero=0 [calibrate2] max=0 min=0 zero=0 [calibrate3] max=8000 min=0 zero=0" \
      "$(calibration calibrate | cut -d' ' -f1-12)"

# 3. Power-off during a calibration, after the stick mode was changed.
run cut <<S
$TO_SETTINGS
key Down
key Right
key Down
key Down
key Return
key Return
key r
wait 50
power-off
S
check "settings before the calibration saved" "mode=3" "$(tx cut | grep '^mode=')"
[ -n "$(calibration settings)" ] || fail "no calibration sections in tx.ini"
check "old calibration kept" "$(calibration settings)" "$(calibration cut)"
check "no result printed" "" "$(grep '^Input [0-9]: Max' "$WORK/cut/out.txt")"

finish
