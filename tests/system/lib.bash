# Helpers shared by the system tests (tests/system/*.sh), sourced as their
# first step:
#
#   . "$(dirname "$0")/lib.bash" "$@"      # the test's arguments: <emu_at9> <source-dir>
#
# It sets EMU (the emulator), SRC (the source tree) and BUILD (the folder of
# emu_at9, where the tools and test programs are built too), makes a scratch
# folder WORK that is removed at exit, and counts failed checks: a test says
# `ok`, `fail` or `check` and goes on, `die` ends it at once, and `finish`
# ends it with PASS or with the number of failures. A test that leaves
# processes of its own running defines on_exit to end them; it runs at exit,
# before WORK is removed. The run, the file system set-ups and the script
# line helpers below say what they do where they stand.

set -u

EMU=$(realpath "${1:?usage: $0 <emu_at9> <source-dir>}")
SRC=$(realpath "${2:-$(dirname "${BASH_SOURCE[0]}")/../..}")
BUILD=$(dirname "$EMU")
WORK=$(mktemp -d)
on_exit() { :; }
trap 'on_exit; rm -rf "$WORK"' EXIT
FAILURES=0

ok() { echo "ok: $*"; }

fail() {
    echo "FAIL: $*"
    FAILURES=$((FAILURES + 1))
}

# die MESSAGE [FILE]: reports, shows FILE (the console of a run) when given, and ends the test.
die() {
    echo "FAIL: $1"
    if [ -n "${2:-}" ] && [ -f "$2" ]; then
        echo "--- $2"
        tail -n 40 "$2"
    fi
    exit 1
}

# check NAME EXPECTED ACTUAL
check() {
    if [ "$2" = "$3" ]; then
        ok "$1"
    else
        fail "$1"
        echo "  expected: $2"
        echo "  actual:   $3"
    fi
}

finish() {
    if [ "$FAILURES" -eq 0 ]; then
        echo PASS
        exit 0
    fi
    echo "$FAILURES check(s) failed"
    exit 1
}

# run_emu DIR SCRIPT [OPTION...]: runs the firmware headless with the data
# folder DIR and the script text SCRIPT (printf escapes such as \n are
# understood; SCRIPT "-" takes the text from standard input as it is), from
# inside DIR so that screenshots land there. The script is DIR/script.txt, the
# console goes to DIR/out.txt; the result is emu_at9's exit code. A run that
# takes longer than EMU_TIMEOUT seconds (two minutes unless set) is stopped,
# and killed two seconds later if the stop does not end it.
run_emu() {
    local dir=$1 script=$2
    shift 2
    mkdir -p "$dir"
    if [ "$script" = - ]; then
        cat > "$dir/script.txt"
    else
        printf '%b' "$script" > "$dir/script.txt"
    fi
    (cd "$dir" && timeout -k 2 "${EMU_TIMEOUT:-120}" "$EMU" --headless --data "$dir" --script "$dir/script.txt" "$@") \
        > "$dir/out.txt" 2>&1
}

# shipped_fs DIR: a fresh copy of the shipped file system as DIR/filesystem/at9
# (whatever DIR/filesystem held before is gone); prints that path.
shipped_fs() {
    rm -rf "$1/filesystem"
    mkdir -p "$1/filesystem"
    cp -r "$SRC/filesystem/at9" "$1/filesystem/"
    echo "$1/filesystem/at9"
}

# no_bind_at_start FS: model 1 of the file system FS has the fixed ID 123456
# (the shipped one has it; a model without one gets it), so it does not bind
# at power-on: the binding dialog would hold every button.
no_bind_at_start() {
    local model=$1/models/model1.ini
    grep -q '^fixed_id=' "$model" || sed -i 's/^num_channels=4$/&\nfixed_id=123456/' "$model"
    grep -qx 'fixed_id=123456' "$model" || die "no_bind_at_start: no 'num_channels=4' line in $model"
}

# no_protocol FS: model 1 of the file system FS (shipped on DEVO) runs no
# protocol, so no binding dialog takes the trim keys.
no_protocol() {
    local model=$1/models/model1.ini
    sed -i 's/^protocol=DEVO$/protocol=None/' "$model"
    grep -qx 'protocol=None' "$model" || die "no_protocol: no 'protocol=DEVO' line in $model"
}

# left_h_trim FS: the saved value line of model 1's left horizontal trim (the
# Shift+S / Shift+W buttons), such as "value=1,0,0"; nothing while none is saved.
left_h_trim() {
    awk '/^\[trim/{t=0} /^src=LEFT_H$/{t=1} t && /^value=/{print}' "$1/models/model1.ini"
}

# Script lines. keys KEY...: each key pressed once, in turn; repeat N KEY: KEY pressed N times.
keys() {
    local k
    for k in "$@"; do echo "key $k"; done
}
repeat() {
    local i
    for ((i = 0; i < $1; i++)); do echo "key $2"; done
}
