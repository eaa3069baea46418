// AFHDS-2A protocol on the A7105: a two-way link with 38-byte packets. The
// bind handshake learns the receiver's ID and keeps it in the model's
// options; the data phase hops over sixteen channels, sends fourteen stick
// channels, now and then the receiver settings and the failsafe positions,
// and listens between packets for sensor reports.
#include "config/model.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/a7105_common.h"
#include "protocol/protocol.h"
#include "protocol/spi/a7105.h"
#include "target.h"
#include "telemetry.h"

// ---------------------------------------------------------------- constants
namespace {

constexpr u8 PKT_LEN = 38;
constexpr u8 RX_LEN = 37;
constexpr u8 NUM_HOPS = 16;
// Two bytes each from byte 9 fill bytes 9 to 36 (9 + 2 * 14 = 37), leaving byte 37 for the closing
// zero.
constexpr u8 PKT_CHANNELS = 14;
constexpr u8 MAX_CHANNELS = 12;
constexpr u8 DEFAULT_CHANNELS = 8;
constexpr u8 SERIAL_LEN = 12;
constexpr unsigned FIRST_DELAY = 50000;
// One full cycle is TX_DELAY + RX_DELAY = 3850 timer units, spread over two calls of afhds2a_cb.
constexpr u16 TX_DELAY = 1700;         // from a send to the switch to receiving
constexpr u16 RX_DELAY = 2150;         // from the switch to the next send
constexpr u8 BIND_CH_ODD = 13;
constexpr u8 BIND_CH_EVEN = 140;
constexpr u8 BIND4_PACKETS = 4;
constexpr s32 SETTINGS_EVERY = 1313;
constexpr s32 FAILSAFE_EVERY = 1569;

constexpr u32 ID_SEED = 0x7649ECA9;
constexpr u32 HOP_MUL = 0x0019660D;
constexpr u32 HOP_ADD = 0x3C6EF35F;
constexpr u8 NUM_RF_CHANNELS = 168;
// Four bands of 5 give room for 20 channels, so the limit cannot stop 16 hops from being placed,
// and each band gets at least one.
constexpr u8 BAND_LIMIT = 5;           // hop channels per quarter of the band

constexpr u8 MODE_ANSWER_WAITING = 0x1B;  // MODE while a bind answer sits in the FIFO
constexpr u8 MODE_RX_ERRORS = 0x60;       // CRC and FEC error bits of MODE

// A flag bit on top of the step number in state; the steps run from 0 to 4, so bit 7 is free.
constexpr u8 STATE_RX = 0x80;             // the next call switches to receiving

// Chip registers 0x00..0x31; A7105_REG_SKIP leaves a register alone.
constexpr u8 AFHDS2A_regs[] = {
    255, 98, 0, 37, 0, 255, 255, 0, 0, 0, 0, 1, 60, 5, 0, 80, 158, 75, 0, 2, 22, 43, 18, 79, 98,
    128, 255, 255, 42, 50, 195, 31, 30, 255, 0, 255, 0, 0, 59, 0, 23, 71, 128, 3, 1, 69, 24, 0, 1, 15,
};
// One entry for each register from 0x00 to 0x31, because a7105_write_regs uses the index as the
// register number.
static_assert(sizeof(AFHDS2A_regs) == 50);

// Each group is a name, its values and a nullptr, and one more nullptr ends the list. The groups
// must stay in the order of the PROTOOPTS_ values, and the output names in the order of PWM_IBUS
// to PPM_SBUS, since the code uses those numbers on Model.proto_opts.
const char *const afhds2a_opts[] = {
    "Outputs", "PWM/IBUS", "PPM/IBUS", "PWM/SBUS", "PPM/SBUS", nullptr,
    "Servo Hz", "50", "400", "5", nullptr,
    "RX ID", "-32768", "32767", "1", nullptr,
    "RX ID2", "-32768", "32767", "1", nullptr,
    nullptr,
};
enum {
    PROTOOPTS_OUTPUTS = 0,
    PROTOOPTS_SERVO_HZ,
    PROTOOPTS_RXID,
    PROTOOPTS_RXID2,
};
enum {
    PWM_IBUS = 0,
    PPM_IBUS,
    PWM_SBUS,
    PPM_SBUS,
};
constexpr s16 SERVO_HZ_MIN = 50;
constexpr s16 SERVO_HZ_MAX = 400;

// The order matters: afhds2a_cb steps through the first three by adding 1 and tests state <=
// BIND3, and build_bind derives a packet byte from the number.
enum {
    BIND1 = 0,
    BIND2,
    BIND3,
    BIND4,
    DATA1,
};

enum {
    PACKET_STICKS = 0,
    PACKET_SETTINGS,
    PACKET_FAILSAFE,
};

enum {
    SENSOR_RX_VOLTAGE = 0x00,
    SENSOR_RX_ERR_RATE = 0xFE,
    SENSOR_RX_RSSI = 0xFC,
    SENSOR_RX_NOISE = 0xFB,
    SENSOR_RX_SNR = 0xFA,
};
constexpr u8 SENSOR_END = 0xFF;
constexpr int NUM_SENSORS = 7;

constexpr u8 KIND_STICKS = 0x58;
constexpr u8 KIND_FAILSAFE = 0x56;
constexpr u8 KIND_SETTINGS = 0xAA;
constexpr u8 KIND_BIND1 = 0xBB;
constexpr u8 KIND_BIND = 0xBC;
constexpr u8 RX_TELEMETRY = 0xAA;         // first byte of a sensor report
constexpr u8 RX_WANTS_SETTINGS = 0xFC;    // byte 9 of a report that asks for the settings

}  // namespace

