// SymaX protocol on the nRF24L01: plain 10-byte packets at 250 kbit/s (the
// X5C: 16 bytes at 1 Mbit/s) on a 5-byte address from the ID, one every
// 4000 µs over the four channels of `chans`, after four bind packets on the
// bind address.
//
// Data: 0 throttle (0..255), 1 elevator, 2 rudder, 3 aileron (sign and
// magnitude), 4 flags (0x80 channel 5 video, 0x40 channel 6 picture, 0x20
// channel 7 flip, 0x10 channel 8 headless), 5-7 trims 0, 8 ID byte 0, then
// (X5C) six zero bytes; last byte: XOR of the others with 0x55.
// Bind: 0-4 the data address, AA up to the last byte, XOR check as above.
#include <cstring>

#include "config/model.h"
#include "protocol/nrf24_family.h"

namespace {

const char *const symax_opts[] = {"SymaX5C", "Off", "On", nullptr, nullptr};
enum { X5C_OFF = 0, X5C_ON = 1 };

constexpr Nrf24Link symax_link = {
    .framing = NRF24_PLAIN, .bitrate = NRF24L01_BR_250K, .bind_bitrate = NRF24L01_BR_250K, .addr_len = 5,
    .bind_addr_len = 5, .addr = {}, .bind_addr = {0xAB, 0xAC, 0xAD, 0xAE, 0xAF}, .bind_chan = 8, .chans = {},
    .num_chans = 4, .repeat = 1, .steps = 1, .period = 4000, .bind_period = 4000, .bind_count = 4,
    .bind_end = NRF24_END_COUNT, .bind_ms = 16, .bk_set = NRF24_BK_C, .bk_flags = NRF24_BK_ZERO_6_11 | NRF24_BK_REG14,
};

}  // namespace

static u8 symax_len;

static void symax_configure(Nrf24Run *run, Nrf24Link &link, int)
{
    link = symax_link;
    if (Model.proto_opts[0] == X5C_ON)
        link.bitrate = link.bind_bitrate = NRF24L01_BR_1M;
    symax_len = Model.proto_opts[0] == X5C_ON ? 16 : 10;
    memcpy(link.addr, run->id, 5);
    nrf24_spread_channels(link.chans, 4, &run->id[4], 10, 74);
}

static u8 symax_build(Nrf24Run *run, u8 *p, int bind)
{
    memset(p, bind ? 0xAA : 0x00, symax_len);
    if (bind) {
        memcpy(p, run->link.addr, 5);
    } else {
        p[0] = (u8)scale_channel(2, 0, 255);
        p[1] = nrf24_sign_mag(1);
        p[2] = nrf24_sign_mag(3);
        p[3] = nrf24_sign_mag(0);
        p[4] = (u8)(nrf24_flag(4, 0x80) | nrf24_flag(5, 0x40) | nrf24_flag(6, 0x20) | nrf24_flag(7, 0x10));
        p[8] = run->id[0];
    }
    u8 check = 0x55;
    for (int i = 0; i < symax_len - 1; i++)
        check ^= p[i];
    p[symax_len - 1] = check;
    return symax_len;
}

NRF24_MEMBER(SYMAX_Cmds, symax_member,
    .proto = {.chip = NRF24L01, .numchan = 9, .default_numchan = 6, .autobind = PROTO_AUTOBIND_ALWAYS,
              .opts = symax_opts},
    .configure = symax_configure, .build = symax_build);
