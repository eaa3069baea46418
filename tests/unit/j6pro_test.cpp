// J6Pro: radio set-up, the bind exchange with the receiver, bound codes from
// the chip identity, and data frames byte by byte on their four slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "protocol/spi/cyrf6936.h"
#include "support/firmware_reset.h"
#include "support/radio_capture.h"
#include "target.h"

namespace {

using Bytes = std::vector<u8>;

const Bytes kMfgId = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
constexpr u8 kTxBufferWrite = 0x80 | CYRF_20_TX_BUFFER;
constexpr u8 kChannelWrite = 0x80 | CYRF_00_CHANNEL;

struct Sent {
    u32 ms;
    u8 channel;
    Bytes bytes;
};

class J6ProTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        Transmitter.txid = 0;
        Model.protocol = PROTOCOL_J6PRO;
        Model.num_channels = 8;
        Model.tx_power = TXPOWER_30mW;
        script.always(CYRF6936, CYRF_25_MFG_ID, kMfgId);
    }
    void TearDown() override
    {
        J6PRO_Cmds(PROTOCMD_DEINIT);
        PROTOCOL_SetBindState(0);
    }
    void start(enum ProtoCmds cmd)
    {
        J6PRO_Cmds(cmd);
        start_ms = CLOCK_getms();
        init_xfers = cap.take();
    }
    // Lets ms pass; returns the packets sent meanwhile (the transactions go to xfers).
    std::vector<Sent> run(u32 ms)
    {
        CLOCK_AdvanceMs(ms);
        std::vector<Sent> sent;
        xfers = cap.take();
        for (const auto &x : xfers) {
            if (x.out.size() == 2 && x.out[0] == kChannelWrite)
                channel = x.out[1];
            if (!x.out.empty() && x.out[0] == kTxBufferWrite)
                sent.push_back({(u32)(x.time_us / 1000) - start_ms, channel, Bytes(x.out.begin() + 1, x.out.end())});
        }
        return sent;
    }
    bool wrote(const Bytes &out) const
    {
        return std::any_of(xfers.begin(), xfers.end(), [&](const radio::Xfer &x) { return x.out == out; });
    }
    // The receiver's 15-byte answer, read at the end of the listening window.
    void script_answer(const Bytes &answer)
    {
        script.answer(CYRF6936, CYRF_07_RX_IRQ_STATUS, {0x1A});
        script.answer(CYRF6936, CYRF_0A_RX_LENGTH, {15});
        script.answer(CYRF6936, CYRF_09_RX_COUNT, {15});
        script.answer(CYRF6936, CYRF_21_RX_BUFFER, answer);
    }

    radio::Capture cap;
    radio::Script script;
    u32 start_ms = 0;
    u8 channel = 0;
    std::vector<radio::Xfer> init_xfers;
    std::vector<radio::Xfer> xfers;
};

