# Helpers of the window tests: a private X server (Xvfb) started by the test
# itself, the emulator window on a copy of the shipped file system, key
# presses through xdotool and window captures through ImageMagick.
# Every wait is bounded, so a broken window fails the test instead of hanging.
#
# Use:  source window_lib.bash; win_setup "$1" "$2"   (emu_at9, source dir)

set -u

WIN_MAIN_GEOMETRY=${WIN_MAIN_GEOMETRY:-808x486}   # the emulator window (at zoom 1)
WIN_SCREEN=${WIN_SCREEN:-1024x768}                 # the X server's screen: zoom 1 fits, 2 does not

win_fail() {
    echo "FAIL: $*" >&2
    if [ -n "${EMU_OUT:-}" ] && [ -f "$EMU_OUT" ]; then
        echo "--- console:" >&2
        tail -n 30 "$EMU_OUT" >&2
    fi
    if [ -n "${EMU_ERR:-}" ] && [ -s "$EMU_ERR" ]; then
        echo "--- standard error:" >&2
        grep -v '^ALSA lib ' "$EMU_ERR" | tail -n 15 >&2
    fi
    exit 1
}

win_cleanup() {
    if [ -n "${EMU_PID:-}" ]; then kill "$EMU_PID" 2>/dev/null; wait "$EMU_PID" 2>/dev/null; fi
    if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null; fi
    if [ -n "${WIN_TMP:-}" ]; then rm -rf "$WIN_TMP"; fi
}

# win_setup EMU SRC: temporary folder, X server, the shipped file system as data.
win_setup() {
    EMU=$1
    SRC=$2
    for tool in Xvfb xdotool import convert compare cc; do
        command -v "$tool" >/dev/null || win_fail "$tool is not installed (scripts/setup installs it)"
    done
    WIN_TMP=$(mktemp -d)
    trap win_cleanup EXIT
    DATA=$WIN_TMP/data
    mkdir -p "$DATA"
    cp -r "$SRC/filesystem" "$DATA/"
    # A fixed ID (the shipped model 1 has one), so model 1 does not bind at power-on: the binding dialog would hold every button.
    grep -q '^fixed_id=' "$DATA/filesystem/at9/models/model1.ini" ||
        sed -i 's/^num_channels=4$/&\nfixed_id=123456/' "$DATA/filesystem/at9/models/model1.ini"
    cc -O1 -o "$WIN_TMP/wm_close" "$SRC/tests/window/wm_close.c" -lX11 || win_fail "cannot build wm_close"

    # The server picks a free display number and writes it to fd 3.
    Xvfb -displayfd 3 -screen 0 "${WIN_SCREEN}x24" -nolisten tcp 3>"$WIN_TMP/display" 2>"$WIN_TMP/xvfb.log" &
    XVFB_PID=$!
    local i
    for i in $(seq 100); do
        [ -s "$WIN_TMP/display" ] && break
        sleep 0.1
    done
    [ -s "$WIN_TMP/display" ] || win_fail "Xvfb did not start: $(cat "$WIN_TMP/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$WIN_TMP/display")"
}

# win_start [ARGS...]: starts the emulator window (at most 120 s) and waits
# until start-up has set the controls (the contrast line comes after the
# model has been read). The window prints where its controls are
# (--print-layout), which win_rect reads. Sets EMU_PID, WID, EMU_OUT.
win_start() {
    EMU_OUT=$WIN_TMP/console.txt
    EMU_ERR=$WIN_TMP/stderr.txt
    timeout 120 "$EMU" --data "$DATA" --print-layout "$@" >"$EMU_OUT" 2>"$EMU_ERR" &
    EMU_PID=$!
    WID=""
    local i w
    for i in $(seq 200); do
        for w in $(xdotool search --class FLTK 2>/dev/null); do
            if xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "Geometry: $WIN_MAIN_GEOMETRY"; then
                WID=$w
            fi
        done
        [ -n "$WID" ] && break
        kill -0 "$EMU_PID" 2>/dev/null || win_fail "emu_at9 ended before its window appeared"
        sleep 0.1
    done
    [ -n "$WID" ] || win_fail "no emulator window appeared"
    win_wait_console "${WIN_READY_LINE:-Contrast: }"
    win_mouse_away
    xdotool windowfocus --sync "$WID" || win_fail "cannot focus the window"
    sleep 0.3
}

