// DSM2 and DSMX on the CYRF6936: a 22 ms frame of one or two 16-byte packets
// (up to 12 channels), each sent twice on consecutive hop channels with
// alternating CRC seeds. DSM2 alternates between two quiet channels, DSMX hops
// over 23 channels derived from the transmitter identity. With the return link
// on, each frame listens for one telemetry packet and decodes the receiver's
// sensors into the telemetry record.
#include "config/model.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/dsm2_private.h"
#include "protocol/protocol.h"
#include "protocol/spi/cyrf6936.h"
#include "target.h"
#include "telemetry.h"

using dsm2::cyrfmfg_id;
using dsm2::pncodes;

// ---------------------------------------------------------------- constants
namespace {

constexpr u8 PKT_LEN = 16;
constexpr u8 DSMX_NUM_CHANNELS = 23;
constexpr u8 MIN_CHANNELS = 6;
constexpr u8 MAX_CHANNELS = 12;
constexpr u8 DEFAULT_CHANNELS = 7;
// Seven two-byte slots after the two ID bytes fill the packet: 2 + 2 * 7 = 16 = PKT_LEN. The bit
// layout of slot_word and the width of the channel maps both rest on this.
constexpr u8 SLOTS = 7;
constexpr u8 EMPTY = 255;
constexpr u8 BIND_CHANNEL = 13;
constexpr u32 BIND_PERIOD_MSEC = 2000;
constexpr unsigned FIRST_DELAY = 10000;
constexpr u32 PREAMBLE = 0x333304;

// Quiet-channel search of DSM2: ten candidates at least 5 apart in 3..75
constexpr u8 DSM2_CANDIDATES = 10;
constexpr u8 DSM2_MINSPACE = 5;
constexpr u8 DSM2_SCAN_MIN = 3;
constexpr u8 DSM2_SCAN_MAX = 75;

// Delays of the callback (protocol-timer units)
constexpr u16 BIND_SEND_DELAY = 8500;
constexpr u16 BIND_CHECK_DELAY = 1500;
constexpr u16 CHANSEL_DELAY = 10000;
constexpr u16 WRITE_DELAY = 1550;
constexpr u16 CHECK_DELAY = 2460;
constexpr u16 ONE_PACKET_DELAY = 16440;
constexpr u16 TWO_PACKET_DELAY = 5440;
constexpr u16 RX_WINDOW_DELAY = 4840;
constexpr u16 RX_LONG_DELAY = 11000;
constexpr u16 RX_DONE_DELAY = 600;
// The four sums are the four paths through dsm2_cb: one or two packets a frame, without and with
// the return link. A delay shared by several paths, such as WRITE_DELAY, can only change if
// another delay on each path makes up for it. CHANSEL_DELAY and the bind delays run before the
// first frame and so are in no sum.
static_assert(WRITE_DELAY + CHECK_DELAY + WRITE_DELAY + ONE_PACKET_DELAY == 22000);
static_assert(2 * (WRITE_DELAY + CHECK_DELAY + WRITE_DELAY + TWO_PACKET_DELAY) == 22000);
static_assert(WRITE_DELAY + CHECK_DELAY + WRITE_DELAY + RX_WINDOW_DELAY + RX_LONG_DELAY + RX_DONE_DELAY == 22000);
static_assert(2 * (WRITE_DELAY + CHECK_DELAY + WRITE_DELAY + RX_WINDOW_DELAY + RX_DONE_DELAY) == 22000);

constexpr int FIRST_SEND_POLLS = 20;
constexpr int SECOND_SEND_POLLS = 21;
constexpr int END_RX_POLLS = 21;

constexpr u8 TX_IRQ_DONE = 0x02;
constexpr u8 TX_IRQ_ERROR = 0x20;
constexpr u8 TX_CTRL_GO = 0x80;
constexpr u8 RX_CTRL_GO = 0x80;
constexpr u8 XACT_FRC_END = 0x20;
constexpr u8 TX_CFG_DATA_MODE = 0x28;

// Register tables, written in order
constexpr u8 init_vals[][2] = {
    {CYRF_03_TX_CFG, 0x3F},
    {CYRF_06_RX_CFG, 0x4A},
    {CYRF_12_DATA64_THOLD, 0x0A},
    {CYRF_1B_TX_OFFSET_LSB, 0x55},
    {CYRF_1C_TX_OFFSET_MSB, 0x05},
    {CYRF_32_AUTO_CAL_TIME, 0x3C},
    {CYRF_35_AUTOCAL_OFFSET, 0x14},
    {CYRF_01_TX_LENGTH, 0x10},
    {CYRF_28_CLK_EN, 0x02},
};
constexpr u8 bind_vals[][2] = {
    {CYRF_03_TX_CFG, 0x3F},
    {CYRF_10_FRAMING_CFG, 0x4A},
    {CYRF_1E_RX_OVERRIDE, 0x14},
    {CYRF_1F_TX_OVERRIDE, 0x04},
    {CYRF_14_EOP_CTRL, 0x02},
};
// Written when binding gives way to data, and again after a chip restart. It puts the two override
// registers that bind_vals set back to 0 and changes the framing and TX configuration.
constexpr u8 transfer_vals[][2] = {
    {CYRF_03_TX_CFG, 0x2F},
    {CYRF_10_FRAMING_CFG, 0xEA},
    {CYRF_1E_RX_OVERRIDE, 0x00},
    {CYRF_1F_TX_OVERRIDE, 0x00},
};

// Channel maps: which channel goes in each slot (EMPTY: none); two rows for two packets
constexpr u8 ch_map7[SLOTS] = {1, 5, 2, 3, 0, 4, 6};
// Both rows together hold channels 0 to 11 once each, so every channel goes out once per 22 ms
// frame. build_data_packet blanks entries at or above num_channels.
constexpr u8 ch_map12[2][SLOTS] = {
    {1, 5, 2, 4, 6, 10, EMPTY},
    {0, 7, 3, 8, 9, 11, EMPTY},
};
// Channels 1, 5, 2 and 3 stand in both rows and so are refreshed twice a frame, every 11 ms. The
// price is room: only channels 0 to 9 fit, which is why the map is used for 8 to 10 channels only.
constexpr u8 ch_map14[2][SLOTS] = {
    {1, 5, 2, 3, 4, 6, 8},
    {1, 5, 2, 3, 0, 7, 9},
};

const char *const dsm_opts[] = {
    "Telemetry", "Off", "On", nullptr,
    "OrangeRx", "No", "Yes", nullptr,
    "HighSpeed", "Off", "On", nullptr,
    "F.Log filter", "Off", "On", nullptr,
    nullptr,
};
enum {
    PROTOOPTS_TELEMETRY = 0,
    PROTOOPTS_ORANGERX,
    PROTOOPTS_HIGHSPEED,
    PROTOOPTS_FLOGFILTER,
};
enum {
    OPT_OFF = 0,
    OPT_ON = 1,
};

// dsm2_cb steps through write, check, write, check with state++, so these four values must stay
// consecutive in the A and the B group. Value 1, the step after the bind send, has no name and is
// written DSM2_BIND + 1.
enum Dsm2State {
    DSM2_BIND = 0,
    DSM2_CHANSEL = 2,
    DSM2_CH1_WRITE_A = 3,
    DSM2_CH1_CHECK_A = 4,
    DSM2_CH2_WRITE_A = 5,
    DSM2_CH2_CHECK_A = 6,
    DSM2_CH2_READ_A = 7,
    DSM2_CH1_WRITE_B = 8,
    DSM2_CH1_CHECK_B = 9,
    DSM2_CH2_WRITE_B = 10,
    DSM2_CH2_CHECK_B = 11,
    DSM2_CH2_READ_B = 12,
};

// Telemetry frame types (byte 0 of a received packet)
enum {
    TELEM_AMPS = 0x03,
    TELEM_PBOX = 0x0A,
    TELEM_AIRSPEED = 0x11,
    TELEM_ALTITUDE = 0x12,
    TELEM_GFORCE = 0x14,
    TELEM_JETCAT = 0x15,
    TELEM_GPS_LOC = 0x16,
    TELEM_GPS_STAT = 0x17,
    TELEM_RXPCAP = 0x18,
    TELEM_ESC = 0x20,
    TELEM_FPCAP = 0x34,
    TELEM_VARIO = 0x40,
    TELEM_RPM_REMOTE = 0x7E,
    TELEM_FLOG_REMOTE = 0x7F,
    TELEM_RPM = 0xFE,
    TELEM_FLOG = 0xFF,
};
constexpr u16 NO_WORD = 0xFFFF;
constexpr u16 NO_TEMP = 0x7FFF;
constexpr u16 RPM_MIN_PERIOD = 200;
constexpr u32 RPM_FACTOR = 60000000;
constexpr u16 FLOG_MAX_HOLDS = 15;
constexpr s32 FLOG_MAX_JUMP = 510;
constexpr s32 LONGITUDE_100_DEG = 360000000;

// Ids filled by the directly copied types, in word order (0: no id)
constexpr u8 ids_amps[] = {TELEM_DSM_AMPS1};
constexpr u8 ids_airspeed[] = {TELEM_DSM_AIRSPEED};
constexpr u8 ids_altitude[] = {TELEM_DSM_ALTITUDE, TELEM_DSM_ALTITUDE_MAX};
constexpr u8 ids_gforce[] = {TELEM_DSM_GFORCE_X, TELEM_DSM_GFORCE_Y, TELEM_DSM_GFORCE_Z, TELEM_DSM_GFORCE_XMAX,
                             TELEM_DSM_GFORCE_YMAX, TELEM_DSM_GFORCE_ZMAX, TELEM_DSM_GFORCE_ZMIN};
constexpr u8 ids_rxpcap[] = {TELEM_DSM_RXPCAP_AMPS, TELEM_DSM_RXPCAP_CAPACITY, TELEM_DSM_RXPCAP_VOLT};
constexpr u8 ids_fpcap[] = {TELEM_DSM_FPCAP_AMPS, TELEM_DSM_FPCAP_CAPACITY, TELEM_DSM_FPCAP_TEMP};
constexpr u8 ids_vario[] = {TELEM_DSM_VARIO_ALTITUDE,    TELEM_DSM_VARIO_CLIMBRATE1, TELEM_DSM_VARIO_CLIMBRATE2,
                            TELEM_DSM_VARIO_CLIMBRATE3, TELEM_DSM_VARIO_CLIMBRATE4, TELEM_DSM_VARIO_CLIMBRATE5,
                            TELEM_DSM_VARIO_CLIMBRATE6};
constexpr u8 ids_flog[] = {TELEM_DSM_FLOG_FADESA,    TELEM_DSM_FLOG_FADESB, TELEM_DSM_FLOG_FADESL,
                           TELEM_DSM_FLOG_FADESR,    TELEM_DSM_FLOG_FRAMELOSS, TELEM_DSM_FLOG_HOLDS,
                           TELEM_DSM_FLOG_VOLT1};
// The sensors whose words go one to one into telemetry values.
struct WordSensor {
    // Entry k of ids receives word k + 1 of the frame. A frame carries seven words, so count must
    // not exceed 7.
    u8 type;
    const u8 *ids;
    size_t count;
};
constexpr WordSensor word_sensors[] = {
    {TELEM_AMPS, ids_amps, array_size(ids_amps)},
    {TELEM_AIRSPEED, ids_airspeed, array_size(ids_airspeed)},
    {TELEM_ALTITUDE, ids_altitude, array_size(ids_altitude)},
    {TELEM_GFORCE, ids_gforce, array_size(ids_gforce)},
    {TELEM_RXPCAP, ids_rxpcap, array_size(ids_rxpcap)},
    {TELEM_FPCAP, ids_fpcap, array_size(ids_fpcap)},
    {TELEM_VARIO, ids_vario, array_size(ids_vario)},
};
constexpr u8 ids_rpm[] = {TELEM_DSM_FLOG_RPM1, TELEM_DSM_FLOG_VOLT2, TELEM_DSM_FLOG_TEMP1};
constexpr u8 ids_pbox[] = {TELEM_DSM_PBOX_VOLT1,   TELEM_DSM_PBOX_VOLT2,   TELEM_DSM_PBOX_CAPACITY1,
                           TELEM_DSM_PBOX_CAPACITY2, TELEM_DSM_PBOX_ALARMV1, TELEM_DSM_PBOX_ALARMV2,
                           TELEM_DSM_PBOX_ALARMC1,  TELEM_DSM_PBOX_ALARMC2};
constexpr u8 ids_jetcat[] = {TELEM_DSM_JETCAT_STATUS,   TELEM_DSM_JETCAT_THROTTLE, TELEM_DSM_JETCAT_PACKVOLT,
                             TELEM_DSM_JETCAT_PUMPVOLT, TELEM_DSM_JETCAT_RPM,      TELEM_DSM_JETCAT_TEMPEGT,
                             TELEM_DSM_JETCAT_OFFCOND};
constexpr u8 ids_esc[] = {TELEM_DSM_ESC_RPM,   TELEM_DSM_ESC_VOLT1, TELEM_DSM_ESC_TEMP1,
                          TELEM_DSM_ESC_AMPS1, TELEM_DSM_ESC_TEMP2, TELEM_DSM_ESC_AMPS2,
                          TELEM_DSM_ESC_VOLT2, TELEM_DSM_ESC_THROTTLE, TELEM_DSM_ESC_OUTPUT};
constexpr u8 ids_gps_stat[] = {TELEM_GPS_SPEED, TELEM_GPS_TIME, TELEM_GPS_SATCOUNT};
constexpr u8 ids_gps_loc[] = {TELEM_GPS_ALT, TELEM_GPS_LAT, TELEM_GPS_LONG, TELEM_GPS_HEADING};

}  // namespace

