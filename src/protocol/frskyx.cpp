// FrSky X (D16 receivers, "FrskyX") on the CC2500: every hop channel is
// calibrated once at start, then a four-call cycle sends one 30-byte frame of
// eight of the twelve channels (with failsafe positions now and then), opens
// a receive slot and decodes the receiver's S.Port sensor stream.
#include <cstring>

#include "config/model.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/frsky_common.h"
#include "protocol/protocol.h"
#include "protocol/spi/cc2500.h"
#include "target.h"
#include "telemetry.h"

// ---------------------------------------------------------------- constants
namespace {

// The length byte sent in packet[0] does not count itself, so it holds 29; the checksum takes the
// last two of the 30 bytes.
constexpr u8 PKT_LEN = 30;
// One length byte (0x0E = 14), the 14 bytes it counts, and the two status bytes, RSSI and LQI,
// which the CC2500 appends to a received packet: 1 + 14 + 2 = 17.
constexpr u8 TELEM_PKT_LEN = 17;
constexpr u8 MAX_CHANNELS = 12;
constexpr u8 DEFAULT_CHANNELS = 8;
constexpr u8 NUM_HOPS = 47;
constexpr u8 BIND_CHAN_IDX = 47;       // calData entry of the bind channel (channel 0)
constexpr u32 CAL_WAIT_US = 900;
constexpr u32 SERIAL_RATE = 57600;
constexpr u16 FAILSAFE_INTERVAL = 64;  // data frames between failsafe rounds
constexpr u16 DEFAULT_AD2GAIN = 100;

// Timer delays of this build (protocol-timer units)
constexpr unsigned FIRST_DELAY = 100;
// Equal to one full data cycle: DATA1 to DATA4 wait 55 + 2 + 30 + 3 = 90 units, so bind packets
// and data frames go out at the same pace.
constexpr u16 BIND_DELAY = 90;
constexpr u16 BIND_DONE_DELAY = 1;
constexpr u16 DATA1_DELAY = 55;
constexpr u16 DATA2_DELAY = 2;
constexpr u16 DATA3_DELAY = 30;
constexpr u16 DATA4_DELAY = 3;

// Indexes into Model.proto_opts; they must stay in the order of the groups in frskyx_opts.
enum {
    PROTO_OPTS_FAILSAFE = 0,
    PROTO_OPTS_AD2GAIN = 1,
    PROTO_OPTS_FREQFINE = 2,
};
// Positions of the choices behind "Failsafe" in frskyx_opts, so both lists change together.
enum {
    FAILSAFE_HOLD = 0,
    FAILSAFE_NOPULSE = 1,
    FAILSAFE_RX = 2,
};

const char *const frskyx_opts[] = {
    "Failsafe", "Hold", "NoPulse", "RX", nullptr,
    "AD2GAIN", "0", "2000", "655361", nullptr,
    "Freq-Fine", "-127", "127", nullptr,
    nullptr,
};

// The values from 0 to 49 are not named because they count the bind packets already sent;
// frskyx_cb() increments state through them until it reaches FRSKY_BIND_DONE. A new state must
// therefore not be given a number below 50.
enum {
    FRSKY_BIND = 0,
    FRSKY_BIND_DONE = 50,
    FRSKY_DATA1,
    FRSKY_DATA2,
    FRSKY_DATA3,
    FRSKY_DATA4,
    FRSKY_DATA5,
};
static_assert(FRSKY_DATA5 == 55);

// Fifty entries rather than 47, because the bind packets hand the table over in ten blocks of five
// and the last block reads entries 45 to 49.
struct HopTable {
    u8 v[50];
};
// Entry i is (2 - 25 i) mod 235 for the 47 hop channels, then 0, 29, 3.
constexpr HopTable make_hop_data()
{
    HopTable t{};
    // The remainder of a negative number is negative in C++, hence the added 235 and the second
    // modulo. For i = 1, 2 - 25 = -23 becomes 212; for i = 46, -1148 leaves -208, which becomes
    // 27.
    for (int i = 0; i < 47; i++)
        t.v[i] = (u8)(((2 - 25 * i) % 235 + 235) % 235);
    t.v[47] = 0;
    t.v[48] = 29;
    t.v[49] = 3;
    return t;
}
constexpr HopTable hop_data = make_hop_data();
static_assert(hop_data.v[1] == 212 && hop_data.v[46] == 27);

struct CrcTable {
    u16 v[256];
};
// The table of the bit-reflected CRC-16/CCITT (polynomial 0x8408).
constexpr CrcTable make_crc_table()
{
    CrcTable t{};
    for (int n = 0; n < 256; n++) {
        u16 c = (u16)n;
        for (int b = 0; b < 8; b++)
            c = (c & 1) ? (u16)((c >> 1) ^ 0x8408) : (u16)(c >> 1);
        t.v[n] = c;
    }
    return t;
}
constexpr CrcTable CRCTable = make_crc_table();
static_assert(CRCTable.v[1] == 0x1189 && CRCTable.v[2] == 0x2312);

// Recorded receiver answers (IDs filled in at run time). The first announces a
// receiver start (sequence 8); the others follow in sequence and carry a run of
// S.Port frames six bytes at a time: VFAS 11.10 V, current 15.0 A, cells 4.10,
// 4.05 and 4.00 V, altitude 12.34 m, vario -0.50 m/s, RPM 3000, longitude
// 8 deg 30 min E, latitude 47 deg 15 min N, date 14 March 24, time 15:42:07.
constexpr int NUM_TELEM_TEST = 19;
// The checksum in bytes 13 and 14 covers bytes 3 to 12, so the ID can be written into bytes 1 and
// 2 at run time without spoiling it. A change to any covered byte needs a new checksum, or
// frsky_check_telemetry() drops the row.
constexpr u8 telem_test[NUM_TELEM_TEST][TELEM_PKT_LEN] = {
    {0x0E, 0x00, 0x00, 0x02, 0xBC, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2B, 0x2C, 0xD8, 0xA8},
    {0x0E, 0x00, 0x00, 0x02, 0x65, 0x10, 0x06, 0x7E, 0x1B, 0x10, 0x10, 0x02, 0x56, 0x87, 0xBF, 0xD6, 0xA9},
    {0x0E, 0x00, 0x00, 0x02, 0xBA, 0x20, 0x06, 0x04, 0x00, 0x00, 0x7E, 0x1B, 0x10, 0x38, 0x50, 0xD4, 0xAA},
    {0x0E, 0x00, 0x00, 0x02, 0x67, 0x30, 0x06, 0x00, 0x02, 0x96, 0x00, 0x00, 0x00, 0xC2, 0x28, 0xD2, 0xAB},
    {0x0E, 0x00, 0x00, 0x02, 0xB8, 0x00, 0x06, 0x7E, 0x1B, 0x10, 0x00, 0x03, 0x30, 0xD1, 0x00, 0xD0, 0xAC},
    {0x0E, 0x00, 0x00, 0x02, 0x69, 0x10, 0x06, 0x02, 0x98, 0x7D, 0x5E, 0x7E, 0x1B, 0x2D, 0x16, 0xCE, 0xAD},
    {0x0E, 0x00, 0x00, 0x02, 0xB6, 0x20, 0x06, 0x10, 0x00, 0x03, 0x32, 0xD0, 0x07, 0x12, 0x8F, 0xCC, 0xAE},
    {0x0E, 0x00, 0x00, 0x02, 0x6B, 0x30, 0x06, 0x00, 0x7E, 0x1B, 0x10, 0x00, 0x01, 0xBD, 0xF5, 0xCA, 0xAF},
    {0x0E, 0x00, 0x00, 0x02, 0xB4, 0x00, 0x06, 0xD2, 0x04, 0x00, 0x00, 0x7E, 0x1B, 0x4B, 0x3C, 0xC8, 0xB0},
    {0x0E, 0x00, 0x00, 0x02, 0x6D, 0x10, 0x06, 0x10, 0x10, 0x01, 0xCE, 0xFF, 0xFF, 0xD0, 0xB7, 0xC6, 0xB1},
    {0x0E, 0x00, 0x00, 0x02, 0xB2, 0x20, 0x06, 0xFF, 0x7E, 0x1B, 0x10, 0x00, 0x05, 0x87, 0x54, 0xC4, 0xB2},
    {0x0E, 0x00, 0x00, 0x02, 0x6F, 0x30, 0x06, 0xB8, 0x0B, 0x00, 0x00, 0x7E, 0x1B, 0x00, 0x50, 0xC2, 0xB3},
    {0x0E, 0x00, 0x00, 0x02, 0xB0, 0x00, 0x06, 0x10, 0x00, 0x08, 0xE0, 0xD1, 0x4D, 0xD8, 0xE3, 0xC0, 0xB4},
    {0x0E, 0x00, 0x00, 0x02, 0x71, 0x10, 0x06, 0x80, 0x7E, 0x1B, 0x10, 0x00, 0x08, 0xDA, 0x0C, 0xBE, 0xB5},
    {0x0E, 0x00, 0x00, 0x02, 0xAE, 0x20, 0x06, 0x30, 0x96, 0xB0, 0x01, 0x7E, 0x1B, 0xD6, 0x42, 0xBC, 0xB6},
    {0x0E, 0x00, 0x00, 0x02, 0x73, 0x30, 0x06, 0x10, 0x50, 0x08, 0xFF, 0x0E, 0x03, 0x04, 0x1E, 0xBA, 0xB7},
    {0x0E, 0x00, 0x00, 0x02, 0xAC, 0x00, 0x06, 0x18, 0x7E, 0x1B, 0x10, 0x50, 0x08, 0x87, 0x2A, 0xB8, 0xB8},
    {0x0E, 0x00, 0x00, 0x02, 0x75, 0x10, 0x04, 0x00, 0x07, 0x2A, 0x0F, 0x00, 0x00, 0xC5, 0x14, 0xB6, 0xB9},
    {0x0E, 0x00, 0x00, 0x02, 0xAA, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE8, 0x12, 0xB4, 0xBA},
};

}  // namespace

