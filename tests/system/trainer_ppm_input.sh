#!/usr/bin/env bash
# A trainer student on the trainer port, headless (`ppm PW...`, `ppm off`),
# in the three PPM input modes of a model, on the manual clock:
#  1. "Channel" with the trainer switch on SW A1: A on, the mapped channels
#     follow the frames; A off, the model's mixers; unplugged, the frame
#     counts for 100 ms and then the channels hold;
#  2. "Stick": the mapped inputs take the frames (channels, input monitor),
#     while `inputs` goes on showing the controls;
#  3. "Extend": PPM1..PPMn are sources (a mixer on PPM2 moves its channel)
#     and come first on the input monitor; out-of-range widths are clamped;
#  4. "None": the frames are not read;
#  5. a malformed `ppm` line is a script error with its line number;
#  6. --help names the command and the window's trainer panel key.
. "$(dirname "$0")/lib.bash" "$@"

# make_fs NAME PPM-IN-SECTION: a model on no protocol with Ch1 = AIL, Ch2 = ELE,
# Ch3 = THR and Ch4 = PPM2, and the given [ppm-in] section; prints the run's folder.
make_fs() {
    local dir=$WORK/$1
    mkdir -p "$dir/filesystem/at9/models"
    printf 'current_model=1\nmode=2\n' > "$dir/filesystem/at9/tx.ini"
    cp -r "$SRC/filesystem/at9/media" "$dir/filesystem/at9/"
    {
        printf 'name=Trainer\nmixermode=Advanced\n\n[radio]\nprotocol=None\nnum_channels=8\ntx_power=150mW\n\n'
        local n=1 src
        for src in AIL ELE THR PPM2; do
            printf '[channel%d]\ntemplate=complex\n\n[mixer]\nsrc=%s\ndest=Ch%d\n\n' "$n" "$src" "$n"
            n=$((n + 1))
        done
        printf '%b' "$2"
    } > "$dir/filesystem/at9/models/model1.ini"
    echo "$dir"
}

# run DIR SCRIPT-TEXT [EXPECTED-RC]: runs it on the manual clock; prints the channels, inputs and script lines.
run() {
    run_emu "$1" "$2" --manual-clock
    local rc=$?
    [ $rc -eq "${3:-0}" ] || die "$(basename "$1"): exit code $rc, expected ${3:-0}" "$1/out.txt"
    grep -E '^(channels|inputs|script):' "$1/out.txt"
}

# Past the splash page into the input monitor (main menu, transmitter menu, fifth entry).
TO_INPUT_MONITOR='wait 4000\nkey Return\nkey Down\nkey Return\nkey Down\nkey Down\nkey Down\nkey Down\nkey Return\n'

