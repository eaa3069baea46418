#!/usr/bin/env bash
# The transmitter drawn around the screen, handled with the mouse and found
# through --print-layout:
# - a gimbal's dot dragged to the field's top right corner puts both axes of
#   that stick at exactly +100 % (the same picture as the keys give at their
#   last step, and RIGHT_H=10000 RIGHT_V=10000 in emulator.ini) when Shift is
#   held on release; let go without Shift, the stick springs back to centre
#   on every axis but the throttle's, and which axis that is follows the
#   stick mode (left vertical in mode 2, right vertical in mode 1); a double
#   click centres it;
# - a click on a 3-position switch steps it 0 -> 1 -> 2 -> 0, as its key does;
# - holding the Enter button opens the main menu (the menu's picture), holding
#   Exit 700 ms goes back to the main page;
# - a click on a trim button moves its trim by one step in the model;
# - a knob dragged past its end reads +100 %; the channel bar a stick moves is
#   the one named for the channel it is mixed into; a click on the screen touches it there.
source "$(dirname "$0")/window_lib.bash"
win_setup "$1" "$2"
ini=$DATA/emulator.ini
model=$DATA/filesystem/at9/models/model1.ini
tx=$DATA/filesystem/at9/tx.ini
# No splash page, so the main page is there as soon as the window is.
sed -i 's/^splash_delay=.*/splash_delay=0/' "$tx"
grep -qx 'splash_delay=0' "$tx" || win_fail "fixture: no splash delay line in tx.ini"