// ---------------------------------------------------------------- module state
static u8 packet[PKT_LEN];
static u32 state;
static u16 fixed_id;
// Step between hops, from 1 to 46. As 47 is prime, any such step visits all 47 hop channels before
// one repeats.
static u8 chanskip;
// Index into hop_data and calData, not the radio channel number itself.
static u8 channr;
static u8 counter_rst;
static u8 ctr;
static s8 fine;
// Sequence number for the next frame: 0 to 3 in normal running, 8 to answer a receiver start.
static u8 seq_last_sent;
// Last sequence number accepted from the receiver, 0 to 3; 8 from a protocol start until the first
// answer is accepted.
static u8 seq_last_rcvd;
// FSCAL3, FSCAL2 and FSCAL1 for each table index, in that order; frskyx_init() fills it and
// set_start() writes it back.
static u8 calData[48][3];
static u16 failsafe_count;
// First channel slot of the next frame, 0 or 8; it flips after every data frame.
static u8 chan_offset;
// 0 outside a failsafe round; during one, bit 4 is set and the low nibble steps by two per frame.
// The value is sent as packet[7].
static u8 FS_flag;
static u8 failsafe_chan;
static u8 telem_idx;
static struct FrskyTelem telem;     // ground level, discharge, GPS pieces, decoder state

