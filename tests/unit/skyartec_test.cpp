// Skyartec: set-up, the ID from the model or the chip, the twelve-call cycle
// and its packets byte by byte, and the bind packets of the first cycles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "protocol/spi/cc2500.h"
#include "support/firmware_reset.h"
#include "support/radio_capture.h"
#include "target.h"
#include "target/common/emu/radio_bus.h"

namespace {

using Bytes = std::vector<u8>;
using Lines = std::vector<std::string>;

// Runs the Skyartec protocol through SKYARTEC_Cmds and checks the recorded CC2500 transfers
// against packets built by hand. start() keeps the set-up transfers, the console text and the
// start time; run() advances the clock and groups the address writes with the packet that follows
// them. The first packet after a start is a bind packet that shows the ID, so tests read the ID
// from there and derive the data address from it. Calls come 3000 apart from 10000 on, and every
// second one sends.
constexpr u8 kFifoWrite = 0x7F;

struct Sent {
    u32 ms;
    Lines addressing;     // SYNC1, SYNC0, ADDR, CHANNR written before the packet
    Bytes bytes;
};

class SkyartecTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        Model.protocol = PROTOCOL_SKYARTEC;
        Model.num_channels = 7;
        Model.tx_power = TXPOWER_150mW;
    }
    void TearDown() override { SKYARTEC_Cmds(PROTOCMD_DEINIT); }
    void start()
    {
        cap.clear();
        // The text printed during start-up is kept, so a test can check that binding was not
        // reported too early.
        testing::internal::CaptureStdout();
        SKYARTEC_Cmds(PROTOCMD_INIT);
        console = testing::internal::GetCapturedStdout();
        t0 = CLOCK_getms();
        init_xfers = cap.take();
    }
    std::vector<Sent> run(u32 ms)
    {
        last = cap.run(ms, 10000);
        std::vector<Sent> sent;
        Lines addr;
        for (const auto &x : last) {
            if (x.out.size() == 2 && (x.out[0] == CC2500_04_SYNC1 || x.out[0] == CC2500_05_SYNC0 ||
                                      x.out[0] == CC2500_09_ADDR || x.out[0] == CC2500_0A_CHANNR))
                addr.push_back(radio::hex(x.out));
            if (!x.out.empty() && x.out[0] == kFifoWrite) {
                sent.push_back({(u32)(x.time_us / 1000), addr, Bytes(x.out.begin() + 1, x.out.end())});
                // Emptied after each packet, so a packet that did not write its own address shows
                // up with missing lines.
                addr.clear();
            }
        }
        return sent;
    }
    // The ID as the bind packet shows it, most significant byte first.
    static u32 id_of(const Sent &bind)
    {
        // The cast comes before the shift because a byte of 0x80 or more moved up 24 places would
        // not fit a signed int.
        return (u32)bind.bytes[4] << 24 | (u32)bind.bytes[5] << 16 | (u32)bind.bytes[6] << 8 | bind.bytes[7];
    }

    radio::Capture cap;
    radio::Script script;
    u32 t0 = 0;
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

TEST_F(SkyartecTest, StartWritesTheRegisterSetThenReadsTheChipForAnId)
{
    start();
    // The two reads at the end, f0 and f1, fetch the chip's part and version, which stand in for a
    // missing model ID.
    EXPECT_EQ(hex_lines(init_xfers),
              (Lines{"16 07", "17 30", "1e 87", "1f 6b", "20 f8", "2a 7f", "2b 3f", "0b 09", "0c 00", "0d 5d",
                     "0e 93", "0f b1", "10 2d", "11 20", "12 73", "13 22", "14 f8", "0a cd", "15 50", "21 b6",
                     "22 10", "18 18", "19 1d", "1a 1c", "1b c7", "1c 00", "1d b2", "23 ea", "24 0a", "25 00",
                     "26 11", "29 59", "2c 88", "2d 31", "2e 0b", "07 05", "08 05", "09 43", "06 ff", "04 13",
                     "05 18", "00 2f", "02 6f", "3e ff", "3b", "3a", "32", "36", "f0 00", "f1 00"}));
}

TEST_F(SkyartecTest, ChipReadingZeroKeepsTheBaseId)
{
    // No answers are scripted, so both chip reads give zero and the XOR leaves the base ID as it
    // is.
    start();
    auto sent = run(10000);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(id_of(sent[0]), 0xB2C54A2Fu);
}