TEST_F(J6ProTest, SetUpWritesRegistersDataCodeAndPreamble)
{
    start(PROTOCMD_INIT);
    std::vector<std::string> writes;
    for (const auto &x : init_xfers)
        writes.push_back(radio::hex(x.out));
    const char *setup[] = {"a8 02", "b2 3c", "b5 14", "9c 05", "9b 55", "86 4a", "83 2f", "92 0e", "90 ee",
                           "9f 00", "9e 00", "a3 02 f9 93 97 02 fa 5c e3 01 2b f1 db 01 32 be 6f", "a4 02 33 33"};
    EXPECT_NE(std::search(writes.begin(), writes.end(), std::begin(setup), std::end(setup)), writes.end());
    EXPECT_EQ(J6PRO_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
    EXPECT_EQ(J6PRO_Cmds(PROTOCMD_NUMCHAN), 12);
    EXPECT_EQ(J6PRO_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 6);
    EXPECT_EQ(J6PRO_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_UNSUPPORTED);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
}

TEST_F(J6ProTest, DataFrameCarriesTenBitChannelsOnFourSlots)
{
    const s32 values[12] = {10000, 0, -12000, 5000, 1, -5000, 2500, -10000, 7000, 7000, 7000, 7000};
    for (int i = 0; i < 12; i++)
        Channels[i] = values[i];
    start(PROTOCMD_INIT);
    auto sent = run(2400 + 24550 * 2 - 1);
    ASSERT_EQ(sent.size(), 8u);
    // Worked out by hand: 1023, 512, below -512 -> 0, 768, 512, 256, 640, 0; channels 9-12 not sent (0xFF)
    const std::string frame = "aa ff 00 00 00 00 00 80 00 ff ff ff ff cb 26 00";
    const u32 at[4] = {0, 3550, 7100, 10650};
    const u8 slots[4] = {8, 13, 18, 8};     // quiet channels 8, 13, 18 on a silent band; the first again
    for (int n = 0; n < 8; n++) {
        EXPECT_EQ(radio::hex(sent[n].bytes), frame) << n;
        EXPECT_EQ(sent[n].channel, slots[n % 4]) << n;
        EXPECT_EQ(sent[n].ms, 2400 + 24550 * (n / 4) + at[n % 4]) << n;
    }
}

TEST_F(J6ProTest, BoundCodesComeFromTheChipIdentity)
{
    start(PROTOCMD_INIT);
    run(2400);
    // SOP row (0x11 + 0x22 + 0x33 + 0x44 - 0x66) % 19 = 68 % 19 = 11: row 0 with its halves exchanged
    EXPECT_TRUE(wrote({0x80 | CYRF_22_SOP_CODE, 0xE2, 0xF8, 0xCC, 0x91, 0x3C, 0x37, 0xCC, 0x91}));
    // CRC seed ((0x33 + 0x44 + 0x66 - 0x55) << 8) | ((0x22 + 0x66 - 0x55) & 0xFF) = 0x8833
    EXPECT_TRUE(wrote({0x80 | CYRF_15_CRC_SEED_LSB, 0x33}));
    EXPECT_TRUE(wrote({0x80 | CYRF_16_CRC_SEED_MSB, 0x88}));
    // Power of the model: TX_CFG read back (0 here) with the level in its low bits
    EXPECT_TRUE(wrote({0x80 | CYRF_03_TX_CFG, TXPOWER_30mW}));
}

TEST_F(J6ProTest, BoundCodesWrapTheIdentitySumsToTheirWidths)
{
    script.always(CYRF6936, CYRF_25_MFG_ID, {0x12, 0x10, 0x10, 0x10, 0x10, 0xFF});
    start(PROTOCMD_INIT);
    run(2400);
    // SOP row: 0x12 + 0x10 + 0x10 + 0x10 - 0xFF = -189, mod 256 = 67, mod 19 = 10 (the row of its own)
    EXPECT_TRUE(wrote({0x80 | CYRF_22_SOP_CODE, 0x82, 0xC7, 0x90, 0x36, 0x21, 0x03, 0xFF, 0x17}));
    // CRC seed: (0x10 + 0x10 + 0xFF - 0x10) = 0x10F shifted up, | (0x10 + 0xFF - 0x10) & 0xFF, kept to 16 bits: 0x0FFF
    EXPECT_TRUE(wrote({0x80 | CYRF_15_CRC_SEED_LSB, 0xFF}));
    EXPECT_TRUE(wrote({0x80 | CYRF_16_CRC_SEED_MSB, 0x0F}));
}

TEST_F(J6ProTest, BindSendsTheIdentityAndListensForTheReceiver)
{
    start(PROTOCMD_BIND);
    EXPECT_EQ(PROTOCOL_Binding(), BIND_FOREVER);
    auto sent = run(2400);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(radio::hex(sent[0].bytes), "01 01 56 11 22 33 44 55 66");
    EXPECT_EQ(sent[0].channel, 0x52);
    EXPECT_TRUE(wrote({0x80 | CYRF_22_SOP_CODE, 0x62, 0xDF, 0xC1, 0x49, 0xDF, 0xB1, 0xC0, 0x49}));
    EXPECT_TRUE(wrote({0x80 | CYRF_03_TX_CFG, 0x07}));
    EXPECT_TRUE(wrote({0x80 | CYRF_15_CRC_SEED_LSB, 0x00}));

    run(3000);                              // the receive window opens on 0x53
    EXPECT_EQ(channel, 0x53);
    EXPECT_TRUE(wrote({0x80 | CYRF_05_RX_CTRL, 0x80}));
    EXPECT_TRUE(wrote({0x80 | CYRF_0F_XACT_CFG, 0x2C}));

    // Nothing heard after 30000: the bind packet again 500 later, forever
    sent = run(30000 + 500);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(radio::hex(sent[0].bytes), "01 01 56 11 22 33 44 55 66");
    EXPECT_EQ(sent[0].ms, 2400u + 3000 + 30000 + 500);
    EXPECT_EQ(PROTOCOL_Binding(), BIND_FOREVER);
}

TEST_F(J6ProTest, ReceiversAnswerIsSentBackSixTimesThenTheLinkStarts)
{
    start(PROTOCMD_BIND);
    run(2400 + 3000);
    const Bytes answer = {0x03, 0xA1, 0xA2, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6};
    script_answer(answer);
    auto sent = run(30000 + 2000 + 4600 * 6 - 1);
    EXPECT_EQ(channel, 0x54);
    ASSERT_EQ(sent.size(), 6u);
    Bytes confirm = answer;
    confirm[0] = 0x05;
    for (int n = 0; n < 6; n++) {
        EXPECT_EQ(radio::hex(sent[n].bytes), radio::hex(confirm)) << n;
        EXPECT_EQ(sent[n].ms, 2400u + 3000 + 30000 + 2000 + 4600 * n) << n;
    }
    EXPECT_EQ(PROTOCOL_Binding(), BIND_FOREVER);
    sent = run(1);                          // the channel choice ends the binding period and sends data
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes[0], 0xAA);
    EXPECT_EQ(sent[0].channel, 8);
}

