#!/usr/bin/env bash
# Every shipped example model starts as the README's examples table says,
# with the sticks in their default positions (throttle at the bottom): no
# safety dialog; a binding dialog at start only where the table says the
# model binds at start; its protocol on the radio trace, still sending at the
# end of the run; and `channels` at idle as the table's "Channels at idle"
# column gives them (in percent; the channels past the listed ones are 0).
# Regression: model 1 opened on a binding dialog at every start, model 3 on
# the safety dialog.
. "$(dirname "$0")/lib.bash" "$@"

FS=$(shipped_fs "$WORK")
# The table rows: "| N | Name | Protocol | What it shows | Channels at idle |"
ROWS=$(grep -E '^\| [0-9]+ \|' "$SRC/README.md")
MODELS=$(ls "$FS"/models/model*.ini | sed 's/.*model\([0-9]*\)\.ini/\1/' | sort -n)
[ -n "$MODELS" ] || die "no shipped models"

for n in $MODELS; do
    row=$(printf '%s\n' "$ROWS" | awk -F'|' -v n="$n" '$2 + 0 == n')
    [ -n "$row" ] || { fail "model $n is not in the README's examples table"; continue; }
    name=$(sed -n 's/^name=//p' "$FS/models/model$n.ini" | head -n 1)
    check "model $n: the README names it as the file does" "$name" "$(echo "$row" | awk -F'|' '{gsub(/^ +| +$/, "", $3); print $3}')"
    idle=$(echo "$row" | awk -F'|' '{print $6}' | xargs)
    binds=no
    echo "$row" | awk -F'|' '{print $5}' | grep -q 'binds at' && binds=yes

    d=$WORK/m$n
    shipped_fs "$d" > /dev/null
    # Objects while the splash shows (the binding dialog comes up over it),
    # again on the main page, the channels, then a long run for the slow
    # protocols (AFHDS-2A sends its first packet 50 s after the start).
    run_emu "$d" 'wait 2000\nobjects\nwait 4000\npage\nobjects\nchannels\nwait 74000\npower-off\n' \
        --manual-clock --model "$n" --radio-log "$d/radio.log"
    rc=$?
    [ $rc -eq 0 ] || { fail "model $n: emu_at9 exited with $rc"; tail -n 20 "$d/out.txt"; continue; }

    grep -q '^object: dialog .* "Safety"$' "$d/out.txt" && fail "model $n: the safety dialog with the sticks at rest" ||
        ok "model $n: no safety dialog"
    bind_dialog=no
    grep -m 1 '^object: dialog ' "$d/out.txt" | grep -qF "\"$name\"" && bind_dialog=yes
    check "model $n: binding dialog at start as the README says" "$binds" "$bind_dialog"
    if [ "$binds" = no ]; then
        check "model $n: the main page after the splash" 'page: 0 "Main page" stack 0' "$(grep '^page:' "$d/out.txt")"
    fi

    # The protocol's chip is set up at the start and still sends in the last 40 s of the 80.
    total=$(grep -vc '^#' "$d/radio.log")
    late=$(grep -v '^#' "$d/radio.log" | awk '$1 >= 40000000 { print $1 }' | sort -u | wc -l)
    [ "$total" -gt 0 ] && [ "$late" -ge 3 ] && ok "model $n: the protocol runs ($late transaction times late in the run)" ||
        fail "model $n: the protocol is not running ($total transactions, $late late)"

    got=$(grep '^channels:' "$d/out.txt" | head -n 1 | cut -d' ' -f2-)
    want=$(echo "$idle" | awk '{ for (i = 1; i <= 12; i++) printf "%s%d", (i > 1 ? " " : ""), (i <= NF ? $i * 100 : 0) }')
    check "model $n: channels at idle as the README says" "$want" "$got"
done

# Model 1's throttle-proportional stopwatch (Timer1, the big box at 22,40)
# stands still at idle and runs at full throttle. Regression: a proportional
# timer on the throttle itself counted -100 % as full speed.
d=$WORK/timer
shipped_fs "$d" > /dev/null
run_emu "$d" "wait 16000\nobjects\n$(repeat 10 q | tr '\n' '#' | sed 's/#/\\n/g')wait 10500\nobjects\n" --manual-clock --model 1 ||
    die "timer run: emu_at9 exited with $?" "$d/out.txt"
check "model 1: the stopwatch stands still at idle, then counts at full throttle" '"00:00" "00:10"' \
    "$(grep '^object: label 22 40 ' "$d/out.txt" | sed 's/.* //' | tr '\n' ' ' | sed 's/ $//')"
finish
