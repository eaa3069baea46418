#!/usr/bin/env bash
# By keys only: the "Model name" button opens the letter keyboard on the
# name; a long enter on DEL empties it, "Cub" is typed (a capital through
# CAPS), DONE takes it. The page is built again showing the new name, and
# the model file has it at once, before any power-off; exit from a second
# keyboard changes nothing.
#   model_rename_keyboard.sh <emu_at9> <source dir>
. "$(dirname "$0")/lib.bash" "$@"
. "$(dirname "$0")/model_lib.bash"
model_setup "$WORK"

{
    to_model_setup
    repeat 2 Down               # the name button
    echo "key Return"           # the keyboard, "Q" highlighted
    echo "objects"
    repeat 2 Down               # CAPS
    echo "key Left"             # round to DEL
    echo "down Return"          # held: DEL empties the text
    echo "wait 700"
    echo "up Return"
    echo "key Right"            # round to CAPS
    echo "key Return"           # capitals on
    repeat 3 Right              # C
    echo "key Return"
    repeat 3 Left               # CAPS
    echo "key Return"           # capitals off
    repeat 2 Up                 # Q
    repeat 6 Right              # U
    echo "key Return"
    repeat 2 Down               # N, in U's column
    echo "key Left"             # B
    echo "key Return"
    echo "objects"
    echo "key Down"             # DONE, the last key of the bottom row
    echo "key Return"
    echo "wait 200"
    echo "page"
    echo "objects"
    echo "key Return"           # the focus is on the name: a second keyboard
    echo "key Return"           # types "q"
    echo "objects"
    echo "key Escape"           # left without DONE
    echo "wait 200"
    echo "objects"
    end_script
} > "$T/script"
run_script

kb=$(grep '^object: keyboard ' "$T/out.txt" | sed 's/.*"\(.*\)"$/\1/' | tr '\n' ',')
[ "$kb" = "Trainer 4ch,Cub,Cubq," ] || fail "keyboard texts '$kb'"
grep -q '^page: 7 "Model setup" stack 0 1 3 7$' "$T/out.txt" || fail "not back on the setup page"
names=$(grep '^object: button 136 64 ' "$T/out.txt" | sed 's/.*"\(.*\)"$/\1/' | tr '\n' ',')
[ "$names" = "Cub,Cub," ] || fail "name buttons '$names'"
head -n1 "$FS/models/model1.ini" | grep -qx 'name=Cub' || fail "model file: $(head -n1 "$FS/models/model1.ini")"
finish
