#!/usr/bin/env bash
# A normal start prints "Start" first, mounts the file system, applies the
# settings, runs the event loop and leaves through the shutdown path with
# exit code 0 on `power-off`; the end of a script powers off too, and a bad
# script line makes the run exit non-zero after powering off.
set -u
EMU=$1
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$T/out"; exit 1; }
mkdir -p "$T/filesystem/at9/models"

for clock in "" "--manual-clock"; do
  printf '# real start\nwait 300\nkey e\nchannels\ninputs\npower-off\nwait 100000\n' > "$T/script"
  start=$(date +%s%N)
  timeout 20 "$EMU" --headless $clock --data "$T" --script "$T/script" > "$T/out" 2>&1
  rc=$?
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  [ $rc -eq 0 ] || fail "exit code $rc ($clock)"
  head -n1 "$T/out" | grep -qx 'Start' || fail "first line is not Start ($clock)"
  grep -n '' "$T/out" | grep -q "Changing directory to: 'filesystem/at9'" || fail "no mount ($clock)"
  # Start-up order: hardware bring-up, mount, then the settings.
  order=$(grep -E "^(Start|Backlight: 1|Changing directory|Backlight: [0-9]+|Contrast: )" "$T/out" | head -5 | cut -c1-12 | tr '\n' '|')
  [ "$order" = "Start|Backlight: 1|Changing dir|Backlight: 5|Contrast: 5|" ] ||
    [ "$order" = "Start|Backlight: 1|Changing dir|Backlight: 0|Contrast: 0|" ] || fail "start-up order: $order ($clock)"
  grep -Eq '^channels:( -?[0-9]+){12}$' "$T/out" || fail "channels line ($clock)"
  grep -Eq '^inputs:( -?[0-9]+){27}$' "$T/out" || fail "inputs line ($clock)"
  [ $ms -lt 10000 ] || fail "power-off did not end the run ($ms ms, $clock)"
done

# The end of the script switches the power off.
printf 'wait 50\n' > "$T/script"
timeout 20 "$EMU" --headless --manual-clock --data "$T" --script "$T/script" > "$T/out" 2>&1
[ $? -eq 0 ] || fail "script end did not power off cleanly"

# An unknown command is reported with its line; the run powers off and exits non-zero.
printf 'wait 10\njump 3\nwait 10\n' > "$T/script"
timeout 20 "$EMU" --headless --manual-clock --data "$T" --script "$T/script" > "$T/out" 2>&1
rc=$?
[ $rc -ne 0 ] || fail "unknown command gave exit code 0"
grep -qx "script: line 2: unknown command 'jump'" "$T/out" || fail "no report of the bad line"
echo PASS
