#!/usr/bin/env bash
# The USB page by keys: Enter pressed shows nothing new; released, the page
# reads "On" and stays so until Enter is pressed and released again; then it
# reads "Off" and the page works as before (exit goes back to the menu).
. "$(dirname "$0")/lib.bash" "$@"

no_bind_at_start "$(shipped_fs "$WORK")"
EMU_TIMEOUT=60 run_emu "$WORK" - --manual-clock <<'S'
wait 4000
key Return
key Down
key Down
key Return
page
objects
down Return
wait 200
objects
up Return
wait 500
objects
key Return
wait 200
objects
key Escape
wait 100
page
power-off
S
rc=$?
[ $rc -eq 0 ] || die "exit code $rc" "$WORK/out.txt"
grep -q '^page: 5 "USB" stack 0 1 5$' "$WORK/out.txt" || fail "the USB page was not entered"
states=$(grep -o 'USB Filesystem is currently \.\.\. O[nf]*' "$WORK/out.txt" | sed 's/.* //' | tr '\n' ' ')
[ "$states" = "Off Off On Off " ] || fail "USB states were '$states', expected 'Off Off On Off '"
grep -q '^page: 1 "Main menu" stack 0 1$' "$WORK/out.txt" || fail "exit did not return to the menu"
finish
