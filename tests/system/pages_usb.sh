#!/usr/bin/env bash
# The USB page by keys: Enter pressed shows nothing new; released, the page
# reads "On" and stays so until Enter is pressed and released again; then it
# reads "Off" and the page works as before (exit goes back to the menu).
set -u
EMU=$1
SRC=$2
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$T/out" 2>/dev/null; exit 1; }

cp -r "$SRC/filesystem" "$T/"
sed -i 's/^num_channels=4$/&\nfixed_id=123456/' "$T/filesystem/at9/models/model1.ini"
cat > "$T/script" <<'S'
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
timeout 60 "$EMU" --headless --manual-clock --data "$T" --script "$T/script" > "$T/out" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc"
grep -q '^page: 5 "USB" stack 0 1 5$' "$T/out" || fail "the USB page was not entered"
states=$(grep -o 'USB Filesystem is currently \.\.\. O[nf]*' "$T/out" | sed 's/.* //' | tr '\n' ' ')
[ "$states" = "Off Off On Off " ] || fail "USB states were '$states', expected 'Off Off On Off '"
grep -q '^page: 1 "Main menu" stack 0 1$' "$T/out" || fail "exit did not return to the menu"
echo PASS
