// DEVO protocol on the CYRF6936: 16-byte packets every 2400 protocol-timer
// units on three quiet hop channels (four packets per channel), channels in
// groups of four, a failsafe beacon every tenth packet, and a return link that
// fills the telemetry record with voltages, temperatures, RPM and GPS data.
#include "config/model.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "protocol/spi/cyrf6936.h"
#include "target.h"
#include "telemetry.h"

// ---------------------------------------------------------------- constants
namespace {

constexpr u8 PKT_LEN = 16;
constexpr u8 NUM_HOP_CHANNELS = 3;
constexpr u8 PKTS_PER_CHANNEL = 4;
constexpr u8 MAX_CHANNELS = 12;
// Counts packets of both kinds: the phase alternates bind and data packets, so 4 gives two of each
// and ends with pkt_num back at 0, ready for a hop.
constexpr s16 BIND_COUNT = 4;
// Length announced through PROTOCOL_SetBindState; bind_counter reaching 0 ends the phase, whatever
// time is left.
constexpr u32 BIND_PERIOD_MSEC = 12000;
constexpr u32 DERIVED_ID_LIMIT = 1000000;
constexpr unsigned FIRST_DELAY = 2400;

// Callback phases: without the return link 1200 + 1200, with it 900 + 1500 or 900 + 1300 + 200
constexpr u16 PLAIN_SEND_DELAY = 1200;
constexpr u16 PLAIN_CHECK_DELAY = 1200;
constexpr u16 TELEM_SEND_DELAY = 900;
constexpr u16 TELEM_NO_RX_DELAY = 1500;
constexpr u16 TELEM_RX_DELAY = 1300;
constexpr u16 TELEM_RX_DONE_DELAY = 200;
constexpr int PLAIN_TX_POLLS = 21;
constexpr int TELEM_TX_POLLS = 20;

constexpr u8 TX_IRQ_DONE = 0x02;
constexpr u8 TX_IRQ_ERROR = 0x20;
constexpr u8 TX_CTRL_GO = 0x80;
constexpr u8 RX_CTRL_GO = 0x80;

// Both values sit above the packet countdown in byte 10, whose values 3 to 0 need just the low two
// bits.
constexpr u8 BIND_FLAGS_BINDING = 0xC0;
constexpr u8 BIND_FLAGS_BOUND = 0x80;

// Register set-up of the chip, in this order.
constexpr u8 init_regs[][2] = {
    {CYRF_1D_MODE_OVERRIDE, 0x38},
    {CYRF_03_TX_CFG, 0x0F},
    {CYRF_06_RX_CFG, 0x4A},
    {CYRF_0B_PWR_CTRL, 0x00},
    {CYRF_10_FRAMING_CFG, 0xA4},
    {CYRF_11_DATA32_THOLD, 0x05},
    {CYRF_12_DATA64_THOLD, 0x0E},
    {CYRF_1B_TX_OFFSET_LSB, 0x55},
    {CYRF_1C_TX_OFFSET_MSB, 0x05},
    {CYRF_32_AUTO_CAL_TIME, 0x3C},
    {CYRF_35_AUTOCAL_OFFSET, 0x14},
    {CYRF_39_ANALOG_CTRL, 0x01},
    {CYRF_1E_RX_OVERRIDE, 0x10},
    {CYRF_1F_TX_OVERRIDE, 0x00},
    {CYRF_01_TX_LENGTH, 0x10},
    {CYRF_27_CLK_OVERRIDE, 0x02},
    {CYRF_28_CLK_EN, 0x02},
};

const char *const devo_opts[] = {
    "Telemetry", "On", "Off", nullptr,
    nullptr,
};
enum {
    DEVO_OPT_TELEMETRY = 0,
};
enum {
    TELEM_ON = 0,
    TELEM_OFF = 1,
};

// DEVO_BuildPacket steps through the bound states by adding 1, so they must stay consecutive.
// DEVO_BOUND is entered at the end of binding, DEVO_BOUND_1 to DEVO_BOUND_9 send data and
// DEVO_BOUND_10 sends the beacon.
enum PktState {
    DEVO_BIND = 0,
    DEVO_BIND_SENDCH,
    DEVO_BOUND,
    DEVO_BOUND_1,
    DEVO_BOUND_2,
    DEVO_BOUND_3,
    DEVO_BOUND_4,
    DEVO_BOUND_5,
    DEVO_BOUND_6,
    DEVO_BOUND_7,
    DEVO_BOUND_8,
    DEVO_BOUND_9,
    DEVO_BOUND_10,
};
static_assert(DEVO_BOUND_10 == 12);

// Telemetry frame types (byte 0)
constexpr u8 TELEM_FRAME_NIBBLE = 0x30;
// The types are ASCII digits, so their codes 0x30 to 0x36 share the upper nibble that
// parse_telemetry_packet tests first.
enum {
    DEVO_TELEM_VOLT = '0',
    DEVO_TELEM_TEMP = '1',
    DEVO_TELEM_LONG = '2',
    DEVO_TELEM_LAT = '3',
    DEVO_TELEM_ALT = '4',
    DEVO_TELEM_SPEED = '5',
    DEVO_TELEM_TIME = '6',
};
constexpr u8 NUM_FAKE_TYPES = 7;     // '0'..'6'
constexpr u8 DEVO_RPM_SCALE = 120;
constexpr u8 DEVO_NO_TEMP = 0xFF;

}  // namespace

