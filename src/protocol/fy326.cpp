// FY326 protocol (FY326 and FY319 quadcopters) on the nRF24L01: plain
// 15-byte packets at 250 kbit/s on a 3-byte address (5-byte for the FY319)
// from the ID, every 1500 µs over a channel list of five. Binding is a
// handshake on channel 23: bind packets until the receiver answers with
// its own header and our ID, for as long as that takes.
//
// Data: 0 24, 1-3 ID, 4 throttle, 5 rudder, 6 elevator, 7 aileron (0..200),
// 8-11 trims 100, 12 flags (0x01 channel 5 flip, 0x02 channel 6 headless,
// 0x04 channel 7 return home, 0x08 channel 8 calibrate, 0x40 expert rates),
// 13 format, 14 sum of 0-13.
// Bind: 0 24, 1-3 ID, 4-8 the channel list, 9-12 0, 13 format, 14 sum.
// Answer: 0 24, 1-3 our ID, the rest free.
#include <cstring>

#include "config/model.h"
#include "protocol/nrf24_family.h"

namespace {

const char *const fy326_opts[] = {"Format", "FY326", "FY319", nullptr, "Expert", "On", "Off", nullptr, nullptr};
enum { OPT_FORMAT = 0, OPT_EXPERT = 1 };
enum { FORMAT_FY326 = 0, FORMAT_FY319 = 1 };
enum { EXPERT_ON = 0, EXPERT_OFF = 1 };
constexpr u8 HEADER = 0x24;
constexpr u8 LEN = 15;
constexpr u8 fy326_bind_addr[5] = {0x15, 0x59, 0x23, 0xC6, 0x29};

}  // namespace

static void fy326_configure(Nrf24Run *run, Nrf24Link &link, int)
{
    link.bitrate = link.bind_bitrate = NRF24L01_BR_250K;
    link.addr_len = Model.proto_opts[OPT_FORMAT] == FORMAT_FY319 ? 5 : 3;
    memcpy(link.addr, run->id, link.addr_len);
    memcpy(link.bind_addr, fy326_bind_addr, 5);
    link.bind_chan = 23;
    nrf24_hops(link, 5, &run->id[4], 0x10, 0x3F);
    link.period = link.bind_period = 1500;
    link.bind_count = NRF24_BIND_ENDLESS;
    link.bind_end = NRF24_END_ANSWER;
    link.answer_len = LEN;
    link.bk_set = NRF24_BK_D;
}

static u8 fy326_build(Nrf24Run *run, u8 *p, int bind)
{
    memset(p, 0, LEN);
    p[0] = HEADER;
    memcpy(&p[1], run->id, 3);
    if (bind) {
        memcpy(&p[4], run->link.chans, 5);
    } else {
        static const u8 order[4] = {2, 3, 1, 0};   // throttle, rudder, elevator, aileron
        for (int i = 0; i < 4; i++) {
            p[4 + i] = (u8)scale_channel(order[i], 0, 200);
            p[8 + i] = 100;
        }
        p[12] = (u8)(nrf24_flag(4, 0x01) | nrf24_flag(5, 0x02) | nrf24_flag(6, 0x04) | nrf24_flag(7, 0x08));
        if (Model.proto_opts[OPT_EXPERT] == EXPERT_ON)
            p[12] |= 0x40;
    }
    p[13] = (u8)Model.proto_opts[OPT_FORMAT];
    return nrf24_close_sum(p, LEN - 1);
}

// The receiver's answer repeats the header and our ID.
static int fy326_answer(Nrf24Run *run, const u8 *data, u8 len)
{
    return len == LEN && data[0] == HEADER && memcmp(&data[1], run->id, 3) == 0;
}

NRF24_MEMBER(FY326_Cmds, fy326_member,
    .proto = {.chip = NRF24L01, .numchan = 11, .default_numchan = 11, .autobind = PROTO_AUTOBIND_ALWAYS,
              .opts = fy326_opts},
    .configure = fy326_configure, .build = fy326_build, .answer = fy326_answer);
