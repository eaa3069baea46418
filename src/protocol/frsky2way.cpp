// FrSky two-way ("Frsky", D8 receivers) on the CC2500: ten bind packets on
// channel 0, then a five-call cycle of three data packets with eight channels
// and one receive slot, hopping over 47 channels; the receiver's answers carry
// A1/A2, RSSI and the hub sensor stream into the telemetry record.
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

// The length byte holds 17, the count of bytes after it.
constexpr u8 PKT_LEN = 18;
constexpr u8 MAX_PKT = 40;             // the receive buffer; the chip's count is taken only up to 39
constexpr u8 MAX_CHANNELS = 8;
constexpr u8 NUM_HOPS = 47;
// A multiple of 47, so the hop order runs on across the wrap: 187 % 47 is 46 and the next count,
// 0, gives hop 0. It is also a multiple of 4, the number of counts in one cycle.
constexpr u8 COUNTER_WRAP = 188;
constexpr u8 SEQUENCE_WRAP = 32;
constexpr u8 FREQ0_BASE = 0x27;        // FREQ0 = course + 0x27
// Differs from the 0xA9 of the register setup in bits 5:4, which on the CC2500 enable the charge
// pump calibration; here they are off.
constexpr u8 FSCAL3_DATA = 0x89;
// Full deflection gives 1650 to 2850, which fits the 12 bits a channel has in the packet.
constexpr s32 CHAN_SCALE = 600;
constexpr s32 CHAN_CENTRE = 2250;

// Timer delays of this build (protocol-timer units)
constexpr unsigned FIRST_DELAY = 100;
constexpr u16 BIND_DELAY = 90;
// The five delays add up to 360, or four slots of 90: the receive slot is split into 13 for tuning
// and 92 for listening, and the third packet gives up 15.
constexpr u16 DATA1_DELAY = 90;
constexpr u16 DATA2_DELAY = 90;
constexpr u16 DATA3_DELAY = 75;
constexpr u16 DATA4_DELAY = 13;
constexpr u16 DATA5_DELAY = 92;

// The numbers are positions of the option groups in frsky_opts; keep both in the same order.
enum {
    PROTO_OPTS_TELEM = 0,
    PROTO_OPTS_FREQFINE = 1,
    PROTO_OPTS_FREQCOURSE = 2,
    PROTO_OPTS_AD2GAIN = 3,
};
enum {
    TELEM_ON = 0,
    TELEM_OFF = 1,
};

const char *const frsky_opts[] = {
    "Telemetry", "On", "Off", nullptr,
    "Freq-Fine", "-127", "127", nullptr,
    "Freq-Course", "-127", "127", nullptr,
    "AD2GAIN", "1", "255", nullptr,
    nullptr,
};

// Values 0 to 9 count bind packets. FRSKY_BIND_DONE is also where a start without binding enters,
// so the switch to data mode has a single path.
enum {
    FRSKY_BIND = 0,
    FRSKY_BIND_DONE = 10,
    FRSKY_DATA1,
    FRSKY_DATA2,
    FRSKY_DATA3,
    FRSKY_DATA4,
    FRSKY_DATA5,
};
static_assert(FRSKY_DATA5 == 15);

