#!/usr/bin/env bash
# Enter held at power-on: the firmware shows the USB screen, which must be the
# reference picture tests/golden/screen_usb.png pixel for pixel.
. "$(dirname "$0")/lib.bash" "$@"
shipped_fs "$WORK" > /dev/null
run_emu "$WORK" 'down Return\nwait 300\nscreenshot usb.png\npower-off\n' || die "emu_at9 exited with $?" "$WORK/out.txt"
if cmp -s <(pngtopnm "$WORK/usb.png") <(pngtopnm "$SRC/tests/golden/screen_usb.png"); then
    ok "USB screen matches"
else
    cp "$WORK/usb.png" /tmp/screen_usb.actual.png
    fail "USB screen differs from tests/golden/screen_usb.png (this run's picture: /tmp/screen_usb.actual.png)"
fi
finish
