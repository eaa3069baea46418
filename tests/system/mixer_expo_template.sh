#!/usr/bin/env bash
# By keys only: from the main page into Mixer and channel 1's template
# editor; the channel becomes Expo&DR with a rate on switch A (picked by
# flipping it) at half scale, both rates on the ABSVAL curve; Ok. Then the
# channel in each switch position is what those mixers give for the stick,
# and after power-off the model file's mixer sections hold them.
#   bash mixer_expo_template.sh <path-to-emu_at9> <source-dir>
. "$(dirname "$0")/lib.bash" "$@"

FS=$(shipped_fs "$WORK")
MODEL=$FS/models/model1.ini
no_bind_at_start "$FS"

{
    echo "wait 4000"                  # past the splash page
    keys Return Return Down Return    # main menu, model menu, Mixer
    keys Down Return                  # channel 1's template: the editor
    echo "page"
    keys Down Right                   # template selector: Simple -> Expo&DR
    keys Down Down Down Down          # Cancel, Ok, Src, Switch1
    keys x                            # flip switch A: Switch1 = SW A1
    keys Down Down Down               # Switch2, Mid-Rate, the high rate's curve
    repeat 6 Right                    # 1-to-1 .. ABSVAL (the mid rate is linked)
    keys Down Down                    # high and mid rate scales
    repeat 50 Left                    # mid rate at 50 %
    echo "objects"
    keys Down Down Down               # wrap to the template selector, Cancel, Ok
    keys Return
    echo "page"
    echo "objects"
    repeat 3 d                        # elevator (right stick vertical) to -60 %
    echo "wait 100"
    echo "channels"                   # switch A at 1: the mid rate
    keys x
    echo "wait 100"
    echo "channels"                   # switch A at 0: the high rate
    echo "wait 100"
    echo "power-off"
} | EMU_TIMEOUT=60 run_emu "$WORK" - --manual-clock
rc=$?
[ $rc -eq 0 ] || die "exit code $rc" "$WORK/out.txt"

grep -q '^page: 22 "" stack 0 1 3 8 22$' "$WORK/out.txt" || fail "the template editor was not reached"
grep -q '^object: textselect 112 48 96 16 - "SW A1"$' "$WORK/out.txt" || fail "switch 1 is not SW A1"
grep -q '^object: textselect 4 96 96 16 - "ABSVAL"$' "$WORK/out.txt" || fail "the high rate's curve is not ABSVAL"
grep -q '^object: textselect 112 120 96 16 selected "50"$' "$WORK/out.txt" || fail "the mid rate's scale is not 50"
grep -q '^page: 8 "Mixer" stack 0 1 3 8$' "$WORK/out.txt" || fail "Ok did not return to the channel list"
grep -qE '^object: button 132 44 64 16 (-|selected) "Expo&DR"$' "$WORK/out.txt" || fail "channel 1's row does not show Expo&DR"
grep -q '^object: label 200 44 52 18 - "SW A1"$' "$WORK/out.txt" || fail "channel 1's row does not show the rate switch"

# ABSVAL of -6000 is 6000: the mid rate halves it.
mapfile -t CH < <(grep '^channels:' "$WORK/out.txt")
[ "${#CH[@]}" -eq 2 ] || die "expected two channel lines" "$WORK/out.txt"
[ "${CH[0]}" = "channels: 3000 0 -10000 0 0 0 0 0 0 0 0 0" ] || fail "switch A1: ${CH[0]}"
[ "${CH[1]}" = "channels: 6000 0 -10000 0 0 0 0 0 0 0 0 0" ] || fail "switch A0: ${CH[1]}"

# Channel 1's section and its two mixers, in the file as saved at power-off.
section=$(awk '/^\[channel1\]/{on=1} on&&/^\[channel2\]/{exit} on' "$MODEL")
expected='[channel1]
template=expo_dr
[mixer]
src=ELE
dest=Ch1
curvetype=absval
points=0
[mixer]
src=ELE
dest=Ch1
switch=SW A1
scalar=50
curvetype=absval
points=0'
[ "$section" = "$expected" ] || fail "channel 1 in the model file:
$section"
finish