// ---------------------------------------------------------------- module state
static u8 packet[PKT_LEN];
static PktState state;
// Step within one packet period: 0 build and send, 1 check the send, 2 close the receive window
// (return link only).
static u8 txState;
static s16 bind_counter;
static u32 fixed_id;
// The two extra entries repeat the first two channels, so the suffix can read two places past the
// current channel without a wrap: at index 2 it reads entries 3 and 4.
static u8 radio_ch[NUM_HOP_CHANNELS + 2];
static u8 *radio_ch_ptr = radio_ch;
// Position on the current hop channel, 0 to 3. It advances as soon as a packet is built, so after
// the fourth one it is already 0 when hop_if_due looks at it.
static u8 pkt_num;
static u8 cyrfmfg_id[6];
static u8 num_channels;
static u8 ch_idx;
static u8 use_fixed_id;
static u8 failsafe_pkt;

// ---------------------------------------------------------------- private helpers

static void scramble_pkt()
{
    for (int i = 1; i < PKT_LEN; i++)
        packet[i] ^= cyrfmfg_id[(i - 1) % 4];
}

static u8 bind_flags()
{
    if (!use_fixed_id)
        return 0;
    return bind_counter > 0 ? BIND_FLAGS_BINDING : BIND_FLAGS_BOUND;
}

// Bytes 10 to 15, common to data packets and beacons.
static void add_pkt_suffix()
{
    // The low bits count the packets still to come on this channel: pkt_num 0 gives 3 and pkt_num
    // 3 gives 0. With a fixed ID on a bound link the byte therefore runs 0x83, 0x82, 0x81, 0x80.
    packet[10] = bind_flags() | (u8)(PKTS_PER_CHANNEL - 1 - pkt_num);
    packet[11] = radio_ch_ptr[1];
    packet[12] = radio_ch_ptr[2];
    // Bytes 11 and 12 announce the next two hop channels, counted from the current one.
    packet[13] = (u8)(fixed_id & 0xFF);
    packet[14] = (u8)((fixed_id >> 8) & 0xFF);
    packet[15] = (u8)((fixed_id >> 16) & 0xFF);
}

// Covers channels 1 to 8, or 9 to 12 when upper is set. With 12 channels byte 0 is 0xC7 or 0xC8.
static void build_beacon_pkt(int upper)
{
    packet[0] = (u8)((num_channels << 4) | (upper ? 0x08 : 0x07));
    const int first = upper ? 8 : 0;
    const int count = upper ? 4 : 8;
    u8 enable = 0;
    for (int i = 0; i < 8; i++)
        packet[1 + i] = 0;
    for (int i = 0; i < count; i++) {
        const int n = first + i;
        // A channel beyond the model's count or without a failsafe keeps value 0 and a clear
        // enable bit, which tells it apart from a failsafe position of 0. The first channel of the
        // half owns bit 0x80.
        if (n < Model.num_channels && (Model.limits[n].flags & CH_FAILSAFE_EN)) {
            enable |= (u8)(0x80 >> i);
            packet[1 + i] = (u8)Model.limits[n].failsafe;
        }
    }
    packet[9] = enable;
    add_pkt_suffix();
}