// ---------------------------------------------------------------- module state
static u8 packet[PKT_LEN];
static u8 txid[4];
// Filled from the bind answer when binding, otherwise from the two model options in initialize.
static u8 rxid[4];
static u8 hopping_frequency[NUM_HOPS];
// Kind of the next data packet, chosen by data_cycle after the current one has gone out.
static u8 packet_type;
// Its parity picks the bind channel; in the data phase it times the settings and failsafe packets.
static s32 packet_count;
static u8 bind_reply;
static u8 state;
static u8 channel;

// ---------------------------------------------------------------- private helpers

static int afhds2a_setup()
{
    A7105_WriteID(A7105_FLYSKY_BIND_ID);
    a7105_write_regs(AFHDS2A_regs, sizeof(AFHDS2A_regs));
    A7105_SetTxRxMode(TX_EN);
    A7105_Strobe(A7105_STANDBY);

    if (!a7105_calibrate_band(0x0A))
        return 0;

    A7105_SetPower(Model.tx_power);
    A7105_Strobe(A7105_STANDBY);
    return 1;
}

// Splits channels 1 to 168 into bands of 42, 43, 43 and 40 channels.
static int band_of(u8 ch)
{
    if (ch <= 42)
        return 0;
    if (ch <= 85)
        return 1;
    if (ch <= 128)
        return 2;
    return 3;
}

// Draws candidates from a linear congruential generator until 16 are accepted. The same seed gives
// the same list, so the hops need not be stored. A candidate is dropped for wrong parity, for
// being taken already or for a full band; k then stays put while r moves on.
static void calc_fh_channels(u32 seed)
{
    u8 in_band[4] = {0, 0, 0, 0};
    u32 r = seed;
    int k = 0;
    while (k < NUM_HOPS) {
        r = r * HOP_MUL + HOP_ADD;
        // v runs from 0 to 167 and the channel is v + 1, so channel 0 is never chosen. Parity is
        // compared on v: an even seed accepts even v and therefore yields odd channels only.
        const u8 v = (u8)((r >> k) % NUM_RF_CHANNELS);
        const u8 next = (u8)(v + 1);
        if ((v & 1) != (seed & 1))
            continue;
        bool taken = false;
        for (int i = 0; i < k; i++) {
            if (hopping_frequency[i] == next) {
                taken = true;
                break;
            }
        }
        if (taken)
            continue;
        const int band = band_of(next);
        if (in_band[band] >= BAND_LIMIT)
            continue;
        in_band[band]++;
        hopping_frequency[k++] = next;
    }
}

