#!/usr/bin/env bash
# The shipped pictures and the USB screen's run-length data are exactly what
# their generator scripts draw: nobody edited a generated file by hand.
set -euo pipefail
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$src/tools/images.py" "$work/fs" > /dev/null
status=0
count=0
for f in $(cd "$work/fs" && find . -name '*.pbm' | sort); do
  count=$((count + 1))
  if ! cmp -s "$work/fs/$f" "$src/filesystem/at9/$f"; then
    echo "DIFFERS: $f is not what tools/images.py draws"
    status=1
  fi
done
shipped=$(cd "$src/filesystem/at9" && find . -name '*.pbm' | wc -l)
if [ "$count" -ne "$shipped" ]; then
  echo "tools/images.py draws $count pictures, the file system holds $shipped"
  status=1
fi

# usb_logo.py writes into the tree it lives in: run a copy.
mkdir -p "$work/tree/tools" "$work/tree/src/screen/320x240x16"
cp "$src/tools/usb_logo.py" "$work/tree/tools/"
python3 "$work/tree/tools/usb_logo.py" > /dev/null
if ! cmp -s "$work/tree/src/screen/320x240x16/usb_logo.cpp" "$src/src/screen/320x240x16/usb_logo.cpp"; then
  echo "DIFFERS: src/screen/320x240x16/usb_logo.cpp is not what tools/usb_logo.py writes"
  status=1
fi
[ $status = 0 ] && echo "$count pictures and the USB logo match their generators"
exit $status
