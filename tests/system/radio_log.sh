#!/bin/bash
# emu_at9 --headless --radio-log FILE: a model on a protocol whose chip is not
# wired prints "Module is not defined!" and transmits nothing; a model on a
# protocol whose module is not in the build transmits nothing either; every
# line of the log is either a '#' line of the log's own or a transaction line.
# Usage: radio_log.sh <path-to-emu_at9> <source-dir>
set -u
EMU=$1
SRC=$2
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
fail() { echo "radio_log: FAIL: $*"; exit 1; }

# A file system with one model on protocol $1 and every chip wired when $2 is "all".
make_fs() {
    local dir=$1 protocol=$2 wiring=$3
    mkdir -p "$dir/filesystem/at9/models"
    printf 'current_model=1\nmode=2\n' > "$dir/filesystem/at9/tx.ini"
    if [ "$wiring" = all ]; then
        printf '[modules]\nenable-cyrf6936=B12\nhas_pa-cyrf6936=1\nenable-a7105=A13\nenable-cc2500=A14\nenable-nrf24l01=A15\n' \
            > "$dir/filesystem/at9/hardware.ini"
    fi
    printf 'name=Radio log\nmixermode=Advanced\ntype=plane\n[radio]\nprotocol=%s\nnum_channels=4\n' "$protocol" \
        > "$dir/filesystem/at9/models/model1.ini"
    printf 'wait 500\npower-off\n' > "$dir/script.txt"
}

run() {
    local dir=$1
    (cd "$dir" && timeout 60 "$EMU" --headless --data "$dir" --script "$dir/script.txt" --radio-log "$dir/radio.log") \
        > "$dir/out.txt" 2>&1
    local rc=$?
    [ $rc -eq 0 ] || { cat "$dir/out.txt"; fail "emu_at9 exited with $rc"; }
    [ -f "$dir/radio.log" ] || fail "no radio log written"
    head -1 "$dir/radio.log" | grep -q '^#' || fail "radio log has no header"
    # Every line is ours ('#') or a transaction: time, module, bytes, '#', operation.
    if grep -v '^#' "$dir/radio.log" | grep -Evq '^[0-9]+ (CYRF6936|A7105|CC2500|NRF24L01)( [0-9a-f]{2})+ # .+$'; then
        fail "malformed radio log line: $(grep -v '^#' "$dir/radio.log" | head -1)"
    fi
}

transactions() { grep -vc '^#' "$1/radio.log"; }

# The model file reader decides which protocol is selected; without it every run stays on "None".
HAVE_MODEL_READER=0
[ -f "$SRC/src/config/model.cpp" ] && HAVE_MODEL_READER=1

# 1. Flysky needs the A7105, which the default wiring does not fit.
make_fs "$TMP/unwired" Flysky default
run "$TMP/unwired"
[ "$(transactions "$TMP/unwired")" -eq 0 ] || fail "a protocol without its chip transmitted"
if [ $HAVE_MODEL_READER -eq 1 ]; then
    grep -q 'Module is not defined!' "$TMP/unwired/out.txt" || { cat "$TMP/unwired/out.txt"; fail "no 'Module is not defined!'"; }
else
    echo "radio_log: no model file reader in this build: checked the empty trace only"
fi

# 2. A protocol whose module is not in the build, with every chip wired.
CANDIDATES="WK2801:WK2x01_Cmds J6Pro:J6PRO_Cmds DSM2:DSM2_Cmds Joysway:JOYSWAY_Cmds Skyartec:SKYARTEC_Cmds
H377:H377_Cmds HM830:HM830_Cmds KN:KN_Cmds BlueFly:BlueFly_Cmds FQ777:FQ777_Cmds Q303:Q303_Cmds"
MISSING=""
for c in $CANDIDATES; do
    name=${c%%:*}; handler=${c##*:}
    if ! grep -rqs "PROTO_CMDS_RESULT ${handler}(" "$SRC/src" --include='*.cpp'; then
        MISSING=$name
        break
    fi
done
if [ -n "$MISSING" ]; then
    make_fs "$TMP/missing" "$MISSING" all
    run "$TMP/missing"
    [ "$(transactions "$TMP/missing")" -eq 0 ] || fail "$MISSING has no module but transmitted"
    grep -q 'Module is not defined!' "$TMP/missing/out.txt" && fail "$MISSING is wired but reported as not defined"
else
    echo "radio_log: every candidate protocol has its module"
fi

# 3. With the DEVO module in the build, its transactions reach the log as CYRF6936 lines.
if [ $HAVE_MODEL_READER -eq 1 ] && grep -rqs 'PROTO_CMDS_RESULT DEVO_Cmds(' "$SRC/src" --include='*.cpp'; then
    make_fs "$TMP/devo" DEVO default
    run "$TMP/devo"
    grep -q '^[0-9]* CYRF6936 ' "$TMP/devo/radio.log" || fail "DEVO sent nothing to the log"
fi
echo "radio_log: ok"
