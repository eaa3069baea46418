// J6Pro protocol on the CYRF6936: a bind exchange in which the receiver
// answers with its own packet that the transmitter sends back six times, then
// 16-byte frames of up to twelve 10-bit channels sent on four slots (three
// quiet channels, the first used twice) every 24550 protocol-timer units.
#include "config/model.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "protocol/spi/cyrf6936.h"
#include "target.h"

// ---------------------------------------------------------------- constants
namespace {

constexpr u8 PKT_LEN = 16;
constexpr u8 BIND_PKT_LEN = 9;
constexpr u8 ANSWER_LEN = 15;
constexpr u8 NUM_SLOTS = 4;
constexpr u8 MAX_CHANNELS = 12;
constexpr u8 NUM_CHANNELS_SENT = 8;
constexpr unsigned FIRST_DELAY = 2400;
constexpr int TX_POLLS = 20;

constexpr u8 BIND_CHANNEL_SEND = 0x52;
constexpr u8 BIND_CHANNEL_LISTEN = 0x53;
constexpr u8 BIND_CHANNEL_CONFIRM = 0x54;
constexpr u8 BIND_POWER = 7;
constexpr u8 TX_IRQ_DONE_OR_ERROR = 0x06;
constexpr u8 RX_CTRL_GO = 0x80;
constexpr u8 RX_IRQ_PACKET = 0x1A;       // all of these bits: a whole packet arrived
constexpr u8 ANSWER_FROM_RX = 0x03;
constexpr u8 ANSWER_CONFIRM = 0x05;
constexpr u8 DATA_HEADER = 0xAA;

constexpr u16 DELAY_BIND_SENT = 3000;
constexpr u16 DELAY_LISTEN = 30000;
constexpr u16 DELAY_ANSWER_OK = 2000;
constexpr u16 DELAY_ANSWER_RETRY = 500;
constexpr u16 DELAY_CONFIRM = 4600;
constexpr u16 DELAY_SLOT = 3550;
constexpr u16 DELAY_FRAME_END = 13900;

enum PktState {
    J6PRO_BIND = 0,
    J6PRO_BIND_01,
    J6PRO_BIND_03_START,
    J6PRO_BIND_03_CHECK,
    J6PRO_BIND_05_1,
    J6PRO_BIND_05_2,
    J6PRO_BIND_05_3,
    J6PRO_BIND_05_4,
    J6PRO_BIND_05_5,
    J6PRO_BIND_05_6,
    J6PRO_CHANSEL,
    J6PRO_CHAN_1,
    J6PRO_CHAN_2,
    J6PRO_CHAN_3,
    J6PRO_CHAN_4,
};
// The callback steps through states by adding 1 and indexes radio_ch by the distance from
// J6PRO_CHAN_1, so the order of these names is part of the logic. A state inserted in the middle
// breaks the build here instead of shifting the sequence unnoticed.
static_assert(J6PRO_BIND_05_6 == 9 && J6PRO_CHAN_4 == 14);

struct SopTable {
    u8 code[19][8];
};

// Rows 0-10 are CYRF_SOP_CODES; rows 11-18 are rows 0-7 with their two halves exchanged.
constexpr SopTable make_sopcodes()
{
    SopTable t{};
    for (int r = 0; r < 11; r++)
        for (int i = 0; i < 8; i++)
            t.code[r][i] = CYRF_SOP_CODES[r][i];
    for (int r = 0; r < 8; r++)
        for (int i = 0; i < 8; i++)
            t.code[11 + r][i] = CYRF_SOP_CODES[r][(i + 4) % 8];
    return t;
}
constexpr SopTable sopcodes = make_sopcodes();
static_assert(sopcodes.code[11][0] == 0xE2 && sopcodes.code[18][7] == 0x74);

// Equals base row 8 with its halves exchanged. The table exchanges rows 0 to 7 only, so no bound
// link can pick this code.
constexpr u8 bind_sop_code[8] = {0x62, 0xDF, 0xC1, 0x49, 0xDF, 0xB1, 0xC0, 0x49};
constexpr u8 data_code[16] = {0x02, 0xF9, 0x93, 0x97, 0x02, 0xFA, 0x5C, 0xE3,
                              0x01, 0x2B, 0xF1, 0xDB, 0x01, 0x32, 0xBE, 0x6F};
constexpr u32 PREAMBLE = 0x333302;

constexpr u8 init_regs[][2] = {
    {CYRF_28_CLK_EN, 0x02},
    {CYRF_32_AUTO_CAL_TIME, 0x3C},
    {CYRF_35_AUTOCAL_OFFSET, 0x14},
    {CYRF_1C_TX_OFFSET_MSB, 0x05},
    {CYRF_1B_TX_OFFSET_LSB, 0x55},
    {CYRF_06_RX_CFG, 0x4A},
    {CYRF_03_TX_CFG, 0x2F},
    {CYRF_12_DATA64_THOLD, 0x0E},
    {CYRF_10_FRAMING_CFG, 0xEE},
    {CYRF_1F_TX_OVERRIDE, 0x00},
    {CYRF_1E_RX_OVERRIDE, 0x00},
};

}  // namespace