// ---------------------------------------------------------------- private helpers

static u16 crc(const u8 *data, int len)
{
    u16 c = 0;
    // The register shifts left although the table is the bit-reflected one, so a standard
    // CRC-16/CCITT routine of either bit order is no replacement. The first byte 0x01 gives table
    // entry 1, 0x1189; the next byte is then mixed with 0x11 to pick its entry.
    for (int i = 0; i < len; i++)
        c = (u16)((c << 8) ^ CRCTable.v[((c >> 8) ^ data[i]) & 0xFF]);
    return c;
}

// Covers the 25 bytes packet[3] to packet[27], leaving out the length and the two bytes after it.
// It has to run after the last change to those bytes.
static void add_crc()
{
    const u16 c = crc(&packet[3], PKT_LEN - 5);
    packet[28] = (u8)(c >> 8);
    packet[29] = (u8)(c & 0xFF);
}

static int num_channels()
{
    return Model.num_channels > MAX_CHANNELS ? MAX_CHANNELS : Model.num_channels;
}

static void frskyx_init()
{
    CC2500_Reset();
    CC2500_WriteReg(CC2500_00_IOCFG2, 0x06);
    CC2500_WriteReg(CC2500_02_IOCFG0, 0x06);
    const FrskyRadioRegs regs = {.pktlen = 0x1E, .pktctrl0 = 0x01, .patable = 0xFF, .fsctrl1 = 0x0A,
                                 .fsctrl0 = 0x00, .freq1 = 0x76, .freq0 = 0x27, .mdmcfg4 = 0x7B,
                                 .mdmcfg3 = 0x61, .mdmcfg2 = 0x13, .deviatn = 0x51, .agcctrl2 = 0x43};
    FRSKY_WriteRadioRegs(&regs);

    // Status bytes are appended but the address check is still off; initialize_data() turns it on
    // once it has set the address.
    CC2500_WriteReg(CC2500_07_PKTCTRL1, 0x04);
    CC2500_WriteReg(CC2500_0C_FSCTRL0, (u8)fine);
    CC2500_Strobe(CC2500_SIDLE);

    // Calibrate every hop channel once, then the bind channel, so a hop is three register writes
    for (int c = 0; c <= NUM_HOPS; c++) {
        // The chip accepts a calibration strobe in the idle state, and the result must be read
        // before the next pass overwrites it. The 48 waits of 900 us add about 43 ms to each
        // start.
        CC2500_Strobe(CC2500_SIDLE);
        CC2500_WriteReg(CC2500_0A_CHANNR, c == BIND_CHAN_IDX ? 0 : hop_data.v[c]);
        CC2500_Strobe(CC2500_SCAL);
        _usleep(CAL_WAIT_US);
        calData[c][0] = CC2500_ReadReg(CC2500_23_FSCAL3);
        calData[c][1] = CC2500_ReadReg(CC2500_24_FSCAL2);
        calData[c][2] = CC2500_ReadReg(CC2500_25_FSCAL1);
    }
}

