// FrSky one-way ("Frsky-V8") on the CC2500: 200 bind packets on channel 0,
// then 15-byte data packets every 9006 protocol-timer units, four channels
// each, hopping by a multiplicative generator over 50 channels.
#include "config/model.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/frsky_common.h"
#include "protocol/protocol.h"
#include "protocol/spi/cc2500.h"
#include "target.h"

// ---------------------------------------------------------------- constants
namespace {

constexpr u8 PKT_LEN = 15;
constexpr u8 MAX_CHANNELS = 8;
constexpr unsigned FIRST_DELAY = 10000;
constexpr u16 BIND_DELAY = 53460;
constexpr u16 DATA_DELAY = 9006;
constexpr u8 BIND_CRC_INIT = 0x93;
constexpr u8 ID_CRC_INIT = 0x6B;
constexpr u8 FREQ0_BASE = 99;          // FREQ0 = course - 99
constexpr s32 CHAN_SCALE = 1536;
constexpr s32 CHAN_CENTRE = 2248;

enum {
    PROTO_OPTS_FREQFINE = 0,
    PROTO_OPTS_FREQCOURSE = 1,
};

// Values 0 to 199 count the bind packets already sent, so frsky_cb compares and increments state
// directly; the five data states must follow FRSKY_BIND_DONE without gaps.
enum {
    FRSKY_BIND = 0,
    FRSKY_BIND_DONE = 200,
    FRSKY_DATA1,
    FRSKY_DATA2,
    FRSKY_DATA3,
    FRSKY_DATA4,
    FRSKY_DATA5,
};
static_assert(FRSKY_DATA5 == 205);

}  // namespace

// ---------------------------------------------------------------- module state
static u8 packet[PKT_LEN + 1];
static u32 state;
static u32 seed;
static u32 fixed_id;
static u8 crc;
static s8 course;
static s8 fine;

// ---------------------------------------------------------------- private helpers

// CRC-8, polynomial 0x07, most significant bit first, no final XOR.
static u8 crc8(u8 result, const u8 *data, int len)
{
    for (int i = 0; i < len; i++) {
        result ^= data[i];
        for (int j = 0; j < 8; j++)
            result = (result & 0x80) ? (u8)((result << 1) ^ 0x07) : (u8)(result << 1);
    }
    return result;
}

// Moves bit i to bit 7 - i, so the start value 0x6B (0110 1011) enters crc8_le as 0xD6 (1101
// 0110).
static u8 bit_reverse8(u8 b)
{
    u8 r = 0;
    for (int i = 0; i < 8; i++)
        if (b & (1 << i))
            r |= (u8)(0x80 >> i);
    return r;
}

// Bit-reversed start value, shifted right with 0x83 folded in for every 1 shifted out.
static u8 crc8_le(u8 init, const u8 *data, int len)
{
    u8 result = bit_reverse8(init);
    for (int i = 0; i < len; i++) {
        result ^= data[i];
        for (int j = 0; j < 8; j++)
            result = (result & 1) ? (u8)((result >> 1) ^ 0x83) : (u8)(result >> 1);
    }
    return result;
}

static void frsky_init()
{
    CC2500_Reset();
    const FrskyRadioRegs regs = {.pktlen = 0xFF, .pktctrl0 = 0x05, .patable = 0xFE, .fsctrl1 = 0x08,
                                 .fsctrl0 = (u8)fine, .freq1 = 0x58, .freq0 = (u8)(course - FREQ0_BASE),
                                 .mdmcfg4 = 0xAA, .mdmcfg3 = 0x10, .mdmcfg2 = 0x93, .deviatn = 0x41, .agcctrl2 = 0x43};
    FRSKY_WriteRadioRegs(&regs);
    CC2500_SetTxRxMode(TX_EN);
    CC2500_SetPower(Model.tx_power);
    CC2500_Strobe(CC2500_SIDLE);
}

static void build_bind_packet()
{
    packet[0] = 0x0E;
    packet[1] = 0x03;
    packet[2] = 0x01;
    packet[3] = (u8)(fixed_id & 0xFF);
    packet[4] = (u8)(fixed_id >> 8);
    // Ten successive states walk the 50-entry hop table in steps of five, so 200 bind packets send
    // it 20 times. At state 13, idx is 15 and the five channels are 81, 86, 91, 96 and 101; the
    // last entry of the table, 251, still fits a byte.
    const u32 idx = (state % 10) * 5;
    packet[5] = (u8)idx;
    for (int i = 0; i < 5; i++)
        packet[6 + i] = (u8)(idx * 5 + 6 + 5 * i);
    packet[11] = 0;
    packet[12] = 0;
    packet[13] = 0;
    packet[14] = crc8(BIND_CRC_INIT, packet, 14);
}