// ---------------------------------------------------------------- module state
static u8 packet[PKT_LEN];
static u16 state;
static u8 channels[DSMX_NUM_CHANNELS];
// Index of the channel that the next call of set_sop_data_crc will tune, not of the one in use
// now.
static u8 chidx;
static u16 crc;
static u8 crcidx;
static u8 sop_col;
static u8 data_col;
static u8 num_channels;
static u8 model;
// Stays 1 after the bind packet, while data packets are already going out, and makes slot_word
// send failsafe values. Moved sticks or a new start clear it; the end of the bind period alone
// does not.
static u8 binding;
static u8 gps_alt_high;    // two high altitude digits of the last GPS status frame

// ---------------------------------------------------------------- private helpers

static int is_dsmx()
{
    return Model.protocol == PROTOCOL_DSMX;
}

static int option_on(int opt)
{
    return Model.proto_opts[opt] == OPT_ON;
}

static void write_regs(const u8 (*regs)[2], size_t count)
{
    for (size_t i = 0; i < count; i++)
        CYRF_WriteRegister(regs[i][0], regs[i][1]);
}

static void cyrf_init()
{
    write_regs(init_vals, array_size(init_vals));
    CYRF_WritePreamble(PREAMBLE);
}

static void cyrf_transfer_init()
{
    write_regs(transfer_vals, array_size(transfer_vals));
}

