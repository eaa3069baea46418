#!/usr/bin/env bash
# By keys only, each shipped template in turn is applied to a fresh DEVO
# model (File, "Template..", the template's row), the sticks and switches
# are set, and `channels` must show what the template's mixers give for that
# position. After power-off the model keeps its own name and protocol and
# carries a key of the template (its type, mixer mode or throttle hold) and
# the channel count the template's channels need. The
# rows are found in the order the file system lists the directory, as the
# list page shows them.
# Stick position for every template (mode 2): aileron +40 %, elevator -20 %,
# throttle +60 %, rudder +20 %; switches as listed per template.
#   model_templates.sh <emu_at9> <source dir>
. "$(dirname "$0")/lib.bash" "$@"
. "$(dirname "$0")/model_lib.bash"

STICKS="r r d q q q q q q q q w"
# template file: switch keys | channels 1..6 | a line of the saved model
declare -A CASE=(
    # Ch1 ELE, Ch2 AIL, Ch3 THR, Ch4 RUD.
    [plane4ch.ini]="|-2000 4000 6000 2000 0 0|type=plane"
    # SW C2: landing flaps 100 % on Ch5, elevator -10 % added on Ch1; Ch6 the mirrored aileron.
    [planflap.ini]="v v|-3000 4000 6000 2000 10000 -4000|type=plane"
    # SW D1, crow at throttle 60 %: Ch1 -2000 + (600 + 1000); ailerons each -1500 - 2500 up;
    # flaps 2400 + 4000 down on Ch3.
    [glider.ini]="z|-400 0 6400 2000 0 -8000|type=plane"
    # Standard mode, 120 swash at 60 %: a 4000, e -2000, pitch curve 7200 at 60 % throttle:
    # a' 2400, e' -1200, c' 4320; Ch1 (cyclic 2) c'+a'+e'/2 = 6120, Ch2 (cyclic 1) c'-e' = 5520,
    # Ch6 (cyclic 3) c'-a'+e'/2 = 1320; throttle curve 6800; gyro 50 %.
    [heli120.ini]="|6120 5520 6800 2000 5000 1320|mixermode=Standard"
    # Throttle curve 6800, gain 40 %, pitch curve 7200.
    [helifbl.ini]="|-2000 4000 6800 2000 4000 7200|safetysw=SW F1"
    # SW A1 armed (throttle free, Ch5 +100 %), SW C1 horizon (Ch6 0).
    [quad.ini]="x v|-2000 4000 6000 2000 10000 0|type=multi"
    # Elevons: 70 % of -2000 with +/- 50 % of 4000.
    [delta.ini]="|600 -3400 6000 2000 0 0|type=plane"
    # SW B1: 70 % steering; throttle from the elevator stick; SW A0: lights off.
    [car.ini]="c|2800 -2000 -10000 0 0 0|type=plane"
)

shipped=$(LC_ALL=C ls "$SRC/filesystem/at9/template" | grep -ic '\.ini$')
[ "$shipped" -ge 6 ] || die "only $shipped shipped templates"
[ "$shipped" = "${#CASE[@]}" ] || die "$shipped shipped templates, ${#CASE[@]} checked here"

# Each template in a subshell of its own, which a failed run ends; it counts
# its own failures, so one template's failure is not another's.
for tmpl in "${!CASE[@]}"; do
    if (
        FAILURES=0
        model_setup "$WORK/$tmpl"
        IFS='|' read -r switches want written <<< "${CASE[$tmpl]}"
        printf 'name=Fresh\nmixermode=Advanced\n[radio]\nprotocol=DEVO\nnum_channels=8\nfixed_id=123456\ntx_power=30mW\n' \
            > "$FS/models/model1.ini"
        row=$(LC_ALL=C ls "$FS/template" | grep -i '\.ini$' | grep -nx "$tmpl" | cut -d: -f1)
        [ -n "$row" ] || die "$tmpl is not shipped"
        {
            to_model_setup
            echo "key Down"         # File
            repeat 2 Right          # "Template.."
            echo "key Return"
            echo "key Return"
            repeat $((row - 1)) Down
            echo "objects"
            echo "key Return"
            echo "page"
            for k in $STICKS $switches; do echo "key $k"; done
            echo "wait 300"
            echo "channels"
            end_script
        } > "$T/script"
        run_script
        grep -q "^object: label 8 [0-9]* 184 24 selected \"$row: " "$T/out.txt" || fail "$tmpl: row $row not selected"
        grep -q '^page: 7 "Model setup" stack 0 1 3 7$' "$T/out.txt" || fail "$tmpl: not back on the setup page"
        got=$(grep '^channels:' "$T/out.txt" | tail -n1 | cut -d' ' -f2-)
        [ "$got" = "$want 0 0 0 0 0 0" ] || fail "$tmpl: channels '$got', want '$want 0 0 0 0 0 0'"
        M=$FS/models/model1.ini
        head -n1 "$M" | grep -qx 'name=Fresh' || fail "$tmpl: saved name $(head -n1 "$M")"
        grep -qx 'protocol=DEVO' "$M" || fail "$tmpl: protocol not kept"
        grep -qx "$written" "$M" || fail "$tmpl: saved model lacks $written"
        # The template sets the channel count its mixers need, so none of its channels goes unsent.
        need=$(grep -o '^dest=Ch[0-9]*' "$FS/template/$tmpl" | sed 's/dest=Ch//' | sort -n | tail -n 1)
        for section in $(grep -o '^\[channel[0-9]*\]' "$FS/template/$tmpl" | tr -dc '0-9\n'); do
            [ "$section" -gt "$need" ] && need=$section
        done
        check "$tmpl: the saved model sends the template's $need channels" "num_channels=$need" \
            "$(grep -m 1 '^num_channels=' "$M")"
        [ "$FAILURES" -eq 0 ]
    ); then
        ok "$tmpl"
    else
        fail "$tmpl"
    fi
done
finish
