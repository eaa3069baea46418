#!/usr/bin/env bash
# A save that fails says why: after the line "Couldn't open file: <path>" the
# next line names the step and the system's reason. The old file stays whole,
# no temporary file is left, and the headless run exits with code 4 so that
# automation notices. Cases: a file where the models folder should be, a
# read-only folder and a full file system (both on a tmpfs in a private mount
# namespace, which also binds root; skipped where the machine allows none).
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

printf 'wait 300\nkey Shift+W\nwait 50\npower-off\n' > "$T/script"

# check DATA-FOLDER WHAT EXPECTED-REASON-LINE: runs the trim change against the
# prepared folder and checks the messages, the exit code and the old file.
cat > "$T/check.sh" <<'CHECK'
set -u
EMU=$1 T=$2 DATA=$3 WHAT=$4 REASON=$5
FS="$DATA/filesystem/at9"
fail() { echo "FAIL: $WHAT: $*"; echo "--- output"; cat "$T/out"; exit 1; }
before=$(cat "$FS/models/model1.ini" 2>/dev/null)
timeout -k 2 20 "$EMU" --headless --manual-clock --data "$DATA" --script "$T/script" > "$T/out" 2>&1
rc=$?
[ $rc -eq 4 ] || fail "exit code $rc, expected 4"
grep -A1 -xF "Couldn't open file: models/model1.ini" "$T/out" | tail -n 1 | grep -qxF "$REASON" ||
  fail "no reason line '$REASON'"
[ "$(cat "$FS/models/model1.ini" 2>/dev/null)" = "$before" ] || fail "old model file changed"
[ -e "$FS/models/model1.ini.tmp" ] && fail "temporary file left behind"
echo "ok: $WHAT: $REASON"
CHECK

# 1. A file where the models folder should be.
fresh_fs "$T"
rm -rf "$T/filesystem/at9/models"
printf 'not a folder\n' > "$T/filesystem/at9/models"
bash "$T/check.sh" "$EMU" "$T" "$T" "models is a file" \
  "Couldn't create models/model1.ini.tmp: Not a directory" || exit 1

# 2 and 3 need a tmpfs of their own.
mkdir "$T/mnt"
if ! unshare -m true 2> /dev/null || ! unshare -m mount -t tmpfs -o size=64k tmpfs "$T/mnt" 2> /dev/null; then
  echo "SKIP: no private mount namespace with a tmpfs here: read-only and full file system not tested"
  echo PASS
  exit 0
fi

# 2. A read-only folder.
unshare -m bash -c '
  set -u
  EMU=$1 SRC=$2 T=$3
  mount -t tmpfs -o size=4m tmpfs "$T/mnt" || exit 1
  cp -r "$SRC/filesystem" "$T/mnt/"
  # as fresh_fs does
  sed -i "s/^protocol=DEVO\$/protocol=None/" "$T/mnt/filesystem/at9/models/model1.ini"
  mount -o remount,ro "$T/mnt" || exit 1
  bash "$T/check.sh" "$EMU" "$T" "$T/mnt" "read-only folder" \
    "Couldn'"'"'t create models/model1.ini.tmp: Read-only file system"
' _ "$EMU" "$SRC" "$T" || exit 1

# 3. A full file system.
unshare -m bash -c '
  set -u
  EMU=$1 SRC=$2 T=$3
  mount -t tmpfs -o size=4m tmpfs "$T/mnt" || exit 1
  cp -r "$SRC/filesystem" "$T/mnt/"
  # as fresh_fs does
  sed -i "s/^protocol=DEVO\$/protocol=None/" "$T/mnt/filesystem/at9/models/model1.ini"
  dd if=/dev/zero of="$T/mnt/filler" bs=4k 2> /dev/null
  bash "$T/check.sh" "$EMU" "$T" "$T/mnt" "full file system" \
    "Couldn'"'"'t write models/model1.ini.tmp: No space left on device"
' _ "$EMU" "$SRC" "$T" || exit 1
echo PASS
