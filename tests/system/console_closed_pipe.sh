#!/usr/bin/env bash
# Console output that cannot be written never stops the firmware: with the
# console piped into a reader that has gone (`| head -1`) or into a pipe that
# nobody reads, the run goes on, saves a trim change at power-off and exits 0.
# The console goes into those pipes, so emu_at9 is started here directly.
. "$(dirname "$0")/lib.bash" "$@"

# Plenty of console text after the reader has gone.
{
  printf 'wait 300\nkey Shift+W\n'
  for _ in $(seq 1000); do printf 'channels\ninputs\n'; done
  printf 'wait 100\npower-off\n'
} > "$WORK/script"

# Each run on a fresh copy of the shipped file system, model 1 without its
# protocol: the protocol's binding dialog would take the trim keys.
FS=$WORK/filesystem/at9

for clock in --manual-clock ""; do
  no_protocol "$(shipped_fs "$WORK")"
  timeout -k 2 20 "$EMU" --headless $clock --data "$WORK" --script "$WORK/script" | head -1 > "$WORK/first"
  rc=${PIPESTATUS[0]}
  [ $rc -eq 0 ] || die "closed pipe: exit code $rc (${clock:---real-clock})"
  [ "$(cat "$WORK/first")" = "emu_at9: data folder $WORK" ] || die "first line: $(cat "$WORK/first")"
  [ "$(left_h_trim "$FS")" = "value=1,0,0" ] || die "closed pipe: trim not saved (${clock:---real-clock})"
  ok "closed pipe (${clock:---real-clock})"
done

# A pipe that is never read: once it is full, console text is dropped
# instead of holding the firmware up.
no_protocol "$(shipped_fs "$WORK")"
mkfifo "$WORK/fifo"
exec 3<>"$WORK/fifo"      # held open, never read
start=$(date +%s%N)
timeout -k 2 20 "$EMU" --headless --manual-clock --data "$WORK" --script "$WORK/script" >&3
rc=$?
ms=$(( ($(date +%s%N) - start) / 1000000 ))
exec 3>&-
[ $rc -eq 0 ] || die "unread pipe: exit code $rc after $ms ms"
[ "$(left_h_trim "$FS")" = "value=1,0,0" ] || die "unread pipe: trim not saved"
ok "unread pipe ($ms ms)"
finish
