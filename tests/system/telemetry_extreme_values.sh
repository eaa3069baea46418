#!/usr/bin/env bash
# Guards against signed overflow on telemetry values: every telemetry id of
# every telemetry type (the DEVO, DSMX and FrSky X models, their protocols
# running) gets the extreme values through `telemetry`, with alarms watching
# and the telemetry monitor and main page showing them, in both unit systems.
# The run must end cleanly (the sanitizer build stops at the first fault) and
# a stored value is held to its range: FrSky's AllCell of 2147483647 shows as
# 30.0V, the most it can hold.
#   bash telemetry_extreme_values.sh <emu_at9> <source-dir>
. "$(dirname "$0")/lib.bash" "$@"

sweep() {     # the script: every id with each extreme, on the telemetry monitor, then the main page
    echo "wait 4000"
    keys Return Down Return Down Down Return    # main menu, transmitter menu, telemetry monitor
    echo "page"
    local id v
    for id in $(seq 1 65); do
        for v in 2147483647 -2147483648 4294967295 0 32767 -1; do
            echo "telemetry $id $v"
        done
        echo "wait 100"
    done
    for id in 12 13; do echo "telemetry $id 2147483647"; done
    echo "wait 100"
    echo "objects"
    keys Escape Escape Escape
    for id in $(seq 1 58); do echo "telemetry $id -2147483648"; done
    echo "wait 600"
    echo "objects"
    echo "power-off"
}

for model in 1 5 6; do
    for units in metric imperial; do
        d=$WORK/m$model-$units
        fs=$(shipped_fs "$d")
        sed -i 's/^fixed_id=.*//; s/^num_channels=.*/&\nfixed_id=123456/' "$fs/models/model$model.ini"
        if [ $units = imperial ]; then
            sed -i 's/^temp=.*/temp=farenheit/; s/^length=.*/length=feet/' "$fs/tx.ini"
        fi
        # Alarms on a voltage, above and at-or-below, so both comparisons and muting run.
        printf '[telemalarm1]\nsource=%s\nvalue=1\n[telemalarm2]\nsource=%s\nabove=1\nvalue=1\n' \
            "$( [ $model = 1 ] && echo Volt1 || { [ $model = 5 ] && echo RxV || echo AllCell; } )" \
            "$( [ $model = 1 ] && echo RPM1 || { [ $model = 5 ] && echo Temp || echo C1; } )" \
            > "$WORK/alarms.ini"
        sed -i "/^\[datalog\]/e cat $WORK/alarms.ini" "$fs/models/model$model.ini"
        sweep | run_emu "$d" - --manual-clock --model $model
        rc=$?
        [ $rc -eq 0 ] || fail "model $model, $units: exit code $rc"
        if grep -q 'runtime error\|Sanitizer' "$d/out.txt"; then
            fail "model $model, $units: sanitizer report"
            grep -m5 'runtime error\|Sanitizer' "$d/out.txt"
        fi
        grep -q '^page: 16 "Telemetry monitor"' "$d/out.txt" || fail "model $model, $units: monitor not reached"
        if grep -q 'Failed to parse\|Unknown telemetry src' "$d/out.txt"; then
            fail "model $model, $units: the fixture's alarms did not read"
        fi
    done
done
grep -q '^object: label [0-9]* [0-9]* [0-9]* 18 [-a-z]* "30.0V"$' "$WORK/m6-metric/out.txt" \
    || fail "FrSky AllCell of 2147483647 not held to 30.0V"
finish
