// Hubsan protocol: chip set-up, the session, the bind handshake of both
// receiver families with scripted answers, the data packets of the three
// formats byte by byte, the 10 ms slot rhythm and the battery telemetry.
#include "a7105_proto_util.h"

#include <algorithm>

#include "misc.h"

namespace {

using namespace a7105test;

// Indexes into Model.proto_opts. For OPT_TELEMETRY the value 0 means on and 1 means off, following
// the order of the option list.
enum { OPT_FORMAT = 0, OPT_VTX = 1, OPT_TELEMETRY = 2 };
enum { H107 = 0, H301 = 1, H501 = 2 };
constexpr u32 kFixedId = 0x00ABCDEF;
const Bytes kTxid = {0xDB, 0x04, 0x26, 0x79};      // this transmitter's Hubsan identity

// Recomputes the expected session id independently of the driver. The fixed id is mixed in least
// significant byte first, for kFixedId EF, CD, AB, 00, and then four rounds with 0 follow. A fixed
// id of 0 skips the first part.
u32 session(u32 fixed)
{
    u32 s = 0xB2C54A2F;
    if (fixed)
        for (int i = 0; i < 4; i++)
            rand32_r(&s, (u8)(fixed >> (8 * i)));
    for (int i = 0; i < 4; i++)
        rand32_r(&s, 0);
    return s;
}

// Bytes 0..14 given; byte 15 makes the sum 0 mod 256.
Bytes with_crc(Bytes b)
{
    // Short lists are padded with zeros to 15 bytes, so {0xE8} stands for a whole packet ending in
    // 0x18. A sum of 0 gives 256, which the cast turns into 0.
    b.resize(15, 0);
    u8 sum = 0;
    for (u8 x : b)
        sum = (u8)(sum + x);
    b.push_back((u8)(256 - sum));
    return b;
}

// Fixture that runs the driver against scripted chip answers. Times passed to run() and those in
// Sent::ms share one unit, 10000 to a 10 ms slot. Answers must be queued before the run() that
// reads them.
class HubsanTest : public A7105Bench {
protected:
    void SetUp() override
    {
        A7105Bench::SetUp();
        Model.protocol = PROTOCOL_HUBSAN;
        Model.fixed_id = kFixedId;
        Model.num_channels = 11;
        Model.proto_opts[OPT_VTX] = 5885;
        sid = session(kFixedId);
        // One of twelve channels from 20 to 130 in steps of 10. Both sid and ch belong to
        // kFixedId; a test that changes the fixed id has to work out its own.
        ch = (u8)(20 + 10 * (sid % 12));
    }
    void TearDown() override
    {
        HUBSAN_Cmds(PROTOCMD_DEINIT);
        A7105Bench::TearDown();
    }
    Lines init(ProtoCmds cmd = PROTOCMD_INIT) { return command(HUBSAN_Cmds, cmd); }
    Bytes sid_bytes() const { return {(u8)(sid >> 24), (u8)(sid >> 16), (u8)(sid >> 8), (u8)sid}; }
    void answer_fifo(const Bytes &data)
    {
        // The FIFO is read a byte at a time, so a packet of 16 bytes needs 16 queued answers.
        for (u8 b : data)
            script.answer(A7105, FIFO_READ, {b});
    }
    // Answers of a quadcopter of the first family: the new chip ID in the second answer, done in the fourth.
    void script_normal_handshake(u32 new_id)
    {
        answer_fifo(Bytes(16, 0x02));
        answer_fifo({0x04, 0x00, (u8)(new_id >> 24), (u8)(new_id >> 16), (u8)(new_id >> 8), (u8)new_id, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        answer_fifo(Bytes(16, 0x06));
        answer_fifo({0x0A, 0x09, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }
    // H107 bound with the first family; returns the bind packets.
    std::vector<Sent> bind_h107()
    {
        script_normal_handshake(0x11223344);
        init();
        // The fourth packet leaves at 34000; 3000 later the chip listens and 4500 after that the
        // answer is read, giving 41500.
        return run(41500);   // the last answer is read 41500 after the start
    }
    u32 sid = 0;
    u8 ch = 0;
};

TEST_F(HubsanTest, SetUpWritesItsRegistersAndCalibrates)
{
    // The expected bus traffic in order. Two-byte entries write a register; reads show as the
    // register number plus 0x40, so 42 reads back register 02 after a calibration was started
    // there.
    const Lines expected = {"06 55 20 10 41", "01 63", "03 0f", "0d 05", "0e 04", "15 2b", "18 62", "19 80", "1c 0a",
                            "1f 07",          "20 17", "29 47", "a0",    "02 01", "42",    "62",    "0f 00", "02 02",
                            "42",             "65",    "0f a0", "02 02", "42",    "0b 33", "0c 31", "28 1f", "a0"};
    EXPECT_EQ(init(), expected);       // H107 binds: nothing more before the first call
    EXPECT_EQ(PROTOCOL_Binding(), BIND_FOREVER);
}

TEST_F(HubsanTest, H301WithoutBindGoesStraightToDataOnTheSessionId)
{
    Model.proto_opts[OPT_FORMAT] = H301;
    Lines l = init();
    ASSERT_GE(l.size(), 2u);
    // Without a handshake the chip ID is the session id itself, written most significant byte
    // first.
    EXPECT_EQ(l[l.size() - 2], "06 " + hex(sid_bytes()));
    EXPECT_EQ(l.back(), "1f 0f");
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    auto sent = run(10000);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes[0], 0x40);
    EXPECT_EQ(sent[0].channel, ch);
}

TEST_F(HubsanTest, SessionPicksTheChannel)
{
    for (u32 fixed : {0u, 1u, 0x12345678u, 0xFFFFFFFFu}) {
        Model.fixed_id = fixed;
        Model.proto_opts[OPT_FORMAT] = H301;
        // Each round starts the driver afresh, and the shut-down at its end keeps one session from
        // running into the next. The fixed id 0 covers the session without any mixing.
        init();
        auto sent = run(10000);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].channel, 20 + 10 * (session(fixed) % 12)) << fixed;
        HUBSAN_Cmds(PROTOCMD_DEINIT);
    }
}

TEST_F(HubsanTest, HandshakeWithTheFirstFamilyReachesData)
{
    auto sent = bind_h107();
    ASSERT_EQ(sent.size(), 4u);
    // Bind states 1, 3, 1, 9 with the session, the fixed bytes and our identity
    const u8 states[4] = {1, 3, 1, 9};
    // Each answered step takes 3000 until listening, 4500 until the answer is read and 500 until
    // the next packet: 8000 in all, from 10000 on.
    const u32 at[4] = {10000, 18000, 26000, 34000};
    for (int n = 0; n < 4; n++) {
        Bytes b = {states[n], ch};
        Bytes s = sid_bytes();
        b.insert(b.end(), s.begin(), s.end());
        // Two header bytes, four of session, these five and the four of kTxid make the 15 that
        // with_crc completes.
        b.insert(b.end(), {0x08, 0xE4, 0xEA, 0x9E, 0x50});
        b.insert(b.end(), kTxid.begin(), kTxid.end());
        EXPECT_EQ(hex(sent[n].bytes), hex(with_crc(b))) << n;
        EXPECT_EQ(sent[n].channel, ch) << n;
        EXPECT_EQ(sent[n].ms, start_ms + at[n]) << n;
    }
    Lines l = take_lines();
    // The second answer's bytes 2..5 become the chip ID; the end of binding sets CODE_I
    EXPECT_NE(std::find(l.begin(), l.end(), "06 11 22 33 44"), l.end());
    EXPECT_EQ(l.back(), "1f 0f");
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    // Data 28000 after the last answer
    auto data = run(28000);
    ASSERT_EQ(data.size(), 1u);
    // The start-relative time is spelled out because run() continues from where bind_h107 stopped.
    EXPECT_EQ(data[0].ms, start_ms + 41500 + 28000);
    EXPECT_EQ(data[0].bytes[0], 0x40);
}

TEST_F(HubsanTest, BindStepsTakeTheirDelays)
{
    init();
    run(10000);
    EXPECT_EQ(take_lines().size(), 4u);                // standby, fifo, tune, transmit
    // One unit short of the 3000 nothing may touch the bus; the last unit then brings the whole
    // switch to receiving.
    run(2999);
    EXPECT_TRUE(take_lines().empty());
    run(1);                                            // wait for the send, then receive
    EXPECT_EQ(take_lines(), (Lines{"40", "0b 31", "0c 33", "c0"}));
    run(4500);                                         // the answer is read
    Lines l = take_lines();
    // Three lines end the listening (0b 33, 0c 31 and the MODE read 40), f0 comes before the FIFO
    // read, and 16 byte reads follow.
    ASSERT_EQ(l.size(), 3u + 1 + 16);
    EXPECT_EQ(l[0], "0b 33");
    EXPECT_EQ(l[2], "40");
    EXPECT_EQ(l[3], "f0");
    EXPECT_EQ(run(500).size(), 1u);                    // BIND_3 goes out 500 later
}

TEST_F(HubsanTest, NoAnswerStartsOverAndEveryTwentiethTryTogglesTheFamily)
{
    // Each try: the send completes (one MODE read), then nothing arrived (MODE bit 0 set)
    for (int i = 0; i < 20; i++) {
        script.answer(A7105, MODE_READ, {0x00});
        script.answer(A7105, MODE_READ, {0x01});
    }
    init();
    // A failed try lasts 3000 + 4500 + 4500 = 12000, so the twentieth packet leaves at 10000 + 19
    // * 12000, exactly when this run ends.
    auto sent = run(10000 + 12000 * 19);
    ASSERT_EQ(sent.size(), 20u);
    for (int n = 0; n < 20; n++) {
        EXPECT_EQ(sent[n].bytes[0], 1) << n;       // always BIND_1
        EXPECT_EQ(sent[n].ms, start_ms + 10000 + 12000 * n) << n;
    }
    // The twentieth try went out under the second family's identity, without our identity bytes
    Lines l = take_lines();
    EXPECT_EQ(std::count(l.begin(), l.end(), "06 aa 20 10 41"), 1);
    Bytes b = {1, ch};
    Bytes s = sid_bytes();
    b.insert(b.end(), s.begin(), s.end());
    EXPECT_EQ(hex(sent[19].bytes), hex(with_crc(b)));
    // Try 19 still carries the first family's bytes, which pins the change to the twentieth.
    EXPECT_EQ(sent[18].bytes[6], 0x08);
}

TEST_F(HubsanTest, SecondFamilyHandshakeCountsToNineThenData)
{
    for (int i = 0; i < 20; i++) {
        script.answer(A7105, MODE_READ, {0x00});
        script.answer(A7105, MODE_READ, {0x01});
    }
    init();
    // The run stops as try 20 is sent, with its pair of busy answers still queued. That try fails
    // too, so the first packet of the next run is try 21, still in the second family.
    run(10000 + 12000 * 19);
    take_lines();
    // Now every answer arrives (all zeros): BIND_1, 3, 5, then BIND_7 until its counter reaches 9
    auto sent = run(1000000);
    ASSERT_GE(sent.size(), 3u + 10u);
    EXPECT_EQ(sent[0].bytes[0], 1);
    EXPECT_EQ(sent[0].bytes[7], 0x00);      // state 1: no 62 16
    EXPECT_EQ(sent[1].bytes[0], 3);
    EXPECT_EQ(sent[1].bytes[7], 0x62);
    EXPECT_EQ(sent[1].bytes[8], 0x16);
    EXPECT_EQ(sent[2].bytes[0], 1);
    for (int k = 0; k < 10; k++) {
        const Bytes &b = sent[3 + k].bytes;
        EXPECT_EQ(b[0], 9) << k;
        EXPECT_EQ(b[2], k) << k;            // the handshake counter
        EXPECT_EQ(b[7], 0x62) << k;
        EXPECT_EQ(b[11], 0x00) << k;        // no transmitter identity in this family
        // A counted step repeats after 22500, while the first one follows BIND_5 after the usual
        // 8000. Ten packets carry the counts 0 to 9.
        EXPECT_EQ(sent[3 + k].ms - sent[2 + k].ms, k == 0 ? 8000u : 22500u) << k;
    }
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    // Then data packets of this family: bytes 3, 5, 7 = 100 during start-up too, and start-up sticks at 0x80
    const Bytes &d = sent[13].bytes;
    EXPECT_EQ(d[0], 0x40);
    EXPECT_EQ(sent[13].ms - sent[12].ms, 3000u + 4500u);   // the receive step goes straight to data
    // Byte 2 holds the start-up stick value 0x80 here, where the first family's frequency packet
    // has the low byte of the MHz value.
    EXPECT_EQ(hex(d), hex(with_crc({0x40, 0x16, 0x80, 100, 0x80, 100, 0x80, 100, 0x80, 0x06, 0x19, 0x00, 0x5C, 0x00, 0x49})));
    // Every data packet on the session channel, never the fifth-packet offset of the first family
    for (size_t n = 13; n < sent.size(); n++)
        EXPECT_EQ(sent[n].channel, ch) << n;
}

TEST_F(HubsanTest, H107DataPacketsStartUpThenCarryFlags)
{
    bind_h107();
    // Full or out-of-range values show which byte each stick reaches and that it is clamped:
    // throttle in byte 2, rudder in 4, elevator in 6, aileron in 8.
    Channels[0] = 10000;     // aileron 255
    Channels[1] = -10000;    // elevator 0, sent reversed 255
    Channels[2] = 5000;      // throttle 192
    Channels[3] = -32768;    // rudder 0, sent reversed 255
    // The first packet comes after 28000 and 104 more follow at 10000 each, enough to pass the end
    // of start-up at packet 100.
    auto sent = run(28000 + 10000 * 104);
    ASSERT_EQ(sent.size(), 105u);
    Bytes tail = {0x64};
    tail.insert(tail.end(), kTxid.begin(), kTxid.end());
    auto packet = [&](u8 b0, u8 b1, u8 b2, u8 b3, u8 b9) {
        Bytes b = {b0, b1, b2, b3, 255, 0, 255, 0, 255, b9};
        b.insert(b.end(), tail.begin(), tail.end());
        return with_crc(b);
    };
    // Bytes 1 and 2 are the video frequency in MHz, high byte first: 0x16FD is 5885. Byte 9 stays
    // 0x0E during start-up and drops to 0x02 from packet 100 on.
    EXPECT_EQ(hex(sent[0].bytes), hex(packet(0x40, 0x16, 0xFD, 0x82, 0x0E)));
    EXPECT_EQ(hex(sent[1].bytes), hex(packet(0x20, 0x00, 192, 0x00, 0x0E)));
    EXPECT_EQ(hex(sent[98].bytes), hex(packet(0x20, 0x00, 192, 0x00, 0x0E)));
    // The frequency again at count 100, then the flags
    EXPECT_EQ(hex(sent[99].bytes), hex(packet(0x40, 0x16, 0xFD, 0x82, 0x02)));
    EXPECT_EQ(hex(sent[100].bytes), hex(packet(0x20, 0x00, 192, 0x00, 0x02)));
    // Every fifth packet 0x23 channels higher; one every 10000
    for (int n = 0; n < 105; n++) {
        EXPECT_EQ(sent[n].channel, n % 5 == 4 ? ch + 0x23 : ch) << n;
        if (n) {
            EXPECT_EQ(sent[n].ms - sent[n - 1].ms, 10000u) << n;
        }
    }
    // Flags follow channels 5, 6 and 8
    struct {
        int channel;
        u8 flag;
    } cases[] = {{5, 0x04}, {6, 0x08}, {8, 0x01}, {7, 0x00}, {9, 0x00}};
    // One switch at a time is on and the rest are off, so a flag wired to the wrong channel shows.
    // Channels 7 and 9 must leave the base value 0x02 alone.
    for (const auto &c : cases) {
        for (int i = 4; i < 12; i++)
            Channels[i] = (i + 1 == c.channel) ? 10000 : -10000;
        auto one = run(10000);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0].bytes[9], 0x02 | c.flag) << c.channel;
    }
}

