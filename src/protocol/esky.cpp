// ESky protocol (eSky helicopters) on the nRF24L01: plain 13-byte packets at
// 1 Mbit/s with automatic acknowledgement, every 3333 µs over a channel list
// of six, on a 4-byte data address. Binding, when asked, is 1000 packets
// (3333 ms) on a 3-byte bind address. The ID is (CRC of the model record +
// CRC of the transmitter record) mod 999999, or fixed ID x 0x10001 XOR
// B2C54A2F with a fixed ID.
//
// Data: 0-11 channels 1 to 6 as pulse widths 1000..2000 µs, high byte
// first; 12 sum of 0-11.
// Bind: 0-3 the data address, 4-9 the channel list, 10-11 0, 12 sum.
#include <cstring>

#include "config/model.h"
#include "config/tx.h"
#include "misc.h"
#include "protocol/nrf24_family.h"

static u32 esky_id()
{
    if (Model.fixed_id)
        return (Model.fixed_id * 0x10001) ^ 0xB2C54A2F;
    return (Crc(&Model, sizeof(Model)) + Crc(&Transmitter, sizeof(Transmitter))) % 999999;
}

static void esky_configure(Nrf24Run *run, Nrf24Link &link, int bind)
{
    const u32 id = esky_id();
    u8 id_bytes[4];
    for (int i = 0; i < 4; i++)
        id_bytes[i] = (u8)(id >> (8 * i));
    link.addr_len = 4;
    memcpy(link.addr, id_bytes, 4);
    link.bind_addr_len = 3;
    memcpy(link.bind_addr, "\x73\x73\x74", 3);
    link.bind_chan = 2;
    nrf24_hops(link, 6, id_bytes, 8, 78);
    link.period = 3333;
    link.ack_wait = 100;
    link.ack_report = 1;
    nrf24_set_bind(run, bind, 1000, 3333, 3333);
    link.bk_set = NRF24_BK_A, link.bk_flags = NRF24_BK_REG14;
}

static u8 esky_build(Nrf24Run *run, u8 *p, int bind)
{
    if (bind) {
        memcpy(p, run->link.addr, 4);
        memcpy(&p[4], run->link.chans, 6);
        p[10] = p[11] = 0;
    } else {
        for (int ch = 0; ch < 6; ch++)
            nrf24_put16be(&p[2 * ch], (u16)scale_channel(ch, 1000, 2000));
    }
    return nrf24_close_sum(p, 12);
}

// DEINIT leaves the chip as it is: the framework has stopped the timer already.
static void leave_chip() {}

NRF24_MEMBER(ESKY_Cmds, esky_member,
    .proto = {.chip = NRF24L01, .numchan = 6, .default_numchan = 6, .deinit = leave_chip},
    .configure = esky_configure, .build = esky_build);
