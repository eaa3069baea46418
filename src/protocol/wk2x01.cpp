// WK2801, WK2601 and WK2401 protocols on the CYRF6936: one 16-byte packet
// every 2800 protocol-timer units on three quiet channels (a hop every fourth
// packet), a 20-bit ID from the model or the chip, a short bind phase, and
// per-variant channel packing (WK2801 eight channels with a failsafe beacon,
// WK2601 six or seven with helicopter and car modes, WK2401 four fine-grained).
#include "config/model.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "protocol/spi/cyrf6936.h"
#include "target.h"

// ---------------------------------------------------------------- constants
namespace {

constexpr u8 PKT_LEN = 16;
constexpr u8 NUM_HOP_CHANNELS = 3;
constexpr u8 PKTS_PER_CHANNEL = 4;
// Three channels of four packets. The number must stay below 16 to fit its half of byte 12, be a
// multiple of 4 for the hop test in wk_cb, and a multiple of 3 so that the WK2601 frame sequence
// runs on across the wrap.
constexpr u8 PKT_NUM_WRAP = 12;
constexpr s16 BIND_COUNT = 3;
constexpr u32 BIND_PERIOD_MSEC = 8344;
constexpr unsigned FIRST_DELAY = 2800;
// Together with CHECK_DELAY this makes the 2800-unit packet period, so a change to one needs the
// opposite change to the other.
constexpr u16 SEND_DELAY = 1600;
constexpr u16 CHECK_DELAY = 1200;
constexpr int TX_POLLS = 20;
constexpr u8 TX_IRQ_DONE = 0x02;
constexpr u8 TX_CFG_BASE = 0x28;

constexpr u8 sopcodes[8] = {0xDF, 0xB1, 0xC0, 0x49, 0x62, 0xDF, 0xC1, 0x49};
// Channel index for each failsafe slot of a beacon: the first four entries go in one beacon, the
// last four in the next.
constexpr u8 fail_map[8] = {2, 1, 0, 3, 4, 5, 6, 7};
// In these three tables, entries 0, 1 and 2 go to bytes 0, 1 and 4 of the bind packet, entry 3 to
// byte 13, and entry 4 is the check seed.
constexpr u8 init_2801[5] = {0xC5, 0x34, 0x60, 0x00, 0x25};
constexpr u8 init_2601[5] = {0xB9, 0x45, 0xB0, 0xF1, 0x3A};
constexpr u8 init_2401[5] = {0xA5, 0x23, 0xD0, 0xF0, 0x00};

// Check-byte seeds of the packet kinds.
constexpr u8 SEED_2801_DATA = 0x25;
constexpr u8 SEED_2801_BEACON = 0x1C;
constexpr u8 SEED_2601_DATA = 0x3A;
constexpr u8 SEED_2401_DATA = 0x00;

// Beacon byte 9: how the receiver should treat the ID.
constexpr u8 BEACON_NO_FIXED_ID = 0x99;
constexpr u8 BEACON_BINDING = 0xE4;
constexpr u8 BEACON_BOUND = 0x1B;

// Used by the WK2801 alone. The bound states are counted up with state++, so they must stay
// consecutive, with the beacon state last.
enum PktState {
    WK_BIND = 0,
    WK_BOUND_1,
    WK_BOUND_2,
    WK_BOUND_3,
    WK_BOUND_4,
    WK_BOUND_5,
    WK_BOUND_6,
    WK_BOUND_7,
    WK_BOUND_8,
};
static_assert(WK_BOUND_8 == 8);

const char *const wk2601_opts[] = {
    "Chan mode", "5+1", "Heli", "6+1", nullptr,
    "COL Inv", "Normal", "Inverted", nullptr,
    "COL Limit", "-100", "100", nullptr,
    nullptr,
};
// Indices into Model.proto_opts, in the order of the groups in wk2601_opts.
enum {
    WK2601_OPT_CHANMODE = 0,
    WK2601_OPT_PIT_INV,
    WK2601_OPT_PIT_LIMIT,
};
enum {
    WK2601_OPT_CHANMODE_5P1 = 0,
    WK2601_OPT_CHANMODE_HELI = 1,
    WK2601_OPT_CHANMODE_6P1 = 2,
};
constexpr s16 WK2601_OPT_PIT_INVERTED = 1;

// Register set-up of the chip, in this order; the SOP code goes in after CLK_OVERRIDE.
constexpr u8 init_regs_head[][2] = {
    {CYRF_06_RX_CFG, 0x4A},
    {CYRF_0B_PWR_CTRL, 0x00},
    {CYRF_0C_XTAL_CTRL, 0xC0},
    {CYRF_0D_IO_CFG, 0x04},
    {CYRF_0F_XACT_CFG, 0x2C},
    {CYRF_10_FRAMING_CFG, 0xEE},
    {CYRF_1B_TX_OFFSET_LSB, 0x55},
    {CYRF_1C_TX_OFFSET_MSB, 0x05},
    {CYRF_1D_MODE_OVERRIDE, 0x18},
    {CYRF_32_AUTO_CAL_TIME, 0x3C},
    {CYRF_35_AUTOCAL_OFFSET, 0x14},
    {CYRF_1E_RX_OVERRIDE, 0x90},
    {CYRF_1F_TX_OVERRIDE, 0x00},
    {CYRF_01_TX_LENGTH, 0x10},
    {CYRF_0F_XACT_CFG, 0x2C},
    {CYRF_28_CLK_EN, 0x02},
    {CYRF_27_CLK_OVERRIDE, 0x02},
};
constexpr u8 init_regs_tail[][2] = {
    {CYRF_0F_XACT_CFG, 0x28},
    {CYRF_1E_RX_OVERRIDE, 0x10},
    {CYRF_0E_GPIO_CTRL, 0x20},
    {CYRF_0F_XACT_CFG, 0x2C},
};

}  // namespace

