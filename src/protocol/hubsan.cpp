// Hubsan protocol on the A7105: 16-byte packets with a checksum, one every
// 10000 protocol-timer units on a single channel chosen from the session ID.
// A bind handshake agrees the session with the quadcopter (for the second
// receiver family with a chip identity of its own); between data packets the
// link listens for the battery voltage. Three formats: H107, H301 and H501.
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

constexpr u8 PKT_LEN = 16;
constexpr u8 NUM_CHANNELS_MAX = 11;
// Equal to one full data cycle: DATA_SEND_DELAY of 3000 plus seven slots of DATA_SLOT_DELAY, 3000
// + 7 * 1000 = 10000.
constexpr unsigned FIRST_DELAY = 10000;
constexpr u32 ID_SEED = 0xB2C54A2F;

// Chip identities of the two receiver families.
constexpr u32 ID_NORMAL = 0x55201041;
constexpr u32 ID_PLUS = 0xAA201041;
// This transmitter's own identity, sent in the bind packets and the H107 data packets.
constexpr u32 txid = 0xDB042679;

constexpr u8 allowed_ch[12] = {0x14, 0x1E, 0x28, 0x32, 0x3C, 0x46, 0x50, 0x5A, 0x64, 0x6E, 0x78, 0x82};

constexpr u8 IF_CALIB_FAIL = 0x10;
constexpr u8 VCO_CALIB_FAIL = 0x08;
constexpr u8 CALC_IF = 0x01;
constexpr u8 CALC_VCO = 0x02;
constexpr u8 MODE_TRER = 0x01;         // MODE bit 0: send or receive still in progress

// A flag bit carried on top of a bind step in `state`, so BIND_3 with a send pending is 0x82. It
// must stay clear of the step values, and code that compares steps has to mask it first.
constexpr u8 STATE_RX = 0x80;          // the next call switches to receiving

constexpr u16 BIND_SEND_DELAY = 3000;
constexpr u16 BIND_LISTEN_DELAY = 4500;
constexpr u16 BIND_READ_DELAY = 500;
constexpr u16 BIND_DONE_DELAY = 28000;
constexpr u16 BIND_RETRY_DELAY = 15000;
constexpr int BIND_TX_POLLS = 20;
constexpr u8 ID_TOGGLE_COUNT = 20;

constexpr u16 DATA_SEND_DELAY = 3000;
constexpr u16 DATA_SLOT_DELAY = 1000;
constexpr u8 DATA_SLOTS = 8;
constexpr int DATA_POLLS = 10;
constexpr u8 DATA_CH_OFFSET = 0x23;    // the fifth H107 packet goes 0x23 channels higher
constexpr u16 STARTUP_PACKETS = 100;
constexpr u8 H501_CYCLE = 20;

constexpr s16 VTX_DEFAULT = 5885;

// Each option is a name, its values and a nullptr, and one more nullptr ends the list. The order
// of the options must match the PROTOOPTS_ indexes, and the order of the values under Format and
// Telemetry must match the FORMAT_ and TELEM_ enums.
const char *const hubsan4_opts[] = {
    "Format", "H107", "H301", "H501", nullptr,
    "vTX MHz", "5645", "5945", "5", nullptr,
    "Telemetry", "On", "Off", nullptr,
    nullptr,
};
enum {
    PROTOOPTS_FORMAT = 0,
    PROTOOPTS_VTX_FREQ,
    PROTOOPTS_TELEMETRY,
};
enum {
    FORMAT_H107 = 0,
    FORMAT_H301,
    FORMAT_H501,
};
enum {
    TELEM_ON = 0,
    TELEM_OFF,
};

// The order carries meaning. In binding, a sending step is followed by its listening step through
// state++, and everything below DATA_1 counts as binding. The reply code of BIND_1 and BIND_3 is
// also computed from the step's value.
enum {
    BIND_1 = 0,
    BIND_2,
    BIND_3,
    BIND_4,
    BIND_5,
    BIND_6,
    BIND_7,
    BIND_8,
    DATA_1,
    DATA_2,
    DATA_3,
    DATA_4,
    DATA_5,
};