// Takes a table index from 0 to 47 and leaves the chip idle on that channel. The callers depend on
// this, since the receive FIFO may be flushed with SFRX in idle.
static void set_start(int c)
{
    CC2500_Strobe(CC2500_SIDLE);
    CC2500_WriteReg(CC2500_23_FSCAL3, calData[c][0]);
    CC2500_WriteReg(CC2500_24_FSCAL2, calData[c][1]);
    CC2500_WriteReg(CC2500_25_FSCAL1, calData[c][2]);
    CC2500_WriteReg(CC2500_0A_CHANNR, c == BIND_CHAN_IDX ? 0 : hop_data.v[c]);
}

static void initialize_data(int bind)
{
    CC2500_WriteReg(CC2500_0C_FSCTRL0, (u8)fine);
    // Automatic calibration is off with this value, so a change from idle to transmit or receive
    // does not replace the stored values loaded by set_start().
    CC2500_WriteReg(CC2500_18_MCSM0, 0x08);
    // Received packets are filtered on this byte. It equals packet[1] of what is sent: 0x03 while
    // binding, the low ID byte afterwards, which is why this function runs again when binding
    // ends.
    CC2500_WriteReg(CC2500_09_ADDR, bind ? 0x03 : (u8)(fixed_id & 0xFF));
    CC2500_WriteReg(CC2500_07_PKTCTRL1, 0x05);
}

static void build_bind_packet()
{
    packet[0] = PKT_LEN - 1;
    packet[1] = 0x03;
    packet[2] = 0x01;
    packet[3] = (u8)(fixed_id & 0xFF);
    packet[4] = (u8)(fixed_id >> 8);
    // State 23 gives index 15 and sends entries 15 to 19. The 50 bind packets thus go through the
    // whole table five times, so a receiver that misses a block gets further chances.
    const int idx = (int)(state % 10) * 5;
    packet[5] = (u8)idx;
    for (int i = 0; i < 5; i++)
        packet[6 + i] = hop_data.v[idx + i];
    packet[11] = 0x02;
    packet[12] = 0x10;
    for (int i = 13; i < 28; i++)
        packet[i] = 0;
    add_crc();
}

