#!/bin/bash
# The four shipped A7105 example models run headless with --radio-log:
#   model7  Flysky     21-byte packets every 1510 ms, three bind packets on channel 1 first
#                      (no fixed ID), hop channels derived from the ID the packets carry
#   model8  AFHDS-2A   38-byte packets every 3850 ms from 50000 ms after the start, the bound
#                      receiver ID of the model's options, a settings packet second
#   model9  Hubsan4    H107: the bind handshake with the emulated chip that never completes it;
#                      the same model as H301 goes straight to data packets every 10000 ms
#   model10 Joysway    16-byte packets every 6000 ms on the Joysway channel pattern
# Every packet's channel bytes follow the mixer before and after a stick moved by a key.
# Checked on the manual clock, so all times are exact.
. "$(dirname "$0")/lib.bash" "$@"

# run_model <name> <model number> <ms before the key> <ms after> [sed expression for the model]
# leaves $WORK/<name>/{out.txt,radio.log,packets.txt}
run_model() {
    local name=$1 num=$2 before=$3 after=$4 edit=${5:-}
    local dir=$WORK/$name
    local fs
    fs=$(shipped_fs "$dir")
    [ -f "$fs/models/model$num.ini" ] || { fail "$name: no shipped model$num.ini"; return 1; }
    [ -n "$edit" ] && sed -i "$edit" "$fs/models/model$num.ini"
    run_emu "$dir" "wait $before\\nchannels\\nkey r\\nkey r\\nkey r\\nwait $after\\nchannels\\npower-off\\n" \
        --manual-clock --model "$num" --radio-log "$dir/radio.log"
    local rc=$?
    [ $rc -eq 0 ] || { fail "$name: emu_at9 exited $rc"; tail -20 "$dir/out.txt"; return 1; }
    grep -q 'Module is not defined' "$dir/out.txt" && { fail "$name: the A7105 is not wired"; return 1; }
    # One line per packet: time (us), channel (hex), the packet bytes (hex)
    awk '$2 == "A7105" {
            n = 0
            for (i = 3; i <= NF && $i != "#"; i++) b[n++] = $i
            if (n >= 2 && b[0] == "e0" && b[1] == "05") {
                line = $1 " ?"
                for (i = 2; i < n; i++) line = line " " b[i]
                pending = 1
                next
            }
            if (pending && n == 2 && b[0] == "0f") { sub(/ \?/, " " b[1], line); print line }
            pending = 0
        }' "$dir/radio.log" > "$dir/packets.txt"
    return 0
}

# The channels lines of a run: "v1 .. v12" before the key, then after it.
channels_of() { awk '/^channels:/ { $1 = ""; print }' "$WORK/$1/out.txt" | tr '\n' ';'; }

# Shared awk helpers: hex byte value, packet fields, truncating division.
AWK_LIB='
function hexval(h) { return (index("0123456789abcdef", substr(h, 1, 1)) - 1) * 16 + index("0123456789abcdef", substr(h, 2, 1)) - 1 }
function tdiv(a, b) { return a < 0 ? -int(-a / b) : int(a / b) }
function fail(msg) { print "FAIL: " NAME ": " msg; bad = 1 }
function le16(i, pos) { return hexval(p[i, pos]) + 256 * hexval(p[i, pos + 1]) }
{ t[np] = $1; ch[np] = hexval($2); len[np] = NF - 2; for (k = 3; k <= NF; k++) p[np, k - 3] = $k; np++ }
BEGIN {
    np = 0; bad = 0
    split(CHANNELS, sets, ";")
    split(sets[1], before, " "); split(sets[2], after, " ")
}
function want(set, c) { return set == 1 ? before[c + 1] : after[c + 1] }
function moved() { for (c = 0; c < 12; c++) if (before[c + 1] != after[c + 1]) return 1; return 0 }
function intervals(from, step,    i) {
    for (i = from + 1; i < np; i++) if (t[i] - t[i - 1] != step) { fail("packet " i " came " t[i] - t[i - 1] " us after the one before, want " step); return }
}
'

