#!/usr/bin/env bash
# Power-off saves what changed: a trim moved by its button reaches the model
# file when the transmitter is switched off, while an unchanged tx.ini is not
# rewritten. A run that dies in the middle of the save (after the temporary
# file is written, before it replaces the old one) leaves the old file whole.
set -u
EMU=$1
SRC=$2
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$T/out" 2>/dev/null; exit 1; }

FS="$T/filesystem/at9"
mkdir -p "$FS/models" "$FS/layout"
cp "$SRC/filesystem/at9/hardware.ini" "$SRC/filesystem/at9/tx.ini" "$FS/"
cp "$SRC/filesystem/at9/layout/default.ini" "$FS/layout/"
cp "$SRC/filesystem/at9/models/model1.ini" "$FS/models/"
# A fixed ID, so the model does not bind at power-on: the binding dialog would hold every button.
sed -i 's/^num_channels=4$/&\nfixed_id=123456/' "$FS/models/model1.ini"
# A comment only survives if tx.ini is left alone.
printf '; kept while nothing changes\n' >> "$FS/tx.ini"
cp "$FS/models/model1.ini" "$T/model1.orig"
cp "$FS/tx.ini" "$T/tx.orig"

# Trim 1 (left vertical stick) up three steps with its button (Shift+Q), then power off.
printf 'wait 300\nkey Shift+Q\nwait 50\nkey Shift+Q\nwait 50\nkey Shift+Q\nwait 50\npower-off\n' > "$T/script"
timeout 30 "$EMU" --headless --manual-clock --data "$T" --script "$T/script" > "$T/out" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc"
grep -q "Failed to parse" "$T/out" && fail "the shipped files did not read cleanly"
awk '/^\[trim1\]/{t=1;next} /^\[/{t=0} t && /^value=/{print}' "$FS/models/model1.ini" | grep -Eq '^value=[1-9][0-9]*,0,0$' ||
  fail "trim change not saved: $(grep -A5 '^\[trim1\]' "$FS/models/model1.ini" | tr '\n' ' ')"
# Only the trim value was added.
diff <(grep -v '^value=' "$FS/models/model1.ini") "$T/model1.orig" > /dev/null || fail "model file changed beyond the trim"
cmp -s "$FS/tx.ini" "$T/tx.orig" || fail "unchanged tx.ini was rewritten"
[ -e "$FS/models/model1.ini.tmp" ] && fail "temporary file left behind"
cp "$FS/models/model1.ini" "$T/model1.saved"

# The same change, but the run dies right after the temporary file is synced.
cp "$T/model1.orig" "$FS/models/model1.ini"
CORVANTIS_SAVE_FAULT=stop timeout 30 "$EMU" --headless --manual-clock --data "$T" --script "$T/script" > "$T/out" 2>&1
rc=$?
[ $rc -eq 3 ] || fail "expected the save to stop the run (exit 3), got $rc"
cmp -s "$FS/models/model1.ini" "$T/model1.orig" || fail "old model file not whole after the interrupted save"
cmp -s "$FS/models/model1.ini.tmp" "$T/model1.saved" || fail "temporary file does not hold the new model"

# The next run reads the old model: the interrupted save lost nothing that was on disk.
printf 'wait 100\npower-off\n' > "$T/script"
timeout 30 "$EMU" --headless --manual-clock --data "$T" --script "$T/script" > "$T/out" 2>&1
[ $? -eq 0 ] || fail "restart after the interrupted save failed"
cmp -s "$FS/models/model1.ini" "$T/model1.orig" || fail "model file changed by an idle run"
echo PASS
