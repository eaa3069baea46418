// CC2500 driver: the bytes each operation puts on the radio bus.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/tx.h"
#include "protocol/spi/cc2500.h"
#include "support/firmware_reset.h"
#include "support/radio_capture.h"

namespace {

using Lines = std::vector<std::string>;

class Cc2500 : public ::testing::Test {
protected:
    void SetUp() override { test_reset_firmware(); }
    radio::Capture cap;
};

struct OpCase {
    const char *name;
    std::function<void()> op;
    // One string per bus transfer, its bytes in hex.
    Lines bytes;
};

TEST_F(Cc2500, EachOperationSendsItsBytes)
{
    // Static, because the lambdas below capture nothing and can still name an object of static
    // storage.
    static u8 data[3] = {0x01, 0x02, 0x03};
    // The first byte is the register address, plus 0x80 for a read and 0x40 for a burst: 0x0E read
    // is 8e, 0x0D written as a burst is 4d, and the FIFO at 0x3F gives 7f or ff. Reads clock out a
    // 00 for each byte wanted.
    const OpCase cases[] = {
        {"write register", [] { CC2500_WriteReg(CC2500_0E_FREQ1, 0x58); }, {"0e 58"}},
        {"read register", [] { CC2500_ReadReg(CC2500_0E_FREQ1); }, {"8e 00"}},
        {"burst write", [] { CC2500_WriteRegisterMulti(CC2500_0D_FREQ2, data, 3); }, {"4d 01 02 03"}},
        {"burst read", [] { u8 b[2]; CC2500_ReadRegisterMulti(CC2500_0D_FREQ2, b, 2); }, {"cd 00 00"}},
        {"strobe", [] { CC2500_Strobe(CC2500_SIDLE); }, {"36"}},
        {"packet: flush, fifo, transmit", [] { CC2500_WriteData(data, 3); }, {"3b", "7f 01 02 03", "35"}},
        {"read fifo", [] { u8 b[3]; CC2500_ReadData(b, 3); }, {"ff 00 00 00"}},
        {"transmit mode", [] { CC2500_SetTxRxMode(TX_EN); }, {"00 2f", "02 6f"}},
        {"receive mode", [] { CC2500_SetTxRxMode(RX_EN); }, {"02 2f", "00 6f"}},
        {"radio off", [] { CC2500_SetTxRxMode(TXRX_OFF); }, {"00 2f", "02 2f"}},
        {"driver reset", [] { CC2500_ResetChip(); }, {"30", "00 2f", "02 2f", "8e 00"}},
    };
    for (const OpCase &c : cases) {
        cap.clear();
        c.op();
        EXPECT_EQ(cap.hex(), c.bytes) << c.name;
    }
}

TEST_F(Cc2500, SwappedWiringExchangesTheTwoGdoPins)
{
    // With 1 here, transmit mode sends what receive mode sends by default, and the other way
    // round.
    Transmitter.module_config[CC2500] = 1;
    CC2500_SetTxRxMode(TX_EN);
    CC2500_SetTxRxMode(RX_EN);
    EXPECT_EQ(cap.hex(), (Lines{"02 2f", "00 6f", "00 2f", "02 6f"}));
}

TEST_F(Cc2500, PowerLevelsUseThePaTableAndLevelSevenAbove)
{
    const struct {
        int power;
        const char *bytes;
    } cases[] = {
        {0, "3e c6"}, {1, "3e 97"}, {2, "3e 6e"}, {3, "3e 7f"}, {4, "3e a9"},
        {5, "3e bb"}, {6, "3e fe"}, {7, "3e ff"}, {9, "3e ff"}, {-1, "3e ff"},
    };
    for (const auto &c : cases) {
        cap.clear();
        // Anything outside 0 to 7 gets the highest level: -1 sends ff as 9 does, not the lowest
        // entry.
        CC2500_SetPower(c.power);
        EXPECT_EQ(cap.hex(), (Lines{c.bytes})) << "power " << c.power;
    }
}

TEST_F(Cc2500, DriverResetSucceedsOnlyWhenFreq1ReadsItsPowerOnValue)
{
    // Without a script the read is answered with 00, which is not the expected 0xC4, so the reset
    // fails.
    EXPECT_EQ(CC2500_ResetChip(), 0);
    radio::Script script;
    script.answer(CC2500, 0x80 | CC2500_0E_FREQ1, {0xC4});
    EXPECT_EQ(CC2500_ResetChip(), 1);
}

TEST_F(Cc2500, EmulatedResetReportsSuccessWithoutTouchingTheBus)
{
    EXPECT_EQ(CC2500_Reset(), 1);
    EXPECT_TRUE(cap.hex().empty());
}

TEST_F(Cc2500, FifoReadReturnsTheReceivedBytes)
{
    radio::Script script;
    script.answer(CC2500, 0xC0 | CC2500_3F_RXFIFO, {9, 8, 7});
    u8 b[3] = {};
    // The three answers follow the header byte, 0xC0 | 0x3F = 0xFF, so b holds payload only.
    CC2500_ReadData(b, 3);
    EXPECT_EQ(std::vector<u8>(b, b + 3), (std::vector<u8>{9, 8, 7}));
}

TEST_F(Cc2500, TraceNamesStrobesRegistersAndTheFifo)
{
    u8 data[5] = {};
    CC2500_WriteData(data, 5);
    CC2500_WriteReg(CC2500_0E_FREQ1, 0x58);
    // 0x3B is also the address of the SFTX strobe; the burst bit makes it a read of the status
    // register, and the trace must tell the two apart.
    CC2500_ReadReg(CC2500_3B_RXBYTES | CC2500_READ_BURST);
    EXPECT_EQ(cap.decoded(), (Lines{"strobe CC2500_SFTX", "write CC2500_3F_FIFO len 5", "strobe CC2500_STX",
                                    "write CC2500_0E_FREQ1 = 0x58", "read CC2500_3B_RXBYTES = 0x00"}));
}

} // namespace
