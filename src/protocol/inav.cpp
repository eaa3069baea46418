// iNAV protocol (the nRF24L01 receiver of the iNav flight controller):
// plain packets of dynamic length at 250 kbit/s with automatic
// acknowledgement, every 4000 µs over four channels. Four bind packets on a
// fixed address, or fewer when one is acknowledged; then the address from the
// ID, or from the "RxTx Addr1" and "RxTx Addr2" options when either is set.
// With telemetry on, acknowledgement payloads carry the flight pack and
// receiver voltages.
//
// Data: 0 20, 1 sequence number, 2-5 low bytes of the 10-bit channels 1 to
// 4, 6 their high two bits (channel 1 in bits 0-1 ...), 7-10 channels 5 to 8
// as 0..255; with more than 8 channels also 11-14 channels 9 to 12 and 15
// (channels 13 to 16 are centred, 0x80, when sent at all): 11 or 16 bytes.
// Bind: 0 10, 1-5 the data address, 6-9 the hop channels, 10 telemetry on.
// Answer: 0 40, 1-2 flight pack, 3-4 receiver voltage (hundredths of a volt).
#include <cstring>

#include "config/model.h"
#include "protocol/nrf24_family.h"
#include "telemetry.h"

namespace {

const char *const inav_opts[] = {"Telemetry", "On", "Off", nullptr, "RxTx Addr1", "-32768", "32767", nullptr, "RxTx Addr2", "-32768", "32767", nullptr, nullptr};
enum { OPT_TELEMETRY = 0, OPT_ADDR1, OPT_ADDR2 };
enum { TELEM_ON = 0, TELEM_OFF = 1 };

bool telemetry_on() { return Model.proto_opts[OPT_TELEMETRY] == TELEM_ON; }
constexpr u8 inav_bind_addr[5] = {0x4C, 0x5B, 0x6A, 0x79, 0x88};

}  // namespace

static void inav_configure(Nrf24Run *run, Nrf24Link &link, int)
{
    link.bitrate = link.bind_bitrate = NRF24L01_BR_250K;
    memcpy(link.bind_addr, inav_bind_addr, 5);
    link.bind_chan = 0x4C;
    const u16 a1 = (u16)Model.proto_opts[OPT_ADDR1];
    const u16 a2 = (u16)Model.proto_opts[OPT_ADDR2];
    if (a1 || a2) {
        nrf24_put16le(link.addr, a1);
        nrf24_put16le(&link.addr[2], a2);
        link.addr[4] = 0xC5;
    } else {
        memcpy(link.addr, run->id, 5);
    }
    nrf24_hops(link, 4, link.addr, 3, 80);
    link.period = link.bind_period = 4000;
    link.bind_count = 4;
    link.bind_end = NRF24_END_ACK;
    link.bind_ms = 16;
    link.ack_wait = 500;
    link.answer_dynamic = (u8)telemetry_on();
    link.bk_set = NRF24_BK_C, link.bk_flags = NRF24_BK_REG14;
}

static u8 inav_build(Nrf24Run *run, u8 *p, int bind)
{
    if (bind) {
        p[0] = 0x10;
        memcpy(&p[1], run->link.addr, 5);
        memcpy(&p[6], run->link.chans, 4);
        p[10] = (u8)telemetry_on();
        return 11;
    }
    p[0] = 0x20;
    p[1] = (u8)run->packets;
    p[6] = 0;
    for (int ch = 0; ch < 4; ch++) {
        const s32 v = scale_channel(ch, 0, 1023);
        p[2 + ch] = (u8)v;
        p[6] |= (u8)((v >> 8) << (2 * ch));
    }
    const int extra = Model.num_channels > 8 ? 8 : 4;
    for (int i = 0; i < extra; i++)
        p[7 + i] = (u8)scale_channel(4 + i, 0, 255);
    if (extra == 4)
        return 11;
    p[15] = 0x80;
    return 16;
}

static int inav_answer(Nrf24Run *, const u8 *data, u8 len)
{
    if (len < 5 || data[0] != 0x40)
        return 0;
    Telemetry.value[TELEM_DSM_FLOG_VOLT1] = data[1] | (data[2] << 8);
    Telemetry.value[TELEM_DSM_FLOG_VOLT2] = data[3] | (data[4] << 8);
    TELEMETRY_SetUpdated(TELEM_DSM_FLOG_VOLT1);
    TELEMETRY_SetUpdated(TELEM_DSM_FLOG_VOLT2);
    return 0;
}

NRF24_MEMBER(INAV_Cmds, inav_member,
    .proto = {.chip = NRF24L01, .numchan = 16, .default_numchan = 16, .autobind = PROTO_AUTOBIND_ALWAYS,
              .telem_opt = OPT_TELEMETRY, .telem_on = TELEM_ON, .telemetry = TELEM_DSM, .opts = inav_opts},
    .configure = inav_configure, .build = inav_build, .answer = inav_answer);