// ---------------------------------------------------------------- module state
static u8 packet[PKT_LEN];
static u32 state;
// Bind packets still to send, or for a bound WK2801, beacons that still ask for binding. Zero
// means not binding.
static s16 bind_counter;
static u8 txState;
static u32 fixed_id;
static u8 radio_ch[NUM_HOP_CHANNELS];
static u8 *radio_ch_ptr = radio_ch;
static u8 pkt_num;
static u8 last_beacon;

// ---------------------------------------------------------------- private helpers

static u8 tx_cfg()
{
    // The power goes into the low bits, e.g. 7 gives 0x2F. wk_cb writes the register again at each
    // hop, so a new power setting takes effect within a few packets.
    return (u8)((u8)Model.tx_power | TX_CFG_BASE);
}

static void cyrf_init()
{
    CYRF_WriteRegister(CYRF_03_TX_CFG, tx_cfg());
    for (const auto &reg : init_regs_head)
        CYRF_WriteRegister(reg[0], reg[1]);
    CYRF_ConfigSOPCode(sopcodes);
    for (const auto &reg : init_regs_tail)
        CYRF_WriteRegister(reg[0], reg[1]);
}

// The model's ID spread over the 20 bits the receivers use.
static u32 id_from_model(u32 m)
{
    // Bits 8-17 move up to 10-19, bits 18-19 drop to 8-9, and the low byte stays. 0x12345 becomes
    // 0x48C45. The low 20 bits are only rearranged, so IDs that differ there remain different;
    // higher bits are lost.
    return ((m << 2) & 0xFFC00) | ((m >> 10) & 0x300) | (m & 0xFF);
}

static s16 get_channel(int ch, s32 scale, s32 center, s32 range)
{
    // Full travel moves the result by scale, while range sets the limit. With scale 400 and range
    // 511, a channel may go to about 128 % before it is cut off.
    s32 value = center + Channels[ch] * scale / CHAN_MAX_VALUE;
    if (value < center - range)
        value = center - range;
    if (value > center + range)
        value = center + range;
    return (s16)value;
}

// Bytes 14 and 15: XOR and sum of bytes 0 to 13, both started from seed.
static void add_pkt_crc(u8 seed)
{
    // Reads the finished bytes 0 to 13, so this must be the last step of each builder, after
    // add_pkt_tail.
    u8 x = seed;
    u8 sum = seed;
    for (int i = 0; i < 14; i++) {
        x ^= packet[i];
        sum = (u8)(sum + packet[i]);
    }
    packet[14] = x;
    packet[15] = sum;
}

// Bytes 10 to 13: ID, packet number, and the kind's byte 13.
static void add_pkt_tail(u8 byte10, u8 byte13)
{
    packet[10] = byte10;
    packet[11] = (u8)((fixed_id >> 8) & 0xFF);
    // ID bits 16-19 in the high half, packet number in the low half. ID 0x48C45 with packet number
    // 5 gives 0x8C in byte 11 and 0x45 here.
    packet[12] = (u8)((((fixed_id >> 16) & 0x0F) << 4) | pkt_num);
    packet[13] = byte13;
}

