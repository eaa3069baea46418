# Shared by the model page system tests, on top of lib.bash: a scratch copy
# of the shipped file system, the keys that reach the model setup page, and
# the run itself.
#   . "$(dirname "$0")/lib.bash" "$@"; . "$(dirname "$0")/model_lib.bash"; model_setup "$WORK"

# model_setup DIR: a fresh copy of the shipped file system in DIR, which
# becomes T (the run's folder), with FS its root; model 1 does not bind at
# power-on.
model_setup() {
    T=$1
    FS=$(shipped_fs "$T")
    no_bind_at_start "$FS"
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

# run_script [emu options...]: runs $T/script headless; the console is in
# $T/out.txt. The real clock keeps ticking while the power key is handled, so
# a run always ends (on the manual clock a power-off that comes between two
# ticks is never seen); nothing here depends on exact times.
run_script() {
    run_emu "$T" - "$@" < "$T/script"
    local rc=$?
    [ $rc -eq 0 ] || die "exit code $rc" "$T/out.txt"
}

# The text of the object of KIND at X Y in the last `objects` listing of the output.
object_text() {
    local kind=$1 x=$2 y=$3
    grep "^object: $kind $x $y " "$T/out.txt" | tail -n1 | sed 's/^[^"]*"\(.*\)"$/\1/'
}
