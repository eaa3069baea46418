# Helpers shared by the system tests (tests/system/*.sh), sourced as their
# first step:
#
#   . "$(dirname "$0")/lib.bash" "$@"      # the test's arguments: <emu_at9> <source-dir>
#
# It sets EMU (the emulator), SRC (the source tree) and BUILD (the folder of
# emu_at9, where the tools and test programs are built too), makes a scratch
# folder WORK that is removed at exit, and counts failed checks: a test says
# `ok`, `fail` or `check` and goes on, `die` ends it at once, and `finish`
# ends it with PASS or with the number of failures.

set -u

EMU=$(realpath "${1:?usage: $0 <emu_at9> <source-dir>}")
SRC=$(realpath "${2:-$(dirname "${BASH_SOURCE[0]}")/../..}")
BUILD=$(dirname "$EMU")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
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
# understood), from inside DIR so that screenshots land there. The console
# goes to DIR/out.txt; the result is emu_at9's exit code. A run that takes
# longer than two minutes is stopped.
run_emu() {
    local dir=$1 script=$2
    shift 2
    mkdir -p "$dir"
    printf '%b' "$script" > "$dir/script.txt"
    (cd "$dir" && timeout 120 "$EMU" --headless --data "$dir" --script "$dir/script.txt" "$@") > "$dir/out.txt" 2>&1
}

# shipped_fs DIR: a copy of the shipped file system as DIR/filesystem/at9; prints that path.
shipped_fs() {
    mkdir -p "$1/filesystem"
    cp -r "$SRC/filesystem/at9" "$1/filesystem/"
    echo "$1/filesystem/at9"
}
