#!/usr/bin/env bash
# The stick calibration stops the radio while it runs; when it ends (done,
# cancelled, or cut by power-off) the protocol starts again as a model load
# starts it: the chip set-up of power-on at once, then packets at the
# protocol's own period. A throttle left high after the calibration brings up
# the safety dialog instead, and nothing is sent until it is safe.
# Regression: the radio used to stay silent for good after a calibration.
. "$(dirname "$0")/lib.bash" "$@"

PERIOD=2400000     # DEVO's packet period in radio-log units (clock ms x 1000)

# The way to the calibration page: main menu, transmitter menu, settings, past the
# language row to "Calibrate".
TO_CALIBRATION='wait 6000
key Return
key Down
key Return
key Return
key Down
key Down
key Down
key Return
page'

# run NAME: the shipped files with model 1 (DEVO) as shipped, the script from stdin.
run() {
    local d=$WORK/$1
    shipped_fs "$d" > /dev/null
    run_emu "$d" - --manual-clock --radio-log "$d/radio.log"
    local rc=$?
    [ $rc -eq 0 ] || die "$1: emu_at9 exited with $rc" "$d/out.txt"
    grep -q '^page: 27 "" stack 0 1 4 14 27$' "$d/out.txt" || die "$1: calibration page not reached" "$d/out.txt"
}

# The transactions of the radio log, without its own '#' lines.
trace() { grep -v '^#' "$WORK/$1/radio.log"; }

# restarted NAME: the log has a silence of at least 20 s (the calibration), the
# first transactions after it repeat the power-on set-up byte for byte, and
# the packets after it follow the set-up as the first packets followed it at
# power-on (give or take the clock's millisecond the restart falls in), one
# every period.
restarted() {
    local name=$1
    trace "$name" | awk -v period=$PERIOD -v name="$name" '
        function fail(m) { print "FAIL: " name ": " m; bad = 1 }
        {
            t = $1; line = $0; sub(/^[0-9]+ /, "", line)
            if (n == 0) { t0 = t }
            if (!gap && n > 0 && t - last >= 20000000) { gap = 1; t1 = t }
            if (!gap && t == t0) setup0[s0++] = line
            if (gap && t == t1) setup1[s1++] = line
            if ($3 == "a0") { if (gap) after[na++] = t; else if (!nb++) first0 = t }
            last = t; n++
        }
        END {
            if (!gap) { fail("nothing after a silence of 20 s (the calibration)"); exit 1 }
            if (s0 < 10) fail("only " s0 " set-up transactions at power-on")
            if (s1 != s0) fail("the restart has " s1 " set-up transactions, power-on " s0)
            for (i = 0; i < s0 && i < s1; i++)
                if (setup0[i] != setup1[i]) { fail("set-up transaction " i ": " setup1[i] ", at power-on " setup0[i]); break }
            if (na < 4) fail("only " na " packets after the calibration")
            else if ((d = after[0] - t1 - (first0 - t0)) > 1000 || d < -1000) fail("first packet " after[0] - t1 " us after the restart, " first0 - t0 " after power-on")
            for (i = 1; i < na; i++)
                if (after[i] - after[i - 1] != period) { fail("packet interval " after[i] - after[i - 1] " after the calibration"); break }
            if (!bad) print "ok: " name ": the power-on set-up again, then " na " packets"
            exit bad
        }' || FAILURES=$((FAILURES + 1))
}

# 1. Done: Enter at the centre, Enter after the extremes, Enter on "Calibration done.".
run done <<S
$TO_CALIBRATION
wait 20000
key Return
key Return
key Return
page
wait 12000
power-off
S
check "back on the settings page after a calibration" 'page: 14 "Transmitter config" stack 0 1 4 14' \
    "$(grep '^page:' "$WORK/done/out.txt" | tail -n 1)"
restarted done

# 2. Cancelled with Exit before the first Enter.
run cancelled <<S
$TO_CALIBRATION
wait 20000
key Escape
page
wait 12000
power-off
S
check "back on the settings page after a cancel" 'page: 14 "Transmitter config" stack 0 1 4 14' \
    "$(grep '^page:' "$WORK/cancelled/out.txt" | tail -n 1)"
restarted cancelled

# 3. Power-off in the middle: the protocol is started again before the
#    firmware's own power-off path runs, so it ends with a set-up.
run cut <<S
$TO_CALIBRATION
wait 20000
key Return
power-off
S
first_setup=$(trace cut | head -n 1 | cut -d' ' -f2-)
trace cut | awk -v want="$first_setup" '$1 >= 26000000 { l = $0; sub(/^[0-9]+ /, "", l); if (l == want) found = 1 } END { exit !found }' &&
    ok "power-off during a calibration sets the chip up again" || fail "no set-up after the calibration cut by power-off"

# 4. Throttle (mode 2: left stick vertical) pushed up during the calibration
#    and left there: the safety dialog comes up, no packet goes out.
run unsafe <<S
$TO_CALIBRATION
wait 20000
key Return
$(repeat 10 q)
key Return
key Return
wait 3000
objects
page
wait 10000
power-off
S
grep -q '^object: dialog 10 42 300 188 modal "Safety"$' "$WORK/unsafe/out.txt" && ok "throttle high after a calibration: the safety dialog" ||
    fail "no safety dialog after a calibration with the throttle high"
last=$(trace unsafe | tail -n 1 | cut -d' ' -f1)
[ "$last" -lt 20000000 ] && ok "nothing sent while the throttle is high" ||
    fail "the radio sent at $last us with the throttle high"
finish
