// WK2801, WK2601 and WK2401: packets on the air byte by byte, IDs, binding,
// beacons, hopping and timing.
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
#include "target/common/emu/emu.h"

namespace {

using Bytes = std::vector<u8>;

// SetUp scripts this as the answer to reads of the chip's ID register, so an ID derived from the
// chip is predictable.
const Bytes kMfgId = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
constexpr u32 kModelId = 0x12345;
// The spread keeps the low byte, adds (id << 2) & 0xFFC00 and takes (id >> 10) & 0x300. For
// 0x12345 these are 0x45, 0x48C00 and 0, together 0x48C45.
constexpr u32 kSpreadId = 0x48C45;          // kModelId spread over the 20 bits
// The first byte of a CYRF6936 transfer holds the register number, with bit 7 set for a write.
constexpr u8 kTxBufferWrite = 0x80 | CYRF_20_TX_BUFFER;
constexpr u8 kChannelWrite = 0x80 | CYRF_00_CHANNEL;
constexpr u8 kTxCfgWrite = 0x80 | CYRF_03_TX_CFG;

// A packet as the radio got it: channel is the last one written before the buffer was loaded, and
// bytes leaves out the command byte.
struct Sent {
    u32 ms;
    u8 channel;
    Bytes bytes;
};

// Check bytes 14 and 15 from seed s over bytes 0..13.
void add_check(Bytes &p, u8 s)
{
    // Byte 14 is the XOR and byte 15 the 8-bit sum of bytes 0 to 13, both starting from the seed.
    // It has to run last, since bytes 10 to 13 come from add_tail. The seed depends on the packet:
    // 0x25 for WK2801 data, 0x1C for its beacons.
    u8 x = s, sum = s;
    for (int i = 0; i < 14; i++) {
        x ^= p[i];
        sum = (u8)(sum + p[i]);
    }
    p[14] = x;
    p[15] = sum;
}

void add_tail(Bytes &p, u32 id, u8 byte10, int pkt_num, u8 byte13)
{
    // The ID is spread over three bytes, with the packet number in the low half of byte 12, so it
    // must stay below 16. ID 0x48C45 and packet 7 give 0x8C in byte 11 and 0x47 in byte 12.
    p[10] = byte10;
    p[11] = (u8)(id >> 8);
    p[12] = (u8)((((id >> 16) & 0x0F) << 4) | pkt_num);
    p[13] = byte13;
}

// A WK2801 data packet built from the layout.
Bytes wk2801_data(const s32 ch[8], u32 id, int pkt_num)
{
    Bytes p(16, 0);
    u8 neg = 0;
    for (int i = 0; i < 8; i++) {
        // Full travel of 10000 becomes 400. Division truncates toward zero, so a tiny negative
        // input becomes 0 and gets no sign bit.
        s32 v = std::clamp(ch[i] * 400 / 10000, -1023, 1023);
        if (v < 0)
            neg |= (u8)(1 << i);
        s32 a = v < 0 ? -v : v;
        // Bytes 4 and 9 are kept for the upper bits, so channels 5 to 8 move up one place to bytes
        // 5 to 8.
        p[i < 4 ? i : i + 1] = (u8)a;
        // Bits 8 and 9 of four channels share one byte, the first channel in the top two bits. 400
        // is 0x190: 0x90 goes in its own byte and the 1 becomes 0x40 in byte 4.
        p[i < 4 ? 4 : 9] |= (u8)(((a >> 8) & 3) << (6 - 2 * (i % 4)));
    }
    add_tail(p, id, (u8)id, pkt_num, neg);
    add_check(p, 0x25);
    return p;
}

Bytes bind_packet(const u8 init[5], const u8 ch[3], u32 id, u8 byte10, int pkt_num)
{
    // The five init values are bytes 0, 1, 4 and 13 and the check seed, in that order. The three
    // hop channels go around byte 4, into bytes 2, 3 and 5. Byte 10 is a separate argument because
    // WK2401 does not send the plain low ID byte there.
    Bytes p = {init[0], init[1], ch[0], ch[1], init[2], ch[2], 0xFF, 0x00, 0x00, 0x32, 0, 0, 0, 0, 0, 0};
    add_tail(p, id, byte10, pkt_num, init[3]);
    add_check(p, init[4]);
    return p;
}

const u8 kInit2801[5] = {0xC5, 0x34, 0x60, 0x00, 0x25};
const u8 kInit2601[5] = {0xB9, 0x45, 0xB0, 0xF1, 0x3A};
const u8 kInit2401[5] = {0xA5, 0x23, 0xD0, 0xF0, 0x00};
const u8 kHops[3] = {4, 8, 12};             // the channel scan on a silent band

u32 id_from_chip()
{
    const u8 *id = kMfgId.data();
    // XORs the chip's ID bytes in pairs with 4, 8 and 12, the same values as the hop channels. The
    // scripted ID gives 0x517F59, of which add_tail sends the low 20 bits.
    return (u32)(4 ^ id[0] ^ id[3]) << 16 | (u32)(8 ^ id[1] ^ id[4]) << 8 | (u32)(12 ^ id[2] ^ id[5]);
}

class WkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        Transmitter.txid = 0;
        Model.protocol = PROTOCOL_WK2801;
        Model.num_channels = 8;
        Model.fixed_id = kModelId;
        Model.tx_power = TXPOWER_10mW;
        // Binding watches the sticks for movement, so they start from a known position in each
        // test.
        gui.elevator = gui.aileron = 5;
        script.always(CYRF6936, CYRF_25_MFG_ID, kMfgId);
    }
    void TearDown() override
    {
        // The timer and the bind state are global. Left running, the callback would fire when the
        // next test moves the clock.
        CLOCK_StopTimer();
        PROTOCOL_SetBindState(0);
    }
    void init()
    {
        testing::internal::CaptureStdout();
        WK2x01_Cmds(PROTOCMD_INIT);
        console = testing::internal::GetCapturedStdout();
        start_ms = CLOCK_getms();
        // Empties the capture, so run() later sees only traffic sent after INIT.
        init_xfers = cap.take();
        // The last channel write in set-up is the channel of the first packets. run() would not
        // learn it otherwise, as no hop comes before the fifth packet.
        for (const auto &x : init_xfers)
            if (x.out.size() == 2 && x.out[0] == kChannelWrite)
                channel = x.out[1];
    }
    // Lets n packet periods of 2800 pass; returns the packets sent.
    std::vector<Sent> run(int n)
    {
        std::vector<Sent> sent;
        for (int i = 0; i < n; i++)
            CLOCK_AdvanceMs(2800);
        for (const auto &x : cap.take()) {
            if (x.module != CYRF6936 || x.out.empty())
                continue;
            // Kept across calls, so a test can count writes over several runs. Set-up transfers
            // stay apart in init_xfers.
            xfers.push_back(x);
            // Transfers are read in order, so a hop applies to the packets loaded after it. The
            // channel is remembered between calls.
            if (x.out[0] == kChannelWrite && x.out.size() == 2)
                channel = x.out[1];
            if (x.out[0] == kTxBufferWrite)
                sent.push_back({(u32)(x.time_us / 1000), channel, Bytes(x.out.begin() + 1, x.out.end())});
        }
        return sent;
    }

    radio::Capture cap;
    radio::Script script;
    std::string console;
    u32 start_ms = 0;
    u8 channel = 0;
    std::vector<radio::Xfer> init_xfers;
    std::vector<radio::Xfer> xfers;
};

