// V202 protocol (WLToys V202 and JXD-506 toys) on the nRF24L01: plain
// 16-byte packets every 4000 µs on a fixed address, two packets per channel
// over 16 hop channels taken from one of four rows and the transmitter ID,
// a bind phase of five packets, and an LED bit that blinks at the rate
// channel 5 asks for.
//
// Packet: 0 throttle, 1 rudder, 2 elevator, 3 aileron (sign-magnitude),
// 4-6 trims 0x40, 7-9 ID, 10 flags high, 11-13 JXD-506 extras, 14 flags low,
// 15 sum of bytes 0-14.
#include <cstring>

#include "config/model.h"
#include "music.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/nrf24_family.h"
#include "protocol/protocol.h"
#include "protocol/spi/nrf24l01.h"
#include "target.h"

// ---------------------------------------------------------------- constants
namespace {

constexpr u8 PAYLOADSIZE = 16;
constexpr unsigned FIRST_DELAY = 50000;
// Packets of the bind phase, the blink countdown before the first blink, the binding period in ms
enum : u16 { BIND_PACKETS = 5, DATA_COUNTER_START = 250, BIND_MSEC = 20 };
// Callback delays: after re-arming the chip, while a packet is not yet out, between packets
enum : u16 { REARM_DELAY = 150, NOT_SENT_DELAY = 100, PACKET_PERIOD = 4000 };
// Blink counts: start, LED on, LED off; above and below these the LED stops blinking
enum : u16 { LED_BLINK_START = 0x200, LED_ALWAYS_ON = 0x201, LED_ALWAYS_OFF = 0x3F, LED_ON_ABOVE = 0x200, LED_OFF_BELOW = 0x40 };

// Flag bits of bytes 10 (high) and 14 (low)
enum : u16 { FLAG_CAMERA = 0x0001, FLAG_VIDEO = 0x0002, FLAG_FLIP = 0x0004, FLAG_LED = 0x0010, FLAG_BIND = 0x00C0 };
enum : u16 { FLAG_HEADLESS = 0x0200, FLAG_MAG_CAL_X = 0x0800, FLAG_MAG_CAL_Y = 0x2000, FLAG_JXD_EMERGENCY = 0x8000 };

constexpr u8 freq_hopping[4][16] = {
    {39, 27, 57, 40, 36, 34, 46, 54, 25, 33, 41, 20, 30, 18, 45, 24},
    {46, 51, 37, 56, 25, 18, 24, 22, 42, 28, 31, 55, 47, 35, 52, 16},
    {17, 26, 53, 36, 40, 24, 37, 42, 50, 44, 20, 39, 54, 52, 28, 23},
    {34, 39, 23, 57, 52, 40, 43, 29, 24, 42, 33, 56, 16, 38, 32, 31},
};

constexpr u8 tx_addr[5] = {0x66, 0x88, 0x68, 0x68, 0x68};
constexpr u8 rx_p1_addr[5] = {0x88, 0x66, 0x86, 0x86, 0x86};

const char *const v202_opts[] = {
    "Format", "V202", "JXD-506", nullptr,
    "Re-bind", "No", "Yes", nullptr,
    "250kbps", "No", "Yes", nullptr,
    nullptr,
};
enum {
    PROTOOPTS_FORMAT = 0,
    PROTOOPTS_STARTBIND,
    PROTOOPTS_BITRATE,
};
enum { FORMAT_V202 = 0, FORMAT_JXD506 = 1 };
enum { STARTBIND_NO = 0, STARTBIND_YES = 1 };
enum { BITRATE_1MBPS = 0, BITRATE_250KBPS = 1 };

enum V202Phase {
    V202_INIT2 = 0,
    V202_INIT2_NO_BIND,
    V202_BIND2,
    V202_DATA,
};

}  // namespace

// ---------------------------------------------------------------- module state
static u8 packet[PAYLOADSIZE];
static u8 packet_sent;
static u8 tx_id[3];
static u8 rf_ch_num;
static u16 counter;
static u32 packet_counter;
static u8 tx_power;
static u16 led_blink_count;
static u8 throttle, rudder, elevator, aileron;
static u16 flags;
static V202Phase phase;
static u8 rf_channels[16];

// ---------------------------------------------------------------- private helpers

