#!/bin/bash
# emu_at9 --headless --radio-log FILE: a model on a protocol whose chip is not
# wired prints "Module is not defined!" and transmits nothing; a model naming
# a protocol the firmware does not know says so and transmits nothing either;
# a DEVO model's transactions reach the log as CYRF6936 lines; every line of
# the log is either a '#' line of the log's own or a transaction line.
. "$(dirname "$0")/lib.bash" "$@"

# A file system with one model on protocol $2 and, when $3 is "all", every chip wired.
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
}

# run DIR: half a second of the model in DIR, its radio log checked for form.
run() {
    local dir=$1
    run_emu "$dir" 'wait 500\npower-off\n' --radio-log "$dir/radio.log" || die "emu_at9 exited with $?" "$dir/out.txt"
    [ -f "$dir/radio.log" ] || die "no radio log written"
    head -1 "$dir/radio.log" | grep -q '^#' || fail "radio log has no header"
    # Every line is ours ('#') or a transaction: time, module, bytes, '#', operation.
    if grep -v '^#' "$dir/radio.log" | grep -Evq '^[0-9]+ (CYRF6936|A7105|CC2500|NRF24L01)( [0-9a-f]{2})+ # .+$'; then
        fail "malformed radio log line: $(grep -v '^#' "$dir/radio.log" | head -1)"
    fi
}

transactions() { grep -vc '^#' "$1/radio.log"; }

# 1. Flysky needs the A7105, which the default wiring does not fit.
make_fs "$WORK/unwired" Flysky default
run "$WORK/unwired"
check "a protocol without its chip transmits nothing" 0 "$(transactions "$WORK/unwired")"
grep -q 'Module is not defined!' "$WORK/unwired/out.txt" && ok "the missing chip is reported" ||
    fail "no 'Module is not defined!'"

# 2. A protocol name the firmware does not know, with every chip wired.
make_fs "$WORK/unknown" NoSuchProtocol all
run "$WORK/unknown"
check "an unknown protocol transmits nothing" 0 "$(transactions "$WORK/unknown")"
grep -qx 'Unknown protocol: NoSuchProtocol' "$WORK/unknown/out.txt" && ok "the unknown protocol is reported" ||
    fail "no 'Unknown protocol: NoSuchProtocol'"

# 3. DEVO's transactions reach the log as CYRF6936 lines.
make_fs "$WORK/devo" DEVO default
run "$WORK/devo"
grep -q '^[0-9]* CYRF6936 ' "$WORK/devo/radio.log" && ok "DEVO reaches the log" || fail "DEVO sent nothing to the log"
finish