// Values repeat because each group applies to one format or identity, and within a group some
// flags go to byte 9 and others to byte 13. FLAG_SNAPSHOT, FLAG_FLIP_PLUS, FLAG_H501_SNAPSHOT,
// FLAG_H501_HEADLESS2 and FLAG_H501_ALT_HOLD belong to byte 13.
enum {
    // H107
    FLAG_VIDEO = 0x01,
    FLAG_FLIP = 0x08,
    FLAG_LED = 0x04,
    // H107 with the second identity
    FLAG_HEADLESS = 0x08,
    FLAG_SNAPSHOT = 0x01,
    FLAG_FLIP_PLUS = 0x80,
    // H301
    FLAG_H301_VIDEO = 0x01,
    FLAG_H301_STAB = 0x02,
    FLAG_H301_LED = 0x10,
    FLAG_H301_RTH = 0x40,
    // H501
    FLAG_H501_VIDEO = 0x01,
    FLAG_H501_LED = 0x04,
    FLAG_H501_RTH = 0x20,
    FLAG_H501_HEADLESS1 = 0x40,
    FLAG_H501_GPS_HOLD = 0x80,
    FLAG_H501_SNAPSHOT = 0x01,
    FLAG_H501_HEADLESS2 = 0x02,
    FLAG_H501_ALT_HOLD = 0x08,
};

constexpr u8 TELEM_PKT_1 = 0xE1;
constexpr u8 TELEM_PKT_2 = 0xE7;
// Zero-terminated list of the telemetry values to mark as updated.
constexpr u8 telempkt[] = {TELEM_DEVO_VOLT1, 0};

}  // namespace

// ---------------------------------------------------------------- module state
static u8 packet[PKT_LEN];
static u8 channel;
// Frequency last announced to the receiver; 0 means none yet, which makes the first data packet
// announce it.
static s16 vtx_freq;
static u32 sessionid;
// A bind step, possibly with STATE_RX set, or one of DATA_1 to DATA_5, which count data packets in
// groups of five.
static u8 state;
// Counts only until just past STARTUP_PACKETS, apart from later frequency changes, so it tells the
// startup phase from normal running.
static u16 packet_count;
static u8 bind_count;
// The receiver family being tried, ID_NORMAL or ID_PLUS. It selects packet layouts and is not a
// copy of the chip's current ID, which changes to the received one during the handshake.
static u32 id_data;
static u8 handshake_counter;
static u8 h501_packet;
static u8 txState;           // data slot 0..7
static bool receiving;       // slots after a send: the chip has been switched to receiving

// ---------------------------------------------------------------- private helpers

static int format() { return Model.proto_opts[PROTOOPTS_FORMAT]; }
static bool telemetry_on() { return Model.proto_opts[PROTOOPTS_TELEMETRY] == TELEM_ON; }
// Output channel n (1-based) switched on.
static bool on(int n) { return Channels[n - 1] > 0; }

static int hubsan_setup()
{
    A7105_WriteID(ID_NORMAL);
    A7105_WriteReg(A7105_01_MODE_CONTROL, 0x63);
    A7105_WriteReg(A7105_03_FIFOI, 0x0F);
    A7105_WriteReg(A7105_0D_CLOCK, 0x05);
    A7105_WriteReg(A7105_0E_DATA_RATE, 0x04);
    A7105_WriteReg(A7105_15_TX_II, 0x2B);
    A7105_WriteReg(A7105_18_RX, 0x62);
    A7105_WriteReg(A7105_19_RX_GAIN_I, 0x80);
    A7105_WriteReg(A7105_1C_RX_GAIN_IV, 0x0A);
    A7105_WriteReg(A7105_1F_CODE_I, 0x07);
    A7105_WriteReg(A7105_20_CODE_II, 0x17);
    A7105_WriteReg(A7105_29_RX_DEM_TEST_I, 0x47);
    A7105_Strobe(A7105_STANDBY);

    if (!a7105_calibrate(CALC_IF) || (A7105_ReadReg(A7105_22_IF_CALIB_I) & IF_CALIB_FAIL))
        return 0;
    A7105_WriteReg(A7105_0F_PLL_I, 0x00);
    if (!a7105_calibrate(CALC_VCO) || (A7105_ReadReg(A7105_25_VCO_SBCAL_I) & VCO_CALIB_FAIL))
        return 0;
    A7105_WriteReg(A7105_0F_PLL_I, 0xA0);
    if (!a7105_calibrate(CALC_VCO))
        return 0;

    a7105_ready_tx();
    return 1;
}

