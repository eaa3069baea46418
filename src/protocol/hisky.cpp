// HiSky protocol on the nRF24L01: 10-byte plain packets at 1 Mbit/s
// (250 kbit/s for the HK310 three-channel receivers), a cycle of ten 100 µs
// steps per packet hopping over 20 channels, and five bind packets on a fixed
// address and channel 81 when asked or when the model has no fixed ID.
//
// Data: 0-6 channels 1 to 7 as 0..255, 7-8 ID bytes 0 and 1, 9 sum of 0-8.
// Bind: 0 AA, 1-5 the data address, 6 first hop channel, 7 eleventh hop
// channel, 8 55, 9 sum of 0-8.
#include <cstring>

#include "config/model.h"
#include "protocol/nrf24_family.h"

namespace {

const char *const hisky_opts[] = {"Format", "Default", "HK310 3Ch", nullptr, nullptr};
enum { FORMAT_DEFAULT = 0, FORMAT_HK310 = 1 };

constexpr Nrf24Link hisky_link = {
    .framing = NRF24_PLAIN, .bitrate = NRF24L01_BR_1M, .bind_bitrate = NRF24L01_BR_1M, .addr_len = 5, .bind_addr_len = 5,
    .addr = {}, .bind_addr = {0x12, 0x23, 0x23, 0x45, 0x78}, .bind_chan = 81, .chans = {}, .num_chans = 20, .repeat = 1,
    .steps = 10, .period = 100,
    .bk_set = NRF24_BK_A, .bk_flags = NRF24_BK_ZERO_6_11 | NRF24_BK_REG14,
};

}  // namespace

static void hisky_configure(Nrf24Run *run, Nrf24Link &link, int bind)
{
    link = hisky_link;
    if (Model.proto_opts[0] == FORMAT_HK310)
        link.bitrate = link.bind_bitrate = NRF24L01_BR_250K;
    memcpy(link.addr, &run->id[4], 5);
    nrf24_spread_channels(link.chans, 20, run->id, 2, 80);
    nrf24_set_bind(run, bind || !Model.fixed_id, 5, 1000, 8000);
}

static u8 hisky_build(Nrf24Run *run, u8 *p, int bind)
{
    if (bind) {
        p[0] = 0xAA;
        memcpy(&p[1], run->link.addr, 5);
        p[6] = run->link.chans[0];
        p[7] = run->link.chans[10];
        p[8] = 0x55;
    } else {
        for (int ch = 0; ch < 7; ch++)
            p[ch] = (u8)scale_channel(ch, 0, 255);
        p[7] = run->id[0];
        p[8] = run->id[1];
    }
    return nrf24_close_sum(p, 9);
}

NRF24_MEMBER(HiSky_Cmds, hisky_member,
    .proto = {.chip = NRF24L01, .numchan = 7, .default_numchan = 6, .opts = hisky_opts},
    .configure = hisky_configure, .build = hisky_build);
