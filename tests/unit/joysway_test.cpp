// Joysway protocol: chip set-up with its two identities, packets byte by
// byte, the channel pattern and the return to the bind identity every 254
// packets.
#include "a7105_proto_util.h"

#include "misc.h"

namespace {

using namespace a7105test;

// Checks what the Joysway driver writes to the A7105 radio, captured as hex lines, and the packets
// it sends over time. The fixture fixes the model's ID, so joysway_id() can compute the
// transmitter identity independently and packet() can build the expected bytes. A test sets the
// model and Channels, calls init(), advances the clock with run() and compares packets or register
// lines. Initialising again restarts the packet count, on which the marker bytes, radio channel
// and identity depend.
constexpr u32 kFixedId = 0x00C0FFEE;

// The transmitter's identity from the generator (seed 0xB2C54A2F, the ID bytes from the lowest, four zero rounds).
u32 joysway_id(u32 fixed)
{
    // The ID bytes are mixed in from the lowest up: 0x00C0FFEE feeds EE, FF, C0, 00. A zero ID
    // skips this loop, but the four zero rounds below still run.
    u32 s = 0xB2C54A2F;
    if (fixed)
        for (int i = 0; i < 4; i++)
            rand32_r(&s, (u8)(fixed >> (8 * i)));
    for (int i = 0; i < 4; i++)
        rand32_r(&s, 0);
    // The shift empties the top byte and the OR then sets it, so the identity starts with 0xF8 and
    // its other three bytes come from the generator.
    return (s >> 8) | 0xF8000000;
}

std::string id_line(u32 id)
{
    char buf[32];
    snprintf(buf, sizeof(buf), "06 %02x %02x %02x %02x", id >> 24, (id >> 16) & 0xFF, (id >> 8) & 0xFF, id & 0xFF);
    return buf;
}

class JoyswayTest : public A7105Bench {
protected:
    void SetUp() override
    {
        A7105Bench::SetUp();
        Model.protocol = PROTOCOL_JOYSWAY;
        Model.fixed_id = kFixedId;
        Model.num_channels = 4;
        id = joysway_id(kFixedId);
    }
    void TearDown() override
    {
        JOYSWAY_Cmds(PROTOCMD_DEINIT);
        A7105Bench::TearDown();
    }
    Lines init(ProtoCmds cmd = PROTOCMD_INIT) { return command(JOYSWAY_Cmds, cmd); }
    // Packet with channel bytes c1..c4 for the given counter.
    Bytes packet(int counter, u8 c1, u8 c2, u8 c3, u8 c4) const
    {
        // Channels 1 and 2 sit at bytes 6 and 7, channels 3 and 4 at bytes 10 and 11, with
        // constant 100s between and after them. Count 0 has its own first and fifteenth bytes.
        Bytes p = {(u8)(counter == 0 ? 0xDD : 0xFF), (u8)(id >> 24), (u8)(id >> 16), (u8)(id >> 8), (u8)id, 0,
                   c1, c2, 100, 100, c3, c4, 100, 100, (u8)(counter == 0 ? 0x30 : 0xAA)};
        // The sixteenth byte is the sum of the fifteen before it, kept to 8 bits.
        u8 sum = 0;
        for (u8 b : p)
            sum = (u8)(sum + b);
        p.push_back(sum);
        return p;
    }
    u32 id = 0;
};

TEST_F(JoyswayTest, SetUpWritesItsTableThenCalibratesUnderBothIdentities)
{
    // The index is the register number and 255 means that the table does not write that register.
    // Registers 6, 36 and 37 are among these; the lines in tail write them as 06, 24 and 25.
    const int regs[51] = {0,   98, 255, 15, 0,  255, 255, 0,   0,   5,   0,  1,  0,  245, 0,  21, 158,
                          75,  0,  3,   86, 43, 18,  74,  2,   128, 128, 0,  14, 145, 3,  15, 22, 42,
                          0,   255, 255, 255, 58, 6, 31,  71,  128, 1,   5,  69, 24,  0,  1,  15, 0};
    Lines expected;
    char buf[16];
    for (int r = 0; r < 51; r++) {
        if (regs[r] == 255)
            continue;
        snprintf(buf, sizeof(buf), "%02x %02x", r, regs[r]);
        expected.push_back(buf);
    }
    EXPECT_EQ(expected[0], "00 00");      // the table starts with a reset of the chip
    const Lines tail = {"06 54 75 c5 2a", "b0", "02 01", "42", "a0", "62", "24 13", "25 09",
                        id_line(id),      "b0", "02 01", "42", "a0", "62", "24 13", "25 09",
                        "0b 33", "0c 31", "28 1f", "a0"};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(init(), expected);
}

TEST_F(JoyswayTest, FailedFilterCalibrationStartsTheSetUpAgain)
{
    script.answer(A7105, 0x40 | A7105_22_IF_CALIB_I, {0x00});
    // The answers are used in order, so the first calibration passes and the second sees 0x10. The
    // driver then repeats the whole set-up, which shows as a second reset line.
    script.answer(A7105, 0x40 | A7105_22_IF_CALIB_I, {0x10});   // second calibration fails once
    Lines l = init();
    int resets = 0;
    for (const auto &s : l)
        resets += s == "00 00";
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(l.back(), "a0");
    EXPECT_FALSE(run(2400).empty());
}

TEST_F(JoyswayTest, PacketsCarryTheIdFourChannelsAndASum)
{
    Channels[0] = -10000;    // 0
    Channels[1] = 0;         // 102
    Channels[2] = 20000;     // 306, limited to 255
    Channels[3] = 5000;      // 153
    init();
    auto sent = run(2400 + 6000 * 3);
    ASSERT_EQ(sent.size(), 4u);
    for (int n = 0; n < 4; n++) {
        EXPECT_EQ(hex(sent[n].bytes), hex(packet(n, 0, 102, 255, 153))) << n;
        EXPECT_EQ(sent[n].ms, start_ms + 2400 + 6000 * n) << n;
    }
}

TEST_F(JoyswayTest, ChannelValuesScaleAndLimit)
{
    struct {
        // The byte is value * 102 / 10000 + 102, limited to 0..255. The division truncates toward
        // zero before the offset is added: -9999 gives -101 + 102 = 1, and 12500 gives 127 + 102 =
        // 229.
        s32 value;
        u8 byte;
    } cases[] = {{-10000, 0}, {0, 102}, {20000, 255}, {10000, 204}, {-32768, 0}, {-9999, 1}, {12500, 229}, {32767, 255}};
    for (const auto &c : cases) {
        Channels[0] = c.value;
        init();
        auto sent = run(2400);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].bytes[6], c.byte) << c.value;
        JOYSWAY_Cmds(PROTOCMD_DEINIT);
    }
}