static u8 get_pn_row(u8 channel)
{
    // Channels lie in 3..75, so channel - 2 is at least 1 and the row is always 0..4. Channel 3
    // gives row 1 on DSMX and row 3 on DSM2.
    return is_dsmx() ? (u8)((channel - 2) % 5) : (u8)(channel % 5);
}

static u32 dsmx_seed()
{
    return ~(((u32)cyrfmfg_id[0] << 24) | ((u32)cyrfmfg_id[1] << 16) | ((u32)cyrfmfg_id[2] << 8) | cyrfmfg_id[3]);
}

// 23 channels from the identity: at most 8, 7 and 8 in the three bands, each with the seed's other parity.
static void calc_dsmx_channel()
{
    const u32 seed = dsmx_seed();
    u32 x = seed;
    int idx = 0;
    while (idx < DSMX_NUM_CHANNELS) {
        // The multiplication wraps at 32 bits on purpose. The sequence depends on nothing but the
        // seed, so the same identity yields the same channels in the same order after each start,
        // and that order is the hop order.
        x = x * 0x0019660D + 0x3C6EF35F;
        const u8 c = (u8)(((x >> 8) % 73) + 3);
        if (((c ^ seed) & 1) == 0)
            continue;
        // The quotas 8 + 7 + 8 add up to exactly 23, so the outer loop ends only when all three
        // bands are full. Each band has at least 12 channels of either parity, so a quota can
        // always be met. A repeated channel breaks off the counting, which does no harm because
        // the candidate is then skipped.
        int count_3_27 = 0, count_28_51 = 0, count_52_76 = 0;
        bool used = false;
        for (int i = 0; i < idx; i++) {
            if (channels[i] == c) {
                used = true;
                break;
            }
            if (channels[i] <= 27)
                count_3_27++;
            else if (channels[i] <= 51)
                count_28_51++;
            else
                count_52_76++;
        }
        if (used)
            continue;
        if ((c <= 27 && count_3_27 < 8) || (c >= 28 && c <= 51 && count_28_51 < 7) || (c >= 52 && count_52_76 < 8))
            channels[idx++] = c;
    }
}