TEST_F(SkyartecTest, IdComesFromTheModelOrFromTheChipsPartAndVersion)
{
    Model.fixed_id = 0x00012345;
    start();
    auto sent = run(10000);
    ASSERT_EQ(sent.size(), 1u);
    // The model ID is added to itself moved up 16 bits: 0x00012345 gives 0x23462345, and the XOR
    // with the base makes 0x9183696A.
    EXPECT_EQ(id_of(sent[0]), 0xB2C54A2Fu ^ (0x00012345u + (0x00012345u << 16)));
    SKYARTEC_Cmds(PROTOCMD_DEINIT);

    // Without one: p = 0x80, v = 0x03 (the chip's part and version)
    Model.fixed_id = 0;
    script.answer(CC2500, 0xF0, {0x80});
    script.answer(CC2500, 0xF1, {0x03});
    start();
    sent = run(10000);
    const u32 p = 0x80, v = 0x03;
    // For these two readings the combined mask is 0x800B3800, which turns the base into
    // 0x32CE722F.
    u32 expect = 0xB2C54A2Fu ^ (p << 24) ^ (v << 16) ^ (((v << 4) | (p >> 4)) << 8) ^ (((p << 4) | (v >> 4)) << 8);
    EXPECT_EQ(id_of(sent[0]), expect);
}

TEST_F(SkyartecTest, ZeroBytesOfTheIdTakeTheBaseBytes)
{
    // m + (m << 16) = 0x4A2F4A2F for m = 0x4A2F... XOR leaves 0xF8EA0000: both low bytes become the base bytes
    Model.fixed_id = 0x00004A2F;
    start();
    auto sent = run(10000);
    const u32 raw = 0xB2C54A2Fu ^ (0x4A2Fu + (0x4A2Fu << 16));
    // Confirms that the chosen model ID really clears both low bytes; otherwise the replacement
    // would not be tested.
    ASSERT_EQ(raw & 0xFFFF, 0u);
    EXPECT_EQ(id_of(sent[0]), (raw & 0xFFFF0000u) | 0x4A2Fu);
}

TEST_F(SkyartecTest, CycleSendsBindThenFiveDataPacketsAndIdlesBetween)
{
    Model.fixed_id = 0x1;
    // Covers the centre, both ends, a value between, two beyond the range, and 1, which is too
    // small to move the result from 640.
    const s32 v[7] = {0, -10000, 10000, 5000, -20000, 20000, 1};
    for (int i = 0; i < 7; i++)
        Channels[i] = v[i];
    start();
    // The first call is at 10000 and 23 more follow, so 24 calls make two cycles of six packets
    // each.
    auto sent = run(10000 + 3000 * 23);      // two cycles
    ASSERT_EQ(sent.size(), 12u);
    const u32 id = id_of(sent[0]);
    // Lowest byte first, the order in which SYNC1, SYNC0, ADDR and CHANNR receive them; the bind
    // packet carries the same bytes the other way round.
    const u8 b[4] = {(u8)id, (u8)(id >> 8), (u8)(id >> 16), (u8)(id >> 24)};
    char l[4][8];
    snprintf(l[0], 8, "04 %02x", b[0]);
    snprintf(l[1], 8, "05 %02x", b[1]);
    snprintf(l[2], 8, "09 %02x", b[2]);
    snprintf(l[3], 8, "0a %02x", b[3]);
    // Bind packet: 0B 7D 01 01, the ID high byte first, 0 0, byte 2, XOR of bytes 3-10, on the bind address
    Bytes bind = {0x0B, 0x7D, 0x01, 0x01, b[3], b[2], b[1], b[0], 0, 0, b[2]};
    u8 x = 0;
    // Covers the last fixed byte, the ID, the two zeros and the repeated ID byte. With model ID 1
    // the ID is B2C44A2E and the check byte D7.
    for (int i = 3; i <= 10; i++)
        x ^= bind[i];
    bind.push_back(x);
    // Data packet: 640 0 1280 960 0 1280 640, high byte first
    Bytes data = {0x13, b[2], 0x01, 0x02, 0x80, 0x00, 0x00, 0x05, 0x00, 0x03, 0xC0, 0x00, 0x00, 0x05, 0x00, 0x02, 0x80};
    u8 x1 = 0, x2 = 0, sum = 0;
    for (int i = 3; i <= 16; i++)
        x1 ^= data[i];
    // Stops two bytes earlier than the first check, leaving out the seventh channel: x1 is C3 and
    // x2 is 41 for this data.
    for (int i = 3; i <= 14; i++)
        x2 ^= data[i];
    // Adds only the high bytes of the first six channels, 2 + 0 + 5 + 3 + 0 + 5 = 0x0F.
    for (int i = 3; i <= 13; i += 2)
        sum = (u8)(sum + data[i]);
    data.push_back(x1);
    data.push_back(x2);
    data.push_back(sum);
    for (int n = 0; n < 12; n++) {
        EXPECT_EQ(sent[n].ms, t0 + 10000 + 6000 * n) << n;
        // Packets 0 and 6 open the two cycles on the fixed bind address; the five after each go to
        // the address made from the ID.
        if (n % 6 == 0) {
            EXPECT_EQ(radio::hex(sent[n].bytes), radio::hex(bind)) << n;
            EXPECT_EQ(sent[n].addressing, (Lines{"04 7d", "05 7d", "09 7d", "0a 7d"})) << n;
        } else {
            EXPECT_EQ(radio::hex(sent[n].bytes), radio::hex(data)) << n;
            EXPECT_EQ(sent[n].addressing, (Lines{l[0], l[1], l[2], l[3]})) << n;
        }
    }
    // Odd calls idle the chip; the last of a cycle also writes the power
    int idles = 0, power = 0;
    for (const auto &xf : last) {
        idles += radio::hex(xf.out) == "36";
        power += xf.out[0] == CC2500_3E_PATABLE;
    }
    EXPECT_EQ(idles, 12);
    EXPECT_EQ(power, 2);
}

