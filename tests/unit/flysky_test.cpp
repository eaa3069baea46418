// Flysky protocol: chip set-up, ID and hop channels, bind and data packets
// byte by byte, the toy sub-formats and the packet timing.
#include "a7105_proto_util.h"

#include <algorithm>

#include "misc.h"

namespace {

using namespace a7105test;

constexpr u32 kFixedId = 0x12345672;     // offset 7, row 1, not reversed
// Row 1 (18 27 36 45): nibble x 10, +80 on odd places, minus the offset 7.
const u8 kHops[16] = {3, 83, 73, 153, 13, 93, 63, 143, 23, 103, 53, 133, 33, 113, 43, 123};

// Values of Model.proto_opts[0]. They follow the order of the choices after the title in the
// option list checked by CommandsAnswerTheirQuestions, so a reordered list breaks both.
enum { OFF = 0, V9X9 = 1, V6X6 = 2, V912 = 3, CX20 = 4 };

// Fixture on top of the shared chip bench. The fixed ID makes packet bytes and hop channels
// predictable; a test that needs another ID sets it before calling init().
class FlyskyTest : public A7105Bench {
protected:
    void SetUp() override
    {
        A7105Bench::SetUp();
        Model.protocol = PROTOCOL_FLYSKY;
        Model.fixed_id = kFixedId;
    }
    void TearDown() override
    {
        // Stops the protocol while the bench still exists. Some tests have already sent DEINIT by
        // then, so the command has to bear being repeated.
        FLYSKY_Cmds(PROTOCMD_DEINIT);
        A7105Bench::TearDown();
    }
    // Returns the chip traffic of the command as hex lines, one per transfer, ready to compare
    // with expected_setup().
    Lines init(ProtoCmds cmd = PROTOCMD_INIT) { return command(FLYSKY_Cmds, cmd); }
    // Expected data packet with the eight channel words given.
    static Bytes data_packet(u32 id, const u16 words[8], u8 kind = 0x55)
    {
        // The ID goes low byte first: 0x12345672 becomes 72 56 34 12. With the kind byte and eight
        // words the packet is 1 + 4 + 16 = 21 bytes.
        Bytes p = {kind, (u8)id, (u8)(id >> 8), (u8)(id >> 16), (u8)(id >> 24)};
        for (int i = 0; i < 8; i++) {
            // Low byte first as well: 1994 is 0x07CA and is sent as ca 07.
            p.push_back((u8)(words[i] & 0xFF));
            p.push_back((u8)(words[i] >> 8));
        }
        return p;
    }
};

// The register table of the chip, as the receiver needs it (decimal, 255 = not written).
const int kRegs[51] = {255, 66, 0,  20, 0,   255, 255, 0,   0,   0,  0, 1,   33, 5,  0,  80,  158,
                       75,  0,  2,  22, 43,  18,  0,   98,  128, 128, 0, 10,  50, 195, 15, 19,  195,
                       0,   255, 0, 0,  59,  0,   23,  71,  128, 3,  1, 69,  24, 0,  1,  15,  255};

// Builds the complete traffic of one successful set-up: ID, register table, calibration, power.
// Order matters, because the tests compare the whole list.
Lines expected_setup(bool cx20, const char *power)
{
    // The chip's own ID goes out as one transfer of register 06 and four bytes, which is why entry
    // 6 of the table is 255.
    Lines l = {"06 54 75 c5 2a"};
    char buf[16];
    for (int r = 0; r < 51; r++) {
        int v = kRegs[r];
        // CX20 differs from the common table in three registers: 0x0E goes from 0 to 1, 0x1F from
        // 0x0F to 0x1F and 0x20 from 0x13 to 0x1E.
        if (cx20 && r == 0x0E)
            v = 0x01;
        if (cx20 && r == 0x1F)
            v = 0x1F;
        if (cx20 && r == 0x20)
            v = 0x1E;
        // Because 255 marks a gap, the table cannot express a register that is really written with
        // 0xFF.
        if (v == 255)
            continue;
        // The table is decimal but the captured lines are hex: entry 1, value 66, gives "01 42".
        snprintf(buf, sizeof(buf), "%02x %02x", r, v);
        l.push_back(buf);
    }
    const Lines tail = {"a0",                                                 // standby
                        "02 01", "42", "62",                                   // IF filter, check 0x22
                        "24 13", "26 3b", "0f 00", "02 02", "42", "65",       // VCO at channel 0, check 0x25
                        "0f a0", "02 02", "42", "65",                         // and at 0xA0
                        "25 08", "0b 33", "0c 31", power, "a0",               // transmit mode, power, standby
                        power};                                               // the module's own power
    l.insert(l.end(), tail.begin(), tail.end());
    return l;
}

TEST_F(FlyskyTest, SetUpWritesTheIdTheRegisterTableAndCalibrates)
{
    EXPECT_EQ(init(), expected_setup(false, "28 1f"));
}

TEST_F(FlyskyTest, Cx20SetUpChangesDataRateAndCodeRegisters)
{
    Model.proto_opts[0] = CX20;
    // A power other than the one in the previous test shows that both power writes at the end of
    // the tail follow Model.tx_power.
    Model.tx_power = TXPOWER_10mW;
    EXPECT_EQ(init(), expected_setup(true, "28 0d"));
}

TEST_F(FlyskyTest, FailedCalibrationRepeatsTheSetUp)
{
    // The IF filter check reports a failure once, then the VCO check once
    script.answer(A7105, 0x40 | A7105_22_IF_CALIB_I, {0x10});
    // 0x40 added to a register address makes a read. Each scripted answer serves once, so attempt
    // one stops at the filter check, attempt two passes it and stops at the VCO check, and attempt
    // three succeeds: three ID writes.
    script.answer(A7105, 0x40 | A7105_25_VCO_SBCAL_I, {0x08});
    Lines l = init();
    int id_writes = 0;
    for (const auto &s : l)
        if (s == "06 54 75 c5 2a")
            id_writes++;
    EXPECT_EQ(id_writes, 3);
    // The last attempt is a complete one
    Lines good = expected_setup(false, "28 1f");
    // Must hold before the next line, which steps back good.size() entries from the end and would
    // otherwise leave the list.
    ASSERT_GE(l.size(), good.size());
    EXPECT_EQ(Lines(l.end() - good.size(), l.end()), good);
}

TEST_F(FlyskyTest, CalibrationWaitsUntilTheChipClearsCalc)
{
    // Two busy answers, then the script is used up and the third read finds the bit clear. That
    // gives the three "42" reads expected below.
    script.answer(A7105, CALC_READ, {0x01});
    script.answer(A7105, CALC_READ, {0x01});
    Lines l = init();
    // The IF calibration polled three times, then the rest went on
    const Lines head = {"a0", "02 01", "42", "42", "42", "62"};
    // Looks for the head as one unbroken run, so a write slipped in between the polls would fail
    // too.
    auto it = std::search(l.begin(), l.end(), head.begin(), head.end());
    EXPECT_NE(it, l.end());
}

TEST_F(FlyskyTest, DataPacketsCarryIdAndChannelsOnTheHopSequence)
{
    // Values are scaled by 497 / 10000 around 1497: 5000 gives 248 + 1497 = 1745. The extremes
    // show the lower limit, as -32768 would give -131 and is sent as 0, while 32767 gives 3125.
    // Both 1 and -1 round towards zero and stay at 1497.
    const s32 values[8] = {10000, -10000, 0, 5000, -32768, 32767, 1, -1};
    for (int i = 0; i < 8; i++)
        Channels[i] = values[i];
    init();
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    // The first packet comes 2400 after the start and the others 1510 apart, so this time holds
    // exactly 18. Two more than the 16 hops shows the list starting again.
    auto sent = run(2400 + 1510 * 17);
    ASSERT_EQ(sent.size(), 18u);
    // 1994, 1000, 1497, 1745, 0 (negative), 3125, 1497, 1497
    const u16 words[8] = {1994, 1000, 1497, 1745, 0, 3125, 1497, 1497};
    // Written out in full so that the layout is also checked without the data_packet() helper that
    // the loop relies on.
    EXPECT_EQ(hex(sent[0].bytes), "55 72 56 34 12 ca 07 e8 03 d9 05 d1 06 00 00 35 0c d9 05 d9 05");
    for (size_t n = 0; n < sent.size(); n++) {
        EXPECT_EQ(hex(sent[n].bytes), hex(data_packet(kFixedId, words))) << n;
        EXPECT_EQ(sent[n].channel, kHops[n % 16]) << n;
        EXPECT_EQ(sent[n].ms, start_ms + 2400 + 1510 * n) << n;
    }
    EXPECT_EQ(FLYSKY_Cmds(PROTOCMD_CURRENT_ID), (PROTO_CMDS_RESULT)kFixedId);
}

TEST_F(FlyskyTest, EachPacketIsOneFifoFillOneTuneAndOneTransmitStrobe)
{
    init();
    run(2400);
    // The three lines in order: FIFO fill with the whole packet, channel register set to 3 (the
    // first hop), transmit strobe. No power line appears, since the power has not changed since
    // set-up.
    EXPECT_EQ(take_lines(), (Lines{"e0 05 55 72 56 34 12 d9 05 d9 05 d9 05 d9 05 d9 05 d9 05 d9 05 d9 05", "0f 03", "d0"}));
}

TEST_F(FlyskyTest, ChannelsBeyondOneMoreThanTheCountAreZero)
{
    // With four channels in the model, five words still carry values. The words after them are a
    // plain 0, not the centre value 1497.
    Model.num_channels = 4;
    for (int i = 0; i < 8; i++)
        Channels[i] = 2000;    // 99 + 1497 = 1596
    init();
    auto sent = run(2400);
    ASSERT_EQ(sent.size(), 1u);
    const u16 words[8] = {1596, 1596, 1596, 1596, 1596, 0, 0, 0};
    EXPECT_EQ(hex(sent[0].bytes), hex(data_packet(kFixedId, words)));
}

TEST_F(FlyskyTest, IdBitsPickRowOffsetAndDirection)
{
    // The low byte of the ID steers the hops: bit 0 is the direction, the rest of the low nibble
    // the row, the high nibble the offset. In 0x73 the low nibble 3 means row 1 reversed, and the
    // offset is 7.
    struct {
        u32 fixed_id;
        u32 id;
        std::vector<int> hops;
    } cases[] = {
        // Bit 0 set: the same row written backwards
        {0x12345673, 0x12345673, {123, 43, 113, 33, 133, 53, 103, 23, 143, 63, 93, 13, 153, 73, 83, 3}},
        // Offset 0xA is too large: 0xA5 becomes 0x35 (offset 3, row 2 = 41 82 36 57, reversed)
        {0x000000A5, 0x35, {147, 67, 127, 47, 137, 57, 107, 27, 97, 17, 157, 77, 87, 7, 117, 37}},
        // Row 0 (12 34 56 78), offset 0
        {0x00000100, 0x100, {10, 90, 20, 100, 30, 110, 40, 120, 50, 130, 60, 140, 70, 150, 80, 160}},
    };
    for (const auto &c : cases) {
        Model.fixed_id = c.fixed_id;
        init();
        EXPECT_EQ(FLYSKY_Cmds(PROTOCMD_CURRENT_ID), (PROTO_CMDS_RESULT)c.id) << std::hex << c.fixed_id;
        // 2400 plus 15 periods gives 16 packets, one full pass through the hop list.
        auto sent = run(2400 + 1510 * 15);
        ASSERT_EQ(sent.size(), 16u);
        // The packet carries the corrected ID: for 0xA5 the first ID byte is 0x35.
        EXPECT_EQ(sent[0].bytes[1], (u8)c.id);
        for (int n = 0; n < 16; n++)
            EXPECT_EQ(sent[n].channel, c.hops[n]) << std::hex << c.fixed_id << " hop " << n;
        // Ends this case's packets before the next ID is set and initialised.
        FLYSKY_Cmds(PROTOCMD_DEINIT);
    }
}

TEST_F(FlyskyTest, WithoutFixedIdTheIdComesFromTheRecordsAndItBindsFirst)
{
    Model.fixed_id = 0;
    strcpy(Model.name, "Flysky one");
    // Computed after the name is set, because the name is part of the record that the checksum
    // covers. A later change to Model or Transmitter would give another ID.
    const u32 expected = (Crc(&Model, sizeof(Model)) + Crc(&Transmitter, sizeof(Transmitter))) % 999999;
    EXPECT_EQ(FLYSKY_Cmds(PROTOCMD_CHECK_AUTOBIND), 1);
    init();
    u32 id = expected;
    // Same correction as for a fixed ID: taking off 0x70 moves an offset of 0xA to 0xF down to 3
    // to 8, so 0xF5 would become 0x85.
    if (((id >> 4) & 0x0F) >= 0x0A)
        id -= 0x70;
    EXPECT_EQ(FLYSKY_Cmds(PROTOCMD_CURRENT_ID), (PROTO_CMDS_RESULT)id);
    EXPECT_LT(id, 999999u);
    // A plain INIT starts binding here, since there is no fixed ID: 1510 * 160 / 64 = 3775.
    EXPECT_EQ(PROTOCOL_Binding(), 3775u);

    // Another model gets another ID
    FLYSKY_Cmds(PROTOCMD_DEINIT);
    strcpy(Model.name, "Flysky two");
    init();
    EXPECT_NE(FLYSKY_Cmds(PROTOCMD_CURRENT_ID), (PROTO_CMDS_RESULT)id);
}

TEST_F(FlyskyTest, BindSendsThreeBindPacketsOnChannelOneThenHopsOn)
{
    EXPECT_EQ(FLYSKY_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
    init(PROTOCMD_BIND);
    EXPECT_EQ(PROTOCOL_Binding(), 1510u * 160 / 64);
    // 2400 plus four periods gives five packets: three for binding and two with data.
    auto sent = run(2400 + 1510 * 4);
    ASSERT_EQ(sent.size(), 5u);
    const u16 words[8] = {1497, 1497, 1497, 1497, 1497, 1497, 1497, 1497};
    for (int n = 0; n < 3; n++) {
        EXPECT_EQ(hex(sent[n].bytes), hex(data_packet(kFixedId, words, 0xAA))) << n;
        EXPECT_EQ(sent[n].channel, 1) << n;
    }
    EXPECT_EQ(PROTOCOL_Binding(), 0u);     // ended with the third bind packet
    // The hop counter ran on during binding: data starts at the fourth hop
    EXPECT_EQ(sent[3].bytes[0], 0x55);
    EXPECT_EQ(sent[3].channel, kHops[3]);
    EXPECT_EQ(sent[4].channel, kHops[4]);
}

TEST_F(FlyskyTest, BindingPeriodEndsAfterTheThirdBindPacketNotBefore)
{
    init(PROTOCMD_BIND);
    // Reaches the second bind packet only; the next 1510 brings the third, which ends the binding
    // period.
    run(2400 + 1510);
    EXPECT_GT(PROTOCOL_Binding(), 0u);
    run(1510);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
}

TEST_F(FlyskyTest, PowerChangeIsWrittenAfterTheNextDataPacket)
{
    init();
    run(2400);
    // Drops the lines of the first packet so that the count below covers a single packet.
    take_lines();
    Model.tx_power = TXPOWER_1mW;
    run(1510);
    Lines l = take_lines();
    // The usual three lines of a packet plus the power write, which comes last, after the transmit
    // strobe.
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[3], "28 02");
    run(1510);
    EXPECT_EQ(take_lines().size(), 3u);    // written once only
}

// Switch flags of the sub-formats: channel 5..12 on one at a time (value 1 = on, 0 = off).
TEST_F(FlyskyTest, SubFormatFlagsGoOverTheChannelBytes)
{
    // Each row gives the last twelve bytes of the first packet for one flag. V9X9 adds bits to the
    // high bytes of channel words: channel 5 turns 05 into 25. V6X6 replaces bytes 13 to 20 by its
    // own, and a flag there counts only if the model has that many channels.
    struct {
        int format;
        int channel;   // 1-based; 0 = none on
        int num_channels;
        const char *tail;   // bytes 9..20
    } cases[] = {
        {V9X9, 0, 8, "d9 05 d9 05 d9 05 d9 05 d9 05 d9 05"},
        {V9X9, 5, 8, "d9 05 d9 25 d9 05 d9 05 d9 05 d9 05"},
        {V9X9, 6, 8, "d9 45 d9 05 d9 05 d9 05 d9 05 d9 05"},
        {V9X9, 7, 8, "d9 85 d9 05 d9 05 d9 05 d9 05 d9 05"},
        {V9X9, 8, 8, "d9 05 d9 15 d9 05 d9 05 d9 05 d9 05"},
        {V6X6, 0, 8, "d9 05 d9 05 03 00 10 10 aa aa 60 02"},
        {V6X6, 5, 8, "d9 05 d9 05 03 40 10 10 aa aa 60 02"},
        {V6X6, 6, 8, "d9 05 d9 05 03 80 10 10 aa aa 60 02"},
        {V6X6, 7, 8, "d9 05 d9 05 03 10 10 10 aa aa 60 02"},
        {V6X6, 8, 8, "d9 05 d9 05 03 01 10 10 aa aa 60 02"},
        {V6X6, 9, 8, "d9 05 d9 05 03 00 10 10 aa aa 60 02"},     // needs more than 8 channels
        {V6X6, 9, 9, "d9 05 d9 05 83 20 10 10 aa aa 60 02"},
        {V6X6, 10, 9, "d9 05 d9 05 03 00 10 10 aa aa 60 02"},
        {V6X6, 10, 10, "d9 05 d9 05 03 08 10 10 aa aa 60 02"},
        {V6X6, 11, 11, "d9 05 d9 05 03 04 10 10 aa aa 60 02"},
        {V6X6, 12, 11, "d9 05 d9 05 03 00 10 10 aa aa 60 02"},
        {V6X6, 12, 12, "d9 05 d9 05 03 02 10 10 aa aa 60 02"},
        {V912, 0, 8, "d9 05 d9 25 00 00 27 03 31 00 00 00"},
        {V912, 5, 8, "d9 05 d9 25 00 80 27 03 31 00 00 00"},
        {V912, 6, 8, "d9 05 d9 25 00 40 27 03 31 00 00 00"},
        {CX20, 0, 8, "d9 05 d9 05 d9 05 d9 05 d9 05 00 0a"},
    };
    for (const auto &c : cases) {
        Model.proto_opts[0] = (s16)c.format;
        Model.num_channels = (u8)c.num_channels;
        // The value 1 is enough to switch a flag on, yet 1 * 497 / 10000 is 0, so the channel
        // words stay at d9 05 and just the flag shows.
        for (int i = 0; i < 12; i++)
            Channels[i] = (i + 1 == c.channel) ? 1 : 0;
        init();
        auto sent = run(2400);
        ASSERT_EQ(sent.size(), 1u);
        // Byte 9 is where the third channel word starts, after kind, ID and two words.
        EXPECT_EQ(hex(Bytes(sent[0].bytes.begin() + 9, sent[0].bytes.end())), c.tail)
            << "format " << c.format << " channel " << c.channel << " of " << c.num_channels;
        FLYSKY_Cmds(PROTOCMD_DEINIT);
    }
}

TEST_F(FlyskyTest, V912SequenceRunsThroughItsTableAndMarksTheWrap)
{
    Model.proto_opts[0] = V912;
    init();
    auto sent = run(2400 + 1510 * 20);
    ASSERT_EQ(sent.size(), 21u);
    const u8 seq[10] = {0x14, 0x31, 0x40, 0x49, 0x49, 0x49, 0x49, 0x49, 0x49, 0x49};
    for (int n = 0; n < 21; n++) {
        // Packet 0 therefore uses entry 1, 0x31. Packets 9 and 19 reach entry 0, send 0x14 and
        // carry the mark 2 in byte 18.
        const int counter = (n + 1) % 10;      // advanced before use
        EXPECT_EQ(sent[n].bytes[17], seq[counter]) << n;
        EXPECT_EQ(sent[n].bytes[18], counter == 0 ? 2 : 0) << n;
    }
}

TEST_F(FlyskyTest, Cx20RunsSlowerReversesChannelTwoAndCountsHopsInByteTwenty)
{
    Model.proto_opts[0] = CX20;
    Channels[1] = 10000;     // 1994, sent as 3000 - 1994 = 1006
    Channels[0] = 10000;
    // Starting with a bind also shows that bind packets carry the reversed channel and the count
    // in byte 20.
    init(PROTOCMD_BIND);
    // The same 160 / 64 ratio as for the other formats, with the longer period: 3984 * 160 / 64 =
    // 9960.
    EXPECT_EQ(PROTOCOL_Binding(), 9960u);
    auto sent = run(2400 + 3984 * 19);
    ASSERT_EQ(sent.size(), 20u);
    for (size_t n = 0; n < sent.size(); n++) {
        EXPECT_EQ(sent[n].ms, start_ms + 2400 + 3984 * n) << n;
        EXPECT_EQ(le16(sent[n].bytes, 5), 1994) << n;
        EXPECT_EQ(le16(sent[n].bytes, 7), 1006) << n;
        EXPECT_EQ(sent[n].bytes[19], 0) << n;
        // The count sits in the high nibble and wraps after 16 packets: packet 15 sends fa and
        // packet 16 sends 0a again.
        EXPECT_EQ(sent[n].bytes[20], (u8)((n << 4) | 0x0A)) << n;
    }
    // Hops: 10 becomes 65, 160 becomes 45 at offset 7
    const u8 hops[16] = {58, 83, 73, 38, 13, 93, 63, 143, 23, 103, 53, 133, 33, 113, 43, 123};
    // Packets 0 to 2 are bind packets on channel 1, so the hop list shows from the fourth packet
    // on.
    for (size_t n = 3; n < sent.size(); n++)
        EXPECT_EQ(sent[n].channel, hops[n % 16]) << n;
}

TEST_F(FlyskyTest, Cx20ChannelTwoNeverGoesNegative)
{
    Model.proto_opts[0] = CX20;
    Channels[1] = 32767;     // 3125: 3000 - 3125 is negative
    init();
    auto sent = run(2400);
    ASSERT_EQ(sent.size(), 1u);
    // Without the limit, -125 in an unsigned word would be sent as 65411.
    EXPECT_EQ(le16(sent[0].bytes, 7), 0);
}

TEST_F(FlyskyTest, Cx20HighestChannelDependsOnTheOffset)
{
    // Place 3 of row 1 is 160 before the offset
    struct {
        // All low nibbles are 2, which is row 1 forwards, so just the offset changes. The
        // replacement for 160 is 55 at offsets 2 and 3, 45 at 4 and 8, and 41 at 9, each less the
        // offset.
        u32 id;
        u8 hop3;
    } cases[] = {{0x22, 55 - 2}, {0x32, 55 - 3}, {0x42, 45 - 4}, {0x82, 45 - 8}, {0x92, 41 - 9}};
    Model.proto_opts[0] = CX20;
    for (const auto &c : cases) {
        Model.fixed_id = c.id;
        init();
        // The fourth packet is the first to use place 3 of the hop list.
        auto sent = run(2400 + 3984 * 3);
        ASSERT_EQ(sent.size(), 4u);
        EXPECT_EQ(sent[3].channel, c.hop3) << std::hex << c.id;
        FLYSKY_Cmds(PROTOCMD_DEINIT);
    }
}

TEST_F(FlyskyTest, CommandsAnswerTheirQuestions)
{
    EXPECT_EQ(FLYSKY_Cmds(PROTOCMD_NUMCHAN), 12);
    EXPECT_EQ(FLYSKY_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 8);
    EXPECT_EQ(FLYSKY_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_UNSUPPORTED);
    EXPECT_EQ(FLYSKY_Cmds(PROTOCMD_DEINIT), 1);
    EXPECT_EQ(FLYSKY_Cmds(PROTOCMD_RESET), 1);
    // The command result is a pointer to a string table: a title, the choices in the order of the
    // enum above, then null entries as the end mark.
    const char **opts = (const char **)FLYSKY_Cmds(PROTOCMD_GETOPTIONS);
    ASSERT_NE(opts, nullptr);
    const char *expected[] = {"WLToys ext.", "Off", "V9x9", "V6x6", "V912", "CX20"};
    for (int i = 0; i < 6; i++)
        EXPECT_STREQ(opts[i], expected[i]);
    EXPECT_EQ(opts[6], nullptr);
    EXPECT_EQ(opts[7], nullptr);
}

TEST_F(FlyskyTest, DeinitStopsThePackets)
{
    init();
    run(2400 + 1510);
    FLYSKY_Cmds(PROTOCMD_DEINIT);
    // This time would hold more than six packets if the timer were still running.
    EXPECT_TRUE(run(10000).empty());
}

TEST_F(FlyskyTest, FrameworkStartsItFromTheModel)
{
    Transmitter.module_enable[A7105].port = 1;
    // Goes through the general protocol layer instead of FLYSKY_Cmds, so the Model.protocol value
    // set by the fixture has to lead to Flysky.
    PROTOCOL_Init(1);
    auto sent = run(2400);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes.size(), 21u);
    EXPECT_EQ(PROTOCOL_CurrentID(), kFixedId);
    PROTOCOL_DeInit();
}

}  // namespace
