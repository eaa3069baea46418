// RF test: each of the four chips is set up and sends its counting packet at
// the chosen channel, power and rate; a chip that is not fitted stays silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "protocol/protocol.h"
#include "support/firmware_reset.h"
#include "support/radio_capture.h"
#include "target.h"

namespace {

using Strings = std::vector<std::string>;

// Indexes into Model.proto_opts, in the order in which the option names follow one another in the
// PROTOCMD_GETOPTIONS list checked by the last test.
constexpr int kRadio = 0, kPower = 1, kChannel = 2, kRate = 3;

// The Flysky register table (255 = not written).
const int kA7105Regs[] = {255, 66, 0, 20, 0, 255, 255, 0, 0, 0, 0, 1, 33, 5, 0, 80, 158, 75, 0, 2, 22, 43, 18, 0, 98, 128,
                          128, 0, 10, 50, 195, 15, 19, 195, 0, 255, 0, 0, 59, 0, 23, 71, 128, 3, 1, 69, 24, 0, 1, 15, 255};

std::string hex2(int a, int b)
{
    return radio::hex({(u8)a, (u8)b});
}

// "a0 01 00 00 ..." : a command byte followed by the 16-byte packet whose first byte is count.
std::string packet_after(u8 cmd, u8 count)
{
    // One command byte plus the 16 packet bytes; everything after the count stays zero, so a stray
    // byte anywhere in the payload fails the comparison.
    std::vector<u8> b(17, 0);
    b[0] = cmd;
    b[1] = count;
    return radio::hex(b);
}

// Expected set-up transfers, one string each. They are compared as a whole list, so order and
// repeats count. "80 2a" carries the fixture's channel, 42 = 0x2a.
Strings cyrf_setup()
{
    return {"9d 38", "83 08", "86 4a", "8b 00", "90 a4", "91 05", "92 0e", "9b 55", "9c 05", "b2 3c", "b5 14",
            "b9 01", "9e 10", "9f 00", "81 10", "8f 10", "a7 02", "a8 02", "8f 28",
            "80 2a", "95 00", "96 00", "a2 3c 37 cc 91 e2 f8 cc 91", "8f 28", "8e 80"};
}

// The table index is the register number and 255 entries are skipped: entry 1 holds 66, giving "01
// 42", while registers 5 and 6 produce nothing. The chosen channel is missing here because this
// chip gets it with each packet, as "0f 2a".
Strings a7105_setup()
{
    Strings s = {"06 54 75 c5 2a"};
    for (int r = 0; r < (int)(sizeof(kA7105Regs) / sizeof(kA7105Regs[0])); r++)
        if (kA7105Regs[r] != 255)
            s.push_back(hex2(r, kA7105Regs[r]));
    // standby, IF calibration and its check, VCO calibration at channels 0 and 0xA0
    Strings rest = {"a0", "02 01", "42", "62", "24 13", "26 3b", "0f 00", "02 02", "42", "65",
                    "0f a0", "02 02", "42", "65", "25 08", "0b 33", "0c 31", "a0"};
    s.insert(s.end(), rest.begin(), rest.end());
    return s;
}

// Register 0a appears twice: first with the table's cd, then with the chosen channel, 2a. The list
// also holds the power write "3e bb", which packet_ops expects again with packet 1.
Strings cc2500_setup()
{
    return {"16 07", "17 30", "1e 87", "1f 6b", "20 f8", "2a 7f", "2b 3f", "0b 09", "0c 00", "0d 5d", "0e 93",
            "0f b1", "10 2d", "11 20", "12 73", "13 22", "14 f8", "0a cd", "15 50", "21 b6", "22 10", "18 18",
            "19 1d", "1a 1c", "1b c7", "1c 00", "1d b2", "23 ea", "24 0a", "25 00", "26 11", "29 59", "2c 88",
            "2d 31", "2e 0b", "07 05", "08 05", "09 43", "06 ff", "04 13", "05 18",
            "0a 2a", "00 2f", "02 6f", "3e bb", "3b", "3a", "32", "36"};
}

// With bk2421 set, the bank one writes must fall between the two "50 53" bank switches: the first
// selects bank one, the second returns to bank zero. The registers that follow, such as the
// channel in "25 2a", would otherwise land in the wrong bank.
Strings nrf_setup(bool bk2421)
{
    Strings s = {"20 0a", "21 3f", "22 3f", "23 03", "24 1a", "27 70", "2c c3", "2d c4", "2e c5", "2f c6",
                 "31 10", "32 10", "33 10", "34 10", "35 10", "36 10", "37 00", "3c 3f",
                 "26 07", "1d ff", "50 73", "1d ff", "3c 3f", "3d 07", "50 53"};
    if (bk2421) {
        Strings bank1 = {"20 40 4b 01 e2", "21 c0 4b 00 00", "22 d0 fc 8c 02", "23 99 00 39 21",
                         "24 d9 96 82 1b", "25 24 06 7f a6", "2c 00 12 73 00", "2d 46 b4 80 00",
                         "24 df 96 82 1b", "24 d9 96 82 1b"};
        s.insert(s.end(), bank1.begin(), bank1.end());
    }
    Strings rest = {"50 53", "25 2a", "26 05", "27 70", "20 0e"};
    s.insert(s.end(), rest.begin(), rest.end());
    return s;
}

// What one packet puts on the bus (the first also writes the power).
Strings packet_ops(int chip, u8 count)
{
    Strings s;
    switch (chip) {
    case CYRF6936:
        // count is a u8, so this branch holds for packet 1 and again for packet 257, as the wrap
        // test checks.
        if (count == 1)
            s = {"03 00", "83 05"};
        s.insert(s.end(), {"81 10", "82 40", packet_after(0xA0, count), "82 80"});
        break;
    case A7105:
        if (count == 1)
            s = {"28 17"};              // TX_TEST for 30 mW
        // packet_after gives "00 01 00 ..." for packet 1; substr(2) cuts the dummy command byte
        // but keeps the space, leaving "e0 05 01 00 ...".
        s.insert(s.end(), {"e0 05" + packet_after(0, count).substr(2), "0f 2a", "d0"});
        break;
    case CC2500:
        if (count == 1)
            s = {"3e bb"};
        // Flush the transmit FIFO, fill it in one burst, then strobe transmit.
        s.insert(s.end(), {"3b", packet_after(0x7F, count), "35"});
        break;
    default:
        if (count == 1)
            s = {"26 05"};
        // Clears the sent and retry flags in STATUS, flushes the transmit FIFO, then loads the
        // payload.
        s.insert(s.end(), {"27 30", "e1", packet_after(0xA0, count)});
        break;
    }
    return s;
}

class TestRfTest : public ::testing::Test {
protected:
    // Options take effect when start() sends PROTOCMD_INIT, so a test that needs other values
    // changes them before calling it.
    void SetUp() override
    {
        test_reset_firmware();
        test_fit_all_modules();
        Model.protocol = PROTOCOL_TESTRF;
        Model.proto_opts[kPower] = TXPOWER_30mW;
        Model.proto_opts[kChannel] = 42;
        Model.proto_opts[kRate] = 10;
    }
    void TearDown() override { CLOCK_StopTimer(); }
    // Returns the chosen chip's transfers and takes them out of the capture; the later checks for
    // an empty bus rely on reads consuming what they return. Transfers of the other chips stay
    // until cap.clear().
    Strings start(int chip)
    {
        Model.proto_opts[kRadio] = (s16)chip;
        testing::internal::CaptureStdout();
        TESTRF_Cmds(PROTOCMD_INIT);
        console = testing::internal::GetCapturedStdout();
        return cap.hex(chip);
    }

