#!/usr/bin/env bash
# The whole window as a pilot sees it, at zoom 1 and at zoom 2, compared
# pixel for pixel with its reference picture: every control in view with the
# sticks (throttle low, for the safety check), knobs and switches off their
# centres (from emulator.ini), the
# channel bars they give, and model 2's main page, which keeps one picture.
#   UPDATE_GOLDEN=1 bash window_pictures.sh EMU SRC   writes the references anew (look at them).
source "$(dirname "$0")/window_lib.bash"
WIN_SCREEN=1700x1100
win_setup "$1" "$2"
tx=$DATA/filesystem/at9/tx.ini
sed -i 's/^splash_delay=.*/splash_delay=0/' "$tx"
cat > "$DATA/emulator.ini" <<'INI'
[controls]
RIGHT_H=-2345
LEFT_V=-10000
RIGHT_V=7500
LEFT_H=3000
AUX4=-10000
AUX5=5000
AUX6=0
AUX7=10000
SW A=1
SW B=0
SW C=2
SW D=0
SW E=1
SW F=1
SW G=0
SW H=0
INI

# picture Z: the window at zoom Z against tests/golden/window_zoomZ.png.
picture() {
    local z=$1 golden=$SRC/tests/golden/window_zoom$1.png shot=$WIN_TMP/window$1.png diff=""
    WIN_MAIN_GEOMETRY=$((808 * z))x$((486 * z)) win_start --zoom "$z" --model 2
    sleep 1
    if [ "${UPDATE_GOLDEN:-0}" = 1 ]; then
        win_capture "$shot"
        cp "$shot" "$golden"
        echo "wrote $golden"
    else
        for attempt in $(seq 1 20); do
            win_capture "$shot"
            diff=$(win_diff "$shot" "$golden")
            [ "$diff" = "0" ] && break
            sleep 0.5
        done
        [ "$diff" = "0" ] || { cp "$shot" "/tmp/window_zoom$z.actual.png"; win_fail "the window at zoom $z differs from $golden in $diff pixels (actual: /tmp/window_zoom$z.actual.png)"; }
    fi
    win_power_off
}
picture 1
picture 2
echo "the window at zoom 1 and 2 looks as its reference pictures"
