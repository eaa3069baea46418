// Flysky protocol on the A7105: 21-byte packets with eight channels, sixteen
// hop channels from the transmitter ID, three bind packets on channel 1, and
// four toy sub-formats (WLToys V9x9, V6x6, V912 and the CX20) that carry
// switch flags in the channel bytes.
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

// One type byte, four ID bytes and eight channels of two bytes: 1 + 4 + 8 * 2 = 21.
constexpr u8 PKT_LEN = 21;
constexpr u8 NUM_HOPS = 16;
constexpr u8 PKT_CHANNELS = 8;
constexpr u8 MAX_CHANNELS = 12;
constexpr u8 DEFAULT_CHANNELS = 8;
constexpr u16 BIND_PACKETS = 3;
constexpr u8 BIND_CHANNEL = 1;
constexpr unsigned FIRST_DELAY = 2400;
constexpr u16 PERIOD = 1510;
constexpr u16 PERIOD_CX20 = 3984;
// Used as a modulus, so a derived ID lies in 0..999998.
constexpr u32 DERIVED_ID_LIMIT = 999999;

constexpr u8 PKT_BIND = 0xAA;
constexpr u8 PKT_DATA = 0x55;


// Chip registers 0x00..0x32; A7105_REG_SKIP leaves a register alone.
constexpr u8 A7105_regs[] = {
    0xFF, 0x42, 0x00, 0x14, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x01, 0x21, 0x05, 0x00, 0x50,
    0x9E, 0x4B, 0x00, 0x02, 0x16, 0x2B, 0x12, 0x00, 0x62, 0x80, 0x80, 0x00, 0x0A, 0x32, 0xC3, 0x0F,
    0x13, 0xC3, 0x00, 0xFF, 0x00, 0x00, 0x3B, 0x00, 0x17, 0x47, 0x80, 0x03, 0x01, 0x45, 0x18, 0x00,
    0x01, 0x0F, 0xFF,
};
// The index in the table is the register address, so an entry added or dropped would shift the
// rest onto wrong registers.
static_assert(sizeof(A7105_regs) == 51);

// Hop channel rows: each nibble is a channel group, chosen by bits 1..3 of the ID.
constexpr u8 tx_channels[8][4] = {
    {0x12, 0x34, 0x56, 0x78}, {0x18, 0x27, 0x36, 0x45}, {0x41, 0x82, 0x36, 0x57}, {0x84, 0x13, 0x65, 0x72},
    {0x87, 0x64, 0x15, 0x32}, {0x76, 0x84, 0x13, 0x52}, {0x71, 0x62, 0x84, 0x35}, {0x71, 0x86, 0x43, 0x52},
};

// Byte 17 of the V912 packets by sequence count.
constexpr u8 V912_X17_SEQ[10] = {0x14, 0x31, 0x40, 0x49, 0x49, 0x49, 0x49, 0x49, 0x49, 0x49};
// Must equal the length of V912_X17_SEQ, because v912_seq wraps here and indexes that table.
constexpr u8 V912_SEQ_LEN = 10;

const char *const flysky_opts[] = {
    "WLToys ext.", "Off", "V9x9", "V6x6", "V912", "CX20", nullptr,
    nullptr,
};
enum {
    PROTOOPTS_WLTOYS = 0,
};
// The values follow the order of the names after the title in flysky_opts; change both together.
enum {
    WLTOYS_EXT_OFF = 0,
    WLTOYS_EXT_V9X9,
    WLTOYS_EXT_V6X6,
    WLTOYS_EXT_V912,
    WLTOYS_EXT_CX20,
};

// Flags of equal value go into different bytes: FLAG_V6X6_HLESS1 and FLAG_V6X6_FLIP are both 0x80,
// but the first is set in byte 13 and the second in byte 14.
enum {
    // V9x9
    FLAG_V9X9_VIDEO = 0x40,
    FLAG_V9X9_CAMERA = 0x80,
    FLAG_V9X9_UNK = 0x10,
    FLAG_V9X9_LED = 0x20,
    // V6x6
    FLAG_V6X6_VIDEO = 0x01,
    FLAG_V6X6_YCAL = 0x02,
    FLAG_V6X6_XCAL = 0x04,
    FLAG_V6X6_RTH = 0x08,
    FLAG_V6X6_CAMERA = 0x10,
    FLAG_V6X6_HLESS1 = 0x80,
    FLAG_V6X6_HLESS2 = 0x20,
    FLAG_V6X6_LED = 0x40,
    FLAG_V6X6_FLIP = 0x80,
    // V912
    FLAG_V912_TOPBTN = 0x40,
    FLAG_V912_BTMBTN = 0x80,
};

}  // namespace

// ---------------------------------------------------------------- module state
static u32 id;
static u8 packet[PKT_LEN];
// Bind packets still to send; zero means the callback sends data.
static u16 counter;
static u16 packet_period;
static u8 hopping_frequency[NUM_HOPS];
// Runs freely and is masked to 0..15 on use. It wraps at 256, a multiple of 16, so the hop order
// has no break there.
static u8 hopping_frequency_no;
static u8 tx_power;
static u8 v912_seq;

