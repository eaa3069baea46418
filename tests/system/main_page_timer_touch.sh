#!/usr/bin/env bash
# A timer box started by a touch: shipped model 2 shows its stopwatch Timer2
# at 00:00; a touch on the box starts it, and the box counts second by
# second; a second touch stops it where it was.
set -u
EMU=$1
SRC=$2
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$T/out" 2>/dev/null; exit 1; }

cp -r "$SRC/filesystem" "$T/"
sed -i 's/^current_model=.*/current_model=2/' "$T/filesystem/at9/tx.ini"
cat > "$T/script" <<'S'
wait 4000
objects
touch 70 95
wait 2500
objects
wait 1000
objects
touch 70 95
wait 2000
objects
wait 100
power-off
S
timeout -s KILL 60 "$EMU" --headless --manual-clock --data "$T" --script "$T/script" > "$T/out" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc"
shown=$(grep '^object: label 22 84 113 24 ' "$T/out" | sed 's/.*"\(.*\)"/\1/' | tr '\n' ' ')
[ "$shown" = "00:00 00:02 00:03 00:03 " ] || fail "timer box showed: $shown"
echo PASS
