// A7105 driver: the bytes each operation puts on the radio bus.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "protocol/spi/a7105.h"
#include "support/radio_capture.h"

namespace {

using Lines = std::vector<std::string>;

// One row of the table: bytes holds one string per chip-select bracket, in the order sent.
struct OpCase {
    const char *name;
    std::function<void()> op;
    Lines bytes;
};

TEST(A7105, EachOperationSendsItsBytes)
{
    radio::Capture cap;
    // Static, so the lambda below can use it without a capture.
    static u8 data[3] = {0x01, 0x02, 0x03};
    // A read sets 0x40 in the address: register 0x10 goes out as 50 and the FIFO at 0x05 as 45.
    // Reading two FIFO bytes takes two brackets after the f0 strobe.
    const OpCase cases[] = {
        {"write register", [] { A7105_WriteReg(A7105_28_TX_TEST, 0x1F); }, {"28 1f"}},
        {"read register sends only the address", [] { A7105_ReadReg(A7105_10_PLL_II); }, {"50"}},
        {"strobe", [] { A7105_Strobe(A7105_TX); }, {"d0"}},
        {"id most significant byte first", [] { A7105_WriteID(0x5475C52A); }, {"06 54 75 c5 2a"}},
        {"packet: fifo, channel, transmit", [] { A7105_WriteData(data, 3, 0x22); }, {"e0 05 01 02 03", "0f 22", "d0"}},
        {"read fifo", [] { u8 b[2]; A7105_ReadData(b, 2); }, {"f0", "45", "45"}},
        {"transmit mode", [] { A7105_SetTxRxMode(TX_EN); }, {"0b 33", "0c 31"}},
        {"receive mode", [] { A7105_SetTxRxMode(RX_EN); }, {"0b 31", "0c 33"}},
        {"radio off", [] { A7105_SetTxRxMode(TXRX_OFF); }, {"0b 33", "0c 33"}},
        {"driver reset", [] { A7105_ResetChip(); }, {"00 00", "0b 33", "0c 33", "50", "a0"}},
    };
    for (const OpCase &c : cases) {
        cap.clear();
        c.op();
        EXPECT_EQ(cap.hex(), c.bytes) << c.name;
    }
}

// Level 5 gives 0x17, which is 2 << 3 | 7, and level 6 gives 0x1f, which is 3 << 3 | 7. Level 7
// sends the same byte as level 6.
TEST(A7105, PowerLevelsMapToAmplifierCurrentAndBufferGain)
{
    radio::Capture cap;
    // (PAC << 3) | TBG for levels 0..7; out of range the lowest setting.
    const struct {
        int power;
        const char *bytes;
    } cases[] = {
        {0, "28 00"}, {1, "28 01"}, {2, "28 02"}, {3, "28 04"}, {4, "28 0d"},
        {5, "28 17"}, {6, "28 1f"}, {7, "28 1f"}, {8, "28 00"}, {-1, "28 00"},
    };
    for (const auto &c : cases) {
        cap.clear();
        A7105_SetPower(c.power);
        EXPECT_EQ(cap.hex(), (Lines{c.bytes})) << "power " << c.power;
    }
}

// The answer is keyed by the command byte as sent, 0x50, read bit included. The incoming side
// holds one byte more than was sent, because the three-wire byte is clocked in only.
TEST(A7105, RegisterReadUsesTheThreeWireLine)
{
    radio::Capture cap;
    radio::Script script;
    script.answer(A7105, 0x40 | A7105_10_PLL_II, {0x9E});
    EXPECT_EQ(A7105_ReadReg(A7105_10_PLL_II), 0x9E);
    std::vector<radio::Xfer> x = cap.take();
    ASSERT_EQ(x.size(), 1u);
    EXPECT_EQ(x[0].in.size(), 2u);     // command byte plus the 3-wire byte
    EXPECT_EQ(x[0].decoded, "read A7105_10_PLL_II = 0x9e");
}

// Two separate answers are queued because each FIFO byte is read in its own transaction. A single
// answer {0xAB, 0xCD} would supply only the first byte, as the second read starts a new
// transaction.
TEST(A7105, FifoReadReturnsEachByte)
{
    radio::Capture cap;
    radio::Script script;
    script.answer(A7105, 0x40 | A7105_05_FIFO_DATA, {0xAB});
    script.answer(A7105, 0x40 | A7105_05_FIFO_DATA, {0xCD});
    u8 b[2] = {};
    A7105_ReadData(b, 2);
    EXPECT_EQ(b[0], 0xAB);
    EXPECT_EQ(b[1], 0xCD);
}

// The script is created only after the first call, so that call finds no scripted answer and has
// to fail.
TEST(A7105, DriverResetSucceedsOnlyWhenPllReadsItsResetValue)
{
    radio::Capture cap;
    EXPECT_EQ(A7105_ResetChip(), 0);   // the bare 3-wire line reads 0
    radio::Script script;
    script.answer(A7105, 0x40 | A7105_10_PLL_II, {0x9E});
    EXPECT_EQ(A7105_ResetChip(), 1);
}

// Unlike A7105_ResetChip(), which sends the reset sequence, this call must leave the capture
// empty.
TEST(A7105, EmulatedResetReportsSuccessWithoutTouchingTheBus)
{
    radio::Capture cap;
    EXPECT_EQ(A7105_Reset(), 1);
    EXPECT_TRUE(cap.hex().empty());
}

// The strobe and the FIFO write share one bracket, so they decode into a single line joined by a
// semicolon. The length counts the 4 data bytes without the address.
TEST(A7105, TraceNamesStrobesAndTheFifo)
{
    radio::Capture cap;
    u8 data[4] = {};
    A7105_WriteData(data, 4, 5);
    EXPECT_EQ(cap.decoded(), (Lines{"strobe A7105_RST_WRPTR; write A7105_05_FIFO_DATA len 4",
                                    "write A7105_0F_PLL_I = 0x05", "strobe A7105_TX"}));
}

} // namespace