// Goes out unscrambled, since it carries in bytes 6 to 9 the four key bytes needed to unscramble
// the data packets. The ID bytes get the same XOR that scramble_pkt would give them.
static void build_bind_pkt()
{
    packet[0] = (u8)((num_channels << 4) | 0x0A);
    packet[1] = (u8)(bind_counter & 0xFF);
    packet[2] = (u8)((u16)bind_counter >> 8);
    packet[3] = *radio_ch_ptr;
    packet[4] = radio_ch_ptr[1];
    packet[5] = radio_ch_ptr[2];
    packet[6] = cyrfmfg_id[0];
    packet[7] = cyrfmfg_id[1];
    packet[8] = cyrfmfg_id[2];
    packet[9] = cyrfmfg_id[3];
    add_pkt_suffix();
    // The receiver learns the ID from the bind packet only through the chip identity
    packet[13] ^= cyrfmfg_id[0];
    packet[14] ^= cyrfmfg_id[1];
    packet[15] ^= cyrfmfg_id[2];
}

static void build_data_pkt()
{
    // The low nibble names the group of four: 0x0B for channels 1 to 4, 0x0C for 5 to 8, 0x0D for
    // 9 to 12.
    packet[0] = (u8)((num_channels << 4) | (0x0B + ch_idx));
    u8 sign = 0x0B;
    for (int i = 0; i < 4; i++) {
        // Sent as a magnitude up to 1600 at CHAN_MAX_VALUE, low byte first, with the signs
        // gathered in byte 9. Minus half travel on the first channel of a group gives 800 =
        // 0x0320, so bytes 0x20 0x03 and sign byte 0x8B.
        s32 value = Channels[ch_idx * 4 + i] * 1600 / CHAN_MAX_VALUE;
        if (value < 0) {
            value = -value;
            sign |= (u8)(1 << (7 - i));
        }
        packet[2 * i + 1] = (u8)(value & 0xFF);
        packet[2 * i + 2] = (u8)((value >> 8) & 0xFF);
    }
    packet[9] = sign;
    add_pkt_suffix();
    ch_idx++;
    // num_channels is a multiple of four, so the groups rotate evenly: with 8 channels ch_idx runs
    // 0, 1, 0, 1.
    if (ch_idx * 4 >= num_channels)
        ch_idx = 0;
}

// Packet scheduler: binding, nine data packets and one failsafe beacon.
static void DEVO_BuildPacket()
{
    switch (state) {
    case DEVO_BIND:
        bind_counter--;
        build_bind_pkt();
        state = DEVO_BIND_SENDCH;
        break;
    case DEVO_BIND_SENDCH:
        bind_counter--;
        build_data_pkt();
        scramble_pkt();
        // The counter goes 4, 3, 2, 1, 0 over bind, data, bind, data. The state changes while this
        // last packet is still unsent; check_bound_state switches the codes after it has gone out.
        if (bind_counter <= 0) {
            state = DEVO_BOUND;
            PROTOCOL_SetBindState(0);
        } else {
            state = DEVO_BIND;
        }
        break;
    case DEVO_BOUND_10:
        // Up to 8 channels the lower half is sent each time; above that the two halves take turns.
        build_beacon_pkt(num_channels > 8 ? failsafe_pkt : 0);
        failsafe_pkt = failsafe_pkt ? 0 : 1;
        scramble_pkt();
        state = DEVO_BOUND_1;
        break;
    default:  // DEVO_BOUND .. DEVO_BOUND_9
        build_data_pkt();
        scramble_pkt();
        state = (PktState)(state + 1);
        // Runs after a bind command on a bound link: the next four data packets carry the binding
        // flag, as the suffix was added before this decrement. Beacons do not count down.
        if (bind_counter > 0) {
            bind_counter--;
            if (bind_counter == 0)
                PROTOCOL_SetBindState(0);
        }
        break;
    }
    pkt_num = (u8)((pkt_num + 1) % PKTS_PER_CHANNEL);
}

// Used at start and again after a reset in mid-run. It leaves the CRC seed, SOP code and RF
// channel to the caller, who must set them afterwards.
static void cyrf_init()
{
    for (const auto &reg : init_regs)
        CYRF_WriteRegister(reg[0], reg[1]);
}

