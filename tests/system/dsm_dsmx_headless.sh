#!/bin/bash
# The shipped DSMX example model (8 channels, return link on) transmits from
# start-up without binding: after the chip set-up and 10000 + 10000 protocol
# timer units the first data packet goes out, every packet is sent twice, a
# frame of two packets lasts 22000 units, the slots carry the mixer's channel
# values before and after keys move two sticks, and the sends hop over 23
# different channels in a fixed cycle. Run on the manual clock (exact times).
. "$(dirname "$0")/lib.bash" "$@"

FS=$(shipped_fs "$WORK")
MODEL=$FS/models/model5.ini
grep -qi '^protocol *= *DSMX' "$MODEL" || die "models/model5.ini is not a DSMX model"
NCH=$(sed -n 's/^num_channels *= *\([0-9]*\).*/\1/Ip' "$MODEL" | head -n1)
[ "$NCH" = 8 ] || die "models/model5.ini has $NCH channels, this check expects 8"

# Throttle up three steps and aileron up one between the two halves
run_emu "$WORK" 'wait 200000\nchannels\nkey e\nkey e\nkey e\nkey r\nwait 200000\nchannels\npower-off\n' \
    --manual-clock --model 5 --radio-log "$WORK/radio.log"
rc=$?
[ $rc -eq 0 ] || die "emu_at9 exited $rc" "$WORK/out.txt"

# The mixer's channels 1-8 at each "channels" line
WANT=$(awk '/^channels:/ { for (c = 2; c <= 9; c++) printf "%s ", $c }' "$WORK/out.txt")

awk -v want="$WANT" '
    function hexval(h) { return (index("0123456789abcdef", substr(h, 1, 1)) - 1) * 16 + index("0123456789abcdef", substr(h, 2, 1)) - 1 }
    function fail(msg) { print "FAIL: " msg; bad = 1 }
    # The 11-bit on-air value of a channel value: x * 682 / 10000 + 1024, truncated, clamped to 0..2047
    function onair(v,    x) { x = int(v * 682 / 10000) + 1024; return x < 0 ? 0 : x > 2047 ? 2047 : x }
    # Checks every slot of packet i against the channel values of phase ph (0 before the keys, 1 after)
    function check_slots(i, ph,    k, w, n, val) {
        for (k = 0; k < 7; k++) {
            w = hexval(p[i, 2 + 2 * k]) * 256 + hexval(p[i, 3 + 2 * k])
            if (w == 65535) continue
            if (w >= 32768) w -= 32768
            n = int(w / 2048); val = w % 2048
            if (n >= 8) { fail("packet " i " slot " k " names channel " n + 1 " of 8"); return }
            if (val != onair(v[ph * 8 + n + 1])) { fail("packet " i " channel " n + 1 ": " val ", want " onair(v[ph * 8 + n + 1]) " (phase " ph ")"); return }
        }
    }
    BEGIN { np = 0; bad = 0; bindregs = 0; listen = 0; setup = -1 }
    /^#/ { next }
    $2 == "CYRF6936" {
        n = 0
        for (i = 3; i <= NF && $i != "#"; i++) b[n++] = $i
        if (setup < 0 && n == 4 && b[0] == "a4") setup = $1
        if (n == 2 && b[0] == "80") channel = hexval(b[1])
        if (n == 2 && b[0] == "90" && b[1] == "4a") bindregs++
        if (n == 2 && b[0] == "85" && b[1] == "80") listen++
        if (n == 17 && b[0] == "a0") {
            t[np] = $1; ch[np] = channel
            for (i = 0; i < 16; i++) p[np, i] = b[i + 1]
            np++
        }
    }
    END {
        if (np < 40) { fail("only " np " packets"); exit 1 }
        # No binding: no bind registers, no packet on the bind channel, the first data packet 20000 after set-up
        if (bindregs) fail("bind registers written at start-up")
        if (t[0] - setup != 20000000) fail("first packet " t[0] - setup " us after the chip set-up, want 20000000")
        for (i = 0; i < np; i++) if (p[i, 0] != p[0, 0] || p[i, 1] != p[0, 1]) { fail("packet " i " has another header"); break }
        # Each packet twice, two packets a frame, 22000 units a frame
        for (i = 0; i + 1 < np; i += 2) {
            for (k = 0; k < 16; k++) if (p[i, k] != p[i + 1, k]) { fail("send " i + 1 " is not a repeat of send " i); i = np; break }
        }
        for (i = 0; i + 4 < np; i++) if (t[i + 4] - t[i] != 22000000) { fail("frame of " t[i + 4] - t[i] " us at send " i); break }
        for (i = 0; i < np; i += 2) {
            second = (i / 2) % 2
            if ((hexval(p[i, 2]) >= 128) != second) { fail("second-packet flag wrong in send " i); break }
        }
        if (listen < 2 * int(np / 4)) fail("only " listen " receive windows for " np " sends")
        # Hops: 23 different channels in 3..76, then the same cycle again
        for (i = 0; i < np; i++) used[ch[i]] = 1
        nused = 0; for (c in used) { nused++; if (c + 0 < 3 || c + 0 > 76) fail("hop channel " c " outside 3..76") }
        if (nused != 23) fail(nused " hop channels, want 23")
        for (i = 0; i + 23 < np; i++) if (ch[i + 23] != ch[i]) { fail("hop cycle breaks at send " i); break }
        for (i = 0; i + 1 < np; i++) if (ch[i + 1] == ch[i]) { fail("no hop after send " i); break }
        # Channel values before the keys (early packets) and after (the last frame)
        if (split(want, v, " ") != 16) { fail("expected two channels lines"); exit 1 }
        moved = 0
        for (c = 1; c <= 8; c++) if (v[c] != v[c + 8]) moved++
        if (moved < 2) fail("the keys moved " moved " channels")
        t_early = t[0] + (t[np - 1] - t[0]) * 2 / 5
        early = 0
        for (i = 0; i < np && t[i] < t_early; i++) { check_slots(i, 0); early++ }
        if (early < 8) fail("too few packets before the keys")
        for (i = np - 4; i < np; i++) check_slots(i, 1)
        if (!bad) print "ok: " np " packets on " nused " channels"
        exit bad
    }' "$WORK/radio.log" || fail "DSMX packets"
finish
