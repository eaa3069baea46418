// HM830 protocol (the HM830 paper plane) on the nRF24L01: plain 7-byte
// packets at 1 Mbit/s with automatic acknowledgement, on channel 8 every
// 20000 µs. A packet that goes unacknowledged moves the link to the next of
// the seven channels of `rf_ch` and shortens the period to 14000 µs until an
// acknowledgement returns. It always binds first on a fixed address, for as
// long as it takes the receiver to acknowledge a bind packet.
//
// Data (throttle first): 0 throttle 0..200, 1 aileron, 2 elevator, 3 rudder
// (0..200, centre 100), 4 flags (0x80 channel 5 trim mode), 5 ID byte 0 XOR
// byte 1, 6 sum of 0-5. Bind: 0 BD, 1-5 the data address, 6 sum of 0-5.
#include <cstring>

#include "protocol/nrf24_family.h"
#include "protocol/spi/nrf24l01.h"

namespace {

constexpr u8 rf_ch[7] = {0x08, 0x35, 0x12, 0x24, 0x4B, 0x3A, 0x1C};
constexpr u16 PERIOD = 20000;
constexpr u16 PERIOD_LOST = 14000;

}  // namespace

static u8 lost_idx;

static void hm830_configure(Nrf24Run *run, Nrf24Link &link, int)
{
    memset(link.bind_addr, 0xC2, 5);
    memcpy(link.addr, &run->id[4], 5);
    link.bind_chan = rf_ch[0];
    link.chans[0] = rf_ch[0];
    link.num_chans = 1;
    link.period = link.bind_period = PERIOD;
    link.bind_count = NRF24_BIND_ENDLESS;
    link.bind_end = NRF24_END_ACK;
    link.ack_wait = 500;
    link.bk_set = NRF24_BK_A, link.bk_flags = NRF24_BK_ZERO_6_11;
    lost_idx = 0;
}

static u8 hm830_build(Nrf24Run *run, u8 *p, int bind)
{
    if (bind) {
        p[0] = 0xBD;
        memcpy(&p[1], run->link.addr, 5);
    } else {
        for (int ch = 0; ch < 4; ch++)
            p[ch] = (u8)scale_channel(ch, 0, 200);
        p[4] = (u8)nrf24_flag(4, 0x80);
        p[5] = run->id[0] ^ run->id[1];
    }
    return nrf24_close_sum(p, 6);
}

// A lost acknowledgement: try the next channel of rf_ch, at the shorter period.
static u16 hm830_before_send(Nrf24Run *run, u8 status)
{
    Nrf24Link &link = run->link;
    const bool lost = (status & (1 << NRF24L01_07_MAX_RT)) && !(status & (1 << NRF24L01_07_TX_DS));
    if (lost && run->packets) {
        lost_idx = (u8)((lost_idx + 1) % 7);
        link.chans[0] = rf_ch[lost_idx];
        link.period = PERIOD_LOST;
    } else if (status & (1 << NRF24L01_07_TX_DS)) {
        link.period = PERIOD;
    }
    return 0;
}

NRF24_MEMBER(HM830_Cmds, hm830_member,
    .proto = {.chip = NRF24L01, .numchan = 5, .default_numchan = 5, .autobind = PROTO_AUTOBIND_ALWAYS},
    .configure = hm830_configure, .build = hm830_build, .before_send = hm830_before_send);