# win_mouse_away: the pointer to the screen's bottom right corner, off the
# window, so no tooltip covers what a capture looks at.
win_mouse_away() {
    local w=${WIN_SCREEN%x*} h=${WIN_SCREEN#*x}
    xdotool mousemove $((w - 1)) $((h - 1))
}

# win_wait_console TEXT: waits (at most 30 s) for a console line containing TEXT.
win_wait_console() {
    local i
    for i in $(seq 300); do
        grep -qF -- "$1" "$EMU_OUT" && return 0
        kill -0 "$EMU_PID" 2>/dev/null || win_fail "emu_at9 ended before printing '$1'"
        sleep 0.1
    done
    win_fail "no console line '$1'"
}

# win_rect NAME: "x y w h" of a control (or of the screen) in window pixels,
# as the window printed it last (a zoom change prints the layout again).
win_rect() {
    local r
    r=$(grep "^layout: $1 [0-9]" "$EMU_OUT" | tail -n 1 | sed "s/^layout: $1 //")
    [ -n "$r" ] || win_fail "the window printed no layout for '$1'"
    echo "$r"
}

# win_point NAME FX FY: the window point at fractions FX, FY (0..1, as
# decimals) of a control's rectangle, as "x y".
win_point() {
    local r
    r=$(win_rect "$1") || exit 1
    echo "$r" | awk -v fx="$2" -v fy="$3" '{ printf "%d %d\n", $1 + int($3 * fx), $2 + int($4 * fy) }'
}

# win_click NAME: one click in the middle of a control, the pointer then
# taken off the window again.
win_click() {
    local p
    p=$(win_point "$1" 0.5 0.5) || exit 1
    xdotool mousemove --window "$WID" $p mousedown 1
    sleep 0.1
    xdotool mouseup 1
    win_mouse_away
    sleep 0.4
}

# win_hold NAME SECONDS: holds the mouse button on a control that long.
win_hold() {
    local p
    p=$(win_point "$1" 0.5 0.5) || exit 1
    xdotool mousemove --window "$WID" $p mousedown 1
    sleep "$2"
    xdotool mouseup 1
    win_mouse_away
    sleep 0.4
}

# win_crop_control SHOT NAME OUT: the part of a capture that a control covers.
win_crop_control() {
    local r
    r=$(win_rect "$2") || exit 1
    set -- "$1" "$2" "$3" $r
    win_crop "$1" "$3" "$6" "$7" "$4" "$5"
}

# win_keys KEY...: presses and releases keys (xdotool names), one at a time,
# each held like a finger would (the firmware looks at the buttons every
# few milliseconds, also on a busy machine), well short of a long press.
win_keys() {
    local k
    for k in "$@"; do
        xdotool keydown "$k"
        sleep 0.15
        xdotool keyup "$k"
        sleep 0.1
    done
    sleep 0.4
}

# win_capture FILE: the whole emulator window as a PNG.
win_capture() {
    import -window "$WID" "png:$1" || win_fail "cannot capture the window"
}

# win_crop IN OUT W H X Y: a part of a capture.
win_crop() {
    convert "$1" -crop "${3}x${4}+${5}+${6}" +repage "png:$2" || win_fail "cannot crop $1"
}

# win_diff A B: number of differing pixels of two pictures of one size (a
# message instead when they cannot be compared, which no number test passes).
win_diff() {
    compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1
}

# The controls that show the 27 inputs: the gimbals, the knobs, the switches.
INPUT_CONTROLS=(stick-left stick-right AUX4 AUX5 AUX6 AUX7 "SW A" "SW B" "SW C" "SW D" "SW E" "SW F" "SW G" "SW H")

# input_crops DIR: a capture of the window in DIR/all.png and each control
# that shows inputs cut from it (DIR/<name>.png).
input_crops() {
    local c
    mkdir -p "$1"
    win_capture "$1/all.png"
    for c in "${INPUT_CONTROLS[@]}"; do
        win_crop_control "$1/all.png" "$c" "$1/$c.png"
    done
}

# changed A B: the controls that look different in two sets of crops, comma-separated.
changed() {
    local c out=""
    for c in "${INPUT_CONTROLS[@]}"; do
        [ "$(win_diff "$1/$c.png" "$2/$c.png")" = "0" ] || out="$out,$c"
    done
    echo "${out#,}"
}

# trim1_value MODEL-FILE: the saved value line of the model's first trim, such as "value=-1,0,0".
trim1_value() {
    awk '/^\[trim1\]/{t=1; next} /^\[/{t=0} t && /^value=/{print; exit}' "$1"
}

# win_pixel FILE X Y: "r,g,b" of one pixel (0..255).
win_pixel() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# win_wait_exit: waits (at most 30 s) for the emulator to end; sets EMU_RC.
win_wait_exit() {
    local i
    for i in $(seq 300); do
        kill -0 "$EMU_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$EMU_PID" 2>/dev/null && win_fail "emu_at9 did not end"
    wait "$EMU_PID"
    EMU_RC=$?
    EMU_PID=""
}

# win_power_off: the power key, then the emulator must end with code 0.
win_power_off() {
    win_keys apostrophe
    win_wait_exit
    [ "$EMU_RC" = "0" ] || win_fail "exit code $EMU_RC after the power key"
}

# win_dialog: the window id of the close dialog (waits at most 10 s).
win_dialog() {
    local i w
    for i in $(seq 100); do
        for w in $(xdotool search --onlyvisible --class FLTK 2>/dev/null); do
            [ "$w" = "$WID" ] && continue
            echo "$w"
            return 0
        done
        sleep 0.1
    done
    return 1
}
