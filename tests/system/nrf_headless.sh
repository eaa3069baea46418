#!/bin/bash
# The shipped nRF24L01 examples run headless with --radio-log: model 11
# (HiSky, plain nRF24L01 frames) sends its 10-byte payloads, binding first
# only when its fixed ID is taken away, and model 12
# (Bayang, XN297 frames) its bind frames on channel 0 and then data frames,
# 22 chip bytes each (5 address, 15 payload, 2 CRC), and prints each packet.
. "$(dirname "$0")/lib.bash" "$@"
TMP=$WORK

# The shipped file system, started with model $1 for $2 ms; "unbound" as $3
# takes the model's fixed ID away first (the dir is then m$1-unbound).
run_model() {
    local dir=$TMP/m$1${3:+-$3} ms=$2
    local fs
    fs=$(shipped_fs "$dir")
    [ "${3:-}" = unbound ] && sed -i '/^fixed_id=/d' "$fs/models/model$1.ini"
    run_emu "$dir" "wait $ms\\npower-off\\n" --model "$1" --radio-log "$dir/radio.log" ||
        die "model $1: emu_at9 failed" "$dir/out.txt"
    [ -f "$dir/radio.log" ] || die "model $1: no radio log"
}

# Payload writes of the log (command byte a0), as "time bytes..." without the command byte.
payloads() { grep -E '^[0-9]+ NRF24L01 a0( [0-9a-f]{2})+ #' "$1/radio.log" | sed -E 's/^([0-9]+) NRF24L01 a0 (.*) #.*/\1 \2/'; }

# Model 11: HiSky with its fixed ID sends data at once, without its bind
# channel 81; without the ID it binds on channel 81 first. Every payload is 10 bytes.
for variant in "" unbound; do
    run_model 11 4500 $variant
    D=$TMP/m11${variant:+-$variant}
    grep -q 'Module is not defined!' "$D/out.txt" && fail "model 11 $variant: nRF24L01 not wired"
    N=$(payloads "$D" | wc -l)
    [ "$N" -ge 4 ] || die "model 11 $variant: only $N payloads" "$D/out.txt"
    payloads "$D" | awk '{ if (NF - 1 != 10) exit 1 }' || fail "model 11 $variant: a payload is not 10 bytes"
    bound=no
    grep -Eq '^[0-9]+ NRF24L01 25 51 #' "$D/radio.log" && bound=yes
    check "model 11 $variant: bind channel 81 used only without a fixed ID" "$([ -n "$variant" ] && echo yes || echo no)" "$bound"
    grep -Eq '^[0-9]+ NRF24L01 50 53 #' "$D/radio.log" || fail "model 11 $variant: no BK2421 bank switch"
    grep -q 'nRF24L01 detected' "$D/out.txt" || fail "model 11 $variant: chip step not reported"
done

# Model 12: Bayang sends three bind frames, then data frames; 22 chip bytes each.
run_model 12 9000
D=$TMP/m12
BIND=$(grep -c 'bind 1, data a4' "$D/out.txt")
DATA=$(grep -c 'bind 0, data a5 fa' "$D/out.txt")
[ "$BIND" -eq 3 ] || die "model 12: $BIND bind packets, not 3" "$D/out.txt"
[ "$DATA" -ge 2 ] || fail "model 12: only $DATA data packets"
payloads "$D" | awk '{ if (NF - 1 != 22) exit 1 }' || fail "model 12: a frame is not 22 bytes"
[ "$(payloads "$D" | wc -l)" -eq $((BIND + DATA)) ] || fail "model 12: payloads and printed packets differ"
# The bind frames start with the scrambled all-zero address: e3 b1 4b ea 85
payloads "$D" | head -1 | grep -q ' e3 b1 4b ea 85 ' || fail "model 12: bind frame not on the zero address"
finish