static u8 checksum_sum()
{
    // Covers bytes 0 to 14 only; byte 15 holds the checksum itself, and both the sender and the
    // check rely on it being left out.
    u8 sum = 0;
    for (int i = 0; i < PKT_LEN - 1; i++)
        sum = (u8)(sum + packet[i]);
    return sum;
}

static void update_crc()
{
    // Makes all 16 bytes add up to 0 modulo 256. A sum of 0x23 gives 0xDD; a sum of 0 gives 256,
    // which the cast turns into 0.
    packet[15] = (u8)(256 - checksum_sum());
}

static bool crc_sound()
{
    return (u8)(checksum_sum() + packet[15]) == 0;
}

static void put_u32_msb(int pos, u32 value)
{
    packet[pos] = (u8)(value >> 24);
    packet[pos + 1] = (u8)(value >> 16);
    packet[pos + 2] = (u8)(value >> 8);
    packet[pos + 3] = (u8)value;
}

static void hubsan_build_bind_packet(u8 s)
{
    // The counter restarts with each earlier step, so the numbering in BIND_7 begins at 0.
    if (state <= BIND_6)
        handshake_counter = 0;
    for (int i = 0; i < PKT_LEN; i++)
        packet[i] = 0;
    packet[0] = s;
    packet[1] = channel;
    put_u32_msb(2, sessionid);
    // The first layout carries this transmitter's identity in bytes 11-14. The H501 and the second
    // family get the shorter one instead, and only there does BIND_7 replace the top session ID
    // byte with the counter.
    if (id_data == ID_NORMAL && format() != FORMAT_H501) {
        packet[6] = 0x08;
        packet[7] = 0xE4;
        packet[8] = 0xEA;
        packet[9] = 0x9E;
        packet[10] = 0x50;
        put_u32_msb(11, txid);
    } else {
        if (s > 1) {
            packet[7] = 0x62;
            packet[8] = 0x16;
        }
        // The last handshake step counts its packets in byte 2
        if (state == BIND_7)
            packet[2] = handshake_counter++;
    }
    update_crc();
}

// Stick value 0..255, 128 at centre.
static u8 get_channel(int ch)
{
    // Full deflection of 10000 gives 256 and is clamped to 255; -10000 gives 0 and 5000 gives 192.
    s32 value = 128 + 128 * Channels[ch] / 10000;
    if (value < 0)
        value = 0;
    else if (value > 255)
        value = 255;
    return (u8)value;
}

