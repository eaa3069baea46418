// DEVO protocol: packets on the air byte by byte, hopping, binding, failsafe
// beacons and the return link into the telemetry record.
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
#include "telemetry.h"

namespace {

using Bytes = std::vector<u8>;

// The identity that the scripted chip reports. Its first four bytes scramble the packets, and the
// bound codes and the automatic ID are worked out from it as well.
const Bytes kMfgId = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
constexpr u32 kFixedId = 123456;            // 0x01E240
constexpr u32 kPeriod = 2400;               // protocol-timer units = clock ms in this build
// The top bit of the address byte marks a register write; a read sends the bare address.
constexpr u8 kTxBufferWrite = 0x80 | CYRF_20_TX_BUFFER;
constexpr u8 kChannelWrite = 0x80 | CYRF_00_CHANNEL;

// The start-of-packet codes the tests look for: kSop0 is used while unbound, kSop3 is the bound
// code that follows from kMfgId.
const u8 kSop0[8] = {0x3C, 0x37, 0xCC, 0x91, 0xE2, 0xF8, 0xCC, 0x91};
const u8 kSop3[8] = {0x66, 0xCD, 0x7C, 0x50, 0xDD, 0x26, 0x7C, 0x50};

// A packet as it went on the air.
struct Sent {
    u32 ms;          // clock time of the write
    u8 channel;      // the channel tuned when it was written
    Bytes bytes;     // as sent (scrambled)
    Bytes plain;     // unscrambled with the chip identity
};

// XORs bytes 1 to 15 with the first four identity bytes in turn and leaves the type byte alone.
// XOR undoes itself, so the same function scrambles and unscrambles: 0x40 in byte 1 becomes 0x51
// with 0x11, and 0x51 becomes 0x40 again.
Bytes scramble(Bytes p)
{
    for (size_t i = 1; i < p.size(); i++)
        p[i] ^= kMfgId[(i - 1) % 4];
    return p;
}

// Independent construction of a data packet from the layout.
Bytes data_packet(u8 nch, int group, const s32 ch[4], u8 flags, int pkt_num, u8 next1, u8 next2, u32 id)
{
    Bytes p(16, 0);
    // The high half is the channel count, the low half the group: eight channels and group 1 give
    // 0x8C.
    p[0] = (u8)((nch << 4) | (0x0B + group));
    // The low half of byte 9 is constant; the high half collects one sign bit per channel, 0x80
    // for the first down to 0x10 for the fourth.
    p[9] = 0x0B;
    for (int i = 0; i < 4; i++) {
        // Division truncates toward zero before the sign is looked at, so a small negative value
        // that scales to 0 gets no sign bit. Full travel of 10000 gives 1600, and 12500 gives
        // 2000, which is 0x07D0 and goes out low byte first.
        s32 v = ch[i] * 1600 / 10000;
        if (v < 0) {
            p[9] |= (u8)(0x80 >> i);
            v = -v;
        }
        p[1 + 2 * i] = (u8)v;
        p[2 + 2 * i] = (u8)(v >> 8);
    }
    // The low bits count the packets still to come on this channel, so pkt_num must be 0 to 3: the
    // first of four carries 3, the last 0.
    p[10] = (u8)(flags | (3 - pkt_num));
    p[11] = next1;
    p[12] = next2;
    // The ID is 24 bits wide, low byte first: 0x01E240 goes out as 40 E2 01.
    p[13] = (u8)id;
    p[14] = (u8)(id >> 8);
    p[15] = (u8)(id >> 16);
    return p;
}

// Tests set Model, Channels and chip answers first, then call init(), then run(). The script
// supplies what the chip answers, the capture records what the driver sends. Transactions move
// from the capture to pending, and from there to init_xfers during init() or to all during run().
class DevoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        Transmitter.txid = 0;
        Model.protocol = PROTOCOL_DEVO;
        Model.num_channels = 8;
        Model.fixed_id = kFixedId;
        Model.tx_power = TXPOWER_150mW;
        script.always(CYRF6936, CYRF_25_MFG_ID, kMfgId);
    }
    void TearDown() override
    {
        // Stopping the driver and clearing the bind state keeps a running link or an open bind
        // from reaching the next test.
        DEVO_Cmds(PROTOCMD_DEINIT);
        PROTOCOL_SetBindState(0);
    }
    void init()
    {
        DEVO_Cmds(PROTOCMD_INIT);
        // Taken after the set-up, so packet n (from 0) is expected at start_ms + kPeriod * (n +
        // 1).
        start_ms = CLOCK_getms();
        channel = 0;
        collect();     // the set-up and channel scan
        // Set-up traffic is kept apart from the log in all, so a test can tell a repeated set-up
        // from the first one.
        init_xfers = pending;
        pending.clear();
        // The last channel write of the set-up wins. It is the channel left tuned, on which the
        // first packet goes out, and run() starts from it.
        for (const auto &x : init_xfers)
            if (x.module == CYRF6936 && x.out.size() == 2 && x.out[0] == kChannelWrite)
                channel = x.out[1];
    }
    // Lets n packet periods pass and returns the packets sent.
    std::vector<Sent> run(int n)
    {
        // The clock moves one period at a time, then the recorded transactions are walked in
        // order. Channel writes update channel on the way, so each packet is paired with the
        // channel tuned at its write and not with the latest one. Whatever a test left in pending
        // is included.
        std::vector<Sent> sent;
        for (int i = 0; i < n; i++) {
            CLOCK_AdvanceMs(kPeriod);
            collect();
        }
        for (const auto &x : pending) {
            if (x.module != CYRF6936 || x.out.empty())
                continue;
            if (x.out[0] == kChannelWrite && x.out.size() == 2)
                channel = x.out[1];
            if (x.out[0] == kTxBufferWrite) {
                // The first byte is the register address and not part of the packet.
                Bytes b(x.out.begin() + 1, x.out.end());
                // The plain form only makes sense for scrambled packets; for bind packets, which
                // go out unscrambled, the tests look at bytes.
                sent.push_back({(u32)(x.time_us / 1000), channel, b, scramble(b)});
            }
        }
        // This log grows over all calls of run(), so a check on it covers earlier runs of the same
        // test too.
        all.insert(all.end(), pending.begin(), pending.end());
        pending.clear();
        return sent;
    }
    void collect()
    {
        auto x = cap.take();
        pending.insert(pending.end(), x.begin(), x.end());
    }
    // Hex lines of the transactions seen since the last call to run().
    static bool contains(const std::vector<radio::Xfer> &xs, const Bytes &out)
    {
        // The whole transaction must match, address and data, but the module is not compared.
        for (const auto &x : xs)
            if (x.out == out)
                return true;
        return false;
    }

    radio::Capture cap;
    radio::Script script;
    u32 start_ms = 0;
    u8 channel = 0;
    std::vector<radio::Xfer> pending;
    std::vector<radio::Xfer> init_xfers;
    std::vector<radio::Xfer> all;
};

