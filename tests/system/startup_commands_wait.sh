#!/usr/bin/env bash
# Script commands start only once start-up is over (settings, theme and
# model read, the first page drawn): a first-line `inputs` or `channels`
# comes after the files are read and shows the settled mixer, a first-line
# screenshot shows the drawn screen rather than black, and a first-line key
# reaches the firmware. `down` lines are still in force from power-on.
. "$(dirname "$0")/lib.bash" "$@"
FS="$WORK/filesystem/at9"
OUT=$WORK/out.txt

for clock in --manual-clock ""; do
  # A fresh copy of the shipped file system, model 1 without its protocol:
  # the protocol's binding dialog would take the trim keys.
  no_protocol "$(shipped_fs "$WORK")"
  EMU_TIMEOUT=20 run_emu "$WORK" 'inputs\nchannels\nscreenshot first.png\nkey Shift+W\npower-off\n' $clock
  rc=$?
  [ $rc -eq 0 ] || die "exit code $rc (${clock:---real-clock})" "$OUT"
  last_startup=$(grep -n '^num data:' "$OUT" | cut -d: -f1)
  first_inputs=$(grep -n '^inputs:' "$OUT" | cut -d: -f1)
  [ -n "$last_startup" ] && [ -n "$first_inputs" ] && [ "$first_inputs" -gt "$last_startup" ] ||
    die "inputs printed before start-up was over (${clock:---real-clock})" "$OUT"
  # Mode 2: the throttle stick rests at the bottom, and channel 3 follows it.
  grep '^inputs:' "$OUT" | cut -d' ' -f3 | grep -qx -- -10000 || die "inputs not set up" "$OUT"
  grep '^channels:' "$OUT" | cut -d' ' -f4 | grep -qx -- -10000 || die "mixer had not run" "$OUT"
  # The picture holds colour: the theme's background, not the black of a cleared screen.
  lit=$(pngtopnm "$WORK/first.png" | tail -c +16 | tr -d '\000' | wc -c)
  [ "$lit" -gt 100000 ] || die "first-line screenshot is black ($lit lit bytes)" "$OUT"
  [ "$(left_h_trim "$FS")" = "value=1,0,0" ] || die "first-line key lost (${clock:---real-clock})" "$OUT"
  ok "commands after start-up (${clock:---real-clock})"
done
finish
