#!/usr/bin/env bash
# Enter held at power-on: the firmware shows the USB screen, which must be the
# reference picture tests/golden/screen_usb.png pixel for pixel.
set -euo pipefail
emu=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$src/filesystem" "$work/"
cat > "$work/script" <<SCRIPT
down Return
wait 300
screenshot $work/usb.png
power-off
SCRIPT
"$emu" --headless --data "$work" --script "$work/script" > "$work/console" 2>&1
if ! cmp -s <(pngtopnm "$work/usb.png") <(pngtopnm "$src/tests/golden/screen_usb.png"); then
  echo "USB screen differs from tests/golden/screen_usb.png"
  cp "$work/usb.png" /tmp/screen_usb.actual.png
  exit 1
fi
echo "USB screen matches"
