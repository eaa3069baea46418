#!/bin/bash
# A model on the PPM output protocol drives the trainer port from start-up:
# one pulse train every 3000 protocol-timer units (clock ms in this build),
# with the default widths (notch 400, centre 1100, 400 per full travel) and
# one pulse per model channel following the mixer's channel values.
. "$(dirname "$0")/lib.bash" "$@"

FS=$(shipped_fs "$WORK")
# The first shipped model, switched to PPM output (its protocol options do not apply)
MODEL=$(ls "$FS"/models/model*.ini | head -n1)
NUM=$(basename "$MODEL" .ini | sed 's/^model//')
sed -i 's/^protocol *=.*/protocol=PPM/I' "$MODEL"
CHANNELS=$(sed -n 's/^num_channels *= *\([0-9]*\).*/\1/p' "$MODEL" | head -n1)

run_emu "$WORK" 'wait 20000\nchannels\nwait 3000\npower-off\n' --manual-clock --model "$NUM"
rc=$?
[ $rc -eq 0 ] || die "run exited $rc" "$WORK/out.txt"

awk -v nch="$CHANNELS" '
    function fail(msg) { print "FAIL: " msg; bad = 1 }
    BEGIN { n = 0; bad = 0; seen = 0 }
    /^channels:/ { for (c = 1; c <= nch; c++) want[c] = 1100 + int($(c + 1) * 400 / 10000); seen = 1; next }
    /^PPM: low=/ {
        n++
        if ($2 != "low=400") fail("notch " $2)
        if (NF - 2 != nch) fail(NF - 2 " pulses, want " nch)
        if (seen && !checked) {
            for (c = 1; c <= nch; c++) if ($(c + 2) + 0 != want[c]) fail("pulse " c " is " $(c + 2) ", want " want[c])
            checked = 1
        }
    }
    END {
        # 23000 ms of run: trains at 1000, 4000, ... (at least 7)
        if (n < 7) fail("only " n " pulse trains")
        if (!checked) fail("no pulse train after the channels line")
        if (!bad) print "ok: " n " pulse trains"
        exit bad
    }' "$WORK/out.txt" || fail "PPM pulse trains"
finish
