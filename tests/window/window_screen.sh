#!/usr/bin/env bash
# What the firmware draws appears in the window where the layout puts the
# screen, pixel for pixel:
# with no file system the USB screen is shown, and the window's screen area
# must equal the reference picture of that screen. F12 writes the screen as a
# PNG into the data folder and names it on the console; the picture is the
# same. The power key then ends USB mode with exit code 0.
source "$(dirname "$0")/window_lib.bash"
win_setup "$1" "$2"
golden=$SRC/tests/golden/screen_usb.png
rm -rf "$DATA/filesystem"
WIN_READY_LINE="Changing directory to:" win_start
read -r sx sy sw sh <<< "$(win_rect screen)"
[ "$sw $sh" = "320 240" ] || win_fail "the screen is ${sw}x${sh} at zoom 1"

# The window paints when the X server gets to it: on a busy machine that
# can take a while, so look again until the picture is there (at most 20 s).
shot=$WIN_TMP/usb_window.png
for attempt in $(seq 1 40); do
    win_capture "$shot"
    win_crop "$shot" "$WIN_TMP/usb_screen.png" 320 240 "$sx" "$sy"
    diff=$(win_diff "$WIN_TMP/usb_screen.png" "$golden")
    [ "$diff" = "0" ] && break
    sleep 0.5
done
[ "$diff" = "0" ] || { cp "$shot" /tmp/window_usb.actual.png; win_fail "screen area differs from the USB screen in $diff pixels (window in /tmp/window_usb.actual.png)"; }
# One row lower or one column further is not the screen: the picture sits exactly there.
win_crop "$shot" "$WIN_TMP/usb_shifted.png" 320 240 "$sx" $((sy + 1))
[ "$(win_diff "$WIN_TMP/usb_shifted.png" "$golden")" -gt 0 ] || win_fail "screen position not told apart"
win_crop "$shot" "$WIN_TMP/usb_shifted.png" 320 240 $((sx + 1)) "$sy"
[ "$(win_diff "$WIN_TMP/usb_shifted.png" "$golden")" -gt 0 ] || win_fail "screen position not told apart"

win_keys F12
win_wait_console "Screenshot: "
path=$(grep -m1 '^Screenshot: ' "$EMU_OUT" | sed 's/^Screenshot: //')
[ "$path" = "$(cd "$DATA" && pwd)/screenshot-001.png" ] || win_fail "screenshot written to '$path', not the data folder"
[ "$(identify -format '%wx%h' "$path")" = "320x240" ] || win_fail "screenshot is not 320x240"
[ "$(win_diff "$path" "$golden")" = "0" ] || win_fail "screenshot differs from the screen"
win_keys F12
win_wait_console "screenshot-002.png"

win_keys apostrophe
win_wait_exit
[ "$EMU_RC" = "0" ] || win_fail "exit code $EMU_RC after the power key in USB mode"
echo "screen area, screenshots and USB mode power-off as expected"
