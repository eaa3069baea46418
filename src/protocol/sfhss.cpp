// S-FHSS on the CC2500: the 30 hop channels are calibrated once in the first
// callbacks, then every hop carries two 13-byte packets (channels 1-4 and
// 5-8) tuned from the stored calibration; a hop lasts 6800 timer units.
#include "config/model.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/frsky_common.h"
#include "protocol/protocol.h"
#include "protocol/spi/cc2500.h"
#include "target.h"

// ---------------------------------------------------------------- constants
namespace {

constexpr u8 PKT_LEN = 13;
constexpr u8 MAX_CHANNELS = 8;
constexpr u8 NUM_RF_CHANNELS = 30;
constexpr unsigned FIRST_DELAY = 10000;
constexpr u16 CAL_DELAY = 2000;
// The delays after the two packets and the tuning step add up to one hop: 1650 + 2000 + 3150 =
// 6800.
constexpr u16 DATA1_DELAY = 1650;
constexpr u16 DATA2_DELAY = 2000;
constexpr u16 TUNE_DELAY = 3150;
constexpr u32 FAST_TUNE_WAIT_US = 6;
constexpr s8 FREQ0_BASE = 60;          // FREQ0 = coarse - 60

// These indexes must follow the order of the entries in SFHSS_opts.
enum {
    PROTO_OPTS_FREQFINE = 0,
    PROTO_OPTS_FREQCOARSE = 1,
};

const char *const SFHSS_opts[] = {
    "Freq-Fine", "-127", "127", nullptr,
    "Freq-Coarse", "-127", "127", nullptr,
    nullptr,
};

// SFHSS_DATA1 and SFHSS_DATA2 are also sent in the low six bits of the last packet byte, so their
// values are part of the frame and cannot be renumbered. The other states never reach a packet.
enum {
    SFHSS_START = 0x101,
    SFHSS_CAL = 0x102,
    SFHSS_TUNE = 0x103,
    SFHSS_DATA1 = 2,
    SFHSS_DATA2 = 11,
};

// Registers 0x00 to 0x26 in one burst.
constexpr u8 init_values[] = {
    0x2F, 0x2E, 0x2F, 0x07, 0xD3, 0x91, 0x0D, 0x04, 0x0C, 0x29, 0x10, 0x06, 0x00,
    0x5C, 0x4E, 0xC4, 0x7C, 0x43, 0x83, 0x23, 0x3B, 0x44, 0x07, 0x0C, 0x08, 0x1D,
    0x1C, 0x43, 0x40, 0x91, 0x57, 0x6B, 0xF8, 0xB6, 0x10, 0xEA, 0x0A, 0x11, 0x11,
};
static_assert(sizeof(init_values) == 39);

}  // namespace

// ---------------------------------------------------------------- module state
static u8 packet[PKT_LEN];
static u32 state;
static u8 rf_chan;
static u8 fhss_code;
static u8 tx_power;
static u8 tx_id[2];
static s8 coarse;
static s8 fine;
// The FSCAL3 to FSCAL1 registers for each hop channel, filled during SFHSS_CAL and written back on
// every hop.
static u8 rf_cal[NUM_RF_CHANNELS][3];

// ---------------------------------------------------------------- private helpers

static void rf_init()
{
    CC2500_Reset();
    CC2500_Strobe(CC2500_SIDLE);
    CC2500_WriteRegisterMulti(CC2500_00_IOCFG2, init_values, sizeof(init_values));
    CC2500_SetTxRxMode(TX_EN);
    tx_power = 0xFF;        // unknown: the next tuning step writes it again
    CC2500_SetPower(Model.tx_power);
}

static void tune_chan()
{
    CC2500_Strobe(CC2500_SIDLE);
    // Hop channels 0 to 29 map to CHANNR 16 to 190 in steps of 6.
    CC2500_WriteReg(CC2500_0A_CHANNR, (u8)(rf_chan * 6 + 16));
    // Only starts the calibration; SFHSS_cb reads the result in its next call, CAL_DELAY later.
    CC2500_Strobe(CC2500_SCAL);
}

static void tune_chan_fast()
{
    CC2500_Strobe(CC2500_SIDLE);
    CC2500_WriteReg(CC2500_0A_CHANNR, (u8)(rf_chan * 6 + 16));
    // Restoring the stored values replaces a new calibration, leaving only a short wait before the
    // packet is sent.
    CC2500_WriteRegisterMulti(CC2500_23_FSCAL3, rf_cal[rf_chan], 3);
    _usleep(FAST_TUNE_WAIT_US);
}

static void tune_freq()
{
    const s8 new_fine = (s8)Model.proto_opts[PROTO_OPTS_FREQFINE];
    const s8 new_coarse = (s8)Model.proto_opts[PROTO_OPTS_FREQCOARSE];
    // Runs on every hop, so a changed option takes effect while transmitting, and the chip is
    // written only on a change.
    if (new_fine != fine || new_coarse != coarse) {
        fine = new_fine;
        coarse = new_coarse;
        CC2500_WriteReg(CC2500_0C_FSCTRL0, (u8)fine);
        // A coarse value of 0 gives -60, written as 0xC4.
        CC2500_WriteReg(CC2500_0F_FREQ0, (u8)(coarse - FREQ0_BASE));
    }
}

static void tune_power()
{
    if (tx_power != (u8)Model.tx_power) {
        tx_power = (u8)Model.tx_power;
        CC2500_SetPower(tx_power);
    }
}

