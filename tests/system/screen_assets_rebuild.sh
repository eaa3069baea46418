#!/usr/bin/env bash
# The shipped pictures and the USB screen's run-length data are exactly what
# their generator scripts draw: nobody edited a generated file by hand.
. "$(dirname "$0")/lib.bash" "$@"
src=$SRC
work=$WORK

python3 "$src/tools/images.py" "$work/fs" > /dev/null
count=0
for f in $(cd "$work/fs" && find . -name '*.pbm' | sort); do
  count=$((count + 1))
  if ! cmp -s "$work/fs/$f" "$src/filesystem/at9/$f"; then
    fail "$f is not what tools/images.py draws"
  fi
done
shipped=$(cd "$src/filesystem/at9" && find . -name '*.pbm' | wc -l)
if [ "$count" -ne "$shipped" ]; then
  fail "tools/images.py draws $count pictures, the file system holds $shipped"
fi

# usb_logo.py writes into the tree it lives in: run a copy.
mkdir -p "$work/tree/tools" "$work/tree/src/screen/320x240x16"
cp "$src/tools/usb_logo.py" "$work/tree/tools/"
python3 "$work/tree/tools/usb_logo.py" > /dev/null
if ! cmp -s "$work/tree/src/screen/320x240x16/usb_logo.cpp" "$src/src/screen/320x240x16/usb_logo.cpp"; then
  fail "src/screen/320x240x16/usb_logo.cpp is not what tools/usb_logo.py writes"
fi
ok "$count pictures drawn by tools/images.py and tools/usb_logo.py"
finish
