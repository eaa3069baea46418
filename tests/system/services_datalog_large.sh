#!/usr/bin/env bash
# Finding the end of the logged data costs no more than reading the file:
# the firmware starts within a second on a 64 MB datalog.bin of 0xFF bytes
# (a row of one-byte records, the slowest file to walk) and leaves it
# untouched, as it is full; on a sparse 64 MB file holding one session it
# appends the next session right after the data.
. "$(dirname "$0")/lib.bash" "$@"

FS="$WORK/filesystem/at9"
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
  local start=$(date +%s%N)
  EMU_TIMEOUT=60 run_emu "$WORK" "$1" --manual-clock
  local rc=$?
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  [ $rc -eq 0 ] || die "exit code $rc after $ms ms" "$WORK/out.txt"
}

# 1. 64 MB of 0xFF.
head -c $SIZE /dev/zero | tr '\0' '\377' > "$FS/datalog.bin"
sum=$(md5sum < "$FS/datalog.bin")
run 'key x\nwait 1500\npower-off\n'
[ $ms -lt 1000 ] || die "start-up and run took $ms ms on 64 MB of 0xFF"
[ "$(md5sum < "$FS/datalog.bin")" = "$sum" ] || die "a full log was written to"
ok "64 MB of 0xFF: the run took $ms ms, the full log untouched"

# 2. A sparse 64 MB file: one session (a header for Timer1, three records), then a hole.
rm -f "$FS/datalog.bin"
{ printf '\002\251\000\001'; head -c 15 /dev/zero; printf '\377\000\000%.0s' 1 2 3; } > "$FS/datalog.bin"
truncate -s $SIZE "$FS/datalog.bin"
run 'key x\nwait 1500\nkey x\npower-off\n'
[ $ms -lt 1000 ] || die "start-up and run took $ms ms on a sparse 64 MB file"
[ "$(stat -c %s "$FS/datalog.bin")" = $SIZE ] || die "the file changed its size"
# The next session's header begins right after the third record, at offset 28.
next=$(od -An -tx1 -j28 -N5 "$FS/datalog.bin" | tr -d ' ')
[ "$next" = "02a9000100" ] || die "second session does not follow the first: $next"
rec=$(od -An -tx1 -j47 -N1 "$FS/datalog.bin" | tr -d ' ')
[ "$rec" = "ff" ] || die "no record after the new header: $rec"
ok "sparse 64 MB file: the run took $ms ms, the new session follows the old one"
finish
