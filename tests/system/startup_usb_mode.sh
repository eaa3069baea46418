#!/usr/bin/env bash
# USB mode: without a file system, and with Return held at power-on, the
# firmware shows the USB screen, never reads the settings or a model, and
# leaves with exit code 0 when the script switches the power off.
. "$(dirname "$0")/lib.bash" "$@"

# The firmware's own console, without the emulator's lines about itself.
firmware_lines() { grep -v '^emu_at9: ' "$1"; }
# usb_screen PNG: the screenshot is the USB screen, pixel for pixel.
usb_screen() { [ -s "$1" ] && cmp -s <(pngtopnm "$1") <(pngtopnm "$SRC/tests/golden/screen_usb.png"); }

# 1. No filesystem/at9 below the data folder.
D=$WORK/none
run_emu "$D" 'wait 200\nscreenshot usb.png\npower-off\n'
rc=$?
[ $rc -eq 0 ] || die "missing file system: exit code $rc" "$D/out.txt"
check "the firmware's first line" Start "$(firmware_lines "$D/out.txt" | head -n1)"
grep -qx "Changing directory to: 'filesystem/at9'" "$D/out.txt" || fail "no mount line"
grep -q '^Contrast:' "$D/out.txt" && fail "settings applied in USB mode"
usb_screen "$D/usb.png" || fail "no USB screen without a file system"

# 2. Return held at power-on: USB mode even though the file system is there.
D=$WORK/held
mkdir -p "$D/filesystem/at9/models"
run_emu "$D" 'down Return\nwait 150\nscreenshot usb.png\npower-off\n'
rc=$?
[ $rc -eq 0 ] || die "Return held: exit code $rc" "$D/out.txt"
check "the firmware's first line with Return held" Start "$(firmware_lines "$D/out.txt" | head -n1)"
grep -q 'Changing directory' "$D/out.txt" && fail "file system mounted with Return held"
grep -q '^Contrast:' "$D/out.txt" && fail "settings applied in USB mode"
usb_screen "$D/usb.png" || fail "no USB screen with Return held"
finish
