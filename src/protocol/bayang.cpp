// Bayang protocol on the nRF24L01 speaking XN297 frames: 15-byte payloads
// with the XN297 CRC, a bind phase on the all-zero address and channel 0,
// then data on the transmitter's own address hopping over four channels,
// and, with telemetry on, a return link carrying the model's voltages and
// signal counts into the DSM telemetry values.
//
// Data packet: A5 FA, flags, 0x80 for channel 5, aileron, elevator, throttle
// and rudder as 10-bit values in two bytes each, ID byte 2, 0A, sum.
// Bind packet: A4 (A3 with telemetry), address, hop channels, ID, 0A, sum.
#include <cstring>

#include "config/model.h"
#include "music.h"
#include "telemetry.h"
#include "misc.h"
#include "protocol/nrf24_family.h"
#include "protocol/protocol.h"
#include "protocol/spi/nrf24l01.h"
#include "target.h"

// ---------------------------------------------------------------- constants
namespace {

constexpr u8 PACKET_SIZE = 15;
constexpr u8 RF_NUM_CHANNELS = 4;
constexpr u8 ADDRESS_LENGTH = 5;
constexpr unsigned FIRST_DELAY = 500;
// Calls of the bind phase, its announced length in ms, the delay of every call (data every second or fifth)
enum : u16 { BIND_CALLS = 10, BIND_MSEC = 4, PACKET_PERIOD = 450 };
// Calls per answer count, and the voltage shown (8.88 V) until the first answer
enum : u16 { TELEM_COUNT_CALLS = 1001, TELEM_NO_VOLTAGE = 888 };

constexpr u8 CONFIG_XN297_TX = (1 << NRF24L01_00_EN_CRC) | (1 << NRF24L01_00_CRCO) | (1 << NRF24L01_00_PWR_UP);
constexpr u8 CONFIG_RX_NO_CRC = 0x03;

enum : u8 { HEADER_DATA = 0xA5, HEADER_BIND = 0xA4, HEADER_BIND_TELEM = 0xA3, HEADER_ANSWER = 0x85 };
enum : u8 { FLAG_FLIP = 0x08, FLAG_HEADLESS = 0x02, FLAG_RTH = 0x01, FLAG_PICTURE = 0x10, FLAG_VIDEO = 0x20, FLAG_INVERT = 0x80 };

constexpr u8 bind_address[ADDRESS_LENGTH] = {0, 0, 0, 0, 0};

const char *const bay_opts[] = {
    "Telemetry", "Off", "On", nullptr,
    nullptr,
};
enum { PROTOOPTS_TELEMETRY = 0 };
enum { TELEM_OFF = 0, TELEM_ON = 1 };

enum BayangPhase {
    Bayang_INIT1 = 0,
    Bayang_BIND2,
    Bayang_DATA,
};

}  // namespace

// ---------------------------------------------------------------- module state
static u8 packet[PACKET_SIZE];
static BayangPhase phase;
static u16 counter;
static u8 telemetry;
static u8 txid[3];
static u8 rx_tx_addr[ADDRESS_LENGTH];
static u8 rf_channels[RF_NUM_CHANNELS];
static u8 rf_chan;
static u8 bay_count;
static u16 telemetry_count;
static u16 last_telemetry_count;
static u16 loopcount;
static u8 tx_power;

// ---------------------------------------------------------------- private helpers

static void bay_init()
{
    NRF24L01_Initialize();
    NRF24L01_SetTxRxMode(TX_EN);
    XN297_SetTXAddr(bind_address, ADDRESS_LENGTH);
    NRF24L01_FlushTx();
    NRF24L01_FlushRx();
    NRF24L01_WriteReg(NRF24L01_01_EN_AA, 0x00);
    NRF24L01_WriteReg(NRF24L01_02_EN_RXADDR, 0x01);
    NRF24L01_WriteReg(NRF24L01_11_RX_PW_P0, PACKET_SIZE);
    NRF24L01_WriteReg(NRF24L01_04_SETUP_RETR, 0x00);
    NRF24L01_SetBitrate(NRF24L01_BR_1M);
    NRF24L01_SetPower(tx_power);
    NRF24L01_Activate(0x73);
    NRF24L01_WriteReg(NRF24L01_1C_DYNPD, 0x00);
    NRF24L01_WriteReg(NRF24L01_1D_FEATURE, 0x01);
    NRF24L01_Activate(0x73);
    nrf24_bk2421_setup(NRF24_BK_B, 0);
    NRF24L01_SetTxRxMode(TX_EN);
    // The chip's own CRC off and the XN297 CRC on from the first bind packet
    XN297_Configure(CONFIG_XN297_TX);
}

