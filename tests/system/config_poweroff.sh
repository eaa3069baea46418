#!/usr/bin/env bash
# Power-off saves what changed: a trim moved by its button reaches the model
# file when the transmitter is switched off, while an unchanged tx.ini is not
# rewritten. A run that dies in the middle of the save (after the temporary
# file is written, before it replaces the old one) leaves the old file whole;
# that run uses emu_at9_faults, the emulator built with the test programs'
# save faults, since the shipped emulator cannot fail on purpose.
. "$(dirname "$0")/lib.bash" "$@"
FAULTY=$BUILD/emu_at9_faults
[ -x "$FAULTY" ] || die "no $FAULTY (it is built with the tests)"

FS="$WORK/filesystem/at9"
mkdir -p "$FS/models" "$FS/layout"
cp "$SRC/filesystem/at9/hardware.ini" "$SRC/filesystem/at9/tx.ini" "$FS/"
cp "$SRC/filesystem/at9/layout/default.ini" "$FS/layout/"
cp "$SRC/filesystem/at9/models/model1.ini" "$FS/models/"
# A fixed ID, so the model does not bind at power-on: the binding dialog would hold every button.
no_bind_at_start "$FS"
# A comment only survives if tx.ini is left alone.
printf '; kept while nothing changes\n' >> "$FS/tx.ini"
cp "$FS/models/model1.ini" "$WORK/model1.orig"
cp "$FS/tx.ini" "$WORK/tx.orig"

# Trim 1 (left vertical stick) up three steps with its button (Shift+Q), then power off.
TRIM='wait 300\nkey Shift+Q\nwait 50\nkey Shift+Q\nwait 50\nkey Shift+Q\nwait 50\npower-off\n'
run_emu "$WORK" "$TRIM" --manual-clock
rc=$?
[ $rc -eq 0 ] || die "exit code $rc" "$WORK/out.txt"
grep -q "Failed to parse" "$WORK/out.txt" && fail "the shipped files did not read cleanly"
awk '/^\[trim1\]/{t=1;next} /^\[/{t=0} t && /^value=/{print}' "$FS/models/model1.ini" | grep -Eq '^value=[1-9][0-9]*,0,0$' ||
    die "trim change not saved: $(grep -A5 '^\[trim1\]' "$FS/models/model1.ini" | tr '\n' ' ')" "$WORK/out.txt"
# Only the trim value was added.
diff <(grep -v '^value=' "$FS/models/model1.ini") "$WORK/model1.orig" > /dev/null || fail "model file changed beyond the trim"
cmp -s "$FS/tx.ini" "$WORK/tx.orig" || fail "unchanged tx.ini was rewritten"
[ -e "$FS/models/model1.ini.tmp" ] && fail "temporary file left behind"
cp "$FS/models/model1.ini" "$WORK/model1.saved"

# The same change, but the run dies right after the temporary file is synced.
cp "$WORK/model1.orig" "$FS/models/model1.ini"
printf '%b' "$TRIM" > "$WORK/script.txt"
(cd "$WORK" && CORVANTIS_SAVE_FAULT=stop timeout 30 "$FAULTY" --headless --manual-clock --data "$WORK" \
    --script "$WORK/script.txt") > "$WORK/out.txt" 2>&1
check "the save stops the run (exit 3)" 3 $?
cmp -s "$FS/models/model1.ini" "$WORK/model1.orig" || fail "old model file not whole after the interrupted save"
cmp -s "$FS/models/model1.ini.tmp" "$WORK/model1.saved" || fail "temporary file does not hold the new model"

# The shipped emulator has no such fault: the same environment saves as usual.
cp "$WORK/model1.orig" "$FS/models/model1.ini"
rm -f "$FS/models/model1.ini.tmp"
CORVANTIS_SAVE_FAULT=stop run_emu "$WORK" "$TRIM" --manual-clock
check "the shipped emulator ignores the fault variable" 0 $?
cmp -s "$FS/models/model1.ini" "$WORK/model1.saved" || fail "the shipped emulator did not save the trim"
cp "$WORK/model1.orig" "$FS/models/model1.ini"

# The next run reads the old model: the interrupted save lost nothing that was on disk.
run_emu "$WORK" 'wait 100\npower-off\n' --manual-clock
check "restart after the interrupted save" 0 $?
cmp -s "$FS/models/model1.ini" "$WORK/model1.orig" || fail "model file changed by an idle run"
finish
