#!/usr/bin/env bash
# A name read from a file that would lead out of its folder once it is part
# of a path is refused with a message, and what it would have set keeps its
# value: a theme font named '../../xy' (which would open filesystem/xy.fon,
# above the file system root) leaves the style's font as it was, so the
# screen is the same as without the line; the same holds for a model icon.
# filesystem/xy.fon is a FIFO: a run that opened it would stand still there.
. "$(dirname "$0")/lib.bash" "$@"

FS="$WORK/filesystem/at9"

# run NAME: runs the fresh copy as prepared by the caller, keeps shot and console.
run() {
  EMU_TIMEOUT=10 run_emu "$WORK" 'screenshot shot.png\npower-off\n' --manual-clock
  local rc=$?
  [ $rc -eq 0 ] || die "$1: exit code $rc" "$WORK/out.txt"
  cp "$WORK/shot.png" "$WORK/$1.png"
  cp "$WORK/out.txt" "$WORK/$1.out"
}
fresh() {
  shipped_fs "$WORK" > /dev/null
  mkfifo "$WORK/filesystem/xy.fon"
}

# Reference: the default style's font line removed (the style keeps font 7).
fresh
sed -i '/^\[font-default\]/,/^\[/{/^font = /d}' "$FS/media/config.ini"
run plain

for name in '../../xy' '..' 'a/b' 'a\b'; do
  fresh
  sed -i "/^\[font-default\]/,/^\[/{s|^font = .*|font = ${name//\\/\\\\}|}" "$FS/media/config.ini"
  grep -qxF "font = $name" "$FS/media/config.ini" || die "fixture: no font line '$name'"
  run refused
  grep -qxF "media/config.ini: Refused font '$name': a file name may not hold '/', '\\' or '..'" "$WORK/refused.out" ||
    die "no refusal for '$name'" "$WORK/refused.out"
  grep -q 'xy\.fon' "$WORK/refused.out" && die "'$name' reached a path" "$WORK/refused.out"
  cmp -s <(pngtopnm "$WORK/refused.png") <(pngtopnm "$WORK/plain.png") || die "'$name' changed the screen" "$WORK/refused.out"
  ok "font '$name' refused, default kept"
done

# A model icon with '..' is refused the same way.
fresh
sed -i 's/^name=.*/&\nicon=..\/..\/xy.pbm/' "$FS/models/model1.ini"
run icon
grep -qF "models/model1.ini: Refused icon '../../xy.pbm'" "$WORK/icon.out" || fail "icon with '..' not refused"
finish