static void initialize_txid()
{
    u32 state = nrf24_id_start();
    txid[0] = (u8)(state >> 8);
    txid[1] = (u8)(state >> 16);
    txid[2] = (u8)(state >> 24);
    rx_tx_addr[0] = (u8)state;
    nrf24_id_next(&state);
    for (int i = 0; i < 4; i++)
        rx_tx_addr[1 + i] = (u8)(state >> (8 * i));
    nrf24_id_next(&state);
    const u8 c = (u8)(state & 0x1F);
    rf_channels[0] = 0x00;
    rf_channels[1] = (u8)(c + 0x10);
    rf_channels[2] = (u8)(c + 0x30);
    rf_channels[3] = (u8)(c + 0x50);
}

// A 10-bit stick value in two bytes, the upper bits doubled into the trim field.
static void put_stick(u8 *dst, s32 value)
{
    dst[0] = (u8)((value >> 8) + ((value >> 2) & 0xFC));
    dst[1] = (u8)(value & 0xFF);
}

static void build_data_packet()
{
    packet[0] = HEADER_DATA;
    packet[1] = 0xFA;
    packet[2] = (u8)(nrf24_flag(5, FLAG_FLIP) | nrf24_flag(6, FLAG_VIDEO) | nrf24_flag(7, FLAG_PICTURE) |
                     nrf24_flag(8, FLAG_HEADLESS) | nrf24_flag(9, FLAG_RTH));
    packet[3] = (u8)nrf24_flag(4, FLAG_INVERT);
    put_stick(&packet[4], scale_channel(0, 1023, 0));
    put_stick(&packet[6], scale_channel(1, 0, 1023));
    const s32 t = scale_channel(2, 0, 1023);
    packet[8] = (u8)((t >> 8) + 0x7C);
    packet[9] = (u8)(t & 0xFF);
    put_stick(&packet[10], scale_channel(3, 1023, 0));
}

static void build_bind_packet()
{
    packet[0] = telemetry ? HEADER_BIND_TELEM : HEADER_BIND;
    memcpy(&packet[1], rx_tx_addr, ADDRESS_LENGTH);
    memcpy(&packet[6], rf_channels, RF_NUM_CHANNELS);
    packet[10] = txid[0];
    packet[11] = txid[1];
}

static void send_packet(int bind)
{
    if (bind)
        build_bind_packet();
    else
        build_data_packet();
    packet[12] = txid[2];
    packet[13] = 0x0A;
    packet[14] = nrf24_sum(packet, 14);

    if (bind) {
        NRF24L01_WriteReg(NRF24L01_05_RF_CH, rf_channels[0]);
    } else {
        NRF24L01_WriteReg(NRF24L01_05_RF_CH, rf_channels[rf_chan]);
        rf_chan = (u8)((rf_chan + 1) % RF_NUM_CHANNELS);
    }
    NRF24L01_WriteReg(NRF24L01_07_STATUS, 0x70);
    NRF24L01_FlushTx();
    XN297_WritePayload(packet, PACKET_SIZE);
    NRF24L01_SetTxRxMode(TXRX_OFF);
    NRF24L01_SetTxRxMode(TX_EN);
    XN297_Configure(CONFIG_XN297_TX);
    if (telemetry)
        NRF24L01_WriteReg(NRF24L01_00_CONFIG, CONFIG_RX_NO_CRC);   // listen for the answer
    nrf24_update_power(&tx_power);

    tfp_printf("next chan 0x%02x, bind %d, data %02x", rf_channels[rf_chan], bind, packet[0]);
    for (int i = 1; i < PACKET_SIZE; i++)
        tfp_printf(" %02x", packet[i]);
    tfp_printf("\n");
}