// Derives the transmitter ID and the hop list from the chip's serial number and, if set, the
// model's fixed ID. Changing the order or number of rounds would give already bound models another
// ID and other hops.
static void initialize_tx_id()
{
    u32 lfsr = ID_SEED;
    u8 serial[SERIAL_LEN];
    MCU_SerialNumber(serial, SERIAL_LEN);
    tfp_printf("Manufacturer id: ");
    for (int i = 0; i < SERIAL_LEN; i++) {
        tfp_printf("%02X", serial[i]);
        rand32_r(&lfsr, serial[i]);
    }
    tfp_printf("\r\n");
    if (Model.fixed_id) {
        for (int i = 0; i < 4; i++)
            rand32_r(&lfsr, (u8)(Model.fixed_id >> (8 * i)));
    }
    for (int i = 0; i < 4; i++)
        rand32_r(&lfsr, 0);
    // Each ID byte is the low byte of the state, which is stirred with the index before the next
    // one is taken.
    for (int i = 0; i < 4; i++) {
        txid[i] = (u8)(lfsr & 0xFF);
        rand32_r(&lfsr, (u8)i);
    }
    // The hop seed is taken four rounds after the last ID byte, so it is not the state the ID was
    // read from.
    for (int i = 0; i < 4; i++)
        rand32_r(&lfsr, 0);
    calc_fh_channels(lfsr);
}

// Low byte first: 1500 (0x05DC) is stored as DC 05.
static void put_u16(int pos, u16 value)
{
    packet[pos] = (u8)(value & 0xFF);
    packet[pos + 1] = (u8)(value >> 8);
}

static int num_channels()
{
    return Model.num_channels < MAX_CHANNELS ? Model.num_channels : MAX_CHANNELS;
}

static void build_sticks()
{
    packet[0] = KIND_STICKS;
    for (int i = 0; i < PKT_CHANNELS; i++) {
        // Channels beyond the model's count stay at 1500; with at most 12 in use, the last two
        // slots always do.
        u16 value = 1500;
        if (i < num_channels()) {
            // A channel value of 10000 gives 497 and is sent as 1994, -10000 gives 1000 and 0
            // gives 1497. The limits keep the result within 875 to 2125.
            const s32 v = Channels[i] * 497 / 10000;
            if (v <= -623)
                value = 875;
            else if (v >= 629)
                value = 2125;
            else
                value = (u16)(v + 1497);
        }
        put_u16(9 + 2 * i, value);
    }
}

static void build_failsafe()
{
    packet[0] = KIND_FAILSAFE;
    for (int i = 0; i < PKT_CHANNELS; i++) {
        // 0xFFFF marks a channel without a failsafe position; otherwise a setting of 100 is sent
        // as 2000 and -100 as 1000.
        u16 value = 0xFFFF;
        if (i < num_channels() && (Model.limits[i].flags & CH_FAILSAFE_EN))
            value = (u16)(Model.limits[i].failsafe * 5 + 1500);
        put_u16(9 + 2 * i, value);
    }
}

static void build_settings()
{
    const int outputs = Model.proto_opts[PROTOOPTS_OUTPUTS];
    const bool sbus = outputs == PWM_SBUS || outputs == PPM_SBUS;
    packet[0] = KIND_SETTINGS;
    packet[9] = 0xFD;
    packet[10] = 0xFF;
    put_u16(11, (u16)Model.proto_opts[PROTOOPTS_SERVO_HZ]);
    packet[13] = (outputs == PPM_IBUS || outputs == PPM_SBUS) ? 0x01 : 0x00;
    packet[14] = 0x00;
    // Fills the rest of the packet first; bytes 18 to 21 are then overwritten, so this loop has to
    // come before them.
    for (int i = 15; i < 37; i++)
        packet[i] = 0xFF;
    packet[18] = 0x05;
    packet[19] = 0xDC;
    packet[20] = 0x05;
    packet[21] = sbus ? 0xDD : 0xDE;
}

static void build_bind()
{
    const bool first = state == BIND1;
    packet[0] = first ? KIND_BIND1 : KIND_BIND;
    for (int i = 5; i < 9; i++)
        packet[i] = 0xFF;
    // Byte 9 is 1 in BIND1, 0 in BIND2, 1 in BIND3 and 2 in BIND4.
    packet[9] = first ? 1 : (u8)(state - 1 < 2 ? state - 1 : 2);
    packet[10] = 0x00;
    for (int i = 0; i < NUM_HOPS; i++)
        packet[11 + i] = hopping_frequency[i];
    for (int i = 27; i < 37; i++)
        packet[i] = 0xFF;
    if (!first) {
        packet[27] = 0x01;
        packet[28] = 0x80;
    }
    // Once the receiver is known, its ID replaces the FF bytes at 5 to 8 and the hop list is
    // blanked out. This must follow the general filling above.
    if (state == BIND4) {
        for (int i = 0; i < 4; i++)
            packet[5 + i] = rxid[i];
        for (int i = 11; i < 27; i++)
            packet[i] = 0xFF;
    }
}

