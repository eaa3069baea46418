#!/usr/bin/env bash
# By keys only, on the model setup page: the shipped DEVO model 1 moves to
# DSMX, which gives it DSMX's default channel count, then two channels fewer;
# after power-off the model file names DSMX with that count, the DSMX options
# at their defaults, and the throttle moved to channel 1 (DSMX sends TAERG).
#   model_protocol_change.sh <emu_at9> <source dir>
. "$(dirname "$0")/lib.bash" "$@"
. "$(dirname "$0")/model_lib.bash"
model_setup "$WORK"
grep -q '^protocol=DEVO$' "$FS/models/model1.ini" || die "shipped model 1 is not on DEVO"

{
    to_model_setup
    repeat 6 Down               # the protocol selector
    repeat 5 Right              # DEVO, WK2801, WK2601, WK2401, DSM2, DSMX
    echo "wait 100"
    echo "objects"
    echo "key Down"             # the channel count
    repeat 2 Left
    echo "wait 100"
    echo "objects"
    end_script
} > "$T/script"
run_script

grep -q '^object: textselect 136 128 96 16 [^ ]* "DSMX"$' "$T/out.txt" || fail "protocol selector does not show DSMX"
default=$(grep '^object: textselect 136 148 ' "$T/out.txt" | head -n1 | sed 's/.*"\(.*\)"$/\1/')
[ "$default" = 7 ] || fail "DSMX default channel count shown as '$default', want 7"
[ "$(object_text textselect 136 148)" = 5 ] || fail "channel count not 5 after two steps down"

M=$FS/models/model1.ini
radio=$(sed -n '/^\[radio\]$/,/^$/p' "$M")
echo "$radio" | grep -qx 'protocol=DSMX' || fail "model file radio section: $radio"
echo "$radio" | grep -qx 'num_channels=5' || fail "model file radio section: $radio"
echo "$radio" | grep -qx 'tx_power=30mW' || fail "power not kept: $radio"
opts=$(sed -n '/^\[protocol_opts\]$/,/^$/p' "$M")
echo "$opts" | grep -qx 'Telemetry=Off' || fail "DSMX options: $opts"
echo "$opts" | grep -qx 'HighSpeed=Off' || fail "DSMX options: $opts"
# The throttle mixer of channel 3 now feeds channel 1.
awk '/^\[channel1\]/{c=1} c && /^src=/{print; exit}' "$M" | grep -qx 'src=THR' || fail "throttle not on channel 1:
$(cat "$M")"
finish