static void hubsan_build_packet()
{
    for (int i = 0; i < PKT_LEN; i++)
        packet[i] = 0;
    const s16 option_vtx = Model.proto_opts[PROTOOPTS_VTX_FREQ];
    // With the option unchanged, the frequency goes out in the first packet and again in the
    // hundredth. The first raises packet_count by two, here and in the startup check below, and 98
    // control packets then bring it to 100. The increment here moves it to 101, so the second
    // announcement is not repeated.
    if (option_vtx != vtx_freq || packet_count == STARTUP_PACKETS) {
        // Video transmitter frequency (H107D)
        vtx_freq = option_vtx;
        packet[0] = 0x40;
        // High byte first: 5885 is 0x16FD, stored as 0x16 and 0xFD.
        packet[1] = (u8)((vtx_freq >> 8) & 0xFF);
        packet[2] = (u8)(vtx_freq & 0xFF);
        packet[3] = 0x82;
        packet_count++;
        // Restarting the H501 cycle also keeps this packet from being one of the two that are
        // replaced further down.
        h501_packet = 0;
    } else {
        packet[0] = 0x20;
        packet[2] = get_channel(2);            // throttle
    }
    // Reversing with 0xFF puts the centre at 127 rather than 128.
    packet[4] = (u8)(0xFF - get_channel(3));   // rudder, reversed
    packet[6] = (u8)(0xFF - get_channel(1));   // elevator, reversed
    packet[8] = get_channel(0);                // aileron

    const bool startup = packet_count < STARTUP_PACKETS;
    if (startup)
        packet_count++;

    // The identity matters only for H107. H301 has a layout of its own whichever family answered,
    // and the last branch serves H501 and H107 on ID_PLUS.
    if (format() == FORMAT_H107 && id_data == ID_NORMAL) {
        if (startup) {
            packet[9] = 0x0E;
        } else {
            packet[9] = 0x02;
            if (on(5))
                packet[9] |= FLAG_LED;
            if (on(6))
                packet[9] |= FLAG_FLIP;
            if (on(8))
                packet[9] |= FLAG_VIDEO;
        }
        packet[10] = 0x64;
        put_u32_msb(11, txid);
    } else if (format() == FORMAT_H301) {
        if (startup) {
            packet[9] = 0x02;
        } else {
            packet[9] = 0x00;
            if (on(5))
                packet[9] |= FLAG_H301_LED;
            if (on(6))
                packet[9] |= FLAG_H301_STAB;
            if (on(8))
                packet[9] |= FLAG_H301_VIDEO;
            if (on(10))
                packet[9] |= FLAG_H301_RTH;
        }
        packet[10] = 0x18;
        packet[12] = 0x5C;
        packet[14] = 0xF6;
    } else {
        if (format() == FORMAT_H501) {
            packet[9] = on(5) ? 0x02 | FLAG_H501_LED : 0x02;
            if (on(8))
                packet[9] |= FLAG_H501_VIDEO;
            if (on(10))
                packet[9] |= FLAG_H501_RTH;
            if (on(11))
                packet[9] |= FLAG_H501_GPS_HOLD;
            if (on(9))
                packet[9] |= FLAG_H501_HEADLESS1;
            packet[3] = 0;
            packet[5] = 0;
            packet[7] = 0;
            packet[13] = 0;
            if (on(9))
                packet[13] |= FLAG_H501_HEADLESS2;
            if (on(6))
                packet[13] |= FLAG_H501_ALT_HOLD;
            if (on(7))
                packet[13] |= FLAG_H501_SNAPSHOT;
        } else {
            // H107 on the second identity
            packet[9] = 0x06;
            if (on(8))
                packet[9] |= FLAG_VIDEO;
            if (on(9))
                packet[9] |= FLAG_HEADLESS;
            packet[3] = 100;
            packet[5] = 100;
            packet[7] = 100;
            packet[10] = 0x19;
            packet[12] = 0x5C;
            packet[13] = 0;
            if (on(7))
                packet[13] |= FLAG_SNAPSHOT;
            if (on(6))
                packet[13] |= FLAG_FLIP_PLUS;
            packet[14] = 0x49;
        }
        if (startup) {
            packet[2] = 0x80;
            packet[4] = 0x80;
            packet[6] = 0x80;
            packet[8] = 0x80;
            packet[9] = 0x06;
            packet[13] = 0x00;
        }
        if (format() == FORMAT_H501) {
            // Counting from 0, packets 9 and 19 of every 20 are wiped and sent with only a type
            // byte, 0xE8 or 0xE9. This has to come after all other fields are filled and before
            // the checksum.
            const u8 was = h501_packet;
            h501_packet = (u8)((h501_packet + 1) % H501_CYCLE);
            if (was == 9 || was == 19) {
                for (int i = 0; i < PKT_LEN; i++)
                    packet[i] = 0;
                packet[0] = was == 9 ? 0xE8 : 0xE9;
            }
        }
    }
    update_crc();
}

static void hubsan_update_telemetry()
{
    // Runs on whatever was just read into the shared packet buffer, so other packet types and
    // damaged packets are dropped without touching the last voltage.
    if ((packet[0] != TELEM_PKT_1 && packet[0] != TELEM_PKT_2) || !crc_sound())
        return;
    Telemetry.value[TELEM_DEVO_VOLT1] = packet[13];
    for (int i = 0; telempkt[i]; i++)
        TELEMETRY_SetUpdated(telempkt[i]);
}