TEST_F(DevoTest, FirstPacketsWithFixedIdCarryTheChannelsOnTheirHopChannels)
{
    // The values cover both ends, centre, travel beyond 100 percent, and 1 and -1, which both
    // scale to 0.
    const s32 values[8] = {-10000, 0, 10000, 12500, 5000, -5000, 1, -1};
    for (int i = 0; i < 8; i++)
        Channels[i] = values[i];
    init();
    auto sent = run(8);
    ASSERT_EQ(sent.size(), 8u);

    // Packet 1 worked out by hand: group 0, bound flags, 3 more packets on channel 4, next 8 and 12, ID 40 E2 01
    EXPECT_EQ(radio::hex(sent[0].bytes), "8b 51 24 33 44 51 24 e3 43 9a a1 3b 48 51 c0 32");
    EXPECT_EQ(sent[0].channel, 4);

    // The three hop channels 4, 8, 12 with the first two repeated, so that hop + 1 and hop + 2
    // need no wrap-around.
    const u8 hops[5] = {4, 8, 12, 4, 8};
    for (int n = 0; n < 8; n++) {
        // The group changes with each packet, the channel after four. For n = 5 this gives group 1
        // on channel 8, with two more packets to come there.
        const int group = n % 2;
        const int hop = n / 4;
        const Bytes expected = data_packet(8, group, &values[4 * group], 0x80, n % 4, hops[hop + 1], hops[hop + 2], kFixedId);
        EXPECT_EQ(radio::hex(sent[n].plain), radio::hex(expected)) << "packet " << n;
        EXPECT_EQ(sent[n].channel, hops[hop]) << "packet " << n;
        EXPECT_EQ(sent[n].ms, start_ms + kPeriod * (n + 1)) << "packet " << n;
    }
}

TEST_F(DevoTest, InitialisationSetsUpTheChipThenBoundCodesForAFixedId)
{
    init();
    std::vector<std::string> writes;
    for (const auto &x : init_xfers)
        writes.push_back(radio::hex(x.out));
    // The register set-up in its order
    const char *setup[] = {"9d 38", "83 0f", "86 4a", "8b 00", "90 a4", "91 05", "92 0e", "9b 55", "9c 05",
                           "b2 3c", "b5 14", "b9 01", "9e 10", "9f 00", "81 10", "a7 02", "a8 02"};
    // The search needs the writes back to back, so a write added in between or a changed order
    // fails the test.
    auto it = std::search(writes.begin(), writes.end(), std::begin(setup), std::end(setup));
    EXPECT_NE(it, writes.end());
    // CRC seed 0 and SOP code 0 for the scan, then b = 0x11 + (0x22 >> 6) + 0x33 = 0x44 and SOP (0x44 + 0x22 + 0x33) % 10 = 3
    Bytes sop0 = {0x80 | CYRF_22_SOP_CODE};
    sop0.insert(sop0.end(), std::begin(kSop0), std::end(kSop0));
    Bytes sop3 = {0x80 | CYRF_22_SOP_CODE};
    sop3.insert(sop3.end(), std::begin(kSop3), std::end(kSop3));
    EXPECT_TRUE(contains(init_xfers, sop0));
    EXPECT_TRUE(contains(init_xfers, sop3));
    // Both seed bytes get the same value b = 0x44.
    EXPECT_TRUE(contains(init_xfers, {0x80 | CYRF_15_CRC_SEED_LSB, 0x44}));
    EXPECT_TRUE(contains(init_xfers, {0x80 | CYRF_16_CRC_SEED_MSB, 0x44}));
    EXPECT_EQ(DEVO_Cmds(PROTOCMD_CURRENT_ID), (PROTO_CMDS_RESULT)kFixedId);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
}

