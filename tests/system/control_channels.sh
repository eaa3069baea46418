#!/usr/bin/env bash
# The road of a stick movement, headless: a model whose mixers come from its
# file, keys that move sticks, a 3-position switch and a trim, and the channel
# values the mixer gives for them, in stick mode 2 and in stick mode 1.
. "$(dirname "$0")/lib.bash" "$@"

# Channel 1..3: aileron, elevator, throttle one to one; channel 5 follows switch C:
# -100 %, 0 %, +100 % for its positions 0, 1, 2. A trim on the right horizontal stick.
make_fs() {
    local mode=$1 dir=$WORK/mode$1
    mkdir -p "$dir/filesystem/at9/models"
    printf 'current_model=1\nmode=%s\n' "$mode" > "$dir/filesystem/at9/tx.ini"
    cat > "$dir/filesystem/at9/models/model1.ini" <<'INI'
name=Control
mixermode=Advanced

[radio]
protocol=None
num_channels=8
tx_power=150mW

[channel1]
template=complex

[mixer]
src=AIL
dest=Ch1

[channel2]
template=complex

[mixer]
src=ELE
dest=Ch2

[channel3]
template=complex

[mixer]
src=THR
dest=Ch3

[channel5]
template=complex

[mixer]
src=SW C0
dest=Ch5
scalar=-100
curvetype=fixed

[mixer]
src=SW C1
dest=Ch5
switch=SW C1
scalar=0
curvetype=fixed

[mixer]
src=SW C2
dest=Ch5
switch=SW C2
scalar=100
curvetype=fixed

[trim1]
src=RIGHT_H
pos=TRIMRH+
neg=TRIMRH-
INI
    echo "$dir"
}

# channels_after DIR: runs the script in DIR and prints its channels lines.
channels_after() {
    run_emu "$1" "$(cat "$WORK/script.txt")\n" || die "emu_at9 failed in $1" "$1/out.txt"
    grep '^channels:' "$1/out.txt"
}

cat > "$WORK/script.txt" <<'EOF2'
wait 100
channels
# Two steps up on the right vertical stick, one step up on the left vertical one.
key e
key e
key q
wait 30
channels
# Switch C through its three positions and back to the first.
key v
wait 30
channels
key v
wait 30
channels
key v
wait 30
channels
# The right horizontal stick and its trim (step 1: 0.1 % a click).
key r
key Shift+R
key Shift+R
key Shift+R
wait 30
channels
key Shift+F
wait 30
channels
power-off
EOF2

# Mode 2: the throttle stick (left vertical) starts at the bottom; the right vertical
# stick is the elevator.
DIR=$(make_fs 2)
ACTUAL=$(channels_after "$DIR")
EXPECTED="channels: 0 0 -10000 0 -10000 0 0 0 0 0 0 0
channels: 0 4000 -8000 0 -10000 0 0 0 0 0 0 0
channels: 0 4000 -8000 0 0 0 0 0 0 0 0 0
channels: 0 4000 -8000 0 10000 0 0 0 0 0 0 0
channels: 0 4000 -8000 0 -10000 0 0 0 0 0 0 0
channels: 2030 4000 -8000 0 -10000 0 0 0 0 0 0 0
channels: 2020 4000 -8000 0 -10000 0 0 0 0 0 0 0"
check "stick mode 2" "$EXPECTED" "$ACTUAL"

# Mode 1: the throttle stick is the right vertical one; the left vertical is the elevator.
DIR=$(make_fs 1)
ACTUAL=$(channels_after "$DIR")
EXPECTED="channels: 0 0 -10000 0 -10000 0 0 0 0 0 0 0
channels: 0 2000 -6000 0 -10000 0 0 0 0 0 0 0
channels: 0 2000 -6000 0 0 0 0 0 0 0 0 0
channels: 0 2000 -6000 0 10000 0 0 0 0 0 0 0
channels: 0 2000 -6000 0 -10000 0 0 0 0 0 0 0
channels: 2030 2000 -6000 0 -10000 0 0 0 0 0 0 0
channels: 2020 2000 -6000 0 -10000 0 0 0 0 0 0 0"
check "stick mode 1" "$EXPECTED" "$ACTUAL"
finish
