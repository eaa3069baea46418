#!/usr/bin/env bash
# Shift+A reaches the firmware as the trim button LV-: three presses move the
# first trim three steps, and a press whose Shift is let go before the A
# still ends when A is let go (the trim does not run on). The apostrophe is
# the power key: the firmware saves the changed model and exits with code 0.
# Without an audio device the sound failure is reported at most once and
# nothing waits for it.
source "$(dirname "$0")/window_lib.bash"
win_setup "$1" "$2"
model=$DATA/filesystem/at9/models/model1.ini
before=$(cat "$model")
win_start

win_keys shift+a shift+a shift+a
xdotool keydown shift keydown a
sleep 0.1
xdotool keyup shift
sleep 0.05
xdotool keyup a
# Long enough for a held button to repeat many times.
sleep 2
win_power_off

trim1=$(trim1_value "$model")
[ "$trim1" = "value=-4,0,0" ] || win_fail "first trim saved as '$trim1', expected value=-4,0,0"
# Nothing else of the model changed.
changes=$(diff <(echo "$before") "$model" | grep '^[<>]' || true)
[ "$changes" = "> value=-4,0,0" ] || win_fail "model changed beyond the trim: $changes"

sound_lines=$(grep -c -E "Sound initialization failed|No default output device|Sound Failed" "$EMU_OUT" || true)
[ "$sound_lines" -le 1 ] || win_fail "sound failure reported $sound_lines times"
echo "trim button, power key and saved model as expected (sound failure lines: $sound_lines)"
