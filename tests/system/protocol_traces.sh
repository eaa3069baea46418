#!/bin/bash
# Every protocol of the protocol table transmits exactly what it always has:
# the radio trace and the console of its first 20 s on the manual clock, once
# with a model without a fixed ID (most protocols bind at start) and once with
# fixed_id=123456, every chip wired, are byte for byte the ones recorded in
# protocol_traces.sha256 beside this script (SHA-256 of each file, and its line
# count to tell how far off a changed one is). A protocol added to the table
# without a recorded trace fails until its trace is recorded.
#   protocol_traces.sh <emu_at9> <source dir> [--update]   (--update rewrites the record)
. "$(dirname "$0")/lib.bash" "$@"

RECORD=$SRC/tests/system/protocol_traces.sha256
UPDATE=${3:-}

# The protocol names, in table order.
mapfile -t NAMES < <(sed -n 's/^ *P(PROTOCOL_[A-Za-z0-9_]*, *"\([^"]*\)".*/\1/p' "$SRC/src/protocol/protocols.h")
[ "${#NAMES[@]}" -gt 40 ] || die "only ${#NAMES[@]} protocols read from protocols.h"

# One file system, every chip wired, models 2i-1 (no fixed ID) and 2i (fixed ID) on protocol i.
FS=$WORK/filesystem/at9
mkdir -p "$FS/models"
printf 'current_model=1\nmode=2\n' > "$FS/tx.ini"
printf '[modules]\nenable-cyrf6936=B12\nhas_pa-cyrf6936=1\nenable-a7105=A13\nenable-cc2500=A14\nenable-nrf24l01=A15\n' \
    > "$FS/hardware.ini"
n=0
for name in "${NAMES[@]}"; do
    for id in none 123456; do
        n=$((n + 1))
        {
            printf 'name=Trace %d\nmixermode=Advanced\ntype=plane\n[radio]\nprotocol=%s\nnum_channels=8\n' "$n" "$name"
            [ "$id" = none ] || printf 'fixed_id=%s\n' "$id"
        } > "$FS/models/model$n.ini"
    done
done

# trace N: the run of model N; prints "<protocol> <id> <sha radio> <lines> <sha console> <lines>".
trace() {
    local m=$1 name=$2 id=$3 dir=$WORK/run$1
    mkdir -p "$dir"
    printf 'wait 20000\npower-off\n' > "$dir/script.txt"
    (cd "$WORK" && timeout -k 2 120 "$EMU" --headless --data "$WORK" --script "$dir/script.txt" --manual-clock \
        --model "$m" --radio-log "$dir/radio.log") > "$dir/out.txt" 2>&1
    local rc=$?
    [ $rc -eq 0 ] || echo "FAIL: $name ($id) exited with $rc"
    grep -v '^emu_at9: data folder ' "$dir/out.txt" > "$dir/console.txt"
    printf '%s %s %s %s %s %s\n' "$name" "$id" \
        "$(sha256sum < "$dir/radio.log" | cut -d' ' -f1)" "$(wc -l < "$dir/radio.log")" \
        "$(sha256sum < "$dir/console.txt" | cut -d' ' -f1)" "$(wc -l < "$dir/console.txt")"
}

n=0
for name in "${NAMES[@]}"; do
    for id in none 123456; do
        n=$((n + 1))
        trace $n "$name" $id
    done
done > "$WORK/now.txt"

if grep -q '^FAIL' "$WORK/now.txt"; then
    grep '^FAIL' "$WORK/now.txt"
    die "a run failed"
fi
if [ "$UPDATE" = --update ]; then
    {
        echo "# protocol fixed-id sha256(radio trace) lines sha256(console) lines -- written by protocol_traces.sh --update"
        cat "$WORK/now.txt"
    } > "$RECORD"
    ok "recorded $(wc -l < "$WORK/now.txt") traces in $RECORD"
    finish
fi
[ -f "$RECORD" ] || die "no record $RECORD (run with --update on the code whose traces are the reference)"

# Every protocol once per ID setting, each compared with its record.
while read -r name id radio rlines console clines; do
    want=$(grep -F -- "$name $id " "$RECORD" | grep -v '^#' | awk -v n="$name" -v i="$id" '$1 == n && $2 == i')
    if [ -z "$want" ]; then
        fail "$name ($id): no recorded trace"
        continue
    fi
    read -r _ _ wradio wrlines wconsole wclines <<< "$want"
    if [ "$radio" = "$wradio" ]; then ok "$name ($id): radio trace as recorded ($rlines lines)"
    else fail "$name ($id): radio trace differs ($rlines lines, recorded $wrlines)"; fi
    if [ "$console" = "$wconsole" ]; then ok "$name ($id): console as recorded"
    else fail "$name ($id): console differs ($clines lines, recorded $wclines)"; fi
done < "$WORK/now.txt"
check "every recorded protocol ran" "$(grep -vc '^#' "$RECORD")" "$(wc -l < "$WORK/now.txt")"
finish