TEST_F(J6ProTest, AnAnswerForAnotherTransmitterIsIgnoredAndOurBindPacketIsSentAgain)
{
    start(PROTOCMD_BIND);
    run(2400 + 3000);
    script_answer({0x03, 0xA1, 0xA2, 0x99, 0x22, 0x33, 0x44, 0x55, 0x66, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6});
    auto sent = run(30000 + 500);
    ASSERT_EQ(sent.size(), 1u);
    // Guards against resending the stranger's bytes that the answer left in the packet buffer
    EXPECT_EQ(radio::hex(sent[0].bytes), "01 01 56 11 22 33 44 55 66");
    EXPECT_EQ(sent[0].channel, 0x52);
}

TEST_F(J6ProTest, IncompleteReceptionIsNotRead)
{
    start(PROTOCMD_BIND);
    run(2400 + 3000);
    script.answer(CYRF6936, CYRF_07_RX_IRQ_STATUS, {0x12});    // 0x08 missing
    run(30000);
    for (const auto &x : xfers)
        EXPECT_NE(x.out[0], CYRF_21_RX_BUFFER);
}

TEST_F(J6ProTest, FixedModelIdChangesTheIdentity)
{
    Model.fixed_id = 0x04030201;
    start(PROTOCMD_BIND);
    auto sent = run(2400);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(radio::hex(sent[0].bytes), "01 01 56 10 20 30 40 55 66");
}

TEST_F(J6ProTest, DeinitStopsSending)
{
    start(PROTOCMD_INIT);
    run(2400);
    EXPECT_EQ(J6PRO_Cmds(PROTOCMD_DEINIT), 1);
    EXPECT_TRUE(run(50000).empty());
    EXPECT_EQ(J6PRO_Cmds(PROTOCMD_RESET), 1);
}

} // namespace