TEST_F(DevoTest, ChannelValuesScaleToSixteenHundredAtFullTravel)
{
    struct {
        s32 value;
        u8 lo, hi;
        bool negative;
    } cases[] = {
        {-10000, 0x40, 0x06, true}, {0, 0, 0, false},        {10000, 0x40, 0x06, false},
        {12500, 0xD0, 0x07, false}, {-12500, 0xD0, 0x07, true}, {-6, 0, 0, false},   // -0.96 truncates to 0
        {-7, 1, 0, true},           {32767, 0x7A, 0x14, false},
    };
    // Channel 1 sits in bytes 3 and 4 with sign bit 0x40. The largest value shows that nothing is
    // clipped: 32767 * 1600 / 10000 = 5242 = 0x147A.
    for (const auto &c : cases) {
        Channels[1] = c.value;
        // Starting again for each value makes the one packet sent a group 0 packet, the group that
        // holds channel 1.
        init();
        auto sent = run(1);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].plain[3], c.lo) << c.value;
        EXPECT_EQ(sent[0].plain[4], c.hi) << c.value;
        EXPECT_EQ((sent[0].plain[9] & 0x40) != 0, c.negative) << c.value;
    }
}

TEST_F(DevoTest, TwelveChannelsGoInThreeGroupsAndBeaconsAlternateHalves)
{
    Model.num_channels = 10;    // rounded up to 12
    for (int i = 0; i < 12; i++)
        Channels[i] = (i + 1) * 500;
    init();
    auto sent = run(40);
    ASSERT_EQ(sent.size(), 40u);
    int group = 0;
    int beacons = 0;
    for (int n = 0; n < 40; n++) {
        const u8 type = sent[n].plain[0];
        EXPECT_EQ(type >> 4, 12) << n;
        // Each tenth packet is a beacon in place of data. The continue skips the group step, so
        // the data groups carry on after the beacon where they stopped: packet 8 has group 2,
        // packet 10 group 0.
        if ((n + 1) % 10 == 0) {
            EXPECT_EQ(type & 0x0F, beacons % 2 ? 0x08 : 0x07) << n;
            beacons++;
            continue;
        }
        EXPECT_EQ(type & 0x0F, 0x0B + group) << n;
        const s32 *values = nullptr;
        s32 group_values[4];
        for (int i = 0; i < 4; i++)
            group_values[i] = (group * 4 + i + 1) * 500;
        values = group_values;
        const u8 hops[5] = {4, 8, 12, 4, 8};
        // Beacons count toward the four packets per channel, so the hop follows from n alone:
        // packet 9 is a beacon and the second one on channel 12.
        const int hop = (n / 4) % 3;
        EXPECT_EQ(radio::hex(sent[n].plain),
                  radio::hex(data_packet(12, group, values, 0x80, n % 4, hops[hop + 1], hops[hop + 2], kFixedId)))
            << n;
        group = (group + 1) % 3;
    }
    EXPECT_EQ(beacons, 4);
}

TEST_F(DevoTest, EightChannelsAlternateTwoGroupsAndBeaconAlwaysCarriesTheLowerHalf)
{
    Model.num_channels = 6;     // rounded up to 8
    init();
    auto sent = run(30);
    for (int n = 0; n < 30; n++) {
        const u8 type = sent[n].plain[0];
        EXPECT_EQ(type >> 4, 8) << n;
        // With eight channels there is no upper half to send, so the low half of the type stays
        // 0x07 in each beacon.
        if ((n + 1) % 10 == 0) {
            EXPECT_EQ(type & 0x0F, 0x07) << n;
        }
    }
    EXPECT_EQ(sent[0].plain[0] & 0x0F, 0x0B);
    EXPECT_EQ(sent[1].plain[0] & 0x0F, 0x0C);
    EXPECT_EQ(sent[2].plain[0] & 0x0F, 0x0B);
}

