#!/usr/bin/env bash
# By keys only: "Copy To..." puts the shipped model 1 into a new slot (the
# row after the last model file), which becomes the current model; the load
# list then opens on the copy, loads model 1, opens on model 1 and loads the
# copy back. After power-off the copy is a model file of its own with model
# 1's name and settings, and the transmitter starts with the copy next time.
#   model_copy_and_load.sh <emu_at9> <source dir>
. "$(dirname "$0")/lib.bash" "$@"
. "$(dirname "$0")/model_lib.bash"
model_setup "$WORK"
n=0
while [ -f "$FS/models/model$((n + 1)).ini" ]; do n=$((n + 1)); done
new=$((n + 1))
sed -i 's/^name=.*/name=Original/' "$FS/models/model1.ini"

# open_list STEPS: from the setup page (nothing focused), the File selector
# stepped right STEPS times and pressed.
open_list() {
    echo "key Down"
    repeat "$1" Right
    echo "key Return"
    echo "key Return"
}
{
    to_model_setup
    open_list 1                 # "Copy To..."
    echo "page"
    repeat $n Down              # the row after the last model
    echo "objects"
    echo "key Return"           # the copy is made and read back
    echo "page"
    open_list 0                 # "Load..."
    echo "objects"
    repeat $n Up
    echo "key Return"           # model 1
    open_list 0
    echo "objects"
    repeat $n Down
    echo "key Return"           # the copy again
    echo "page"
    echo "objects"
    end_script
} > "$T/script"
run_script

[ "$(grep -c '^page: 24 "" stack 0 1 3 7 24$' "$T/out.txt")" = 1 ] || fail "the save list did not open once"
selected=$(grep '^object: label 8 [0-9]* 184 24 selected ' "$T/out.txt" | sed 's/.*"\(.*\)"$/\1/' | tr '\n' ',')
want="$new: NONE,$new: Original,1: Original,"
[ "$selected" = "$want" ] || fail "selected rows '$selected', want '$want'"
[ "$(grep -c '^page: 7 "Model setup" stack 0 1 3 7$' "$T/out.txt")" = 2 ] || fail "not back on the setup page"
[ "$(object_text button 136 64)" = Original ] || fail "setup page name: $(object_text button 136 64)"
grep -q "^current_model=$new$" "$FS/tx.ini" || fail "tx.ini: $(grep current_model "$FS/tx.ini")"
C=$FS/models/model$new.ini
[ -f "$C" ] || die "no model$new.ini" "$T/out.txt"
head -n1 "$C" | grep -qx 'name=Original' || fail "copy: $(head -n3 "$C")"
for key in protocol=DEVO num_channels=4 fixed_id=123456 tx_power=30mW; do
    grep -qx "$key" "$C" || fail "copy lacks $key"
done
[ "$(grep -c '^\[mixer\]' "$C")" = "$(grep -c '^\[mixer\]' "$FS/models/model1.ini")" ] || fail "copy has other mixers"
finish
