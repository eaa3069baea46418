// H377 protocol on the nRF24L01: plain 10-byte packets at 1 Mbit/s, a cycle
// of nine 100 µs steps per packet over 20 hop channels. Address and hop
// channels come from the module's own 32-bit shift register, seeded with the
// fixed ID. Five bind packets on a fixed address and channel when asked,
// without a fixed ID, or with a fixed ID of 100 to 108 (the receiver's
// factory IDs).
//
// Data: 0-5 channels 1 to 6 as 0..250, 6-8 shift-register bytes, 9 sum of
// 0-8 XOR A5. Bind: 0 55, 1-5 the data address, 6 first and 7 last hop
// channel, 8 0, 9 sum XOR A5.
#include <cstring>

#include "config/model.h"
#include "protocol/nrf24_family.h"

namespace {

constexpr u32 LFSR_SEED = 0x5EED1377;
constexpr u32 LFSR_TAPS = 0xA3000000;
constexpr u8 NUM_CHANS = 20;

}  // namespace

static u8 h377_bytes[8];

// Galois shift register, one byte of output per eight steps.
static u8 lfsr_byte(u32 *state)
{
    for (int i = 0; i < 8; i++)
        *state = (*state >> 1) ^ ((*state & 1) ? LFSR_TAPS : 0);
    return (u8)*state;
}

static void h377_configure(Nrf24Run *run, Nrf24Link &link, int bind)
{
    link.bind_addr[0] = link.bind_addr[2] = link.bind_addr[4] = 0xC4;
    link.bind_addr[1] = link.bind_addr[3] = 0x4C;
    link.bind_chan = 0x50;
    u32 state = Model.fixed_id ? Model.fixed_id : LFSR_SEED;
    for (u8 &b : h377_bytes)
        b = lfsr_byte(&state);
    memcpy(link.addr, h377_bytes, 5);
    for (int i = 0; i < NUM_CHANS; i++)
        link.chans[i] = (u8)(2 + lfsr_byte(&state) % 76);
    link.num_chans = NUM_CHANS;
    link.steps = 9;
    link.period = 100;
    const bool factory_id = Model.fixed_id >= 100 && Model.fixed_id <= 108;
    nrf24_set_bind(run, bind || !Model.fixed_id || factory_id, 5, 900, 5);
    link.bk_set = NRF24_BK_A, link.bk_flags = NRF24_BK_ZERO_6_11 | NRF24_BK_REG14;
}

static u8 h377_build(Nrf24Run *run, u8 *p, int bind)
{
    if (bind) {
        p[0] = 0x55;
        memcpy(&p[1], run->link.addr, 5);
        p[6] = run->link.chans[0];
        p[7] = run->link.chans[NUM_CHANS - 1];
        p[8] = 0;
    } else {
        for (int ch = 0; ch < 6; ch++)
            p[ch] = (u8)scale_channel(ch, 0, 250);
        memcpy(&p[6], &h377_bytes[5], 3);
    }
    p[9] = nrf24_sum(p, 9) ^ 0xA5;
    return 10;
}

NRF24_MEMBER(H377_Cmds, h377_member,
    .proto = {.chip = NRF24L01, .numchan = 6, .default_numchan = 6},
    .configure = h377_configure, .build = h377_build);