static void set_telemetry(int id, s32 value)
{
    Telemetry.value[id] = value;
    TELEMETRY_SetUpdated(id);
}

static void check_rx()
{
    if (!(NRF24L01_ReadReg(NRF24L01_07_STATUS) & (1 << NRF24L01_07_RX_DR)))
        return;
    XN297_ReadPayload(packet, PACKET_SIZE);
    NRF24L01_WriteReg(NRF24L01_07_STATUS, 0xFF);
    NRF24L01_FlushRx();
    if (packet[0] != HEADER_ANSWER || packet[14] != nrf24_sum(packet, 14))
        return;   // not an answer of our model
    telemetry_count++;
    set_telemetry(TELEM_DSM_FLOG_VOLT1, ((packet[3] & 0x07) << 8) | packet[4]);
    set_telemetry(TELEM_DSM_FLOG_VOLT2, ((packet[5] << 8) | packet[6]) & 0x7FF);
    set_telemetry(TELEM_DSM_FLOG_HOLDS, packet[7] * 2);
    set_telemetry(TELEM_DSM_FLOG_FADESL, (packet[3] & 0x08) ? 100 : 0);
}

// Answers per counting period into the frame-loss value.
static void count_answers()
{
    if (++loopcount < TELEM_COUNT_CALLS)
        return;
    Telemetry.value[TELEM_DSM_FLOG_FRAMELOSS] = telemetry_count;
    if (telemetry_count < last_telemetry_count)
        TELEMETRY_SetUpdated(TELEM_DSM_FLOG_FRAMELOSS);
    last_telemetry_count = telemetry_count;
    telemetry_count = 0;
    loopcount = 0;
}

static void data_call()
{
    if (!telemetry) {
        if (bay_count == 0)
            send_packet(0);
        bay_count = (u8)((bay_count + 1) % 2);
        return;
    }
    if (bay_count == 0)
        send_packet(0);
    else
        check_rx();
    bay_count = (u8)((bay_count + 1) % 5);
    count_answers();
}

static u16 bay_callback()
{
    switch (phase) {
    case Bayang_INIT1:
        nrf24_bind_started();
        phase = Bayang_BIND2;
        break;
    case Bayang_BIND2:
        if (counter == 0) {
            XN297_SetTXAddr(rx_tx_addr, ADDRESS_LENGTH);
            XN297_SetRXAddr(rx_tx_addr, ADDRESS_LENGTH);
            phase = Bayang_DATA;
            bay_count = 0;
            nrf24_bind_done();
            break;
        }
        if (bay_count == 0)
            send_packet(1);
        bay_count = (u8)((bay_count + 1) % 4);
        counter--;
        break;
    case Bayang_DATA:
        data_call();
        break;
    }
    return PACKET_PERIOD;
}

static void initialize(int)
{
    CLOCK_StopTimer();
    tx_power = (u8)Model.tx_power;
    counter = BIND_CALLS;
    telemetry_count = 0;
    last_telemetry_count = 0;
    loopcount = 0;
    bay_count = 0;
    rf_chan = 0;
    telemetry = Model.proto_opts[PROTOOPTS_TELEMETRY] == TELEM_ON;
    if (telemetry) {
        Telemetry.value[TELEM_DSM_FLOG_VOLT1] = TELEM_NO_VOLTAGE;
        Telemetry.value[TELEM_DSM_FLOG_VOLT2] = TELEM_NO_VOLTAGE;
    }
    initialize_txid();
    bay_init();
    phase = Bayang_INIT1;
    PROTOCOL_SetBindState(BIND_MSEC);
    CLOCK_StartTimer(FIRST_DELAY, bay_callback);
}

static const ProtoDesc bayang_desc = {
    .start = initialize, .chip = NRF24L01, .numchan = 11, .default_numchan = 11, .autobind = PROTO_AUTOBIND_ALWAYS,
    .telem_opt = PROTOOPTS_TELEMETRY, .telem_on = TELEM_ON, .telemetry = TELEM_DSM, .opts = bay_opts,
};

// ---------------------------------------------------------------- public functions
PROTO_CMDS_RESULT Bayang_Cmds(enum ProtoCmds cmd) { return PROTOCOL_Command(&bayang_desc, cmd); }
