// SLT protocol on the nRF24L01: 7-byte plain packets at 250 kbit/s on a
// 4-byte address from the ID, three sends per 22 ms frame (1000, 1000 and
// 20000 µs apart) hopping over 15 channels, and every 100 frames one bind
// packet on channel 80 so that a receiver can bind at any time.
//
// Data: 0-3 low bytes of the 10-bit aileron, elevator, throttle and rudder,
// 4 their two high bits each (aileron in bits 0-1 ... rudder in bits 6-7),
// 5 channel 5 and 6 channel 6 as 0..255.
// Bind: 0-3 the data address, 4-6 "SLT".
#include <cstring>

#include "protocol/nrf24_family.h"

namespace {

constexpr u16 FRAME_STEPS[3] = {1000, 1000, 20000};
constexpr u32 BIND_EVERY = 100 * 3;   // packets: one bind packet each 100 frames

constexpr Nrf24Link slt_link = {
    .framing = NRF24_PLAIN, .bitrate = NRF24L01_BR_250K, .bind_bitrate = NRF24L01_BR_250K, .addr_len = 4,
    .bind_addr_len = 4, .addr = {}, .bind_addr = {0x7E, 0xB8, 0x63, 0xA9}, .bind_chan = 80, .chans = {}, .num_chans = 15,
    .bk_set = NRF24_BK_A, .bk_flags = NRF24_BK_ZERO_6_11 | NRF24_BK_REG14,
};

}  // namespace

static void slt_configure(Nrf24Run *run, Nrf24Link &link, int)
{
    link = slt_link;
    memcpy(link.addr, run->id, 4);
    nrf24_spread_channels(link.chans, 15, &run->id[4], 3, 75);
}

static u8 slt_build(Nrf24Run *run, u8 *p, int bind)
{
    if (bind) {
        memcpy(p, run->link.addr, 4);
        memcpy(&p[4], "SLT", 3);
        return 7;
    }
    p[4] = 0;
    for (int ch = 0; ch < 4; ch++) {
        const s32 v = scale_channel(ch, 0, 1023);
        p[ch] = (u8)v;
        p[4] |= (u8)((v >> 8) << (2 * ch));
    }
    p[5] = (u8)scale_channel(4, 0, 255);
    p[6] = (u8)scale_channel(5, 0, 255);
    return 7;
}

// The frame's rhythm, and the bind packet at the start of every hundredth frame.
static u16 slt_before_send(Nrf24Run *run, u8)
{
    if (run->packets % BIND_EVERY == 0)
        nrf24_send_bind_now(run);
    run->link.period = FRAME_STEPS[run->packets % 3];
    return 0;
}

NRF24_MEMBER(SLT_Cmds, slt_member,
    .proto = {.chip = NRF24L01, .numchan = 6, .default_numchan = 6, .autobind = PROTO_AUTOBIND_ALWAYS},
    .configure = slt_configure, .build = slt_build, .before_send = slt_before_send);