static void build_bind_pkt(const u8 *init)
{
    packet[0] = init[0];
    packet[1] = init[1];
    // Bytes 2, 3 and 5 give the receiver the hop channels in the order wk_cb steps through them.
    packet[2] = radio_ch[0];
    packet[3] = radio_ch[1];
    packet[4] = init[2];
    packet[5] = radio_ch[2];
    packet[6] = 0xFF;
    packet[7] = 0x00;
    packet[8] = 0x00;
    packet[9] = 0x32;
    u8 byte10 = (u8)(fixed_id & 0xFF);
    // A WK2401 sends only bits 1-3 of the ID's low byte. The upper half tells the packets apart:
    // 0x45 gives 0x14 here and 0xE4 in a data packet.
    if (Model.protocol == PROTOCOL_WK2401)
        byte10 = (u8)((fixed_id & 0x0E) | 0x10);
    add_pkt_tail(byte10, init[3]);
    add_pkt_crc(init[4]);
}

static void build_data_pkt_2801()
{
    u8 negative = 0;
    u8 high_lo = 0;     // bits 8-9 of channels 1-4
    u8 high_hi = 0;     // bits 8-9 of channels 5-8
    for (int i = 0; i < 8; i++) {
        s16 v = get_channel(i, 400, 0, 1023);
        if (v < 0)
            negative |= (u8)(1 << i);
        const u16 a = (u16)(v < 0 ? -v : v);
        // Channels 5 to 8 move up one place because byte 4 holds the high bits of the first four.
        const u8 pos = (u8)(i < 4 ? i : i + 1);
        packet[pos] = (u8)(a & 0xFF);
        // Two bits per channel, the first channel on top. A first channel of -400 (magnitude
        // 0x190) puts 0x90 in byte 0, 0x40 in byte 4, and sets bit 0 of the sign byte, which
        // travels as byte 13.
        const u8 high = (u8)(((a >> 8) & 0x03) << (6 - 2 * (i & 3)));
        if (i < 4)
            high_lo |= high;
        else
            high_hi |= high;
    }
    packet[4] = high_lo;
    packet[9] = high_hi;
    add_pkt_tail((u8)(fixed_id & 0xFF), negative);
    add_pkt_crc(SEED_2801_DATA);
}

static void build_beacon_pkt_2801()
{
    // Flipped before use, so the first beacon after a start has the flag at 1 and carries channels
    // 3, 2, 1 and 4; the next carries 5 to 8. Byte 4 tells the receiver which half it got.
    last_beacon ^= 1;
    const u8 *map = last_beacon ? &fail_map[0] : &fail_map[4];
    static const u8 value_pos[4] = {1, 2, 3, 5};
    u8 enable = 0;
    for (int i = 0; i < 4; i++) {
        const struct Limit &limit = Model.limits[map[i]];
        u8 value = 0;
        // A channel without failsafe sends 0 with its enable bit clear, which keeps it distinct
        // from a real failsafe value of 0. The offset of 128 moves -100 to 28 and 100 to 228.
        if (limit.flags & CH_FAILSAFE_EN) {
            s32 v = limit.failsafe + 128;
            if (v < 0)
                v = 0;
            if (v > 255)
                v = 255;
            value = (u8)v;
            enable |= (u8)(1 << i);
        }
        packet[value_pos[i]] = value;
    }
    packet[0] = enable;
    packet[4] = (u8)(last_beacon << 6);
    packet[6] = radio_ch[0];
    packet[7] = radio_ch[1];
    packet[8] = radio_ch[2];
    if (!Model.fixed_id)
        packet[9] = BEACON_NO_FIXED_ID;
    else
        packet[9] = bind_counter ? BEACON_BINDING : BEACON_BOUND;
    add_pkt_tail((u8)(fixed_id & 0xFF), 0);
    add_pkt_crc(SEED_2801_BEACON);
}

