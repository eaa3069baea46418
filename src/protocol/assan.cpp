// ASSAN protocol on the nRF24L01: plain 20-byte packets on a 4-byte address
// from the ID. Binding (when asked) runs at 1 Mbit/s on channel 3: bind
// packets, and between them the transmitter listens for the receiver's
// 20-byte packet that names the two data channels; data then runs at
// 250 kbit/s, a pair of packets (one per channel) each 12000 µs: 2000 µs
// from the first to the second, then 5000 + 5000 µs to the next pair.
//
// Data: 0-3 the data address, 4-19 channels 1 to 8 as pulse widths
// 1000..2000 µs, high byte first.
// Bind: 0-3 the data address, 4-6 "BND", 7-18 0, 19 sum of 0-18.
// Answer: 0-2 "ASN", 3-4 the two data channels, 19 sum of 0-18.
#include <cstring>

#include "protocol/nrf24_family.h"

namespace {

constexpr u8 LEN = 20;
constexpr u16 PAIR_STEPS[3] = {2000, 5000, 5000};

}  // namespace

static u8 slot;

static void assan_configure(Nrf24Run *run, Nrf24Link &link, int bind)
{
    link.bitrate = NRF24L01_BR_250K;
    link.addr_len = 4;
    memcpy(link.addr, run->id, 4);
    memcpy(link.bind_addr, "\x80\x80\x80\xB8", 4);
    link.bind_chan = 3;
    link.chans[0] = 0x18;   // until the receiver names its channels
    link.chans[1] = 0x48;
    link.num_chans = 2;
    link.period = PAIR_STEPS[0];
    nrf24_set_bind(run, bind, NRF24_BIND_ENDLESS, 2000, 0);
    link.bind_end = NRF24_END_ANSWER;
    link.answer_len = LEN;
    slot = 0;
}

static u8 assan_build(Nrf24Run *run, u8 *p, int bind)
{
    memcpy(p, run->link.addr, 4);
    if (bind) {
        memset(&p[4], 0, LEN - 4);
        memcpy(&p[4], "BND", 3);
        p[LEN - 1] = nrf24_sum(p, LEN - 1);
    } else {
        for (int ch = 0; ch < 8; ch++)
            nrf24_put16be(&p[4 + 2 * ch], (u16)scale_channel(ch, 1000, 2000));
    }
    return LEN;
}

static int assan_answer(Nrf24Run *run, const u8 *data, u8 len)
{
    if (len != LEN || memcmp(data, "ASN", 3) != 0 || data[LEN - 1] != nrf24_sum(data, LEN - 1))
        return 0;
    run->link.chans[0] = data[3] & 0x7F;
    run->link.chans[1] = data[4] & 0x7F;
    return 1;
}

// Three steps per pair: two sends and a quiet step.
static u16 assan_before_send(Nrf24Run *run, u8)
{
    const u8 now = slot;
    slot = (u8)((slot + 1) % 3);
    if (now == 2)
        return PAIR_STEPS[2];
    run->link.period = PAIR_STEPS[now];
    return 0;
}

NRF24_MEMBER(ASSAN_Cmds, assan_member,
    .proto = {.chip = NRF24L01, .numchan = 8, .default_numchan = 8},
    .configure = assan_configure, .build = assan_build, .answer = assan_answer, .before_send = assan_before_send);