// Recorded receiver answers (20 bytes each, IDs filled in at run time), ended by a 0.
// A1, A2, RSSI, then up to ten hub stream bytes; the chip's RSSI and LQI with CRC-good close each.
constexpr int NUM_TESTDATA = 17;
constexpr u8 testdata_init[NUM_TESTDATA * 20 + 1] = {
    // GPS altitude 123.45 m
    0x11, 0x00, 0x00, 0x64, 0x50, 0x6E, 0x09, 0x01, 0x5E, 0x01, 0x7B, 0x00, 0x5E, 0x09, 0x2D, 0x00, 0x5E, 0x00, 0xD8, 0xAD,
    // Temperatures 25 and -5
    0x11, 0x00, 0x00, 0x65, 0x51, 0x6D, 0x09, 0x02, 0x5E, 0x02, 0x19, 0x00, 0x5E, 0x05, 0xFB, 0xFF, 0x5E, 0x00, 0xD6, 0xAE,
    // RPM 3000, fuel 75 %
    0x11, 0x00, 0x00, 0x66, 0x52, 0x6C, 0x09, 0x03, 0x5E, 0x03, 0xB8, 0x0B, 0x5E, 0x04, 0x4B, 0x00, 0x5E, 0x00, 0xD4, 0xAF,
    // Cells 1 and 2: 4.10 V and 4.05 V (2 mV steps, nibble-swapped)
    0x11, 0x00, 0x00, 0x67, 0x53, 0x6B, 0x09, 0x04, 0x5E, 0x06, 0x08, 0x02, 0x5E, 0x06, 0x17, 0xE9, 0x5E, 0x00, 0xD2, 0xB0,
    // Cell 3: 4.00 V; current 12.3 A
    0x11, 0x00, 0x00, 0x68, 0x54, 0x6A, 0x09, 0x05, 0x5E, 0x06, 0x27, 0xD0, 0x5E, 0x28, 0x7B, 0x00, 0x5E, 0x00, 0xD0, 0xB1,
    // Baro altitude 12 m and 34 cm (the first reading is the ground level)
    0x11, 0x00, 0x00, 0x69, 0x55, 0x69, 0x09, 0x06, 0x5E, 0x10, 0x0C, 0x00, 0x5E, 0x21, 0x22, 0x00, 0x5E, 0x00, 0xCE, 0xB2,
    // Vario 150 cm/s, VFAS 11.1 V
    0x11, 0x00, 0x00, 0x6A, 0x56, 0x68, 0x09, 0x07, 0x5E, 0x30, 0x96, 0x00, 0x5E, 0x39, 0x6F, 0x00, 0x5E, 0x00, 0xCC, 0xB3,
    // Battery voltage 11 and 5 tenths
    0x11, 0x00, 0x00, 0x6B, 0x57, 0x67, 0x09, 0x08, 0x5E, 0x3A, 0x0B, 0x00, 0x5E, 0x3B, 0x05, 0x00, 0x5E, 0x00, 0xCA, 0xB4,
    // Longitude 8 deg 30 min and 5000/10000 min
    0x11, 0x00, 0x00, 0x6C, 0x58, 0x66, 0x09, 0x09, 0x5E, 0x12, 0x3E, 0x03, 0x5E, 0x1A, 0x88, 0x13, 0x5E, 0x00, 0xC8, 0xB5,
    // East; GPS speed 25 knots
    0x11, 0x00, 0x00, 0x6D, 0x59, 0x65, 0x09, 0x0A, 0x5E, 0x22, 0x45, 0x00, 0x5E, 0x11, 0x19, 0x00, 0x5E, 0x00, 0xC6, 0xB6,
    // Latitude 47 deg 15 min and 2500/10000 min
    0x11, 0x00, 0x00, 0x6E, 0x5A, 0x64, 0x09, 0x0B, 0x5E, 0x13, 0x6B, 0x12, 0x5E, 0x1B, 0xC4, 0x09, 0x5E, 0x00, 0xC4, 0xB7,
    // North; GPS speed .50 knots
    0x11, 0x00, 0x00, 0x6F, 0x5B, 0x63, 0x09, 0x0C, 0x5E, 0x23, 0x4E, 0x00, 0x5E, 0x19, 0x32, 0x00, 0x5E, 0x00, 0xC2, 0xB8,
    // Date 14 March, year 24
    0x11, 0x00, 0x00, 0x70, 0x5C, 0x62, 0x09, 0x0D, 0x5E, 0x15, 0x0E, 0x03, 0x5E, 0x16, 0x18, 0x00, 0x5E, 0x00, 0xC0, 0xB9,
    // Time 15:42 and 7 s
    0x11, 0x00, 0x00, 0x71, 0x5D, 0x61, 0x09, 0x0E, 0x5E, 0x17, 0x0F, 0x2A, 0x5E, 0x18, 0x07, 0x00, 0x5E, 0x00, 0xBE, 0xBA,
    // Baro altitude 13 m and 34 cm: 1 m above the ground level
    0x11, 0x00, 0x00, 0x72, 0x5E, 0x60, 0x09, 0x0F, 0x5E, 0x10, 0x0D, 0x00, 0x5E, 0x21, 0x22, 0x00, 0x5E, 0x00, 0xBC, 0xBB,
    // No sensor bytes: only the link values
    0x11, 0x00, 0x00, 0x73, 0x5F, 0x5F, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xBA, 0xBC,
    // A stuffed byte: RPM 0x005E
    0x11, 0x00, 0x00, 0x74, 0x60, 0x5E, 0x06, 0x11, 0x5E, 0x03, 0x5D, 0x3E, 0x00, 0x5E, 0x00, 0x00, 0x00, 0x00, 0xB8, 0xBD,
    0x00,
};

}  // namespace