// 12-bit on-air value of channel chan (0-based); bit 11 marks channels 9-16.
static u16 scaleForPXX(u8 chan, u8 failsafe)
{
    const u16 upper = chan > 7 ? 2048 : 0;
    // A slot from 8 up without a channel of its own repeats the channel eight below it, with bit
    // 11 clear to mark it as a lower one. A model with 8 channels so sends all of them in every
    // frame. Other empty slots get the centre value, 0x400 or 0xC00.
    if (chan >= num_channels()) {
        if (chan > 7 && !failsafe)
            return scaleForPXX((u8)(chan - 8), 0);
        return chan > 7 ? 0xC00 : 0x400;
    }
    s32 value;
    if (failsafe) {
        // A failsafe position set for the channel itself takes precedence over the model-wide Hold
        // or NoPulse choice.
        if (Model.limits[chan].flags & CH_FAILSAFE_EN) {
            value = Model.limits[chan].failsafe * 100;
        } else if (Model.proto_opts[PROTO_OPTS_FAILSAFE] == FAILSAFE_HOLD) {
            return chan > 7 ? 0xFFF : 0x7FF;
        } else {
            return chan > 7 ? 0x800 : 0;
        }
    } else {
        value = Channels[chan];
    }
    // An input of 10000 gives 751 + 1024 = 1775 and -10000 gives 273. The limits 1 and 2046 keep
    // positions apart from 0 and 0x7FF, which stand for no pulse and hold in failsafe slots.
    value = value * 751 / 10000 + 1024;
    if (value < 1)
        value = 1;
    else if (value > 2046)
        value = 2046;
    return (u16)(value + upper);
}

// Runs once per data frame and sends one failsafe channel per frame, so a round for 12 channels
// takes 12 frames. A round begins on a frame with offset 0: after a start, frame 65 is the first
// with a count above 64 but has offset 8, so frame 66 opens the round.
static void schedule_failsafe()
{
    if (FS_flag == 0 && failsafe_count > FAILSAFE_INTERVAL && chan_offset == 0 &&
        Model.proto_opts[PROTO_OPTS_FAILSAFE] != FAILSAFE_RX) {
        FS_flag = 0x10;
        failsafe_chan = 0;
    } else if ((FS_flag & 0x10) && failsafe_chan < num_channels() - 1) {
        // The nibble wraps after eight channels: 0x10, 0x12 and so on to 0x1E, then 0x10 again for
        // channel index 8.
        FS_flag = (u8)(((FS_flag + 2) & 0x0F) | 0x10);
        failsafe_chan++;
    } else if (FS_flag & 0x10) {
        FS_flag = 0;
        failsafe_count = 0;
    }
    failsafe_count++;
}

static void frskyX_data_frame()
{
    schedule_failsafe();
    packet[0] = PKT_LEN - 1;
    packet[1] = (u8)(fixed_id & 0xFF);
    packet[2] = (u8)(fixed_id >> 8);
    packet[3] = 0x02;
    packet[4] = (u8)((ctr << 6) + channr);
    // ctr takes the top two bits and channr, at most 46, the low six. Together with counter_rst
    // this carries the hop step: a step of 23 gives ctr 3 and counter_rst 5, and 5 * 4 + 3 = 23.
    packet[5] = counter_rst;
    packet[6] = 0x10;
    packet[7] = 0x00;
    packet[8] = 0x00;
    // The failsafe value replaces a slot of the current half, which need not be the half of its
    // channel. Channel index 1 goes out in a frame with offset 8, in slot 9; bit 11 of the value,
    // not the slot, tells which channel is meant.
    const int fs_slot = (failsafe_chan & 7) | chan_offset;
    if (FS_flag & 0x10)
        packet[7] = FS_flag;
    for (int k = 0, ch = chan_offset; k < 12; k += 3, ch += 2) {
        u16 v[2];
        for (int j = 0; j < 2; j++) {
            if ((FS_flag & 0x10) && ch + j == fs_slot)
                v[j] = scaleForPXX(failsafe_chan, 1);
            else
                v[j] = scaleForPXX((u8)(ch + j), 0);
        }
        // Two 12-bit values share three bytes, low bits first: 0x400 and 0x6EF become 00 F4 6E.
        packet[9 + k] = (u8)(v[0] & 0xFF);
        packet[10 + k] = (u8)(((v[0] >> 8) & 0x0F) | ((v[1] & 0x0F) << 4));
        packet[11 + k] = (u8)(v[1] >> 4);
    }
    // After a receiver start this byte is 0x80 once; then the sent number becomes 1 and runs 1, 2,
    // 3, 0. Until an answer has been accepted it stays at 0x08.
    packet[21] = (u8)((seq_last_sent << 4) | seq_last_rcvd);
    if (seq_last_sent < 0x08 && seq_last_rcvd < 8)
        seq_last_sent = (u8)((seq_last_sent + 1) % 4);
    else if (seq_last_rcvd == 0x00)
        seq_last_sent = 1;
    chan_offset ^= 0x08;
    // packet is shared with the bind packets and these bytes are covered by the checksum, so they
    // are cleared before add_crc().
    for (int i = 22; i < 28; i++)
        packet[i] = 0;
    add_crc();
}

