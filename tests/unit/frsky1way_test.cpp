// FrSky one-way: set-up, the ID and its check byte, bind and data packets
// byte by byte with their CRC-8, the hop generator and the packet timing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "protocol/spi/cc2500.h"
#include "support/firmware_reset.h"
#include "support/radio_capture.h"
#include "target.h"

namespace {

using Bytes = std::vector<u8>;
using Lines = std::vector<std::string>;

constexpr u32 kModelId = 0x00001234;
constexpr u8 kFifoWrite = 0x7F;

// Works out the transmitter ID separately from the protocol: the serial bytes, then the model ID
// low byte first, go one by one through the random generator, and a last step with 0 gives the
// result. Each step depends on the one before, so the order must stay.
u32 expected_tx_id(u32 model_id)
{
    const u8 serial[12] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    u32 s = 0x7649ECA9;
    for (u8 b : serial)
        rand32_r(&s, b);
    for (int i = 0; i < 4; i++)
        rand32_r(&s, (u8)(model_id >> (8 * i)));
    return rand32_r(&s, 0);
}

// CRC-8, polynomial 0x07, most significant bit first.
u8 crc8(u8 crc, const Bytes &d, size_t n)
{
    // Covers only the first n bytes, so a caller can leave out the check byte at the end of a
    // packet.
    for (size_t i = 0; i < n; i++) {
        for (int b = 7; b >= 0; b--) {
            const int in = (d[i] >> b) & 1;
            const int top = (crc >> 7) & 1;
            crc = (u8)(crc << 1);
            if (in ^ top)
                crc ^= 0x07;
        }
    }
    return crc;
}

// The ID check byte: bit-reversed start, right shifts folding 0x83 in for each 1 shifted out.
u8 crc8_le(u8 init, const Bytes &d)
{
    // Reverses the start value: 0x6B becomes 0xD6.
    u8 r = 0;
    for (int i = 0; i < 8; i++)
        if (init & (1 << i))
            r |= (u8)(0x80 >> i);
    for (u8 byte : d) {
        for (int b = 0; b < 8; b++) {
            const int out = (r ^ (byte >> b)) & 1;
            r = (u8)(r >> 1);
            if (out)
                r ^= 0x83;
        }
    }
    return r;
}

// One packet as sent: its time, the channel register at that moment and the bytes without the FIFO
// command.
struct Sent {
    u32 ms;
    u8 channel;
    Bytes bytes;
};

class Frsky1wayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        Model.protocol = PROTOCOL_FRSKY1WAY;
        Model.num_channels = 8;
        Model.fixed_id = kModelId;
        Model.tx_power = TXPOWER_100mW;
        // Only the low 15 bits of the generated ID are used on air.
        id = expected_tx_id(kModelId) & 0x7FFF;
        // High byte first, the opposite of the order in the packets. The result is the CRC start
        // value for data packets.
        check = crc8_le(0x6B, {(u8)(id >> 8), (u8)id});
    }
    void TearDown() override
    {
        FRSKY1WAY_Cmds(PROTOCMD_DEINIT);
        // Clears the bind state so that a test stopped during binding does not affect the next
        // one.
        PROTOCOL_SetBindState(0);
    }
    void start(bool bind)
    {
        cap.clear();
        testing::internal::CaptureStdout();
        FRSKY1WAY_Cmds(bind ? PROTOCMD_BIND : PROTOCMD_INIT);
        console = testing::internal::GetCapturedStdout();
        t0 = CLOCK_getms();
        // Takes the set-up transfers out of the capture, so that run() sees only what comes later.
        init_xfers = cap.take();
    }
    std::vector<Sent> run(u32 ms)
    {
        last = cap.run(ms, 5000);
        std::vector<Sent> sent;
        for (const auto &x : last) {
            // Follows the transfers in order: a channel write holds for the FIFO fills after it,
            // also across calls of run(), since the channel is a member.
            if (x.out.size() == 2 && x.out[0] == CC2500_0A_CHANNR)
                channel = x.out[1];
            if (!x.out.empty() && x.out[0] == kFifoWrite)
                sent.push_back({(u32)(x.time_us / 1000), channel, Bytes(x.out.begin() + 1, x.out.end())});
        }
        return sent;
    }

    radio::Capture cap;
    u32 id = 0;
    u8 check = 0;
    u32 t0 = 0;
    u8 channel = 0xFF;
    std::string console;
    std::vector<radio::Xfer> init_xfers;
    std::vector<radio::Xfer> last;
};

