#!/usr/bin/env bash
# On the manual clock a script that ends right after a button key, powers off
# right after one, or holds nothing but one key still finishes: the press,
# the release and the power-off each get the event-loop pass they need, and
# a trim moved that way is saved at the end.
. "$(dirname "$0")/lib.bash" "$@"
FS=$WORK/filesystem/at9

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
  # A fresh copy of the shipped file system, model 1 without its protocol:
  # the protocol's binding dialog would take the trim keys.
  no_protocol "$(shipped_fs "$WORK")"
  start=$(date +%s%N)
  EMU_TIMEOUT=20 run_emu "$WORK" "$script" --manual-clock
  rc=$?
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  [ $rc -eq 0 ] || die "'$script': exit code $rc after $ms ms" "$WORK/out.txt"
  [ "$(left_h_trim "$FS")" = "$want" ] || die "'$script': trim is '$(left_h_trim "$FS")', expected '$want'" "$WORK/out.txt"
  ok "'$script' ended in $ms ms"
done
finish