static void set_telemetry(int id, s32 value)
{
    Telemetry.value[id] = value;
    TELEMETRY_SetUpdated(id);
}

static void frsky_check_telemetry(const u8 *pkt, int len)
{
    // Nothing is stored before the length, ID and checksum tests have passed, so a rejected frame
    // changes neither the telemetry nor the sequence state.
    if (len != TELEM_PKT_LEN || pkt[0] != 0x0E || pkt[1] != (fixed_id & 0xFF) || pkt[2] != (fixed_id >> 8))
        return;
    if (crc(&pkt[3], 10) != (u16)((pkt[13] << 8) | pkt[14]))
        return;
    // One byte serves two readings, told apart by its top bit: 0xBC is an RSSI of 60, 0x65 a
    // voltage value of 101 * 10 = 1010.
    if (pkt[4] & 0x80)
        set_telemetry(TELEM_FRSKY_RSSI, pkt[4] & 0x7F);
    else
        set_telemetry(TELEM_FRSKY_VOLT1, pkt[4] * 10);
    // Bit 7 of this status byte is the chip's own CRC flag and is masked off.
    set_telemetry(TELEM_FRSKY_LQI, pkt[16] & 0x7F);
    // The chip reports signed half-dB steps: 0xD8 is -40, which gives -20 - 70 = -90.
    set_telemetry(TELEM_FRSKY_LRSSI, (s8)pkt[15] / 2 - 70);

    const u8 seq = pkt[5] >> 4;
    if (seq == 0x08) {
        // The receiver restarted
        seq_last_sent = 8;
        seq_last_rcvd = 0;
        telem.dataState = STATE_DATA_IDLE;
    } else if ((seq & 0x03) == ((seq_last_rcvd + 1) % 4)) {
        seq_last_rcvd = (u8)((seq_last_rcvd + 1) % 4);
    } else {
        telem.dataState = STATE_DATA_IDLE;   // a frame went missing: never join pieces across the gap
    }
    // The frame has room for six stream bytes, pkt[7] to pkt[12]; a larger count would feed the
    // checksum to the decoder. An S.Port frame may span several answers, so the decoder state is
    // kept between calls.
    const u8 n = pkt[6];
    if (n <= 6) {
        telem.ad2gain = (u16)Model.proto_opts[PROTO_OPTS_AD2GAIN];
        for (int i = 0; i < n; i++)
            frsky_parse_sport_stream(&telem, pkt[7 + i]);
    }
}

static void check_fine()
{
    const s8 new_fine = (s8)Model.proto_opts[PROTO_OPTS_FREQFINE];
    if (new_fine != fine) {
        fine = new_fine;
        CC2500_WriteReg(CC2500_0C_FSCTRL0, (u8)fine);
    }
}

