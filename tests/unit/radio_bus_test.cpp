// The emulated radio bus and the radio log: echo bus, chip-select brackets,
// the ring and its overflow, and the lines written to the log file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "protocol/spi/cc2500.h"
#include "protocol/spi/cyrf6936.h"
#include "protocol/spi/nrf24l01.h"
#include "support/firmware_reset.h"
#include "support/radio_capture.h"
#include "target.h"
#include "target/common/emu/radio_bus.h"

namespace {

using Lines = std::vector<std::string>;

// Lines come back without their newline. A file that can't be opened gives an empty list, so
// callers check the size before they index into it.
std::vector<std::string> read_lines(const std::string &path)
{
    std::ifstream f(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);)
        lines.push_back(l);
    return lines;
}

// Gives each test a log file of its own and an empty ring, so that line counts and drop counts
// depend only on what the test sends.
class RadioLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        char tmpl[] = "/tmp/radiologXXXXXX";
        // mkstemp writes the chosen name over the X's, which is why tmpl is a writable array. Only
        // the name is needed afterwards, as the log opens the file by path.
        int fd = mkstemp(tmpl);
        ASSERT_GE(fd, 0);
        close(fd);
        path = tmpl;
        RADIOLOG_Clear();
    }
    void TearDown() override
    {
        // The log is closed before the ring is emptied and the file removed, so nothing is left
        // open on the unlinked path for the next test.
        RADIOLOG_Close();
        RADIOLOG_Clear();
        unlink(path.c_str());
    }
    std::string path;
};

TEST(RadioBus, TransferEchoesTheByteAndTheThreeWireReadGivesZero)
{
    EXPECT_EQ(PROTOSPI_xfer(0x5A), 0x5A);
    EXPECT_EQ(PROTOSPI_read3wire(), 0);
    EXPECT_EQ(SPI_ConfigSwitch(0x0F, 0x0E), 1);
    EXPECT_EQ(SPI_ProtoGetPinConfig(CYRF6936, 1), 0);
}

TEST(RadioBus, EachChipSelectBracketIsOneTransaction)
{
    radio::Capture cap;
    PROTO_CS_LO(CC2500);
    PROTOSPI_xfer(0x01);
    PROTOSPI_xfer(0x02);
    PROTO_CS_HI(CC2500);
    PROTOSPI_xfer(0x03);                  // outside any bracket: not recorded
    PROTO_CS_LO(NRF24L01);
    PROTOSPI_xfer(0x04);
    PROTO_CS_HI(NRF24L01);
    std::vector<radio::Xfer> x = cap.take();
    ASSERT_EQ(x.size(), 2u);
    EXPECT_EQ(x[0].module, CC2500);
    EXPECT_EQ(radio::hex(x[0].out), "01 02");
    EXPECT_EQ(x[1].module, NRF24L01);
    EXPECT_EQ(radio::hex(x[1].out), "04");
}

TEST(RadioBus, NothingIsRecordedWithoutALogOrACapture)
{
    // Empties the ring first, or a transaction left by an earlier test could be returned by
    // RADIOLOG_Next below.
    RADIOLOG_Clear();
    CYRF_WriteRegister(CYRF_00_CHANNEL, 1);
    RadioXfer x;
    EXPECT_EQ(RADIOLOG_Next(&x), 0);
}

TEST(RadioBus, ABracketOpenedInsideAnotherIsRecordedOnItsOwn)
{
    // The timer context may pre-empt the main context in the middle of a transaction.
    radio::Capture cap;
    PROTO_CS_LO(CYRF6936);
    PROTOSPI_xfer(0x80);
    // The strobe opens and closes its own bracket while the CYRF6936 is still selected. The 0x17
    // that follows must still join the outer transaction, giving "80 17" and not a third entry.
    CC2500_Strobe(CC2500_SIDLE);
    PROTOSPI_xfer(0x17);
    PROTO_CS_HI(CYRF6936);
    EXPECT_EQ(cap.hex(), (Lines{"80 17", "36"}));   // in the order they started
}

TEST(RadioBus, FullRingDropsAndCountsWithoutBlocking)
{
    radio::Capture cap;
    // Each channel change is one transaction, so ten more than the ring holds must give exactly
    // ten drops. The mask in the loop keeps the channel within 0 to 127.
    u32 n = RADIOLOG_Capacity() + 10;
    for (u32 i = 0; i < n; i++)
        CYRF_ConfigRFChannel(i & 0x7F);
    EXPECT_EQ(RADIOLOG_Dropped(), 10u);
    // Taking the records also empties the ring, which is why the next channel change is the only
    // one in the last check.
    EXPECT_EQ(cap.take().size(), RADIOLOG_Capacity());
    CYRF_ConfigRFChannel(1);              // room again
    EXPECT_EQ(cap.hex(), (Lines{"80 01"}));
}

