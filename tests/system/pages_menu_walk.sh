#!/usr/bin/env bash
# By keys only, from the main page into each menu and each of its entries and
# back again: every step shows the page the menus promise, with the page stack
# one entry deeper per push and one shorter per exit; a long exit returns to
# the main page from any depth.
. "$(dirname "$0")/lib.bash" "$@"

no_bind_at_start "$(shipped_fs "$WORK")"

# walk ROW PAGE-LINE: from a menu, down ROW times, enter, expect PAGE-LINE, exit.
{
    echo "wait 4000"          # past the splash page
    echo "page"
    echo "key Return"         # main menu
    echo "page"
    # walk_menu ENTRIES: every entry of the menu shown and back; the menu
    # reopens on the row it was left from, so one Down reaches the next entry.
    walk_menu() {
        local n=$1 i
        for ((i = 0; i < n; i++)); do
            [ $i -gt 0 ] && echo "key Down"
            echo "key Return"
            echo "page"
            echo "key Escape"
            echo "page"
        done
    }
    echo "key Return"         # model menu (first row)
    echo "page"
    walk_menu 7
    echo "key Escape"
    echo "page"
    echo "key Down"
    echo "key Return"         # transmitter menu
    echo "page"
    walk_menu 6
    echo "key Escape"
    echo "page"
    # USB and Debuglog, the rows after the transmitter menu.
    echo "key Down"; echo "key Return"; echo "page"; echo "key Escape"; echo "page"
    echo "key Down"; echo "key Return"; echo "page"; echo "key Escape"; echo "page"
    # Back up to the model menu, which reopens on its last entry; then a long exit.
    echo "key Up"; echo "key Up"; echo "key Up"; echo "key Return"; echo "key Return"; echo "page"
    echo "down Escape"; echo "wait 800"; echo "up Escape"
    echo "page"
    echo "wait 100"
    echo "power-off"
} | EMU_TIMEOUT=60 run_emu "$WORK" - --manual-clock
rc=$?
[ $rc -eq 0 ] || die "exit code $rc" "$WORK/out.txt"

entry() { printf 'page: %s "%s" stack %s\n' "$1" "$2" "$3"; }
{
    entry 0 "Main page" "0"
    entry 1 "Main menu" "0 1"
    entry 3 "Model menu" "0 1 3"
    for e in "7:Model setup" "8:Mixer" "9:Timers" "10:Telemetry config" "11:Trims" "12:Datalog" "13:Main page config"; do
        entry "${e%%:*}" "${e#*:}" "0 1 3 ${e%%:*}"
        entry 3 "Model menu" "0 1 3"
    done
    entry 1 "Main menu" "0 1"
    entry 4 "Transmitter menu" "0 1 4"
    for e in "14:Transmitter config" "15:Channel monitor" "16:Telemetry monitor" "17:Range Test" "18:Input monitor" "19:Button monitor"; do
        entry "${e%%:*}" "${e#*:}" "0 1 4 ${e%%:*}"
        entry 4 "Transmitter menu" "0 1 4"
    done
    entry 1 "Main menu" "0 1"
    entry 5 "USB" "0 1 5"
    entry 1 "Main menu" "0 1"
    entry 6 "Debuglog" "0 1 6"
    entry 1 "Main menu" "0 1"
    entry 13 "Main page config" "0 1 3 13"
    entry 0 "Main page" "0"
} > "$WORK/expected"
grep '^page:' "$WORK/out.txt" > "$WORK/actual"
diff "$WORK/expected" "$WORK/actual" > "$WORK/diff" || fail "pages differ (expected < > actual):
$(cat "$WORK/diff")"
finish