// Tune the next hop channel with its CRC seed and codes, then step to the one after.
static void set_sop_data_crc()
{
    const u8 r = get_pn_row(channels[chidx]);
    CYRF_ConfigRFChannel(channels[chidx]);
    // With 23 DSMX channels, an odd number, a given channel meets crc on one sweep and its
    // complement on the next. With the two DSM2 channels the pairing is fixed: channels[0] goes
    // with crc and channels[1] with ~crc.
    CYRF_ConfigCRCSeed(crcidx ? (u16)~crc : crc);
    CYRF_ConfigSOPCode(pncodes[r][sop_col].data());
    u8 code[2 * dsm2::PN_LEN];
    // The data code is two neighbouring columns of the same row joined together. data_col is at
    // most 7, so data_col + 1 reaches column 8 and no further.
    for (int i = 0; i < dsm2::PN_LEN; i++) {
        code[i] = pncodes[r][data_col][i];
        code[dsm2::PN_LEN + i] = pncodes[r][data_col + 1][i];
    }
    // Only the second half is replaced, and only for row 3 with data_col 7, where that half would
    // otherwise be column 8. Other rows and columns are the same with the option on or off.
    if (option_on(PROTOOPTS_ORANGERX) && r == 3 && data_col == 7) {
        for (int i = 0; i < dsm2::PN_LEN; i++)
            code[dsm2::PN_LEN + i] = dsm2::PN_ORANGERX[i];
    }
    CYRF_ConfigDataCode(code, sizeof(code));
    // The step comes after tuning, so each call moves the link on by one channel. An extra or a
    // missing call would shift the channel and seed sequence for all later packets.
    if (is_dsmx())
        chidx = (u8)((chidx + 1) % DSMX_NUM_CHANNELS);
    else
        chidx ^= 1;
    crcidx = !crcidx;
}

static void build_bind_packet()
{
    packet[0] = (u8)~cyrfmfg_id[0];
    packet[1] = (u8)~cyrfmfg_id[1];
    packet[2] = (u8)~cyrfmfg_id[2];
    packet[3] = (u8)((u8)~cyrfmfg_id[3] + model);
    for (int i = 0; i < 4; i++)
        packet[4 + i] = packet[i];
    // The sum starts at 384 and is never reset: bytes 0-7 give the first sum, then the loop below
    // goes on over bytes 8-13, which include that first sum. With 1, 2, 3, 4 twice the first sum
    // is 404, stored as 01 94; on DSM2 with 7 channels the bytes 01 94 01 07 01 00 then bring it
    // to 562, stored as 02 32.
    u16 sum = 384;
    for (int i = 0; i < 8; i++)
        sum = (u16)(sum + packet[i]);
    packet[8] = (u8)(sum >> 8);
    packet[9] = (u8)(sum & 0xFF);
    packet[10] = 0x01;
    packet[11] = num_channels;
    // Fewer than 8 channels is the same limit that dsm2_cb uses for a one-packet frame. On DSMX
    // the return link also selects 0xB2, even with one packet; on DSM2 the telemetry option has no
    // influence here.
    if (is_dsmx())
        packet[12] = num_channels < 8 && !option_on(PROTOOPTS_TELEMETRY) ? 0xA2 : 0xB2;
    else
        packet[12] = num_channels < 8 ? 0x01 : 0x02;
    packet[13] = 0x00;
    for (int i = 8; i < 14; i++)
        sum = (u16)(sum + packet[i]);
    packet[14] = (u8)(sum >> 8);
    packet[15] = (u8)(sum & 0xFF);
}

// Needs num_channels and model to be set already, since the bind packet is built here from them.
// The DSM2_BIND step sends the buffer as it stands, so nothing may write to packet in between.
static void initialize_bind_state()
{
    write_regs(bind_vals, array_size(bind_vals));
    CYRF_ConfigRFChannel(BIND_CHANNEL);
    u8 code[2 * dsm2::PN_LEN];
    for (int i = 0; i < dsm2::PN_LEN; i++)
        code[i] = code[dsm2::PN_LEN + i] = pncodes[0][8][i];
    CYRF_ConfigDataCode(code, sizeof(code));
    build_bind_packet();
}