// ---------------------------------------------------------------- module state
static u8 packet[MAX_PKT];
static u32 state;
// Selects the hop channel and is sent in byte 3, so packet and channel belong to the same count.
static u8 counter;
static u32 fixed_id;
static s8 fine;
static s8 course;
// Number of the last accepted answer with sensor bytes, echoed to the receiver in byte 4 of the
// data packets.
static u8 sequence;
static struct FrskyTelem telem;           // ground level, discharge, GPS pieces, decoder state
static u8 testdata[sizeof(testdata_init)];
static u8 testdata_loaded;
static int testdata_idx;

// ---------------------------------------------------------------- private helpers

static u8 get_chan_num(int idx)
{
    // The last bind slice asks for indexes 45 to 49, so 48 and 49 end here and are sent as 0. Data
    // hops stay within 0 to 46.
    if (idx > 47)
        return 0;
    u8 ret = (u8)((idx * 30) % 235);
    if (idx == 3 || idx == 23 || idx == 47)
        ret++;
    return ret;
}

static void frsky2way_init(int bind)
{
    CC2500_Reset();
    const FrskyRadioRegs regs = {.pktlen = 0x19, .pktctrl0 = 0x05, .patable = 0xFF, .fsctrl1 = 0x08,
                                 .fsctrl0 = (u8)fine, .freq1 = 0x76, .freq0 = (u8)(course + FREQ0_BASE),
                                 .mdmcfg4 = 0xAA, .mdmcfg3 = 0x39, .mdmcfg2 = 0x11, .deviatn = 0x42,
                                 .agcctrl2 = (u8)(bind ? 0x43 : 0x03)};
    FRSKY_WriteRadioRegs(&regs);

    CC2500_SetTxRxMode(TX_EN);
    CC2500_SetPower(Model.tx_power);
    CC2500_Strobe(CC2500_SIDLE);
    CC2500_WriteReg(CC2500_09_ADDR, bind ? 0x03 : (u8)(fixed_id & 0xFF));
    CC2500_WriteReg(CC2500_07_PKTCTRL1, 0x04);
    CC2500_Strobe(CC2500_SIDLE);
    CC2500_WriteReg(CC2500_0A_CHANNR, 0x00);
    CC2500_WriteReg(CC2500_23_FSCAL3, FSCAL3_DATA);
    CC2500_Strobe(CC2500_SFRX);
}

// Announces the hop table five entries at a time. In state 2 the index is 10 and the channels are
// 65, 95, 125, 155 and 185; ten packets cover the table once.
static void build_bind_packet()
{
    packet[0] = PKT_LEN - 1;
    packet[1] = 0x03;
    packet[2] = 0x01;
    packet[3] = (u8)(fixed_id & 0xFF);
    packet[4] = (u8)((fixed_id >> 8) & 0xFF);
    const int idx = (int)(state % 10) * 5;
    packet[5] = (u8)idx;
    for (int i = 0; i < 5; i++)
        packet[6 + i] = get_chan_num(idx + i);
    for (int i = 11; i < 17; i++)
        packet[i] = 0;
    packet[17] = 0x01;
}

static u16 scale_channel(int ch)
{
    if (ch >= Model.num_channels || ch >= NUM_OUT_CHANNELS)
        return (u16)CHAN_CENTRE;
    return (u16)(Channels[ch] * CHAN_SCALE / CHAN_MAX_VALUE + CHAN_CENTRE);
}

// Packs eight 12-bit channels into two groups of six bytes, at bytes 6 and 12. The caller must
// have advanced counter already, as it is copied here.
static void build_data_packet()
{
    packet[0] = PKT_LEN - 1;
    packet[1] = (u8)(fixed_id & 0xFF);
    packet[2] = (u8)((fixed_id >> 8) & 0xFF);
    packet[3] = counter;
    packet[4] = sequence;
    packet[5] = 0x01;
    for (int group = 0; group < 2; group++) {
        u16 v[4];
        for (int i = 0; i < 4; i++)
            v[i] = scale_channel(group * 4 + i);
        const int base = 6 + group * 6;
        for (int i = 0; i < 4; i++)
            packet[base + i] = (u8)(v[i] & 0xFF);
        // Two channels share this byte, the first in the low nibble. Values 2850 (0xB22) and 1650
        // (0x672) send low bytes 22 and 72 and the shared byte 0x6B.
        packet[base + 4] = (u8)(((v[0] >> 8) & 0x0F) | ((v[1] >> 4) & 0xF0));
        packet[base + 5] = (u8)(((v[2] >> 8) & 0x0F) | ((v[3] >> 4) & 0xF0));
    }
}