// Runs one step of the state machine and returns the delay until the next call.
static u16 frskyx_cb()
{
    if (state < FRSKY_BIND_DONE) {
        set_start(BIND_CHAN_IDX);
        CC2500_SetPower(Model.tx_power);
        CC2500_Strobe(CC2500_SFRX);
        build_bind_packet();
        CC2500_Strobe(CC2500_SIDLE);
        CC2500_WriteData(packet, PKT_LEN);
        state++;
        return BIND_DELAY;
    }
    switch (state) {
    case FRSKY_BIND_DONE:
        PROTOCOL_SetBindState(0);
        initialize_data(0);
        channr = 0;
        state = FRSKY_DATA1;
        return BIND_DONE_DELAY;
    case FRSKY_DATA1:
        check_fine();
        CC2500_SetTxRxMode(TX_EN);
        set_start(channr);
        CC2500_SetPower(Model.tx_power);
        CC2500_Strobe(CC2500_SFRX);
        frskyX_data_frame();
        CC2500_Strobe(CC2500_SIDLE);
        CC2500_WriteData(packet, PKT_LEN);
        // Advances after the frame is built, so packet[4] names the hop it is sent on. The receive
        // slot that follows stays on this channel, as the next set_start() comes with the next
        // DATA1.
        channr = (u8)((channr + chanskip) % NUM_HOPS);
        state = FRSKY_DATA2;
        return DATA1_DELAY;
    case FRSKY_DATA2:
        CC2500_SetTxRxMode(RX_EN);
        CC2500_Strobe(CC2500_SIDLE);
        state = FRSKY_DATA3;
        return DATA2_DELAY;
    case FRSKY_DATA3:
        CC2500_Strobe(CC2500_SRX);
        state = FRSKY_DATA4;
        return DATA3_DELAY;
    case FRSKY_DATA4:
    default: {
        // The emulated chip receives nothing: the byte count is read, the recorded answers decoded
        CC2500_ReadReg(CC2500_READ_BURST | CC2500_3B_RXBYTES);
        u8 frame[TELEM_PKT_LEN];
        memcpy(frame, telem_test[telem_idx], sizeof(frame));
        telem_idx = (u8)((telem_idx + 1) % NUM_TELEM_TEST);
        // The recorded rows hold no ID, so it is filled into a copy; otherwise the ID test would
        // reject them.
        frame[1] = (u8)(fixed_id & 0xFF);
        frame[2] = (u8)(fixed_id >> 8);
        frsky_check_telemetry(frame, sizeof(frame));
        state = FRSKY_DATA1;
        return DATA4_DELAY;
    }
    }
}

static void initialize(int bind)
{
    // The old callback must not run while the state it uses is being rebuilt.
    CLOCK_StopTimer();
    fine = (s8)Model.proto_opts[PROTO_OPTS_FREQFINE];
    const u32 tx_id = FRSKY_GetTxId();
    fixed_id = (u16)(tx_id & 0xFFFF);
    failsafe_count = 0;
    chan_offset = 0;
    FS_flag = 0;
    failsafe_chan = 0;
    channr = 0;
    chanskip = 0;
    ctr = 0;
    seq_last_sent = 0;
    seq_last_rcvd = 8;
    telem_idx = 0;
    // Starts at the top of the range so that the first real cell reading can be lower.
    Telemetry.value[TELEM_FRSKY_MIN_CELL] = TELEMETRY_GetMaxValue(TELEM_FRSKY_MIN_CELL);
    UART_SetDataRate(SERIAL_RATE);

    u32 seed = tx_id;
    // Draws again when the remainder is 0, because a step of 0 would keep the radio on one
    // channel.
    while (!chanskip)
        chanskip = (u8)((rand32_r(&seed, 0) & 0xFEFEFEFE) % NUM_HOPS);
    ctr = chanskip % 4;
    counter_rst = chanskip / 4;

    // Needs fine to be set already, as it writes it to FSCTRL0 before calibrating the channels.
    frskyx_init();
    CC2500_SetTxRxMode(TX_EN);
    if (bind) {
        PROTOCOL_SetBindState(BIND_FOREVER);
        state = FRSKY_BIND;
        initialize_data(1);
    } else {
        state = FRSKY_DATA1;
        initialize_data(0);
    }
    CLOCK_StartTimer(FIRST_DELAY, frskyx_cb);
}

// An unset AD2 gain becomes the default one before the options are shown.
static void option_defaults()
{
    if (Model.proto_opts[PROTO_OPTS_AD2GAIN] == 0)
        Model.proto_opts[PROTO_OPTS_AD2GAIN] = DEFAULT_AD2GAIN;
}

// The return link's serial port stops with the module.
static void stop()
{
    UART_SetDataRate(0);
}

static const ProtoDesc frskyx_desc = {
    .start = initialize, .chip = CC2500, .numchan = MAX_CHANNELS, .default_numchan = DEFAULT_CHANNELS,
    .telem_opt = PROTO_TELEM_ALWAYS, .telemetry = TELEM_FRSKY, .opts = frskyx_opts, .option_defaults = option_defaults,
    .stop = stop,
};

// ---------------------------------------------------------------- public functions
PROTO_CMDS_RESULT FRSKYX_Cmds(enum ProtoCmds cmd) { return PROTOCOL_Command(&frskyx_desc, cmd); }
