// CYRF6936 driver: the bytes each operation puts on the radio bus.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/tx.h"
#include "protocol/spi/cyrf6936.h"
#include "support/firmware_reset.h"
#include "support/radio_capture.h"
#include "target.h"
#include "target/common/emu/radio_bus.h"

namespace {

using Lines = std::vector<std::string>;

// Runs single CYRF6936 driver calls and compares the traffic they put on the radio bus with
// expected text, one line of hex per transfer. The capture is a fixture member, so it exists
// before SetUp resets the firmware and records from then on. Tests that need the chip to answer
// queue replies in a radio::Script before the driver call; a register read with no scripted reply
// gets 0. CyrfChannelSearch builds on this to feed the channel scan a signal level for each
// channel and check which channels it picks.
class Cyrf6936 : public ::testing::Test {
protected:
    void SetUp() override { test_reset_firmware(); }
    radio::Capture cap;
};

struct OpCase {
    const char *name;
    std::function<void()> op;
    Lines bytes;
};

TEST_F(Cyrf6936, EachOperationSendsItsBytes)
{
    // Static storage lets the lambdas in the table use these arrays without capturing them.
    static const u8 sop[8] = {0x3C, 0x37, 0xCC, 0x91, 0xE2, 0xF8, 0xCC, 0x91};
    static const u8 data[3] = {0xB1, 0xB2, 0xB3};
    static u8 packet[16];
    for (int i = 0; i < 16; i++)
        packet[i] = i;
    // Each expected line starts with the register number, with 0x80 added for a write: register
    // 0x0F is written as 8f and register 0x10 read as 10. Values wider than a byte go low byte
    // first, so seed 0x1234 puts 34 in register 0x15 and 12 in 0x16. The two power rows read
    // TX_CFG first, get 0 from the unscripted bus, and write back just the power bits: 9 & 7 gives
    // 1.
    const OpCase cases[] = {
        {"write register", [] { CYRF_WriteRegister(CYRF_0F_XACT_CFG, 0x24); }, {"8f 24"}},
        {"read register", [] { CYRF_ReadRegister(CYRF_10_FRAMING_CFG); }, {"10 00"}},
        {"transmit mode", [] { CYRF_SetTxRxMode(TX_EN); }, {"8f 28", "8e 80"}},
        {"receive mode", [] { CYRF_SetTxRxMode(RX_EN); }, {"8f 2c", "8e 20"}},
        {"radio off", [] { CYRF_SetTxRxMode(TXRX_OFF); }, {"8f 24", "8e 00"}},
        {"channel", [] { CYRF_ConfigRFChannel(0x17); }, {"80 17"}},
        {"crc seed low byte first", [] { CYRF_ConfigCRCSeed(0x1234); }, {"95 34", "96 12"}},
        {"sop code", [] { CYRF_ConfigSOPCode(sop); }, {"a2 3c 37 cc 91 e2 f8 cc 91"}},
        {"data code", [] { CYRF_ConfigDataCode(sop, 4); }, {"a3 3c 37 cc 91"}},
        {"preamble low middle high", [] { CYRF_WritePreamble(0x333304); }, {"a4 04 33 33"}},
        {"start receive", [] { CYRF_StartReceive(); }, {"85 80"}},
        {"packet of given length", [] { CYRF_WriteDataPacketLen(data, 3); },
         {"81 03", "82 40", "a0 b1 b2 b3", "82 80"}},
        {"sixteen-byte packet", [] { CYRF_WriteDataPacket(packet); },
         {"81 10", "82 40", "a0 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f", "82 80"}},
        {"read receive buffer", [] { u8 b[4]; CYRF_ReadDataPacketLen(b, 4); }, {"21 00 00 00 00"}},
        {"power keeps the other bits of TX_CFG", [] { CYRF_SetPower(5); }, {"03 00", "83 05"}},
        {"power uses the low three bits", [] { CYRF_SetPower(9); }, {"03 00", "83 01"}},
        {"driver reset", [] { CYRF_ResetChip(); }, {"8c c0", "8d 04", "8f 24", "8e 00", "10 00"}},
    };
    for (const OpCase &c : cases) {
        // Without this, the lines of earlier rows would still be in the capture and every row
        // after the first would fail.
        cap.clear();
        c.op();
        EXPECT_EQ(cap.hex(), c.bytes) << c.name;
    }
}

TEST_F(Cyrf6936, EveryTransactionIsOneChipSelectOfTheCyrfModule)
{
    // A packet write makes four transfers, so the loop below sees register writes and a buffer
    // write. Length 3 leaves out the literal's terminating zero.
    CYRF_WriteDataPacketLen(reinterpret_cast<const u8 *>("abc"), 3);
    for (const radio::Xfer &x : cap.take())
        EXPECT_EQ(x.module, CYRF6936);
}

TEST_F(Cyrf6936, SetPowerReplacesOnlyTheLowThreeBits)
{
    radio::Script script;
    // 0x2A is 0010 1010; clearing the low three bits leaves 0x28, and adding power 5 gives the
    // expected 0x2D.
    script.answer(CYRF6936, CYRF_03_TX_CFG, {0x2A});
    CYRF_SetPower(5);
    EXPECT_EQ(cap.hex(), (Lines{"03 00", "83 2d"}));
}

TEST_F(Cyrf6936, DriverResetSucceedsOnlyWhenFramingConfigHoldsItsPowerOnValue)
{
    EXPECT_EQ(CYRF_ResetChip(), 0);                    // the bare bus answers 0
    // Declared after the first reset on purpose of order: that call has to meet the unscripted
    // bus, the next one the scripted value.
    radio::Script script;
    script.answer(CYRF6936, CYRF_10_FRAMING_CFG, {0xA5});
    EXPECT_EQ(CYRF_ResetChip(), 1);
}

// CYRF_Reset differs here from CYRF_ResetChip, which sends five transfers and judges the chip by
// its answer.
TEST_F(Cyrf6936, EmulatedResetReportsSuccessWithoutTouchingTheBus)
{
    EXPECT_EQ(CYRF_Reset(), 1);
    EXPECT_TRUE(cap.hex().empty());
}

TEST_F(Cyrf6936, ReceiveBufferReadReturnsTheChipsBytes)
{
    radio::Script script;
    script.answer(CYRF6936, CYRF_21_RX_BUFFER, {0x11, 0x22, 0x33});
    u8 buf[3] = {};
    CYRF_ReadDataPacketLen(buf, 3);
    EXPECT_EQ(buf[0], 0x11);
    EXPECT_EQ(buf[1], 0x22);
    EXPECT_EQ(buf[2], 0x33);
}

TEST_F(Cyrf6936, RssiReadsAgainWhenTheValueWasLatched)
{
    // Replies are used up in the order queued, one per read. The second one, 0x9C, has bit 7 set,
    // which makes the driver read once more and return that third value.
    radio::Script script;
    script.answer(CYRF6936, CYRF_13_RSSI, {0x00});     // dummy read
    script.answer(CYRF6936, CYRF_13_RSSI, {0x9C});     // latched at start of packet
    script.answer(CYRF6936, CYRF_13_RSSI, {0x0D});     // live value
    EXPECT_EQ(CYRF_ReadRSSI(1), 0x0D);
    EXPECT_EQ(cap.hex(), (Lines{"13 00", "13 00", "13 00"}));
}

TEST_F(Cyrf6936, RssiWithoutDummyReadReturnsTheLowFiveBits)
{
    radio::Script script;
    // Bits 0 to 6 are all set and bit 7 is clear, so there is no second read, and the mask 0x1F
    // drops bits 5 and 6.
    script.answer(CYRF6936, CYRF_13_RSSI, {0x7F});
    EXPECT_EQ(CYRF_ReadRSSI(0), 0x1F);
    EXPECT_EQ(cap.hex().size(), 1u);
}

TEST_F(Cyrf6936, ManufacturerIdIsReadWhileMfgIdIsOpened)
{
    radio::Script script;
    script.answer(CYRF6936, CYRF_25_MFG_ID, {1, 2, 3, 4, 5, 6});
    u8 id[6] = {};
    CYRF_GetMfgData(id);
    // The hex lines hold the bytes sent, so the read shows zeros although the chip answers 1 to 6.
    // The write of ff has to come before the read and the write of 00 after it.
    EXPECT_EQ(cap.hex(), (Lines{"a5 ff", "25 00 00 00 00 00 00", "a5 00"}));
    EXPECT_EQ(std::vector<u8>(id, id + 6), (std::vector<u8>{1, 2, 3, 4, 5, 6}));
}

TEST_F(Cyrf6936, ManufacturerIdComesFromTheSerialNumberWhenATxidIsSet)
{
    Transmitter.txid = 0x1234;
    u8 id[6] = {};
    u8 serial[6] = {};
    CYRF_GetMfgData(id);
    MCU_SerialNumber(serial, 6);
    EXPECT_TRUE(cap.hex().empty());
    EXPECT_EQ(memcmp(id, serial, 6), 0);
}

TEST_F(Cyrf6936, MaxPowerIsTheFullSettingWithoutAFactoryLimit)
{
    EXPECT_EQ(CYRF_MaxPower(), CYRF_PWR_100MW);
}

// Quiet-channel search with scripted levels: one RSSI read per channel when the receiver runs.
class CyrfChannelSearch : public Cyrf6936 {
protected:
    // Queues one RSSI reply per channel; the index in the vector is the channel number because the
    // scan visits channels 0 to 79 in ascending order. Call it before the search.
    void levels(const std::vector<u8> &by_channel)
    {
        // RX_CTRL reads as 0x80, the value CYRF_StartReceive writes, so the scan takes the
        // receiver as running. Otherwise it would read RSSI twice per channel and use up the
        // levels at double speed.
        script.always(CYRF6936, CYRF_05_RX_CTRL, {0x80});
        for (u8 level : by_channel)
            script.answer(CYRF6936, CYRF_13_RSSI, {level});
    }
    radio::Script script;
};

TEST_F(CyrfChannelSearch, AllEquallyQuietGivesMinThenEveryMinspace)
{
    levels(std::vector<u8>(80, 7));
    // 0xEE is 238, outside the range searched, so an entry the search left unwritten would show.
    u8 ch[3] = {0xEE, 0xEE, 0xEE};
    CYRF_FindBestChannels(ch, 3, 5, 10, 70);
    EXPECT_EQ(ch[0], 10);
    EXPECT_EQ(ch[1], 15);
    EXPECT_EQ(ch[2], 20);
}

TEST_F(CyrfChannelSearch, QuietestChannelWinsAndTheLowestNumberBreaksATie)
{
    std::vector<u8> lv(80, 10);
    lv[30] = 2;
    lv[31] = 2;
    lv[50] = 3;
    levels(lv);
    u8 ch[3];
    // Channel 31 is as quiet as 30 but lies within 5 of it, so the second pick is 50. The rest are
    // all at 10, and the lowest number in the range, 4, takes the third place.
    CYRF_FindBestChannels(ch, 3, 5, 4, 80);
    EXPECT_EQ(ch[0], 30);
    EXPECT_EQ(ch[1], 50);
    EXPECT_EQ(ch[2], 4);      // everything else equal: the first pick of the range
}

TEST_F(CyrfChannelSearch, NeighboursWithinMinspaceAreNotPickedAgain)
{
    std::vector<u8> lv(80, 10);
    lv[40] = 1;
    lv[43] = 1;                // inside 40 +- 4
    lv[44] = 2;                // the first channel at least 4 away
    levels(lv);
    u8 ch[2];
    CYRF_FindBestChannels(ch, 2, 4, 4, 80);
    EXPECT_EQ(ch[0], 40);
    EXPECT_EQ(ch[1], 44);
}

TEST_F(CyrfChannelSearch, RangeIsRaisedToFourAndMaxIsExclusive)
{
    std::vector<u8> lv(80, 10);
    lv[2] = 0;                 // below the lowest usable channel
    lv[20] = 0;                // at max: outside the range
    lv[19] = 5;
    levels(lv);
    u8 ch[1];
    // The minimum of 0 becomes 4, which rules out channel 2, and channel 20 equals the maximum.
    // That leaves 19, at level 5, as the quietest.
    CYRF_FindBestChannels(ch, 1, 1, 0, 20);
    EXPECT_EQ(ch[0], 19);
}

TEST_F(CyrfChannelSearch, ScanListensOnEveryChannelAndReturnsToTransmit)
{
    levels(std::vector<u8>(80, 3));
    u8 ch[1];
    CYRF_FindBestChannels(ch, 1, 1, 4, 80);
    Lines all = cap.hex();
    // Four setup lines, three per channel and two to go back to transmit make 246. The assertion
    // also keeps the iterator arithmetic below inside the vector.
    ASSERT_GE(all.size(), 4u + 80 * 3 + 2);
    EXPECT_EQ((Lines(all.begin(), all.begin() + 4)), (Lines{"95 00", "96 00", "8f 2c", "8e 20"}));
    EXPECT_EQ((Lines(all.begin() + 4, all.begin() + 7)), (Lines{"80 00", "05 00", "13 00"}));
    // The last channel is 0x4f, 79: the scan covers channels 0 to 79 even though picks start at 4.
    EXPECT_EQ((Lines(all.end() - 5, all.end())), (Lines{"80 4f", "05 00", "13 00", "8f 28", "8e 80"}));
}

TEST_F(Cyrf6936, ScanStartsTheReceiverWhereItIsNotRunning)
{
    // Bare bus: RX_CTRL reads 0, so every channel gets a start, a discarded and a kept RSSI read.
    u8 ch[1];
    CYRF_FindBestChannels(ch, 1, 1, 4, 80);
    Lines all = cap.hex();
    ASSERT_EQ(all.size(), 4u + 80 * 5 + 2);
    EXPECT_EQ((Lines(all.begin() + 4, all.begin() + 9)), (Lines{"80 00", "05 00", "85 80", "13 00", "13 00"}));
    // All levels read as 0, so the tie goes to the lowest channel allowed.
    EXPECT_EQ(ch[0], 4);
}

TEST_F(Cyrf6936, TraceNamesRegistersAndBuffers)
{
    CYRF_WriteRegister(CYRF_0F_XACT_CFG, 0x24);
    u8 b[16] = {};
    CYRF_WriteDataPacket(b);
    CYRF_ConfigSOPCode(b);
    // The transmit buffer is traced by length alone, while the SOP code is traced with its bytes,
    // the first eight of b.
    EXPECT_EQ(cap.decoded(), (Lines{"write CYRF_0F_XACT_CFG = 0x24", "write CYRF_01_TX_LENGTH = 0x10",
                                    "write CYRF_02_TX_CTRL = 0x40", "write CYRF_20_TX_BUFFER len 16",
                                    "write CYRF_02_TX_CTRL = 0x80",
                                    "write CYRF_22_SOP_CODE = 00 00 00 00 00 00 00 00"}));
}

TEST_F(Cyrf6936, TraceShowsTheValueARegisterReadReturned)
{
    radio::Script script;
    script.answer(CYRF6936, CYRF_13_RSSI, {0x1C});
    CYRF_ReadRegister(CYRF_13_RSSI);
    // The decoded trace shows the reply, unlike hex(), which would give the sent bytes "13 00".
    EXPECT_EQ(cap.decoded(), (Lines{"read CYRF_13_RSSI = 0x1c"}));
}

} // namespace