# ---------------------------------------------------------------- Flysky
if run_model flysky 7 20000 20000; then
    awk -v NAME=Flysky -v CHANNELS="$(channels_of flysky)" "$AWK_LIB"'
    END {
        if (np < 20) { fail("only " np " packets"); exit 1 }
        for (i = 0; i < np; i++) if (len[i] != 21) { fail("packet " i " has " len[i] " bytes"); exit 1 }
        intervals(0, 1510000)
        for (i = 0; i < 3; i++) if (p[i, 0] != "aa" || ch[i] != 1) fail("packet " i " is no bind packet on channel 1")
        for (i = 3; i < np; i++) if (p[i, 0] != "55") { fail("packet " i " is no data packet"); break }
        id = hexval(p[0, 1]) + 256 * hexval(p[0, 2]) + 65536 * hexval(p[0, 3]) + 16777216 * hexval(p[0, 4])
        for (i = 1; i < np; i++) if (p[i, 1] p[i, 2] p[i, 3] p[i, 4] != p[0, 1] p[0, 2] p[0, 3] p[0, 4]) { fail("the ID changed at packet " i); break }
        if (id >= 999999) fail("derived ID " id " is not below 999999")
        o = int(id / 16) % 16; r = int(id / 2) % 8
        if (o >= 10) fail("channel offset " o " of the ID is not below 10")
        split("12 34 56 78 18 27 36 45 41 82 36 57 84 13 65 72 87 64 15 32 76 84 13 52 71 62 84 35 71 86 43 52", rows, " ")
        for (i = 0; i < 16; i++) {
            c = hexval(rows[r * 4 + int(i / 4) + 1])
            v = 10 * (int(i / 2) % 2 ? c % 16 : int(c / 16)) + (i % 2 ? 80 : 0)
            hop[id % 2 ? 15 - i : i] = v - o
        }
        for (i = 3; i < np; i++) if (ch[i] != hop[i % 16]) { fail("packet " i " on channel " ch[i] ", want " hop[i % 16]); break }
        if (!moved()) fail("the key moved no channel")
        # Channel words: the first data packets carry the first values, the last three the second
        for (set = 1; set <= 2; set++)
            for (k = 0; k < 3; k++) {
                i = set == 1 ? 3 + k : np - 3 + k
                for (c = 0; c < 8; c++) {
                    v = c <= 6 ? tdiv(want(set, c) * 497, 10000) + 1497 : 0
                    if (v < 0) v = 0
                    if (le16(i, 5 + 2 * c) != v) { fail("packet " i " channel " c + 1 ": " le16(i, 5 + 2 * c) ", want " v); exit 1 }
                }
            }
        if (!bad) print "ok: Flysky " np " packets, ID " id
        exit bad
    }' "$WORK/flysky/packets.txt" || fail "flysky packets"
fi