// ---------------------------------------------------------------- module state
static PktState state;
// One buffer serves the bind packet, the received answer and the data frames, so its content
// depends on the state.
static u8 packet[PKT_LEN];
static u8 radio_ch[NUM_SLOTS];
static u8 num_channels;
// Goes into the bind packet, is matched in the answer and yields the bound codes, so it must not
// change between binding and sending. A fixed ID of 0 leaves the chip's own bytes; bytes 4 and 5
// are the chip's in either case.
static u8 cyrfmfg_id[6];

// ---------------------------------------------------------------- private helpers

static void cyrf_init()
{
    for (const auto &reg : init_regs)
        CYRF_WriteRegister(reg[0], reg[1]);
    CYRF_ConfigDataCode(data_code, sizeof(data_code));
    CYRF_WritePreamble(PREAMBLE);
    CYRF_GetMfgData(cyrfmfg_id);
    // A fixed model ID makes the identity the model's own
    for (int i = 0; i < 4; i++)
        cyrfmfg_id[i] ^= (u8)(Model.fixed_id >> (8 * i));
}

static void build_bind_packet()
{
    packet[0] = 0x01;
    packet[1] = 0x01;
    packet[2] = 0x56;
    for (int i = 0; i < 6; i++)
        packet[3 + i] = cyrfmfg_id[i];
}

static void build_data_packet()
{
    packet[0] = DATA_HEADER;
    u32 upper = 0;     // bits 8-9 of each channel, two bits per channel
    for (int i = 0; i < MAX_CHANNELS; i++) {
        if (i >= num_channels) {
            // The high bits of an undriven channel stay 0 in upper, so it goes out as 255 of 1023.
            packet[1 + i] = 0xFF;
            continue;
        }
        // Scales to -512..512 and shifts to 0..1023: centre gives 512, and full positive throw
        // gives 1024, which the upper limit brings down to 1023 so that it fits ten bits.
        s32 value = Channels[i] * 512 / CHAN_MAX_VALUE;
        if (value < -512)
            value = 0;
        else
            value += 512;
        if (value > 1023)
            value = 1023;
        packet[1 + i] = (u8)(value & 0xFF);
        // Byte 13 takes channels 1 to 4, byte 14 channels 5 to 8, byte 15 channels 9 to 12.
        // Channel 4 at centre is 512 = 0x200: its low byte is 0x00 and its high bits 2 << 6 set
        // 0x80 in byte 13.
        upper |= (u32)((value >> 8) & 0x03) << (2 * i);
    }
    packet[13] = (u8)(upper & 0xFF);
    packet[14] = (u8)((upper >> 8) & 0xFF);
    packet[15] = (u8)((upper >> 16) & 0xFF);
}

// The receiver's answer: type 3 carrying our identity in bytes 3 to 8.
static bool answer_is_ours()
{
    if (packet[0] != ANSWER_FROM_RX)
        return false;
    for (int i = 0; i < 6; i++)
        if (packet[3 + i] != cyrfmfg_id[i])
            return false;
    return true;
}

// Bound codes from the identity: SOP code row and CRC seed.
static void set_bound_codes()
{
    const u8 *id = cyrfmfg_id;
    // The cast wraps a negative sum into 0..255 before the modulo; a negative remainder would
    // index outside the table. For example, a sum of -10 becomes 246, and 246 % 19 picks row 18.
    const u8 sop = (u8)(id[0] + id[1] + id[2] + id[3] - id[5]);
    CYRF_ConfigSOPCode(sopcodes.code[sop % 19]);
    // Both sums wrap modulo 256, the upper one through the final cast to 16 bits. With id[1] to
    // id[5] = 20, 30, 40, 5, 50 the high byte is 115 and the low byte 65, giving 0x7341.
    const u32 seed = ((u32)(id[2] + id[3] + id[5] - id[4]) << 8) | ((u32)(id[1] + id[5] - id[4]) & 0xFF);
    CYRF_ConfigCRCSeed((u16)seed);
}