// Slot word of channel n: value in the low b bits, n above it.
static u16 slot_word(u8 n, int bits)
{
    // With 10 bits max is 1024 and scale 341, so full travel gives 512 - 341 = 171 to 512 + 341 =
    // 853. With 11 bits max is 2048 and scale 682, which gives 342 to 1706. The room outside is
    // for channels driven up to about 150 percent.
    const s32 max = 1 << bits;
    const s32 scale = (max * 100 / 150) >> 1;
    s32 value;
    // While binding, a channel with failsafe enabled sends its failsafe percentage in place of the
    // stick position; the others send live values even then.
    if (binding && (Model.limits[n].flags & CH_FAILSAFE_EN))
        value = Model.limits[n].failsafe * scale / 100 + max / 2;
    else
        value = Channels[n] * scale / CHAN_MAX_VALUE + max / 2;
    // The limits keep the value inside its low bits. A negative or too large value would otherwise
    // spill into the channel number above it.
    if (value < 0)
        value = 0;
    if (value > max - 1)
        value = max - 1;
    return (u16)(value | (n << bits));
}

// Data packet of map row `upper` (0 first, 1 second packet of a two-packet map).
static void build_data_packet(u8 upper)
{
    // Checked before the slots are filled, so the packet being built already carries live values
    // once the sticks move.
    if (binding && PROTOCOL_SticksMoved(0)) {
        PROTOCOL_SetBindState(0);
        binding = 0;
    }
    const int bits = is_dsmx() ? 11 : 10;
    const u8 *map;
    // With at most 7 channels dsm2_cb never enters the B write states, so the single-row map needs
    // no index. HighSpeed has no effect there, nor with 11 or 12 channels.
    if (num_channels <= 7)
        map = ch_map7;
    else if (num_channels <= 10 && option_on(PROTOOPTS_HIGHSPEED))
        map = ch_map14[upper];
    else
        map = ch_map12[upper];

    if (is_dsmx()) {
        packet[0] = cyrfmfg_id[2];
        packet[1] = (u8)(cyrfmfg_id[3] + model);
    } else {
        packet[0] = (u8)~cyrfmfg_id[2];
        packet[1] = (u8)((u8)~cyrfmfg_id[3] + model);
    }
    for (int i = 0; i < SLOTS; i++) {
        const u8 n = map[i];
        u16 word;
        // The second test applies to the two-packet maps only. With 6 channels the seven-slot map
        // still sends channel 6, so a one-packet frame never has a blank slot.
        if (n == EMPTY || (num_channels >= 8 && n >= num_channels))
            word = 0xFFFF;
        else
            word = slot_word(n, bits);
        // Marks the second packet of a frame in the top bit of its first slot. The bit is free: 11
        // value bits and a channel number up to 11 take 15 bits. Channel 0 centred on DSM2 goes
        // from 0x0200 to 0x8200.
        if (i == 0 && upper)
            word |= 0x8000;
        packet[2 + 2 * i] = (u8)(word >> 8);
        packet[3 + 2 * i] = (u8)(word & 0xFF);
    }
}

// ---------------------------------------------------------------- telemetry

// Hexadecimal nibbles read as decimal digits.
static u32 bcd_to_int(u32 value)
{
    // 0x1234 becomes 1234. Eight digits at most, 99999999, fit the result. A nibble above 9 is not
    // refused but counts with its full value, so 0x1A gives 20.
    u32 result = 0;
    u32 mult = 1;
    while (value) {
        result += (value & 0x0F) * mult;
        mult *= 10;
        value >>= 4;
    }
    return result;
}

// Degrees (byte 3) and minutes x 10000 (bytes 2..0) into thousandths of an arc-second.
static s32 pkt32_to_coord(const u8 *p)
{
    // Minutes x 10000 times 6 gives thousandths of an arc-second: 30.0000 minutes arrive as 300000
    // and become 1800000. With 45 degrees, 45 * 3600000, the result is 163800000.
    return (s32)(bcd_to_int(p[3]) * 3600000 + bcd_to_int(((u32)p[2] << 16) | ((u32)p[1] << 8) | p[0]) * 6);
}

static void set_updated(const u8 *ids, size_t count)
{
    for (size_t i = 0; i < count; i++)
        TELEMETRY_SetUpdated(ids[i]);
}

// A flight-log frame that is implausible against what is stored is dropped.
static bool flog_rejected(const u16 *word)
{
    if (word[6] > FLOG_MAX_HOLDS)
        return true;
    // A hold count above the stored one is taken as real news, and the whole frame passes without
    // a look at the other counters.
    if ((s32)word[6] > Telemetry.value[TELEM_DSM_FLOG_HOLDS])
        return false;
    // Only a rise is limited: with 100 stored, 610 passes and 611 drops the frame, while a fall
    // always passes. An absent word is skipped for the first four counters, but the fifth is
    // compared even when it is 0xFFFF.
    for (int k = 1; k <= 5; k++) {
        if (k <= 4 && word[k] == NO_WORD)
            continue;
        const s32 stored = Telemetry.value[ids_flog[k - 1]] & 0xFFFF;
        if ((s32)word[k] - stored > FLOG_MAX_JUMP)
            return true;
    }
    return false;
}