# ---------------------------------------------------------------- AFHDS-2A
if run_model afhds2a 8 70000 80000; then
    grep -q 'Manufacturer id: AABBCCDDEEFF112233445566' "$WORK/afhds2a/out.txt" || fail "AFHDS-2A: no serial number line"
    awk -v NAME=AFHDS-2A -v CHANNELS="$(channels_of afhds2a)" "$AWK_LIB"'
    END {
        if (np < 20) { fail("only " np " packets"); exit 1 }
        for (i = 0; i < np; i++) if (len[i] != 38) { fail("packet " i " has " len[i] " bytes"); exit 1 }
        if (t[0] < 50000000) fail("first packet at " t[0] " us, before 50000 ms")
        intervals(0, 3850000)
        for (i = 0; i < np; i++) {
            kind = i == 1 ? "aa" : "58"
            if (p[i, 0] != kind) { fail("packet " i " of kind " p[i, 0] ", want " kind); break }
            if (p[i, 5] p[i, 6] p[i, 7] p[i, 8] != "12345678") { fail("packet " i " carries receiver " p[i, 5] p[i, 6] p[i, 7] p[i, 8]); break }
            if (p[i, 37] != "00") { fail("packet " i " byte 37 is " p[i, 37]); break }
        }
        # Settings: 50 Hz, PWM/IBUS
        if (le16(1, 11) != 50 || p[1, 13] != "00" || p[1, 21] != "de") fail("settings packet: " le16(1, 11) " Hz, byte 13 " p[1, 13] ", byte 21 " p[1, 21])
        # Sixteen distinct hop channels in a fixed cycle
        for (i = 0; i < 16; i++) for (j = 0; j < i; j++) if (ch[i] == ch[j]) fail("hop channels " j " and " i " are the same")
        for (i = 16; i < np; i++) if (ch[i] != ch[i - 16]) { fail("hop cycle broken at packet " i); break }
        if (!moved()) fail("the key moved no channel")
        for (set = 1; set <= 2; set++)
            for (k = 0; k < 3; k++) {
                i = set == 1 ? 2 + k : np - 3 + k
                for (c = 0; c < 14; c++) {
                    v = 1500
                    if (c < 8) {
                        v = tdiv(want(set, c) * 497, 10000)
                        v = v <= -623 ? 875 : v >= 629 ? 2125 : v + 1497
                    }
                    if (le16(i, 9 + 2 * c) != v) { fail("packet " i " channel " c + 1 ": " le16(i, 9 + 2 * c) ", want " v); exit 1 }
                }
            }
        if (!bad) print "ok: AFHDS-2A " np " packets"
        exit bad
    }' "$WORK/afhds2a/packets.txt" || fail "afhds2a packets"
fi

# Checksum of a Hubsan packet: all 16 bytes sum to 0 mod 256.
HUBSAN_CRC='function sound(i,    s, k) { s = 0; for (k = 0; k < 16; k++) s += hexval(p[i, k]); return s % 256 == 0 }'

# ---------------------------------------------------------------- Hubsan, H107: the handshake
if run_model hubsan 9 150000 20000; then
    awk -v NAME="Hubsan H107" -v CHANNELS="$(channels_of hubsan)" "$AWK_LIB$HUBSAN_CRC"'
    END {
        if (np < 8) { fail("only " np " packets"); exit 1 }
        # The emulated chip answers zeros: bind states 1, 3, 1, then 9 again and again
        split("1 3 1 9", states, " ")
        for (i = 0; i < np; i++) {
            s = i < 4 ? states[i + 1] : 9
            if (len[i] != 16 || !sound(i)) { fail("packet " i " is not a sound 16-byte packet"); break }
            if (hexval(p[i, 0]) != s) { fail("packet " i " in bind state " p[i, 0] ", want " s); break }
            if (hexval(p[i, 1]) != ch[i] || ch[i] != ch[0]) { fail("packet " i " not on the session channel"); break }
            if (p[i, 6] p[i, 7] p[i, 8] p[i, 9] p[i, 10] != "08e4ea9e50") { fail("packet " i " lacks the fixed bytes"); break }
        }
        if (ch[0] % 10 != 0 || ch[0] < 20 || ch[0] > 130) fail("channel " ch[0] " is not one of 20..130")
        for (i = 1; i < 4; i++) if (t[i] - t[i - 1] != 8000000) fail("bind step " i " after " t[i] - t[i - 1] " us")
        for (i = 4; i < np; i++) if (t[i] - t[i - 1] != 22500000) { fail("repeat " i " after " t[i] - t[i - 1] " us"); break }
        if (!bad) print "ok: Hubsan H107 " np " bind packets"
        exit bad
    }' "$WORK/hubsan/packets.txt" || fail "hubsan packets"
fi

