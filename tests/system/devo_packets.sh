#!/bin/bash
# The shipped DEVO example model transmits from start-up: one 16-byte packet
# every 2400 protocol-timer units (2400 clock ms in this build) exactly on its
# deadlines, hopping every fourth packet over three channels, carrying its ID,
# and the channel bytes follow a stick moved by a key. Checked on the manual
# clock (exact) and on the real clock (deadlines within 20 ms).
# The model is chosen with --model, as a user trying the shipped models would.
. "$(dirname "$0")/lib.bash" "$@"

# The shipped file system; its DEVO example model is started with --model
FS=$(shipped_fs "$WORK")
MODEL=$(grep -il '^protocol *= *DEVO' "$FS"/models/model*.ini 2>/dev/null | head -n1)
[ -n "$MODEL" ] || die "no shipped model uses DEVO"
NUM=$(basename "$MODEL" .ini | sed 's/^model//')
# A fixed ID travels as it is; without one the module binds at start and derives the ID from its hop channels
FIXED_ID=$(sed -n 's/^fixed_id *= *\(-*[0-9]*\).*/\1/Ip' "$MODEL" | head -n1)
FIXED_ID=${FIXED_ID:-0}

# script <ms before and after the key>
script() {
    printf 'wait %d\nchannels\nkey e\nkey e\nkey e\nwait %d\nchannels\npower-off\n' "$1" "$1"
}

# check_packets <radio log> <console output> <exact 0|1> <least packets>
check_packets() {
    local log=$1 out=$2 exact=$3 least=$4
    local want
    # Channels 1-4 as the mixer had them at each "channels" line, scaled as on the air
    want=$(awk '/^channels:/ { for (c = 2; c <= 5; c++) { v = $c; s = v < 0 ? -1 : 1; printf "%d ", s * int(s * v * 1600 / 10000) } }' "$out")
    awk -v exact="$exact" -v least="$least" -v fixed_id="$FIXED_ID" -v want="$want" '
        function hexval(h) { return (index("0123456789abcdef", substr(h, 1, 1)) - 1) * 16 + index("0123456789abcdef", substr(h, 2, 1)) - 1 }
        function fail(msg) { print "FAIL: " msg; bad = 1 }
        # Channel c (0..3) of a group-0 data packet: bytes 2c+1, 2c+2, its sign in bit 7-c of byte 9
        function value(i, c,    v) {
            v = hexval(p[i, 2 * c + 1]) + 256 * hexval(p[i, 2 * c + 2])
            if (int(hexval(p[i, 9]) / 2 ^ (7 - c)) % 2) v = -v
            return v
        }
        BEGIN { np = 0; bad = 0 }
        /^#/ { next }
        $2 == "CYRF6936" {
            n = 0
            for (i = 3; i <= NF && $i != "#"; i++) b[n++] = $i
            if (n == 2 && b[0] == "80") channel = b[1]
            if (n == 17 && b[0] == "a0") {
                t[np] = $1; ch[np] = channel
                for (i = 0; i < 16; i++) p[np, i] = b[i + 1]
                np++
            }
        }
        END {
            if (np < least) fail("only " np " packets")
            # One packet every 2400 ms (the radio log counts microseconds)
            for (i = 1; i < np; i++) {
                d = t[i] - t[i - 1]
                if ((exact && d != 2400000) || d < 2380000 || d > 2420000) { fail("packet interval " d " us after packet " i); break }
            }
            # The emulated chip reads its identity as zeros: nothing is scrambled, bytes 13-15 are the ID
            id = fixed_id + 0
            if (id < 0) id += 4294967296
            if (id == 0 && np > 8)
                id = (hexval(ch[0]) * 65536 + hexval(ch[4]) * 256 + hexval(ch[8])) % 1000000
            idbytes = sprintf("%02x %02x %02x", id % 256, int(id / 256) % 256, int(id / 65536) % 256)
            for (i = 0; i < np; i++)
                if (p[i, 13] " " p[i, 14] " " p[i, 15] != idbytes) { fail("packet " i " carries id " p[i, 13] " " p[i, 14] " " p[i, 15] ", want " idbytes); break }
            # Four packets per channel, three channels in turn
            for (i = 0; i + 1 < np; i++) {
                same = (i % 4 != 3)
                if (same && ch[i + 1] != ch[i]) { fail("hop inside a group of four at packet " i); break }
                if (!same && ch[i + 1] == ch[i]) { fail("no hop after packet " i); break }
            }
            for (i = 0; i < np; i++) used[ch[i]] = 1
            nused = 0; for (c in used) nused++
            if (nused != 3) fail(nused " hop channels")
            # Channels 1-4 in the group-0 packets follow the mixer before and after the key
            if (split(want, w, " ") != 8) { fail("expected two channels lines"); exit 1 }
            moved = 0
            for (c = 0; c < 4; c++) if (w[c + 1] != w[c + 5]) moved = 1
            if (!moved) fail("the key moved no channel")
            t_early = t[0] + (t[np - 1] - t[0]) * 2 / 5
            ne = 0; nl = 0
            for (i = 0; i < np; i++) {
                if (substr(p[i, 0], 2, 1) != "b") continue    # group 0: type 0x?B
                if (t[i] < t_early) { if (ne++) for (c = 0; c < 4; c++) if (value(i, c) != w[c + 1]) { fail("channel " c + 1 " before the key: " value(i, c) ", want " w[c + 1]); exit 1 } }
                else last[nl++] = i
            }
            if (ne < 2) fail("too few packets before the key")
            if (nl < 3) fail("too few packets after the key")
            for (k = nl - 3; k < nl && k >= 0; k++)
                for (c = 0; c < 4; c++) if (value(last[k], c) != w[c + 5]) { fail("channel " c + 1 " after the key: " value(last[k], c) ", want " w[c + 5]); exit 1 }
            if (!bad) print "ok: " np " packets"
            exit bad
        }' "$log"
}

run_emu "$WORK" "$(script 30000)\n" --manual-clock --model "$NUM" --radio-log "$WORK/manual.log"
rc=$?
cp "$WORK/out.txt" "$WORK/manual.out"
[ $rc -eq 0 ] && ok "manual-clock run" || fail "manual-clock run exited $rc"
check_packets "$WORK/manual.log" "$WORK/manual.out" 1 20 || fail "packets on the manual clock"

run_emu "$WORK" "$(script 15000)\n" --model "$NUM" --radio-log "$WORK/real.log"
rc=$?
cp "$WORK/out.txt" "$WORK/real.out"
[ $rc -eq 0 ] && ok "real-clock run" || fail "real-clock run exited $rc"
check_packets "$WORK/real.log" "$WORK/real.out" 0 10 || fail "packets on the real clock"
cmp -s "$SRC/filesystem/at9/tx.ini" "$FS/tx.ini" && ok "tx.ini left as shipped" || fail "--model changed tx.ini"
finish