Lines hex_lines(const std::vector<radio::Xfer> &xs)
{
    Lines l;
    for (const auto &x : xs)
        l.push_back(radio::hex(x.out));
    return l;
}

TEST_F(Frsky1wayTest, StartPrintsTheIdAndSetsUpTheChip)
{
    Model.proto_opts[0] = 0x0105;        // Freq-Fine: the low byte, 5
    // -2 - 99 = -101, which is 0x9B as a byte and appears as "0f 9b" below. Of the fine option
    // 0x0105 only 05 reaches register 0c.
    Model.proto_opts[1] = -2;            // course: FREQ0 = -2 - 99
    start(false);
    char line[32];
    snprintf(line, sizeof(line), "%04x - %02x\n", (unsigned)id, check);
    EXPECT_EQ(console, line);
    EXPECT_EQ(hex_lines(init_xfers),
              (Lines{"17 0c", "18 18", "06 ff", "07 04", "08 05", "3e fe", "0b 08", "0c 05", "0d 5c", "0e 58",
                     "0f 9b", "10 aa", "11 10", "12 93", "13 23", "14 7a", "15 41", "19 16", "1a 6c", "1b 43",
                     "1c 40", "1d 91", "21 56", "22 10", "23 a9", "24 0a", "25 00", "26 11", "29 59", "2c 88",
                     "2d 31", "2e 0b", "03 07", "09 00", "00 2f", "02 6f", "3e fe", "36"}));
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    // Pins the first packet to exactly 10000 after the start.
    EXPECT_TRUE(run(9999).empty());
    EXPECT_EQ(run(1).size(), 1u);
}

TEST_F(Frsky1wayTest, BindPacketsGoOnChannelZeroWithTheirChannelList)
{
    start(true);
    EXPECT_EQ(PROTOCOL_Binding(), BIND_FOREVER);
    auto sent = run(10000 + 9 * 53460);
    ASSERT_EQ(sent.size(), 10u);
    for (int n = 0; n < 10; n++) {
        const int i = n * 5;
        // The first byte counts the 14 bytes after it, including the CRC. Index i moves on by
        // five, as each packet lists five hop channels; ten packets cover all 50.
        Bytes expect = {0x0E, 0x03, 0x01, (u8)id, (u8)(id >> 8), (u8)i};
        for (int k = 0; k < 5; k++)
            expect.push_back((u8)(i * 5 + 6 + 5 * k));
        for (int k = 0; k < 3; k++)
            expect.push_back(0);
        // Bind packets start the CRC from the fixed 0x93, because the receiver does not know the
        // ID yet.
        expect.push_back(crc8(0x93, expect, 14));
        EXPECT_EQ(radio::hex(sent[n].bytes), radio::hex(expect)) << n;
        EXPECT_EQ(sent[n].channel, 0) << n;
        EXPECT_EQ(sent[n].ms, t0 + 10000 + 53460 * n) << n;
    }
    EXPECT_EQ(radio::hex(Bytes(sent[9].bytes.begin() + 5, sent[9].bytes.begin() + 11)), "2d e7 ec f1 f6 fb");
}

TEST_F(Frsky1wayTest, BindingEndsAfterTwoHundredBindPacketsAndDataFollows)
{
    start(true);
    auto sent = run(10000 + 199 * 53460);
    ASSERT_EQ(sent.size(), 200u);
    // The 200th bind packet alone does not end binding; the state clears at the next step, which
    // already sends data.
    EXPECT_EQ(PROTOCOL_Binding(), BIND_FOREVER);
    sent = run(53460);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    EXPECT_EQ(sent[0].bytes[5], 0x0F);      // the first data packet
    EXPECT_EQ(sent[0].channel, 106);
    EXPECT_EQ(run(9006).size(), 1u);
}

