#!/usr/bin/env bash
# Zoom: on a screen with room for it the window opens at zoom 2, twice as
# large, the screen area showing each screen pixel as 2x2 window pixels (no
# blur) and every control's rectangle twice its zoom-1 one; a click at a zoomed point
# reaches the firmware as the touch point it covers; F12 still writes the
# 320x240 screen. Ctrl+minus and Ctrl+plus change the zoom at run time and
# touch points follow. Bad --zoom values are refused.
source "$(dirname "$0")/window_lib.bash"

for bad in 0 5 two; do
    "$1" --zoom "$bad" --data /nonexistent >/dev/null 2>&1 && win_fail "--zoom $bad was accepted"
done
"$1" --headless --zoom 2 >/dev/null 2>&1 && win_fail "--zoom was accepted without the window"

WIN_SCREEN=1700x1100
WIN_MAIN_GEOMETRY=1616x972
win_setup "$1" "$2"
golden=$SRC/tests/golden/screen_usb.png
convert "$golden" -sample 200% "png:$WIN_TMP/golden_x2.png"
rm -rf "$DATA/filesystem"    # the USB screen: a fixed picture to compare with
WIN_READY_LINE="Changing directory to:" win_start --log-touch
read -r sx sy sw sh <<< "$(win_rect screen)"
[ "$sw $sh" = "640 480" ] || win_fail "the screen is ${sw}x${sh} at zoom 2"
# layout_lines: the last printed layout, one "name x y w h" a line.
layout_lines() {
    grep '^layout: ' "$EMU_OUT" | tail -n 41 | sed 's/^layout: //'
}
layout_lines > "$WIN_TMP/layout2.txt"

shot=$WIN_TMP/zoom2.png
for attempt in $(seq 1 40); do
    win_capture "$shot"
    win_crop "$shot" "$WIN_TMP/screen2.png" 640 480 "$sx" "$sy"
    diff=$(win_diff "$WIN_TMP/screen2.png" "$WIN_TMP/golden_x2.png")
    [ "$diff" = "0" ] && break
    sleep 0.5
done
[ "$(identify -format '%wx%h' "$shot")" = "1616x972" ] || win_fail "window at zoom 2 is not 1616x972"
[ "$diff" = "0" ] || { cp "$shot" /tmp/window_zoom2.actual.png; win_fail "screen area at zoom 2 differs from the doubled USB screen in $diff pixels"; }
bg=$(win_pixel "$shot" 1 1)
[ "$(win_pixel "$shot" $((sx + 100)) $((sy - 1)))" = "$bg" ] || win_fail "the row above the zoomed screen is not background"
[ "$(win_pixel "$shot" $((sx + 100)) $((sy + sh)))" = "$bg" ] || win_fail "the row below the zoomed screen is not background"
[ "$(win_pixel "$shot" $((sx + sw)) $((sy + 100)))" = "$bg" ] || win_fail "the column right of the zoomed screen is not background"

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
touch_at $((sx + 200)) $((sy + 100)) "100 50"
touch_at $((sx + 201)) $((sy + 101)) "100 50"
touch_at $((sx + 199)) $((sy + 99)) "99 49"
touch_at $((sx + 639)) $((sy + 479)) "319 239"
touch_at "$sx" "$sy" "0 0"
touch_at $((sx + 30)) 2 "15 0"       # above the screen, on no control: the top row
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
wait_geometry 808x486
# The layout is printed again at the new zoom: every rectangle half the zoom-2 one.
sleep 0.5
layout_lines > "$WIN_TMP/layout1.txt"
awk 'NR == FNR { z2[NR] = $0; next }
     { n = split(z2[FNR], a, " "); m = split($0, b, " ")
       if (n != m) exit 1
       for (i = m - 3; i <= m; i++) if (a[i] != 2 * b[i]) exit 1
       for (i = 1; i < m - 3; i++) if (a[i] != b[i]) exit 1 }' \
    <(sed 's/^SW /SW_/' "$WIN_TMP/layout2.txt") <(sed 's/^SW /SW_/' "$WIN_TMP/layout1.txt") ||
    win_fail "the zoom-2 layout is not the zoom-1 layout doubled"
[ "$(wc -l < "$WIN_TMP/layout1.txt")" = "41" ] || win_fail "the layout at zoom 1 has $(wc -l < "$WIN_TMP/layout1.txt") lines, not 41"
read -r sx sy sw sh <<< "$(win_rect screen)"
touch_at $((sx + 100)) $((sy + 50)) "100 50"
win_capture "$WIN_TMP/zoom1.png"
win_crop "$WIN_TMP/zoom1.png" "$WIN_TMP/screen1.png" 320 240 "$sx" "$sy"
[ "$(win_diff "$WIN_TMP/screen1.png" "$golden")" = "0" ] || win_fail "screen area at zoom 1 after Ctrl+minus differs from the USB screen"
win_keys ctrl+minus                 # zoom 1 is the smallest
win_keys ctrl+plus
win_wait_console "Zoom: 2"
wait_geometry 1616x972
win_keys ctrl+equal
win_wait_console "Zoom: 3"
wait_geometry 2424x1458
[ "$(grep -c '^Zoom: ' "$EMU_OUT")" = "3" ] || win_fail "zoom changed past its ends"

win_power_off
echo "zoom 2 by default on a large screen, exact touch points and 320x240 screenshots at every zoom"
