// FQ777 protocol (the FQ777-124 pocket drone) on the nRF24L01: plain
// packets at 250 kbit/s, packed least significant bit first and closed by a
// CRC-16, every 2000 µs over four fixed channels. Twenty bind packets on a
// fixed address (40 ms), then the address of two ID bytes, 00, E7, 67.
//
// Data before packing: 0 throttle, 1 rudder, 2 elevator, 3 aileron
// (0..200), 4-6 trims 64, 7 flags (0x01 channel 5 flip, 0x02 channel 6
// headless, 0x04 channel 7 return home, 0x08 channel 8 expert).
// Bind before packing: 0-4 the data address, 5 0, 6-7 FF.
// Every byte goes out bit-reversed, followed by the CRC-16 (polynomial
// 0x1021 from FFFF) of the packed bytes, high byte first: 10 bytes.
#include <cstring>

#include "protocol/nrf24_family.h"

namespace {

constexpr u8 fq777_chans[4] = {0x4D, 0x43, 0x27, 0x07};
constexpr u8 fq777_bind_addr[5] = {0xE7, 0xE7, 0xE7, 0xE7, 0x67};
constexpr u8 BODY = 8;

const char *const fq777_opts[] = {"Format", "124 SSV", nullptr, nullptr};

}  // namespace

static void fq777_configure(Nrf24Run *run, Nrf24Link &link, int)
{
    link.bitrate = link.bind_bitrate = NRF24L01_BR_250K;
    memcpy(link.bind_addr, fq777_bind_addr, 5);
    link.addr[0] = run->id[0];
    link.addr[1] = run->id[1];
    memcpy(&link.addr[2], "\x00\xE7\x67", 3);
    memcpy(link.chans, fq777_chans, 4);
    link.num_chans = 4;
    link.bind_chan = fq777_chans[0];
    link.period = 2000;
    nrf24_set_bind(run, 1, 20, 2000, 40);
}

static u8 fq777_build(Nrf24Run *run, u8 *p, int bind)
{
    if (bind) {
        memcpy(p, run->link.addr, 5);
        p[5] = 0;
        p[6] = p[7] = 0xFF;
    } else {
        static const u8 order[4] = {2, 3, 1, 0};
        for (int i = 0; i < 4; i++)
            p[i] = (u8)scale_channel(order[i], 0, 200);
        p[4] = p[5] = p[6] = 64;
        p[7] = (u8)(nrf24_flag(4, 0x01) | nrf24_flag(5, 0x02) | nrf24_flag(6, 0x04) | nrf24_flag(7, 0x08));
    }
    u16 crc = 0xFFFF;
    for (int i = 0; i < BODY; i++) {
        p[i] = bit_reverse(p[i]);
        crc = crc16_update(crc, p[i]);
    }
    nrf24_put16be(&p[BODY], crc);
    return BODY + 2;
}

NRF24_MEMBER(FQ777_Cmds, fq777_member,
    .proto = {.chip = NRF24L01, .numchan = 10, .default_numchan = 10, .autobind = PROTO_AUTOBIND_ALWAYS,
              .opts = fq777_opts},
    .configure = fq777_configure, .build = fq777_build);
