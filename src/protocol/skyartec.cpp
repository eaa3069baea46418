// Skyartec on the CC2500: a 12-call cycle of 3000 timer units, six packets of
// seven channels sent on the ID's own sync word, address and channel; during
// the first 10000 cycles after a start the first packet of each cycle is a
// bind packet on the common bind address instead.
#include "config/model.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "protocol/spi/cc2500.h"
#include "target.h"

// ---------------------------------------------------------------- constants
namespace {

constexpr u8 DATA_PKT_LEN = 20;
constexpr u8 BIND_PKT_LEN = 12;
// Sets the channel slots in the data packet as well as the answer to the channel-count queries; at
// two bytes each, seven fill bytes 3 to 16 exactly, right before the check bytes.
constexpr u8 MAX_CHANNELS = 7;
constexpr unsigned FIRST_DELAY = 10000;
constexpr u16 PERIOD = 3000;
constexpr u32 BIND_CYCLES = 10000;
// Starting value of the transmitter ID and the source of replacement bytes in set_id(), so none of
// its own bytes may be 0.
constexpr u32 ID_BASE = 0xB2C54A2F;
constexpr u8 BIND_ADDRESS = 0x7D;
// Scaled channels run from 0 to 1280 with the centre at 640, so CHAN_TOP has to stay twice this
// value.
constexpr s32 CHAN_SCALE = 640;
constexpr s32 CHAN_TOP = 1280;

// skyartec_cb() relies on the parity: even states send a packet, odd states idle the radio, and
// SKYARTEC_LAST wraps to the first.
enum {
    SKYARTEC_PKT1 = 0,
    SKYARTEC_SLEEP1,
    SKYARTEC_PKT2,
    SKYARTEC_SLEEP2,
    SKYARTEC_PKT3,
    SKYARTEC_SLEEP3,
    SKYARTEC_PKT4,
    SKYARTEC_SLEEP4,
    SKYARTEC_PKT5,
    SKYARTEC_SLEEP5,
    SKYARTEC_PKT6,
    SKYARTEC_LAST,
};
static_assert(SKYARTEC_PKT6 == 10 && SKYARTEC_LAST == 11);

}  // namespace

// ---------------------------------------------------------------- module state
static u8 packet[DATA_PKT_LEN];
static u32 state;
static u32 fixed_id;
// Bind packets still to send; it drops by one per 12-call cycle, and at 0 the first slot carries
// channel data like the others.
static u32 bind_count;

// ---------------------------------------------------------------- private helpers

static void skyartec_init()
{
    CC2500_Reset();
    CC2500_WriteRegs(CC2500_SKYARTEC_REGS, array_size(CC2500_SKYARTEC_REGS));
    CC2500_StartTx(Model.tx_power);
}

// Derives the ID from the model's fixed ID or, when that is 0, from the chip's part and version
// numbers. It reads the radio in the second case, so it runs after skyartec_init().
static void set_id()
{
    fixed_id = ID_BASE;
    if (Model.fixed_id) {
        const u32 m = Model.fixed_id;
        // Puts the number into both halves: 0x1234 becomes 0x12341234, and XOR with ID_BASE gives
        // 0xA0F1581B.
        fixed_id ^= m + (m << 16);
    } else {
        // Status registers are read with the burst bit set
        const u32 p = CC2500_ReadReg(CC2500_READ_BURST | CC2500_30_PARTNUM);
        const u32 v = CC2500_ReadReg(CC2500_READ_BURST | CC2500_31_VERSION);
        fixed_id ^= p << 24;
        fixed_id ^= v << 16;
        fixed_id ^= ((v << 4) | (p >> 4)) << 8;
        fixed_id ^= ((p << 4) | (v >> 4)) << 8;
    }
    // No byte of the ID may be 0
    for (int i = 0; i < 4; i++) {
        // With a fixed ID of 0x4A2F the XOR leaves 0xF8EA0000; both zero bytes are refilled from
        // ID_BASE, giving 0xF8EA4A2F.
        const u32 mask = 0xFFu << (8 * i);
        if ((fixed_id & mask) == 0)
            fixed_id |= ID_BASE & mask;
    }
}

// Byte 0 is the least significant. Data packets use bytes 0 and 1 as sync word, 2 as address and 3
// as channel number.
static u8 id_byte(int n)
{
    return (u8)(fixed_id >> (8 * n));
}

// Writes two XOR check bytes at len and len + 1, so the buffer needs room for len + 2 bytes. The
// second XOR stops two bytes earlier than the first.
static void add_pkt_crc(u8 len)
{
    u8 xor1 = 0;
    u8 xor2 = 0;
    for (int i = 3; i < len; i++)
        xor1 ^= packet[i];
    for (int i = 3; i < len - 2; i++)
        xor2 ^= packet[i];
    packet[len] = xor1;
    packet[len + 1] = xor2;
}

