// ESky150 protocol (the eSky 150 series) on the nRF24L01: plain 15-byte
// packets at 2 Mbit/s on a 4-byte address from the ID, every 4800 µs over
// two channels, after five bind packets 2000 µs apart when asked or with
// "Re-bind".
//
// Data (throttle first): 0-13 channels 1 to 7 as pulse widths 1000..2000 µs,
// high byte first; 14 sum of 0-13.
// Bind: 0-1 73 73, 2-5 the data address, 6-7 the two channels, 8-13 0,
// 14 sum.
#include <cstring>

#include "config/model.h"
#include "protocol/nrf24_family.h"

namespace {

const char *const esky150_opts[] = {"Re-bind", "No", "Yes", nullptr, nullptr};
enum { OPT_REBIND = 0 };

}  // namespace

static void esky150_configure(Nrf24Run *run, Nrf24Link &link, int bind)
{
    link.bitrate = link.bind_bitrate = NRF24L01_BR_2M;
    link.addr_len = 4;
    memcpy(link.addr, run->id, 4);
    memcpy(link.bind_addr, "sstc", 4);
    link.bind_chan = 1;
    nrf24_hops(link, 2, &run->id[4], 10, 70);
    link.period = 4800;
    nrf24_set_bind(run, bind, 5, 2000, 10);
    link.bk_flags = NRF24_BK_ZERO_8 | NRF24_BK_REG14;
}

static u8 esky150_build(Nrf24Run *run, u8 *p, int bind)
{
    memset(p, 0, 15);
    if (bind) {
        p[0] = p[1] = 0x73;
        memcpy(&p[2], run->link.addr, 4);
        memcpy(&p[6], run->link.chans, 2);
    } else {
        for (int ch = 0; ch < 7; ch++)
            nrf24_put16be(&p[2 * ch], (u16)scale_channel(ch, 1000, 2000));
    }
    return nrf24_close_sum(p, 14);
}

NRF24_MEMBER(ESKY150_Cmds, esky150_member,
    .proto = {.chip = NRF24L01, .numchan = 7, .default_numchan = 4, .bind_opt = OPT_REBIND, .opts = esky150_opts},
    .configure = esky150_configure, .build = esky150_build);
