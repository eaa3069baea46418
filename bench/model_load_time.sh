#!/usr/bin/env bash
# Loading a model from the list page, measured on the real clock with the
# radio trace: from the DEVO model 1 to the DSMX model 2 and back. For each
# load it prints, in emulator clock time, when the new protocol's chip set-up
# began (its first register write: DSMX starts with CYRF_03_TX_CFG = 0x3f,
# DEVO with CYRF_1D_MODE_OVERRIDE = 0x38), which the page does in the same
# event-loop pass as the release of Enter that loads, and how long it took
# from there to the new model's first transmitted packet (a TX buffer write).
# Protocol start-up delays last 1000 times longer in this build than on air
# (the protocol timer counts its microseconds as milliseconds).
#   bash bench/model_load_time.sh [path-to-emu_at9] [source-dir]
set -u
here=$(cd "$(dirname "$0")" && pwd)
emu=${1:-$here/../build/release/emu_at9}
src=${2:-$here/..}
source "$src/tests/system/model_lib.bash"
model_setup "$emu" "$src"
{
    to_model_setup
    echo "wait 3000"
    echo "key Down"; echo "key Return"; echo "key Return"    # File: "Load..."
    echo "key Down"; echo "key Return"                       # model 2
    echo "wait 25000"
    echo "key Down"; echo "key Return"; echo "key Return"
    echo "key Up"; echo "key Return"                         # model 1 again
    echo "wait 6000"
    end_script
} > "$T/script"
run_script --radio-log "$T/radio.log"
awk '
    $2 != "CYRF6936" { next }
    # The start-up of model 1 is at 0.1 s; the loads come after the splash page.
    $1 > 3000000 && !loads && $3 == "83" && $4 == "3f" { start[++loads] = $1; next }
    loads == 1 && sent[1] && $3 == "9d" && $4 == "38" { start[++loads] = $1; next }
    $3 == "a0" && loads && !sent[loads] { sent[loads] = $1 }
    END {
        name[1] = "DEVO -> DSMX"; name[2] = "DSMX -> DEVO"
        if (loads != 2 || !sent[2]) { print "FAIL: " loads " loads found in the trace"; exit 1 }
        for (i = 1; i <= loads; i++)
            printf "%s: chip set-up at %.3f s, first packet %.3f s later (%.0f ms of the protocol timer)\n",
                   name[i], start[i] / 1e6, (sent[i] - start[i]) / 1e6, (sent[i] - start[i]) / 1e3
    }' "$T/radio.log"