TEST_F(SkyartecTest, ChannelValuesScaleTo640AroundTheCentre)
{
    struct {
        s32 value;
        const char *bytes;
    } cases[] = {{0, "02 80"}, {-10000, "00 00"}, {10000, "05 00"}, {-15000, "00 00"}, {15000, "05 00"}, {5000, "03 c0"}};
    // Each case restarts the protocol, so the second packet is always the first data packet. 5000
    // gives 640 + 320 = 960, sent as 03 C0.
    for (const auto &c : cases) {
        Channels[0] = c.value;
        start();
        auto sent = run(10000 + 6000);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(radio::hex(Bytes(sent[1].bytes.begin() + 3, sent[1].bytes.begin() + 5)), c.bytes) << c.value;
        SKYARTEC_Cmds(PROTOCMD_DEINIT);
    }
}

TEST_F(SkyartecTest, BindPacketsStopAfterTenThousandCycles)
{
    start();
    // 9999 cycles without recording them
    RADIOLOG_Capture(0);
    // Stops one tick before the bind packet of cycle 10000, so the next run begins with it and
    // holds exactly that cycle.
    CLOCK_AdvanceMs(10000 + 36000u * 9999 - 1);
    RADIOLOG_Capture(1);
    cap.clear();
    EXPECT_EQ(console, "");
    testing::internal::CaptureStdout();
    auto sent = run(36000);
    const std::string done = testing::internal::GetCapturedStdout();
    EXPECT_EQ(done, "Done binding\n");
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[0].bytes[0], 0x0B);
    // Six packets are still sent in the following cycle, but the first is now a data packet as
    // well, so the timing does not change when binding ends.
    sent = run(36000);
    ASSERT_EQ(sent.size(), 6u);
    for (const auto &s : sent)
        EXPECT_EQ(s.bytes[0], 0x13);
}

TEST_F(SkyartecTest, CommandAnswers)
{
    EXPECT_EQ(SKYARTEC_Cmds(PROTOCMD_NUMCHAN), 7);
    EXPECT_EQ(SKYARTEC_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 7);
    EXPECT_EQ(SKYARTEC_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
    // Zero means there is no option list, so a caller must not read it as an array.
    EXPECT_EQ(SKYARTEC_Cmds(PROTOCMD_GETOPTIONS), 0);
    EXPECT_EQ(SKYARTEC_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_UNSUPPORTED);
    EXPECT_EQ(SKYARTEC_Cmds(PROTOCMD_DEINIT), 1);
    Model.fixed_id = 77;
    EXPECT_EQ(SKYARTEC_Cmds(PROTOCMD_CURRENT_ID), 77);
}

}  // namespace
