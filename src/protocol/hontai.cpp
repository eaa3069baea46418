// HonTai protocol (HonTai, JJRC X1 and FQ777-951) on the nRF24L01 speaking
// XN297 frames at 1 Mbit/s: 12-byte payloads every 150 µs. Twenty bind
// packets on a fixed address, then the address from the ID; the three hop
// channels are one of three sets, chosen by the ID.
//
// Data: 0 throttle, 1 aileron, 2 elevator, 3 rudder (0..255), 4 trims 20,
// 5 flags (channels 5 to 11: flip 0x01, LED 0x02, picture 0x04, video 0x08,
// headless 0x10, return home 0x20, calibrate 0x40), 6 format, 7-9 ID,
// 10 0, 11 sum of 0-10.
// Bind: "HT", 2-6 the data address, 7 the channel set, 8-10 ID, 11 sum.
#include <cstring>

#include "config/model.h"
#include "protocol/nrf24_family.h"

namespace {

const char *const hontai_opts[] = {"Format", "Hontai", "JJRCX1", "FQ777-951", nullptr, nullptr};
constexpr u8 channel_sets[3][3] = {{0x05, 0x19, 0x28}, {0x0A, 0x1E, 0x2D}, {0x0F, 0x23, 0x32}};
constexpr u8 hontai_bind_addr[5] = {0xD2, 0xB5, 0x99, 0xB3, 0x4A};

}  // namespace

static u8 channel_set;

static void hontai_configure(Nrf24Run *run, Nrf24Link &link, int)
{
    link.framing = NRF24_XN297;
    memcpy(link.bind_addr, hontai_bind_addr, 5);
    memcpy(link.addr, &run->id[4], 5);
    channel_set = run->id[0] % 3;
    memcpy(link.chans, channel_sets[channel_set], 3);
    link.num_chans = 3;
    link.bind_chan = channel_sets[0][0];
    link.period = link.bind_period = 150;
    link.bind_count = 20;
    link.bind_ms = 3;
}

static u8 hontai_build(Nrf24Run *run, u8 *p, int bind)
{
    if (bind) {
        p[0] = 'H';
        p[1] = 'T';
        memcpy(&p[2], run->link.addr, 5);
        p[7] = channel_set;
        memcpy(&p[8], run->id, 3);
    } else {
        static const u8 order[4] = {2, 0, 1, 3};   // throttle, aileron, elevator, rudder
        for (int i = 0; i < 4; i++)
            p[i] = (u8)scale_channel(order[i], 0, 255);
        p[4] = 0x20;
        p[5] = 0;
        for (int ch = 4; ch < 11; ch++)
            p[5] |= (u8)nrf24_flag(ch, 1u << (ch - 4));
        p[6] = (u8)Model.proto_opts[0];
        memcpy(&p[7], run->id, 3);
        p[10] = 0;
    }
    return nrf24_close_sum(p, 11);
}

NRF24_MEMBER(HonTai_Cmds, hontai_member,
    .proto = {.chip = NRF24L01, .numchan = 11, .default_numchan = 11, .autobind = PROTO_AUTOBIND_ALWAYS,
              .opts = hontai_opts},
    .configure = hontai_configure, .build = hontai_build);
