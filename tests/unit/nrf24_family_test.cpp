// Shared parts of the nRF24L01 family: ID derivation, channel scaling, the
// BK2421 step, and the engine's acknowledgement, answer and bind handling as
// the members use them.
#include <set>

#include "nrf24_test_util.h"
#include "protocol/nrf24_family.h"
#include "music_private.h"
#include "support/firmware_reset.h"
#include "telemetry.h"

namespace {

using nrftest::Bytes;

class FamilyTest : public nrftest::NrfFixture {};

// Each round of four takes one state, lowest byte first, and id_more makes the state for the next.
// So bytes[5] is bits 8 to 15 of the second state.
TEST_F(FamilyTest, IdBytesComeFromTheStateInRoundsOfFour)
{
    Model.fixed_id = 0x01020304;
    u8 bytes[12];
    nrf24_id_bytes(bytes, 12);
    u32 state = nrftest::id_state(Model.fixed_id);
    for (int round = 0; round < 3; round++) {
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(bytes[4 * round + i], (u8)(state >> (8 * i))) << round << " " << i;
        state = nrftest::id_more(state);
    }
    // The start state depends on the fixed ID alone; the twelve bytes drawn above have not moved
    // it on.
    EXPECT_EQ(nrf24_id_start(), nrftest::id_state(Model.fixed_id));
}

TEST_F(FamilyTest, ScaleChannelClampsAndMapsLinearly)
{
    // The input is limited to -10000..10000, then mapped as lo + (value + 10000) * (hi - lo) /
    // 20000. 5000 on 1000..2000 gives 1000 + 750. The division drops the fraction toward zero, so
    // the middle of 0..1023 is 511, but reversed it is 1023 - 511 = 512. lo may be greater than
    // hi.
    const struct {
        s32 value, lo, hi, expected;
    } cases[] = {
        {-10000, 0, 1023, 0}, {0, 0, 1023, 511}, {10000, 0, 1023, 1023}, {15000, 0, 1023, 1023},
        {-20000, 0, 1023, 0}, {0, 1023, 0, 512}, {10000, 1023, 0, 0}, {5000, 1000, 2000, 1750},
    };
    for (const auto &c : cases) {
        Channels[0] = c.value;
        EXPECT_EQ(scale_channel(0, c.lo, c.hi), c.expected) << c.value << " " << c.lo << ".." << c.hi;
    }
    EXPECT_EQ(nrf24_channel(12), 0);    // outside the array
    EXPECT_EQ(nrf24_channel(-1), 0);
    // The top bit is the sign, set for negative values, and the low seven bits hold the magnitude,
    // so both ends of the range have 0x7F there.
    Channels[1] = -10000;
    EXPECT_EQ(nrf24_sign_mag(1), 0xFF);
    Channels[1] = 10000;
    EXPECT_EQ(nrf24_sign_mag(1), 0x7F);
}

TEST_F(FamilyTest, SpreadChannelsStayInRangeAndNeverRepeat)
{
    const u8 id[4] = {0x00, 0x00, 0x00, 0x00};
    u8 out[20];
    // Both limits belong to the range: 10..29 holds 20 channels. Filling 20 places without a
    // repeat must use each one once, which the set size and its two ends confirm.
    nrf24_spread_channels(out, 20, id, 10, 29);   // exactly as many channels as the range holds
    std::set<u8> seen(out, out + 20);
    EXPECT_EQ(seen.size(), 20u);
    EXPECT_EQ(*seen.begin(), 10);
    EXPECT_EQ(*seen.rbegin(), 29);
}

TEST_F(FamilyTest, BankStepWritesOnlyRegisterEightWhenAsked)
{
    radio::Script script;
    script.status(NRF24L01, 0x80);
    nrf24_bk2421_setup(NRF24_BK_B, NRF24_BK_ZERO_8);
    collect();
    // 0x28 is the chip's write command 0x20 plus register 8, followed by four data bytes. 0x29
    // would be register 9.
    EXPECT_TRUE(wrote({0x28, 0, 0, 0, 0}));
    EXPECT_FALSE(wrote({0x29, 0, 0, 0, 0}));
    EXPECT_EQ(last_console_line(), "BK2421 detected");
    // Drops the first run's bus traffic, so that hex() below holds the second run alone.
    trace.clear();
    script.status(NRF24L01, -1);
    nrf24_bk2421_setup(NRF24_BK_D, NRF24_BK_ZERO_6_11);
    collect();
    // 50 53 toggles the register bank. It is sent once to switch and once to switch back, with no
    // bank register written in between on a plain nRF24L01.
    EXPECT_EQ(hex(), (std::vector<std::string>{"50 53", "50 53"}));
    EXPECT_EQ(last_console_line(), "nRF24L01 detected");
}

TEST_F(FamilyTest, EskyWaitsAndReportsWhileItsPacketIsUnconfirmed)
{
    Model.protocol = PROTOCOL_ESKY;
    ESKY_Cmds(PROTOCMD_INIT);
    advance(1000);
    const size_t sent = payloads().size();
    ASSERT_EQ(sent, 1u);
    radio::Script script;
    script.always(NRF24L01, NRF24L01_07_STATUS, {0x0E});   // neither sent nor given up
    advance(3333);
    EXPECT_EQ(payloads().size(), 1u);
    EXPECT_EQ(last_console_line(), "Packet not sent yet");
    // 0x2E is 0x0E with the data-sent bit 0x20 added. The next packet follows within 100, so the
    // handler is polling at short intervals and not waiting out another full period.
    script.always(NRF24L01, NRF24L01_07_STATUS, {0x2E});
    advance(100);
    EXPECT_EQ(payloads().size(), 2u);
}

TEST_F(FamilyTest, Fy326BindEndsOnlyOnTheReceiversAnswer)
{
    Model.protocol = PROTOCOL_FY326;
    FY326_Cmds(PROTOCMD_INIT);
    EXPECT_EQ(PROTOCOL_Binding(), BIND_FOREVER);
    advance(1000 + 1500 * 20);
    EXPECT_EQ(PROTOCOL_Binding(), BIND_FOREVER);   // the echoing bus answers nothing sensible
    // Derives the same ID bytes the protocol uses, since both start from the model's fixed ID. The
    // receiver has to send back the first three.
    u8 id[4];
    nrf24_id_bytes(id, 4);
    Bytes answer = {0x24, id[0], id[1], id[2], 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    radio::Script script;
    // Carries the right ID bytes and differs from the good answer only in the first byte, so
    // nothing but the header can be the reason for refusing it.
    script.answer(NRF24L01, R_RX_PAYLOAD, {0x25, id[0], id[1], id[2], 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    advance(1500);
    EXPECT_EQ(PROTOCOL_Binding(), BIND_FOREVER);   // wrong header
    script.answer(NRF24L01, R_RX_PAYLOAD, answer);
    advance(1500);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    // Data now goes to the 3-byte data address at 250 kbit/s
    advance(1500);
    auto last = payloads().back();
    // The address width register holds the width minus two, so 1 stands for 3 bytes.
    EXPECT_EQ(last.aw, 1);
    EXPECT_EQ(last.bytes[0], 0x24);
    EXPECT_EQ(last.bytes[13], 0);   // format FY326
}

TEST_F(FamilyTest, Yd717WithoutAcknowledgementBindsAfterItsFirstPacket)
{
    Model.protocol = PROTOCOL_YD717;
    Model.proto_opts[0] = 0;   // YD717
    Model.proto_opts[1] = 0;   // USE A.ACK: Yes
    radio::Script script;
    script.always(NRF24L01, NRF24L01_07_STATUS, {0x1E});   // retries ran out, not acknowledged
    YD717_Cmds(PROTOCMD_INIT);
    advance(1000);
    // The start goes straight to a data packet. Only when that one is found unacknowledged, at the
    // next call, does the bind phase begin.
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    advance(1000);
    EXPECT_NE(PROTOCOL_Binding(), 0u);
    advance(5000);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    auto sent = payloads();
    // Guards the fixed indexes 1 and 5 below. sent[0] is the data packet, so the bind packets
    // start at 1.
    ASSERT_GE(sent.size(), 6u);
    EXPECT_EQ(sent[1].bytes[5], 0x56);   // the bind packets follow the first data packet
    EXPECT_EQ(sent[5].bytes[6], 0xAA);
}

TEST_F(FamilyTest, Hm830MovesToTheNextChannelAndShortensThePeriodOnALostAcknowledgement)
{
    Model.protocol = PROTOCOL_HM830;
    HM830_Cmds(PROTOCMD_INIT);
    // Bind packet at 1000, acknowledged by the echoing bus (seen at 21000), first data packet at 41000
    advance(1000 + 20000 + 20000);
    auto before = payloads();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[1].channel, 8);
    radio::Script script;
    // From here each packet counts as lost. The loss of the one sent at 41000 is noticed at 61000,
    // where the next goes out on a new channel. The period then drops from 20000 to 14000, which
    // puts the fourth packet at 75000.
    script.always(NRF24L01, NRF24L01_07_STATUS, {0x1E});
    advance(20000);
    advance(14000);
    auto after = payloads();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[2].channel, 0x35);
    EXPECT_EQ(after[3].channel, 0x12);
    EXPECT_EQ(after[3].ms - after[2].ms, 14000u);
}

TEST_F(FamilyTest, CflieTelemetryReadsTheBatteryFromAcknowledgementPayloads)
{
    Model.protocol = PROTOCOL_CFlie;
    Model.fixed_id = 105;      // channel 5 at 1 Mbit/s
    Model.proto_opts[0] = 1;   // telemetry on
    EXPECT_EQ(CFlie_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_ON);
    CFlie_Cmds(PROTOCMD_INIT);
    advance(1000);
    radio::Script script;
    script.answer(NRF24L01, R_RX_PL_WID, {3});
    script.answer(NRF24L01, R_RX_PAYLOAD, {0x52, 0x10, 0x0F});   // 3856 mV
    advance(10000);
    // The voltage follows the first byte, low byte first: 0x0F10 = 3856. It is stored in units of
    // 10 mV with the remainder dropped, hence 385.
    EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_VOLT1], 385);
    // A width beyond the chip's 32 bytes is a broken frame: dropped, nothing read
    script.answer(NRF24L01, R_RX_PL_WID, {40});
    advance(10000);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_VOLT1], 385);
    auto last = payloads().back();
    EXPECT_EQ(last.channel, 5);
    // 0x20 selects 250 kbit/s and 0x08 selects 2 Mbit/s; with both clear the chip runs at 1
    // Mbit/s.
    EXPECT_EQ(last.rf_setup & 0x28, 0x00);
}

}  // namespace