static void parse_telemetry_packet()
{
    const u8 type = packet[0];
    // The byte order depends on the frame type: 0x15 to 0x18 and 0x34 send the low byte first, all
    // others the high byte. A new sensor type must be sorted in here before its words can be used.
    const bool little_endian = (type >= TELEM_JETCAT && type <= TELEM_RXPCAP) || type == TELEM_FPCAP;
    // word[0] stays unused so that word[k] is the pair at bytes 2k and 2k + 1; word[7] ends at
    // byte 15, the last of the packet.
    u16 word[8] = {0};
    for (int k = 1; k <= 7; k++)
        word[k] = little_endian ? (u16)(packet[2 * k] | (packet[2 * k + 1] << 8))
                                : (u16)((packet[2 * k] << 8) | packet[2 * k + 1]);

    const u8 *ids = nullptr;
    size_t count = 0;
    for (const WordSensor &w : word_sensors) {
        if (w.type == type)
            ids = w.ids, count = w.count;
    }
    if (type == TELEM_FLOG_REMOTE || type == TELEM_FLOG) {
        if (option_on(PROTOOPTS_FLOGFILTER) && flog_rejected(word))
            return;
        ids = ids_flog, count = array_size(ids_flog);
    }
    if (ids) {
        for (size_t k = 0; k < count; k++) {
            // The value is stored even when the word is absent, but then it is not marked as
            // updated. Readers must therefore go by the update mark, as the value itself can be
            // 65535.
            Telemetry.value[ids[k]] = word[k + 1];
            if (word[k + 1] != NO_WORD)
                TELEMETRY_SetUpdated(ids[k]);
        }
        return;
    }

    switch (type) {
    case TELEM_RPM_REMOTE:
    case TELEM_RPM:
        // A period of 6000 gives 60000000 / 6000 = 10000. Periods below 200, zero among them, read
        // as 0, which also keeps the division from dividing by zero.
        Telemetry.value[TELEM_DSM_FLOG_RPM1] =
            (word[1] == NO_WORD || word[1] < RPM_MIN_PERIOD) ? 0 : (s32)(RPM_FACTOR / word[1]);
        Telemetry.value[TELEM_DSM_FLOG_VOLT2] = word[2];
        // Fahrenheit to whole degrees Celsius: 212 gives (1060 - 160) / 9 = 100.
        Telemetry.value[TELEM_DSM_FLOG_TEMP1] = word[3] == NO_TEMP ? 0 : ((s32)word[3] * 5 - 160) / 9;
        set_updated(ids_rpm, array_size(ids_rpm));
        break;
    case TELEM_PBOX:
        Telemetry.value[TELEM_DSM_PBOX_VOLT1] = word[1];
        Telemetry.value[TELEM_DSM_PBOX_VOLT2] = word[2];
        Telemetry.value[TELEM_DSM_PBOX_CAPACITY1] = word[3];
        Telemetry.value[TELEM_DSM_PBOX_CAPACITY2] = word[4];
        // The alarms keep their mask bit, so a raised one reads 1, 2, 4 or 8. Test them for
        // non-zero, not for 1.
        Telemetry.value[TELEM_DSM_PBOX_ALARMV1] = packet[15] & 0x01;
        Telemetry.value[TELEM_DSM_PBOX_ALARMV2] = packet[15] & 0x02;
        Telemetry.value[TELEM_DSM_PBOX_ALARMC1] = packet[15] & 0x04;
        Telemetry.value[TELEM_DSM_PBOX_ALARMC2] = packet[15] & 0x08;
        set_updated(ids_pbox, array_size(ids_pbox));
        break;
    case TELEM_JETCAT:
        Telemetry.value[TELEM_DSM_JETCAT_STATUS] = packet[2];
        Telemetry.value[TELEM_DSM_JETCAT_THROTTLE] = (s32)bcd_to_int(packet[3]);
        Telemetry.value[TELEM_DSM_JETCAT_PACKVOLT] = (s32)bcd_to_int(word[2]);
        Telemetry.value[TELEM_DSM_JETCAT_PUMPVOLT] = (s32)bcd_to_int(word[3]);
        Telemetry.value[TELEM_DSM_JETCAT_RPM] = (s32)bcd_to_int(word[4] & 0x0FFF);
        Telemetry.value[TELEM_DSM_JETCAT_TEMPEGT] = (s32)bcd_to_int(word[6]);
        Telemetry.value[TELEM_DSM_JETCAT_OFFCOND] = packet[15];
        set_updated(ids_jetcat, array_size(ids_jetcat));
        break;
    case TELEM_ESC:
        Telemetry.value[TELEM_DSM_ESC_RPM] = word[1] * 10;
        Telemetry.value[TELEM_DSM_ESC_VOLT1] = word[2];
        Telemetry.value[TELEM_DSM_ESC_TEMP1] = word[3];
        Telemetry.value[TELEM_DSM_ESC_AMPS1] = word[4];
        Telemetry.value[TELEM_DSM_ESC_TEMP2] = word[5];
        Telemetry.value[TELEM_DSM_ESC_AMPS2] = packet[12];
        Telemetry.value[TELEM_DSM_ESC_VOLT2] = packet[13] * 5;
        Telemetry.value[TELEM_DSM_ESC_THROTTLE] = packet[14] * 5;
        Telemetry.value[TELEM_DSM_ESC_OUTPUT] = packet[15] * 5;
        set_updated(ids_esc, array_size(ids_esc));
        break;
    case TELEM_GPS_STAT:
        // Multiplying first keeps the fraction of 5556 / 108: the digits 0100 give 555600 / 108 =
        // 5144. The largest input, 9999, still fits 32 bits.
        Telemetry.gps.velocity = bcd_to_int(word[1]) * 5556 / 108;
        // Seconds are in bits 0-5, minutes from bit 6 and hours from bit 12, as in the DEVO time
        // but with the date bits left 0. 12:34:56 becomes 49152 + 2176 + 56 = 51384.
        Telemetry.gps.time = bcd_to_int(packet[5]) | (bcd_to_int(packet[6]) << 6) |
                             ((bcd_to_int(packet[7]) & 0x1F) << 12);
        Telemetry.gps.satcount = (u8)bcd_to_int(packet[8]);
        // The altitude is split over two frame types. This part waits for the next location frame,
        // which uses the last value received, or 0 if no status frame has come yet.
        gps_alt_high = packet[9];
        set_updated(ids_gps_stat, array_size(ids_gps_stat));
        break;
    case TELEM_GPS_LOC: {
        // The high byte supplies the two leading digits, the word the next four, and the last two
        // are 0. High digits 01 and word 2345 give 01234500, that is 1234500.
        s32 alt = (s32)bcd_to_int(((u32)gps_alt_high << 24) | ((u32)word[1] << 8));
        Telemetry.gps.altitude = (packet[15] & 0x80) ? -alt : alt;
        s32 lat = pkt32_to_coord(&packet[4]);
        Telemetry.gps.latitude = (packet[15] & 0x01) ? lat : -lat;
        s32 lon = pkt32_to_coord(&packet[8]);
        // The degree byte holds two digits only, so a flag adds the missing hundred: 22 with the
        // flag set is 122 degrees. It has to be added before the sign is applied, or western and
        // eastern values would move in different directions.
        if (packet[15] & 0x04)
            lon += LONGITUDE_100_DEG;
        Telemetry.gps.longitude = (packet[15] & 0x02) ? lon : -lon;
        Telemetry.gps.heading = (u16)bcd_to_int(word[6]);
        set_updated(ids_gps_loc, array_size(ids_gps_loc));
        break;
    }
    default:
        break;   // not a sensor we know
    }
}

