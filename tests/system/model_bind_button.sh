#!/usr/bin/env bash
# By keys only: "Bind" on the model setup page of the shipped DEVO model
# (with a fixed ID, so the button binds rather than re-initialises) opens
# the binding dialog titled with the model's name, and the radio trace
# shows the bind: the DEVO packets carry the binding flags (0xC0 in byte 10)
# in four packets in a row after the press, and the bound flag (0x80)
# before and after them. The dialog closes when the binding period is over.
#   model_bind_button.sh <emu_at9> <source dir>
. "$(dirname "$0")/lib.bash" "$@"
. "$(dirname "$0")/model_lib.bash"
model_setup "$WORK"

{
    to_model_setup
    echo "wait 3000"            # some bound packets first
    repeat 10 Down              # the bind button
    echo "objects"
    echo "key Return"
    echo "wait 500"
    echo "objects"
    echo "wait 14000"           # the binding period is 12 s
    echo "objects"
    end_script
} > "$T/script"
run_script --radio-log "$T/radio.log"

grep -q '^object: button 236 192 64 16 selected "Bind"$' "$T/out.txt" || fail "the bind button was not focused"
[ "$(grep -c '^object: dialog .*"Trainer 4ch"$' "$T/out.txt")" = 1 ] || fail "the binding dialog was not shown exactly once"

flags=$(awk '$2 == "CYRF6936" && $3 == "a0" && NF >= 19 { print substr($14, 1, 1) }' "$T/radio.log" | tr -d '\n')
# 8: bound, c: binding; the run ends bound again.
echo "$flags" | grep -Eq '^8+cccc8+$' && ok "flag nibbles of the packets: $flags" || fail "flag nibbles of the packets: $flags"
finish
