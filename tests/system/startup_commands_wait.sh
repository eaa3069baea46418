#!/usr/bin/env bash
# Script commands start only once start-up is over (settings, theme and
# model read, the first page drawn): a first-line `inputs` or `channels`
# comes after the files are read and shows the settled mixer, a first-line
# screenshot shows the drawn screen rather than black, and a first-line key
# reaches the firmware. `down` lines are still in force from power-on.
set -u
EMU=$1
SRC=$2
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$T/out" 2>/dev/null; exit 1; }
# A fresh copy of the shipped file system, model 1 without its protocol: the
# protocol's binding dialog would take the trim keys.
fresh_fs() {
  rm -rf "$1/filesystem"
  cp -r "$SRC/filesystem" "$1/"
  sed -i 's/^protocol=DEVO$/protocol=None/' "$1/filesystem/at9/models/model1.ini"
}
FS="$T/filesystem/at9"

for clock in --manual-clock ""; do
  fresh_fs "$T"
  printf 'inputs\nchannels\nscreenshot %s\nkey Shift+W\npower-off\n' "$T/first.png" > "$T/script"
  timeout -k 2 20 "$EMU" --headless $clock --data "$T" --script "$T/script" > "$T/out" 2>&1
  rc=$?
  [ $rc -eq 0 ] || fail "exit code $rc (${clock:---real-clock})"
  last_startup=$(grep -n '^num data:' "$T/out" | cut -d: -f1)
  first_inputs=$(grep -n '^inputs:' "$T/out" | cut -d: -f1)
  [ -n "$last_startup" ] && [ -n "$first_inputs" ] && [ "$first_inputs" -gt "$last_startup" ] ||
    fail "inputs printed before start-up was over (${clock:---real-clock})"
  # Mode 2: the throttle stick rests at the bottom, and channel 3 follows it.
  grep '^inputs:' "$T/out" | cut -d' ' -f3 | grep -qx -- -10000 || fail "inputs not set up"
  grep '^channels:' "$T/out" | cut -d' ' -f4 | grep -qx -- -10000 || fail "mixer had not run"
  # The picture holds colour: the theme's background, not the black of a cleared screen.
  lit=$(pngtopnm "$T/first.png" | tail -c +16 | tr -d '\000' | wc -c)
  [ "$lit" -gt 100000 ] || fail "first-line screenshot is black ($lit lit bytes)"
  awk '/^\[trim/{t=0} /^src=LEFT_H$/{t=1} t && /^value=/{print}' "$FS/models/model1.ini" |
    grep -qx 'value=1,0,0' || fail "first-line key lost (${clock:---real-clock})"
  echo "ok: commands after start-up (${clock:---real-clock})"
done
echo PASS
