#!/usr/bin/env bash
# Guards against transmitter settings lost at power-off while the USB file
# system is on: the stick mode changed to 3 is in tx.ini because the USB page
# saves the settings with the model before it hands the files over, and the
# power-off inside USB mode says that it writes nothing.
. "$(dirname "$0")/lib.bash" "$@"

for how in power-off stdin-closed; do
    d=$WORK/$how
    no_bind_at_start "$(shipped_fs "$d")"
    {
        echo "wait 4000"
        keys Return Down Return Return       # main menu, transmitter menu, settings
        keys Down Right                      # stick mode 2 -> 3
        keys Escape Escape Escape            # back to the main page
        keys Return Down Return              # main menu (at its transmitter entry), USB page
        echo "page"
        keys Return                          # USB file system on
        echo "wait 200"
        [ "$how" = power-off ] && echo "power-off"
    } | run_emu "$d" - --manual-clock
    rc=$?
    [ $rc -eq 0 ] || die "$how: exit code $rc" "$d/out.txt"
    grep -q '^page: 5 "USB" stack 0 1 5$' "$d/out.txt" || die "$how: the USB page was not entered" "$d/out.txt"
    check "$how: stick mode saved before USB" "mode=3" "$(grep '^mode=' "$d/filesystem/at9/tx.ini")"
    grep -qx 'Power-off with the USB file system on: nothing is saved' "$d/out.txt" \
        || fail "$how: power-off in USB mode did not say that it saves nothing"
done
finish