# drag NAME FX FY TX TY [shift]: presses at fractions FX, FY of a control,
# moves to window point TX TY and lets go there (with Shift held, if asked).
drag() {
    local from
    from=$(win_point "$1" "$2" "$3") || exit 1
    xdotool mousemove --window "$WID" $from mousedown 1
    sleep 0.15
    xdotool mousemove --window "$WID" $(( ($4 + ${from% *}) / 2 )) $(( ($5 + ${from#* }) / 2 ))
    sleep 0.1
    xdotool mousemove --window "$WID" "$4" "$5"
    sleep 0.15
    [ "${6:-}" = shift ] && xdotool keydown shift && sleep 0.1
    xdotool mouseup 1
    [ "${6:-}" = shift ] && sleep 0.1 && xdotool keyup shift
    win_mouse_away
    sleep 0.5
}

# corner NAME: the window point of the top right corner of a gimbal (x y).
corner() {
    local r
    r=$(win_rect "$1") || exit 1
    echo "$r" | awk '{ print $1 + $3 - 1, $2 + 1 }'
}

# crop_of NAME OUT: the control as it looks now.
crop_of() {
    win_capture "$WIN_TMP/now.png"
    win_crop_control "$WIN_TMP/now.png" "$1" "$2"
}

# same A B: the two pictures are equal.
same() {
    [ "$(win_diff "$1" "$2")" = "0" ]
}

# ini_has LINE...: each line is in emulator.ini.
ini_has() {
    local l
    for l in "$@"; do
        grep -qx "$l" "$ini" || win_fail "emulator.ini has no line '$l' (controls: $(sed -n '/^\[controls\]/,$p' "$ini" | tr '\n' ' '))"
    done
}

# trim_value N: the saved value line of the model's trim N.
trim_value() {
    awk -v s="[trim$1]" '$0 == s {t=1; next} /^\[/{t=0} t && /^value=/{print; exit}' "$model"
}

# --- Mode 2: drag with Shift held, then without; the throttle stays.
win_start --reset-controls --log-touch
crop_of stick-right "$WIN_TMP/right_centre.png"
read -r cx cy <<< "$(corner stick-right)"
drag stick-right 0.5 0.58 "$cx" "$cy" shift
crop_of stick-right "$WIN_TMP/right_dragged.png"
same "$WIN_TMP/right_dragged.png" "$WIN_TMP/right_centre.png" && win_fail "the dragged right stick did not move"
# The keys bring it to the centre and back to the corner: the same pictures.
win_keys f f f f f d d d d d
crop_of stick-right "$WIN_TMP/right_keys_centre.png"
same "$WIN_TMP/right_keys_centre.png" "$WIN_TMP/right_centre.png" || win_fail "five key steps down from the dragged corner are not the centre"
win_keys r r r r r e e e e e
crop_of stick-right "$WIN_TMP/right_keys_corner.png"
same "$WIN_TMP/right_keys_corner.png" "$WIN_TMP/right_dragged.png" || win_fail "the dragged corner is not the keys' last step (+100 % on both axes)"

# Let go without Shift: both right axes (elevator, aileron) go back to centre.
drag stick-right 0.5 0.58 "$cx" "$cy"
crop_of stick-right "$WIN_TMP/right_released.png"
same "$WIN_TMP/right_released.png" "$WIN_TMP/right_centre.png" || win_fail "the right stick did not spring back to centre"
# The left stick's vertical axis is the throttle in mode 2: it stays up, the rudder comes back.
read -r lx ly <<< "$(corner stick-left)"
drag stick-left 0.5 0.9 "$lx" "$ly"

# --- A 3-position switch: each click one position on, as the key.
crop_of "SW C" "$WIN_TMP/c0.png"
win_keys v
crop_of "SW C" "$WIN_TMP/c1.png"
win_keys v
crop_of "SW C" "$WIN_TMP/c2.png"
win_keys v
crop_of "SW C" "$WIN_TMP/c3.png"
same "$WIN_TMP/c3.png" "$WIN_TMP/c0.png" || win_fail "three presses of v did not bring switch C back"
same "$WIN_TMP/c1.png" "$WIN_TMP/c0.png" && win_fail "switch C shows no change"
for step in 1 2 0; do
    win_click "SW C"
    crop_of "SW C" "$WIN_TMP/click$step.png"
    same "$WIN_TMP/click$step.png" "$WIN_TMP/c$step.png" || win_fail "a click did not put switch C in position $step"
done
win_click "SW C"

# --- Channel bars: model 1 mixes ELE AIL THR RUD into Ch1..Ch4, so the
# throttle moves Ch3's bar and the aileron Ch2's, and nothing else.
bars() {
    local c
    mkdir -p "$1"
    win_capture "$1/all.png"
    for c in $(seq 1 12); do win_crop_control "$1/all.png" "Ch$c" "$1/$c.png"; done
}
bars_changed() {
    local c out=""
    for c in $(seq 1 12); do same "$1/$c.png" "$2/$c.png" || out="$out $c"; done
    echo "${out# }"
}
bars "$WIN_TMP/bars0"
win_keys a
bars "$WIN_TMP/bars1"
[ "$(bars_changed "$WIN_TMP/bars0" "$WIN_TMP/bars1")" = "3" ] || win_fail "the throttle changed bars '$(bars_changed "$WIN_TMP/bars0" "$WIN_TMP/bars1")', not Ch3"
win_keys q r
bars "$WIN_TMP/bars2"
[ "$(bars_changed "$WIN_TMP/bars0" "$WIN_TMP/bars2")" = "2" ] || win_fail "the aileron changed bars '$(bars_changed "$WIN_TMP/bars0" "$WIN_TMP/bars2")', not Ch2"
win_keys f

# --- A knob dragged past its right end.
read -r kx ky kw kh <<< "$(win_rect AUX5)"
drag AUX5 0.5 0.8 $((kx + kw + 30)) $((ky + kh - 5))

# --- The screen: a click in its middle touches the panel there.
win_click screen
win_wait_console "Touch: 160 120"

# --- Buttons: each trim button one step in its trim (two presses down, one up: -1).
for t in LV RV LH RH; do
    win_click "TRIM$t-"
    win_click "TRIM$t-"
    win_click "TRIM$t+"
done
sleep 0.5
win_power_off
ini_has "RIGHT_H=0" "RIGHT_V=0" "LEFT_V=10000" "LEFT_H=0" "SW C=1" "AUX5=10000"
for n in 1 2 3 4; do
    [ "$(trim_value $n)" = "value=-1,0,0" ] || win_fail "trim $n saved as '$(trim_value $n)' after two clicks on its - and one on its + button"
done

# --- Shift on release keeps the stick where it was let go; a double click
# centres a stick, also its throttle axis (which a single click leaves low).
win_start --reset-controls
read -r cx cy <<< "$(corner stick-right)"
drag stick-right 0.5 0.58 "$cx" "$cy" shift
xdotool mousemove --window "$WID" $(win_point stick-left 0.3 0.9) click --repeat 2 --delay 80 1
win_mouse_away
sleep 0.5
win_power_off
ini_has "RIGHT_H=10000" "RIGHT_V=10000" "LEFT_V=0" "LEFT_H=0"

# --- Mode 1: the throttle is the right stick's vertical axis, so that one stays.
sed -i 's/^mode=2$/mode=1/' "$tx"
grep -qx 'mode=1' "$tx" || win_fail "fixture: no stick mode line in tx.ini"
win_start --reset-controls
read -r cx cy <<< "$(corner stick-right)"
drag stick-right 0.5 0.9 "$cx" "$cy"
read -r lx ly <<< "$(corner stick-left)"
drag stick-left 0.5 0.58 "$lx" "$ly"
win_power_off
ini_has "RIGHT_V=10000" "RIGHT_H=0" "LEFT_V=0" "LEFT_H=0"
sed -i 's/^mode=1$/mode=2/' "$tx"

# --- The navigation buttons: Enter held opens the main menu; Exit held 700 ms goes back.
# Model 2's main page keeps one picture (no telemetry, no running timer).
win_start --reset-controls --model 2
sleep 1
read -r sx sy sw sh <<< "$(win_rect screen)"
screen_is() {
    local i
    for i in $(seq 40); do
        win_capture "$WIN_TMP/nav.png"
        win_crop "$WIN_TMP/nav.png" "$WIN_TMP/nav_screen.png" "$sw" "$sh" "$sx" "$sy"
        same "$WIN_TMP/nav_screen.png" "$1" && return 0
        sleep 0.25
    done
    return 1
}
win_capture "$WIN_TMP/main.png"
win_crop "$WIN_TMP/main.png" "$WIN_TMP/main_screen.png" "$sw" "$sh" "$sx" "$sy"
win_hold Enter 0.3
screen_is "$SRC/tests/golden/pages_main_menu.png" || { cp "$WIN_TMP/nav_screen.png" /tmp/window_panel_menu.actual.png; win_fail "holding Enter did not show the main menu (screen in /tmp/window_panel_menu.actual.png)"; }
win_hold Exit 0.7
screen_is "$WIN_TMP/main_screen.png" || { cp "$WIN_TMP/nav_screen.png" /tmp/window_panel_main.actual.png; win_fail "holding Exit 700 ms did not bring the main page back (screen in /tmp/window_panel_main.actual.png)"; }
win_power_off
echo "gimbals, switches, knobs, trim and navigation buttons and channel bars handled by the mouse as expected"
