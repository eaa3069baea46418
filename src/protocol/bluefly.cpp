// BlueFly protocol on the nRF24L01: plain 12-byte packets at 250 kbit/s, a
// cycle of six 100 µs steps per packet over 15 channels (start + 2i, the
// start from the ID), and five bind packets on a fixed address and channel
// 81 when asked or without a fixed ID (8000 ms binding period).
//
// Data: 0-7 channels 1 to 4 as 0..1023, low byte first; 8-9 channels 5 and
// 6 as 0..255; 10 ID byte 0; 11 sum of 0-10.
// Bind: 0 B1, 1 F1, 2-6 the data address, 7 the start channel, 8-9 0,
// 10 ID byte 0, 11 sum.
#include <cstring>

#include "config/model.h"
#include "protocol/nrf24_family.h"

namespace {

constexpr u8 NUM_CHANS = 15;
constexpr u8 bluefly_bind_addr[5] = {0x32, 0xAA, 0x45, 0x45, 0x78};

}  // namespace

static void bluefly_configure(Nrf24Run *run, Nrf24Link &link, int bind)
{
    link.bitrate = link.bind_bitrate = NRF24L01_BR_250K;
    memcpy(link.bind_addr, bluefly_bind_addr, 5);
    memcpy(link.addr, &run->id[4], 5);
    link.bind_chan = 81;
    const u8 start = (u8)(10 + run->id[8] % 40);
    for (int i = 0; i < NUM_CHANS; i++)
        link.chans[i] = (u8)(start + 2 * i);
    link.num_chans = NUM_CHANS;
    link.steps = 6;
    link.period = 100;
    nrf24_set_bind(run, bind || !Model.fixed_id, 5, 600, 8000);
    link.bk_set = NRF24_BK_A, link.bk_flags = NRF24_BK_ZERO_6_11 | NRF24_BK_REG14;
}

static u8 bluefly_build(Nrf24Run *run, u8 *p, int bind)
{
    if (bind) {
        p[0] = 0xB1;
        p[1] = 0xF1;
        memcpy(&p[2], run->link.addr, 5);
        p[7] = run->link.chans[0];
        p[8] = p[9] = 0;
    } else {
        for (int ch = 0; ch < 4; ch++)
            nrf24_put16le(&p[2 * ch], (u16)scale_channel(ch, 0, 1023));
        p[8] = (u8)scale_channel(4, 0, 255);
        p[9] = (u8)scale_channel(5, 0, 255);
    }
    p[10] = run->id[0];
    return nrf24_close_sum(p, 11);
}

NRF24_MEMBER(BlueFly_Cmds, bluefly_member,
    .proto = {.chip = NRF24L01, .numchan = 6, .default_numchan = 6},
    .configure = bluefly_configure, .build = bluefly_build);