static void enter_data_state()
{
    state = DATA_1;
    A7105_WriteReg(A7105_1F_CODE_I, 0x0F);
    PROTOCOL_SetBindState(0);
}

static u16 bind_cb()
{
    // Second half of a sending step. The chip gets up to BIND_TX_POLLS reads to finish sending,
    // then is switched to receiving in any case, and `state` moves on to the listening step.
    if (state & STATE_RX) {
        for (int i = 0; i < BIND_TX_POLLS; i++) {
            if (!(A7105_ReadReg(A7105_00_MODE) & MODE_TRER))
                break;
        }
        A7105_SetTxRxMode(RX_EN);
        A7105_Strobe(A7105_RX);
        state &= (u8)~STATE_RX;
        // The buffer still holds the packet just sent, so byte 2 is the handshake counter. The
        // second family thus finishes after its tenth BIND_7 packet, numbered 9, without waiting
        // for an answer.
        if (id_data == ID_PLUS && state == BIND_7 && packet[2] == 9)
            enter_data_state();
        else
            state++;
        return BIND_LISTEN_DELAY;
    }
    switch (state) {
    case BIND_1:
    case BIND_3:
    case BIND_5:
    case BIND_7: {
        if (state == BIND_1) {
            // An unanswered try takes 3000 + 4500 + 4500 = 12000 units. The twentieth visit
            // switches identity before sending, so that packet already uses the other one. H501
            // stays on ID_NORMAL.
            bind_count++;
            if (bind_count == ID_TOGGLE_COUNT) {
                // No answer for a while: try the other receiver family
                if (format() != FORMAT_H501) {
                    id_data = id_data == ID_NORMAL ? ID_PLUS : ID_NORMAL;
                    A7105_WriteID(id_data);
                }
                bind_count = 0;
            }
        }
        // Byte 0 of the four sending steps is 1, 3, 1 and 9 in turn.
        const u8 s = state == BIND_7 ? 9 : state == BIND_5 ? 1 : (u8)(state + 1);
        hubsan_build_bind_packet(s);
        A7105_Strobe(A7105_STANDBY);
        A7105_WriteData(packet, PKT_LEN, channel);
        state |= STATE_RX;
        return BIND_SEND_DELAY;
    }
    case BIND_2:
    case BIND_4:
    case BIND_6:
        A7105_SetTxRxMode(TX_EN);
        // Bit still set means nothing arrived in the listening time, so the handshake starts over
        // from BIND_1.
        if (A7105_ReadReg(A7105_00_MODE) & MODE_TRER) {
            state = BIND_1;
            return BIND_LISTEN_DELAY;
        }
        A7105_ReadData(packet, PKT_LEN);
        state++;
        // The second answer, read in BIND_4, carries the ID for the rest of the link in bytes 2-5,
        // high byte first. It must be on the chip before BIND_5 sends.
        if (state == BIND_5)
            A7105_WriteID(((u32)packet[2] << 24) | ((u32)packet[3] << 16) | ((u32)packet[4] << 8) | packet[5]);
        return BIND_READ_DELAY;
    default:  // BIND_8
        A7105_SetTxRxMode(TX_EN);
        if (!(A7105_ReadReg(A7105_00_MODE) & MODE_TRER)) {
            A7105_ReadData(packet, PKT_LEN);
            if (packet[1] == 9 && id_data == ID_NORMAL) {
                enter_data_state();
                return BIND_DONE_DELAY;
            }
        }
        // Without a valid answer only the last step is repeated, not the whole handshake. That
        // lets the counter keep climbing towards 9, which is how the second family gets out of
        // this loop.
        state = BIND_7;
        return BIND_RETRY_DELAY;
    }
}

// Polls MODE up to `polls` times; true when bit 0 cleared.
static bool wait_done(int polls)
{
    // The polls run back to back with no pause, so false only means not finished yet.
    for (int i = 0; i < polls; i++) {
        if (!(A7105_ReadReg(A7105_00_MODE) & MODE_TRER))
            return true;
    }
    return false;
}