// The buffer is shared with reception, so a report may still be in it. The two IDs, the kind byte,
// bytes 9 to 36 from the builder and the final zero overwrite all 38 bytes.
static void build_packet(int type)
{
    for (int i = 0; i < 4; i++) {
        packet[1 + i] = txid[i];
        packet[5 + i] = rxid[i];
    }
    switch (type) {
    case PACKET_STICKS:
        build_sticks();
        break;
    case PACKET_FAILSAFE:
        build_failsafe();
        break;
    case PACKET_SETTINGS:
        build_settings();
        break;
    default:
        break;
    }
    packet[37] = 0x00;
}

static void build_bind_packet()
{
    for (int i = 0; i < 4; i++)
        packet[1 + i] = txid[i];
    build_bind();
    packet[37] = 0x00;
}

// Sensor entries of a receiver report: type, sensor number, value (low byte first).
static void update_telemetry()
{
    for (int i = 0; i < NUM_SENSORS; i++) {
        // Entries are four bytes long; the seventh ends at byte 36, the last of a 37-byte report.
        const u8 *entry = &packet[9 + 4 * i];
        if (entry[0] == SENSOR_END)
            break;
        const u16 value = (u16)(entry[2] | (entry[3] << 8));
        switch (entry[0]) {
        case SENSOR_RX_VOLTAGE:
            Telemetry.value[TELEM_FRSKY_VOLT1] = value;
            TELEMETRY_SetUpdated(TELEM_FRSKY_VOLT1);
            break;
        case SENSOR_RX_RSSI:
            // The low byte is a magnitude, so 70 is stored as -70.
            Telemetry.value[TELEM_FRSKY_RSSI] = -(s32)(value & 0xFF);
            TELEMETRY_SetUpdated(TELEM_FRSKY_RSSI);
            break;
        default:
            break;
        }
    }
}

static void send_bind_packet()
{
    A7105_Strobe(A7105_STANDBY);
    A7105_SetTxRxMode(TX_EN);
    build_bind_packet();
    // The channel alternates with every packet while the bind steps repeat in threes, so each step
    // goes out on both channels within six packets.
    A7105_WriteData(packet, PKT_LEN, (packet_count & 1) ? BIND_CH_ODD : BIND_CH_EVEN);
}

// A bind answer: the receiver's ID, kept in the model, and whether it is ready.
static void check_bind_answer()
{
    if (A7105_ReadReg(A7105_00_MODE) != MODE_ANSWER_WAITING)
        return;
    A7105_ReadData(packet, RX_LEN);
    if (packet[0] != KIND_BIND)
        return;
    for (int i = 0; i < 4; i++)
        rxid[i] = packet[5 + i];
    // The ID is kept as two signed 16-bit options, high byte first: bytes 12 34 become 0x1234.
    // initialize reverses this through u16, so IDs that are negative as options survive.
    Model.proto_opts[PROTOOPTS_RXID] = (s16)((rxid[0] << 8) | rxid[1]);
    Model.proto_opts[PROTOOPTS_RXID2] = (s16)((rxid[2] << 8) | rxid[3]);
    // Any valid answer updates the ID, but only one with 1 in byte 9 ends the BIND1 to BIND3 loop.
    if (packet[9] == 0x01)
        state = BIND4;
}

