// Joysway protocol on the A7105: 16-byte packets with four channels every
// 6000 protocol-timer units. Every 254 packets the link goes back to the bind
// identity for two packets (on channel 0x0A), then to the transmitter's own
// identity; the other packets alternate between channel 0x30 and a channel
// stepping through 0x30..0x45.
#include "config/model.h"
#include "config/tx.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/a7105_common.h"
#include "protocol/protocol.h"
#include "protocol/spi/a7105.h"
#include "target.h"

// ---------------------------------------------------------------- constants
namespace {

constexpr u8 PKT_LEN = 16;
constexpr u8 NUM_CHANNELS_MAX = 4;
constexpr unsigned FIRST_DELAY = 2400;
constexpr u16 PERIOD = 6000;
constexpr u32 ID_SEED = 0xB2C54A2F;
constexpr u32 ID_MARK = 0xF8000000;

constexpr u8 CYCLE_LENGTH = 254;      // packets between two returns to the bind identity
constexpr u8 OWN_ID_AT = 2;           // count at which the link takes the transmitter's identity
constexpr u8 BIND_CH = 0x0A;
constexpr u8 FIXED_CH = 0x30;
constexpr u8 FIRST_HOP = 0x30;
constexpr u8 LAST_HOP = 0x45;
constexpr u8 CH_UNUSED = 100;         // value of a channel that the model does not drive

constexpr u8 IF_CALIB_FAIL = 0x10;
constexpr u8 CALC_IF = 0x01;

// Chip registers 0x00..0x32; register 0 is written first (a software reset).
constexpr u8 A7105_regs[] = {
    0, 98, 255, 15, 0, 255, 255, 0, 0, 5, 0, 1, 0, 245, 0, 21, 158, 75, 0, 3, 86, 43, 18, 74, 2, 128,
    128, 0, 14, 145, 3, 15, 22, 42, 0, 255, 255, 255, 58, 6, 31, 71, 128, 1, 5, 69, 24, 0, 1, 15, 0,
};
static_assert(sizeof(A7105_regs) == 51);

// Packet bytes of channels 1..4.
constexpr u8 chmap[NUM_CHANNELS_MAX] = {6, 7, 10, 11};

}  // namespace

// ---------------------------------------------------------------- module state
static u32 id;
static u8 packet[PKT_LEN];
static u8 counter;
static u8 next_ch;

// ---------------------------------------------------------------- private helpers

// One IF filter calibration with its check, then the VCO current and band settings.
static int if_calibration()
{
    A7105_Strobe(A7105_PLL);
    if (!a7105_calibrate(CALC_IF))
        return 0;
    A7105_Strobe(A7105_STANDBY);
    if (A7105_ReadReg(A7105_22_IF_CALIB_I) & IF_CALIB_FAIL)
        return 0;
    A7105_WriteReg(A7105_24_VCO_CURCAL, 0x13);
    A7105_WriteReg(A7105_25_VCO_SBCAL_I, 0x09);
    return 1;
}

static int joysway_setup()
{
    counter = 0;
    next_ch = FIRST_HOP;
    a7105_write_regs(A7105_regs, sizeof(A7105_regs));
    A7105_WriteID(A7105_FLYSKY_BIND_ID);
    if (!if_calibration())
        return 0;
    A7105_WriteID(id);
    if (!if_calibration())
        return 0;
    a7105_ready_tx();
    return 1;
}

static void joysway_build_packet()
{
    packet[0] = counter == 0 ? 0xDD : 0xFF;
    packet[1] = (u8)(id >> 24);
    packet[2] = (u8)(id >> 16);
    packet[3] = (u8)(id >> 8);
    packet[4] = (u8)id;
    packet[5] = 0x00;
    for (int i = 0; i < NUM_CHANNELS_MAX; i++) {
        s32 value = CH_UNUSED;
        if (i < Model.num_channels) {
            value = Channels[i] * 102 / 10000 + 102;
            if (value < 0)
                value = 0;
            else if (value > 255)
                value = 255;
        }
        packet[chmap[i]] = (u8)value;
    }
    packet[8] = CH_UNUSED;
    packet[9] = CH_UNUSED;
    packet[12] = CH_UNUSED;
    packet[13] = CH_UNUSED;
    packet[14] = counter == 0 ? 0x30 : 0xAA;
    u8 sum = 0;
    for (int i = 0; i < PKT_LEN - 1; i++)
        sum = (u8)(sum + packet[i]);
    packet[15] = sum;
}

static u16 joysway_cb()
{
    u8 ch;
    if (counter == CYCLE_LENGTH) {
        counter = 0;
        A7105_WriteID(A7105_FLYSKY_BIND_ID);
        ch = BIND_CH;
    } else if (counter == OWN_ID_AT) {
        A7105_WriteID(id);
        ch = FIXED_CH;
    } else if (counter & 1) {
        ch = FIXED_CH;
    } else {
        ch = next_ch;
    }
    if (!(counter & 1)) {
        next_ch++;
        if (next_ch > LAST_HOP)
            next_ch = FIRST_HOP;
    }
    joysway_build_packet();
    A7105_Strobe(A7105_STANDBY);
    A7105_WriteData(packet, PKT_LEN, ch);
    counter++;
    return PERIOD;
}

static void initialize(int)
{
    CLOCK_StopTimer();
    // Without a fixed ID the model and transmitter records make one
    u32 base = Model.fixed_id;
    if (!base)
        base = Crc(&Model, sizeof(Model)) + Crc(&Transmitter, sizeof(Transmitter));
    id = (a7105_seed_id(ID_SEED, base) >> 8) | ID_MARK;
    a7105_start_chip(joysway_setup);
    CLOCK_StartTimer(FIRST_DELAY, joysway_cb);
}

static const ProtoDesc joysway_desc = {
    .start = initialize, .chip = A7105, .numchan = NUM_CHANNELS_MAX, .default_numchan = NUM_CHANNELS_MAX,
    .autobind = PROTO_AUTOBIND_ALWAYS,
};

// ---------------------------------------------------------------- public functions
PROTO_CMDS_RESULT JOYSWAY_Cmds(enum ProtoCmds cmd) { return PROTOCOL_Command(&joysway_desc, cmd); }