// CRC seed and SOP code of a bound link, derived from the chip identity.
static void cyrf_set_bound_sop_code()
{
    u8 b = (u8)(cyrfmfg_id[0] + (cyrfmfg_id[1] >> 6) + cyrfmfg_id[2]);
    if (b == 0)
        b = 1;
    CYRF_ConfigCRCSeed((u16)((b << 8) | b));
    const u8 sop = (u8)(cyrfmfg_id[0] * 4 + cyrfmfg_id[1] + cyrfmfg_id[2]);
    CYRF_ConfigSOPCode(CYRF_SOP_CODES[sop % 10]);
    CYRF_SetTxRxMode(TX_EN);
    CYRF_SetPower((u8)Model.tx_power);
}

// After a completed send: the first send in DEVO_BOUND moves to the bound codes.
static void check_bound_state()
{
    // Waiting for the completed send keeps the last packet of the bind phase on the bind codes.
    // Going on at DEVO_BOUND_3 makes the first cycle shorter: seven data packets before the first
    // beacon.
    if (state == DEVO_BOUND) {
        state = DEVO_BOUND_3;
        cyrf_set_bound_sop_code();
    }
}

// After four packets on one channel, go to the next of the three.
static void hop_if_due()
{
    if (pkt_num != 0)
        return;
    // Power is read from the model again at each hop, so a changed setting takes effect without a
    // restart.
    CYRF_SetPower((u8)Model.tx_power);
    // Wraps after the third entry; the two copies behind it are there for the suffix and are never
    // tuned to.
    radio_ch_ptr = radio_ch_ptr == &radio_ch[NUM_HOP_CHANNELS - 1] ? radio_ch : radio_ch_ptr + 1;
    CYRF_ConfigRFChannel(*radio_ch_ptr);
}

// Digits with no check: value * 10 + (character - '0'), wrapping like the hardware.
static u32 text_to_int(const u8 *ptr, int len)
{
    u32 value = 0;
    for (int i = 0; i < len; i++)
        value = value * 10 + (u32)(ptr[i] - '0');
    return value;
}

// A GPS coordinate text from packet[1]: deg_digits digits of degrees, two of minutes,
// a separator, four of ten-thousandths of a minute, then the hemisphere letter
// (`negative` makes it negative); in thousandths of a second of arc.
static s32 text_to_coordinate(int deg_digits, u8 negative)
{
    const u8 *p = &packet[1];
    u32 v = text_to_int(p, deg_digits) * 3600000 + text_to_int(p + deg_digits, 2) * 60000 +
            text_to_int(p + deg_digits + 3, 4) * 6;
    if (p[deg_digits + 7] == negative)
        v = 0u - v;
    return (s32)v;
}

// Decimal text of at most 7 characters into thousandths; no point: the plain integer.
static u32 float_to_int(const u8 *ptr)
{
    u32 value = 0;
    u32 scale = 0;       // 0 before the point, then 100, 10, 1
    bool point = false;
    for (int i = 0; i < 7; i++) {
        const u8 c = ptr[i];
        if (c == '\0')
            break;
        if (!point && c == '.') {
            point = true;
            value *= 1000;
            scale = 100;
            continue;
        }
        if (!point) {
            value = value * 10 + (u32)(c - '0');
        } else if (scale) {
            value += (u32)(c - '0') * scale;
            scale /= 10;
        }
    }
    return value;
}

// The value is stored in either case; fresh decides whether it is also reported as updated.
static void set_value(int id, s32 value, bool fresh)
{
    Telemetry.value[id] = value;
    if (fresh)
        TELEMETRY_SetUpdated(id);
}