TEST_F(DevoTest, FailsafeBeaconCarriesOnlyEnabledChannels)
{
    Model.num_channels = 8;
    Model.limits[2].flags = CH_FAILSAFE_EN;
    Model.limits[2].failsafe = -50;
    Model.limits[5].flags = CH_FAILSAFE_EN | CH_REVERSE;
    Model.limits[5].failsafe = 100;
    Model.limits[6].flags = 0;              // a value but not enabled: sent as 0
    Model.limits[6].failsafe = 75;
    init();
    auto sent = run(10);
    ASSERT_EQ(sent.size(), 10u);
    const Bytes &b = sent[9].plain;
    EXPECT_EQ(b[0], 0x87);
    // Channel n (from 0) has its value in byte n + 1 and its enable bit at 0x80 >> n in byte 9.
    // Channel 2 gives 0xCE (-50) and 0x20, channel 5 gives 0x64 (100) and 0x04, together 0x24.
    // CH_REVERSE does not turn the sign.
    EXPECT_EQ(radio::hex(Bytes(b.begin() + 1, b.begin() + 10)), "00 00 ce 00 00 64 00 00 24");
    EXPECT_EQ(b[10], 0x80 | (3 - 1));       // tenth packet: second on its channel
    EXPECT_EQ(b[13], 0x40);
    EXPECT_EQ(b[14], 0xE2);
    EXPECT_EQ(b[15], 0x01);

    // Failsafe cleared: the beacon still goes out, with no values
    Model.limits[2].flags = 0;
    // The reverse flag stays set to show that it does not enable a failsafe by itself. There is no
    // new init(): the limits are read again for the next beacon.
    Model.limits[5].flags = CH_REVERSE;
    sent = run(10);
    EXPECT_EQ(radio::hex(Bytes(sent[9].plain.begin() + 1, sent[9].plain.begin() + 10)), "00 00 00 00 00 00 00 00 00");
}

TEST_F(DevoTest, FailsafeIsNotSentForChannelsBeyondTheModelsCount)
{
    // The count on the air is rounded up to a multiple of four. Channel 3 is therefore transmitted
    // but lies beyond the model's three, and its failsafe must stay out: byte 4 is 0 and byte 9
    // has just the bit of channel 0.
    Model.num_channels = 3;                 // 4 on the air
    Model.limits[3].flags = CH_FAILSAFE_EN;
    Model.limits[3].failsafe = 40;
    Model.limits[0].flags = CH_FAILSAFE_EN;
    Model.limits[0].failsafe = 10;
    init();
    auto sent = run(10);
    EXPECT_EQ(sent[9].plain[0], 0x47);
    EXPECT_EQ(sent[9].plain[1], 10);
    EXPECT_EQ(sent[9].plain[4], 0);
    EXPECT_EQ(sent[9].plain[9], 0x80);
}

TEST_F(DevoTest, AutoBindSendsTwoBindPacketsThenSwitchesToBoundCodes)
{
    // Without a fixed ID the driver makes one up and binds by itself.
    Model.fixed_id = 0;
    init();
    const u8 *id = kMfgId.data();
    // Hop channels and identity bytes are mixed into 24 bits and cut to six decimal digits. Here
    // the three bytes are 0x51, 0x7F and 0x59, so 0x517F59 = 5341017 and the ID is 341017 =
    // 0x053419.
    const u32 derived = ((u32)(4 ^ id[0] ^ id[3]) << 16 | (u32)(8 ^ id[1] ^ id[4]) << 8 | (u32)(12 ^ id[2] ^ id[5])) % 1000000;
    EXPECT_EQ(DEVO_Cmds(PROTOCMD_CURRENT_ID), (PROTO_CMDS_RESULT)derived);
    EXPECT_LT(derived, 1000000u);
    EXPECT_GT(PROTOCOL_Binding(), 0u);
    EXPECT_EQ(DEVO_Cmds(PROTOCMD_CHECK_AUTOBIND), 1);

    auto sent = run(4);
    ASSERT_EQ(sent.size(), 4u);
    // Bind packets are not scrambled; the counter has already been taken down
    for (int n : {0, 2}) {
        const Bytes &b = sent[n].bytes;
        // Each packet sent takes the counter down, the data packet in between as well, so the two
        // bind packets show 3 and 1.
        const int counter = n == 0 ? 3 : 1;
        EXPECT_EQ(b[0], 0x8A);
        EXPECT_EQ(b[1], counter);
        EXPECT_EQ(b[2], 0);
        // The bind packet hands over the three hop channels and the first four identity bytes.
        EXPECT_EQ(radio::hex(Bytes(b.begin() + 3, b.begin() + 10)), "04 08 0c 11 22 33 44");
        EXPECT_EQ(b[10], 3 - n);            // no bind flags without a fixed ID
        EXPECT_EQ(b[11], 8);
        EXPECT_EQ(b[12], 12);
        // Only the ID bytes are mixed with the identity, the same way scramble() would do it: 0x19
        // ^ 0x11 = 0x08, 0x34 ^ 0x22 = 0x16, 0x05 ^ 0x33 = 0x36.
        EXPECT_EQ(b[13], (u8)(derived ^ id[0]));
        EXPECT_EQ(b[14], (u8)((derived >> 8) ^ id[1]));
        EXPECT_EQ(b[15], (u8)((derived >> 16) ^ id[2]));
    }
    // A bind packet does not use up a channel group, so the data packets at 1 and 3 carry groups 0
    // and 1.
    for (int n : {1, 3})
        EXPECT_EQ(sent[n].plain[0], 0x8B + (n == 3 ? 1 : 0)) << n;
    EXPECT_EQ(PROTOCOL_Binding(), 0u);      // ended by the module well before 12 s

    // During binding only the unbound codes were used; the bound ones follow the fourth send
    Bytes sop3 = {0x80 | CYRF_22_SOP_CODE};
    sop3.insert(sop3.end(), std::begin(kSop3), std::end(kSop3));
    EXPECT_FALSE(contains(init_xfers, sop3));
    EXPECT_FALSE(contains(all, sop3));
    // Bound: nine data packets and a beacon, starting at DEVO_BOUND_3
    sent = run(20);
    EXPECT_TRUE(contains(all, sop3));
    int beacon_at = -1;
    for (int n = 0; n < 20 && beacon_at < 0; n++)
        if ((sent[n].plain[0] & 0x0F) == 0x07)
            beacon_at = n;
    EXPECT_EQ(beacon_at, 7);                // packets 5..11 are BOUND_3..BOUND_9, then the beacon
    EXPECT_EQ((sent[beacon_at + 10].plain[0] & 0x0F), 0x07);
}