// ---------------------------------------------------------------- callback

// First send of a packet: wait for completion; with the return link a chip
// that reports an error or is still sending is started again.
static void check_first_send()
{
    u8 reg = 0;
    for (int i = 0; i < FIRST_SEND_POLLS; i++) {
        reg = CYRF_ReadRegister(CYRF_04_TX_IRQ_STATUS);
        if (reg & TX_IRQ_DONE)
            break;
    }
    // A reset wipes the set-up, so both register tables are written again here. Channel, CRC seed
    // and codes are not restored in this function: dsm2_cb calls set_sop_data_crc straight after
    // it. Without the return link an unfinished send is passed over and the frame goes on.
    if (option_on(PROTOOPTS_TELEMETRY) &&
        ((reg & (TX_IRQ_ERROR | TX_IRQ_DONE)) == TX_IRQ_ERROR || (CYRF_ReadRegister(CYRF_02_TX_CTRL) & TX_CTRL_GO))) {
        CYRF_Reset();
        cyrf_init();
        cyrf_transfer_init();
        CYRF_SetTxRxMode(TX_EN);
    }
}

static void check_second_send()
{
    // Only waits, for at most 21 reads, so that retuning or switching to receive does not normally
    // cut the send short. A send that never completes is not reported.
    for (int i = 0; i < SECOND_SEND_POLLS; i++) {
        if (CYRF_ReadRegister(CYRF_04_TX_IRQ_STATUS) & TX_IRQ_DONE)
            break;
    }
}

static void start_listening()
{
    CYRF_SetTxRxMode(RX_EN);
    CYRF_WriteRegister(CYRF_05_RX_CTRL, RX_CTRL_GO);
}

// A complete packet in the receive buffer is decoded.
static void read_answer()
{
    // Bit 0x02 without 0x01 means complete without error. The second read is merged into the
    // first, so an error bit that shows up a moment later still rejects the packet: 0x02 followed
    // by 0x03 gives 0x03, and nothing is decoded.
    u8 rx_state = CYRF_ReadRegister(CYRF_07_RX_IRQ_STATUS);
    if ((rx_state & 0x03) == 0x02)
        rx_state |= CYRF_ReadRegister(CYRF_07_RX_IRQ_STATUS);
    if ((rx_state & 0x07) != 0x02)
        return;
    // Reuses the transmit buffer. That works because both copies of the data packet have gone out
    // by now and the next write step builds a new one.
    CYRF_ReadRxPacket(packet, PKT_LEN);
    parse_telemetry_packet();
}

