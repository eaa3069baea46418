// CG023 protocol (EAchine CG023 and the YD-829) on the nRF24L01 speaking
// XN297 frames at 1 Mbit/s: 15-byte payloads on a fixed XN297 address, 20
// bind packets on channel 45, then data every 8200 µs (YD-829 4100 µs) on
// one channel taken from the ID.
//
// Payload: 0 55 (bind AA), 1-2 ID, 3 throttle (0..255), 4 rudder,
// 5 elevator, 6 aileron (sign and magnitude), 7-9 trims of rudder, elevator
// and aileron (40 centred; with "Dyn Trims" half the stick), 10 flags
// (CG023: 0x01 channel 5 flip, 0x02 channel 6 light, 0x04 channel 7 picture,
// 0x08 channel 8 video, 0x10 channel 9 headless; YD-829: 0x10, 0x20, 0x40,
// 0x80 for channels 5 to 8, channel 9 unused), 11 rate (channel 5 on the
// YD-829: 0x02 high, else 0x01), 12-14 0. Bind packets carry centred
// controls.
#include <cstring>

#include "config/model.h"
#include "protocol/nrf24_family.h"

namespace {

const char *const cg023_opts[] = {"Format", "CG023", "YD-829", nullptr, "Dyn Trims", "Off", "On", nullptr, nullptr};
enum { OPT_FORMAT = 0, OPT_DYNTRIM = 1 };
enum { FORMAT_CG023 = 0, FORMAT_YD829 = 1 };
constexpr u8 cg023_addr[5] = {0x26, 0xA8, 0x67, 0x35, 0xCC};

}  // namespace

static void cg023_configure(Nrf24Run *run, Nrf24Link &link, int)
{
    link.framing = NRF24_XN297;
    nrf24_one_address(link, cg023_addr, 0x2D);
    link.chans[0] = (u8)(0x2E + run->id[0] % 0x20);
    link.num_chans = 1;
    link.period = link.bind_period = Model.proto_opts[OPT_FORMAT] == FORMAT_YD829 ? 4100 : 8200;
    link.bind_count = 20;
    link.bind_ms = (u32)link.period * 20 / 1000;
}

static u8 cg023_build(Nrf24Run *run, u8 *p, int bind)
{
    memset(p, 0, 15);
    p[0] = bind ? 0xAA : 0x55;
    p[1] = run->id[0];
    p[2] = run->id[1];
    if (bind)
        return 15;
    p[3] = (u8)scale_channel(2, 0, 255);
    static const u8 sticks[3] = {3, 1, 0};   // rudder, elevator, aileron
    for (int i = 0; i < 3; i++) {
        p[4 + i] = nrf24_sign_mag(sticks[i]);
        p[7 + i] = Model.proto_opts[OPT_DYNTRIM] ? (u8)scale_channel(sticks[i], 0, 0x80) : 0x40;
    }
    const bool yd = Model.proto_opts[OPT_FORMAT] == FORMAT_YD829;
    for (int ch = 4; ch < (yd ? 8 : 9); ch++)
        p[10] |= (u8)nrf24_flag(ch, (yd ? 0x10u : 0x01u) << (ch - 4));
    p[11] = yd && nrf24_channel(4) > 0 ? 0x02 : 0x01;
    return 15;
}

NRF24_MEMBER(CG023_Cmds, cg023_member,
    .proto = {.chip = NRF24L01, .numchan = 9, .default_numchan = 9, .autobind = PROTO_AUTOBIND_ALWAYS,
              .opts = cg023_opts},
    .configure = cg023_configure, .build = cg023_build);
