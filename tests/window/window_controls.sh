#!/usr/bin/env bash
# Remembered controls: sticks, knobs and switches moved, the emulator closed
# (power key, or the window's close button), started again: the
# controls show the moved positions, and they are in place before the
# protocol's safety check (a model that needs switch A out of position 1
# holds its radio while A comes back in position 1). --reset-controls starts
# from the defaults. The positions live in emulator.ini in the data folder;
# a headless run neither reads nor writes that file.
source "$(dirname "$0")/window_lib.bash"
win_setup "$1" "$2"
ini=$DATA/emulator.ini
model=$DATA/filesystem/at9/models/model1.ini
sed -i 's/^Auto=min$/Auto=min\nSW A1=min/' "$model"
grep -q '^SW A1=min$' "$model" || win_fail "fixture: no switch safety in the model"

# radio_lines FILE: transfers in a radio trace.
radio_lines() {
    grep -vc '^#' "$1"
}

# First run: emulator.ini is written with the defaults; the controls start
# from their default positions and the model is safe, so its radio runs.
win_start --radio-log "$WIN_TMP/radio1.log"
[ -f "$ini" ] || win_fail "no emulator.ini written in the data folder"
[ ! -e "$DATA/filesystem/at9/emulator.ini" ] || win_fail "emulator.ini written into the transmitter's file system"
grep -q '^lefty=!LEFT_V$' "$ini" || win_fail "emulator.ini has no default mapping"
input_crops "$WIN_TMP/defaults"
win_keys e e e x v v o t
input_crops "$WIN_TMP/moved"
[ "$(changed "$WIN_TMP/defaults" "$WIN_TMP/moved")" = "stick-right,AUX4,AUX6,SW A,SW C" ] || win_fail "keys moved '$(changed "$WIN_TMP/defaults" "$WIN_TMP/moved")'"
sleep 1
win_power_off
[ "$(radio_lines "$WIN_TMP/radio1.log")" -gt 0 ] || win_fail "no radio traffic with the default controls"
for line in "RIGHT_V=6000" "LEFT_V=-10000" "AUX4=2000" "AUX6=2000" "SW A=1" "SW C=2" "SW B=0"; do
    grep -qx "$line" "$ini" || win_fail "emulator.ini has no line '$line' after the power key"
done

# Second run: the controls show the moved controls at once, and the radio
# stays off: the safety check saw switch A in position 1.
win_start --radio-log "$WIN_TMP/radio2.log"
input_crops "$WIN_TMP/restored"
[ -z "$(changed "$WIN_TMP/moved" "$WIN_TMP/restored")" ] || win_fail "restored controls differ from the moved ones in '$(changed "$WIN_TMP/moved" "$WIN_TMP/restored")'"
sleep 1.5
[ "$(radio_lines "$WIN_TMP/radio2.log")" = "0" ] || win_fail "the radio started although switch A came back unsafe"
# Closing the window (nothing to save, so it closes at once) keeps the positions too.
win_keys e
"$WIN_TMP/wm_close" "$WID" || win_fail "cannot send the close request"
win_wait_exit
[ "$EMU_RC" = "0" ] || win_fail "exit code $EMU_RC after closing the window"
grep -qx "RIGHT_V=8000" "$ini" || win_fail "closing the window did not keep the moved stick"

# --reset-controls: the defaults again, so the model is safe and its radio runs.
win_start --reset-controls --radio-log "$WIN_TMP/radio3.log"
input_crops "$WIN_TMP/reset"
[ -z "$(changed "$WIN_TMP/defaults" "$WIN_TMP/reset")" ] || win_fail "--reset-controls controls differ from the defaults in '$(changed "$WIN_TMP/defaults" "$WIN_TMP/reset")'"
sleep 1
win_power_off
[ "$(radio_lines "$WIN_TMP/radio3.log")" -gt 0 ] || win_fail "no radio traffic after --reset-controls"
grep -qx "RIGHT_V=0" "$ini" || win_fail "the positions of the --reset-controls run were not kept"
grep -q '^lefty=!LEFT_V$' "$ini" || win_fail "saving the positions lost the mapping"

# Headless runs leave emulator.ini alone, and do not create one.
cp "$ini" "$WIN_TMP/ini.before"
printf 'key e\nkey x\nwait 200\npower-off\n' > "$WIN_TMP/script.txt"
"$EMU" --headless --data "$DATA" --script "$WIN_TMP/script.txt" > "$WIN_TMP/headless.txt" 2>&1 || win_fail "headless run failed"
cmp -s "$ini" "$WIN_TMP/ini.before" || win_fail "a headless run changed emulator.ini"
rm "$ini"
"$EMU" --headless --data "$DATA" --script "$WIN_TMP/script.txt" > "$WIN_TMP/headless.txt" 2>&1 || win_fail "headless run failed"
[ ! -e "$ini" ] || win_fail "a headless run wrote emulator.ini"
echo "control positions kept across runs before the safety check, --reset-controls, headless leaves emulator.ini alone"
