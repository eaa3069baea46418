// MT99XX protocol (MT9916, H7, YZ i6S and LS114) on the nRF24L01 speaking
// XN297 frames at 1 Mbit/s (YZ i6S: 250 kbit/s and unscrambled): 9-byte
// payloads on an XN297 address from the ID, every 2625 µs (YZ i6S 3125 µs)
// over the 16 channels of `data_freq` shifted by an offset from the ID,
// after 20 bind packets on a fixed address.
//
// Data: 0 throttle, 1 rudder, 2 elevator, 3 aileron (0..225, centre 112),
// 4-6 trims 20, 7 flags (0x80 channel 5 flip, 0x10 channel 6 light, 0x20
// channel 7 picture, 0x08 channel 8 video, rate 0x01 from channel 9), 8 sum.
// Bind: 0 20, 1-2 ID, 3-5 14 03 25, 6 format, 7 channel offset, 8 sum.
#include <cstring>

#include "config/model.h"
#include "protocol/nrf24_family.h"

namespace {

const char *const mt99xx_opts[] = {"Format", "MT9916", "H7", "YZ i6S", "LS114", nullptr, nullptr};
enum { FORMAT_MT9916 = 0, FORMAT_H7, FORMAT_YZ, FORMAT_LS114 };
constexpr u8 data_freq[16] = {0x02, 0x48, 0x0C, 0x3E, 0x16, 0x34, 0x20, 0x2A,
                              0x2A, 0x20, 0x34, 0x16, 0x3E, 0x0C, 0x48, 0x02};

}  // namespace

static u8 chan_offset;

static void mt99xx_configure(Nrf24Run *run, Nrf24Link &link, int)
{
    const bool yz = Model.proto_opts[0] == FORMAT_YZ;
    link.framing = yz ? NRF24_XN297_UNSCRAMBLED : NRF24_XN297;
    if (yz)
        link.bitrate = link.bind_bitrate = NRF24L01_BR_250K;
    memset(link.bind_addr, 0xCC, 5);
    link.addr[0] = link.addr[1] = 0xCC;
    memcpy(&link.addr[2], run->id, 3);
    chan_offset = (u8)((run->id[0] + run->id[1] + run->id[2]) & 0x0F);
    for (int i = 0; i < 16; i++)
        link.chans[i] = (u8)(data_freq[i] + chan_offset);
    link.num_chans = 16;
    link.bind_chan = 0x18;
    link.period = link.bind_period = yz ? 3125 : 2625;
    link.bind_count = 20;
    link.bind_ms = (u32)link.period * 20 / 1000;
}

static u8 mt99xx_build(Nrf24Run *run, u8 *p, int bind)
{
    if (bind) {
        p[0] = 0x20;
        p[1] = run->id[0];
        p[2] = run->id[1];
        memcpy(&p[3], "\x14\x03\x25", 3);
        p[6] = (u8)Model.proto_opts[0];
        p[7] = chan_offset;
    } else {
        static const u8 order[4] = {2, 3, 1, 0};   // throttle, rudder, elevator, aileron
        for (int i = 0; i < 4; i++)
            p[i] = (u8)scale_channel(order[i], 0, 225);
        p[4] = p[5] = p[6] = 0x20;
        p[7] = (u8)(nrf24_flag(4, 0x80) | nrf24_flag(5, 0x10) | nrf24_flag(6, 0x20) | nrf24_flag(7, 0x08) |
                    nrf24_flag(8, 0x01));
    }
    return nrf24_close_sum(p, 8);
}

NRF24_MEMBER(MT99XX_Cmds, mt99xx_member,
    .proto = {.chip = NRF24L01, .numchan = 9, .default_numchan = 9, .autobind = PROTO_AUTOBIND_ALWAYS,
              .opts = mt99xx_opts},
    .configure = mt99xx_configure, .build = mt99xx_build);