static void v202_init()
{
    NRF24L01_Initialize();
    NRF24L01_WriteReg(NRF24L01_00_CONFIG, (1 << NRF24L01_00_EN_CRC) | (1 << NRF24L01_00_CRCO));
    NRF24L01_WriteReg(NRF24L01_01_EN_AA, 0x00);
    NRF24L01_WriteReg(NRF24L01_02_EN_RXADDR, 0x3F);
    NRF24L01_WriteReg(NRF24L01_03_SETUP_AW, 0x03);
    NRF24L01_WriteReg(NRF24L01_04_SETUP_RETR, 0xFF);
    NRF24L01_WriteReg(NRF24L01_05_RF_CH, 8);
    NRF24L01_SetBitrate(Model.proto_opts[PROTOOPTS_BITRATE] == BITRATE_250KBPS ? NRF24L01_BR_250K : NRF24L01_BR_1M);
    NRF24L01_SetPower(tx_power);
    NRF24L01_WriteReg(NRF24L01_07_STATUS, 0x70);
    NRF24L01_WriteReg(NRF24L01_0C_RX_ADDR_P2, 0xC3);
    NRF24L01_WriteReg(NRF24L01_0D_RX_ADDR_P3, 0xC4);
    NRF24L01_WriteReg(NRF24L01_0E_RX_ADDR_P4, 0xC5);
    NRF24L01_WriteReg(NRF24L01_0F_RX_ADDR_P5, 0xC6);
    for (u8 pipe = 0; pipe < 6; pipe++)
        NRF24L01_WriteReg((u8)(NRF24L01_11_RX_PW_P0 + pipe), PAYLOADSIZE);
    NRF24L01_WriteReg(NRF24L01_17_FIFO_STATUS, 0x00);
    NRF24L01_WriteRegisterMulti(NRF24L01_0A_RX_ADDR_P0, tx_addr, 5);
    NRF24L01_WriteRegisterMulti(NRF24L01_0B_RX_ADDR_P1, rx_p1_addr, 5);
    NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, tx_addr, 5);
    nrf24_bk2421_setup(NRF24_BK_A, NRF24_BK_ZERO_6_11 | NRF24_BK_REG14);
}

static void set_tx_id(u32 id)
{
    tx_id[0] = (u8)(id >> 16);
    tx_id[1] = (u8)(id >> 8);
    tx_id[2] = (u8)id;
    const u8 sum = (u8)(tx_id[0] + tx_id[1] + tx_id[2]);
    // The row by the low two bits, shifted up by the next three
    const u8 *row = freq_hopping[sum & 0x03];
    const u8 increment = (u8)((sum & 0x1E) >> 2);
    for (int i = 0; i < 16; i++) {
        const u8 val = (u8)(row[i] + increment);
        rf_channels[i] = (val & 0x0F) ? val : (u8)(val - 3);
    }
}

static void initialize_tx_id()
{
    set_tx_id(nrf24_id_start());
}

// 0 at -100 %, 128 at centre, 255 at +100 %.
static u8 convert_channel(int ch)
{
    return (u8)(((nrf24_channel(ch) * 255 / CHAN_MAX_VALUE) + 256) >> 1);
}

static u8 sign_magnitude(u8 u)
{
    return u < 128 ? (u8)(127 - u) : u;
}

static void read_controls()
{
    aileron = sign_magnitude(convert_channel(0));
    elevator = sign_magnitude(convert_channel(1));
    throttle = convert_channel(2);
    rudder = sign_magnitude(convert_channel(3));

    // Channel 5 sets the LED blink rate
    const s32 ch5 = Channels[4];
    u16 blink;
    if (ch5 <= -CHAN_MAX_VALUE)
        blink = LED_ALWAYS_ON;
    else if (ch5 >= CHAN_MAX_VALUE)
        blink = LED_ALWAYS_OFF;
    else
        blink = (u16)(0x120 - ch5 * 0x1C0 / (2 * CHAN_MAX_VALUE));
    if (blink != led_blink_count) {
        if (blink < counter)
            counter = blink;
        led_blink_count = blink;
    }

    u16 f = (u16)(flags & FLAG_LED);
    f |= (u16)nrf24_flag(5, FLAG_FLIP);
    f |= (u16)nrf24_flag(6, FLAG_CAMERA);
    f |= (u16)nrf24_flag(7, FLAG_VIDEO);
    f |= (u16)nrf24_flag(8, FLAG_HEADLESS);
    if (Model.proto_opts[PROTOOPTS_FORMAT] == FORMAT_JXD506) {
        f |= (u16)nrf24_model_flag(10, FLAG_JXD_EMERGENCY);
    } else {
        f |= (u16)nrf24_model_flag(9, FLAG_MAG_CAL_X);
        f |= (u16)nrf24_model_flag(10, FLAG_MAG_CAL_Y);
    }
    flags = f;
}