    radio::Capture cap;
    radio::Script script;
    std::string console;
};

struct ChipCase {
    int chip;
    Strings (*setup)();
};

// ChipCase stores a function without parameters, so the plain variant needs this wrapper.
Strings nrf_plain()
{
    return nrf_setup(false);
}

const ChipCase kChips[] = {
    {CYRF6936, cyrf_setup}, {A7105, a7105_setup}, {CC2500, cc2500_setup}, {NRF24L01, nrf_plain}};

TEST_F(TestRfTest, EachChipIsSetUpRegisterByRegister)
{
    for (const auto &c : kChips) {
        Strings got = start(c.chip);
        EXPECT_EQ(console, "TestRF: Proto: " + std::to_string(c.chip) + "\n");
        Strings want = c.setup();
        // The chip resets of the fitted modules come first (only the nRF24L01's shows on the bus)
        if (c.chip == NRF24L01)
            got.erase(got.begin(), got.begin() + 5);
        EXPECT_EQ(got, want) << "chip " << c.chip;
        // Each start also resets the fitted nRF24L01, which leaves five transfers in its capture.
        // Without the clear, those of the earlier rounds would still precede its own set-up, where
        // only five are erased.
        CLOCK_StopTimer();
        cap.clear();
    }
}

TEST_F(TestRfTest, EachChipSendsItsCountingPacketAtTheChosenRate)
{
    for (const auto &c : kChips) {
        start(c.chip);
        cap.clear();
        // Stopping one step short and then advancing by one pins the exact moment: silence at
        // 19999, the packet at 20000. The same pair below checks the interval, rate 10 x 1000 =
        // 10000.
        CLOCK_AdvanceMs(20000 - 1);
        EXPECT_TRUE(cap.hex(c.chip).empty()) << "chip " << c.chip;
        CLOCK_AdvanceMs(1);                 // the first packet 20000 after the start
        EXPECT_EQ(cap.hex(c.chip), packet_ops(c.chip, 1)) << "chip " << c.chip;
        CLOCK_AdvanceMs(10000 - 1);
        EXPECT_TRUE(cap.hex(c.chip).empty()) << "chip " << c.chip;
        CLOCK_AdvanceMs(1);                 // then every "Rate(ms)" x 1000
        EXPECT_EQ(cap.hex(c.chip), packet_ops(c.chip, 2)) << "chip " << c.chip;
        CLOCK_StopTimer();
    }
}

TEST_F(TestRfTest, PowerIsWrittenAgainWhenTheCounterWrapsToOne)
{
    Model.proto_opts[kRate] = 5;
    start(CC2500);
    int power_writes = 0;
    // The first pass reaches packet 1 and the other 256 reach packets 2 to 257. Packet 256 carries
    // count 0 and packet 257 carries 1, so power is written a second time.
    for (int n = 0; n <= 256; n++) {        // packets 1 to 257
        CLOCK_AdvanceMs(n == 0 ? 20000 : 5000);
        for (const auto &h : cap.hex(CC2500))
            if (h == "3e bb")
                power_writes++;
    }
    EXPECT_EQ(power_writes, 2);             // packets 1 and 257 (the set-up was taken by start)
}

TEST_F(TestRfTest, LongestRateReturnsFiftyThousand)
{
    Model.proto_opts[kRate] = 50;
    start(CYRF6936);
    CLOCK_AdvanceMs(20000);
    // Drops the set-up leftovers and packet 1, so that only the interval before packet 2 is
    // measured: 50 x 1000 = 50000, more than a signed 16-bit number holds.
    cap.clear();
    CLOCK_AdvanceMs(50000 - 1);
    EXPECT_TRUE(cap.hex().empty());
    CLOCK_AdvanceMs(1);
    EXPECT_EQ(cap.hex(CYRF6936), packet_ops(CYRF6936, 2));
}

TEST_F(TestRfTest, Bk2421GetsItsBankOneRegisters)
{
    // Must be in place before start(), since the status is read during set-up.
    script.status(NRF24L01, 0x8E);          // bit 7 of STATUS: the bank switch answered
    Strings got = start(NRF24L01);
    got.erase(got.begin(), got.begin() + 5);
    EXPECT_EQ(got, nrf_setup(true));
    EXPECT_EQ(console, "TestRF: Proto: 3\n");   // no chip messages
}

TEST_F(TestRfTest, ChipThatIsNotFittedStaysSilent)
{
    Transmitter.module_enable[CC2500].port = 0;
    start(CC2500);
    EXPECT_EQ(console, "");
    // Long enough for nine packets at rate 10, at 20000, 30000 and so on up to 100000, had the
    // timer been started.
    CLOCK_AdvanceMs(100000);
    EXPECT_TRUE(cap.hex(CC2500).empty());
}

TEST_F(TestRfTest, RadioOutsideTheListIsNotAChip)
{
    start(7);
    EXPECT_EQ(console, "");
    CLOCK_AdvanceMs(100000);
    EXPECT_TRUE(cap.hex(CYRF6936).empty());
}

TEST_F(TestRfTest, OptionChangeStartsTheChosenChipAgain)
{
    start(CYRF6936);
    cap.clear();
    Model.proto_opts[kRadio] = CC2500;
    testing::internal::CaptureStdout();
    // No PROTOCMD_DEINIT comes first: the option change alone has to run the full set-up of the
    // new chip.
    TESTRF_Cmds(PROTOCMD_SETOPTIONS);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "TestRF: Proto: 2\n");
    Strings got = cap.hex(CC2500);
    EXPECT_EQ(got, cc2500_setup());
    CLOCK_AdvanceMs(20000);
    EXPECT_EQ(cap.hex(CC2500), packet_ops(CC2500, 1));   // the count starts again
}