TEST_F(HubsanTest, PowerIsRewrittenBeforeEveryFirstOfFivePackets)
{
    bind_h107();
    take_lines();
    Model.tx_power = TXPOWER_3mW;
    // Six packets fall into this time, the first at 28000 and the sixth at 78000. The power
    // changed after binding must reach the chip without a new init.
    run(28000 + 10000 * 5);
    Lines l = take_lines();
    EXPECT_EQ(std::count(l.begin(), l.end(), "28 04"), 2);     // packets 1 and 6
    EXPECT_EQ(l[0], "28 04");
}

TEST_F(HubsanTest, H301FlagsAfterStartUp)
{
    Model.proto_opts[OPT_FORMAT] = H301;
    init();
    // Packets 1 to 101: index 1 is inside start-up, index 100 is the first one looked at after it.
    auto sent = run(10000 * 101);
    ASSERT_EQ(sent.size(), 101u);
    // Start-up: byte 9 = 0x02; sticks centred: 128, reversed 127
    EXPECT_EQ(hex(sent[1].bytes), hex(with_crc({0x20, 0, 128, 0, 127, 0, 127, 0, 128, 0x02, 0x18, 0, 0x5C, 0, 0xF6})));
    EXPECT_EQ(sent[100].bytes[9], 0x00);
    struct {
        int channel;
        u8 flag;
    } cases[] = {{5, 0x10}, {6, 0x02}, {8, 0x01}, {10, 0x40}, {7, 0x00}, {11, 0x00}};
    for (const auto &c : cases) {
        // The values 1 and 0 test the threshold: anything above zero counts as on, and zero itself
        // is off.
        for (int i = 4; i < 12; i++)
            Channels[i] = (i + 1 == c.channel) ? 1 : 0;
        auto one = run(10000);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0].bytes[9], c.flag) << c.channel;
        EXPECT_EQ(one[0].channel, ch);
    }
}

