#!/usr/bin/env bash
# A model whose throttle is not at its safe value at power-on transmits
# nothing: the safety dialog stays up until the stick is
# moved to the safe end; then it closes by itself, the protocol starts and
# packets go out.
. "$(dirname "$0")/lib.bash" "$@"

FS=$WORK/filesystem/at9
mkdir -p "$FS/models"
cp "$SRC/filesystem/at9/hardware.ini" "$SRC/filesystem/at9/tx.ini" "$FS/"
cp -r "$SRC/filesystem/at9/media" "$FS/"
# The throttle runs upside down into channel 3, so the stick at rest gives
# +100 %: not the safe minimum of the throttle channel.
cat > "$FS/models/model1.ini" <<'INI'
name=Safety
mixermode=Advanced
type=plane
[radio]
protocol=DEVO
num_channels=4
fixed_id=123456
[mixer]
src=ELE
dest=Ch1
[mixer]
src=AIL
dest=Ch2
[mixer]
src=THR
dest=Ch3
scalar=-100
[mixer]
src=RUD
dest=Ch4
[safety]
Auto=min
INI

{
    echo "wait 1000"
    echo "objects"
    echo "wait 1000"
    echo "page"
    # Throttle stick to the top, one step a key.
    for i in $(seq 10); do echo "key q"; done
    echo "wait 500"
    echo "objects"
    echo "wait 1000"
    echo "power-off"
} | EMU_TIMEOUT=60 run_emu "$WORK" - --manual-clock --radio-log "$WORK/radio.log"
rc=$?
[ $rc -eq 0 ] || die "exit code $rc" "$WORK/out.txt"

grep -q '^object: dialog 10 42 300 188 modal "Safety"$' "$WORK/out.txt" || fail "no safety dialog"
[ "$(grep -c '^object: dialog ' "$WORK/out.txt")" -eq 1 ] || fail "the dialog did not close once the throttle was safe"

# Nothing reached the radio before the throttle was moved (2 s in; the log's
# times are the clock's milliseconds x 1000), then packets did.
moved_at=2000000
first=$(grep -v '^#' "$WORK/radio.log" | head -1 | cut -d' ' -f1)
[ -n "$first" ] || die "no packets once the throttle was safe" "$WORK/out.txt"
[ "$first" -ge "$moved_at" ] || fail "the radio was used at ${first} ms, before the throttle was safe"
count=$(grep -vc '^#' "$WORK/radio.log")
[ "$count" -gt 50 ] || fail "only $count radio transactions after the throttle was safe"
echo "first radio use at $((first / 1000)) ms, $count transactions"
finish
