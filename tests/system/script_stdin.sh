#!/usr/bin/env bash
# `--script -` drives a run step by step through a pipe: each command's output
# is out before the next line is read, so a driver can decide on what it has
# read; the end of the input is a power-off (and saves what changed).
# On the manual clock time stands still between lines; on the real clock the
# firmware runs on (the event loop keeps logging) while no line comes, and a
# line is taken as soon as it arrives. The run is a coprocess of the test,
# fed line by line, so emu_at9 is started here directly.
. "$(dirname "$0")/lib.bash" "$@"
on_exit() { [ -n "${EMUP_PID:-}" ] && kill -9 $EMUP_PID 2>/dev/null; }
FS="$WORK/filesystem/at9"

start() {
  coproc EMUP { exec timeout -k 2 30 "$EMU" --headless "$@" --data "$WORK" --script - 2>&1; }
}
send() { printf '%s\n' "$1" >&"${EMUP[1]}"; }
# Reads console lines until one starts with $1; the line in $reply.
expect() {
  while IFS= read -r -t 5 reply <&"${EMUP[0]}"; do
    case $reply in "$1"*) return 0 ;; esac
  done
  die "no line starting with '$1'"
}
field() { echo "$reply" | cut -d' ' -f$(( $1 + 1 )); }
# Ends the input and waits for the run to end.
end_input() {
  exec {EMUP[1]}>&-
  wait $EMUP_PID
  rc=$?
  [ $rc -eq 0 ] || die "exit code $rc at the end of the input"
}

# ---- manual clock: the driver raises the throttle step by step until it reads 0.
# A fresh copy of the shipped file system, model 1 without its protocol: the
# protocol's binding dialog would take the trim keys.
no_protocol "$(shipped_fs "$WORK")"
start --manual-clock
send inputs
expect "inputs:"
[ "$(field 2)" = -10000 ] || die "throttle does not start at the bottom: $reply"
steps=0
while [ "$(field 2)" -lt 0 ]; do
  send "key q"
  send inputs
  expect "inputs:"
  steps=$((steps + 1))
  [ $steps -le 10 ] || die "throttle never reached 0"
done
[ $steps = 5 ] || die "took $steps steps to raise the throttle to 0"
# No time has passed: the mixer has not seen the stick yet, however long the driver takes.
sleep 0.5
send channels
expect "channels:"
[ "$(field 3)" = -10000 ] || die "time passed between lines: $reply"
send "wait 10"
send channels
expect "channels:"
[ "$(field 3)" = 0 ] || die "wait 10 did not run the mixer: $reply"
send "key Shift+W"
end_input
[ "$(left_h_trim "$FS")" = "value=1,0,0" ] || die "end of input did not save the trim"
ok "manual clock, driven step by step"

# ---- real clock: the firmware logs once a second while the driver sends nothing.
rm -rf "$WORK/filesystem"
mkdir -p "$FS/models"
head -c 4096 /dev/zero > "$FS/datalog.bin"
printf 'name=Logger\n[radio]\nprotocol=None\n[datalog]\nswitch=SW A1\nrate=1 sec\nsource=Timer1\n' > "$FS/models/model1.ini"
start
send "key x"
send channels
expect "channels:"
sleep 3.2
# Each line is answered at once, not at the end of some wait.
for i in 1 2 3; do
  t0=$(date +%s%N)
  send inputs
  expect "inputs:"
  ms=$(( ($(date +%s%N) - t0) / 1000000 ))
  [ $ms -lt 500 ] || die "answer $i took $ms ms"
done
end_input
records=$(od -An -tx1 -v "$FS/datalog.bin" | tr -s ' ' '\n' | grep -c '^ff$')
[ "$records" -ge 3 ] || die "only $records records logged while the driver was silent"
ok "real clock, $records records logged between lines"
finish
