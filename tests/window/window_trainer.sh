#!/usr/bin/env bash
# The trainer panel (F3): a trainer student on the trainer port. Model 1 in
# "Channel" trainer mode, PPM1 -> Ch1, trainer switch SW A1; its main page
# shows Ch1 in a small box. With the student connected and switch A on, a
# pulse width typed into PPM1 moves Ch1 exactly as the headless `ppm` command
# does (1100 us is -100 %, 1500 us is 0 %), the slider moves it too; the
# student disconnected, Ch1 holds while the stick moves; F3 closes the panel.
# The screen is read from F12 screenshots (the firmware's own pixels).
source "$(dirname "$0")/window_lib.bash"
win_setup "$1" "$2"
model=$DATA/filesystem/at9/models/model1.ini
grep -q '^Small-box=22,142,Ch1$' "$model" || win_fail "fixture: model 1 shows no Ch1 box at 22,142"
printf '\n[ppm-in]\nmode=channel\nnum_channels=8\nswitch=SW A1\nmap1=Ch1\n' >> "$model"

# ch1_box NAME: an F12 screenshot, and the Ch1 box cut from it as $WIN_TMP/NAME.png.
shot=0
ch1_box() {
    sleep 0.5
    xdotool windowfocus --sync "$WID"
    win_keys F12
    shot=$((shot + 1))
    local file
    file=$(printf '%s/screenshot-%03d.png' "$DATA" $shot)
    for i in $(seq 50); do [ -s "$file" ] && break; sleep 0.1; done
    [ -s "$file" ] || win_fail "F12 wrote no $file"
    win_crop "$file" "$WIN_TMP/$1.png" 116 24 20 141
}

# The references: the same model headless, first on its own mixers (Ch1 at
# 0 %), then with the student at 1100 us and switch A on.
ref=$WIN_TMP/ref
mkdir -p "$ref"
cp -r "$DATA/filesystem" "$ref/"
printf 'wait 4000\nscreenshot %s\nppm 1100\nkey x\nwait 300\nscreenshot %s\npower-off\n' \
    "$ref/ref0.png" "$ref/ref1100.png" > "$ref/script.txt"
timeout 60 "$EMU" --headless --manual-clock --data "$ref" --script "$ref/script.txt" >"$ref/out.txt" 2>&1 ||
    win_fail "the headless reference run failed: $(tail -n 5 "$ref/out.txt")"
win_crop "$ref/ref0.png" "$WIN_TMP/ref0.png" 116 24 20 141
win_crop "$ref/ref1100.png" "$WIN_TMP/ref1100.png" 116 24 20 141

win_start
# The main page comes after the splash picture.
for i in $(seq 20); do
    ch1_box start
    [ "$(win_diff "$WIN_TMP/start.png" "$WIN_TMP/ref0.png")" = "0" ] && break
done
[ "$(win_diff "$WIN_TMP/start.png" "$WIN_TMP/ref0.png")" = "0" ] || win_fail "the main page does not show Ch1 at 0 %"
win_keys F3
panel=""
for i in $(seq 50); do
    panel=$(xdotool search --onlyvisible --name '^Trainer$' 2>/dev/null | head -n 1)
    [ -n "$panel" ] && break
    sleep 0.1
done
[ -n "$panel" ] || win_fail "F3 opened no trainer panel"
sleep 0.3
import -window "$panel" "png:$WIN_TMP/panel.png" || win_fail "cannot capture the panel"
# One row per mapped channel: the head, the check box and one row, 26 pixels a row.
[ "$(identify -format '%wx%h' "$WIN_TMP/panel.png")" = "560x114" ] ||
    win_fail "the panel is $(identify -format '%wx%h' "$WIN_TMP/panel.png"), not 560x114 (one row)"

# panel_click X Y: a click into the panel.
panel_click() {
    xdotool windowfocus --sync "$panel"
    xdotool mousemove --window "$panel" "$1" "$2" click 1
    sleep 0.3
}
# set_pw1 WIDTH: types a pulse width into PPM1's field and presses Enter.
set_pw1() {
    panel_click 410 90
    xdotool key ctrl+a
    xdotool type --delay 50 "$1"
    xdotool key Return
    sleep 0.3
}

xdotool windowfocus --sync "$WID"
win_keys x                      # switch A to position 1: the trainer switch on
panel_click 14 60               # "student connected"
set_pw1 1100
ch1_box pw1100
[ "$(win_diff "$WIN_TMP/pw1100.png" "$WIN_TMP/ref1100.png")" = "0" ] ||
    win_fail "Ch1 at 1100 us differs from the headless ppm 1100 run"
set_pw1 1500
ch1_box pw1500
[ "$(win_diff "$WIN_TMP/pw1500.png" "$WIN_TMP/ref0.png")" = "0" ] || win_fail "Ch1 at 1500 us is not at 0 %"

# The slider: a click near its right end moves the pulse width up.
panel_click 360 90
ch1_box slider
[ "$(win_diff "$WIN_TMP/slider.png" "$WIN_TMP/pw1500.png")" != "0" ] || win_fail "the slider did not move Ch1"

# Disconnected: the trainer holds Ch1, also when the stick that Ch1 follows moves.
panel_click 14 60
sleep 0.3
xdotool windowfocus --sync "$WID"
win_keys e e
ch1_box held
[ "$(win_diff "$WIN_TMP/held.png" "$WIN_TMP/slider.png")" = "0" ] || win_fail "Ch1 did not hold after the student was disconnected"

xdotool windowfocus --sync "$panel"
win_keys F3
for i in $(seq 50); do
    [ -z "$(xdotool search --onlyvisible --name '^Trainer$' 2>/dev/null)" ] && break
    sleep 0.1
done
[ -z "$(xdotool search --onlyvisible --name '^Trainer$' 2>/dev/null)" ] || win_fail "F3 did not close the panel"

xdotool windowfocus --sync "$WID"
win_power_off
echo "trainer panel: a typed pulse width and the slider move Ch1 in channel trainer mode, and Ch1 holds when disconnected"