TEST_F(HubsanTest, H501StartUpPacketsAndItsTwentyPacketCycle)
{
    Model.proto_opts[OPT_FORMAT] = H501;
    init();
    auto sent = run(10000 * 30);
    ASSERT_EQ(sent.size(), 30u);
    EXPECT_EQ(hex(sent[0].bytes), hex(with_crc({0x40, 0x16, 0x80, 0, 0x80, 0, 0x80, 0, 0x80, 0x06, 0, 0, 0, 0, 0})));
    EXPECT_EQ(hex(sent[1].bytes), hex(with_crc({0x20, 0, 0x80, 0, 0x80, 0, 0x80, 0, 0x80, 0x06, 0, 0, 0, 0, 0})));
    // The tenth packet of each cycle is 0xE8 and the twentieth 0xE9, with zeros up to the
    // checksum; the thirtieth shows the cycle starting over.
    EXPECT_EQ(hex(sent[9].bytes), hex(with_crc({0xE8})));
    EXPECT_EQ(hex(sent[19].bytes), hex(with_crc({0xE9})));
    EXPECT_EQ(hex(sent[29].bytes), hex(with_crc({0xE8})));
    EXPECT_EQ(sent[10].bytes[0], 0x20);
}

TEST_F(HubsanTest, H501FlagsAfterStartUp)
{
    Model.proto_opts[OPT_FORMAT] = H501;
    init();
    run(10000 * 100);
    struct {
        int channel;
        u8 byte9, byte13;
    } cases[] = {{5, 0x06, 0}, {6, 0x02, 0x08}, {7, 0x02, 0x01}, {8, 0x03, 0}, {9, 0x42, 0x02}, {10, 0x22, 0}, {11, 0x82, 0}};
    // Byte 9 has the base value 0x02, to which each switch adds its bit: channel 9 gives 0x02 +
    // 0x40 = 0x42 and also sets 0x02 in byte 13.
    for (const auto &c : cases) {
        for (int i = 4; i < 12; i++)
            Channels[i] = (i + 1 == c.channel) ? 1 : 0;
        // Skip the packets the cycle replaces
        std::vector<Sent> one;
        // Packets with another first byte carry no switch flags, so the loop runs on to the next
        // ordinary one.
        do {
            one = run(10000);
            ASSERT_EQ(one.size(), 1u);
        } while (one[0].bytes[0] != 0x20);
        EXPECT_EQ(one[0].bytes[9], c.byte9) << c.channel;
        EXPECT_EQ(one[0].bytes[13], c.byte13) << c.channel;
        EXPECT_EQ(one[0].bytes[2], 128);
    }
}

