# Shared by the model page system tests: a scratch copy of the shipped file
# system, the keys that reach the model setup page, and the run itself.
#   source model_lib.bash; model_setup "$1" "$2"
set -u

model_setup() {
    EMU=$1
    SRC=$2
    T=$(mktemp -d)
    trap 'rm -rf "$T"' EXIT
    cp -r "$SRC/filesystem" "$T/"
    FS=$T/filesystem/at9
    # A fixed ID, so model 1 does not bind at power-on: the binding dialog would hold every button.
    sed -i 's/^num_channels=4$/&\nfixed_id=123456/' "$FS/models/model1.ini"
}

fail() {
    echo "FAIL: $*"
    echo "--- output"
    cat "$T/out" 2>/dev/null
    exit 1
}

# Script lines: past the splash page into the model setup page.
to_model_setup() {
    echo "wait 4000"
    echo "key Return"     # main menu
    echo "key Return"     # model menu
    echo "key Return"     # model setup
}

# The end of a script.
end_script() {
    echo "wait 100"
    echo "power-off"
}

# keys K N: the key K N times.
keys() {
    local i
    for ((i = 0; i < $2; i++)); do echo "key $1"; done
}

# run_script [emu options...]: runs $T/script headless into $T/out. The real
# clock keeps ticking while the power key is handled, so a run always ends
# (on the manual clock a power-off that comes between two ticks is never
# seen); nothing here depends on exact times.
run_script() {
    timeout -s KILL 120 "$EMU" --headless --data "$T" --script "$T/script" "$@" > "$T/out" 2>&1
    local rc=$?
    [ $rc -eq 0 ] || fail "exit code $rc"
}

# The text of the object of KIND at X Y in the last `objects` listing of the output.
object_text() {
    local kind=$1 x=$2 y=$3
    grep "^object: $kind $x $y " "$T/out" | tail -n1 | sed 's/^[^"]*"\(.*\)"$/\1/'
}