TEST_F(WkTest, ModelIdIsSpreadOverTwentyBits)
{
    init();
    auto sent = run(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes[10], kSpreadId & 0xFF);
    EXPECT_EQ(sent[0].bytes[11], (kSpreadId >> 8) & 0xFF);
    EXPECT_EQ(sent[0].bytes[12], 0x40);     // bits 16-19 = 4, packet number 0
}

TEST_F(WkTest, Wk2801DataPacketCarriesEightChannelsAndItsCheckBytes)
{
    // The sign bits collect in byte 13, where channels 2 and 5 give 0x02 + 0x10 = 0x12. Channel 4
    // would scale to 1310 and is cut to 1023.
    const s32 values[8] = {10000, -5000, 0, 32767, -10000, 0, 0, 0};
    for (int i = 0; i < 8; i++)
        Channels[i] = values[i];
    init();
    auto sent = run(1);
    ASSERT_EQ(sent.size(), 1u);
    // Worked out by hand: 400 = 0x190, -200, 0, clamped 1023 = 0x3FF, -400
    EXPECT_EQ(radio::hex(sent[0].bytes), "90 c8 00 ff 43 90 00 00 00 40 45 8c 40 12 8a b2");
}

TEST_F(WkTest, CheckBytesOfAnEmptyPacketAreTheSeed)
{
    // Only bits above the 20 used: the ID spreads to 0, so the first packet is 14 zero bytes
    Model.fixed_id = 0x100000;
    // A fixed ID of 0 would not do here, because it starts with three bind packets instead of
    // data.
    init();
    auto sent = run(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(radio::hex(sent[0].bytes), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 25 25");
}

TEST_F(WkTest, Wk2801SendsSevenDataPacketsThenABeaconEveryPacketAt2800)
{
    for (int i = 0; i < 8; i++)
        Channels[i] = (i + 1) * 1000 * (i % 2 ? -1 : 1);
    s32 values[8];
    for (int i = 0; i < 8; i++)
        values[i] = Channels[i];
    init();
    auto sent = run(16);
    ASSERT_EQ(sent.size(), 16u);
    for (int n = 0; n < 16; n++) {
        EXPECT_EQ(sent[n].ms, start_ms + 2800 * (n + 1)) << n;
        // Packets 7 and 15 are beacons, which the next test checks.
        if (n % 8 == 7)
            continue;
        // The packet number runs from 0 to 11 and the beacon comes every eighth packet, so the two
        // cycles drift apart: packet 12 is a data packet with number 0.
        EXPECT_EQ(radio::hex(sent[n].bytes), radio::hex(wk2801_data(values, kSpreadId, n % 12))) << n;
    }
}

TEST_F(WkTest, BeaconsAlternateFailsafeGroupsAndSayBound)
{
    Model.limits[2].flags = CH_FAILSAFE_EN;     // first beacon, value slot 0
    Model.limits[2].failsafe = -100;
    Model.limits[3].flags = CH_FAILSAFE_EN;     // first beacon, value slot 3 (byte 5)
    Model.limits[3].failsafe = 127;
    Model.limits[1].failsafe = 50;              // a value, but not enabled
    Model.limits[6].flags = CH_FAILSAFE_EN;     // second beacon, value slot 2
    Model.limits[6].failsafe = 0;
    init();
    auto sent = run(16);
    ASSERT_EQ(sent.size(), 16u);

    // Byte 0 has one bit per enabled slot, here 0 and 3, so 0x09. Slots go in bytes 1, 2, 3 and 5
    // as the failsafe plus 128: -100 gives 28 and 127 gives 255. Channel 2 is not enabled, so its
    // 50 is sent as 0. Byte 4 tells the groups apart.
    Bytes first = {0x09, 28, 0, 0, 0x40, 255, 4, 8, 12, 0x1B, 0, 0, 0, 0, 0, 0};
    add_tail(first, kSpreadId, kSpreadId & 0xFF, 7, 0);
    add_check(first, 0x1C);
    EXPECT_EQ(radio::hex(sent[7].bytes), radio::hex(first));

    // A failsafe of 0 is sent as 128, which differs from the 0 of a slot that is not enabled.
    Bytes second = {0x04, 0, 0, 128, 0x00, 0, 4, 8, 12, 0x1B, 0, 0, 0, 0, 0, 0};
    add_tail(second, kSpreadId, kSpreadId & 0xFF, 15 % 12, 0);
    add_check(second, 0x1C);
    EXPECT_EQ(radio::hex(sent[15].bytes), radio::hex(second));
}

TEST_F(WkTest, BindOnAFixedIdFlagsOneBeaconAndEndsTheBindingPeriod)
{
    init();
    EXPECT_EQ(WK2x01_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    // Two packets go out first, so index 5 of the next run is the eighth packet overall and thus
    // the first beacon.
    run(2);
    WK2x01_Cmds(PROTOCMD_BIND);
    EXPECT_GT(PROTOCOL_Binding(), 8000u);
    auto sent = run(14);
    EXPECT_EQ(sent[5].bytes[9], 0xE4);      // the eighth packet: bind flagged
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    // The following beacon is back to 0x1B, so the bind flag goes out once for each request.
    EXPECT_EQ(sent[13].bytes[9], 0x1B);
}

TEST_F(WkTest, BindTakesTheModelsIdAsItIsNow)
{
    init();
    run(1);
    Model.fixed_id = 0x401;                 // changed on the model page after the start
    WK2x01_Cmds(PROTOCMD_BIND);
    auto sent = run(1);
    ASSERT_EQ(sent.size(), 1u);
    // (0x401 << 2) & 0xFFC00 = 0x1000, (0x401 >> 10) & 0x300 = 0, low byte 0x01: 0x01001; packet number 1
    EXPECT_EQ(sent[0].bytes[10], 0x01);
    EXPECT_EQ(sent[0].bytes[11], 0x10);
    EXPECT_EQ(sent[0].bytes[12], 0x01);
}

TEST_F(WkTest, Wk2801WithoutIdBindsWithThreePacketsAndTheChipsId)
{
    Model.fixed_id = 0;
    init();
    EXPECT_EQ(WK2x01_Cmds(PROTOCMD_CHECK_AUTOBIND), 1);
    EXPECT_GT(PROTOCOL_Binding(), 8000u);
    const u32 id = id_from_chip();
    // Three bind packets, seven data packets and one beacon. The packet number goes on across the
    // change, so the first data packet has number 3.
    auto sent = run(11);
    ASSERT_EQ(sent.size(), 11u);
    for (int n = 0; n < 3; n++)
        EXPECT_EQ(radio::hex(sent[n].bytes), radio::hex(bind_packet(kInit2801, kHops, id, id & 0xFF, n))) << n;
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    s32 zero[8] = {};
    EXPECT_EQ(radio::hex(sent[3].bytes), radio::hex(wk2801_data(zero, id, 3)));
    // Seven data packets after the bind phase, then a beacon saying there is no fixed ID
    EXPECT_EQ(sent[10].bytes[9], 0x99);
    EXPECT_EQ(sent[10].bytes[4], 0x40);
}

TEST_F(WkTest, StickMovementEndsTheBindPhaseEarly)
{
    Transmitter.mode = MODE_1;              // the elevator on the input of its name
    Model.fixed_id = 0;
    init();
    run(1);
    gui.elevator = 9;                       // far from where binding started
    auto sent = run(3);
    // The second bind packet still goes out after the stick has moved. Without the movement a
    // third would follow before the data.
    EXPECT_EQ(sent[0].bytes[0], kInit2801[0]);  // the second bind packet, then data
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    EXPECT_NE(sent[1].bytes[0], kInit2801[0]);
    gui.elevator = 5;
}

TEST_F(WkTest, HopsToTheNextChannelEveryFourthPacketAndRewritesThePower)
{
    init();
    EXPECT_EQ(console, "Radio Channels: 04 08 0c\n");
    EXPECT_EQ(channel, 4);
    auto sent = run(13);
    ASSERT_EQ(sent.size(), 13u);
    // Four packets on each channel: 0 to 3 on 4, 4 to 7 on 8, 8 to 11 on 12, and packet 12 is on 4
    // again.
    for (int n = 0; n < 13; n++)
        EXPECT_EQ(sent[n].channel, kHops[(n / 4) % 3]) << n;
    int power_writes = 0;
    for (const auto &x : xfers)
        if (x.out == Bytes{kTxCfgWrite, 0x28 | TXPOWER_10mW})
            power_writes++;
    // The hops come with packets 4, 8 and 12. The power write of the set-up is not counted, as
    // xfers holds only what run() saw.
    EXPECT_EQ(power_writes, 3);
}

TEST_F(WkTest, RadioSetUpWritesTheChipInItsOrder)
{
    init();
    std::vector<std::string> writes;
    for (const auto &x : init_xfers)
        writes.push_back(radio::hex(x.out));
    // Searched for as one unbroken run within the set-up trace, so other transfers may come before
    // or after it but not in between.
    const char *setup[] = {"83 2c", "86 4a", "8b 00", "8c c0", "8d 04", "8f 2c", "90 ee", "9b 55", "9c 05",
                           "9d 18", "b2 3c", "b5 14", "9e 90", "9f 00", "81 10", "8f 2c", "a8 02", "a7 02",
                           "a2 df b1 c0 49 62 df c1 49", "8f 28", "9e 10", "8e 20", "8f 2c",
                           "8f 28", "8e 80"};   // then transmit mode
    auto it = std::search(writes.begin(), writes.end(), std::begin(setup), std::end(setup));
    EXPECT_NE(it, writes.end());
}

TEST_F(WkTest, Wk2401PacketsSplitEachChannelIntoBaseAndFine)
{
    Model.protocol = PROTOCOL_WK2401;
    Model.fixed_id = 0;
    const s32 values[4] = {10000, -3001, 12500, 7};
    for (int i = 0; i < 4; i++)
        Channels[i] = values[i];
    init();
    const u32 id = id_from_chip() | 1;
    auto sent = run(4);
    ASSERT_EQ(sent.size(), 4u);
    for (int n = 0; n < 3; n++)
        EXPECT_EQ(radio::hex(sent[n].bytes), radio::hex(bind_packet(kInit2401, kHops, id, (id & 0x0E) | 0x10, n)));
    // ch1 2048: base 0x1FF+, fine 2048-2048 = 0 -> 0x3FF / 0x200; ch2 -614: base 153, fine 2 -> 0x167 / 0x1FE;
    // ch3 2560: base 0x1FF, fine 2560-2048 = 512 -> 0x3FF / 0x400; ch4 1: base 0, fine 1 -> 0x200 / 0x201
    Bytes p = {0xFF, 0x00, 0x67, 0xFE, 0, 0xFF, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0};
    // Each channel gives one half-byte, bits 8 and 9 of its base followed by those of its fine
    // value. Channel 1 has 0x3FF and 0x200, so 3 and 2, or 0xE. The word is then split over bytes
    // 4 and 9 as E5 and CA.
    const u16 word = (u16)((0xE << 12) | (0x5 << 8) | (0xC << 4) | 0xA);
    p[4] = (u8)(word >> 8);
    p[9] = (u8)word;
    // Bits 1 to 3 of the ID stay in byte 10 for both kinds of packet, while the high half goes
    // from 1 in bind packets to 0xE in data.
    add_tail(p, id, (u8)((id & 0x0E) | 0xE0), 3, 0xF0);
    add_check(p, 0x00);
    EXPECT_EQ(radio::hex(sent[3].bytes), radio::hex(p));
    EXPECT_EQ(WK2x01_Cmds(PROTOCMD_NUMCHAN), 4);
    EXPECT_EQ(WK2x01_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 4);
}

// WK2601 data packets after the three bind packets: frames 0, 1, 2 by packet number.
class Wk2601Test : public WkTest {
protected:
    void SetUp() override
    {
        // The base class selects WK2801, so its SetUp has to run before the protocol is changed.
        WkTest::SetUp();
        Model.protocol = PROTOCOL_WK2601;
    }
    std::vector<Sent> data(int n)
    {
        init();
        // Drops the three bind packets, so entry k carries packet number 3 + k. The frame is that
        // number modulo 3, which makes entry 0 frame 0.
        auto sent = run(3 + n);
        sent.erase(sent.begin(), sent.begin() + 3);
        return sent;
    }
};

TEST_F(Wk2601Test, BindsOnEveryStartEvenWithAModelId)
{
    init();
    EXPECT_EQ(WK2x01_Cmds(PROTOCMD_CHECK_AUTOBIND), 1);
    auto sent = run(3);
    for (int n = 0; n < 3; n++)
        EXPECT_EQ(radio::hex(sent[n].bytes), radio::hex(bind_packet(kInit2601, kHops, kSpreadId, kSpreadId & 0xFF, n)));
    EXPECT_EQ(WK2x01_Cmds(PROTOCMD_NUMCHAN), 7);
    EXPECT_EQ(WK2x01_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 6);
    EXPECT_NE(WK2x01_Cmds(PROTOCMD_GETOPTIONS), 0);
}

TEST_F(Wk2601Test, FivePlusOneCarriesChannelSevenInFrameZero)
{
    // Byte 4 holds two bits for each of channels 1 to 4, the sign and then bit 8 of the magnitude.
    // That gives 01, 11, 00 and 00, or 0x70.
    const s32 values[7] = {10000, -10000, 5000, -1, 2000, 0, 10000};
    for (int i = 0; i < 7; i++)
        Channels[i] = values[i];
    auto sent = data(3);
    // ch1 400 = 0x190: bits 01; ch2 -400: 11; ch3 200: 00; ch4 0 (-0.04 truncates): 00
    // ch7: 512 + 512 = 1024 -> 1023 as e1 in frame 0 with e2 = 0
    Bytes f0 = {0x90, 0x90, 0xC8, 0x00, 0x70, 0x00, 0xFF, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0};
    // Byte 9 carries bits 8 and 9 of e1 in bits 4 and 5, those of e2 in bits 6 and 7, a fixed 0x04
    // and the frame number. Here it is 0x30 + 0x04 = 0x34.
    f0[9] = (u8)(((1023 >> 4) & 0x30) | ((0 >> 2) & 0xC0) | 0x04 | 0);
    add_tail(f0, kSpreadId, kSpreadId & 0xFF, 3, 0xFF);
    add_check(f0, 0x3A);
    EXPECT_EQ(radio::hex(sent[0].bytes), radio::hex(f0));     // packet number 3: frame 0
    // Frame 1 (packet 4): e1 = 512, e2 = 0; frame 2: both 512
    EXPECT_EQ(sent[1].bytes[5], 0x00);
    EXPECT_EQ(sent[1].bytes[6], 0x00);
    EXPECT_EQ(sent[1].bytes[9], ((512 >> 4) & 0x30) | 0x04 | 1);
    EXPECT_EQ(sent[2].bytes[5], 0x00);
    EXPECT_EQ(sent[2].bytes[9], ((512 >> 4) & 0x30) | ((512 >> 2) & 0xC0) | 0x04 | 2);
}

TEST_F(Wk2601Test, HeliModeSendsPitchAndItsLimitInFrameOne)
{
    Model.proto_opts[0] = 1;                // "Heli"
    Model.proto_opts[1] = 1;                // "Inverted"
    Model.proto_opts[2] = -50;              // COL Limit: -512 + 1024 = 512
    Channels[5] = -5000;                    // pitch -512
    auto sent = data(2);
    const Bytes &f1 = sent[1].bytes;        // packet number 4
    EXPECT_EQ(f1[6], 512 & 0xFF);           // e1 = |c|
    EXPECT_EQ(f1[5], 512 & 0xFF);           // e2
    EXPECT_EQ(f1[7], 0x04);
    EXPECT_EQ(f1[8], 0x00);                 // c < 0
    EXPECT_EQ(f1[9], ((512 >> 4) & 0x30) | ((512 >> 2) & 0xC0) | 0x04 | 1);
    // Input and option change without a new INIT, so frame 1 must use the current values. A pitch
    // of 0 counts as not negative and gives 0x02 in byte 8.
    Channels[5] = 0;
    Model.proto_opts[2] = 100;              // 2048 limited to 1023
    sent = run(3);                          // packets 5, 6 and 7 (frame 1)
    EXPECT_EQ(sent[2].bytes[12] & 0x0F, 7);
    EXPECT_EQ(sent[2].bytes[5], 0xFF);
    EXPECT_EQ(sent[2].bytes[9] & 0xC0, 0xC0);
    EXPECT_EQ(sent[2].bytes[8], 0x02);
}

TEST_F(Wk2601Test, SixPlusOneTurnsThrottleIntoSpeedAndBrake)
{
    Model.proto_opts[0] = 2;                // "6+1"
    // Up to 78 % throttle the speed stays at 218 and only the brake changes: forward it falls from
    // 1023 to 0, in reverse it rises from 0 to 1023. Beyond that the speed climbs to 511 and the
    // brake keeps its end value.
    struct Case {
        s32 throttle;
        u16 speed;     // t'
        u16 brake;
        u8 reverse;
    } cases[] = {
        {10000, 511, 0, 0},                  // (293000 - 228540) / 220 + 218
        {5000, 218, 368, 0},                 // 1023 - 655
        {8000, 244, 0, 0},                   // (234400 - 228540) / 220 + 218
        {-3000, 218, 393, 1},                // 1023 * 300 / 780
        {-10000, 511, 1023, 1},
        {0, 218, 0, 1},                      // zero counts as reverse
    };
    for (const auto &c : cases) {
        Channels[2] = c.throttle;
        Channels[5] = 5000;                 // 512
        auto sent = data(3);                // packet numbers 3 (frame 0), 4 (frame 1), 5 (frame 2)
        for (const auto &s : sent) {
            EXPECT_EQ(s.bytes[2], c.speed & 0xFF) << c.throttle;
            // Bit 8 of the speed goes where channel 3 has its magnitude bit in byte 4, and the
            // direction is sent in bit 5 of byte 7.
            EXPECT_EQ((s.bytes[4] >> 2) & 3, (c.speed >> 8) & 1) << c.throttle;
            EXPECT_EQ(s.bytes[7], c.reverse << 5) << c.throttle;
            EXPECT_EQ(s.bytes[8], 0) << c.throttle;
        }
        // Above 218 the speed lowers the value from channel 6. At 511 that is 512 - 512 * 16 * 293
        // / 29300 = 512 - 81 = 431; at 244 it is 505.
        const u16 e2 = c.speed > 218 ? (u16)(512 - 512 * 16 * (c.speed - 218) / 29300) : 512;
        EXPECT_EQ(sent[1].bytes[6], 0) << c.throttle;
        EXPECT_EQ(sent[1].bytes[5], e2 & 0xFF) << c.throttle;
        EXPECT_EQ(sent[2].bytes[6], c.brake & 0xFF) << c.throttle;
        EXPECT_EQ(sent[2].bytes[9], ((c.brake >> 4) & 0x30) | ((512 >> 2) & 0xC0) | 0x04 | 2) << c.throttle;
        // The next case runs INIT and the three bind packets again, so the old timer is stopped
        // first.
        CLOCK_StopTimer();
    }
}

TEST_F(Wk2601Test, SixPlusOneFlagsAReversedChannelSix)
{
    Model.proto_opts[0] = 2;
    Channels[2] = 5000;
    Channels[5] = -2000;
    auto sent = data(1);
    // Byte 7 is compared as a whole: bit 2 marks the negative channel 6, and bit 5 must be clear
    // because the throttle is forward.
    EXPECT_EQ(sent[0].bytes[7], 0x04);
}

} // namespace