TEST_F(HubsanTest, VideoFrequencyDefaultsAndFollowsTheOption)
{
    Model.proto_opts[OPT_VTX] = 0;
    // An unset option is filled in by the option query and by init alike; it is zeroed again below
    // to test the second way by itself.
    HUBSAN_Cmds(PROTOCMD_GETOPTIONS);
    EXPECT_EQ(Model.proto_opts[OPT_VTX], 5885);
    Model.proto_opts[OPT_VTX] = 0;
    Model.proto_opts[OPT_FORMAT] = H301;
    init();
    EXPECT_EQ(Model.proto_opts[OPT_VTX], 5885);
    auto sent = run(10000 * 2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(hex(Bytes(sent[0].bytes.begin(), sent[0].bytes.begin() + 4)), "40 16 fd 82");
    EXPECT_EQ(sent[1].bytes[0], 0x20);
    // Changed in mid-session, the option is announced in the very next packet, not at the next
    // count of 100: 0x160D is 5645.
    Model.proto_opts[OPT_VTX] = 5645;
    sent = run(10000 * 2);
    EXPECT_EQ(hex(Bytes(sent[0].bytes.begin(), sent[0].bytes.begin() + 4)), "40 16 0d 82");
    EXPECT_EQ(sent[1].bytes[0], 0x20);
}

TEST_F(HubsanTest, SticksScaleTo0To255)
{
    struct {
        s32 value;
        u8 byte;
    } cases[] = {{0, 128}, {10000, 255}, {-10000, 0}, {5000, 192}, {-5000, 64}, {9999, 255}, {-78, 128}, {-79, 127}, {32767, 255}, {-32768, 0}};
    Model.proto_opts[OPT_FORMAT] = H301;
    init();
    // Uses up the frequency packet. The bytes compared below, 8 and 2, are the two sticks sent
    // unreversed.
    run(10000);
    for (const auto &c : cases) {
        Channels[0] = c.value;
        Channels[2] = c.value;
        auto sent = run(10000);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].bytes[8], c.byte) << c.value;
        EXPECT_EQ(sent[0].bytes[2], c.byte) << c.value;
    }
}