static void parse_telemetry_packet()
{
    scramble_pkt();   // the same XOR unscrambles
    if ((packet[0] & 0xF0) != TELEM_FRAME_NIBBLE)
        return;
    const u32 id = (u32)packet[13] | ((u32)packet[14] << 8) | ((u32)packet[15] << 16);
    if (id != (fixed_id & 0xFFFFFF))
        return;

    switch (packet[0]) {
    case DEVO_TELEM_VOLT:
        set_value(TELEM_DEVO_VOLT1, packet[1], packet[1]);
        set_value(TELEM_DEVO_VOLT2, packet[3], packet[3]);
        set_value(TELEM_DEVO_VOLT3, packet[5], packet[5]);
        set_value(TELEM_DEVO_RPM1, packet[7] * DEVO_RPM_SCALE, packet[7]);
        set_value(TELEM_DEVO_RPM2, packet[9] * DEVO_RPM_SCALE, packet[9]);
        break;
    case DEVO_TELEM_TEMP:
        for (int i = 0; i < 4; i++)
            set_value(TELEM_DEVO_TEMP1 + i, packet[1 + i], packet[1 + i] != DEVO_NO_TEMP);
        break;
    case DEVO_TELEM_LONG:
        Telemetry.gps.longitude = text_to_coordinate(3, 'W');
        if (packet[1])
            TELEMETRY_SetUpdated(TELEM_GPS_LONG);
        break;
    case DEVO_TELEM_LAT:
        Telemetry.gps.latitude = text_to_coordinate(2, 'S');
        if (packet[1])
            TELEMETRY_SetUpdated(TELEM_GPS_LAT);
        break;
    case DEVO_TELEM_ALT:
        Telemetry.gps.altitude = (s32)float_to_int(&packet[1]);
        if (packet[1])
            TELEMETRY_SetUpdated(TELEM_GPS_ALT);
        break;
    case DEVO_TELEM_SPEED:
        Telemetry.gps.velocity = float_to_int(&packet[7]);
        if (packet[7])
            TELEMETRY_SetUpdated(TELEM_GPS_SPEED);
        break;
    case DEVO_TELEM_TIME: {
        const u32 hour = text_to_int(&packet[1], 2);
        const u32 min = text_to_int(&packet[3], 2);
        const u32 sec = text_to_int(&packet[5], 2);
        const u32 day = text_to_int(&packet[7], 2);
        const u32 month = text_to_int(&packet[9], 2);
        const u32 year = text_to_int(&packet[11], 2);
        Telemetry.gps.time = ((year & 0x3F) << 26) | ((month & 0x0F) << 22) | ((day & 0x1F) << 17) |
                             ((hour & 0x1F) << 12) | ((min & 0x3F) << 6) | (sec & 0x3F);
        if (packet[1])
            TELEMETRY_SetUpdated(TELEM_GPS_TIME);
        break;
    }
    default:
        break;
    }
}

// No receiver answers the emulated chip: make up a frame for the telemetry display.
// Bytes 13 to 15 still hold the scrambled ID of the packet just sent.
static void fake_telemetry_frame()
{
    packet[0] = (u8)('0' + rand32() % NUM_FAKE_TYPES);
    for (int i = 1; i <= 12; i++)
        packet[i] = (u8)(rand32() & 0xFF);
    // Goes through the normal parser, whose XOR restores the real ID in bytes 13 to 15, so the
    // made-up frame passes the ID check. Bytes 1 to 12 are random before and after the XOR.
    parse_telemetry_packet();
    // An atomic OR adds these flags to those already set, without losing one that changes at the
    // same moment.
    for (int i = 0; i < TELEM_UPDATE_WORDS; i++)
        __atomic_fetch_or(&Telemetry.updated[i], 0xFFu, __ATOMIC_SEQ_CST);
}

// Without the return link: send, then check the send.
static u16 devo_cb()
{
    if (txState == 0) {
        txState = 1;
        DEVO_BuildPacket();
        CYRF_WriteDataPacket(packet);
        return PLAIN_SEND_DELAY;
    }
    // Cleared before polling, so that both ways out of this step lead to a new packet on the next
    // call.
    txState = 0;
    int i = 0;
    while (!(CYRF_ReadRegister(CYRF_04_TX_IRQ_STATUS) & TX_IRQ_DONE)) {
        if (++i >= PLAIN_TX_POLLS)
            return PLAIN_CHECK_DELAY;   // never completed: try again with the next packet
    }
    check_bound_state();
    hop_if_due();
    return PLAIN_CHECK_DELAY;
}