// Each call does one step and returns the delay until the next. A packet takes four steps, write,
// check and retune, write again, check, followed by a receive window if the return link is on.
static u16 dsm2_cb()
{
    switch (state) {
    case DSM2_BIND:
        CYRF_WriteDataPacket(packet);
        state = DSM2_BIND + 1;
        return BIND_SEND_DELAY;
    case DSM2_BIND + 1:
        CYRF_ReadRegister(CYRF_04_TX_IRQ_STATUS);
        state = DSM2_CHANSEL;
        return BIND_CHECK_DELAY;
    case DSM2_CHANSEL:
        cyrf_transfer_init();
        CYRF_SetTxRxMode(TX_EN);
        // Index and seed start together, so the first data packet always goes out on channels[0]
        // with the plain seed, after a bind as well as on a normal start.
        chidx = 0;
        crcidx = 0;
        set_sop_data_crc();
        state = DSM2_CH1_WRITE_A;
        return CHANSEL_DELAY;
    case DSM2_CH1_WRITE_A:
    case DSM2_CH1_WRITE_B:
        build_data_packet(state == DSM2_CH1_WRITE_B);
        CYRF_WriteDataPacket(packet);
        state++;
        return WRITE_DELAY;
    case DSM2_CH1_CHECK_A:
    case DSM2_CH1_CHECK_B:
        check_first_send();
        // Moves to the next channel and the other seed for the second copy; packet itself must
        // stay untouched until DSM2_CH2_WRITE has sent it.
        set_sop_data_crc();
        state++;
        return CHECK_DELAY;
    case DSM2_CH2_WRITE_A:
    case DSM2_CH2_WRITE_B:
        CYRF_WriteDataPacket(packet);
        state++;
        return WRITE_DELAY;
    case DSM2_CH2_CHECK_A:
        check_second_send();
        // Sets the power from the model once a frame, so a change of tx_power takes effect while
        // running. It also replaces the table value that a restart of the chip has put in this
        // register.
        CYRF_WriteRegister(CYRF_03_TX_CFG, (u8)(Model.tx_power | TX_CFG_DATA_MODE));
        if (option_on(PROTOOPTS_TELEMETRY)) {
            // No retuning before listening: the receive window uses the channel, seed and codes of
            // the second send. set_sop_data_crc follows only when the window closes.
            start_listening();
            state = DSM2_CH2_READ_A;
            return RX_WINDOW_DELAY;
        }
        set_sop_data_crc();
        if (num_channels <= 7) {
            state = DSM2_CH1_WRITE_A;
            return ONE_PACKET_DELAY;
        }
        state = DSM2_CH1_WRITE_B;
        return TWO_PACKET_DELAY;
    case DSM2_CH2_CHECK_B:
        check_second_send();
        if (option_on(PROTOOPTS_TELEMETRY)) {
            start_listening();
            state = DSM2_CH2_READ_B;
            return RX_WINDOW_DELAY;
        }
        set_sop_data_crc();
        state = DSM2_CH1_WRITE_A;
        return TWO_PACKET_DELAY;
    case DSM2_CH2_READ_A:
        read_answer();
        if (num_channels <= 7) {
            // One packet a frame: end this receive and listen for the rest of the frame
            CYRF_WriteRegister(CYRF_0F_XACT_CFG, (u8)(CYRF_ReadRegister(CYRF_0F_XACT_CFG) | XACT_FRC_END));
            // Gives the chip up to 21 reads to clear the end bit before receiving is started
            // again, so a bit that stays set cannot hang the callback.
            for (int i = 0; i < END_RX_POLLS; i++) {
                if (!(CYRF_ReadRegister(CYRF_0F_XACT_CFG) & XACT_FRC_END))
                    break;
            }
            CYRF_WriteRegister(CYRF_05_RX_CTRL, RX_CTRL_GO);
            state = DSM2_CH2_READ_B;
            return RX_LONG_DELAY;
        }
        CYRF_SetTxRxMode(TX_EN);
        set_sop_data_crc();
        state = DSM2_CH1_WRITE_B;
        return RX_DONE_DELAY;
    case DSM2_CH2_READ_B:
    // An unexpected state value ends here too and returns the cycle to the first packet.
    default:
        read_answer();
        CYRF_SetTxRxMode(TX_EN);
        set_sop_data_crc();
        state = DSM2_CH1_WRITE_A;
        return RX_DONE_DELAY;
    }
}

static void initialize(int bind)
{
    // The timer stops first, so that dsm2_cb cannot run on a chip being reset or on half-changed
    // state. It starts again as the very last step.
    CLOCK_StopTimer();
    CYRF_Reset();
    cyrf_init();

    if (is_dsmx()) {
        calc_dsmx_channel();
    } else {
        u8 tmp[DSM2_CANDIDATES];
        CYRF_FindBestChannels(tmp, DSM2_CANDIDATES, DSM2_MINSPACE, DSM2_SCAN_MIN, DSM2_SCAN_MAX);
        channels[0] = tmp[rand32() % DSM2_CANDIDATES];
        // Draws again until the second channel differs from the first; this relies on the search
        // having delivered at least two different candidates.
        do {
            channels[1] = tmp[rand32() % DSM2_CANDIDATES];
        } while (channels[1] == channels[0]);
    }

    crc = (u16)~(((u16)cyrfmfg_id[0] << 8) + cyrfmfg_id[1]);
    crcidx = 0;
    // Both columns lie in 0..7 and mirror each other. Identity bytes 1, 2, 3 give (6 + 2) & 7 = 0,
    // hence data_col 7, the one case where the OrangeRx code can come into play.
    sop_col = (u8)((cyrfmfg_id[0] + cyrfmfg_id[1] + cyrfmfg_id[2] + 2) & 7);
    data_col = (u8)(7 - sop_col);
    model = 0;
    num_channels = Model.num_channels;
    if (num_channels < MIN_CHANNELS)
        num_channels = MIN_CHANNELS;
    else if (num_channels > MAX_CHANNELS)
        num_channels = MAX_CHANNELS;

    if (bind) {
        state = DSM2_BIND;
        PROTOCOL_SetBindState(BIND_PERIOD_MSEC);
        initialize_bind_state();
        binding = 1;
    } else {
        state = DSM2_CHANSEL;
        binding = 0;
    }
    CYRF_SetTxRxMode(TX_EN);
    CLOCK_StartTimer(FIRST_DELAY, dsm2_cb);
}

// One descriptor serves both protocols: is_dsmx looks at Model.protocol whenever a choice between
// them is needed.
static const ProtoDesc dsm2_desc = {
    .start = initialize, .chip = CYRF6936, .numchan = MAX_CHANNELS, .default_numchan = DEFAULT_CHANNELS,
    .telem_opt = PROTOOPTS_TELEMETRY, .telem_on = OPT_ON, .telemetry = TELEM_DSM, .opts = dsm_opts,
};

// ---------------------------------------------------------------- public functions
PROTO_CMDS_RESULT DSM2_Cmds(enum ProtoCmds cmd) { return PROTOCOL_Command(&dsm2_desc, cmd); }