TEST_F(HubsanTest, EveryDataPacketSumsToZero)
{
    Model.proto_opts[OPT_FORMAT] = H301;
    for (int i = 0; i < 12; i++)
        Channels[i] = 777 * (i + 1) * (i % 2 ? -1 : 1);
    init();
    auto sent = run(10000 * 120);
    ASSERT_EQ(sent.size(), 120u);
    for (const auto &s : sent) {
        u32 sum = 0;
        for (u8 b : s.bytes)
            sum += b;
        EXPECT_EQ(sum % 256, 0u);
    }
}

TEST_F(HubsanTest, SlotsListenBetweenPacketsAndBatteryVoltageLands)
{
    Model.proto_opts[OPT_FORMAT] = H301;
    init();
    run(10000);
    take_lines();
    // Slot 1: wait for the send, receive mode
    run(3000);
    EXPECT_EQ(take_lines(), (Lines{"40", "0b 31", "0c 33", "c0"}));
    // Slot 2: a packet arrived: read, decode, listen again
    answer_fifo(with_crc({0xE1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 123, 0}));
    run(1000);
    Lines l = take_lines();
    // One MODE read, the f0 before the FIFO, 16 bytes and c0, which goes back to receiving. Byte
    // 13 of the packet is the voltage.
    ASSERT_EQ(l.size(), 1u + 1 + 16 + 1);
    EXPECT_EQ(l.front(), "40");
    EXPECT_EQ(l[1], "f0");
    EXPECT_EQ(l.back(), "c0");
    EXPECT_EQ(Telemetry.value[TELEM_DEVO_VOLT1], 123);
    EXPECT_TRUE(TELEMETRY_IsUpdated(TELEM_DEVO_VOLT1));
    // Slots 3..7, then transmit mode and the next packet 10000 after the last
    run(4000);
    take_lines();
    run(1000);
    l = take_lines();
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[l.size() - 2], "0b 33");
    EXPECT_EQ(l.back(), "0c 31");
    EXPECT_EQ(run(1000).size(), 1u);
}

