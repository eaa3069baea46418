#!/usr/bin/env bash
# The telemetry panel (F2): one row per value of the model's telemetry type,
# named as the telemetry monitor names them. A DSM model with an alarm on
# the receiver voltage above 5.00 V: a value typed in below the limit sounds nothing, one
# past it sounds the alarm, and keeps sounding while the panel stays open (the
# panel keeps the value fresh, as a live sensor would); closed, the value
# goes stale and the alarm stops. The sound goes to ALSA's file output (set
# up for this run only), so what the buzzer plays can be measured.
source "$(dirname "$0")/window_lib.bash"
win_setup "$1" "$2"
audio=$WIN_TMP/audio.raw
cat > "$WIN_TMP/asound.conf" <<CONF
pcm.!default {
    type file
    slave {
        pcm {
            type null
        }
    }
    file "$audio"
    format "raw"
}
CONF
export ALSA_CONFIG_PATH=$WIN_TMP/asound.conf
model=$DATA/filesystem/at9/models/model5.ini
grep -q '^protocol=DSMX$' "$model" && grep -q '^Telemetry=On$' "$model" || win_fail "fixture: model 5 is not DSMX with telemetry"
printf '[telemalarm1]\nsource=RxV\nvalue=500\n' >> "$model"
sed -i 's/^current_model=.*/current_model=5/' "$DATA/filesystem/at9/tx.ini"

# The output file is written anew for every tune: its time and size tell
# whether anything played.
audio_size() {
    stat -c '%y %s' "$audio" 2>/dev/null || echo none
}
# quiet_for SECONDS: true when the buzzer played nothing for that long.
quiet_for() {
    local before
    before=$(audio_size)
    sleep "$1"
    [ "$(audio_size)" = "$before" ]
}
# sounds_within SECONDS: true when the buzzer plays within that time.
sounds_within() {
    local before i
    before=$(audio_size)
    for i in $(seq $(($1 * 10))); do
        [ "$(audio_size)" != "$before" ] && return 0
        sleep 0.1
    done
    return 1
}

win_start
# The start-up tune is over when the output stops growing.
for i in $(seq 20); do quiet_for 1 && break; done
[ -s "$audio" ] || win_fail "the start-up tune did not reach the audio file"

win_keys F2
panel=""
for i in $(seq 50); do
    panel=$(xdotool search --onlyvisible --name '^Telemetry$' 2>/dev/null | head -n 1)
    [ -n "$panel" ] && break
    sleep 0.1
done
[ -n "$panel" ] || win_fail "F2 opened no telemetry panel"
win_capture_panel() {
    import -window "$panel" "png:$1" || win_fail "cannot capture the panel"
}
sleep 0.5
win_capture_panel "$WIN_TMP/panel.png"
[ "$(identify -format '%w' "$WIN_TMP/panel.png")" = "580" ] || win_fail "the panel is not 580 pixels wide"

# set_volt1 VALUE: types VALUE into the seventh row (Volt1, the receiver voltage) and presses Enter.
set_volt1() {
    xdotool windowfocus --sync "$panel"
    xdotool mousemove --window "$panel" 175 170 click 1
    sleep 0.2
    xdotool key ctrl+a
    xdotool type --delay 50 "$1"
    xdotool key Return
    sleep 0.3
}
set_volt1 300
quiet_for 3 || win_fail "an alarm sounded for 3.00 V, below its 5.00 V limit"
set_volt1 620
sounds_within 4 || win_fail "no alarm for 6.20 V, past the 5.00 V limit"
# Twelve seconds on, longer than a value stays fresh, it still sounds.
sleep 10
sounds_within 3 || win_fail "the alarm stopped while the panel kept the value coming"

xdotool windowfocus --sync "$panel"
win_keys F2
for i in $(seq 50); do
    [ -z "$(xdotool search --onlyvisible --name '^Telemetry$' 2>/dev/null)" ] && break
    sleep 0.1
done
[ -z "$(xdotool search --onlyvisible --name '^Telemetry$' 2>/dev/null)" ] || win_fail "F2 did not close the panel"
# Without the panel the value goes stale within 10 s and the alarm stops.
sleep 11
quiet_for 3 || win_fail "the alarm went on after the panel was closed and the value went stale"

xdotool windowfocus --sync "$WID"
win_power_off
echo "telemetry panel: a value past the alarm limit sounds the alarm while it stays fresh"
