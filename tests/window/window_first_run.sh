#!/usr/bin/env bash
# What a user sees first in the window: it is titled "Corvantis AT9", and on a
# machine whose sound card cannot be opened the console carries one line
# saying sound is off, with none of the audio libraries' own complaints on
# the console or on stderr.
source "$(dirname "$0")/window_lib.bash"
win_setup "$1" "$2"
# A default audio device on a sound card that does not exist, for this run only.
cat > "$WIN_TMP/asound.conf" <<'CONF'
pcm.!default {
    type hw
    card 9
}
ctl.!default {
    type hw
    card 9
}
CONF
export ALSA_CONFIG_PATH=$WIN_TMP/asound.conf
win_start

title=$(xdotool getwindowname "$WID")
[ "$title" = "Corvantis AT9" ] || win_fail "window title is '$title'"

win_power_off
sound_lines=$(grep -cE "Sound initialization failed|No default output device|Sound Failed" "$EMU_OUT")
[ "$sound_lines" = 1 ] || win_fail "$sound_lines lines about the sound, want one"
if grep -qiE "alsa|portaudio|jack|pcm|snd_" "$EMU_OUT" "$EMU_ERR"; then
    echo "--- stderr:" >&2
    head -n 20 "$EMU_ERR" >&2
    win_fail "the audio libraries printed their own messages"
fi
echo "titled Corvantis AT9; one line about the missing sound card and nothing else"
