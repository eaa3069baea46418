// CX10 protocol (Cheerson CX-10 and relatives) on the nRF24L01 speaking
// XN297 frames at 1 Mbit/s: 15-byte payloads (Blue-A 19, Q282 and Q242 21)
// on an XN297 address from the ID, every 1316 µs (Blue-A 6000 µs) over four
// channels. Four bind packets on the bind address; the Blue-A instead keeps
// binding until its receiver answers with its own ID.
//
// Payload: 0 55 (bind AA), 1-4 ID, [Blue-A: 5-8 the receiver's ID], then
// aileron, elevator, throttle, rudder as pulse widths 1000..2000 µs, low
// byte first (rudder's high byte carries 0x80 for channel 6 flip), then
// flags (channel 5 rate 0x00/0x01/0x02, 0x10 channel 7 headless, 0x20
// channel 8 picture, 0x40 channel 9 video), then 0; Q282 and Q242 add six
// bytes: channel 10 LED 0x01 and zeros.
// Blue-A answer: 0 AA, 1-4 our ID, 5-8 the receiver's ID.
#include <cstring>

#include "config/model.h"
#include "protocol/nrf24_family.h"

namespace {

const char *const cx10_opts[] = {"Format", "Green", "Blue-A", "DM007", "Q282", "JC3015-1", "JC3015-2", "MK33041", "Q242", nullptr, nullptr};
enum { FORMAT_GREEN = 0, FORMAT_BLUE_A, FORMAT_DM007, FORMAT_Q282, FORMAT_JC3015_1, FORMAT_JC3015_2, FORMAT_MK33041,
       FORMAT_Q242 };
constexpr u8 HEADER_DATA = 0x55;
constexpr u8 HEADER_BIND = 0xAA;

}  // namespace

static u8 rx_id[4];

static u8 cx10_format()
{
    return (u8)Model.proto_opts[0];
}

static u8 cx10_len()
{
    const u8 f = cx10_format();
    if (f == FORMAT_BLUE_A)
        return 19;
    return f == FORMAT_Q282 || f == FORMAT_Q242 ? 21 : 15;
}

static void cx10_configure(Nrf24Run *run, Nrf24Link &link, int)
{
    link.framing = NRF24_XN297;
    memset(link.bind_addr, 0xCC, 5);
    memcpy(link.addr, &run->id[4], 4);
    link.addr[4] = 0xC1;
    link.bind_chan = 2;
    nrf24_hops(link, 4, run->id, 3, 70);
    const bool blue = cx10_format() == FORMAT_BLUE_A;
    link.period = link.bind_period = blue ? 6000 : 1316;
    link.bind_count = blue ? NRF24_BIND_ENDLESS : 4;
    link.bind_end = blue ? NRF24_END_ANSWER : NRF24_END_COUNT;
    link.answer_len = blue ? 19 : 0;
    link.bind_ms = 6;
    memset(rx_id, 0, sizeof(rx_id));
}

static u8 cx10_build(Nrf24Run *run, u8 *p, int bind)
{
    const u8 len = cx10_len();
    memset(p, 0, len);
    p[0] = bind ? HEADER_BIND : HEADER_DATA;
    memcpy(&p[1], run->id, 4);
    u8 *q = &p[5];
    if (cx10_format() == FORMAT_BLUE_A) {
        memcpy(q, rx_id, 4);
        q += 4;
    }
    for (int ch = 0; ch < 4; ch++)
        nrf24_put16le(&q[2 * ch], (u16)(bind ? 1000 : scale_channel(ch, 1000, 2000)));
    if (bind)
        return len;
    q[7] |= (u8)nrf24_flag(5, 0x80);
    const s32 rate = nrf24_channel(4);
    q[8] = (u8)((rate > 3333 ? 0x02 : rate > -3333 ? 0x01 : 0x00) | nrf24_flag(6, 0x10) | nrf24_flag(7, 0x20) |
                nrf24_flag(8, 0x40));
    if (len == 21)
        q[10] = (u8)nrf24_flag(9, 0x01);
    return len;
}

// The Blue-A receiver answers with our ID and its own.
static int cx10_answer(Nrf24Run *run, const u8 *data, u8 len)
{
    if (len < 9 || data[0] != HEADER_BIND || memcmp(&data[1], run->id, 4) != 0)
        return 0;
    memcpy(rx_id, &data[5], 4);
    return 1;
}

NRF24_MEMBER(CX10_Cmds, cx10_member,
    .proto = {.chip = NRF24L01, .numchan = 12, .default_numchan = 5, .autobind = PROTO_AUTOBIND_ALWAYS,
              .opts = cx10_opts},
    .configure = cx10_configure, .build = cx10_build, .answer = cx10_answer);