// Each channel is sent as two 10-bit numbers around 0x200: a coarse part in steps of four and a
// fine part with the remainder. A value of 1001 splits into 250 and 1 and goes out as 0x2FA and
// 0x201.
static void build_data_pkt_2401()
{
    u16 high_bits = 0;
    for (int i = 0; i < 4; i++) {
        const s16 v = get_channel(i, 2048, 0, 2560);
        const u16 a = (u16)(v < 0 ? -v : v);
        u16 base = a >> 2;
        u16 fine = a & 3;
        // From 2048 up the coarse part is at its end, and the fine part takes over the excess:
        // 2200 gives coarse 511 and fine 152.
        if (base > 0x1FF) {
            base = 0x1FF;
            fine = (u16)((a >> 2) * 4 - 0x800);
        }
        if (v < 0) {
            base = (u16)(0x200 - base);
            fine = (u16)(0x200 - fine);
        } else {
            base = (u16)(0x200 + base);
            fine = (u16)(0x200 + fine);
        }
        // Pairs start at bytes 0, 2, 5 and 7, leaving out byte 4. Bytes 4 and 9 collect the top
        // bits, one nibble per channel; the 1001 example gives nibble 0xA.
        const u8 pos = (u8)(i < 2 ? 2 * i : 2 * i + 1);
        packet[pos] = (u8)(base & 0xFF);
        packet[pos + 1] = (u8)(fine & 0xFF);
        const u16 nibble = (u16)((((base >> 8) & 0x03) << 2) | ((fine >> 8) & 0x03));
        high_bits |= (u16)(nibble << (12 - 4 * i));
    }
    packet[4] = (u8)(high_bits >> 8);
    packet[9] = (u8)(high_bits & 0xFF);
    add_pkt_tail((u8)((fixed_id & 0x0E) | 0xE0), 0xF0);
    add_pkt_crc(SEED_2401_DATA);
}

static void build_data_pkt_2601()
{
    // Two extra values, e1 and e2, change meaning over three successive packets, and the frame
    // number in byte 9 says which pair is sent. Bytes 0 to 4 carry the first four channels every
    // time.
    const u8 frame = (u8)(pkt_num % 3);
    u8 bits = 0;
    for (int i = 0; i < 4; i++) {
        const s16 v = get_channel(i, 400, 0, 511);
        const u16 a = (u16)(v < 0 ? -v : v);
        packet[i] = (u8)(a & 0xFF);
        // Sign and bit 8 of each channel, first channel in bits 7 and 6: -400 gives 0xC0.
        bits |= (u8)((((v < 0) << 1) | ((a >> 8) & 1)) << (6 - 2 * i));
    }
    s32 e1 = 512;
    s32 e2 = 512;
    if (frame == 0) {
        e1 = get_channel(6, 512, 512, 512);
        e2 = 0;
    }
    switch (Model.proto_opts[WK2601_OPT_CHANMODE]) {
    case WK2601_OPT_CHANMODE_HELI: {
        const s16 c = get_channel(5, 1024, 0, 1024);
        if (frame == 1) {
            // Only the magnitude fits here; the sign goes in byte 8, which is sent in every frame.
            e1 = c < 0 ? -c : c;
            e2 = Model.proto_opts[WK2601_OPT_PIT_LIMIT] * 1024 / 100 + 1024;
        }
        packet[7] = Model.proto_opts[WK2601_OPT_PIT_INV] == WK2601_OPT_PIT_INVERTED ? 0x04 : 0x00;
        packet[8] = c >= 0 ? 0x02 : 0x00;
        break;
    }
    case WK2601_OPT_CHANMODE_6P1: {
        // The third channel is split into a brake and a throttle value. Up to 779 the throttle
        // rests at 218 and only the brake value changes; above that the throttle climbs from 218
        // at 780 to 511 at 1000. The direction is carried by the reverse bit in byte 7.
        s32 t = get_channel(2, 1000, 0, 1000);
        s32 brake;
        u8 reverse = 0;
        if (t > 0) {
            if (t > 779) {
                brake = 0;
                t = (293 * t - 228540) / 220 + 218;
            } else {
                brake = 1023 - 1023 * t / 780;
                t = 218;
            }
        } else {
            reverse = 1;
            const s32 a = -t;
            if (a > 779) {
                brake = 1023;
                t = (293 * a - 228540) / 220 + 218;
            } else {
                brake = 1023 * a / 780;
                t = 218;
            }
        }
        if (t > 511)
            t = 511;
        // Overwrites what the loop stored for the third channel. The mask 0x0C clears that
        // channel's sign and bit 8, and only the new bit 8 is put back.
        packet[2] = (u8)(t & 0xFF);
        bits = (u8)((bits & ~0x0C) | (((t >> 8) & 1) << 2));
        const s16 ch6 = get_channel(5, 1024, 0, 1024);
        const u8 ch6_reverse = ch6 < 0;
        const s32 c = ch6 < 0 ? -ch6 : ch6;
        if (frame == 1) {
            e1 = 0;
            // Channel 6 is reduced as the throttle rises above 218: at full throttle, 511, a value
            // of 1000 is sent as 840.
            e2 = t > 218 ? c - c * 16 * (t - 218) / 29300 : c;
        } else if (frame == 2) {
            e1 = brake;
            e2 = 512;
        }
        packet[7] = (u8)((reverse << 5) | (ch6_reverse << 2));
        packet[8] = 0;
        break;
    }
    default:    // "5+1"
        if (frame == 1)
            e2 = 0;
        packet[7] = 0;
        packet[8] = 0;
        break;
    }
    // Full travel can give 1024, which would need an eleventh bit and read as 0 in the ten that
    // are sent.
    if (e1 > 1023)
        e1 = 1023;
    if (e2 > 1023)
        e2 = 1023;
    packet[4] = bits;
    packet[5] = (u8)(e2 & 0xFF);
    packet[6] = (u8)(e1 & 0xFF);
    // Added with an OR after the switch, since each mode assigns byte 8 first.
    if (get_channel(4, 400, 0, 511) > 0)
        packet[8] |= 0x01;
    // Bits 8-9 of e1 go to bits 4-5 and those of e2 to bits 6-7. With e1 1023, e2 512 and frame 2
    // the byte is 0xB6.
    packet[9] = (u8)(((e1 >> 4) & 0x30) | ((e2 >> 2) & 0xC0) | 0x04 | frame);
    add_pkt_tail((u8)(fixed_id & 0xFF), 0xFF);
    add_pkt_crc(SEED_2601_DATA);
}

