#!/usr/bin/env bash
# The buzzer through PortAudio on an audio device that plays into nothing
# (ALSA's null device, set up for this run only): trim beeps open, play and
# replace output streams one after another, no sound failure is reported,
# the window keeps following the keys and the power key still ends the run
# with code 0 and the trims saved.
source "$(dirname "$0")/window_lib.bash"
win_setup "$1" "$2"
cat > "$WIN_TMP/asound.conf" <<'CONF'
pcm.!default {
    type null
}
CONF
export ALSA_CONFIG_PATH=$WIN_TMP/asound.conf
model=$DATA/filesystem/at9/models/model1.ini
win_start

# Five beeps, each opening a new stream after the last one ended.
win_keys shift+a shift+a shift+a
win_keys shift+a
win_keys shift+a

win_capture "$WIN_TMP/before.png"
win_keys e
win_capture "$WIN_TMP/after.png"
win_crop_control "$WIN_TMP/before.png" stick-right "$WIN_TMP/thr_before.png"
win_crop_control "$WIN_TMP/after.png" stick-right "$WIN_TMP/thr_after.png"
[ "$(win_diff "$WIN_TMP/thr_before.png" "$WIN_TMP/thr_after.png")" -gt 0 ] || win_fail "the right stick stopped following the keys after the beeps"

win_keys apostrophe
win_wait_exit
[ "$EMU_RC" = "0" ] || win_fail "exit code $EMU_RC after beeps and the power key"
if grep -E "Sound initialization failed|No default output device|Sound Failed" "$EMU_OUT"; then
    win_fail "the null audio device was not used"
fi
trim1=$(trim1_value "$model")
[ "$trim1" = "value=-5,0,0" ] || win_fail "first trim saved as '$trim1', expected value=-5,0,0"
echo "beeps through the null audio device, window responsive, exit 0"
