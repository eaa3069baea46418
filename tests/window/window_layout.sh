#!/usr/bin/env bash
# The emulator window at zoom 1: 808 x 486, fitting a 1280x800 display;
# --print-layout names the screen and every control once, each inside the
# window and none overlapping another; the screen sits at its rectangle; and
# the controls follow the keys at once (a stick key changes its own gimbal
# and no other control; the opposite key brings the same picture back; a
# switch key changes its own switch; Shift+A presses a trim button and moves
# no control).
source "$(dirname "$0")/window_lib.bash"
win_setup "$1" "$2"
win_start --reset-controls

shot=$WIN_TMP/layout.png
win_capture "$shot"
[ "$(identify -format '%wx%h' "$shot")" = "808x486" ] || win_fail "window is not 808x486"

# Every name once, in this order.
expected="screen stick-left stick-right AUX4 AUX5 AUX6 AUX7"
for s in A B C D E F G H; do expected="$expected SW_$s"; done
expected="$expected TRIMLV- TRIMLV+ TRIMRV- TRIMRV+ TRIMLH- TRIMLH+ TRIMRH- TRIMRH+ Left Right Down Up Enter Exit"
for c in $(seq 1 12); do expected="$expected Ch$c"; done
names=$(grep '^layout: ' "$EMU_OUT" | sed 's/^layout: //; s/^SW /SW_/' | cut -d' ' -f1 | tr '\n' ' ')
[ "$names" = "$expected " ] || win_fail "layout names '$names', expected '$expected '"
# Inside the window, and no two rectangles overlap.
grep '^layout: ' "$EMU_OUT" | sed 's/^layout: SW /layout: SW_/' | awk '
    { n++; name[n] = $2; x[n] = $3; y[n] = $4; w[n] = $5; h[n] = $6
      if ($3 < 0 || $4 < 0 || $3 + $5 > 808 || $4 + $6 > 486 || $5 <= 0 || $6 <= 0) { print "outside: " $2; bad = 1 } }
    END { for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++)
            if (x[i] < x[j] + w[j] && x[j] < x[i] + w[i] && y[i] < y[j] + h[j] && y[j] < y[i] + h[i]) {
                print "overlap: " name[i] " " name[j]; bad = 1 }
          exit bad }' > "$WIN_TMP/layout_check.txt" || win_fail "layout: $(cat "$WIN_TMP/layout_check.txt")"

# The screen fills its rectangle: the pixels just outside are window background.
read -r sx sy sw sh <<< "$(win_rect screen)"
[ "$sw $sh" = "320 240" ] || win_fail "the screen is ${sw}x${sh} at zoom 1"
bg=$(win_pixel "$shot" 1 1)
[ "$(win_pixel "$shot" $((sx + 160)) $((sy - 1)))" = "$bg" ] || win_fail "the row above the screen is not background"
[ "$(win_pixel "$shot" $((sx + 160)) $((sy + sh)))" = "$bg" ] || win_fail "the row below the screen is not background"
[ "$(win_pixel "$shot" $((sx - 1)) $((sy + 100)))" = "$bg" ] || win_fail "the column left of the screen is not background"
[ "$(win_pixel "$shot" $((sx + sw)) $((sy + 100)))" = "$bg" ] || win_fail "the column right of the screen is not background"
[ "$(win_pixel "$shot" $((sx + 160)) "$sy")" != "$bg" ] || win_fail "the screen does not start at its top row"
[ "$(win_pixel "$shot" $((sx + 160)) $((sy + sh - 1)))" != "$bg" ] || win_fail "the screen does not reach its bottom row"

input_crops "$WIN_TMP/start"
win_keys e
input_crops "$WIN_TMP/after_e"
[ "$(changed "$WIN_TMP/start" "$WIN_TMP/after_e")" = "stick-right" ] || win_fail "'e' changed '$(changed "$WIN_TMP/start" "$WIN_TMP/after_e")', not only the right stick"
win_keys d
input_crops "$WIN_TMP/after_d"
[ -z "$(changed "$WIN_TMP/start" "$WIN_TMP/after_d")" ] || win_fail "'d' did not bring the right stick back"

win_keys x
input_crops "$WIN_TMP/after_x"
[ "$(changed "$WIN_TMP/start" "$WIN_TMP/after_x")" = "SW A" ] || win_fail "'x' changed '$(changed "$WIN_TMP/start" "$WIN_TMP/after_x")', not only switch A"

win_keys q
input_crops "$WIN_TMP/after_q"
[ "$(changed "$WIN_TMP/after_x" "$WIN_TMP/after_q")" = "stick-left" ] || win_fail "'q' did not move only the left stick"
win_keys o y
input_crops "$WIN_TMP/after_knobs"
[ "$(changed "$WIN_TMP/after_q" "$WIN_TMP/after_knobs")" = "AUX4,AUX7" ] || win_fail "'o' and 'y' changed '$(changed "$WIN_TMP/after_q" "$WIN_TMP/after_knobs")', not AUX4 and AUX7"
win_keys l h
win_keys shift+a shift+q
input_crops "$WIN_TMP/after_trims"
[ -z "$(changed "$WIN_TMP/after_q" "$WIN_TMP/after_trims")" ] || win_fail "Shift+A / Shift+Q moved a control instead of pressing a trim button"
win_keys a
input_crops "$WIN_TMP/after_a"
[ -z "$(changed "$WIN_TMP/after_x" "$WIN_TMP/after_a")" ] || win_fail "'a' did not move the left stick back"

win_power_off
echo "window layout, printed rectangles and controls following the keys as expected"
