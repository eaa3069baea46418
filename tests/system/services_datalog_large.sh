#!/usr/bin/env bash
# Finding the end of the logged data costs no more than reading the file:
# the firmware starts within a second on a 64 MB datalog.bin of 0xFF bytes
# (a row of one-byte records, the slowest file to walk) and leaves it
# untouched, as it is full; on a sparse 64 MB file holding one session it
# appends the next session right after the data.
set -u
EMU=$1
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$T/out" 2>/dev/null; exit 1; }

FS="$T/filesystem/at9"
SIZE=$((64 * 1024 * 1024))
mkdir -p "$FS/models"
cat > "$FS/models/model1.ini" <<'INI'
name=Logger
[radio]
protocol=None
[datalog]
switch=SW A1
rate=1 sec
source=Timer1
INI

# run SCRIPT: the run's time in ms in $ms.
run() {
  printf "$1" > "$T/script"
  local start=$(date +%s%N)
  timeout -k 2 60 "$EMU" --headless --manual-clock --data "$T" --script "$T/script" > "$T/out" 2>&1
  local rc=$?
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  [ $rc -eq 0 ] || fail "exit code $rc after $ms ms"
}

# 1. 64 MB of 0xFF.
head -c $SIZE /dev/zero | tr '\0' '\377' > "$FS/datalog.bin"
sum=$(md5sum < "$FS/datalog.bin")
run 'key x\nwait 1500\npower-off\n'
[ $ms -lt 1000 ] || fail "start-up and run took $ms ms on 64 MB of 0xFF"
[ "$(md5sum < "$FS/datalog.bin")" = "$sum" ] || fail "a full log was written to"
echo "ok: 64 MB of 0xFF: the run took $ms ms, the full log untouched"

# 2. A sparse 64 MB file: one session (a header for Timer1, three records), then a hole.
rm -f "$FS/datalog.bin"
{ printf '\002\251\000\001'; head -c 15 /dev/zero; printf '\377\000\000%.0s' 1 2 3; } > "$FS/datalog.bin"
truncate -s $SIZE "$FS/datalog.bin"
run 'key x\nwait 1500\nkey x\npower-off\n'
[ $ms -lt 1000 ] || fail "start-up and run took $ms ms on a sparse 64 MB file"
[ "$(stat -c %s "$FS/datalog.bin")" = $SIZE ] || fail "the file changed its size"
# The next session's header begins right after the third record, at offset 28.
next=$(od -An -tx1 -j28 -N5 "$FS/datalog.bin" | tr -d ' ')
[ "$next" = "02a9000100" ] || fail "second session does not follow the first: $next"
rec=$(od -An -tx1 -j47 -N1 "$FS/datalog.bin" | tr -d ' ')
[ "$rec" = "ff" ] || fail "no record after the new header: $rec"
echo "ok: sparse 64 MB file: the run took $ms ms, the new session follows the old one"
echo PASS