# The value label under the input monitor's bar named NAME in the last `objects` listing of DIR.
monitor_value() {
    awk -v name="$2" '
        /^object: label / && index($0, "\"" name "\\n\"") || index($0, "\"\\n" name "\"") { x = $3; want = 1; next }
        want && /^object: label / && $3 == x && $6 == 10 { v = $0; want = 0 }
        END { sub(/^[^"]*"/, "", v); sub(/"$/, "", v); print v }' "$1/out.txt"
}

# 1. Channel trainer: PPM1 -> Ch1, PPM2 -> Ch2, trainer switch SW A1.
D=$(make_fs channel '[ppm-in]\nmode=channel\nnum_channels=8\nswitch=SW A1\nmap1=Ch1\nmap2=Ch2\n')
ACTUAL=$(run "$D" 'wait 100
ppm 1900 1300
wait 20
channels
key x
wait 20
channels
ppm 1700 1700
wait 20
channels
# Unplugged with the switch on: after 100 ms the channels hold; the sticks do not take over.
ppm off
wait 200
key r
key e
wait 20
channels
# A new frame, then the switch off: the model mixers (the sticks moved one step each).
ppm 1100 1900
wait 20
key x
wait 20
channels
# Unplugged, switch on again 50 ms later: the last frame still counts.
ppm off
wait 50
key x
wait 10
channels
key x
wait 10
channels
# 130 ms after the last frame: the switch on holds what the channels had.
wait 60
key x
wait 10
channels
power-off
')
check "channel trainer follows the frames with the switch on and holds after the loss" "channels: 0 0 -10000 0 0 0 0 0 0 0 0 0
channels: 10000 -5000 -10000 0 0 0 0 0 0 0 0 0
channels: 5000 5000 -10000 0 0 0 0 0 0 0 0 0
channels: 5000 5000 -10000 0 0 0 0 0 0 0 0 0
channels: 2000 2000 -10000 0 0 0 0 0 0 0 0 0
channels: -10000 10000 -10000 0 0 0 0 0 0 0 0 0
channels: 2000 2000 -10000 0 0 0 0 0 0 0 0 0
channels: 2000 2000 -10000 0 0 0 0 0 0 0 0 0" "$ACTUAL"

# 2. Stick trainer: PPM1 -> AIL, PPM2 -> ELE.
D=$(make_fs stick '[ppm-in]\nmode=stick\nnum_channels=8\nswitch=SW A1\nmap1=AIL\nmap2=ELE\n')
ACTUAL=$(run "$D" "${TO_INPUT_MONITOR}ppm 1300 1800
wait 20
channels
key x
wait 200
channels
inputs
objects
power-off
")
check "stick trainer replaces the mapped inputs while the switch is on" "channels: 0 0 -10000 0 0 0 0 0 0 0 0 0
channels: -5000 7500 -10000 0 0 0 0 0 0 0 0 0
inputs: 0 -10000 0 0 0 0 0 0 -10000 10000 10000 -10000 10000 -10000 -10000 10000 -10000 10000 -10000 -10000 10000 -10000 10000 -10000 -10000 10000 -10000" "$ACTUAL"
check "the input monitor shows the student's aileron" "-50" "$(monitor_value "$D" AIL)"
check "the input monitor shows the student's elevator" "75" "$(monitor_value "$D" ELE)"

# 3. Extend: three PPM sources; Ch4 follows PPM2.
D=$(make_fs extend '[ppm-in]\nmode=extend\nnum_channels=3\n')
ACTUAL=$(run "$D" "${TO_INPUT_MONITOR}ppm 1900 1300 1700 1800
wait 200
channels
objects
ppm 2900 0
wait 20
channels
power-off
")
check "a mixer on a PPM source moves its channel; out-of-range widths are clamped" "channels: 0 0 -10000 -5000 0 0 0 0 0 0 0 0
channels: 0 0 -10000 -15000 0 0 0 0 0 0 0 0" "$ACTUAL"
check "the input monitor shows PPM1..PPM3 first" "PPM1 PPM2 PPM3 AIL" \
    "$(grep -o '^object: label [0-9]* 32 32 19 - "[^"]*"' "$D/out.txt" | sed 's/.*"\(.*\)"/\1/; s/\\n//' | head -n 4 | tr '\n' ' ' | sed 's/ $//')"
check "the input monitor's PPM values" "100 -50 50" \
    "$(for p in PPM1 PPM2 PPM3; do monitor_value "$D" $p; done | tr '\n' ' ' | sed 's/ $//')"
grep -q '"PPM4' "$D/out.txt" && fail "the input monitor shows a fourth PPM channel the model does not read"

# 4. None: the mixer on PPM2 reads nothing.
D=$(make_fs none '')
ACTUAL=$(run "$D" 'wait 100
ppm 1900 1300
wait 200
channels
power-off
')
check "without PPM input the frames are not read" "channels: 0 0 -10000 0 0 0 0 0 0 0 0 0" "$ACTUAL"

# 5. Malformed lines are script errors with their line numbers; the frame before them stays.
D=$(make_fs bad '[ppm-in]\nmode=extend\nnum_channels=2\n')
ACTUAL=$(run "$D" 'wait 100
ppm 1700 1300
ppm 1500 x
ppm
ppm 1 2 3 4 5 6 7 8 9
ppm 65536
ppm -1500
wait 20
channels
power-off
' 1)
check "malformed ppm lines" "script: line 3: bad ppm frame '1500 x'
script: line 4: bad ppm frame ''
script: line 5: bad ppm frame '1 2 3 4 5 6 7 8 9'
script: line 6: bad ppm frame '65536'
script: line 7: bad ppm frame '-1500'
channels: 0 0 -10000 -5000 0 0 0 0 0 0 0 0" "$ACTUAL"

# 6. --help.
"$EMU" --help > "$WORK/help.txt" 2>&1
for word in "ppm PW1 .. PWn" "ppm off" "F2, F3" "trainer panel"; do
    grep -qF -- "$word" "$WORK/help.txt" || fail "--help does not mention '$word'"
done
finish
