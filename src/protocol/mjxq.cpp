// MJXq protocol (MJX X-series, WLH08, H26 and the E010) on the nRF24L01
// speaking XN297 frames at 1 Mbit/s (E010 250 kbit/s): 16-byte payloads on
// an XN297 address from the ID every 150 µs over four channels, after 20
// bind packets on a fixed address.
//
// Payload: 0 throttle (0..255), 1 rudder, 2 elevator, 3 aileron (sign and
// magnitude), 4-6 trims 40, 7-9 ID, 10 flags (0x01 channel 5 flip, 0x02
// channel 6 light, 0x04 channel 7 picture, 0x08 channel 8 video, 0x10
// channel 9 headless, 0x20 channel 10 return home; bind: C0), 11-13 0,
// 14 format, 15 sum of 0-14.
#include <cstring>

#include "config/model.h"
#include "protocol/nrf24_family.h"

namespace {

const char *const mjxq_opts[] = {"Format", "WLH08", "X600", "X800", "H26D", "H26WH", "E010", nullptr, nullptr};
enum { FORMAT_WLH08 = 0, FORMAT_X600, FORMAT_X800, FORMAT_H26D, FORMAT_H26WH, FORMAT_E010 };
constexpr u8 mjxq_bind_addr[5] = {0x6D, 0x6A, 0x77, 0x77, 0x77};

}  // namespace

static void mjxq_configure(Nrf24Run *run, Nrf24Link &link, int)
{
    link.framing = NRF24_XN297;
    if (Model.proto_opts[0] == FORMAT_E010)
        link.bitrate = link.bind_bitrate = NRF24L01_BR_250K;
    memcpy(link.bind_addr, mjxq_bind_addr, 5);
    memcpy(link.addr, &run->id[3], 5);
    nrf24_hops(link, 4, &run->id[8], 0x0A, 0x46);
    link.bind_chan = link.chans[0];
    link.period = link.bind_period = 150;
    link.bind_count = 20;
    link.bind_ms = 3;
}

static u8 mjxq_build(Nrf24Run *run, u8 *p, int bind)
{
    memset(p, 0, 16);
    if (!bind) {
        p[0] = (u8)scale_channel(2, 0, 255);
        p[1] = nrf24_sign_mag(3);
        p[2] = nrf24_sign_mag(1);
        p[3] = nrf24_sign_mag(0);
        for (int ch = 4; ch < 10; ch++)
            p[10] |= (u8)nrf24_flag(ch, 1u << (ch - 4));
    } else {
        p[10] = 0xC0;
    }
    p[4] = p[5] = p[6] = 0x40;
    memcpy(&p[7], run->id, 3);
    p[14] = (u8)Model.proto_opts[0];
    return nrf24_close_sum(p, 15);
}

NRF24_MEMBER(MJXq_Cmds, mjxq_member,
    .proto = {.chip = NRF24L01, .numchan = 12, .default_numchan = 12, .autobind = PROTO_AUTOBIND_ALWAYS,
              .opts = mjxq_opts},
    .configure = mjxq_configure, .build = mjxq_build);
