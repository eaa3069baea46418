#!/usr/bin/env bash
# What a new user meets first: --help lists the options and the keys and
# exits 0; an unknown option or a bad model number is refused with the usage;
# the console names the data folder in use, and says when it holds no file
# system (the transmitter then starts in USB mode); --model N starts with
# model N as if tx.ini named it, and leaves tx.ini as it was.
. "$(dirname "$0")/lib.bash" "$@"

# ---------------------------------------------------------------- --help
for opt in --help -h; do
    "$EMU" $opt > "$WORK/help.txt" 2>&1
    check "$opt exits 0" 0 $?
    for word in usage: --headless --data --model --script --radio-log --sound-log --manual-clock \
        Shift+A/Q 'r/f q/a e/d w/s' 'x c v z b n m ,' "switch off" "1000 times slower"; do
        grep -qF -- "$word" "$WORK/help.txt" || fail "$opt does not mention '$word'"
    done
done

# ---------------------------------------------------------------- refused command lines
while IFS='|' read -r args message; do
    "$EMU" $args > "$WORK/refused.txt" 2>&1
    rc=$?
    check "'$args' exits 2" 2 $rc
    grep -qxF "$message" "$WORK/refused.txt" || fail "'$args' does not say: $message"
    grep -q '^usage: emu_at9' "$WORK/refused.txt" || fail "'$args' does not show the usage"
done <<'CASES'
--frobnicate|emu_at9: unknown option '--frobnicate'
--model|emu_at9: --model needs a value
--model 0|emu_at9: --model needs a model number from 1 to 255, not '0'
--model 256|emu_at9: --model needs a model number from 1 to 255, not '256'
--model two|emu_at9: --model needs a model number from 1 to 255, not 'two'
CASES

# ---------------------------------------------------------------- the data folder
D=$WORK/empty
run_emu "$D" 'wait 100\npower-off\n' --manual-clock || fail "run without a file system exited $?"
check "the data folder is named first" "emu_at9: data folder $D" "$(head -n 1 "$D/out.txt")"
check "a missing file system is explained" \
    "emu_at9: $D holds no filesystem/at9: the transmitter starts in USB mode (use --data DIR, or scripts/run, which sets up a data folder)" \
    "$(sed -n 2p "$D/out.txt")"

# ---------------------------------------------------------------- --model N
# Two models that drive channel 1 to different fixed values; tx.ini names model 1.
D=$WORK/models
FS=$D/filesystem/at9
mkdir -p "$FS/models"
printf 'current_model=1\n; the user'"'"'s own comment\n' > "$FS/tx.ini"
for n in 1 2; do
    cat > "$FS/models/model$n.ini" <<INI
name=Fixed $n
mixermode=Advanced
[radio]
protocol=None
num_channels=4
[channel1]
template=complex
[mixer]
src=AIL
dest=Ch1
curvetype=fixed
scalar=$((n * 25))
INI
done
cp "$FS/tx.ini" "$WORK/tx.orig"

run_emu "$D" 'wait 200\nchannels\npower-off\n' --manual-clock
check "without --model the model of tx.ini" "channels: 2500" "$(grep '^channels:' "$D/out.txt" | cut -d' ' -f1,2)"
grep -q 'holds no filesystem' "$D/out.txt" && fail "a file system that is there is reported missing"
run_emu "$D" 'wait 200\nchannels\npower-off\n' --manual-clock --model 2
check "--model 2 starts with model 2" "channels: 5000" "$(grep '^channels:' "$D/out.txt" | cut -d' ' -f1,2)"
cmp -s "$FS/tx.ini" "$WORK/tx.orig" && ok "--model leaves tx.ini as it was" || fail "--model rewrote tx.ini: $(cat "$FS/tx.ini")"
run_emu "$D" 'wait 200\nchannels\npower-off\n' --manual-clock
check "the next run without --model is back on model 1" "channels: 2500" "$(grep '^channels:' "$D/out.txt" | cut -d' ' -f1,2)"
finish
