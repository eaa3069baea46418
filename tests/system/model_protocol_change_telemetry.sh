#!/usr/bin/env bash
# Guards against a model file whose telemetry names do not read back after a
# protocol change: model 5 (DSMX, boxes on DSM values, an alarm on FadesA)
# moves to J6Pro, a protocol without telemetry, and is saved at power-off.
# The next start reads it without a message, with the same boxes on the main
# page and the alarm kept.
#   bash model_protocol_change_telemetry.sh <emu_at9> <source-dir>
. "$(dirname "$0")/lib.bash" "$@"
. "$(dirname "$0")/model_lib.bash"
model_setup "$WORK"
M=$FS/models/model5.ini
sed -i 's/^num_channels=8$/&\nfixed_id=123456/' "$M"
sed -i 's/^\[datalog\]$/[telemalarm1]\nsource=FadesA\nvalue=5\n&/' "$M"
grep -qx 'source=FadesA' "$M" || die "fixture: no alarm in $M"

main_boxes() {     # the main page's objects in the last listing of run $1
    awk '/^page: 0 /{n++} {print n "\t" $0}' "$T/$1.txt" | awk -F'\t' -v n="$(grep -c '^page: 0 ' "$T/$1.txt")" \
        '$1 == n && $2 ~ /^object: label /{print $2}'
}

{
    to_model_setup
    repeat 6 Down               # the protocol selector
    echo "key Right"            # DSMX -> J6Pro
    echo "wait 100"
    echo "objects"
    keys Escape Escape Escape
    echo "wait 500"
    echo "page"
    echo "objects"
    end_script
} > "$T/script"
run_script --model 5
cp "$T/out.txt" "$T/changed.txt"
grep -q '^object: textselect 136 128 96 16 [^ ]* "J6Pro"$' "$T/changed.txt" || die "protocol not changed to J6Pro" "$T/changed.txt"
grep -qx 'protocol=J6Pro' "$M" || die "the change was not saved" "$T/changed.txt"

printf 'wait 4000\npage\nobjects\nwait 100\npower-off\n' > "$T/script"
run_script --model 5
cp "$T/out.txt" "$T/reloaded.txt"
msgs=$(grep -E 'Could not parse|Unknown telemetry|Failed to parse' "$T/reloaded.txt")
check "the file reads back without a message" "" "$msgs"
boxes=$(main_boxes changed)
[ "$(echo "$boxes" | grep -c .)" -ge 7 ] || fail "main page boxes not listed: $boxes"
check "the main page shows the same boxes" "$(main_boxes changed)" "$(main_boxes reloaded)"
grep -qx 'Small-box=22,86,Volt1' "$M" || fail "box on Volt1 lost: $(grep -- '-box' "$M")"
sed -n '/^\[telemalarm1\]$/,/^value/p' "$M" | grep -qx 'source=FadesA' || fail "alarm on FadesA lost"
finish
