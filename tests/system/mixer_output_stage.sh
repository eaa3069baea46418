#!/usr/bin/env bash
# By keys only: from the main page into Mixer and channel 1's output stage;
# the channel is reversed, its low end point set to -50 % and its high one to
# 80 %. Back on the list it reads "!1-ELE"; the channel follows the elevator
# reversed and within the new end points at once, and after power-off the
# model file's channel section holds the new output stage.
#   bash mixer_output_stage.sh <path-to-emu_at9> <source-dir>
. "$(dirname "$0")/lib.bash" "$@"

FS=$(shipped_fs "$WORK")
MODEL=$FS/models/model1.ini
no_bind_at_start "$FS"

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
} | EMU_TIMEOUT=60 run_emu "$WORK" - --manual-clock
rc=$?
[ $rc -eq 0 ] || die "exit code $rc" "$WORK/out.txt"

grep -q '^page: 21 "" stack 0 1 3 8 21$' "$WORK/out.txt" || fail "the output stage was not reached"
grep -q '^object: label 40 10 0 0 - "!1-ELE"$' "$WORK/out.txt" || fail "the title does not show the reverse"
grep -q '^object: textselect 128 40 96 16 - "Reversed"$' "$WORK/out.txt" || fail "not reversed"
grep -q '^object: textselect 128 120 96 16 - "-50"$' "$WORK/out.txt" || fail "Min Limit is not -50"
grep -q '^object: textselect 128 140 96 16 selected "80"$' "$WORK/out.txt" || fail "Max Limit is not 80"
grep -q '^page: 8 "Mixer" stack 0 1 3 8$' "$WORK/out.txt" || fail "exit did not return to the channel list"
grep -qE '^object: button 4 44 64 16 (-|selected) "!1-ELE"$' "$WORK/out.txt" || fail "the list does not show channel 1 reversed"

# Elevator -100 % reversed is +100 %, held at 80 %; +100 % reversed is -100 %, held at -50 %.
mapfile -t CH < <(grep '^channels:' "$WORK/out.txt")
[ "${#CH[@]}" -eq 2 ] || die "expected two channel lines" "$WORK/out.txt"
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
finish
