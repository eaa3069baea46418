#!/usr/bin/env bash
# Closing the window asks " " with the buttons "Save & Exit" and "Exit".
# "Exit" (the Return button) quits with code 0 and leaves the changed model
# unsaved; "Save & Exit" saves the change, then quits with code 0.
source "$(dirname "$0")/window_lib.bash"
win_setup "$1" "$2"
model=$DATA/filesystem/at9/models/model1.ini
original=$(cat "$model")

# close_with KEYS...: moves the first trim one step, closes the window the way
# a window manager does, and answers the dialog with the keys.
close_with() {
    win_start
    win_keys shift+a
    "$WIN_TMP/wm_close" "$WID" || win_fail "cannot send the close request"
    local dialog
    dialog=$(win_dialog) || win_fail "no dialog after closing the window"
    kill -0 "$EMU_PID" 2>/dev/null || win_fail "emu_at9 ended without asking"
    xdotool windowfocus --sync "$dialog"
    win_keys "$@"
    win_wait_exit
    [ "$EMU_RC" = "0" ] || win_fail "exit code $EMU_RC after closing with '$*'"
}

close_with Return
[ "$(cat "$model")" = "$original" ] || win_fail "\"Exit\" saved the model"

close_with Tab space
trim1=$(trim1_value "$model")
[ "$trim1" = "value=-1,0,0" ] || win_fail "\"Save & Exit\" saved the first trim as '$trim1', expected value=-1,0,0"
echo "close dialog: Exit leaves the model, Save & Exit saves it"