// With the return link: send, check, and listen after the first three packets on a channel.
static u16 devo_telemetry_cb()
{
    if (txState == 0) {
        DEVO_BuildPacket();
        CYRF_WriteDataPacket(packet);
        txState = 1;
        return TELEM_SEND_DELAY;
    }
    if (txState == 1) {
        u8 reg = 0;
        for (int i = 0; i < TELEM_TX_POLLS; i++) {
            reg = CYRF_ReadRegister(CYRF_04_TX_IRQ_STATUS);
            if (reg & TX_IRQ_DONE)
                break;
        }
        if ((reg & (TX_IRQ_ERROR | TX_IRQ_DONE)) == TX_IRQ_ERROR ||
            (CYRF_ReadRegister(CYRF_02_TX_CTRL) & TX_CTRL_GO)) {
            // The chip is stuck: start it again on the current channel
            CYRF_Reset();
            cyrf_init();
            cyrf_set_bound_sop_code();
            CYRF_ConfigRFChannel(*radio_ch_ptr);
        } else {
            check_bound_state();
            if (pkt_num != 0 && bind_counter == 0) {
                CYRF_SetTxRxMode(RX_EN);
                CYRF_WriteRegister(CYRF_05_RX_CTRL, RX_CTRL_GO);
                txState = 2;
                return TELEM_RX_DELAY;
            }
        }
        hop_if_due();
        txState = 0;
        return TELEM_NO_RX_DELAY;
    }
    // txState 2: the receive window closes
    bool received = false;
    u8 reg = CYRF_ReadRegister(CYRF_07_RX_IRQ_STATUS);
    if ((reg & 0x03) == 0x02) {
        reg |= CYRF_ReadRegister(CYRF_07_RX_IRQ_STATUS);
        if ((reg & 0x07) == 0x02) {
            CYRF_ReadRxPacket(packet, PKT_LEN);
            parse_telemetry_packet();
            received = true;
        }
    }
    if (!received)
        fake_telemetry_frame();
    CYRF_SetTxRxMode(TX_EN);
    txState = 0;
    return TELEM_RX_DONE_DELAY;
}

static int telemetry_on()
{
    return Model.proto_opts[DEVO_OPT_TELEMETRY] == TELEM_ON;
}

static void initialize(int)
{
    CLOCK_StopTimer();
    CYRF_Reset();
    cyrf_init();
    CYRF_GetMfgData(cyrfmfg_id);
    CYRF_SetTxRxMode(TX_EN);
    CYRF_ConfigCRCSeed(0x0000);
    CYRF_ConfigSOPCode(CYRF_SOP_CODES[0]);

    CYRF_FindBestChannels(radio_ch, NUM_HOP_CHANNELS, 4, 4, 80);
    radio_ch[3] = radio_ch[0];
    radio_ch[4] = radio_ch[1];

    use_fixed_id = 0;
    failsafe_pkt = 0;
    radio_ch_ptr = radio_ch;
    CYRF_ConfigRFChannel(*radio_ch_ptr);
    const u8 model_channels = Model.num_channels > MAX_CHANNELS ? MAX_CHANNELS : Model.num_channels;
    num_channels = (u8)((model_channels + 3) / 4 * 4);
    pkt_num = 0;
    ch_idx = 0;
    txState = 0;

    if (Model.fixed_id) {
        fixed_id = Model.fixed_id;
        use_fixed_id = 1;
        state = DEVO_BOUND_1;
        bind_counter = 0;
        cyrf_set_bound_sop_code();
    } else {
        const u8 *id = cyrfmfg_id;
        fixed_id = ((u32)(radio_ch[0] ^ id[0] ^ id[3]) << 16 | (u32)(radio_ch[1] ^ id[1] ^ id[4]) << 8 |
                    (u32)(radio_ch[2] ^ id[2] ^ id[5])) %
                   DERIVED_ID_LIMIT;
        bind_counter = BIND_COUNT;
        state = DEVO_BIND;
        PROTOCOL_SetBindState(BIND_PERIOD_MSEC);
    }
    CLOCK_StartTimer(FIRST_DELAY, telemetry_on() ? devo_telemetry_cb : devo_cb);
}

// A bind asked for by the user: the model's fixed ID, bound after the bind packets.
static void bind()
{
    fixed_id = Model.fixed_id;
    bind_counter = BIND_COUNT;
    use_fixed_id = 1;
    PROTOCOL_SetBindState(BIND_PERIOD_MSEC);
}

// A changed option restarts the module, so the telemetry option takes effect.
static void restart()
{
    PROTOCOL_Init(0);
}

static const ProtoDesc devo_desc = {
    .start = initialize, .chip = CYRF6936, .numchan = MAX_CHANNELS, .default_numchan = 8,
    .autobind = PROTO_AUTOBIND_NO_FIXED_ID, .telem_opt = DEVO_OPT_TELEMETRY, .telem_on = TELEM_ON,
    .telemetry = TELEM_DEVO, .opts = devo_opts, .id = &fixed_id, .bind = bind, .set_options = restart,
};

// ---------------------------------------------------------------- public functions
PROTO_CMDS_RESULT DEVO_Cmds(enum ProtoCmds cmd) { return PROTOCOL_Command(&devo_desc, cmd); }