static u16 j6pro_cb()
{
    switch (state) {
    // Runs once per bind; retries enter at J6PRO_BIND_01, since power, codes and packet still
    // hold.
    case J6PRO_BIND:
        CYRF_SetPower(BIND_POWER);
        CYRF_ConfigSOPCode(bind_sop_code);
        CYRF_ConfigCRCSeed(0x0000);
        build_bind_packet();
        [[fallthrough]];
    case J6PRO_BIND_01:
        CYRF_ConfigRFChannel(BIND_CHANNEL_SEND);
        CYRF_SetTxRxMode(TX_EN);
        CYRF_WriteDataPacketLen(packet, BIND_PKT_LEN);
        state = J6PRO_BIND_03_START;
        return DELAY_BIND_SENT;
    case J6PRO_BIND_03_START:
        // The wait for the end of sending is bounded: after 20 reads the code moves on to
        // listening anyway, so the timer callback cannot hang.
        for (int i = 0; i < TX_POLLS; i++) {
            if (CYRF_ReadRegister(CYRF_04_TX_IRQ_STATUS) & TX_IRQ_DONE_OR_ERROR)
                break;
        }
        CYRF_ConfigRFChannel(BIND_CHANNEL_LISTEN);
        CYRF_SetTxRxMode(RX_EN);
        CYRF_WriteRegister(CYRF_05_RX_CTRL, RX_CTRL_GO);
        state = J6PRO_BIND_03_CHECK;
        return DELAY_LISTEN;
    case J6PRO_BIND_03_CHECK:
        // The length announced in the packet and the count of bytes received must both be 15, so a
        // truncated or foreign packet is not read into the buffer.
        if ((CYRF_ReadRegister(CYRF_07_RX_IRQ_STATUS) & RX_IRQ_PACKET) == RX_IRQ_PACKET &&
            CYRF_ReadRegister(CYRF_0A_RX_LENGTH) == ANSWER_LEN && CYRF_ReadRegister(CYRF_09_RX_COUNT) == ANSWER_LEN) {
            CYRF_ReadDataPacketLen(packet, ANSWER_LEN);
            if (answer_is_ours()) {
                // Only the type byte changes; the other 14 bytes go back as received.
                packet[0] = ANSWER_CONFIRM;
                CYRF_ConfigRFChannel(BIND_CHANNEL_CONFIRM);
                CYRF_SetTxRxMode(TX_EN);
                state = J6PRO_BIND_05_1;
                return DELAY_ANSWER_OK;
            }
            // A stranger's answer overwrote the bind packet: the retry sends ours again
            build_bind_packet();
        }
        // Without a valid answer the send and listen steps repeat with no limit on tries, each
        // round taking 3000 + 30000 + 500 = 33500 timer units.
        state = J6PRO_BIND_01;
        return DELAY_ANSWER_RETRY;
    case J6PRO_BIND_05_1:
    case J6PRO_BIND_05_2:
    case J6PRO_BIND_05_3:
    case J6PRO_BIND_05_4:
    case J6PRO_BIND_05_5:
    case J6PRO_BIND_05_6:
        CYRF_WriteDataPacketLen(packet, ANSWER_LEN);
        // The sixth sending moves on to J6PRO_CHANSEL, which ends the bind.
        state = (PktState)(state + 1);
        return DELAY_CONFIRM;
    // Entered after a bind and also directly on a normal start, so channels and bound codes are
    // set up here for both paths.
    case J6PRO_CHANSEL:
        PROTOCOL_SetBindState(0);
        CYRF_FindBestChannels(radio_ch, 3, 5, 8, 77);
        radio_ch[3] = radio_ch[0];
        set_bound_codes();
        [[fallthrough]];
    case J6PRO_CHAN_1:
        // Replaces the bind power and picks up a changed model setting at the next frame.
        CYRF_SetPower((u8)Model.tx_power);
        // Channels are sampled once per frame; the three later slots repeat the same packet on
        // their own channels.
        build_data_packet();
        CYRF_ConfigRFChannel(radio_ch[0]);
        CYRF_WriteDataPacket(packet);
        state = J6PRO_CHAN_2;
        return DELAY_SLOT;
    case J6PRO_CHAN_2:
    case J6PRO_CHAN_3:
        CYRF_ConfigRFChannel(radio_ch[state - J6PRO_CHAN_1]);
        CYRF_WriteDataPacket(packet);
        state = (PktState)(state + 1);
        return DELAY_SLOT;
    // Three slot delays and this longer one make the frame: 3 * 3550 + 13900 = 24550.
    case J6PRO_CHAN_4:
    default:
        CYRF_ConfigRFChannel(radio_ch[3]);
        CYRF_WriteDataPacket(packet);
        state = J6PRO_CHAN_1;
        return DELAY_FRAME_END;
    }
}

static void initialize(int bind)
{
    CLOCK_StopTimer();
    CYRF_Reset();
    cyrf_init();
    num_channels = NUM_CHANNELS_SENT;
    if (bind) {
        state = J6PRO_BIND;
        PROTOCOL_SetBindState(BIND_FOREVER);
    } else {
        state = J6PRO_CHANSEL;
    }
    CLOCK_StartTimer(FIRST_DELAY, j6pro_cb);
}

static const ProtoDesc j6pro_desc = {
    .start = initialize, .chip = CYRF6936, .numchan = MAX_CHANNELS, .default_numchan = 6, .id = &PROTO_NO_ID,
};

// ---------------------------------------------------------------- public functions
PROTO_CMDS_RESULT J6PRO_Cmds(enum ProtoCmds cmd) { return PROTOCOL_Command(&j6pro_desc, cmd); }