// ---------------------------------------------------------------- private helpers

static int wltoys() { return Model.proto_opts[PROTOOPTS_WLTOYS]; }
static bool is_cx20() { return wltoys() == WLTOYS_EXT_CX20; }
// Output channel n (1-based) switched on.
static bool on(int n) { return Channels[n - 1] > 0; }

static int flysky_setup()
{
    A7105_WriteID(A7105_FLYSKY_BIND_ID);
    for (int i = 0; i < (int)sizeof(A7105_regs); i++) {
        u8 value = A7105_regs[i];
        if (is_cx20()) {
            if (i == A7105_0E_DATA_RATE)
                value = 0x01;
            else if (i == A7105_1F_CODE_I)
                value = 0x1F;
            else if (i == A7105_20_CODE_II)
                value = 0x1E;
        }
        if (value != A7105_REG_SKIP)
            A7105_WriteReg((u8)i, value);
    }
    A7105_Strobe(A7105_STANDBY);

    if (!a7105_calibrate_band(0x08))
        return 0;

    a7105_ready_tx();
    return 1;
}

// Fills the hop table from the ID, which must already be adjusted by initialize. With ID 0x12 the
// offset is 1 and the row is 1, whose first byte 0x18 gives 10, 90, 80 and 160, stored as 9, 89,
// 79 and 159.
static void calc_hopping_channels()
{
    const u8 offset = (u8)((id >> 4) & 0x0F);
    const u8 row = (u8)((id >> 1) & 0x07);
    // Four hops come from each row byte: bit 1 of i picks the nibble and bit 0 adds 80. A row
    // holds the digits 1 to 8 once each, so the sixteen values before the offset are 10 to 160 in
    // steps of 10, without duplicates.
    for (int i = 0; i < NUM_HOPS; i++) {
        const u8 c = tx_channels[row][i / 4];
        int t = 10 * ((i & 2) ? (c & 0x0F) : (c >> 4));
        if (i & 1)
            t += 80;
        // The CX20 moves the two outermost values inwards. The replacement for 160 depends on the
        // offset: offset 3 gives 55 - 3 = 52, offset 4 gives 45 - 4 = 41 and offset 9 gives 41 - 9
        // = 32.
        if (is_cx20()) {
            if (t == 10)
                t = 65;
            else if (t == 160)
                t = offset <= 3 ? 55 : offset > 8 ? 41 : 45;
        }
        // An odd ID stores the same channels in reverse order. With an offset of at most 9 the
        // subtraction cannot go below 1.
        hopping_frequency[(id & 1) ? NUM_HOPS - 1 - i : i] = (u8)(t - offset);
    }
}

// A switch flag: when output channel ch (1-based) is on and the model has at least
// `need` channels, mask goes into packet[byte].
struct ChannelFlag {
    u8 ch;
    u8 need;
    u8 byte;
    u8 mask;
};

template <size_t N>
static void add_flags(const ChannelFlag (&flags)[N])
{
    for (const ChannelFlag &f : flags) {
        if (Model.num_channels >= f.need && on(f.ch))
            packet[f.byte] |= f.mask;
    }
}

static void add_v9x9_flags()
{
    static constexpr ChannelFlag flags[] = {
        {5, 0, 12, FLAG_V9X9_LED}, {6, 0, 10, FLAG_V9X9_VIDEO}, {7, 0, 10, FLAG_V9X9_CAMERA}, {8, 0, 12, FLAG_V9X9_UNK},
    };
    add_flags(flags);
}

static void add_v6x6_flags()
{
    static const u8 tail[6] = {0x10, 0x10, 0xAA, 0xAA, 0x60, 0x02};
    packet[13] = 0x03;
    packet[14] = 0x00;
    static constexpr ChannelFlag flags[] = {
        {5, 0, 14, FLAG_V6X6_LED},     {6, 0, 14, FLAG_V6X6_FLIP},     {7, 0, 14, FLAG_V6X6_CAMERA},
        {8, 0, 14, FLAG_V6X6_VIDEO},   {9, 9, 13, FLAG_V6X6_HLESS1},   {9, 9, 14, FLAG_V6X6_HLESS2},
        {10, 10, 14, FLAG_V6X6_RTH},   {11, 11, 14, FLAG_V6X6_XCAL},   {12, 12, 14, FLAG_V6X6_YCAL},
    };
    add_flags(flags);
    for (int i = 0; i < 6; i++)
        packet[15 + i] = tail[i];
}

static void add_v912_flags()
{
    v912_seq++;
    if (v912_seq >= V912_SEQ_LEN)
        v912_seq = 0;
    packet[12] |= 0x20;
    packet[13] = 0x00;
    packet[14] = 0x00;
    static constexpr ChannelFlag flags[] = {{5, 0, 14, FLAG_V912_BTMBTN}, {6, 0, 14, FLAG_V912_TOPBTN}};
    add_flags(flags);
    packet[15] = 0x27;
    packet[16] = 0x03;
    packet[17] = V912_X17_SEQ[v912_seq];
    packet[18] = v912_seq == 0 ? 0x02 : 0x00;
    packet[19] = 0x00;
    packet[20] = 0x00;
}

