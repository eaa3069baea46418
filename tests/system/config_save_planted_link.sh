#!/usr/bin/env bash
# A save never writes through something planted under the name of its
# temporary file: a symbolic link to a file elsewhere, or a hard link to
# another file, is removed and a new file of its own is created, so the file
# it pointed at stays as it was and the model is written in place.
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
trim_lh() { awk '/^\[trim/{t=0} /^src=LEFT_H$/{t=1} t && /^value=/{print}' "$FS/models/model1.ini"; }
printf 'wait 300\nkey Shift+W\nwait 50\npower-off\n' > "$T/script"

# kind of link | what it points at
for kind in symbolic hard; do
  rm -rf "$T/outside"
  fresh_fs "$T"
  mkdir "$T/outside"
  printf 'precious\n' > "$T/outside/victim"
  if [ $kind = symbolic ]; then
    ln -s "$T/outside/victim" "$FS/models/model1.ini.tmp"
  else
    cp "$T/outside/victim" "$FS/victim"
    ln "$FS/victim" "$FS/models/model1.ini.tmp"
  fi
  timeout -k 2 20 "$EMU" --headless --manual-clock --data "$T" --script "$T/script" > "$T/out" 2>&1
  rc=$?
  [ $rc -eq 0 ] || fail "$kind link: exit code $rc"
  [ "$(cat "$T/outside/victim")" = "precious" ] || fail "$kind link: the file outside was written"
  if [ $kind = hard ]; then
    [ "$(cat "$FS/victim")" = "precious" ] || fail "hard link: the linked file was written"
  fi
  [ -L "$FS/models/model1.ini" ] && fail "$kind link: model file is a link"
  [ -f "$FS/models/model1.ini" ] || fail "$kind link: model file missing"
  [ "$(trim_lh)" = "value=1,0,0" ] || fail "$kind link: model not saved in place: '$(trim_lh)'"
  [ -e "$FS/models/model1.ini.tmp" ] || [ -L "$FS/models/model1.ini.tmp" ] && fail "$kind link: temporary name left behind"
  echo "ok: $kind link under the temporary name"
done
echo PASS
