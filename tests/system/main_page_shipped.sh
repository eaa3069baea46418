#!/usr/bin/env bash
# A shipped example model's main page at power-on, read through `objects`:
# the model name, the battery read-out, each element of its layout at its
# place with what it shows; and the same screen as a picture, compared with
# tests/golden/system_main_page_model2.png (CORVANTIS_UPDATE_GOLDEN=1 rewrites it).
. "$(dirname "$0")/lib.bash" "$@"
GOLDEN="$SRC/tests/golden/system_main_page_model2.png"

FS=$(shipped_fs "$WORK")
sed -i 's/^current_model=.*/current_model=2/' "$FS/tx.ini"
EMU_TIMEOUT=60 run_emu "$WORK" 'wait 4000\npage\nobjects\nscreenshot main.png\nwait 100\npower-off\n' --manual-clock
rc=$?
[ $rc -eq 0 ] || die "exit code $rc" "$WORK/out.txt"
grep -q '^page: 0 "Main page" stack 0$' "$WORK/out.txt" || die "not on the main page" "$WORK/out.txt"

# Sport 6ch: timers, throttle output, model picture, rates, flaps and gear
# switches (all in their first position), battery and power, four trims.
cat > "$WORK/expected" <<'X'
object: label 96 8 128 24 - "Sport 6ch"
object: label 22 40 113 39 - "06:00"
object: label 22 84 113 24 - "00:00"
object: label 22 112 113 24 - "-100%"
object: image 190 40 96 96 - "modelico/plane.pbm@0"
object: image 22 150 32 31 - "media/toggle3.pbm@288"
object: image 62 150 32 31 - "media/toggle3.pbm@288"
object: image 102 150 32 31 - "media/toggle1.pbm@64"
object: image 142 150 32 31 - "media/toggle1.pbm@0"
object: label 283 33 22 6 - " 9.00V"
object: label 239 33 20 6 - "100mW"
object: bargraph 4 50 10 140 - "0"
object: bargraph 306 50 10 140 - "0"
object: bargraph 24 222 125 10 - "0"
object: bargraph 171 222 125 10 - "0"
object: image 270 1 48 22 - "media/bat.pbm@0"
object: image 225 4 48 24 - "media/txpower.pbm@288"
X
grep '^object:' "$WORK/out.txt" > "$WORK/actual"
diff "$WORK/expected" "$WORK/actual" > "$WORK/diff" || fail "objects differ (expected < > actual):
$(cat "$WORK/diff")"

if [ -n "${CORVANTIS_UPDATE_GOLDEN:-}" ]; then
    cp "$WORK/main.png" "$GOLDEN"
fi
cmp -s "$WORK/main.png" "$GOLDEN" || { cp "$WORK/main.png" /tmp/system_main_page_model2.actual.png; fail "the screen differs from $GOLDEN; it is in /tmp/system_main_page_model2.actual.png"; }
finish