namespace {

// One protocol whose bind phase has a fixed length. done_ms is counted from PROTOCMD_BIND, so KN
// with 1000 + 4 * 1000 ends at 5000.
struct SoundCase {
    const char *name;
    Protocols protocol;
    ProtoCmdsFn handler;
    u32 done_ms;   // clock time of the last call of the bind phase
};

class BindSoundTest : public nrftest::NrfFixture {};

TEST_F(BindSoundTest, BindPhaseStartsWithTheAlarmTuneAndEndsWithDoneBinding)
{
    const SoundCase cases[] = {
        {"V202", PROTOCOL_V202, V202_Cmds, 50150 + 4 * 4000},
        {"Bayang", PROTOCOL_BAYANG, Bayang_Cmds, 500 + 11 * 450},
        {"H8-3D", PROTOCOL_H8_3D, H8_3D_Cmds, 1000 + 9 * 450},
        {"KN", PROTOCOL_KN, KN_Cmds, 1000 + 4 * 1000},
    };
    for (const auto &c : cases) {
        // The counts add up over calls, and the checks below expect exactly one tune of each kind
        // per protocol.
        test_reset_music_counts();
        Model.protocol = c.protocol;
        c.handler(PROTOCMD_BIND);
        // Stops one step before the end: the opening tune has been asked for and the closing one
        // has not. The single step after it must bring both the end of binding and its tune.
        advance(c.done_ms - 1);
        EXPECT_EQ(music_play_count(MUSIC_TELEMALARM1), 1u) << c.name;
        EXPECT_EQ(music_play_count(MUSIC_DONE_BINDING), 0u) << c.name;
        advance(1);
        EXPECT_EQ(PROTOCOL_Binding(), 0u) << c.name;
        EXPECT_EQ(music_play_count(MUSIC_DONE_BINDING), 1u) << c.name;
        // Ends this protocol before the next case starts its own on the same clock.
        c.handler(PROTOCMD_DEINIT);
    }
    // A start without a bind phase plays nothing
    test_reset_music_counts();
    Model.protocol = PROTOCOL_KN;
    KN_Cmds(PROTOCMD_INIT);
    // Twice the length of KN's bind phase above, so a bind phase started by mistake would have
    // asked for both tunes by now.
    advance(10000);
    EXPECT_EQ(music_play_count(MUSIC_TELEMALARM1), 0u);
    EXPECT_EQ(music_play_count(MUSIC_DONE_BINDING), 0u);
}

}  // namespace
