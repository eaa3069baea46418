// H8-3D protocol (JJRC H8 3D and relatives) on the nRF24L01 speaking XN297
// frames at 1 Mbit/s: 20-byte payloads on a fixed XN297 address every 450 µs
// over four channels from the ID, after ten bind packets on channel 6.
//
// Payload: 0 13, 1-4 ID, 5-6 0, 7 throttle (0..255), 8 rudder, 9 elevator,
// 10 aileron (sign and magnitude), 11-13 trims 20, 14-16 0, 17 flags (0x01
// channel 5 flip, 0x04 channel 6 light, 0x08 channel 7 rotate 180, 0x10
// channel 8 headless, 0x20 channel 9 return home, 0x40 channel 10
// calibrate), 18 rate 02, 19 sum of 0-18. Bind packets have flags 0xC0 and
// centred controls.
#include <cstring>

#include "protocol/nrf24_family.h"

namespace {

constexpr u8 h8_addr[5] = {0xC4, 0x57, 0x09, 0x65, 0x21};
constexpr u8 FLAG_BITS[6] = {0x01, 0x04, 0x08, 0x10, 0x20, 0x40};

}  // namespace

static void h8_3d_configure(Nrf24Run *run, Nrf24Link &link, int)
{
    link.framing = NRF24_XN297;
    nrf24_one_address(link, h8_addr, 6);
    nrf24_hops(link, 4, run->id, 0x10, 0x4F);
    link.period = link.bind_period = 450;
    link.bind_count = 10;
    link.bind_ms = 5;
}

static u8 h8_3d_build(Nrf24Run *run, u8 *p, int bind)
{
    memset(p, 0, 20);
    p[0] = 0x13;
    memcpy(&p[1], run->id, 4);
    p[11] = p[12] = p[13] = 0x20;
    p[18] = 0x02;
    if (bind) {
        p[8] = p[9] = p[10] = 0x00;
        p[17] = 0xC0;
    } else {
        p[7] = (u8)scale_channel(2, 0, 255);
        p[8] = nrf24_sign_mag(3);
        p[9] = nrf24_sign_mag(1);
        p[10] = nrf24_sign_mag(0);
        for (int i = 0; i < 6; i++)
            p[17] |= (u8)nrf24_flag(4 + i, FLAG_BITS[i]);
    }
    return nrf24_close_sum(p, 19);
}

NRF24_MEMBER(H8_3D_Cmds, h8_3d_member,
    .proto = {.chip = NRF24L01, .numchan = 11, .default_numchan = 11, .autobind = PROTO_AUTOBIND_ALWAYS},
    .configure = h8_3d_configure, .build = h8_3d_build);
