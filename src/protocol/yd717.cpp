// YD717 protocol (and the Sky Walker, XinXun, Ni Hui and SymaX4 variants)
// on the nRF24L01: plain packets of 8 or 9 bytes at 1 Mbit/s on a 5-byte
// address from the ID and the fixed channel 60, one every 1000 µs with
// automatic acknowledgement (500 µs while one is awaited); the first packet
// that goes unacknowledged starts five bind packets on the bind address.
//
// Data: 0 throttle, 1 rudder, 2 elevator, 3 aileron (0..255), 4 flags
// (0x01 channel 5 flip, 0x02 channel 6 light, 0x04 channel 7 picture, 0x08
// channel 8 video, 0x10 channel 9 headless), 5-6 ID bytes 0-1; 8-byte
// formats: 7 sum; 9-byte formats: 7 format number, 8 sum.
// Bind: 0-4 the data address, 5 56, 6 AA, then the format number (9-byte
// formats) and the sum.
#include <cstring>

#include "config/model.h"
#include "protocol/nrf24_family.h"
#include "protocol/spi/nrf24l01.h"

namespace {

const char *const yd717_opts[] = {"Format", "YD717", "Sky Wlkr", "XinXun", "Ni Hui", "SymaX4", nullptr, "USE A.ACK", "Yes", "No", nullptr, nullptr};
enum { OPT_FORMAT = 0, OPT_ACK = 1 };
enum { FORMAT_YD717 = 0, FORMAT_SKYWLKR, FORMAT_XINXUN, FORMAT_NIHUI, FORMAT_SYMAX4 };
enum { ACK_YES = 0, ACK_NO = 1 };
constexpr u8 BIND_PACKETS = 5;

constexpr Nrf24Link yd717_link = {
    .framing = NRF24_PLAIN, .bitrate = NRF24L01_BR_1M, .bind_bitrate = NRF24L01_BR_1M, .addr_len = 5, .bind_addr_len = 5,
    .addr = {}, .bind_addr = {0x65, 0x65, 0x65, 0x65, 0x65}, .bind_chan = 60, .chans = {60}, .num_chans = 1, .repeat = 1,
    .steps = 1, .period = 1000, .bind_period = 1000,
    .bk_set = NRF24_BK_B,
};

}  // namespace

static u8 bound;

static u8 payload_size()
{
    return Model.proto_opts[OPT_FORMAT] >= FORMAT_XINXUN ? 9 : 8;
}

static void yd717_configure(Nrf24Run *run, Nrf24Link &link, int)
{
    link = yd717_link;
    memcpy(link.addr, run->id, 5);
    if (Model.proto_opts[OPT_ACK] == ACK_YES)
        link.ack_wait = 500;
    link.bind_ms = BIND_PACKETS;
    bound = 0;
}

static u8 yd717_build(Nrf24Run *run, u8 *p, int bind)
{
    const u8 len = payload_size();
    if (bind) {
        memcpy(p, run->link.addr, 5);
        p[5] = 0x56;
        p[6] = 0xAA;
    } else {
        static const u8 order[4] = {2, 3, 1, 0};   // throttle, rudder, elevator, aileron
        for (int i = 0; i < 4; i++)
            p[i] = (u8)scale_channel(order[i], 0, 255);
        p[4] = 0;
        for (int ch = 4; ch < 9; ch++)
            p[4] |= (u8)nrf24_flag(ch, 1u << (ch - 4));
        p[5] = run->id[0];
        p[6] = run->id[1];
    }
    if (len == 9)
        p[7] = (u8)Model.proto_opts[OPT_FORMAT];
    return nrf24_close_sum(p, len - 1);
}

// The first unacknowledged packet (or any packet without acknowledgements) starts the bind.
static u16 yd717_before_send(Nrf24Run *run, u8 status)
{
    if (bound || !run->packets)
        return 0;
    const bool no_ack = run->link.ack_wait == 0 ||
                        ((status & (1 << NRF24L01_07_MAX_RT)) && !(status & (1 << NRF24L01_07_TX_DS)));
    if (!no_ack)
        return 0;
    bound = 1;
    nrf24_enter_bind(run, BIND_PACKETS);
    return 0;
}

NRF24_MEMBER(YD717_Cmds, yd717_member,
    .proto = {.chip = NRF24L01, .numchan = 9, .default_numchan = 5, .autobind = PROTO_AUTOBIND_ALWAYS,
              .opts = yd717_opts},
    .configure = yd717_configure, .build = yd717_build, .before_send = yd717_before_send);
