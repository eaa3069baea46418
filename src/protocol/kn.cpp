// KN protocol (WLToys and Feilun helicopters) on the nRF24L01: plain
// 16-byte packets on a 5-byte address from the ID, data at 250 kbit/s (or
// 1 Mbit/s with "1Mbps"), every 2000 µs (Feilun 1200 µs) over four channels,
// each packet sent twice on a channel. Five bind packets at 1 Mbit/s, 1000 µs
// apart, when asked or with "Re-bind".
//
// Data (throttle first): 0-1 throttle, 2-3 aileron, 4-5 elevator, 6-7
// rudder (0..1023, high byte first), 8-10 trims of aileron, elevator and
// rudder (64 centred; with "DynTrim" they follow the sticks), 11 0, 12 flags
// (0x01 channel 5 dual rate, 0x02 channel 6 throttle hold, 0x04 channel 7
// idle up, 0x40 channel 8 6G mode, 0x80 channel 9 with "1Mbps"), 13 format,
// 14 ID byte 0, 15 sum of 0-14.
// Bind: "KNDZ", 4-8 the data address, 9-12 hop channels, 13 format, 14 ID
// byte 0, 15 sum.
#include <cstring>

#include "config/model.h"
#include "protocol/nrf24_family.h"

namespace {

const char *const kn_opts[] = {"Re-bind", "No", "Yes", nullptr, "1Mbps", "No", "Yes", nullptr, "Format", "WLToys", "Feilun", nullptr, "DynTrim", "No", "Yes", nullptr, nullptr};
enum { OPT_REBIND = 0, OPT_1MBPS, OPT_FORMAT, OPT_DYNTRIM };
enum { FORMAT_WLTOYS = 0, FORMAT_FEILUN = 1 };

}  // namespace

static void kn_configure(Nrf24Run *run, Nrf24Link &link, int bind)
{
    link.bitrate = Model.proto_opts[OPT_1MBPS] ? NRF24L01_BR_1M : NRF24L01_BR_250K;
    link.period = Model.proto_opts[OPT_FORMAT] == FORMAT_FEILUN ? 1200 : 2000;
    link.repeat = 2;
    memcpy(link.addr, run->id, 5);
    memcpy(link.bind_addr, "KNDZK", 5);
    link.bind_chan = 83;
    nrf24_hops(link, 4, &run->id[4], 4, 76);
    nrf24_set_bind(run, bind, 5, 1000, 5);
    link.bk_set = NRF24_BK_A, link.bk_flags = NRF24_BK_REG14;
}

static u8 kn_build(Nrf24Run *run, u8 *p, int bind)
{
    const u8 format = (u8)Model.proto_opts[OPT_FORMAT];
    if (bind) {
        memcpy(p, "KNDZ", 4);
        memcpy(&p[4], run->link.addr, 5);
        memcpy(&p[9], run->link.chans, 4);
    } else {
        for (int ch = 0; ch < 4; ch++)
            nrf24_put16be(&p[2 * ch], (u16)scale_channel(ch, 0, 1023));
        for (int ch = 1; ch < 4; ch++)
            p[7 + ch] = Model.proto_opts[OPT_DYNTRIM] ? (u8)scale_channel(ch, 0, 128) : 64;
        p[11] = 0;
        p[12] = (u8)(nrf24_flag(4, 0x01) | nrf24_flag(5, 0x02) | nrf24_flag(6, 0x04) | nrf24_flag(7, 0x40));
        if (Model.proto_opts[OPT_1MBPS])
            p[12] |= (u8)nrf24_flag(8, 0x80);
    }
    p[13] = format;
    p[14] = run->id[0];
    return nrf24_close_sum(p, 15);
}

NRF24_MEMBER(KN_Cmds, kn_member,
    .proto = {.chip = NRF24L01, .numchan = 11, .default_numchan = 11, .bind_opt = OPT_REBIND, .opts = kn_opts},
    .configure = kn_configure, .build = kn_build);