// Ends the binding period early: out of bind packets, or the pilot moved the sticks.
static void count_bind_packet()
{
    // Callers must come here only while the count is above zero; otherwise it would turn negative
    // and binding would not end by count.
    bind_counter--;
    if (bind_counter == 0 || PROTOCOL_SticksMoved(0)) {
        bind_counter = 0;
        PROTOCOL_SetBindState(0);
    }
}

static void WK_BuildPacket_2801()
{
    // After binding, seven data packets and one beacon repeat in a cycle of eight.
    switch (state) {
    case WK_BIND:
        build_bind_pkt(init_2801);
        count_bind_packet();
        if (bind_counter == 0)
            state = WK_BOUND_1;
        break;
    case WK_BOUND_8:
        build_beacon_pkt_2801();
        state = WK_BOUND_1;
        // Tested after the beacon is built, so that beacon still carries the binding mark. bind()
        // sets the count to 1, so one marked beacon goes out and then the bind state ends.
        if (bind_counter) {
            bind_counter--;
            if (bind_counter == 0)
                PROTOCOL_SetBindState(0);
        }
        break;
    default:    // WK_BOUND_1 .. WK_BOUND_7
        build_data_pkt_2801();
        state++;
        break;
    }
}

// WK2601 and WK2401: bind packets while the bind count lasts, then data packets.
static void WK_BuildPacket_26_24(const u8 *init, void (*build_data)())
{
    if (bind_counter) {
        build_bind_pkt(init);
        count_bind_packet();
    } else {
        build_data();
    }
}

static u16 wk_cb()
{
    // Runs in two halves per packet: the first builds and sends, the second waits for the end of
    // transmission and hops if due.
    if (txState == 0) {
        txState = 1;
        switch (Model.protocol) {
        case PROTOCOL_WK2801: WK_BuildPacket_2801(); break;
        case PROTOCOL_WK2601: WK_BuildPacket_26_24(init_2601, build_data_pkt_2601); break;
        default: WK_BuildPacket_26_24(init_2401, build_data_pkt_2401); break;
        }
        // Counted up after the packet is built, so the second half already sees the number of the
        // next packet and hops at 4, 8 and 0. Packets 0-3 thus always use the first channel, 4-7
        // the second and 8-11 the third.
        pkt_num = (u8)((pkt_num + 1) % PKT_NUM_WRAP);
        CYRF_WriteDataPacket(packet);
        return SEND_DELAY;
    }
    txState = 0;
    // Retuning during a transmission would cut it off, so the chip is polled first. The number of
    // polls is limited, and the cycle goes on even if the chip never reports completion.
    for (int i = 0; i < TX_POLLS; i++) {
        if (CYRF_ReadRegister(CYRF_04_TX_IRQ_STATUS) & TX_IRQ_DONE)
            break;
    }
    if (pkt_num % PKTS_PER_CHANNEL == 0) {
        radio_ch_ptr = radio_ch_ptr == &radio_ch[NUM_HOP_CHANNELS - 1] ? radio_ch : radio_ch_ptr + 1;
        CYRF_ConfigRFChannel(*radio_ch_ptr);
        CYRF_WriteRegister(CYRF_03_TX_CFG, tx_cfg());
    }
    return CHECK_DELAY;
}