TEST_F(JoyswayTest, ChannelsBeyondTheModelsCountSendTheMiddle)
{
    Model.num_channels = 2;
    for (int i = 0; i < 4; i++)
        Channels[i] = 10000;
    // Unused channels send 100, which is not the 102 that a used channel sends for value 0.
    init();
    auto sent = run(2400);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hex(sent[0].bytes), hex(packet(0, 204, 204, 100, 100)));
}

TEST_F(JoyswayTest, ChannelPatternAndTheReturnToTheBindIdentity)
{
    init();
    auto sent = run(2400 + 6000 * 259);
    ASSERT_EQ(sent.size(), 260u);
    for (int n = 0; n < 260; n++) {
        // The count restarts after 254 packets: n = 254 is count 0 again and n = 256 is count 2.
        const int counter = n < 254 ? n : n - 254;
        u8 ch;
        // The channel step runs on across the restart, which is why the formula below uses n. At n
        // = 258 the count is 4, yet the channel is 0x30 + 129 % 22 = 0x43, not 0x32.
        if (n == 254)
            ch = 0x0A;
        else if (counter == 2 || (counter & 1))
            ch = 0x30;
        else
            ch = (u8)(0x30 + (n / 2) % 22);     // one step on every even count, 0x30..0x45
        EXPECT_EQ(sent[n].channel, ch) << n;
        EXPECT_EQ(sent[n].bytes[0], counter == 0 ? 0xDD : 0xFF) << n;
        EXPECT_EQ(sent[n].bytes[14], counter == 0 ? 0x30 : 0xAA) << n;
    }
    // The identity changes at counts 2 and 254 only
    Lines ids;
    for (const auto &l : take_lines())
        if (l.rfind("06 ", 0) == 0)
            ids.push_back(l);
    // The three lines come from n = 2, 254 and 256. Those of the set-up are not among them because
    // init() has already taken its own lines.
    EXPECT_EQ(ids, (Lines{id_line(id), "06 54 75 c5 2a", id_line(id)}));
}

TEST_F(JoyswayTest, EachPacketIsStandbyThenTheFifoTuneAndTransmit)
{
    init();
    run(2400);
    EXPECT_EQ(take_lines(), (Lines{"a0", "e0 05 " + hex(packet(0, 102, 102, 102, 102)), "0f 30", "d0"}));
}

TEST_F(JoyswayTest, WithoutFixedIdTheIdFollowsTheRecords)
{
    Model.fixed_id = 0;
    strcpy(Model.name, "Boat one");
    init();
    auto a = run(2400);
    JOYSWAY_Cmds(PROTOCMD_DEINIT);
    strcpy(Model.name, "Boat two");
    init();
    auto b = run(2400);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].bytes[1] & 0xF8, 0xF8);
    EXPECT_EQ(b[0].bytes[1] & 0xF8, 0xF8);
    // Bytes 1 to 4 are compared alone, so that a different checksum cannot pass for a different
    // identity.
    EXPECT_NE(hex(Bytes(a[0].bytes.begin() + 1, a[0].bytes.begin() + 5)), hex(Bytes(b[0].bytes.begin() + 1, b[0].bytes.begin() + 5)));
    // The same records give the same ID again
    JOYSWAY_Cmds(PROTOCMD_DEINIT);
    init();
    auto c = run(2400);
    EXPECT_EQ(hex(c[0].bytes), hex(b[0].bytes));
}

TEST_F(JoyswayTest, BindIsTheSameStart)
{
    Lines a = init(PROTOCMD_INIT);
    JOYSWAY_Cmds(PROTOCMD_DEINIT);
    Lines b = init(PROTOCMD_BIND);
    EXPECT_EQ(a, b);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
}

TEST_F(JoyswayTest, CommandsAnswerTheirQuestions)
{
    EXPECT_EQ(JOYSWAY_Cmds(PROTOCMD_CHECK_AUTOBIND), 1);
    EXPECT_EQ(JOYSWAY_Cmds(PROTOCMD_NUMCHAN), 4);
    EXPECT_EQ(JOYSWAY_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 4);
    EXPECT_EQ(JOYSWAY_Cmds(PROTOCMD_CURRENT_ID), (PROTO_CMDS_RESULT)kFixedId);
    EXPECT_EQ(JOYSWAY_Cmds(PROTOCMD_GETOPTIONS), 0);
    EXPECT_EQ(JOYSWAY_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_UNSUPPORTED);
    EXPECT_EQ(JOYSWAY_Cmds(PROTOCMD_DEINIT), 1);
    EXPECT_EQ(JOYSWAY_Cmds(PROTOCMD_RESET), 1);
}

}  // namespace