static void set_telemetry(int id, s32 value)
{
    Telemetry.value[id] = value;
    TELEMETRY_SetUpdated(id);
}

// Checks an answer in steps: length and CRC, then the ID, then the sensor part. A failure of the
// first two drops the whole answer; a bad sensor count still keeps the link values.
static void frsky2way_parse_telem(const u8 *pkt, int len)
{
    const int length = pkt[0];
    // The received count is the length byte itself, the bytes it counts and the two status bytes,
    // so length 17 means 20 bytes. Bit 7 of the last byte is the chip's CRC result.
    if (len != length + 3 || length <= 4 || !(pkt[len - 1] & 0x80))
        return;
    if (pkt[1] != (fixed_id & 0xFF) || pkt[2] != ((fixed_id >> 8) & 0xFF))
        return;
    // The mask brings the gain to 0..255 even if the option is held as a negative byte.
    const s32 ad2gain = Model.proto_opts[PROTO_OPTS_AD2GAIN] & 0xFF;
    // A reading of 100 becomes 520.
    set_telemetry(TELEM_FRSKY_VOLT1, pkt[3] * 52 / 10);
    set_telemetry(TELEM_FRSKY_VOLT2, pkt[4] * ad2gain * 132 / 1000);
    set_telemetry(TELEM_FRSKY_RSSI, pkt[5]);
    set_telemetry(TELEM_FRSKY_LQI, pkt[len - 1] & 0x7F);
    // The status byte is signed and in half-decibel steps: 0xD8 is -40, which gives -20 - 70 =
    // -90.
    set_telemetry(TELEM_FRSKY_LRSSI, (s8)pkt[len - 2] / 2 - 70);

    const int n = pkt[6];
    // The sensor bytes start at byte 8, so with length 17 at most 10 fit before the status bytes.
    // The bound keeps the loop inside the received payload.
    if (length > 6 && n > 0 && n <= length - 7) {
        // First works out the number that should come next, 31 being followed by 0, then takes
        // over the received one, so a single gap resets the stream decoder once and counting goes
        // on from there.
        sequence = (u8)((sequence + 1) % SEQUENCE_WRAP);
        if (pkt[7] != sequence)
            telem.ts_state = TS_IDLE;      // a frame went missing: never join pieces across the gap
        sequence = pkt[7];
        for (int i = 0; i < n; i++)
            frsky_parse_telem_stream(&telem, pkt[8 + i]);
    }
}

// The emulated chip never receives: feed the next recorded answer instead.
static void parse_recorded_answer()
{
    if (!testdata_loaded) {
        memcpy(testdata, testdata_init, sizeof(testdata));
        testdata_loaded = 1;
    }
    // A length of 0 marks the end of the records, so the index returns to the first.
    if (testdata[testdata_idx] == 0)
        testdata_idx = 0;
    u8 frame[20];
    memcpy(frame, &testdata[testdata_idx], sizeof(frame));
    testdata[testdata_idx + 1] = (u8)(fixed_id & 0xFF);
    testdata[testdata_idx + 2] = (u8)((fixed_id >> 8) & 0xFF);
    testdata_idx += 20;
    frsky2way_parse_telem(frame, sizeof(frame));
}

static void check_options()
{
    FRSKY_CheckFrequency(&fine, &course, PROTO_OPTS_FREQFINE, PROTO_OPTS_FREQCOURSE, FREQ0_BASE);
}

// The chip goes idle before it is retuned and flushed. The channel and the packet are both taken
// from the current counter, so nothing may change it between these steps.
static void send_data_packet()
{
    CC2500_Strobe(CC2500_SIDLE);
    check_options();
    CC2500_WriteReg(CC2500_0A_CHANNR, get_chan_num(counter % NUM_HOPS));
    CC2500_WriteReg(CC2500_23_FSCAL3, FSCAL3_DATA);
    CC2500_Strobe(CC2500_SFRX);
    build_data_packet();
    CC2500_WriteData(packet, PKT_LEN);
}

