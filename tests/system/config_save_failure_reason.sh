#!/usr/bin/env bash
# A save that fails says why: after the line "Couldn't open file: <path>" the
# next line names the step and the system's reason. The old file stays whole,
# no temporary file is left, and the headless run exits with code 4 so that
# automation notices. Cases: a file where the models folder should be, a
# read-only folder and a full file system (both on a tmpfs in a private mount
# namespace, which also binds root; skipped where the machine allows none).
. "$(dirname "$0")/lib.bash" "$@"
LIB=$SRC/tests/system/lib.bash

# check.sh LIB EMU SRC DATA-FOLDER WHAT EXPECTED-REASON-LINE: runs the trim
# change against the prepared folder (model 1 without its protocol: the
# protocol's binding dialog would take the trim keys) and checks the
# messages, the exit code and the old file. The data folder may be read-only
# or full, so the script and the console stay outside it (no run_emu).
cat > "$WORK/check.sh" <<'CHECK'
DATA=$4 WHAT=$5 REASON=$6
. "$1" "$2" "$3"
FS="$DATA/filesystem/at9"
printf 'wait 300\nkey Shift+W\nwait 50\npower-off\n' > "$WORK/script"
before=$(cat "$FS/models/model1.ini" 2>/dev/null)
timeout -k 2 20 "$EMU" --headless --manual-clock --data "$DATA" --script "$WORK/script" > "$WORK/out" 2>&1
rc=$?
[ $rc -eq 4 ] || die "$WHAT: exit code $rc, expected 4" "$WORK/out"
grep -A1 -xF "Couldn't open file: models/model1.ini" "$WORK/out" | tail -n 1 | grep -qxF "$REASON" ||
  die "$WHAT: no reason line '$REASON'" "$WORK/out"
[ "$(cat "$FS/models/model1.ini" 2>/dev/null)" = "$before" ] || die "$WHAT: old model file changed" "$WORK/out"
[ -e "$FS/models/model1.ini.tmp" ] && die "$WHAT: temporary file left behind" "$WORK/out"
ok "$WHAT: $REASON"
CHECK

# 1. A file where the models folder should be.
FS=$(shipped_fs "$WORK")
no_protocol "$FS"
rm -rf "$FS/models"
printf 'not a folder\n' > "$FS/models"
bash "$WORK/check.sh" "$LIB" "$EMU" "$SRC" "$WORK" "models is a file" \
  "Couldn't create models/model1.ini.tmp: Not a directory" || fail "models is a file"

# 2 and 3 need a tmpfs of their own.
mkdir "$WORK/mnt"
if ! unshare -m true 2> /dev/null || ! unshare -m mount -t tmpfs -o size=64k tmpfs "$WORK/mnt" 2> /dev/null; then
  echo "SKIP: no private mount namespace with a tmpfs here: read-only and full file system not tested"
  finish
fi

# In a private mount namespace: a tmpfs at MNT holding a fresh copy as in case
# 1, made read-only or filled up as HOW says, then check.sh WHAT REASON on it.
#   on_tmpfs HOW WHAT REASON
on_tmpfs() {
  unshare -m bash -c '
    LIB=$1 MNT=$2 HOW=$3
    . "$LIB" "$4" "$5"
    mount -t tmpfs -o size=4m tmpfs "$MNT" || exit 1
    no_protocol "$(shipped_fs "$MNT")"
    case $HOW in
      read-only) mount -o remount,ro "$MNT" || exit 1 ;;
      full) dd if=/dev/zero of="$MNT/filler" bs=4k 2> /dev/null ;;
    esac
    bash "$6" "$LIB" "$EMU" "$SRC" "$MNT" "$7" "$8"
  ' _ "$LIB" "$WORK/mnt" "$1" "$EMU" "$SRC" "$WORK/check.sh" "$2" "$3" || fail "$2"
}

# 2. A read-only folder.
on_tmpfs read-only "read-only folder" "Couldn't create models/model1.ini.tmp: Read-only file system"

# 3. A full file system.
on_tmpfs full "full file system" "Couldn't write models/model1.ini.tmp: No space left on device"
finish
