#!/usr/bin/env bash
# Zoom: on a screen with room for it the window opens at zoom 2, twice as
# large, the screen area showing each screen pixel as 2x2 window pixels (no
# blur) and the read-outs laid out to match; a click at a zoomed point
# reaches the firmware as the touch point it covers; F12 still writes the
# 320x240 screen. Ctrl+minus and Ctrl+plus change the zoom at run time and
# touch points follow. Bad --zoom values are refused.
source "$(dirname "$0")/window_lib.bash"

for bad in 0 5 two; do
    "$1" --zoom "$bad" --data /nonexistent >/dev/null 2>&1 && win_fail "--zoom $bad was accepted"
done
"$1" --headless --zoom 2 >/dev/null 2>&1 && win_fail "--zoom was accepted without the window"

WIN_SCREEN=1600x1000
WIN_MAIN_GEOMETRY=1320x766
win_setup "$1" "$2"
golden=$SRC/tests/golden/screen_usb.png
convert "$golden" -sample 200% "png:$WIN_TMP/golden_x2.png"
rm -rf "$DATA/filesystem"    # the USB screen: a fixed picture to compare with
WIN_READY_LINE="Changing directory to:" win_start --log-touch

shot=$WIN_TMP/zoom2.png
for attempt in $(seq 1 40); do
    win_capture "$shot"
    win_crop "$shot" "$WIN_TMP/screen2.png" 640 480 0 142
    diff=$(win_diff "$WIN_TMP/screen2.png" "$WIN_TMP/golden_x2.png")
    [ "$diff" = "0" ] && break
    sleep 0.5
done
[ "$(identify -format '%wx%h' "$shot")" = "1320x766" ] || win_fail "window at zoom 2 is not 1320x766"
[ "$diff" = "0" ] || { cp "$shot" /tmp/window_zoom2.actual.png; win_fail "screen area at zoom 2 differs from the doubled USB screen in $diff pixels"; }
bg=$(win_pixel "$shot" 5 5)
[ "$(win_pixel "$shot" 5 141)" = "$bg" ] || win_fail "row 141 above the zoomed screen is not background"
[ "$(win_pixel "$shot" 5 622)" = "$bg" ] || win_fail "row 622 below the zoomed screen is not background"
[ "$(win_pixel "$shot" 641 300)" = "$bg" ] || win_fail "column 641 right of the zoomed screen is not background"
# Read-outs doubled too: RIGHT_H at (860, 10) 120 x 30, Ch12 at (1200, 716) 100 x 30.
for box in "860 10 120 30" "1200 716 100 30"; do
    set -- $box
    [ "$(win_pixel "$shot" $(($1 + $3 / 2)) $(($2 + $4 - 5)))" = "255,255,255" ] || win_fail "no read-out at ($1, $2) at zoom 2"
    [ "$(win_pixel "$shot" $(($1 + $3 / 2)) $(($2 - 3)))" = "$bg" ] || win_fail "read-out at ($1, $2) starts too high at zoom 2"
    [ "$(win_pixel "$shot" $(($1 + $3 + 3)) $(($2 + $4 - 5)))" != "255,255,255" ] || win_fail "read-out at ($1, $2) too wide at zoom 2"
done

# touch WX WY EXPECTED: a click at window point (WX, WY) touches the screen at EXPECTED.
touch_at() {
    local before
    before=$(grep -c '^Touch: [0-9]' "$EMU_OUT")
    xdotool mousemove --window "$WID" "$1" "$2" click 1
    for i in $(seq 50); do
        [ "$(grep -c '^Touch: [0-9]' "$EMU_OUT")" -gt "$before" ] && break
        sleep 0.1
    done
    local got
    got=$(grep '^Touch: [0-9]' "$EMU_OUT" | tail -n 1)
    [ "$got" = "Touch: $3" ] || win_fail "click at ($1, $2) gave '$got', expected 'Touch: $3'"
}
touch_at 200 242 "100 50"
touch_at 201 243 "100 50"
touch_at 199 241 "99 49"
touch_at 639 621 "319 239"
touch_at 0 142 "0 0"
touch_at 30 100 "15 0"       # above the screen: the top row
grep -q '^Touch: up$' "$EMU_OUT" || win_fail "no release of the touch panel reported"

win_keys F12
win_wait_console "Screenshot: "
path=$(grep -m1 '^Screenshot: ' "$EMU_OUT" | sed 's/^Screenshot: //')
[ "$(identify -format '%wx%h' "$path")" = "320x240" ] || win_fail "screenshot at zoom 2 is not 320x240"
[ "$(win_diff "$path" "$golden")" = "0" ] || win_fail "screenshot at zoom 2 differs from the screen"

# geometry: the window's size as the X server has it.
geometry() {
    xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: //p'
}
wait_geometry() {
    for i in $(seq 50); do
        [ "$(geometry)" = "$1" ] && return 0
        sleep 0.1
    done
    win_fail "window is $(geometry), not $1, after a zoom key"
}
win_keys ctrl+minus
win_wait_console "Zoom: 1"
wait_geometry 660x383
touch_at 100 121 "100 50"
win_capture "$WIN_TMP/zoom1.png"
win_crop "$WIN_TMP/zoom1.png" "$WIN_TMP/screen1.png" 320 240 0 71
[ "$(win_diff "$WIN_TMP/screen1.png" "$golden")" = "0" ] || win_fail "screen area at zoom 1 after Ctrl+minus differs from the USB screen"
win_keys ctrl+minus                 # zoom 1 is the smallest
win_keys ctrl+plus
win_wait_console "Zoom: 2"
wait_geometry 1320x766
win_keys ctrl+equal
win_wait_console "Zoom: 3"
wait_geometry 1980x1149
[ "$(grep -c '^Zoom: ' "$EMU_OUT")" = "3" ] || win_fail "zoom changed past its ends"

win_power_off
echo "zoom 2 by default on a large screen, exact touch points and 320x240 screenshots at every zoom"