TEST(RadioBus, ScriptedResponderAnswersEveryByte)
{
    radio::Script script;
    script.answer(CYRF6936, CYRF_13_RSSI, {0x11});
    EXPECT_EQ(CYRF_ReadRegister(CYRF_13_RSSI), 0x11);
    EXPECT_EQ(CYRF_ReadRegister(CYRF_13_RSSI), 0x00);   // used up: the bare bus again
    // Two reads were made but only one answer was scripted, so the count stays at one.
    EXPECT_EQ(script.used(), 1);
}

TEST(RadioBus, LongTransactionsAreCutAndSaySo)
{
    radio::Capture cap;
    u8 big[100] = {};
    CC2500_WriteRegisterMulti(CC2500_3F_TXFIFO, big, 100);
    std::vector<radio::Xfer> x = cap.take();
    ASSERT_EQ(x.size(), 1u);
    EXPECT_EQ(x[0].out.size(), (size_t)RADIOLOG_MAX_BYTES);
    // The line gives the full length, 100 data bytes plus the register byte sent before them,
    // although fewer bytes are stored.
    EXPECT_NE(x[0].line.find("(101 bytes, cut)"), std::string::npos);
}

TEST_F(RadioLog, FileHoldsAHeaderThenOneLinePerTransaction)
{
    RADIOLOG_Open(path.c_str());
    // Sets the time stamp checked below: 7 ms appears in the log as 7000, so stamps are in
    // microseconds.
    CLOCK_AdvanceMs(7);
    CYRF_WriteRegister(CYRF_0F_XACT_CFG, 0x28);
    NRF24L01_Initialize();
    NRF24L01_SetPower(TXPOWER_150mW);
    RADIOLOG_Drain();
    Lines lines = read_lines(path);
    ASSERT_GE(lines.size(), 3u);
    size_t first = 0;
    // The header may have any number of '#' lines, so the transactions are located relative to its
    // end.
    while (first < lines.size() && lines[first][0] == '#')
        first++;
    ASSERT_GE(first, 1u);                 // a header
    // Two lines for three radio calls: NRF24L01_Initialize is expected to put nothing on the bus.
    ASSERT_EQ(lines.size() - first, 2u);
    // The first byte is the register number with the write bit set: 0x80 | 0x0F gives 8f here, and
    // 0x20 | 0x06 gives 26 on the next line.
    EXPECT_EQ(lines[first], "7000 CYRF6936 8f 28 # write CYRF_0F_XACT_CFG = 0x28");
    EXPECT_EQ(lines[first + 1], "7000 NRF24L01 26 0f # write NRF24L01_06_RF_SETUP = 0x0f");
}

TEST_F(RadioLog, EveryTransactionLineCanBeParsed)
{
    RADIOLOG_Open(path.c_str());
    u8 pkt[16] = {};
    CYRF_WriteDataPacket(pkt);
    CC2500_WriteData(pkt, 8);
    NRF24L01_FlushTx();
    // There is no drain before this, so closing must itself write out what the ring still holds.
    RADIOLOG_Close();
    const std::regex line(R"(^[0-9]+ (CYRF6936|A7105|CC2500|NRF24L01)( [0-9a-f]{2})+ # .+$)");
    int transactions = 0;
    for (const std::string &l : read_lines(path)) {
        if (l[0] == '#')
            continue;
        EXPECT_TRUE(std::regex_match(l, line)) << l;
        transactions++;
    }
    EXPECT_EQ(transactions, 4 + 3 + 1);
}

TEST_F(RadioLog, OverflowIsReportedOnceWhereTheGapIs)
{
    RADIOLOG_Open(path.c_str());
    // Five transactions more than fit, which is the number the dropped line has to report.
    for (u32 i = 0; i < RADIOLOG_Capacity() + 5; i++)
        CYRF_ConfigRFChannel(3);
    RADIOLOG_Drain();
    CYRF_ConfigRFChannel(9);
    RADIOLOG_Drain();
    // A second drain with nothing new must not repeat the report, or dropped_lines would reach 2.
    RADIOLOG_Drain();
    Lines lines = read_lines(path);
    int dropped_lines = 0;
    for (const std::string &l : lines) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        if (l.rfind("# dropped", 0) == 0) {
            dropped_lines++;
            EXPECT_EQ(l, "# dropped 5 transactions (trace ring full)");
        }
    }
    EXPECT_EQ(dropped_lines, 1);
    EXPECT_EQ(lines.back(), "0 CYRF6936 80 09 # write CYRF_00_CHANNEL = 0x09");
}

} // namespace
