#!/usr/bin/env bash
# The emulator window: the screen at (0, 71), the 27 input read-outs and the
# 12 channel read-outs where they belong, and the read-outs following the
# keys at once (a stick key changes its own read-out and no other; the
# opposite key brings the same text back; Shift+A presses a trim button and
# moves no stick).
source "$(dirname "$0")/window_lib.bash"
win_setup "$1" "$2"
win_start

shot=$WIN_TMP/layout.png
win_capture "$shot"
[ "$(identify -format '%wx%h' "$shot")" = "660x383" ] || win_fail "window is not 660x383"

bg=$(win_pixel "$shot" 5 5)
# The screen fills 320 x 240 from row 71: the rows just outside are window background.
[ "$(win_pixel "$shot" 5 70)" = "$bg" ] || win_fail "row 70 above the screen is not background"
[ "$(win_pixel "$shot" 5 311)" = "$bg" ] || win_fail "row 311 below the screen is not background"
[ "$(win_pixel "$shot" 321 80)" = "$bg" ] || win_fail "column 321 right of the screen is not background"
[ "$(win_pixel "$shot" 160 71)" != "$bg" ] || win_fail "the screen does not start at row 71"
[ "$(win_pixel "$shot" 160 310)" != "$bg" ] || win_fail "the screen does not end at row 310"

# field X Y W H: a read-out box: framed, white inside, background just above.
field() {
    local x=$1 y=$2 w=$3 h=$4 mid=$(( $1 + $3 / 2 ))
    [ "$(win_pixel "$shot" $mid $((y + h - 3)))" = "255,255,255" ] || win_fail "no read-out field at ($x, $y)"
    [ "$(win_pixel "$shot" $mid $((y - 2)))" = "$bg" ] || win_fail "read-out at ($x, $y) starts too high"
    [ "$(win_pixel "$shot" $mid $((y + h + 1)))" = "$bg" ] || win_fail "read-out at ($x, $y) is too tall"
    [ "$(win_pixel "$shot" $((x - 2)) $((y + h - 3)))" != "255,255,255" ] || win_fail "read-out at ($x, $y) starts too far left"
    [ "$(win_pixel "$shot" $((x + w + 1)) $((y + h - 3)))" != "255,255,255" ] || win_fail "read-out at ($x, $y) is too wide"
}
for i in $(seq 1 13); do field 430 $((5 + 20 * (i - 1))) 60 15; done
for i in $(seq 14 27); do field 590 $((5 + 20 * (i - 14))) 60 15; done
for c in 0 1 2; do
    for r in 0 1 2 3; do field $((380 + 110 * c)) $((298 + 20 * r)) 50 15; done
done

input_crops "$WIN_TMP/start"
win_keys e
input_crops "$WIN_TMP/after_e"
[ "$(changed "$WIN_TMP/start" "$WIN_TMP/after_e")" = "3" ] || win_fail "'e' changed read-outs '$(changed "$WIN_TMP/start" "$WIN_TMP/after_e")', not only RIGHT_V (3)"
win_keys d
input_crops "$WIN_TMP/after_d"
[ -z "$(changed "$WIN_TMP/start" "$WIN_TMP/after_d")" ] || win_fail "'d' did not bring the throttle read-out back"

win_keys x
input_crops "$WIN_TMP/after_x"
[ "$(changed "$WIN_TMP/start" "$WIN_TMP/after_x")" = "9 10" ] || win_fail "'x' changed read-outs '$(changed "$WIN_TMP/start" "$WIN_TMP/after_x")', not SW A0 and SW A1"

win_keys q
input_crops "$WIN_TMP/after_q"
[ "$(changed "$WIN_TMP/after_x" "$WIN_TMP/after_q")" = "2" ] || win_fail "'q' did not move only the elevator read-out"
win_keys shift+a shift+q
input_crops "$WIN_TMP/after_trims"
[ -z "$(changed "$WIN_TMP/after_q" "$WIN_TMP/after_trims")" ] || win_fail "Shift+A / Shift+Q moved a control instead of pressing a trim button"
win_keys a
input_crops "$WIN_TMP/after_a"
[ -z "$(changed "$WIN_TMP/after_x" "$WIN_TMP/after_a")" ] || win_fail "'a' did not move the elevator back"

win_power_off
echo "window layout and read-outs as expected"
