// CFlie protocol (the Crazyflie nano quadcopter) on the nRF24L01: plain
// command packets on the address E7 E7 E7 E7 E7 with automatic
// acknowledgement, one every 10000 µs (500 µs while one is awaited). The
// fixed ID names the link: channel = ID mod 100, rate = ID / 100 (0 250k,
// 1 1M, 2 2M). Without a fixed ID it searches every channel at every rate
// with a one-byte link packet until the model acknowledges. With telemetry
// on, acknowledgement payloads of the log port carry the battery voltage.
//
// Data (9 bytes): 0 30 (commander port), 1-2 roll, 3-4 pitch, 5-6 yaw as
// signed hundredths of full travel (little end first), 7-8 thrust 0..60000.
// Search: the single byte FF. Answer: 0 52 (log port), 1-2 battery in mV.
#include "config/model.h"
#include "protocol/nrf24_family.h"
#include "target.h"
#include "telemetry.h"

namespace {

constexpr u8 PORT_COMMANDER = 0x30;
constexpr u8 PORT_LOG_DATA = 0x52;
constexpr u8 LINK_PING = 0xFF;
constexpr u8 SEARCH_CHANNELS = 100;
constexpr u8 RATES[3] = {NRF24L01_BR_250K, NRF24L01_BR_1M, NRF24L01_BR_2M};

const char *const cflie_opts[] = {"Telemetry", "Off", "On", nullptr, nullptr};
enum { OPT_TELEMETRY = 0 };

bool telemetry_on() { return Model.proto_opts[OPT_TELEMETRY] == 1; }

constexpr Nrf24Link cflie_link = {
    .framing = NRF24_PLAIN, .bitrate = NRF24L01_BR_250K, .bind_bitrate = NRF24L01_BR_250K, .addr_len = 5,
    .bind_addr_len = 5, .addr = {0xE7, 0xE7, 0xE7, 0xE7, 0xE7}, .bind_addr = {0xE7, 0xE7, 0xE7, 0xE7, 0xE7},
    .bind_chan = 0, .chans = {}, .num_chans = 1, .repeat = 1, .steps = 1, .period = 10000, .bind_period = 10000,
    .bind_count = 0, .bind_end = NRF24_END_ACK, .bind_ms = 0, .ack_wait = 500, .ack_report = 0, .answer_len = 0,
    .answer_dynamic = 0, .bk_set = NRF24_BK_A, .bk_flags = NRF24_BK_ZERO_6_11 | NRF24_BK_REG14,
};

}  // namespace

static void cflie_configure(Nrf24Run *, Nrf24Link &link, int)
{
    link = cflie_link;
    if (Model.fixed_id) {
        link.chans[0] = (u8)(Model.fixed_id % 100);
        link.bitrate = RATES[(Model.fixed_id / 100) % 3];
    } else {
        link.bind_count = NRF24_BIND_ENDLESS;
    }
    if (telemetry_on())
        link.answer_dynamic = 1;
}

// Signed hundredths of a percent of full travel, as two bytes.
static void put_axis(u8 *p, int ch)
{
    nrf24_put16le(p, (u16)(s16)nrf24_channel(ch));
}

static u8 cflie_build(Nrf24Run *run, u8 *p, int bind)
{
    if (bind) {
        // The search: the next channel, and the next rate after each sweep
        Nrf24Link &link = run->link;
        link.bind_chan = (u8)(run->packets % SEARCH_CHANNELS);
        link.chans[0] = link.bind_chan;
        link.bitrate = RATES[(run->packets / SEARCH_CHANNELS) % 3];
        if (link.bind_chan == 0)
            NRF24L01_SetBitrate(link.bitrate);
        p[0] = LINK_PING;
        return 1;
    }
    p[0] = PORT_COMMANDER;
    put_axis(&p[1], 0);
    put_axis(&p[3], 1);
    put_axis(&p[5], 3);
    nrf24_put16le(&p[7], (u16)scale_channel(2, 0, 60000));
    return 9;
}

static int cflie_answer(Nrf24Run *, const u8 *data, u8 len)
{
    if (len < 3 || data[0] != PORT_LOG_DATA)
        return 0;
    Telemetry.value[TELEM_DSM_FLOG_VOLT1] = (data[1] | (data[2] << 8)) / 10;
    TELEMETRY_SetUpdated(TELEM_DSM_FLOG_VOLT1);
    return 0;
}

// At DEINIT the chip is powered down rather than reset.
static void power_down()
{
    NRF24L01_SetTxRxMode(TXRX_OFF);
}

NRF24_MEMBER(CFlie_Cmds, cflie_member,
    .proto = {.chip = NRF24L01, .numchan = 5, .default_numchan = 5, .autobind = PROTO_AUTOBIND_ALWAYS,
              .telem_opt = OPT_TELEMETRY, .telemetry = TELEM_DSM, .opts = cflie_opts, .deinit = power_down},
    .configure = cflie_configure, .build = cflie_build, .answer = cflie_answer);