// 496 at centre, 86 at full positive and 906 at full negative travel.
static u16 convert_channel(int ch)
{
    s32 value = Channels[ch];
    // Without the clamp, a channel at -150 % would give 1111, which no longer fits the 10-bit
    // field in the packet.
    if (value > CHAN_MAX_VALUE)
        value = CHAN_MAX_VALUE;
    else if (value < -CHAN_MAX_VALUE)
        value = -CHAN_MAX_VALUE;
    return (u16)(496 - value * 410 / CHAN_MAX_VALUE);
}

static void build_data_packet()
{
    // The state selects the channel group and is also sent in the packet, so this must run before
    // SFHSS_cb moves on to the next state.
    const int first = state == SFHSS_DATA1 ? 0 : 4;
    const u16 a = convert_channel(first);
    const u16 b = convert_channel(first + 1);
    const u16 c = convert_channel(first + 2);
    const u16 d = convert_channel(first + 3);
    packet[0] = 0x81;
    packet[1] = tx_id[0];
    packet[2] = tx_id[1];
    packet[3] = 0;
    packet[4] = 0;
    // Four 10-bit values are packed high bit first across bytes 5 to 11, around fixed bits and the
    // hop channel. With a and b at centre (496, 0x1F0), byte 6 is 0xF8 and byte 7 is 0x2F.
    packet[5] = (u8)(((a >> 9) & 1) | 0x02 | (rf_chan << 3));
    packet[6] = (u8)(a >> 1);
    packet[7] = (u8)(((b >> 5) & 0x1F) | 0x20 | (a << 7));
    packet[8] = (u8)(((c >> 9) & 1) | 0x02 | (b << 3));
    packet[9] = (u8)(c >> 1);
    packet[10] = (u8)(((d >> 5) & 0x1F) | 0x20 | (c << 7));
    // The five bits of fhss_code are split over the last two bytes: code 27 puts 6 in the low bits
    // here and 3 in the top bits of byte 12, which is 0xCB for SFHSS_DATA2.
    packet[11] = (u8)((d << 3) | ((fhss_code >> 2) & 7));
    packet[12] = (u8)((fhss_code << 6) | state);
}

static void send_packet()
{
    tune_chan_fast();
    CC2500_WriteData(packet, PKT_LEN);
}

static void calc_next_chan()
{
    // Steps by fhss_code + 2 modulo 31 and steps once more when it lands on 30, which is not a hop
    // channel. With code 3, 28 goes to 2, and 25 goes through 30 to 4. As 31 is prime, all 30
    // channels are visited before any repeats.
    rf_chan = (u8)(rf_chan + fhss_code + 2);
    if (rf_chan >= NUM_RF_CHANNELS) {
        if (rf_chan == NUM_RF_CHANNELS)
            rf_chan = (u8)(rf_chan + fhss_code + 2);
        rf_chan = (u8)(rf_chan - 31);
    }
}

static u16 SFHSS_cb()
{
    switch (state) {
    case SFHSS_START:
        rf_chan = 0;
        tune_chan();
        state = SFHSS_CAL;
        return CAL_DELAY;
    case SFHSS_CAL:
        // Stores the calibration started by the previous call, so it must precede the increment of
        // rf_chan.
        CC2500_ReadRegisterMulti(CC2500_23_FSCAL3, rf_cal[rf_chan], 3);
        if (++rf_chan < NUM_RF_CHANNELS) {
            tune_chan();
        } else {
            rf_chan = 0;
            state = SFHSS_DATA1;
        }
        return CAL_DELAY;
    case SFHSS_DATA1:
        build_data_packet();
        send_packet();
        state = SFHSS_DATA2;
        return DATA1_DELAY;
    case SFHSS_DATA2:
        build_data_packet();
        send_packet();
        // The hop comes only after the second packet, so both packets of a pair use the same
        // channel.
        calc_next_chan();
        state = SFHSS_TUNE;
        return DATA2_DELAY;
    case SFHSS_TUNE:
    default:
        tune_freq();
        tune_power();
        state = SFHSS_DATA1;
        return TUNE_DELAY;
    }
}

// Two ID bytes from the low 16 bits of the transmitter ID, with no run of more than 7 equal bits.
static void get_tx_id()
{
    u32 fixed_id = FRSKY_GetTxId() & 0xFFFF;
    // Seeding with the inverse of the first bit makes the first comparison differ, so counting
    // starts from zero. The seed ends up in bit 16 and is not used.
    u32 id = (~fixed_id) & 1;
    int run = 0;
    for (int i = 0; i < 16; i++) {
        id = (id << 1) | (fixed_id & 1);
        fixed_id >>= 1;
        if (((id ^ (id >> 1)) & 1) == 0) {
            // The seventh equal comparison in a row means an eighth equal bit, which is flipped
            // and starts a new run. The ID bits enter in reverse order; an ID of 0 becomes 0x01,
            // 0x01.
            if (++run > 6) {
                id ^= 1;
                run = 0;
            }
        } else {
            run = 0;
        }
    }
    tx_id[0] = (u8)((id >> 8) & 0xFF);
    tx_id[1] = (u8)(id & 0xFF);
}

static void initialize(int)
{
    CLOCK_StopTimer();
    coarse = 0;
    fine = 0;
    get_tx_id();
    fhss_code = (u8)(rand32() % 28);
    rf_init();
    state = SFHSS_START;
    CLOCK_StartTimer(FIRST_DELAY, SFHSS_cb);
}

static const ProtoDesc sfhss_desc = {
    .start = initialize, .chip = CC2500, .numchan = MAX_CHANNELS, .default_numchan = MAX_CHANNELS,
    .autobind = PROTO_AUTOBIND_ALWAYS, .opts = SFHSS_opts,
};

// ---------------------------------------------------------------- public functions
PROTO_CMDS_RESULT SFHSS_Cmds(enum ProtoCmds cmd) { return PROTOCOL_Command(&sfhss_desc, cmd); }
