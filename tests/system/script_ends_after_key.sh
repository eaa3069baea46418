#!/usr/bin/env bash
# On the manual clock a script that ends right after a button key, powers off
# right after one, or holds nothing but one key still finishes: the press,
# the release and the power-off each get the event-loop pass they need, and
# a trim moved that way is saved at the end.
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

# The value of the left horizontal trim (Shift+S / Shift+W) in the saved model.
trim_lh() {
  awk '/^\[trim/{t=0} /^src=LEFT_H$/{t=1} t && /^value=/{print}' "$T/filesystem/at9/models/model1.ini"
}

# script | the trim value expected afterwards (empty: none written)
cases=(
  'key Left\n|'
  'wait 300\nkey Shift+W\npower-off\n|value=1,0,0'
  'wait 300\nkey Shift+W\n|value=1,0,0'
  'key Shift+W\n|value=1,0,0'
  'key Shift+W\nkey Shift+W\npower-off\n|value=2,0,0'
  'wait 300\nkey Left\n|'
)
for c in "${cases[@]}"; do
  script=${c%%|*}
  want=${c#*|}
  fresh_fs "$T"
  printf "$script" > "$T/script"
  start=$(date +%s%N)
  timeout -k 2 20 "$EMU" --headless --manual-clock --data "$T" --script "$T/script" > "$T/out" 2>&1
  rc=$?
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  [ $rc -eq 0 ] || fail "'$script': exit code $rc after $ms ms"
  [ "$(trim_lh)" = "$want" ] || fail "'$script': trim is '$(trim_lh)', expected '$want'"
  echo "ok: '$script' ended in $ms ms"
done
echo PASS