static u16 data_cb()
{
    // Slot 0 sends and slots 1 to 7 listen. `state` advances once per packet, not once per slot.
    if (txState == 0) {
        // Repeated every fifth packet, so a power change in the model takes effect while the link
        // runs.
        if (state == DATA_1)
            A7105_SetPower(Model.tx_power);
        hubsan_build_packet();
        A7105_Strobe(A7105_STANDBY);
        u8 ch = channel;
        if (state == DATA_5 && format() == FORMAT_H107 && id_data == ID_NORMAL)
            ch = (u8)(channel + DATA_CH_OFFSET);
        A7105_WriteData(packet, PKT_LEN, ch);
        state = state == DATA_5 ? (u8)DATA_1 : (u8)(state + 1);
        receiving = false;
        txState = 1;
        return DATA_SEND_DELAY;
    }
    if (telemetry_on()) {
        // Slot 1 only turns the chip round from sending to receiving; slots 2 to 7 can each pick
        // up one packet. Receiving is strobed again after each read, or later packets in the cycle
        // would be missed.
        if (!receiving) {
            wait_done(DATA_POLLS);
            A7105_SetTxRxMode(RX_EN);
            A7105_Strobe(A7105_RX);
            receiving = true;
        } else if (wait_done(DATA_POLLS)) {
            A7105_ReadData(packet, PKT_LEN);
            hubsan_update_telemetry();
            A7105_Strobe(A7105_RX);
        }
    }
    txState++;
    if (txState >= DATA_SLOTS) {
        // Done with telemetry off as well, so each send in slot 0 starts from transmit mode.
        A7105_SetTxRxMode(TX_EN);
        txState = 0;
    }
    return DATA_SLOT_DELAY;
}

static u16 hubsan_cb()
{
    // The flag has to be masked: BIND_1 with STATE_RX is 0x80, which would otherwise compare above
    // DATA_1 and be taken for a data state.
    if ((state & ~STATE_RX) < DATA_1)
        return bind_cb();
    return data_cb();
}

// An unset video frequency becomes the default one.
static void vtx_default()
{
    if (Model.proto_opts[PROTOOPTS_VTX_FREQ] == 0)
        Model.proto_opts[PROTOOPTS_VTX_FREQ] = VTX_DEFAULT;
}

static void initialize(int bind)
{
    CLOCK_StopTimer();
    a7105_start_chip(hubsan_setup);
    sessionid = a7105_seed_id(ID_SEED, Model.fixed_id);
    channel = allowed_ch[sessionid % sizeof(allowed_ch)];
    id_data = ID_NORMAL;
    handshake_counter = 0;
    h501_packet = 0;
    txState = 0;
    receiving = false;
    if (!bind && format() != FORMAT_H107) {
        state = DATA_1;
        A7105_WriteID(sessionid);
        A7105_WriteReg(A7105_1F_CODE_I, 0x0F);
        PROTOCOL_SetBindState(0);
    } else {
        PROTOCOL_SetBindState(BIND_FOREVER);
        state = BIND_1;
    }
    vtx_freq = 0;
    packet_count = 0;
    bind_count = 0;
    vtx_default();
    CLOCK_StartTimer(FIRST_DELAY, hubsan_cb);
}

// The H107 binds on every start; the others keep the binding of their receiver.
static u8 check_autobind() { return format() == FORMAT_H107 ? 1 : 0; }

static const ProtoDesc hubsan_desc = {
    .start = initialize, .chip = A7105, .numchan = NUM_CHANNELS_MAX, .default_numchan = NUM_CHANNELS_MAX,
    .telem_opt = PROTOOPTS_TELEMETRY, .telem_on = TELEM_ON, .telemetry = TELEM_DEVO, .opts = hubsan4_opts,
    .id = &PROTO_NO_ID, .option_defaults = vtx_default, .check_autobind = check_autobind,
};

// ---------------------------------------------------------------- public functions
PROTO_CMDS_RESULT HUBSAN_Cmds(enum ProtoCmds cmd) { return PROTOCOL_Command(&hubsan_desc, cmd); }
