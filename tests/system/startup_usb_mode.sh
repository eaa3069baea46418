#!/usr/bin/env bash
# USB mode: without a file system, and with Return held at power-on, the
# firmware shows the USB screen, never reads the settings or a model, and
# leaves with exit code 0 when the script switches the power off.
set -u
EMU=$1
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$T/out"; exit 1; }

# 1. No filesystem/at9 below the data folder.
printf 'wait 200\npower-off\n' > "$T/script"
timeout 20 "$EMU" --headless --data "$T" --script "$T/script" > "$T/out" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "missing file system: exit code $rc"
head -n1 "$T/out" | grep -qx 'Start' || fail "first line is not Start"
grep -qx "Changing directory to: 'filesystem/at9'" "$T/out" || fail "no mount line"
grep -q '^Contrast:' "$T/out" && fail "settings applied in USB mode"

# 2. Return held at power-on: USB mode even though the file system is there.
mkdir -p "$T/filesystem/at9/models"
printf 'down Return\nwait 150\nscreenshot usb.png\npower-off\n' > "$T/script"
(cd "$T" && timeout 20 "$EMU" --headless --data "$T" --script script > "$T/out" 2>&1)
rc=$?
[ $rc -eq 0 ] || fail "Return held: exit code $rc"
head -n1 "$T/out" | grep -qx 'Start' || fail "first line is not Start"
grep -q 'Changing directory' "$T/out" && fail "file system mounted with Return held"
grep -q '^Contrast:' "$T/out" && fail "settings applied in USB mode"
[ -s "$T/usb.png" ] || fail "no screenshot of the USB screen"
echo PASS