static bool fixed_id_2801()
{
    return Model.protocol == PROTOCOL_WK2801 && Model.fixed_id;
}

static void initialize(int)
{
    CLOCK_StopTimer();
    CYRF_Reset();
    cyrf_init();
    CYRF_SetTxRxMode(TX_EN);
    CYRF_FindBestChannels(radio_ch, NUM_HOP_CHANNELS, 4, 4, 80);
    tfp_printf("Radio Channels:");
    for (u8 ch : radio_ch)
        tfp_printf(" %02x", ch);
    tfp_printf("\n");
    radio_ch_ptr = radio_ch;
    CYRF_ConfigRFChannel(*radio_ch_ptr);
    pkt_num = 0;
    txState = 0;
    last_beacon = 0;

    if (Model.fixed_id) {
        fixed_id = id_from_model(Model.fixed_id);
    } else {
        // Without a model ID, the ID is mixed from the chip's factory data and the channels just
        // found, so the channel search must come first. Other channels at the next start give
        // another ID, and the receiver has to bind again. Of the 24 bits, add_pkt_tail sends only
        // the low 20.
        u8 id[6];
        CYRF_GetMfgData(id);
        fixed_id = (u32)(radio_ch[0] ^ id[0] ^ id[3]) << 16 | (u32)(radio_ch[1] ^ id[1] ^ id[4]) << 8 |
                   (u32)(radio_ch[2] ^ id[2] ^ id[5]);
    }
    if (Model.protocol == PROTOCOL_WK2401)
        fixed_id |= 0x01;

    // A WK2801 with a model ID goes straight to data packets, as its ID is the same at every
    // start.
    if (fixed_id_2801()) {
        state = WK_BOUND_1;
        bind_counter = 0;
    } else {
        state = WK_BIND;
        bind_counter = BIND_COUNT;
        PROTOCOL_SetBindState(BIND_PERIOD_MSEC);
    }
    CLOCK_StartTimer(FIRST_DELAY, wk_cb);
}

// Only a WK2801 with a fixed ID binds on request; the others bind on every start.
static void bind()
{
    if (fixed_id_2801()) {
        fixed_id = id_from_model(Model.fixed_id);
        bind_counter = 1;
        PROTOCOL_SetBindState(BIND_PERIOD_MSEC);
    }
}

// WK2801, WK2601 and WK2401, in the order of their protocol numbers. No chip: DEINIT and RESET
// leave the CYRF6936 as it is (the next start resets it).
static const ProtoDesc wk2x01_desc[] = {
    {.start = initialize, .numchan = 8, .default_numchan = 8, .autobind = PROTO_AUTOBIND_NO_FIXED_ID,
     .id = &PROTO_NO_ID, .bind = bind},
    {.start = initialize, .numchan = 7, .default_numchan = 6, .autobind = PROTO_AUTOBIND_ALWAYS, .opts = wk2601_opts,
     .id = &PROTO_NO_ID, .bind = bind},
    {.start = initialize, .numchan = 4, .default_numchan = 4, .autobind = PROTO_AUTOBIND_ALWAYS,
     .id = &PROTO_NO_ID, .bind = bind},
};
// WK2x01_Cmds picks the descriptor by the distance from PROTOCOL_WK2801, so the table order and
// these numbers must agree.
static_assert(PROTOCOL_WK2601 == PROTOCOL_WK2801 + 1 && PROTOCOL_WK2401 == PROTOCOL_WK2801 + 2);

// ---------------------------------------------------------------- public functions
PROTO_CMDS_RESULT WK2x01_Cmds(enum ProtoCmds cmd)
{
    // Unsigned, so a protocol number below the WK2801 wraps to a large value and also fails the
    // bounds test.
    const u32 member = Model.protocol - PROTOCOL_WK2801;   // any other number answers as the WK2401
    return PROTOCOL_Command(&wk2x01_desc[member < array_size(wk2x01_desc) ? member : 2], cmd);
}