static void data_cycle()
{
    A7105_Strobe(A7105_STANDBY);
    A7105_SetTxRxMode(TX_EN);
    build_packet(packet_type);
    A7105_WriteData(packet, PKT_LEN, hopping_frequency[channel++]);
    if (channel >= NUM_HOPS)
        channel = 0;

    // This sets the type of the next packet. With the count at 0 the current packet holds sticks
    // and the following one the settings; when both intervals match, the settings win.
    if (!(packet_count % SETTINGS_EVERY))
        packet_type = PACKET_SETTINGS;
    else if (!(packet_count % FAILSAFE_EVERY))
        packet_type = PACKET_FAILSAFE;
    else
        packet_type = PACKET_STICKS;

    // A report from the receiver, received without errors in the last window
    if (!(A7105_ReadReg(A7105_00_MODE) & MODE_RX_ERRORS)) {
        // Only one byte is fetched at first, so packet is overwritten only when a sensor report is
        // there.
        u8 kind;
        A7105_ReadData(&kind, 1);
        if (kind == RX_TELEMETRY) {
            A7105_ReadData(packet, RX_LEN);
            // A request overrides the type chosen from the count above, which is why this comes
            // later; such a report is not decoded as sensor data.
            if (packet[9] == RX_WANTS_SETTINGS)
                packet_type = PACKET_SETTINGS;
            else
                update_telemetry();
        }
    }
    packet_count++;
}

// Timer callback that alternates between sending and switching to receive; its return value is the
// delay to the next call.
static u16 afhds2a_cb()
{
    if (state & STATE_RX) {
        A7105_SetTxRxMode(RX_EN);
        A7105_Strobe(A7105_RX);
        state &= (u8)~STATE_RX;
        // The bind step advances only here, after its packet was sent, and runs 1, 2, 3, 1 until
        // an answer moves it to BIND4. BIND4 and DATA1 are left as they are.
        if (state <= BIND3)
            state = state == BIND3 ? (u8)BIND1 : (u8)(state + 1);
        return RX_DELAY;
    }
    switch (state) {
    case BIND1:
    case BIND2:
    case BIND3:
        send_bind_packet();
        check_bind_answer();
        packet_count++;
        break;
    case BIND4:
        send_bind_packet();
        packet_count++;
        bind_reply++;
        if (bind_reply >= BIND4_PACKETS) {
            // Restarting the count makes the settings packet the second one of the data phase.
            packet_count = 0;
            channel = 1;
            state = DATA1;
            PROTOCOL_SetBindState(0);
        }
        break;
    default:
        data_cycle();
        break;
    }
    // Set after the step has finished, since the builders compare state with the plain step
    // numbers.
    state |= STATE_RX;
    return TX_DELAY;
}

static void initialize(int bind)
{
    // Stops the callback before the chip and the shared state are changed; it is started again
    // only once everything is set. The chip start in between does not return until setup succeeds.
    CLOCK_StopTimer();
    a7105_start_chip(afhds2a_setup);
    initialize_tx_id();
    packet_type = PACKET_STICKS;
    packet_count = 0;
    bind_reply = 0;
    if (bind) {
        state = BIND1;
        PROTOCOL_SetBindState(BIND_FOREVER);
    } else {
        state = DATA1;
        const u16 id1 = (u16)Model.proto_opts[PROTOOPTS_RXID];
        const u16 id2 = (u16)Model.proto_opts[PROTOOPTS_RXID2];
        rxid[0] = (u8)(id1 >> 8);
        rxid[1] = (u8)(id1 & 0xFF);
        rxid[2] = (u8)(id2 >> 8);
        rxid[3] = (u8)(id2 & 0xFF);
    }
    channel = 0;
    CLOCK_StartTimer(FIRST_DELAY, afhds2a_cb);
}

// A servo rate out of range becomes the lowest before the options are shown.
static void option_defaults()
{
    if (Model.proto_opts[PROTOOPTS_SERVO_HZ] < SERVO_HZ_MIN || Model.proto_opts[PROTOOPTS_SERVO_HZ] > SERVO_HZ_MAX)
        Model.proto_opts[PROTOOPTS_SERVO_HZ] = SERVO_HZ_MIN;
}

static const ProtoDesc afhds2a_desc = {
    .start = initialize, .chip = A7105, .numchan = MAX_CHANNELS, .default_numchan = DEFAULT_CHANNELS,
    .telem_opt = PROTO_TELEM_ALWAYS, .telemetry = TELEM_FRSKY, .opts = afhds2a_opts, .option_defaults = option_defaults,
};

// ---------------------------------------------------------------- public functions
PROTO_CMDS_RESULT AFHDS2A_Cmds(enum ProtoCmds cmd) { return PROTOCOL_Command(&afhds2a_desc, cmd); }