// Full deflection gives 2248 plus or minus 1536, that is 712 to 3784. A channel beyond the model's
// or the transmitter's count is sent as centre, so all eight slots stay filled.
static u16 scale_channel(int ch)
{
    if (ch >= Model.num_channels || ch >= NUM_OUT_CHANNELS)
        return (u16)CHAN_CENTRE;
    return (u16)(Channels[ch] * CHAN_SCALE / CHAN_MAX_VALUE + CHAN_CENTRE);
}

// Needs calc_channel to have run for this packet, because bytes 3 and 4 carry the seed that chose
// the current channel. It also reads state to pick the channel group, so state may only advance
// afterwards.
static void build_data_packet()
{
    packet[0] = 0x0E;
    packet[1] = (u8)(fixed_id & 0xFF);
    packet[2] = (u8)(fixed_id >> 8);
    packet[3] = (u8)(seed & 0xFF);
    packet[4] = (u8)(seed >> 8);
    int first = 0;
    if (state == FRSKY_DATA1 || state == FRSKY_DATA3) {
        packet[5] = 0x0F;
    } else if (state == FRSKY_DATA2 || state == FRSKY_DATA4) {
        packet[5] = 0xF0;
        first = 4;
    } else {
        // The fifth packet repeats channels 1-4, so one cycle sends them three times and channels
        // 5-8 twice.
        packet[5] = 0x00;
    }
    for (int i = 0; i < 4; i++) {
        const u16 value = scale_channel(first + i);
        packet[6 + 2 * i] = (u8)(value & 0xFF);
        packet[7 + 2 * i] = (u8)(value >> 8);
    }
    // The start value depends on the ID, unlike the fixed one that closes the bind packets.
    packet[14] = crc8(crc, packet, 14);
}

static u8 calc_channel()
{
    // The product fits easily in 32 bits, and as 30323 is prime, a seed that starts non-zero never
    // reaches zero, where the hopping would stop. From 1 the seed becomes 170, index 20, channel
    // 106; then 28900, index 28, channel 146.
    seed = (seed * 170) % 30323;
    const u8 idx = (u8)((seed & 0xFF) % 50);
    return (u8)(idx * 5 + 6);
}

static void check_options()
{
    FRSKY_CheckFrequency(&fine, &course, PROTO_OPTS_FREQFINE, PROTO_OPTS_FREQCOURSE, -FREQ0_BASE);
}

static u16 frsky_cb()
{
    if (state < FRSKY_BIND_DONE) {
        build_bind_packet();
        CC2500_Strobe(CC2500_SIDLE);
        CC2500_WriteReg(CC2500_0A_CHANNR, 0x00);
        CC2500_WriteData(packet, PKT_LEN);
        state++;
        return BIND_DELAY;
    }
    if (state == FRSKY_BIND_DONE) {
        PROTOCOL_SetBindState(0);
        // There is no return here: the same call goes on to send the first data packet.
        state = FRSKY_DATA1;
    }
    const u8 chan = calc_channel();
    CC2500_Strobe(CC2500_SIDLE);
    check_options();
    CC2500_WriteReg(CC2500_0A_CHANNR, chan);
    build_data_packet();
    if (state == FRSKY_DATA5) {
        CC2500_SetPower(Model.tx_power);
        state = FRSKY_DATA1;
    } else {
        state++;
    }
    CC2500_WriteData(packet, PKT_LEN);
    return DATA_DELAY;
}

static void initialize(int bind)
{
    CLOCK_StopTimer();
    course = (s8)Model.proto_opts[PROTO_OPTS_FREQCOURSE];
    fine = (s8)(Model.proto_opts[PROTO_OPTS_FREQFINE] & 0xFF);
    // Only 15 bits are kept, and the mask comes first because the checksum and both packet types
    // use this value.
    fixed_id = FRSKY_GetTxId() & 0x7FFF;
    // High byte first here, although the packets carry the ID low byte first.
    const u8 id_bytes[2] = {(u8)(fixed_id >> 8), (u8)(fixed_id & 0xFF)};
    crc = crc8_le(ID_CRC_INIT, id_bytes, 2);
    tfp_printf("%04x - %02x\n", (unsigned)fixed_id, crc);
    // Writes fine and course to the chip, so both are loaded before it; check_options later writes
    // only when an option differs from them.
    frsky_init();
    seed = 1;
    if (bind) {
        PROTOCOL_SetBindState(BIND_FOREVER);
        state = FRSKY_BIND;
    } else {
        state = FRSKY_DATA1;
    }
    // Started last, because the callback works on the state, seed and crc set above.
    CLOCK_StartTimer(FIRST_DELAY, frsky_cb);
}

static const ProtoDesc frsky1way_desc = {
    .start = initialize, .chip = CC2500, .numchan = MAX_CHANNELS, .default_numchan = MAX_CHANNELS,
};

// ---------------------------------------------------------------- public functions
PROTO_CMDS_RESULT FRSKY1WAY_Cmds(enum ProtoCmds cmd) { return PROTOCOL_Command(&frsky1way_desc, cmd); }