TEST_F(DevoTest, BindOnARunningLinkFlagsTheNextFourPackets)
{
    init();
    run(3);
    EXPECT_EQ(DEVO_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
    DEVO_Cmds(PROTOCMD_BIND);
    EXPECT_GT(PROTOCOL_Binding(), 0u);
    auto sent = run(6);
    // The mask drops the count of packets left on the channel. Bit 0x80 stays on for the fixed ID,
    // while 0x40 marks the four bind packets.
    for (int n = 0; n < 6; n++)
        EXPECT_EQ(sent[n].plain[10] & 0xC0, n < 4 ? 0xC0 : 0x80) << n;
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
}

TEST_F(DevoTest, WithoutReturnLinkPacketsTakeTwelveHundredTwiceAndHopOnlyAfterCompletedSends)
{
    Model.proto_opts[0] = 1;                // "Telemetry" "Off"
    EXPECT_EQ(DEVO_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_OFF);
    init();
    auto sent = run(8);
    ASSERT_EQ(sent.size(), 8u);
    for (int n = 0; n < 8; n++) {
        EXPECT_EQ(sent[n].ms, start_ms + kPeriod * (n + 1));
        EXPECT_EQ(sent[n].channel, 4);      // the emulated chip never reports a finished send
    }
    // Completed sends: the check of packet 8 (the fourth on its channel) hops, then every fourth again
    script.always(CYRF6936, CYRF_04_TX_IRQ_STATUS, {0x02});
    // The check of packet 8 falls 1200 after its send, inside this run. It already sees the
    // finished status, so the hop to channel 8 happens before the first packet here.
    sent = run(8);
    EXPECT_EQ(sent[0].channel, 8);
    EXPECT_EQ(sent[3].channel, 8);
    EXPECT_EQ(sent[4].channel, 12);
    for (const auto &x : all)
        EXPECT_NE(x.out[0], CYRF_07_RX_IRQ_STATUS);   // never listens
}

TEST_F(DevoTest, ReturnLinkListensAfterTheFirstThreePacketsOnEachChannel)
{
    init();
    CLOCK_AdvanceMs(kPeriod);               // send at +0 ms
    collect();
    CLOCK_AdvanceMs(900);                   // check at +900: receive window opens
    collect();
    EXPECT_TRUE(contains(pending, {0x80 | CYRF_05_RX_CTRL, 0x80}));
    pending.clear();
    // 900 + 1299 = 2199, one short of the end of the window, so the receive status must not have
    // been read yet.
    CLOCK_AdvanceMs(1299);
    collect();
    EXPECT_FALSE(contains(pending, {CYRF_07_RX_IRQ_STATUS, 0x00}));
    CLOCK_AdvanceMs(1);                     // window closes at +2200
    collect();
    EXPECT_TRUE(contains(pending, {CYRF_07_RX_IRQ_STATUS, 0x00}));
    pending.clear();
    // Packets 2 and 3 listen too, packet 4 does not (it hops)
    int windows = 0;
    // The clock stands 2200 after the first packet. Three periods more end 2200 after the fourth,
    // which covers the checks of packets 2, 3 and 4.
    for (int n = 0; n < 3; n++) {
        CLOCK_AdvanceMs(kPeriod);
        collect();
    }
    for (const auto &x : pending)
        if (x.out == Bytes{0x80 | CYRF_05_RX_CTRL, 0x80})
            windows++;
    EXPECT_EQ(windows, 2);
}

// Telemetry frames fed back by the chip script.
class DevoTelemetryTest : public DevoTest {
protected:
    // The receive buffer answers a frame of type `type` with payload bytes 1..12, scrambled like a receiver does.
    void answer_frame(u8 type, const std::string &payload, u32 id = kFixedId)
    {
        Bytes frame(16, 0);
        frame[0] = type;
        // A longer payload is cut at 12 bytes and a shorter one leaves zeros, so the ID in bytes
        // 13 to 15 is never overwritten.
        for (size_t i = 0; i < payload.size() && i < 12; i++)
            frame[1 + i] = (u8)payload[i];
        frame[13] = (u8)id;
        frame[14] = (u8)(id >> 8);
        frame[15] = (u8)(id >> 16);
        // These answers stay in force, so each receive window gets the same frame until a test
        // scripts another.
        script.always(CYRF6936, CYRF_07_RX_IRQ_STATUS, {0x02});
        script.always(CYRF6936, CYRF_09_RX_COUNT, {16});
        script.always(CYRF6936, CYRF_21_RX_BUFFER, scramble(frame));
    }
    void answer_frame(u8 type, const Bytes &payload, u32 id = kFixedId)
    {
        // The string is built from a range, so zero bytes in the payload are kept.
        answer_frame(type, std::string(payload.begin(), payload.end()), id);
    }
    // The first packet's receive window closes 2200 after its send, inside the second period.
    void one_window()
    {
        init();
        run(2);
    }
};

TEST_F(DevoTelemetryTest, VoltageFrameFillsVoltagesAndRpmAndMarksOnlyNonZeroOnes)
{
    // The voltages are in tenths, so 118 reads 11.8 V. The speed is in steps of 120: payload byte
    // 6 is 25, which gives 3000.
    answer_frame('0', Bytes{118, 0, 50, 0, 0, 0, 25, 0, 0, 0, 0, 0});
    one_window();
    EXPECT_EQ(Telemetry.value[TELEM_DEVO_VOLT1], 118);
    EXPECT_EQ(Telemetry.value[TELEM_DEVO_VOLT2], 50);
    EXPECT_EQ(Telemetry.value[TELEM_DEVO_VOLT3], 0);
    EXPECT_EQ(Telemetry.value[TELEM_DEVO_RPM1], 3000);
    EXPECT_EQ(Telemetry.value[TELEM_DEVO_RPM2], 0);
    // Comparing the whole word also proves that the zero readings were not marked as updated.
    EXPECT_EQ(Telemetry.updated[0], (1u << TELEM_DEVO_VOLT1) | (1u << TELEM_DEVO_VOLT2) | (1u << TELEM_DEVO_RPM1));
    EXPECT_EQ(Telemetry.updated[1], 0u);
    EXPECT_EQ(Telemetry.updated[2], 0u);
    char str[TELEM_VALUE_STR_LEN];
    EXPECT_STREQ(TELEMETRY_GetValueStr(str, TELEM_DEVO_VOLT1), "11.8V");
}

TEST_F(DevoTelemetryTest, TemperatureFrameSkipsSensorsWithoutReading)
{
    answer_frame('1', Bytes{45, 0xFF, 30, 20, 0, 0, 0, 0, 0, 0, 0, 0});
    one_window();
    EXPECT_EQ(Telemetry.value[TELEM_DEVO_TEMP1], 45);
    EXPECT_EQ(Telemetry.value[TELEM_DEVO_TEMP2], 0xFF);
    // 0xFF means no reading: the raw value is stored, but it is read back as 0 and not marked.
    // Other raw values are 20 above the temperature, so 45 shows as 25C.
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_DEVO_TEMP2), 0);
    EXPECT_EQ(Telemetry.updated[0], (1u << TELEM_DEVO_TEMP1) | (1u << TELEM_DEVO_TEMP3) | (1u << TELEM_DEVO_TEMP4));
    char str[TELEM_VALUE_STR_LEN];
    EXPECT_STREQ(TELEMETRY_GetValueStr(str, TELEM_DEVO_TEMP1), "25C");
}