TEST_F(HubsanTest, BoundH107ListensAndReadsTheBattery)
{
    bind_h107();
    run(28000 + 3000);                 // first data packet, then the switch to receiving
    answer_fifo(with_crc({0xE7, 0x33, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 84, 0}));
    run(1000);
    EXPECT_EQ(Telemetry.value[TELEM_DEVO_VOLT1], 84);
    EXPECT_TRUE(TELEMETRY_IsUpdated(TELEM_DEVO_VOLT1));
    char str[TELEM_VALUE_STR_LEN];
    // The raw byte counts tenths of a volt, so 84 is shown as 8.4V.
    EXPECT_STREQ(TELEMETRY_GetValueStr(str, TELEM_DEVO_VOLT1), "8.4V");
}

TEST_F(HubsanTest, TelemetryNeedsTheRightKindAndASoundChecksum)
{
    struct {
        Bytes packet;
        bool taken;
    } cases[] = {
        {with_crc({0xE7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 111, 0}), true},
        {with_crc({0xE2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 111, 0}), false},
        // bytes 0..14 sum to 0x0E34: checksum 0xCC
        {{0xE1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x60, 0xCC}, true},
        {{0xE1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x60, 0xCB}, false},
    };
    for (const auto &c : cases) {
        // Telemetry is global; without clearing it, a value taken in an earlier case would hide a
        // wrongly accepted or refused packet.
        memset(&Telemetry, 0, sizeof(Telemetry));
        Model.proto_opts[OPT_FORMAT] = H301;
        init();
        run(10000 + 3000);
        answer_fifo(c.packet);
        run(1000);
        EXPECT_EQ(Telemetry.value[TELEM_DEVO_VOLT1], c.taken ? c.packet[13] : 0) << hex(c.packet);
        EXPECT_EQ(TELEMETRY_IsUpdated(TELEM_DEVO_VOLT1), c.taken ? 1 : 0) << hex(c.packet);
        HUBSAN_Cmds(PROTOCMD_DEINIT);
    }
}

TEST_F(HubsanTest, WithTelemetryOffTheSlotsOnlyKeepTime)
{
    Model.proto_opts[OPT_FORMAT] = H301;
    Model.proto_opts[OPT_TELEMETRY] = 1;
    EXPECT_EQ(HUBSAN_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_OFF);
    init();
    auto sent = run(10000);
    take_lines();
    run(9000);
    // No MODE read and no c0: the chip is not put into receiving, and the sole traffic is the
    // return to transmit mode before the next packet.
    EXPECT_EQ(take_lines(), (Lines{"0b 33", "0c 31"}));
    sent = run(1000);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ms, start_ms + 20000);
}