TEST_F(TestRfTest, DeinitStopsTheTimerAndResetsTheFittedChips)
{
    start(CYRF6936);
    cap.clear();
    TESTRF_Cmds(PROTOCMD_DEINIT);
    EXPECT_EQ(cap.hex(NRF24L01).size(), 5u);    // the nRF24L01 reset: flushes, status and power down
    CLOCK_AdvanceMs(100000);
    EXPECT_TRUE(cap.hex(CYRF6936).empty());
    // The read above already took the first reset's transfers, so an empty capture after the
    // second DEINIT shows that a chip with port 0 is not reset.
    Transmitter.module_enable[NRF24L01].port = 0;
    TESTRF_Cmds(PROTOCMD_DEINIT);
    EXPECT_TRUE(cap.hex(NRF24L01).empty());
}

TEST_F(TestRfTest, AnswersTheFrameworksQuestions)
{
    EXPECT_EQ(TESTRF_Cmds(PROTOCMD_CHECK_AUTOBIND), 1);
    EXPECT_EQ(TESTRF_Cmds(PROTOCMD_NUMCHAN), 12);
    EXPECT_EQ(TESTRF_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 6);
    EXPECT_EQ(TESTRF_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_UNSUPPORTED);
    EXPECT_EQ(TESTRF_Cmds(PROTOCMD_CURRENT_ID), 0);
    // The command's integer result carries a pointer to one flat list: each option name is
    // followed by its values, so the names sit at 0, 6, 10 and 14, and a null at 18 ends the list.
    const char **opts = reinterpret_cast<const char **>(TESTRF_Cmds(PROTOCMD_GETOPTIONS));
    ASSERT_NE(opts, nullptr);
    EXPECT_STREQ(opts[0], "Radio");
    EXPECT_STREQ(opts[4], "NRF24L01");
    EXPECT_STREQ(opts[6], "Tx Power");
    EXPECT_STREQ(opts[10], "RF Channel");
    EXPECT_STREQ(opts[14], "Rate(ms)");
    EXPECT_EQ(opts[18], nullptr);
}

} // namespace