static void send_data_packet()
{
    // The chip runs in variable-length mode, where the first FIFO byte gives the number of bytes
    // after it, not counting itself.
    packet[0] = DATA_PKT_LEN - 1;
    packet[1] = id_byte(2);
    packet[2] = 0x01;
    for (int i = 0; i < MAX_CHANNELS; i++) {
        // A centred channel gives 640 (bytes 0x02, 0x80) and full positive travel 1280 (0x05,
        // 0x00); values beyond full travel are clamped below.
        s32 value = Channels[i] * CHAN_SCALE / CHAN_MAX_VALUE + CHAN_SCALE;
        if (value < 0)
            value = 0;
        else if (value > CHAN_TOP)
            value = CHAN_TOP;
        packet[3 + 2 * i] = (u8)(value >> 8);
        packet[4 + 2 * i] = (u8)(value & 0xFF);
    }
    // The first XOR covers bytes 3 to 16 and lands in byte 17; the second covers 3 to 14, the
    // first six channels, and lands in byte 18.
    add_pkt_crc(17);
    u8 sum = 0;
    // Adds up the high bytes of the first six channels, modulo 256.
    for (int i = 3; i <= 13; i += 2)
        sum = (u8)(sum + packet[i]);
    packet[19] = sum;
    // Set again for each packet, because during binding the previous one may have left the bind
    // address in these four registers.
    CC2500_WriteReg(CC2500_04_SYNC1, id_byte(0));
    CC2500_WriteReg(CC2500_05_SYNC0, id_byte(1));
    CC2500_WriteReg(CC2500_09_ADDR, id_byte(2));
    CC2500_WriteReg(CC2500_0A_CHANNR, id_byte(3));
    CC2500_WriteData(packet, DATA_PKT_LEN);
}

static void send_bind_packet()
{
    packet[0] = BIND_PKT_LEN - 1;
    packet[1] = BIND_ADDRESS;
    packet[2] = 0x01;
    packet[3] = 0x01;
    // The receiver learns the whole ID from these four bytes, most significant first, and with it
    // the sync word, address and channel of the data packets.
    packet[4] = id_byte(3);
    packet[5] = id_byte(2);
    packet[6] = id_byte(1);
    packet[7] = id_byte(0);
    packet[8] = 0;
    packet[9] = 0;
    packet[10] = id_byte(2);
    u8 x = 0;
    // ID byte 2 is in the packet twice and cancels out, so the result equals 0x01 ^ byte 3 ^ byte
    // 1 ^ byte 0.
    for (int i = 3; i <= 10; i++)
        x ^= packet[i];
    packet[11] = x;
    CC2500_WriteReg(CC2500_04_SYNC1, BIND_ADDRESS);
    CC2500_WriteReg(CC2500_05_SYNC0, BIND_ADDRESS);
    CC2500_WriteReg(CC2500_09_ADDR, BIND_ADDRESS);
    CC2500_WriteReg(CC2500_0A_CHANNR, BIND_ADDRESS);
    CC2500_WriteData(packet, BIND_PKT_LEN);
}

static u16 skyartec_cb()
{
    if (state & 1) {
        // The next send begins with a TX FIFO flush, which the CC2500 accepts in idle or after a
        // FIFO error, so each packet is followed by this step.
        CC2500_Strobe(CC2500_SIDLE);
        if (state == SKYARTEC_LAST) {
            // Picks up a power level changed in the model while running, once per cycle.
            CC2500_SetPower(Model.tx_power);
            state = SKYARTEC_PKT1;
        } else {
            state++;
        }
        return PERIOD;
    }
    // Just the first slot is given to binding; the other five keep sending channel data meanwhile.
    if (state == SKYARTEC_PKT1 && bind_count) {
        send_bind_packet();
        bind_count--;
        if (bind_count == 0)
            tfp_printf("Done binding\n");
    } else {
        send_data_packet();
    }
    state++;
    return PERIOD;
}

static void initialize(int)
{
    CLOCK_StopTimer();
    skyartec_init();
    set_id();
    bind_count = BIND_CYCLES;
    state = SKYARTEC_PKT1;
    CLOCK_StartTimer(FIRST_DELAY, skyartec_cb);
}

static const ProtoDesc skyartec_desc = {
    .start = initialize, .chip = CC2500, .numchan = MAX_CHANNELS, .default_numchan = MAX_CHANNELS,
};

// ---------------------------------------------------------------- public functions
PROTO_CMDS_RESULT SKYARTEC_Cmds(enum ProtoCmds cmd) { return PROTOCOL_Command(&skyartec_desc, cmd); }
