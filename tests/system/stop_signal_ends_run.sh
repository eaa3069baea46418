#!/usr/bin/env bash
# SIGTERM and SIGINT end a headless run within a second, on either clock and
# wherever the run is (a long wait, a wait for the next line of standard
# input), and act as the power key: a trim moved before the signal is saved.
# A second signal ends a run at once. The runs are signalled while they go
# on in the background, so emu_at9 is started here directly.
. "$(dirname "$0")/lib.bash" "$@"
watchdog=
on_exit() { kill $watchdog 2>/dev/null; }
FS=$WORK/filesystem/at9
OUT=$WORK/out.txt

# A fresh copy of the shipped file system, model 1 without its protocol: the
# protocol's binding dialog would take the trim keys.
fresh_fs() { no_protocol "$(shipped_fs "$WORK")"; }

# Starts emu_at9 on a fresh data folder in the background with stdin from $1
# and the other arguments; a watchdog kills it after 20 s. Sets pid.
start_emu() {
  local input=$1
  shift
  fresh_fs
  "$EMU" --headless --data "$WORK" "$@" < "$input" > "$OUT" 2>&1 &
  pid=$!
  start_watchdog
}

# Kills the run after 20 s; ends by itself soon after the run does.
start_watchdog() {
  (for _ in $(seq 200); do sleep 0.1; kill -0 $pid 2> /dev/null || exit 0; done; kill -9 $pid) > /dev/null 2>&1 &
  watchdog=$!
}

# Waits for the console line that follows the trim key, sends the signal and
# checks that the run ended at once, cleanly, with the trim saved.
#   stop_and_check SIGNAL WHAT
stop_and_check() {
  for _ in $(seq 100); do grep -q '^channels:' "$OUT" && break; sleep 0.1; done
  grep -q '^channels:' "$OUT" || die "run did not reach the key ($2)" "$OUT"
  sleep 0.3
  local start=$(date +%s%N)
  kill -s "$1" $pid
  wait $pid
  local rc=$?
  local ms=$(( ($(date +%s%N) - start) / 1000000 ))
  kill $watchdog 2>/dev/null
  [ $rc -eq 0 ] || die "exit code $rc ($2)" "$OUT"
  [ $ms -lt 1000 ] || die "took $ms ms to end after SIG$1 ($2)" "$OUT"
  [ "$(left_h_trim "$FS")" = "value=1,0,0" ] || die "trim not saved ($2): '$(left_h_trim "$FS")'" "$OUT"
  ok "SIG$1 ended the run in $ms ms ($2)"
}

# A long wait after the key, the script from a file.
printf 'wait 300\nkey Shift+W\nchannels\nwait 100000000\n' > "$WORK/script"
for sig in TERM INT; do
  for clock in --manual-clock ""; do
    start_emu /dev/null $clock --script "$WORK/script"
    stop_and_check $sig "a long wait ${clock:---real-clock}"
  done
done

# The script from standard input, whose next line never comes.
mkfifo "$WORK/fifo"
for clock in --manual-clock ""; do
  (printf 'wait 300\nkey Shift+W\nchannels\n'; exec sleep 20) > "$WORK/fifo" 2> /dev/null &
  writer=$!
  start_emu "$WORK/fifo" $clock --script -
  stop_and_check TERM "waiting for input ${clock:---real-clock}"
  kill $writer 2>/dev/null
  wait $writer 2>/dev/null
done

# A second signal cuts a slow shutdown short (the shutdown tune holds the
# real-clock shutdown for 700 ms).
fresh_fs
sed -i 's/^music_shutdown=.*/music_shutdown=1/' "$FS/tx.ini"
printf 'wait 100000000\n' > "$WORK/script"
"$EMU" --headless --data "$WORK" --script "$WORK/script" > "$OUT" 2>&1 &
pid=$!
start_watchdog
for _ in $(seq 100); do grep -q '^num data' "$OUT" && break; sleep 0.1; done
sleep 0.3
start=$(date +%s%N)
kill -TERM $pid
sleep 0.05
kill -TERM $pid
wait $pid
rc=$?
ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ $rc -eq 143 ] || die "second SIGTERM: exit code $rc, expected 143 (ended by the signal)" "$OUT"
[ $ms -lt 500 ] || die "second SIGTERM: took $ms ms" "$OUT"
ok "a second SIGTERM ended the shutdown at once ($ms ms)"
finish