TEST_F(DevoTelemetryTest, LongitudeFrameIsDegreesMinutesAndFractionWestNegative)
{
    // The explicit length keeps the trailing zero byte, which a plain literal would lose.
    answer_frame('2', std::string("12245.1234W\0", 12));
    one_window();
    // The unit is a thousandth of an arc second: a degree is 3600000, a minute 60000, and a
    // ten-thousandth of a minute 6. The fraction .1234 therefore adds 7404.
    EXPECT_EQ(Telemetry.gps.longitude, -(122 * 3600000 + 45 * 60000 + 1234 * 6));
    // Each word of updated holds 32 value numbers, so GPS values are counted from 32 in the second
    // word.
    EXPECT_EQ(Telemetry.updated[1], 1u << (TELEM_GPS_LONG - 32));
    EXPECT_EQ(Telemetry.updated[0], 0u);
}

TEST_F(DevoTelemetryTest, LatitudeFrameIsDegreesMinutesAndFractionSouthNegative)
{
    answer_frame('3', std::string("4736.5000S\0\0", 12));
    one_window();
    // Latitude has two digits of degrees where longitude has three. The fraction .5000 adds 30000,
    // half a minute.
    EXPECT_EQ(Telemetry.gps.latitude, -(47 * 3600000 + 36 * 60000 + 5000 * 6));
    EXPECT_EQ(Telemetry.updated[1], 1u << (TELEM_GPS_LAT - 32));
}