// Writes the ID low byte first, then the channels, then lets the sub-format change or replace
// channel bytes; that order matters because the loop assigns the bytes outright.
static void flysky_build_packet(int bind)
{
    packet[0] = bind ? PKT_BIND : PKT_DATA;
    packet[1] = (u8)(id & 0xFF);
    packet[2] = (u8)((id >> 8) & 0xFF);
    packet[3] = (u8)((id >> 16) & 0xFF);
    packet[4] = (u8)((id >> 24) & 0xFF);
    // One channel beyond the model's count still carries its value
    for (int i = 0; i < PKT_CHANNELS; i++) {
        s32 value = 0;
        if (i <= Model.num_channels) {
            // An input of 10000 gives 497 + 1497 = 1994, or 0x07CA, sent as CA 07; -10000 gives
            // 1000.
            value = Channels[i] * 497 / 10000 + 1497;
            // The CX20 takes the second channel mirrored about 1500: 1994 becomes 1006.
            if (i == 1 && is_cx20())
                value = 3000 - value;
            // Without this a value of -1 would go out as FF FF, a large positive number.
            if (value < 0)
                value = 0;
        }
        packet[5 + i * 2] = (u8)(value & 0xFF);
        packet[6 + i * 2] = (u8)((value >> 8) & 0xFF);
    }
    switch (wltoys()) {
    case WLTOYS_EXT_V9X9:
        add_v9x9_flags();
        break;
    case WLTOYS_EXT_V6X6:
        add_v6x6_flags();
        break;
    case WLTOYS_EXT_V912:
        add_v912_flags();
        break;
    case WLTOYS_EXT_CX20:
        packet[19] = 0x00;
        // The upper nibble tells which hop entry is in use: hop 5 gives 0x5A. The cast drops
        // higher bits, so hop 18 gives 0x2A, matching the masked index 2.
        packet[20] = (u8)((hopping_frequency_no << 4) | 0x0A);
        break;
    default:
        break;
    }
}

// Sends one packet per call and returns the delay to the next. The hop number advances during
// binding as well, so after three bind packets the first data packet uses entry 3.
static u16 flysky_cb()
{
    if (counter) {
        flysky_build_packet(1);
        A7105_WriteData(packet, PKT_LEN, BIND_CHANNEL);
        counter--;
        if (!counter)
            PROTOCOL_SetBindState(0);
    } else {
        flysky_build_packet(0);
        A7105_WriteData(packet, PKT_LEN, hopping_frequency[hopping_frequency_no & 0x0F]);
        // The power setting is followed while running, but written to the chip only when it has
        // changed.
        if (tx_power != (u8)Model.tx_power) {
            tx_power = (u8)Model.tx_power;
            A7105_SetPower(tx_power);
        }
    }
    hopping_frequency_no++;
    return packet_period;
}

// The timer is stopped first and started last, because the callback uses the ID, hop table and
// counters that are rebuilt here.
static void initialize(int bind)
{
    CLOCK_StopTimer();
    packet_period = is_cx20() ? PERIOD_CX20 : PERIOD;
    a7105_start_chip(flysky_setup);

    if (Model.fixed_id) {
        id = Model.fixed_id;
    } else {
        id = (Crc(&Model, sizeof(Model)) + Crc(&Transmitter, sizeof(Transmitter))) % DERIVED_ID_LIMIT;
    }
    // Keep the channel offset below 0xA
    if (((id >> 4) & 0x0F) >= 0x0A)
        id -= 0x70;
    // Needs the adjusted ID: 0xA5 becomes 0x35, so the offset falls from 10 to 3 while the row and
    // direction bits stay as they were.
    calc_hopping_channels();

    tx_power = (u8)Model.tx_power;
    A7105_SetPower(tx_power);
    hopping_frequency_no = 0;
    v912_seq = 0;
    // Without a fixed ID a plain start binds too, in agreement with the answer to
    // PROTOCMD_CHECK_AUTOBIND.
    if (bind || !Model.fixed_id) {
        counter = BIND_PACKETS;
        PROTOCOL_SetBindState((u32)packet_period * 160 / 64);
    } else {
        counter = 0;
    }
    CLOCK_StartTimer(FIRST_DELAY, flysky_cb);
}

static const ProtoDesc flysky_desc = {
    .start = initialize, .chip = A7105, .numchan = MAX_CHANNELS, .default_numchan = DEFAULT_CHANNELS,
    .autobind = PROTO_AUTOBIND_NO_FIXED_ID, .opts = flysky_opts, .id = &id,
};

// ---------------------------------------------------------------- public functions
PROTO_CMDS_RESULT FLYSKY_Cmds(enum ProtoCmds cmd) { return PROTOCOL_Command(&flysky_desc, cmd); }