// Runs one step per call and returns the delay to the next. In the steady cycle FRSKY_DATA1 to
// FRSKY_DATA3 send, FRSKY_DATA4 tunes for reception, FRSKY_DATA5 starts listening, and FRSKY_DATA1
// collects the answer before sending again.
static u16 frsky2way_cb()
{
    if (state < FRSKY_BIND_DONE) {
        build_bind_packet();
        CC2500_Strobe(CC2500_SIDLE);
        CC2500_WriteReg(CC2500_0A_CHANNR, 0x00);
        CC2500_WriteData(packet, PKT_LEN);
        state++;
        return BIND_DELAY;
    }
    // FRSKY_DATA5 is left out because it listens on the channel that FRSKY_DATA4 has just tuned. A
    // cycle thus uses four counts.
    if (state <= FRSKY_DATA4)
        counter = (u8)((counter + 1) % COUNTER_WRAP);
    switch (state) {
    case FRSKY_BIND_DONE:
        PROTOCOL_SetBindState(0);
        frsky2way_init(0);
        // Sets the phase of the count: this packet is 0, the next 1, and the receive slot falls on
        // 2, then 6, 10 and so on. The wrap at 188 keeps that pattern.
        counter = 0;
        send_data_packet();
        // Skips one step, so the first receive slot comes after two data packets instead of three.
        state = FRSKY_DATA3;
        return DATA2_DELAY;
    case FRSKY_DATA1: {
        // Status registers of the CC2500 are read with the burst bit set. Bit 7 of the count flags
        // an overflow, which makes the value at least 128, so such a read fails the size test
        // below.
        const u8 len = CC2500_ReadReg(CC2500_READ_BURST | CC2500_3B_RXBYTES);
        if (len > 0 && len < MAX_PKT) {
            CC2500_ReadData(packet, len);
            frsky2way_parse_telem(packet, len);
        }
        parse_recorded_answer();
        // Back to transmit only after the answer has been read, since send_data_packet flushes the
        // receive buffer.
        CC2500_SetTxRxMode(TX_EN);
        CC2500_SetPower(Model.tx_power);
        send_data_packet();
        state = FRSKY_DATA2;
        return DATA1_DELAY;
    }
    case FRSKY_DATA2:
        send_data_packet();
        state = FRSKY_DATA3;
        return DATA2_DELAY;
    case FRSKY_DATA3:
        send_data_packet();
        state = FRSKY_DATA4;
        return DATA3_DELAY;
    case FRSKY_DATA4:
        CC2500_SetTxRxMode(RX_EN);
        CC2500_Strobe(CC2500_SIDLE);
        CC2500_WriteReg(CC2500_0A_CHANNR, get_chan_num(counter % NUM_HOPS));
        CC2500_WriteReg(CC2500_23_FSCAL3, FSCAL3_DATA);
        state = FRSKY_DATA5;
        return DATA4_DELAY;
    case FRSKY_DATA5:
    default:
        // The chip now listens until the next call, 92 timer units later, in which FRSKY_DATA1
        // reads what has arrived.
        CC2500_Strobe(CC2500_SRX);
        state = FRSKY_DATA1;
        return DATA5_DELAY;
    }
}

// The ID and tuning values are set before frsky2way_init, which writes them to the chip. The timer
// is stopped first, as the callback shares this state, and started last.
static void initialize(int bind)
{
    CLOCK_StopTimer();
    fixed_id = FRSKY_GetTxId();
    fine = (s8)Model.proto_opts[PROTO_OPTS_FREQFINE];
    course = (s8)Model.proto_opts[PROTO_OPTS_FREQCOURSE];
    counter = 0;
    sequence = 0;
    telem.ts_state = TS_IDLE;
    testdata_loaded = 0;          // the recorded answers start again without an ID
    testdata_idx = 0;
    frsky2way_init(bind);
    if (bind) {
        PROTOCOL_SetBindState(BIND_FOREVER);
        state = FRSKY_BIND;
    } else {
        // The first callback then runs frsky2way_init again and sends data at once, by the same
        // path as after binding.
        state = FRSKY_BIND_DONE;
    }
    CLOCK_StartTimer(FIRST_DELAY, frsky2way_cb);
}

static const ProtoDesc frsky2way_desc = {
    .start = initialize, .chip = CC2500, .numchan = MAX_CHANNELS, .default_numchan = MAX_CHANNELS,
    .telem_opt = PROTO_OPTS_TELEM, .telem_on = TELEM_ON, .telemetry = TELEM_FRSKY, .opts = frsky_opts,
};

// ---------------------------------------------------------------- public functions
PROTO_CMDS_RESULT FRSKY2WAY_Cmds(enum ProtoCmds cmd) { return PROTOCOL_Command(&frsky2way_desc, cmd); }