TEST_F(DevoTelemetryTest, AltitudeFrameIsDecimalTextInThousandths)
{
    answer_frame('4', std::string("123.45\0\0\0\0\0\0", 12));
    one_window();
    EXPECT_EQ(Telemetry.gps.altitude, 123450);
    EXPECT_EQ(Telemetry.updated[1], 1u << (TELEM_GPS_ALT - 32));
}

TEST_F(DevoTelemetryTest, AltitudeWithoutPointIsThePlainInteger)
{
    // Without a point the number is not scaled, so the result is 1234 and not 1234000.
    answer_frame('4', std::string("1234\0\0\0\0\0\0\0\0", 12));
    one_window();
    EXPECT_EQ(Telemetry.gps.altitude, 1234);
}

TEST_F(DevoTelemetryTest, SpeedFrameReadsFromByteSeven)
{
    // Six filler characters take frame bytes 1 to 6 and must be ignored; 12.5 is then stored as
    // 12500 thousandths.
    answer_frame('5', std::string("xxxxxx12.5\0\0", 12));
    one_window();
    EXPECT_EQ(Telemetry.gps.velocity, 12500u);
    EXPECT_EQ(Telemetry.updated[1], 1u << (TELEM_GPS_SPEED - 32));
}

TEST_F(DevoTelemetryTest, TimeFramePacksTheTwoDigitFields)
{
    // Two digits each for hour, minute, second, day, month and year.
    answer_frame('6', std::string("093015150423", 12));
    one_window();
    // From the top: year from bit 26, month from 22, day from 17, hour from 12, minute from 6 and
    // second from 0.
    EXPECT_EQ(Telemetry.gps.time, (23u << 26) | (4u << 22) | (15u << 17) | (9u << 12) | (30u << 6) | 15u);
    EXPECT_EQ(Telemetry.updated[1], 1u << (TELEM_GPS_TIME - 32));
    char str[TELEM_VALUE_STR_LEN];
    EXPECT_STREQ(TELEMETRY_GetValueStr(str, TELEM_GPS_TIME), " 9:30:15 2023-04-15");
}

TEST_F(DevoTelemetryTest, FramesWithAnotherIdOrTypeAreIgnored)
{
    // The payload is that of the voltage test, which does store values, so only the wrong ID can
    // keep them out.
    answer_frame('0', Bytes{118, 0, 50, 0, 0, 0, 25, 0, 0, 0, 0, 0}, kFixedId + 1);
    one_window();
    EXPECT_EQ(Telemetry.value[TELEM_DEVO_VOLT1], 0);
    EXPECT_EQ(Telemetry.updated[0], 0u);

    answer_frame('@', Bytes{118, 0, 50, 0, 0, 0, 25, 0, 0, 0, 0, 0});
    one_window();
    EXPECT_EQ(Telemetry.value[TELEM_DEVO_VOLT1], 0);
    EXPECT_EQ(Telemetry.updated[0], 0u);

    answer_frame('9', Bytes{118, 0, 50, 0, 0, 0, 25, 0, 0, 0, 0, 0});   // accepted type with no values
    one_window();
    EXPECT_EQ(Telemetry.value[TELEM_DEVO_VOLT1], 0);
    EXPECT_EQ(Telemetry.updated[0], 0u);
}

