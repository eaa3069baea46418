#!/bin/bash
# emu_at9 --headless --manual-clock --radio-log FILE on the shipped FrskyX model (model 6)
# (the manual clock keeps the frame times exact on a busy machine):
# the CC2500 calibrates its 47 hop channels and the bind channel, then sends a
# 30-byte frame every 90 timer units, each with a valid CRC and the same ID;
# the receiver's recorded answers start the return-link sequence; the model
# file is left exactly as shipped.
. "$(dirname "$0")/lib.bash" "$@"
TMP=$WORK

shipped_fs "$TMP" > /dev/null
grep -q '^protocol=FrskyX$' "$TMP/filesystem/at9/models/model6.ini" || die "model 6 is not a FrskyX model"
run_emu "$TMP" 'wait 2000\npower-off\n' --manual-clock --model 6 --radio-log "$TMP/radio.log"
rc=$?
[ $rc -eq 0 ] || die "emu_at9 exited with $rc" "$TMP/out.txt"
[ -f "$TMP/radio.log" ] || die "no radio log written"
cmp -s "$SRC/filesystem/at9/models/model6.ini" "$TMP/filesystem/at9/models/model6.ini" || fail "model 6 changed on disk"

grep -v '^#' "$TMP/radio.log" | grep -v ' CC2500 ' | head -1 | grep -q . && fail "another chip was used"

# Calibration: 48 SCAL strobes, all before the first frame
first_frame=$(grep -n ' CC2500 7f ' "$TMP/radio.log" | head -1 | cut -d: -f1)
[ -n "$first_frame" ] || die "no frame sent"
scal=$(head -n "$first_frame" "$TMP/radio.log" | grep -c ' CC2500 33 #')
[ "$scal" -eq 48 ] || fail "expected 48 calibrations before the first frame, got $scal"
[ "$(grep -c ' CC2500 33 #' "$TMP/radio.log")" -eq 48 ] || fail "calibrated again after the start"

# Frames: 30 bytes, 90 ms apart, one ID, valid CRC over bytes 3..27
crc_of() {
    local crc=0 x i
    for ((i = 3; i <= 27; i++)); do
        x=$(( ((crc >> 8) ^ 0x${f[i]}) & 0xFF ))
        for _ in 1 2 3 4 5 6 7 8; do
            if (( x & 1 )); then x=$(( (x >> 1) ^ 0x8408 )); else x=$(( x >> 1 )); fi
        done
        crc=$(( ((crc << 8) ^ x) & 0xFFFF ))
    done
    echo $crc
}
n=0
prev_t=
id=
seqs=()
while read -r t mod cmd rest; do
    read -r -a f <<< "${rest%% #*}"
    [ ${#f[@]} -eq 30 ] || die "frame of ${#f[@]} bytes at $t"
    [ "${f[0]}" = 1d ] || die "frame does not start with 1d at $t"
    [ -z "$id" ] && id="${f[1]}${f[2]}"
    [ "${f[1]}${f[2]}" = "$id" ] || die "ID changed at $t"
    want=$(crc_of)
    got=$(( 0x${f[28]} << 8 | 0x${f[29]} ))
    [ "$want" -eq "$got" ] || die "bad CRC at $t: $got, expected $want"
    if [ -n "$prev_t" ]; then
        [ $(( t - prev_t )) -eq 90000 ] || die "frames $prev_t and $t are not 90 ms apart"
    fi
    prev_t=$t
    seqs+=("${f[21]}")
    n=$((n + 1))
done < <(grep ' CC2500 7f ' "$TMP/radio.log")
[ "$n" -ge 15 ] || fail "only $n frames in 2 s"
# Before any answer the receiver's sequence is unknown (8); the first recorded answer announces a receiver start
[ "${seqs[0]}" = 08 ] && [ "${seqs[1]}" = 80 ] && [ "${seqs[2]}" = 11 ] || fail "sequence bytes ${seqs[*]:0:3}"
ok "$n frames, ID $id, all CRCs good"
finish