TEST_F(Frsky1wayTest, DataPacketsCycleThroughFiveSelectorsAndHopBySeed)
{
    // Channel 8 is set to 10000 below but lies beyond the model's count, so its place must carry
    // the centre 2248.
    Model.num_channels = 7;            // channel 8 at the centre
    const s32 v[8] = {0, 10000, -10000, 5000, -5000, 1, 20000, 10000};
    for (int i = 0; i < 8; i++)
        Channels[i] = v[i];
    start(false);
    auto sent = run(10000 + 9006 * 9);
    ASSERT_EQ(sent.size(), 10u);
    const u8 selectors[5] = {0x0F, 0xF0, 0x0F, 0xF0, 0x00};
    u32 seed = 1;
    for (int n = 0; n < 10; n++) {
        // The first seeds are 170 and 28900. The second has the low byte 0xE4 = 228, index 28,
        // channel 28 * 5 + 6 = 146.
        seed = seed * 170 % 30323;
        const u8 sel = selectors[n % 5];
        Bytes expect = {0x0E, (u8)id, (u8)(id >> 8), (u8)seed, (u8)(seed >> 8), sel};
        // Selector 0xF0 carries channels 5 to 8; 0x0F and 0x00 both carry 1 to 4.
        const int first = sel == 0xF0 ? 4 : 0;
        for (int k = 0; k < 4; k++) {
            const int ch = first + k;
            // 10000 gives 1536 + 2248 = 3784, and 20000 goes out as 5320 without a limit at full
            // travel.
            const u16 val = ch < 7 ? (u16)(v[ch] * 1536 / 10000 + 2248) : 2248;
            expect.push_back((u8)val);
            expect.push_back((u8)(val >> 8));
        }
        expect.push_back(crc8(check, expect, 14));
        EXPECT_EQ(radio::hex(sent[n].bytes), radio::hex(expect)) << n;
        EXPECT_EQ(sent[n].channel, (seed & 0xFF) % 50 * 5 + 6) << n;
        EXPECT_EQ(sent[n].ms, t0 + 10000 + 9006 * n) << n;
    }
    // From seed 1: 170, index 20, channel 106; a centred channel is C8 08, and so is one beyond the model's count
    EXPECT_EQ(sent[0].channel, 106);
    EXPECT_EQ(radio::hex(Bytes(sent[0].bytes.begin() + 6, sent[0].bytes.begin() + 8)), "c8 08");
    EXPECT_EQ(radio::hex(Bytes(sent[1].bytes.begin() + 12, sent[1].bytes.begin() + 14)), "c8 08");
}

TEST_F(Frsky1wayTest, PowerIsRewrittenOncePerFiveDataPackets)
{
    start(false);
    run(10000 + 9006 * 9);
    int power = 0;
    for (const auto &x : last)
        power += x.out[0] == CC2500_3E_PATABLE;
    // Ten packets are two rounds of five. The power write of the set-up is not in this capture.
    EXPECT_EQ(power, 2);
}

TEST_F(Frsky1wayTest, ChangedFrequencyOptionsAreWrittenOnce)
{
    start(false);
    run(10000);
    Model.proto_opts[0] = -1;
    run(9006 * 2);
    int fine = 0, freq0 = 0;
    for (const auto &x : last) {
        fine += radio::hex(x.out) == "0c ff";
        // The second option is still 0, and 0 - 99 is 0x9D as a byte.
        freq0 += radio::hex(x.out) == "0f 9d";
    }
    EXPECT_EQ(fine, 1);
    EXPECT_EQ(freq0, 1);
}

TEST_F(Frsky1wayTest, CommandAnswers)
{
    EXPECT_EQ(FRSKY1WAY_Cmds(PROTOCMD_NUMCHAN), 8);
    EXPECT_EQ(FRSKY1WAY_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 8);
    EXPECT_EQ(FRSKY1WAY_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
    // The answer is the model's fixed ID as entered, not the 15-bit ID derived from it for the
    // packets.
    EXPECT_EQ(FRSKY1WAY_Cmds(PROTOCMD_CURRENT_ID), (PROTO_CMDS_RESULT)kModelId);
    EXPECT_EQ(FRSKY1WAY_Cmds(PROTOCMD_GETOPTIONS), 0);
    EXPECT_EQ(FRSKY1WAY_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_UNSUPPORTED);
    EXPECT_EQ(FRSKY1WAY_Cmds(PROTOCMD_DEINIT), 1);
}

}  // namespace
