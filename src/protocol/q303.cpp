// Q303 protocol (Q303, CX35, CX10D and CX10WD) on the nRF24L01 speaking
// XN297 frames: the Q303 at 250 kbit/s unscrambled with 10-byte payloads
// every 1500 µs, the others at 1 Mbit/s scrambled with 11-byte payloads every
// 3000 µs; four bind packets on the XN297 bind address, then the address
// 55 + four ID bytes; four hop channels (16 for the CX10D).
//
// Q303 data: 0-1 aileron, 2-3 elevator, 4-5 throttle, 6-7 rudder (0..1000,
// high byte first), 8 flags (0x01 channel 5 flip, 0x02 channel 6 LED,
// 0x04 channel 7 headless, 0x08 channel 8 return home), 9 sum of 0-8.
// Other data: 0 throttle, 1 rudder, 2 elevator, 3 aileron (0..255), 4-6 trims
// 40, 7 the same flags, 8 channel 9 and up (0x01 picture, 0x02 video), 9
// format, 10 sum of 0-9.
// Bind: 0 AA, 1-4 ID, then 0 up to the sum.
#include <cstring>

#include "config/model.h"
#include "protocol/nrf24_family.h"

namespace {

const char *const q303_opts[] = {"Format", "Q303", "CX35", "CX10D", "CX10WD", nullptr, nullptr};
enum { FORMAT_Q303 = 0, FORMAT_CX35, FORMAT_CX10D, FORMAT_CX10WD };
constexpr u8 q303_bind_addr[5] = {0xCC, 0x6C, 0x47, 0x90, 0x53};

}  // namespace

static u8 q303_len;

static void q303_configure(Nrf24Run *run, Nrf24Link &link, int)
{
    const u8 format = (u8)Model.proto_opts[0];
    const bool q303 = format == FORMAT_Q303;
    link.framing = q303 ? NRF24_XN297_UNSCRAMBLED : NRF24_XN297;
    if (q303)
        link.bitrate = link.bind_bitrate = NRF24L01_BR_250K;
    q303_len = q303 ? 10 : 11;
    memcpy(link.bind_addr, q303_bind_addr, 5);
    link.addr[0] = 0x55;
    memcpy(&link.addr[1], run->id, 4);
    link.num_chans = format == FORMAT_CX10D ? 16 : 4;
    nrf24_spread_channels(link.chans, link.num_chans, &run->id[4], 0x0A, 0x4B);
    link.bind_chan = 0x02;
    link.period = link.bind_period = q303 ? 1500 : 3000;
    link.bind_count = 4;
    link.bind_ms = q303 ? 6 : 12;
}

static u8 q303_flags()
{
    return (u8)(nrf24_flag(4, 0x01) | nrf24_flag(5, 0x02) | nrf24_flag(6, 0x04) | nrf24_flag(7, 0x08));
}

static u8 q303_build(Nrf24Run *run, u8 *p, int bind)
{
    memset(p, 0, q303_len);
    if (bind) {
        p[0] = 0xAA;
        memcpy(&p[1], run->id, 4);
    } else if (q303_len == 10) {
        for (int ch = 0; ch < 4; ch++)
            nrf24_put16be(&p[2 * ch], (u16)scale_channel(ch, 0, 1000));
        p[8] = q303_flags();
    } else {
        static const u8 order[4] = {2, 3, 1, 0};   // throttle, rudder, elevator, aileron
        for (int i = 0; i < 4; i++)
            p[i] = (u8)scale_channel(order[i], 0, 255);
        p[4] = p[5] = p[6] = 0x40;
        p[7] = q303_flags();
        p[8] = (u8)(nrf24_flag(8, 0x01) | nrf24_flag(9, 0x02));
        p[9] = (u8)Model.proto_opts[0];
    }
    return nrf24_close_sum(p, q303_len - 1);
}

NRF24_MEMBER(Q303_Cmds, q303_member,
    .proto = {.chip = NRF24L01, .numchan = 11, .default_numchan = 11, .autobind = PROTO_AUTOBIND_ALWAYS,
              .opts = q303_opts},
    .configure = q303_configure, .build = q303_build);
