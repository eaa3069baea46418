#!/usr/bin/env bash
# A normal start prints "Start" first, mounts the file system, applies the
# settings, runs the event loop and leaves through the shutdown path with
# exit code 0 on `power-off`; the end of a script powers off too, and a bad
# script line makes the run exit non-zero after powering off.
. "$(dirname "$0")/lib.bash" "$@"
D=$WORK/fs
mkdir -p "$D/filesystem/at9/models"

for clock in "" "--manual-clock"; do
    start=$(date +%s%N)
    run_emu "$D" '# real start\nwait 300\nkey e\nchannels\ninputs\npower-off\nwait 100000\n' $clock
    rc=$?
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    [ $rc -eq 0 ] || die "exit code $rc ($clock)" "$D/out.txt"
    check "the firmware's first line ($clock)" Start "$(grep -v '^emu_at9: ' "$D/out.txt" | head -n1)"
    grep -q "Changing directory to: 'filesystem/at9'" "$D/out.txt" || fail "no mount ($clock)"
    # Start-up order: hardware bring-up, mount, then the settings.
    order=$(grep -E "^(Start|Backlight: 1|Changing directory|Backlight: [0-9]+|Contrast: )" "$D/out.txt" | head -5 | cut -c1-12 | tr '\n' '|')
    [ "$order" = "Start|Backlight: 1|Changing dir|Backlight: 5|Contrast: 5|" ] ||
        [ "$order" = "Start|Backlight: 1|Changing dir|Backlight: 0|Contrast: 0|" ] || fail "start-up order: $order ($clock)"
    grep -Eq '^channels:( -?[0-9]+){12}$' "$D/out.txt" || fail "channels line ($clock)"
    grep -Eq '^inputs:( -?[0-9]+){27}$' "$D/out.txt" || fail "inputs line ($clock)"
    [ $ms -lt 10000 ] || fail "power-off did not end the run ($ms ms, $clock)"
done

# The end of the script switches the power off.
run_emu "$D" 'wait 50\n' --manual-clock
check "the end of the script powers off cleanly" 0 $?

# An unknown command is reported with its line; the run powers off and exits non-zero.
run_emu "$D" 'wait 10\njump 3\nwait 10\n' --manual-clock
rc=$?
[ $rc -ne 0 ] || fail "unknown command gave exit code 0"
grep -qx "script: line 2: unknown command 'jump'" "$D/out.txt" || fail "no report of the bad line"
finish