# ---------------------------------------------------------------- Hubsan, H301: data without binding
if run_model hubsan301 9 120000 120000 's/^Format=H107/Format=H301/'; then
    awk -v NAME="Hubsan H301" -v CHANNELS="$(channels_of hubsan301)" "$AWK_LIB$HUBSAN_CRC"'
    function stick(v,    x) { x = 128 + tdiv(128 * v, 10000); return x < 0 ? 0 : x > 255 ? 255 : x }
    END {
        if (np < 20) { fail("only " np " packets"); exit 1 }
        intervals(0, 10000000)
        if (p[0, 0] p[0, 1] p[0, 2] p[0, 3] != "4016fd82") fail("first packet starts " p[0, 0] " " p[0, 1] " " p[0, 2] " " p[0, 3])
        for (i = 0; i < np; i++) {
            if (len[i] != 16 || !sound(i)) { fail("packet " i " is not a sound 16-byte packet"); break }
            if (ch[i] != ch[0]) { fail("packet " i " changed channel"); break }
            if (p[i, 9] != "02" || p[i, 10] != "18" || p[i, 12] != "5c" || p[i, 14] != "f6") { fail("packet " i " lacks the H301 bytes"); break }
            if (i && p[i, 0] != "20") { fail("packet " i " of kind " p[i, 0]); break }
        }
        if (!moved()) fail("the key moved no channel")
        for (set = 1; set <= 2; set++)
            for (k = 0; k < 2; k++) {
                i = set == 1 ? 1 + k : np - 2 + k
                got = hexval(p[i, 8]) " " hexval(p[i, 6]) " " hexval(p[i, 2]) " " hexval(p[i, 4])
                w = stick(want(set, 0)) " " 255 - stick(want(set, 1)) " " stick(want(set, 2)) " " 255 - stick(want(set, 3))
                if (got != w) { fail("packet " i " sticks " got ", want " w); exit 1 }
            }
        if (!bad) print "ok: Hubsan H301 " np " packets"
        exit bad
    }' "$WORK/hubsan301/packets.txt" || fail "hubsan301 packets"
fi

# ---------------------------------------------------------------- Joysway
if run_model joysway 10 40000 40000; then
    awk -v NAME=Joysway -v CHANNELS="$(channels_of joysway)" "$AWK_LIB"'
    function scale(v,    x) { x = tdiv(v * 102, 10000) + 102; return x < 0 ? 0 : x > 255 ? 255 : x }
    END {
        if (np < 10) { fail("only " np " packets"); exit 1 }
        intervals(0, 6000000)
        for (i = 0; i < np; i++) {
            if (len[i] != 16) { fail("packet " i " has " len[i] " bytes"); break }
            s = 0; for (k = 0; k < 15; k++) s += hexval(p[i, k])
            if (s % 256 != hexval(p[i, 15])) { fail("packet " i " sum byte " p[i, 15]); break }
            if (p[i, 0] != (i ? "ff" : "dd") || p[i, 14] != (i ? "aa" : "30")) { fail("packet " i " marks " p[i, 0] " " p[i, 14]); break }
            if (p[i, 1] p[i, 2] p[i, 3] p[i, 4] != p[0, 1] p[0, 2] p[0, 3] p[0, 4]) { fail("the ID changed at packet " i); break }
            c = (i == 2 || i % 2) ? 48 : 48 + int(i / 2) % 22
            if (ch[i] != c) { fail("packet " i " on channel " ch[i] ", want " c); break }
            if (p[i, 8] p[i, 9] p[i, 12] p[i, 13] != "64646464") { fail("packet " i " unused bytes"); break }
        }
        if (hexval(p[0, 1]) < 248) fail("ID " p[0, 1] p[0, 2] p[0, 3] p[0, 4] " lacks its top bits")
        if (!moved()) fail("the key moved no channel")
        split("6 7 10 11", pos, " ")
        for (set = 1; set <= 2; set++)
            for (k = 0; k < 2; k++) {
                i = set == 1 ? 1 + k : np - 2 + k
                for (c = 0; c < 4; c++)
                    if (hexval(p[i, pos[c + 1]]) != scale(want(set, c))) { fail("packet " i " channel " c + 1 ": " hexval(p[i, pos[c + 1]]) ", want " scale(want(set, c))); exit 1 }
            }
        if (!bad) print "ok: Joysway " np " packets"
        exit bad
    }' "$WORK/joysway/packets.txt" || fail "joysway packets"
fi

finish
