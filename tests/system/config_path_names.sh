#!/usr/bin/env bash
# A name read from a file that would lead out of its folder once it is part
# of a path is refused with a message, and what it would have set keeps its
# value: a theme font named '../../xy' (which would open filesystem/xy.fon,
# above the file system root) leaves the style's font as it was, so the
# screen is the same as without the line; the same holds for a model icon.
# filesystem/xy.fon is a FIFO: a run that opened it would stand still there.
set -u
EMU=$1
SRC=$2
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$T/out" 2>/dev/null; exit 1; }

FS="$T/filesystem/at9"
printf 'screenshot %s\npower-off\n' "$T/shot.png" > "$T/script"

# run NAME: runs the fresh copy as prepared by the caller, keeps shot and console.
run() {
  timeout -k 2 10 "$EMU" --headless --manual-clock --data "$T" --script "$T/script" > "$T/out" 2>&1
  local rc=$?
  [ $rc -eq 0 ] || fail "$1: exit code $rc"
  cp "$T/shot.png" "$T/$1.png"
  cp "$T/out" "$T/$1.out"
}
fresh() {
  rm -rf "$T/filesystem"
  cp -r "$SRC/filesystem" "$T/"
  mkfifo "$T/filesystem/xy.fon"
}

# Reference: the default style's font line removed (the style keeps font 7).
fresh
sed -i '/^\[font-default\]/,/^\[/{/^font = /d}' "$FS/media/config.ini"
run plain

for name in '../../xy' '..' 'a/b' 'a\b'; do
  fresh
  sed -i "/^\[font-default\]/,/^\[/{s|^font = .*|font = ${name//\\/\\\\}|}" "$FS/media/config.ini"
  grep -qxF "font = $name" "$FS/media/config.ini" || fail "fixture: no font line '$name'"
  run refused
  grep -qxF "media/config.ini: Refused font '$name': a file name may not hold '/', '\\' or '..'" "$T/refused.out" ||
    fail "no refusal for '$name'"
  grep -q 'xy\.fon' "$T/refused.out" && fail "'$name' reached a path"
  cmp -s <(pngtopnm "$T/refused.png") <(pngtopnm "$T/plain.png") || fail "'$name' changed the screen"
  echo "ok: font '$name' refused, default kept"
done

# A model icon with '..' is refused the same way.
fresh
sed -i 's/^name=.*/&\nicon=..\/..\/xy.pbm/' "$FS/models/model1.ini"
run icon
grep -qF "models/model1.ini: Refused icon '../../xy.pbm'" "$T/icon.out" || fail "icon with '..' not refused"
echo PASS