TEST_F(HubsanTest, CommandsAnswerTheirQuestions)
{
    EXPECT_EQ(HUBSAN_Cmds(PROTOCMD_CHECK_AUTOBIND), 1);
    Model.proto_opts[OPT_FORMAT] = H301;
    EXPECT_EQ(HUBSAN_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
    Model.proto_opts[OPT_FORMAT] = H501;
    EXPECT_EQ(HUBSAN_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
    EXPECT_EQ(HUBSAN_Cmds(PROTOCMD_NUMCHAN), 11);
    EXPECT_EQ(HUBSAN_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 11);
    EXPECT_EQ(HUBSAN_Cmds(PROTOCMD_CURRENT_ID), 0);
    EXPECT_EQ(HUBSAN_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_ON);
    EXPECT_EQ(HUBSAN_Cmds(PROTOCMD_TELEMETRYTYPE), TELEM_DEVO);
    EXPECT_EQ(HUBSAN_Cmds(PROTOCMD_DEINIT), 1);
    const char **opts = (const char **)HUBSAN_Cmds(PROTOCMD_GETOPTIONS);
    const char *expected[] = {"Format", "H107", "H301", "H501", nullptr, "vTX MHz", "5645", "5945", "5", nullptr,
                              "Telemetry", "On", "Off", nullptr, nullptr};
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); i++) {
        if (expected[i])
            EXPECT_STREQ(opts[i], expected[i]) << i;
        else
            EXPECT_EQ(opts[i], nullptr) << i;
    }
}

TEST_F(HubsanTest, BindRequestOnH301RunsTheHandshake)
{
    Model.proto_opts[OPT_FORMAT] = H301;
    // H301 skips the handshake on a plain init; the explicit bind command must bring it back,
    // starting with state 1 of the first family.
    init(PROTOCMD_BIND);
    EXPECT_EQ(PROTOCOL_Binding(), BIND_FOREVER);
    auto sent = run(10000);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes[0], 1);
    EXPECT_EQ(sent[0].bytes[6], 0x08);     // first family: with the fixed bytes
}

// Bind state s, the channel, the session (most significant first), then `rest` from byte 6.
Bytes bind_packet(u8 s, u8 ch, u32 sid, const Bytes &rest)
{
    Bytes b = {s, ch, (u8)(sid >> 24), (u8)(sid >> 16), (u8)(sid >> 8), (u8)sid};
    b.insert(b.end(), rest.begin(), rest.end());
    // The checksum helper fills the bytes not given in rest with zeros.
    return with_crc(b);
}

