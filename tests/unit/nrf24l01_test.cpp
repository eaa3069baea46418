// nRF24L01 driver: the bytes each operation puts on the radio bus.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "protocol/protocols.h"
#include "protocol/spi/nrf24l01.h"
#include "support/radio_capture.h"

namespace {

using Lines = std::vector<std::string>;

// Compares what the driver puts on the bus with expected hex strings, one per transaction. The
// capture is a member, so it already exists when SetUp runs. A test that doesn't clear it
// therefore also expects NRF24L01_Initialize to send nothing.
class Nrf24l01 : public ::testing::Test {
protected:
    void SetUp() override { NRF24L01_Initialize(); }
    radio::Capture cap;
};

// The return value of op is dropped; return values have tests of their own below.
struct OpCase {
    const char *name;
    std::function<void()> op;
    Lines bytes;
};

TEST_F(Nrf24l01, EachOperationSendsItsBytes)
{
    // Static so that the lambdas can use it without a capture.
    static u8 addr[5] = {0x66, 0x88, 0x68, 0x68, 0x68};
    // A register write sends 0x20 plus the register number, so register 5 becomes 25. A number
    // passed as 0x25 is cut to its low five bits first and gives the same byte. Reads send one ff
    // for each byte they want back.
    const OpCase cases[] = {
        {"write register", [] { NRF24L01_WriteReg(NRF24L01_05_RF_CH, 0x08); }, {"25 08"}},
        {"register number is masked", [] { NRF24L01_WriteReg(0x25, 0x01); }, {"25 01"}},
        {"multi-byte register", [] { NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, addr, 5); }, {"30 66 88 68 68 68"}},
        {"read register", [] { NRF24L01_ReadReg(NRF24L01_07_STATUS); }, {"07 ff"}},
        {"read multi-byte register", [] { u8 b[5]; NRF24L01_ReadRegisterMulti(NRF24L01_0A_RX_ADDR_P0, b, 5); },
         {"0a ff ff ff ff ff"}},
        {"write payload", [] { NRF24L01_WritePayload(addr, 3); }, {"a0 66 88 68"}},
        {"read payload", [] { u8 b[2]; NRF24L01_ReadPayload(b, 2); }, {"61 ff ff"}},
        {"flush tx", [] { NRF24L01_FlushTx(); }, {"e1"}},
        {"flush rx", [] { NRF24L01_FlushRx(); }, {"e2"}},
        {"status", [] { NRF24L01_GetStatus(); }, {"ff"}},
        {"dynamic payload size", [] { NRF24L01_GetDynamicPayloadSize(); }, {"60 ff"}},
        {"activate", [] { NRF24L01_Activate(0x73); }, {"50 73"}},
        {"transmit mode", [] { NRF24L01_SetTxRxMode(TX_EN); }, {"27 70", "20 0e"}},
        {"receive mode", [] { NRF24L01_SetTxRxMode(RX_EN); }, {"27 70", "20 0f"}},
        {"powered down", [] { NRF24L01_SetTxRxMode(TXRX_OFF); }, {"20 08"}},
        {"reset", [] { NRF24L01_Reset(); }, {"e1", "e2", "ff", "07 ff", "20 08"}},
    };
    for (const OpCase &c : cases) {
        // Leaves in the capture just the transactions of this operation.
        cap.clear();
        c.op();
        EXPECT_EQ(cap.hex(), c.bytes) << c.name;
    }
}

// The driver has to remember the register value between the calls. From 0f to 27 the data rate
// bits change from 08 to 20, while the lower bits 07 stay as SetPower left them.
TEST_F(Nrf24l01, BitrateAfterPowerKeepsBothInRfSetup)
{
    NRF24L01_SetPower(TXPOWER_150mW);
    NRF24L01_SetBitrate(NRF24L01_BR_250K);
    EXPECT_EQ(cap.hex(), (Lines{"26 0f", "26 27"}));
}

TEST_F(Nrf24l01, BitratesSetTheirDataRateBits)
{
    const struct {
        u8 rate;
        const char *bytes;
    } cases[] = {{NRF24L01_BR_1M, "26 07"}, {NRF24L01_BR_2M, "26 0f"}, {NRF24L01_BR_250K, "26 27"}};
    for (const auto &c : cases) {
        // Gives each rate the same starting value, so no case depends on the one before.
        NRF24L01_Initialize();
        cap.clear();
        NRF24L01_SetBitrate(c.rate);
        EXPECT_EQ(cap.hex(), (Lines{c.bytes})) << "rate " << int(c.rate);
    }
}

TEST_F(Nrf24l01, PowerLevelsMapToTheFourChipLevels)
{
    // Indexed by the power argument. The level sits in the bits 06, and eight arguments share four
    // levels. Only index 5 gives 0d, which is why the value past the end below must land there.
    const char *expect[8] = {"26 09", "26 09", "26 09", "26 0b", "26 0b", "26 0d", "26 0f", "26 0f"};
    for (u8 p = 0; p < 8; p++) {
        NRF24L01_Initialize();
        cap.clear();
        NRF24L01_SetPower(p);
        EXPECT_EQ(cap.hex(), (Lines{expect[p]})) << "power " << int(p);
    }
    NRF24L01_Initialize();
    cap.clear();
    NRF24L01_SetPower(8 + TXPOWER_30mW);        // out of range: the low bits count
    EXPECT_EQ(cap.hex(), (Lines{"26 0d"}));
}

TEST_F(Nrf24l01, CommandsReturnTheStatusClockedOutWithTheCommandByte)
{
    radio::Script script;
    script.status(NRF24L01, 0x2E);
    EXPECT_EQ(NRF24L01_WriteReg(NRF24L01_05_RF_CH, 1), 0x2E);
    EXPECT_EQ(NRF24L01_FlushTx(), 0x2E);
    EXPECT_EQ(NRF24L01_Activate(0x53), 0x2E);
    EXPECT_EQ(NRF24L01_GetStatus(), 0x2E);
}

TEST_F(Nrf24l01, RegisterReadReturnsTheValueNotTheStatus)
{
    // The status byte and the register content are given different values, so returning the wrong
    // one of the two shows, even though the register read is STATUS itself.
    radio::Script script;
    script.status(NRF24L01, 0x0E);
    script.answer(NRF24L01, NRF24L01_07_STATUS, {0x20});
    EXPECT_EQ(NRF24L01_ReadReg(NRF24L01_07_STATUS), 0x20);
}

TEST_F(Nrf24l01, ResetAlwaysSucceeds)
{
    EXPECT_EQ(NRF24L01_Reset(), 1);
}

// Checks the readable form of the capture, which names the register or command in place of its
// number.
TEST_F(Nrf24l01, TraceNamesRegistersPayloadsAndCommands)
{
    u8 p[4] = {};
    NRF24L01_WriteReg(NRF24L01_06_RF_SETUP, 0x27);
    NRF24L01_WritePayload(p, 4);
    NRF24L01_FlushTx();
    NRF24L01_ReadReg(NRF24L01_07_STATUS);
    EXPECT_EQ(cap.decoded(), (Lines{"write NRF24L01_06_RF_SETUP = 0x27", "write payload len 4", "command FLUSH_TX",
                                    "read NRF24L01_07_STATUS = 0xff"}));
}

} // namespace
