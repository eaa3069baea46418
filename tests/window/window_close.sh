#!/usr/bin/env bash
# Closing the window: with nothing changed it closes at once (code 0, no
# question). After a change it asks "Save changes before closing?" with
# "Save & Exit" as the default button: Return saves the change and quits
# with code 0; Escape is "Cancel" and the transmitter keeps running (and the
# change still to be saved); "Exit" quits with code 0 and leaves the model
# file as it was.
source "$(dirname "$0")/window_lib.bash"
win_setup "$1" "$2"
model=$DATA/filesystem/at9/models/model1.ini
original=$(cat "$model")

# ask_close: closes the window the way a window manager does and waits for the question.
ask_close() {
    "$WIN_TMP/wm_close" "$WID" || win_fail "cannot send the close request"
    DIALOG=$(win_dialog) || win_fail "no question after closing the changed window"
    kill -0 "$EMU_PID" 2>/dev/null || win_fail "emu_at9 ended without asking"
    xdotool windowfocus --sync "$DIALOG"
}

# Nothing changed: no question, closed at once.
win_start
"$WIN_TMP/wm_close" "$WID" || win_fail "cannot send the close request"
win_wait_exit
[ "$EMU_RC" = "0" ] || win_fail "exit code $EMU_RC after closing an unchanged window"
[ "$(cat "$model")" = "$original" ] || win_fail "closing an unchanged window wrote the model"

# A trim change, close, Escape: still running; close again, Return: saved.
win_start
win_keys shift+a
ask_close
win_keys Escape
sleep 1
kill -0 "$EMU_PID" 2>/dev/null || win_fail "Escape (Cancel) ended the emulator"
[ -z "$(xdotool search --onlyvisible --class FLTK 2>/dev/null | grep -vx "$WID")" ] || win_fail "the question stayed open after Escape"
[ "$(cat "$model")" = "$original" ] || win_fail "Cancel saved the model"
xdotool windowfocus --sync "$WID"
win_keys shift+a
ask_close
win_keys Return
win_wait_exit
[ "$EMU_RC" = "0" ] || win_fail "exit code $EMU_RC after Save & Exit"
trim1=$(trim1_value "$model")
[ "$trim1" = "value=-2,0,0" ] || win_fail "Return (Save & Exit) saved the first trim as '$trim1', expected value=-2,0,0"

# "Exit", the button left of the default one: quits without saving.
saved=$(cat "$model")
win_start
win_keys shift+q
ask_close
win_keys shift+Tab space
win_wait_exit
[ "$EMU_RC" = "0" ] || win_fail "exit code $EMU_RC after Exit"
[ "$(cat "$model")" = "$saved" ] || win_fail "\"Exit\" saved the model"
echo "close: unchanged closes at once; Return saves and exits, Escape keeps running, Exit drops the change"