// Bytes 11 to 13 of a JXD-506 data packet: start/stop and emergency.
static void jxd506_extras()
{
    packet[11] = (u8)nrf24_flag(9, 0x40);
    if (Model.num_channels >= 12) {
        if (Channels[11] < -4999)
            packet[11] |= 0x02;
        else if (Channels[11] > 4999)
            packet[11] |= 0x01;
    }
    packet[12] = 0x40;
    packet[13] = 0x40;
}

static void send_packet(int bind)
{
    memset(packet, 0, sizeof(packet));
    if (bind) {
        flags = FLAG_BIND;
    } else {
        read_controls();
        packet[0] = throttle;
        packet[1] = rudder;
        packet[2] = elevator;
        packet[3] = aileron;
        packet[4] = packet[5] = packet[6] = 0x40;   // trims centred
        if (Model.proto_opts[PROTOOPTS_FORMAT] == FORMAT_JXD506)
            jxd506_extras();
    }
    memcpy(&packet[7], tx_id, 3);
    packet[10] = (u8)(flags >> 8);
    packet[14] = (u8)(flags & 0xFF);
    packet[15] = nrf24_sum(packet, 15);

    // Each channel carries two packets; the list repeats every 32
    NRF24L01_WriteReg(NRF24L01_05_RF_CH, rf_channels[rf_ch_num >> 1]);
    rf_ch_num = (u8)((rf_ch_num + 1) & 0x1F);
    NRF24L01_FlushTx();
    NRF24L01_WritePayload(packet, PAYLOADSIZE);
    ++packet_counter;
    packet_sent = 1;
    if (!rf_ch_num)
        nrf24_update_power(&tx_power);
}

// The previous packet is out (TX_DS); otherwise the caller comes back shortly.
static int previous_sent()
{
    if (!packet_sent)
        return 1;
    return (NRF24L01_ReadReg(NRF24L01_07_STATUS) & (1 << NRF24L01_07_TX_DS)) != 0;
}

static void rearm()
{
    NRF24L01_FlushTx();
    packet_sent = 0;
    rf_ch_num = 0;
    NRF24L01_SetTxRxMode(TX_EN);
    NRF24L01_WriteReg(NRF24L01_00_CONFIG,
                      (1 << NRF24L01_00_EN_CRC) | (1 << NRF24L01_00_CRCO) | (1 << NRF24L01_00_PWR_UP));
}

static void update_led()
{
    if (led_blink_count > LED_ON_ABOVE) {
        flags |= FLAG_LED;
    } else if (led_blink_count < LED_OFF_BELOW) {
        flags &= (u16)~FLAG_LED;
    } else if (--counter == 0) {
        counter = led_blink_count;
        flags ^= FLAG_LED;
    }
}

static u16 v202_callback()
{
    switch (phase) {
    case V202_INIT2:
        rearm();
        nrf24_bind_started();
        phase = V202_BIND2;
        return REARM_DELAY;
    case V202_INIT2_NO_BIND:
        rearm();
        phase = V202_DATA;
        return REARM_DELAY;
    case V202_BIND2:
        if (!previous_sent()) {
            tfp_printf("Packet not sent yet\n");
            return NOT_SENT_DELAY;
        }
        send_packet(1);
        if (--counter == 0) {
            phase = V202_DATA;
            counter = led_blink_count;
            flags = 0;
            nrf24_bind_done();
        }
        break;
    case V202_DATA:
        update_led();
        if (!previous_sent()) {
            tfp_printf("Packet not sent yet\n");
            return NOT_SENT_DELAY;
        }
        send_packet(0);
        break;
    }
    return PACKET_PERIOD;
}

static void initialize(int bind)
{
    CLOCK_StopTimer();
    tx_power = (u8)Model.tx_power;
    packet_counter = 0;
    led_blink_count = LED_BLINK_START;
    flags = 0;
    v202_init();
    phase = bind ? V202_INIT2 : V202_INIT2_NO_BIND;
    if (bind) {
        counter = BIND_PACKETS;
        PROTOCOL_SetBindState(BIND_MSEC);
    } else {
        counter = DATA_COUNTER_START;
    }
    initialize_tx_id();
    CLOCK_StartTimer(FIRST_DELAY, v202_callback);
}

static const ProtoDesc v202_desc = {
    .start = initialize, .chip = NRF24L01, .numchan = 12, .default_numchan = 6, .bind_opt = PROTOOPTS_STARTBIND,
    .opts = v202_opts,
};
static_assert(STARTBIND_YES == 1, "INIT binds when the start-bind option is 1");

// ---------------------------------------------------------------- public functions
PROTO_CMDS_RESULT V202_Cmds(enum ProtoCmds cmd) { return PROTOCOL_Command(&v202_desc, cmd); }