TEST_F(DevoTelemetryTest, OversizedReceiveCountNeverReadsPastThePacket)
{
    answer_frame('0', Bytes{118, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Comes after answer_frame() to take the place of its count of 16.
    script.always(CYRF6936, CYRF_09_RX_COUNT, {200});
    one_window();
    bool seen = false;
    for (const auto &x : all) {
        if (!x.out.empty() && x.out[0] == CYRF_21_RX_BUFFER) {
            // One address byte and 16 packet bytes, however large the count the chip reports.
            EXPECT_EQ(x.out.size(), 17u);
            seen = true;
        }
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(Telemetry.value[TELEM_DEVO_VOLT1], 118);
}

TEST_F(DevoTelemetryTest, SilentReceiverGetsAMadeUpFrameMarkedFresh)
{
    one_window();
    // A made-up frame of type 0..6 passes the ID check and marks the low eight bits of each word
    EXPECT_EQ(Telemetry.updated[0] & 0xFF, 0xFFu);
    EXPECT_EQ(Telemetry.updated[1] & 0xFF, 0xFFu);
    EXPECT_EQ(Telemetry.updated[2] & 0xFF, 0xFFu);
}

TEST_F(DevoTest, StuckSendResetsTheChipOnTheCurrentChannel)
{
    init();
    run(1);
    // The status lacks the 0x02 of a finished send. Packet 1 is already out, so its check in the
    // next run meets this status.
    script.always(CYRF6936, CYRF_04_TX_IRQ_STATUS, {0x20});
    auto sent = run(1);
    ASSERT_EQ(sent.size(), 1u);
    // The set-up runs again, the channel is retuned, and no receive window is opened
    int setups = 0;
    // This write opens the set-up sequence, so counting it counts set-ups. The one from init() is
    // not in all.
    for (const auto &x : all)
        if (x.out == Bytes{0x80 | CYRF_1D_MODE_OVERRIDE, 0x38})
            setups++;
    EXPECT_EQ(setups, 1);
    // The channel was first tuned during init(), which all does not hold, so a match here is a new
    // write.
    EXPECT_TRUE(contains(all, {kChannelWrite, 4}));
}

TEST_F(DevoTest, CommandAnswers)
{
    EXPECT_EQ(DEVO_Cmds(PROTOCMD_NUMCHAN), 12);
    EXPECT_EQ(DEVO_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 8);
    EXPECT_EQ(DEVO_Cmds(PROTOCMD_TELEMETRYTYPE), TELEM_DEVO);
    EXPECT_EQ(DEVO_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_ON);
    EXPECT_EQ(DEVO_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
    EXPECT_EQ(DEVO_Cmds(PROTOCMD_DEINIT), 1);
    // The answer is a pointer carried in the command's result type.
    const char **opts = (const char **)DEVO_Cmds(PROTOCMD_GETOPTIONS);
    ASSERT_NE(opts, nullptr);
    EXPECT_STREQ(opts[0], "Telemetry");
    EXPECT_STREQ(opts[1], "On");
    EXPECT_STREQ(opts[2], "Off");
    // The first null ends the choices of this option, the second ends the list of options.
    EXPECT_EQ(opts[3], nullptr);
    EXPECT_EQ(opts[4], nullptr);
}

TEST_F(DevoTest, DeinitStopsThePackets)
{
    init();
    run(2);
    DEVO_Cmds(PROTOCMD_DEINIT);
    EXPECT_TRUE(run(5).empty());
}

TEST_F(DevoTest, UpperBeaconCarriesChannelsNineToTwelveAndLeavesItsLastBytesEmpty)
{
    Model.num_channels = 12;
    // Channel n (from 1) gets failsafe n, so each beacon byte names the channel it came from.
    for (int n = 0; n < 12; n++) {
        Model.limits[n].flags = CH_FAILSAFE_EN;
        Model.limits[n].failsafe = (s8)(n + 1);
    }
    Model.limits[9].flags = 0;              // channel 10 has no failsafe
    init();
    auto sent = run(20);
    ASSERT_EQ(sent.size(), 20u);
    // Tenth packet: lower half, second on channel 12 (next 4, 8); twentieth: upper half, fourth on channel 8
    EXPECT_EQ(radio::hex(sent[9].plain), "c7 01 02 03 04 05 06 07 08 ff 82 04 08 40 e2 01");
    // The upper half puts channels 9 to 12 in bytes 1 to 4. Their enable bits would be 0xF0;
    // channel 10 is off, so 0x40 is missing and 0xB0 remains.
    EXPECT_EQ(radio::hex(sent[19].plain), "c8 09 00 0b 0c 00 00 00 00 b0 80 0c 04 40 e2 01");
}

TEST_F(DevoTest, SendStillInProgressResetsTheChipAndOpensNoReceiveWindow)
{
    init();
    run(1);
    script.always(CYRF6936, CYRF_04_TX_IRQ_STATUS, {0x02});
    // The finished flag alone is not enough: while this register still shows 0x80, the chip is
    // reset as for a stuck send.
    script.always(CYRF6936, CYRF_02_TX_CTRL, {0x80});   // the chip still reports a send going on
    auto sent = run(1);
    ASSERT_EQ(sent.size(), 1u);
    int setups = 0;
    for (const auto &x : all)
        if (x.out == Bytes{0x80 | CYRF_1D_MODE_OVERRIDE, 0x38})
            setups++;
    EXPECT_EQ(setups, 1);
    EXPECT_FALSE(contains(all, {0x80 | CYRF_05_RX_CTRL, 0x80}));
}

}  // namespace
