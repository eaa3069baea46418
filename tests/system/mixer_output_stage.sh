#!/usr/bin/env bash
# By keys only: from the main page into Mixer and channel 1's output stage;
# the channel is reversed, its low end point set to -50 % and its high one to
# 80 %. Back on the list it reads "!1-ELE"; the channel follows the elevator
# reversed and within the new end points at once, and after power-off the
# model file's channel section holds the new output stage.
#   bash mixer_output_stage.sh <path-to-emu_at9> <source-dir>
set -u
EMU=$1
SRC=$2
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$T/out" 2>/dev/null; exit 1; }

cp -r "$SRC/filesystem" "$T/"
MODEL=$T/filesystem/at9/models/model1.ini
# A fixed ID, so model 1 does not bind at power-on: the binding dialog would hold every button.
sed -i 's/^num_channels=4$/&\nfixed_id=123456/' "$MODEL"

keys() { for k in "$@"; do echo "key $k"; done; }
repeat() { local n=$1 k=$2 i; for ((i = 0; i < n; i++)); do echo "key $k"; done; }
{
    echo "wait 4000"                  # past the splash page
    keys Return Return Down Return    # main menu, model menu, Mixer
    keys Return                       # channel 1's name: its output stage
    echo "page"
    keys Down Down Right              # Revert, Reverse: Reversed
    keys Down Down Down Down          # Fail-safe, Safety, Safe Val, Min Limit
    repeat 100 Right                  # -150 .. -50
    keys Down                         # Max Limit
    repeat 70 Left                    # 150 .. 80
    echo "objects"
    keys Escape
    echo "page"
    echo "objects"
    repeat 5 d                        # elevator (right stick vertical) fully down
    echo "wait 100"
    echo "channels"
    repeat 10 e                       # fully up
    echo "wait 100"
    echo "channels"
    echo "wait 100"
    echo "power-off"
} > "$T/script"
timeout -s KILL 60 "$EMU" --headless --manual-clock --data "$T" --script "$T/script" > "$T/out" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc"

grep -q '^page: 21 "" stack 0 1 3 8 21$' "$T/out" || fail "the output stage was not reached"
grep -q '^object: label 40 10 0 0 - "!1-ELE"$' "$T/out" || fail "the title does not show the reverse"
grep -q '^object: textselect 128 40 96 16 - "Reversed"$' "$T/out" || fail "not reversed"
grep -q '^object: textselect 128 120 96 16 - "-50"$' "$T/out" || fail "Min Limit is not -50"
grep -q '^object: textselect 128 140 96 16 selected "80"$' "$T/out" || fail "Max Limit is not 80"
grep -q '^page: 8 "Mixer" stack 0 1 3 8$' "$T/out" || fail "exit did not return to the channel list"
grep -qE '^object: button 4 44 64 16 (-|selected) "!1-ELE"$' "$T/out" || fail "the list does not show channel 1 reversed"

# Elevator -100 % reversed is +100 %, held at 80 %; +100 % reversed is -100 %, held at -50 %.
mapfile -t CH < <(grep '^channels:' "$T/out")
[ "${#CH[@]}" -eq 2 ] || fail "expected two channel lines"
[ "${CH[0]}" = "channels: 8000 0 -10000 0 0 0 0 0 0 0 0 0" ] || fail "stick down: ${CH[0]}"
[ "${CH[1]}" = "channels: -5000 0 -10000 0 0 0 0 0 0 0 0 0" ] || fail "stick up: ${CH[1]}"

section=$(awk '/^\[channel1\]/{on=1} on&&/^\[mixer\]/{exit} on' "$MODEL")
expected='[channel1]
reverse=1
max=80
min=-50
template=simple'
[ "$section" = "$expected" ] || fail "channel 1 in the model file:
$section"
echo PASS