TEST_F(HubsanTest, H501BindPacketsCarryNoIdentityAndFinishOnTheEighthStep)
{
    Model.proto_opts[OPT_FORMAT] = H501;
    answer_fifo(Bytes(16, 0x02));
    answer_fifo({0x04, 0x00, 0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    answer_fifo(Bytes(16, 0x06));
    answer_fifo({0x0A, 0x09, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    init(PROTOCMD_BIND);
    EXPECT_EQ(PROTOCOL_Binding(), BIND_FOREVER);
    auto sent = run(41500);
    ASSERT_EQ(sent.size(), 4u);
    // States 1, 3, 1, 9; from state 3 on 62 16 in bytes 7 and 8; the last step counts in byte 2
    EXPECT_EQ(hex(sent[0].bytes), hex(bind_packet(1, ch, sid, {})));
    EXPECT_EQ(hex(sent[1].bytes), hex(bind_packet(3, ch, sid, {0x00, 0x62, 0x16})));
    EXPECT_EQ(hex(sent[2].bytes), hex(bind_packet(1, ch, sid, {})));
    // The step counter, here 0, takes the place of the top session byte, which is why bind_packet
    // cannot build this one.
    Bytes last = {9, ch, 0x00, (u8)(sid >> 16), (u8)(sid >> 8), (u8)sid, 0x00, 0x62, 0x16};
    EXPECT_EQ(hex(sent[3].bytes), hex(with_crc(last)));
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    Lines l = take_lines();
    EXPECT_NE(std::find(l.begin(), l.end(), "06 11 22 33 44"), l.end());
    EXPECT_EQ(l.back(), "1f 0f");
    auto data = run(28000);
    ASSERT_EQ(data.size(), 1u);
    // No flags and no identity, yet the chip ID from the second answer was taken, as the check
    // above shows.
    EXPECT_EQ(hex(data[0].bytes), hex(with_crc({0x40, 0x16, 0x80, 0, 0x80, 0, 0x80, 0, 0x80, 0x06, 0, 0, 0, 0, 0})));
}

TEST_F(HubsanTest, H501KeepsTheFirstFamilysChipIdWhenNothingAnswers)
{
    Model.proto_opts[OPT_FORMAT] = H501;
    for (int i = 0; i < 21; i++) {
        script.answer(A7105, MODE_READ, {0x00});
        script.answer(A7105, MODE_READ, {0x01});
    }
    init(PROTOCMD_BIND);
    // 21 packets go one past the twentieth try, at which H107 changes the family; for H501 the
    // chip ID and the packet must stay the same.
    auto sent = run(10000 + 12000 * 20);
    ASSERT_EQ(sent.size(), 21u);
    Lines l = take_lines();
    EXPECT_EQ(std::count(l.begin(), l.end(), "06 aa 20 10 41"), 0);
    for (const auto &s : sent)
        EXPECT_EQ(hex(s.bytes), hex(bind_packet(1, ch, sid, {})));
}

TEST_F(HubsanTest, SecondFamilyDataFlagsAfterStartUp)
{
    for (int i = 0; i < 20; i++) {
        script.answer(A7105, MODE_READ, {0x00});
        script.answer(A7105, MODE_READ, {0x01});
    }
    init();
    run(10000 + 12000 * 19);
    // All answers zero from here: BIND_1, 3, 5 and ten BIND_7 steps, then data
    auto sent = run(12000 + 8000 * 3 + 22500 * 9 + 7500);
    ASSERT_GE(sent.size(), 14u);
    ASSERT_EQ(sent[13].bytes[0], 0x40);
    run(10000 * 100);
    struct {
        int channel;
        u8 byte9, byte13;
    } cases[] = {{5, 0x06, 0}, {6, 0x06, 0x80}, {7, 0x06, 0x01}, {8, 0x07, 0}, {9, 0x0E, 0}, {10, 0x06, 0}};
    for (const auto &c : cases) {
        for (int i = 4; i < 12; i++)
            Channels[i] = (i + 1 == c.channel) ? 1 : 0;
        // Outside the range the loop above sets, so it holds for each case: byte 8 follows the
        // aileron to 255 while bytes 3, 5 and 7 keep their 100.
        Channels[0] = 10000;
        auto one = run(10000);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(hex(one[0].bytes), hex(with_crc({0x20, 0, 128, 100, 127, 100, 127, 100, 255, c.byte9, 0x19, 0, 0x5C, c.byte13, 0x49})))
            << c.channel;
        EXPECT_EQ(one[0].channel, ch);
    }
}


TEST_F(HubsanTest, WaitsForTheSendAtMostTwentyPollsInBindAndTenInData)
{
    // Bind: the chip stays busy; the receive step gives up after 20 polls, the next step sees no answer
    for (int i = 0; i < 21; i++)
        script.answer(A7105, MODE_READ, {0x01});
    init();
    run(10000);
    take_lines();
    run(3000);
    Lines expected(20, "40");
    expected.insert(expected.end(), {"0b 31", "0c 33", "c0"});
    EXPECT_EQ(take_lines(), expected);
    run(4500);
    EXPECT_EQ(take_lines(), (Lines{"0b 33", "0c 31", "40"}));
    EXPECT_EQ(run(4500)[0].bytes[0], 1);     // BIND_1 again
    HUBSAN_Cmds(PROTOCMD_DEINIT);

    // Data: ten polls before listening; while listening, a packet is read once MODE bit 0 clears
    Model.proto_opts[OPT_FORMAT] = H301;
    // Ten of these fifteen go to the wait for the send, which then gives up and listens anyway.
    // Five remain for the next slot, where the sixth MODE read finds bit 0 clear and the packet is
    // fetched.
    for (int i = 0; i < 15; i++)
        script.answer(A7105, MODE_READ, {0x01});
    init();
    run(10000);
    take_lines();
    run(3000);
    expected = Lines(10, "40");
    expected.insert(expected.end(), {"0b 31", "0c 33", "c0"});
    EXPECT_EQ(take_lines(), expected);
    run(1000);
    Lines l = take_lines();
    ASSERT_EQ(l.size(), 6u + 1 + 16 + 1);
    EXPECT_EQ(Lines(l.begin(), l.begin() + 6), Lines(6, "40"));
    EXPECT_EQ(l[6], "f0");
    EXPECT_EQ(l.back(), "c0");
}

}  // namespace
