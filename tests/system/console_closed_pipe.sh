#!/usr/bin/env bash
# Console output that cannot be written never stops the firmware: with the
# console piped into a reader that has gone (`| head -1`) or into a pipe that
# nobody reads, the run goes on, saves a trim change at power-off and exits 0.
set -u
EMU=$1
SRC=$2
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A fresh copy of the shipped file system, model 1 without its protocol: the
# protocol's binding dialog would take the trim keys.
fresh_fs() {
  rm -rf "$1/filesystem"
  cp -r "$SRC/filesystem" "$1/"
  sed -i 's/^protocol=DEVO$/protocol=None/' "$1/filesystem/at9/models/model1.ini"
}

trim_lh() {
  awk '/^\[trim/{t=0} /^src=LEFT_H$/{t=1} t && /^value=/{print}' "$T/filesystem/at9/models/model1.ini"
}
# Plenty of console text after the reader has gone.
{
  printf 'wait 300\nkey Shift+W\n'
  for _ in $(seq 1000); do printf 'channels\ninputs\n'; done
  printf 'wait 100\npower-off\n'
} > "$T/script"

for clock in --manual-clock ""; do
  fresh_fs "$T"
  timeout -k 2 20 "$EMU" --headless $clock --data "$T" --script "$T/script" | head -1 > "$T/first"
  rc=${PIPESTATUS[0]}
  [ $rc -eq 0 ] || fail "closed pipe: exit code $rc (${clock:---real-clock})"
  [ "$(cat "$T/first")" = "Start" ] || fail "first line: $(cat "$T/first")"
  [ "$(trim_lh)" = "value=1,0,0" ] || fail "closed pipe: trim not saved (${clock:---real-clock})"
  echo "ok: closed pipe (${clock:---real-clock})"
done

# A pipe that is never read: once it is full, console text is dropped
# instead of holding the firmware up.
fresh_fs "$T"
mkfifo "$T/fifo"
exec 3<>"$T/fifo"      # held open, never read
start=$(date +%s%N)
timeout -k 2 20 "$EMU" --headless --manual-clock --data "$T" --script "$T/script" >&3
rc=$?
ms=$(( ($(date +%s%N) - start) / 1000000 ))
exec 3>&-
[ $rc -eq 0 ] || fail "unread pipe: exit code $rc after $ms ms"
[ "$(trim_lh)" = "value=1,0,0" ] || fail "unread pipe: trim not saved"
echo "ok: unread pipe ($ms ms)"
echo PASS
