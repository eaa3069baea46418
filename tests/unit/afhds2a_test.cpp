// AFHDS-2A protocol: chip set-up, IDs and hop channels, the bind handshake
// with a scripted receiver (its ID lands in the model and in the model file),
// stick, settings and failsafe packets, the transmit/receive rhythm and the
// sensor reports into the telemetry record.
#include "a7105_proto_util.h"

#include <algorithm>
#include <set>

#include "config/model.h"
#include "config_test_util.h"
#include "misc.h"

namespace {

using namespace a7105test;

// Runs AFHDS2A_Cmds against an emulated A7105 on a clock that moves only when a test advances it.
// The fixture fills Model first, because the protocol reads its options at start-up; init() then
// issues the command and returns the bus lines, and run() advances the clock and returns the
// packets sent, each with its channel. Replies are queued in the script before the clock is run
// and are used up in the order the protocol reads them. expected_ids() recomputes IDs and hop
// channels from the serial number, so packets are compared with an independent result. The last
// test works without the fixture and takes a bound ID through the model file.
enum { OPT_OUTPUTS = 0, OPT_SERVO_HZ = 1, OPT_RXID = 2, OPT_RXID2 = 3 };
// Clock steps from the start command to the first packet; after 49999 steps nothing has been sent
// yet.
constexpr u32 kFirst = 50000;
// Steps from a packet to the switch into receive mode.
constexpr u32 kTx = 1700;
// Steps spent receiving before the next packet goes out.
constexpr u32 kRx = 2150;
// 3850 steps from packet to packet. Packet n, counted from 0, leaves at kFirst + n * kCycle, so
// running for kFirst + kCycle * 16 yields 17 packets.
constexpr u32 kCycle = kTx + kRx;

// txid is sent as bytes 1 to 4 of each packet; hops is kept in the order in which the data phase
// visits the channels.
struct Ids {
    u8 txid[4];
    u8 hops[16];
};

// The IDs from the serial number (AA BB CC DD EE FF 11 22 33 44 55 66) and the fixed ID.
Ids expected_ids(u32 fixed_id)
{
    // Mixed in the same order in which StartPrintsTheSerialNumber expects the bytes on the
    // console.
    const u8 serial[12] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    Ids ids{};
    u32 s = 0x7649ECA9;
    for (u8 b : serial)
        rand32_r(&s, b);
    // A fixed ID of 0 skips this step altogether, which is not the same as mixing in four zero
    // bytes. Otherwise the low byte goes first: 0x00BEEF01 is mixed as 01, EF, BE, 00.
    if (fixed_id)
        for (int i = 0; i < 4; i++)
            rand32_r(&s, (u8)(fixed_id >> (8 * i)));
    for (int i = 0; i < 4; i++)
        rand32_r(&s, 0);
    // The low byte is taken before the state is stirred with the index, so swapping the two lines
    // would give another ID.
    for (int i = 0; i < 4; i++) {
        ids.txid[i] = (u8)s;
        rand32_r(&s, (u8)i);
    }
    // Four more rounds separate the hop seed from the state that produced the ID bytes.
    for (int i = 0; i < 4; i++)
        rand32_r(&s, 0);
    // Sixteen channels 1..168 of the seed's opposite parity, at most five per quarter of the band
    u32 r = s;
    // k counts the accepted channels and is also the shift in the draw below, so a rejected draw
    // changes r but not the shift.
    int k = 0;
    int band[4] = {};
    while (k < 16) {
        // Wraps modulo 2^32. It advances on rejected draws too, which is what gets the loop past
        // an unusable candidate; s stays untouched for the parity test.
        r = r * 0x0019660D + 0x3C6EF35F;
        // v lies in 0..167, so the channel v + 1 lies in 1..168.
        const u32 v = (r >> k) % 168;
        const u32 next = v + 1;
        // Comparing v rather than the channel gives the channel the opposite parity: with an even
        // seed, v = 40 passes and becomes channel 41.
        if ((v & 1) != (s & 1))
            continue;
        if (std::find(ids.hops, ids.hops + k, next) != ids.hops + k)
            continue;
        // The quarters are 1..42, 43..85, 86..128 and 129..168, so channel 42 counts for the first
        // and 43 for the second.
        const int q = next <= 42 ? 0 : next <= 85 ? 1 : next <= 128 ? 2 : 3;
        // Four quarters of five leave room for the sixteen channels, while three full ones hold
        // only fifteen, so each quarter ends up with at least one channel.
        if (band[q] == 5)
            continue;
        band[q]++;
        ids.hops[k++] = (u8)next;
    }
    return ids;
}

// Fixture with a model whose receiver ID is 12 34 AB CD and whose servo rate is 50; tests change
// Model before calling init().
class Afhds2aTest : public A7105Bench {
protected:
    void SetUp() override
    {
        A7105Bench::SetUp();
        Model.protocol = PROTOCOL_AFHDS2A;
        Model.proto_opts[OPT_SERVO_HZ] = 50;
        Model.proto_opts[OPT_RXID] = 0x1234;
        // 0xABCD does not fit a signed 16-bit option and is stored as -21555; the packets still
        // carry it as ab cd.
        Model.proto_opts[OPT_RXID2] = (s16)0xABCD;
        // Valid for a fixed ID of 0 only; a test that sets Model.fixed_id has to compute the IDs
        // again.
        ids = expected_ids(0);
    }
    // Stops the protocol before the bench is taken down, even when a failed ASSERT has left the
    // test early.
    void TearDown() override
    {
        AFHDS2A_Cmds(PROTOCMD_DEINIT);
        A7105Bench::TearDown();
    }
    // Returns the bus traffic of the command and keeps the console text in the member, so one call
    // serves both kinds of check.
    Lines init(ProtoCmds cmd = PROTOCMD_INIT)
    {
        Lines l;
        console = cfgtest::console_of([&] { l = command(AFHDS2A_Cmds, cmd); });
        return l;
    }
    // Head of every packet: kind, txid, rxid.
    std::string head(u8 kind, const char *rxid = "12 34 ab cd") const
    {
        // The head takes nine bytes, which is why the payload starts at byte 9 and tests cut
        // packets at begin() + 9.
        Bytes b = {kind, ids.txid[0], ids.txid[1], ids.txid[2], ids.txid[3]};
        return hex(b) + " " + rxid;
    }
    // Queues a receiver packet for the next FIFO reads (37 bytes).
    void answer_fifo(const Bytes &data)
    {
        // Each FIFO read takes one scripted answer of one byte, so the packet is queued byte by
        // byte behind whatever is already waiting.
        for (u8 b : data)
            script.answer(A7105, FIFO_READ, {b});
    }
    // What the protocol should use, not what it reports.
    Ids ids;
    std::string console;
};

// Puts a space between copies and none at the ends, so callers add their own. The text may hold
// several bytes: fill(11, "ff ff") stands for 22 bytes.
std::string fill(int n, const char *byte)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += std::string(i ? " " : "") + byte;
    return s;
}

TEST_F(Afhds2aTest, SetUpWritesItsTableTransmitModeThenCalibrates)
{
    // The index is the register address and 255 marks a register that must not be written. Entry 1
    // is 98, so the expected line is "01 62".
    const int regs[50] = {255, 98, 0,  37, 0,   255, 255, 0,  0,  0,   0,   1,  60, 5,  0,  80, 158,
                          75,  0,  2,  22, 43,  18,  79,  98, 128, 255, 255, 42, 50, 195, 31, 30, 255,
                          0,   255, 0, 0,  59,  0,   23,  71, 128, 3,  1,   69, 24, 0,  1,  15};
    Lines expected = {"06 54 75 c5 2a"};
    char buf[16];
    for (int r = 0; r < 50; r++) {
        if (regs[r] == 255)
            continue;
        snprintf(buf, sizeof(buf), "%02x %02x", r, regs[r]);
        expected.push_back(buf);
    }
    const Lines tail = {"0b 33", "0c 31", "a0", "02 01", "42", "62", "24 13", "26 3b", "0f 00", "02 02", "42", "65",
                        "0f a0", "02 02", "42", "65", "25 0a", "28 1f", "a0"};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(init(), expected);
}

TEST_F(Afhds2aTest, StartPrintsTheSerialNumber)
{
    init();
    EXPECT_EQ(console, "Manufacturer id: AABBCCDDEEFF112233445566\r\n");
}

TEST_F(Afhds2aTest, HopChannelsAreSixteenDistinctChannelsSpreadOverTheBand)
{
    // The first half checks expected_ids() itself, so a mistake there cannot hide behind a
    // protocol that agrees with it.
    std::set<u8> seen(ids.hops, ids.hops + 16);
    EXPECT_EQ(seen.size(), 16u);
    int band[4] = {};
    for (u8 c : ids.hops) {
        EXPECT_GE(c, 1);
        EXPECT_LE(c, 168);
        band[c <= 42 ? 0 : c <= 85 ? 1 : c <= 128 ? 2 : 3]++;
    }
    for (int q = 0; q < 4; q++)
        EXPECT_LE(band[q], 5) << q;
    // The data phase visits them in order
    init();
    // Seventeen packets rather than sixteen, so that the last one shows the wrap from hops[15]
    // back to hops[0].
    auto sent = run(kFirst + kCycle * 16);
    ASSERT_EQ(sent.size(), 17u);
    for (int n = 0; n < 17; n++)
        EXPECT_EQ(sent[n].channel, ids.hops[n % 16]) << n;
}

TEST_F(Afhds2aTest, FixedIdChangesTheTransmitterIdAndHops)
{
    Model.fixed_id = 0x00BEEF01;
    // SetUp computed the IDs for fixed ID 0, and head() would otherwise compare against those.
    ids = expected_ids(Model.fixed_id);
    const Ids plain = expected_ids(0);
    // Without this check the test would also pass if the fixed ID had no influence on the
    // derivation.
    EXPECT_NE(hex(Bytes(ids.txid, ids.txid + 4)), hex(Bytes(plain.txid, plain.txid + 4)));
    init();
    auto sent = run(kFirst);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hex(Bytes(sent[0].bytes.begin(), sent[0].bytes.begin() + 9)), head(0x58));
    EXPECT_EQ(sent[0].channel, ids.hops[0]);
    EXPECT_EQ(AFHDS2A_Cmds(PROTOCMD_CURRENT_ID), (PROTO_CMDS_RESULT)0x00BEEF01);
}

TEST_F(Afhds2aTest, SticksPacketScalesClampsAndFillsUnusedChannels)
{
    // The expected values follow 1497 + value * 497 / 10000, cut to a whole number and held within
    // 875..2125. So 12535 gives 1497 + 622 = 2119 and still passes, while -12536 gives 874 and is
    // held at 875.
    const s32 values[8] = {10000, -10000, 13000, -13000, 0, 5000, 12535, -12536};
    for (int i = 0; i < 8; i++)
        Channels[i] = values[i];
    Channels[8] = 10000;     // beyond the model's 8 channels: 1500
    init();
    auto sent = run(kFirst);
    ASSERT_EQ(sent.size(), 1u);
    // Nine head bytes, fourteen channels of two bytes each, low byte first (1994 = 0x07CA is sent
    // as ca 07), and one closing byte.
    ASSERT_EQ(sent[0].bytes.size(), 38u);
    // 1994, 1000, 2125, 875, 1497, 1745, 2119, 875, then six times 1500, then byte 37
    EXPECT_EQ(hex(sent[0].bytes), head(0x58) + " ca 07 e8 03 4d 08 6b 03 d9 05 d1 06 47 08 6b 03 " + fill(6, "dc 05") + " 00");
}

TEST_F(Afhds2aTest, TransmitAndReceiveAlternateEveryCycle)
{
    init();
    // Each phase is checked one step before its end and again at its end, which pins the timing to
    // a single step.
    EXPECT_TRUE(run(kFirst - 1).empty());
    run(1);
    // take_lines() empties the record, so the later checks see only traffic that is new since this
    // point.
    Lines tx = take_lines();
    // Standby, transmit mode, the packet, then a look at MODE and the first FIFO byte
    ASSERT_GE(tx.size(), 5u);
    EXPECT_EQ(tx[0], "a0");
    EXPECT_EQ(tx[1], "0b 33");
    EXPECT_EQ(tx[2], "0c 31");
    EXPECT_EQ(tx[3].substr(0, 5), "e0 05");
    run(kTx - 1);
    EXPECT_TRUE(take_lines().empty());
    run(1);
    EXPECT_EQ(take_lines(), (Lines{"0b 31", "0c 33", "c0"}));    // receive mode and the RX strobe
    run(kRx - 1);
    EXPECT_TRUE(take_lines().empty());
    EXPECT_EQ(run(1).size(), 1u);
}

TEST_F(Afhds2aTest, SettingsFollowTheFirstPacketAndFailsafeComesAtCount1569)
{
    // The options and limits have to be in place before init() and the first packets.
    Model.proto_opts[OPT_OUTPUTS] = 3;       // PPM/SBUS
    Model.proto_opts[OPT_SERVO_HZ] = 333;
    Model.limits[0].flags = CH_FAILSAFE_EN;
    Model.limits[0].failsafe = -100;
    Model.limits[2].flags = CH_FAILSAFE_EN;
    Model.limits[2].failsafe = 50;
    Model.limits[9].flags = CH_FAILSAFE_EN;  // beyond the model's channels
    Model.limits[9].failsafe = 10;
    init();
    // The 1571 packets have indices 0 to 1570. A special packet follows the count that triggers
    // it, so its index is one higher: settings at 1 and 1314, failsafe at 1570 for count 1569.
    auto sent = run(kFirst + kCycle * 1570);
    ASSERT_EQ(sent.size(), 1571u);
    for (int n = 0; n < 1571; n++) {
        const u8 kind = (n == 1 || n == 1314) ? 0xAA : n == 1570 ? 0x56 : 0x58;
        EXPECT_EQ(sent[n].bytes[0], kind) << n;
    }
    // 333 is 0x014D, sent low byte first as 4d 01 in bytes 11 and 12. Output choice 3 gives 01 in
    // byte 13 and dd in byte 21.
    EXPECT_EQ(hex(sent[1].bytes), head(0xAA) + " fd ff 4d 01 01 00 ff ff ff 05 dc 05 dd " + fill(15, "ff") + " 00");
    // 1000, none, 1750, then none
    EXPECT_EQ(hex(sent[1570].bytes), head(0x56) + " e8 03 ff ff d6 06 " + fill(11, "ff ff") + " 00");
}

TEST_F(Afhds2aTest, SettingsPacketNamesTheOutputs)
{
    // The low bit of the option selects PWM or PPM for byte 13 and the next bit selects IBUS or
    // SBUS for byte 21, so option 2 gives 0 and 0xDD.
    struct {
        int outputs;
        u8 ppm;
        u8 bus;
    } cases[] = {{0, 0, 0xDE}, {1, 1, 0xDE}, {2, 0, 0xDD}, {3, 1, 0xDD}};
    for (const auto &c : cases) {
        Model.proto_opts[OPT_OUTPUTS] = (s16)c.outputs;
        init();
        auto sent = run(kFirst + kCycle);
        ASSERT_EQ(sent.size(), 2u);
        // Servo rate 50, low byte first, is the same in each case because only the outputs change.
        EXPECT_EQ(sent[1].bytes[11], 50);
        EXPECT_EQ(sent[1].bytes[12], 0);
        EXPECT_EQ(sent[1].bytes[13], c.ppm) << c.outputs;
        EXPECT_EQ(sent[1].bytes[21], c.bus) << c.outputs;
        // Ends this run so that the next case starts again from its own first packet.
        AFHDS2A_Cmds(PROTOCMD_DEINIT);
    }
}

TEST_F(Afhds2aTest, BindHandshakeStoresTheReceiverIdAndEndsAfterFourConfirmations)
{
    init(PROTOCMD_BIND);
    EXPECT_EQ(PROTOCOL_Binding(), BIND_FOREVER);
    // The receiver answers after the second bind packet: ID 9A BC DE F0, ready
    script.answer(A7105, MODE_READ, {0x00});
    // The scripted 0x00 is used up after the first packet; 0x1B after the second announces a
    // waiting answer.
    script.answer(A7105, MODE_READ, {0x1B});
    Bytes reply(37, 0);
    // Byte 0 must be 0xBC for the answer to count, bytes 5 to 8 carry the receiver's ID and byte 9
    // says that it is ready.
    reply[0] = 0xBC;
    reply[5] = 0x9A;
    reply[6] = 0xBC;
    reply[7] = 0xDE;
    reply[8] = 0xF0;
    reply[9] = 0x01;
    answer_fifo(reply);

    // Seven packets: two before the answer takes effect, four confirmations and the first data
    // packet.
    auto sent = run(kFirst + kCycle * 6);
    ASSERT_EQ(sent.size(), 7u);
    const std::string hops = hex(Bytes(ids.hops, ids.hops + 16));
    // BIND1, then BIND2 (answered), then four BIND4
    EXPECT_EQ(hex(sent[0].bytes), head(0xBB, "ff ff ff ff") + " 01 00 " + hops + " " + fill(10, "ff") + " 00");
    // The receiver ID is still ff here, because the answer is read only after this packet has been
    // sent.
    EXPECT_EQ(hex(sent[1].bytes), head(0xBC, "ff ff ff ff") + " 00 00 " + hops + " 01 80 " + fill(8, "ff") + " 00");
    // Byte 9 changes to 2, the new ID appears in the head, and the sixteen hop bytes give way to
    // ff.
    for (int n = 2; n < 6; n++)
        EXPECT_EQ(hex(sent[n].bytes), head(0xBC, "9a bc de f0") + " 02 00 " + fill(16, "ff") + " 01 80 " + fill(8, "ff") + " 00")
            << n;
    // Bind channels alternate with the packet count: 140, 13, ...
    for (int n = 0; n < 6; n++)
        EXPECT_EQ(sent[n].channel, n % 2 ? 13 : 140) << n;
    // Byte 5 of the answer is the high byte. The casts are needed because 0x9ABC and 0xDEF0 are
    // negative once stored as signed options.
    EXPECT_EQ(Model.proto_opts[OPT_RXID], (s16)0x9ABC);
    EXPECT_EQ(Model.proto_opts[OPT_RXID2], (s16)0xDEF0);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    // Data starts on the second hop channel, with the receiver's ID
    EXPECT_EQ(hex(Bytes(sent[6].bytes.begin(), sent[6].bytes.begin() + 9)), head(0x58, "9a bc de f0"));
    EXPECT_EQ(sent[6].channel, ids.hops[1]);
}

TEST_F(Afhds2aTest, BindCyclesThroughItsThreeStatesUntilAnswered)
{
    init(PROTOCMD_BIND);
    auto sent = run(kFirst + kCycle * 5);
    ASSERT_EQ(sent.size(), 6u);
    // Bytes 0 and 9 together identify the state: BB with 1 is BIND1, BC with 0 is BIND2 and BC
    // with 1 is BIND3; the fourth packet starts over.
    const u8 kinds[6] = {0xBB, 0xBC, 0xBC, 0xBB, 0xBC, 0xBC};
    const u8 byte9[6] = {1, 0, 1, 1, 0, 1};
    for (int n = 0; n < 6; n++) {
        EXPECT_EQ(sent[n].bytes[0], kinds[n]) << n;
        EXPECT_EQ(sent[n].bytes[9], byte9[n]) << n;
    }
    EXPECT_EQ(PROTOCOL_Binding(), BIND_FOREVER);
    EXPECT_EQ(Model.proto_opts[OPT_RXID], 0x1234);     // nothing answered
}

TEST_F(Afhds2aTest, BindAnswersOfTheWrongKindOrNotReadyAreHandledApart)
{
    init(PROTOCMD_BIND);
    // First answer: wrong first byte, ignored. Second: the right kind but not ready: ID stored, binding goes on
    script.answer(A7105, MODE_READ, {0x1B});
    // Filled with 0x11, so that an ID wrongly taken from it would show up as 0x1111 in the
    // options.
    Bytes wrong(37, 0x11);
    answer_fifo(wrong);
    script.answer(A7105, MODE_READ, {0x1B});
    Bytes not_ready(37, 0);
    // Right kind, but byte 9 stays 0: the ID is stored while the handshake keeps cycling.
    not_ready[0] = 0xBC;
    not_ready[5] = 0x01;
    not_ready[6] = 0x02;
    not_ready[7] = 0x03;
    not_ready[8] = 0x04;
    answer_fifo(not_ready);
    script.answer(A7105, MODE_READ, {0x1A});    // not exactly 0x1B: no answer waiting
    // Packets 0, 1 and 2 each meet one of the three scripted modes; packet 3 shows where the cycle
    // continues.
    auto sent = run(kFirst + kCycle * 3);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(Model.proto_opts[OPT_RXID], 0x0102);
    EXPECT_EQ(Model.proto_opts[OPT_RXID2], 0x0304);
    EXPECT_EQ(sent[2].bytes[0], 0xBC);
    EXPECT_EQ(sent[2].bytes[9], 1);        // BIND3, not BIND4
    EXPECT_EQ(sent[3].bytes[0], 0xBB);     // back to BIND1
    EXPECT_EQ(PROTOCOL_Binding(), BIND_FOREVER);
}

TEST_F(Afhds2aTest, SensorReportFillsVoltageAndSignalStrength)
{
    Bytes report(37, 0);
    report[0] = 0xAA;
    // Entries of four bytes: the type first and the value in the last two, low byte first, so E8
    // 03 is 1000. The RSSI uses only 0x4B = 75 and is stored negated.
    const u8 entries[] = {0x00, 0x01, 0xE8, 0x03,     // receiver voltage 1000
                          0xFE, 0x01, 0x10, 0x00,     // error rate: not used
                          0xFC, 0x01, 0x4B, 0x01,     // RSSI: low byte 75
                          0xFF, 0x00, 0x00, 0x00,     // end of list
                          0x00, 0x00, 0x99, 0x09};    // after the end: not read
    // The list starts right behind the nine head bytes.
    std::copy(std::begin(entries), std::end(entries), report.begin() + 9);
    // In the data phase one FIFO byte is read first to see the kind, and the whole packet after
    // it, so 0xAA is queued once on its own and again inside the report.
    script.answer(A7105, FIFO_READ, {0xAA});
    answer_fifo(report);
    init();
    run(kFirst);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_VOLT1], 1000);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_RSSI], -75);
    // Comparing the whole word also shows that the error rate entry marked nothing as updated.
    EXPECT_EQ(Telemetry.updated[0], (1u << TELEM_FRSKY_VOLT1) | (1u << TELEM_FRSKY_RSSI));
}

TEST_F(Afhds2aTest, ReportWithErrorBitsOrAnotherKindIsNotRead)
{
    init();
    // Each of the two bits has to block the read by itself, so they are tried in separate cycles.
    script.answer(A7105, MODE_READ, {0x20});
    script.answer(A7105, MODE_READ, {0x40});
    run(kFirst + kCycle);
    Lines l = take_lines();
    EXPECT_EQ(std::count(l.begin(), l.end(), "f0"), 0);     // no FIFO read at all
    // No error bits: one byte is read; a kind other than 0xAA ends it there
    script.answer(A7105, FIFO_READ, {0x55});
    // A voltage entry that would mark telemetry as updated if the protocol read on after the 0x55.
    Bytes report(37, 0);
    report[9] = 0x00;
    report[11] = 0x10;
    answer_fifo(report);
    run(kCycle);
    l = take_lines();
    EXPECT_EQ(std::count(l.begin(), l.end(), "f0"), 1);
    // 45 is the read of register 5, the FIFO; exactly one means that reading stopped after the
    // first byte.
    EXPECT_EQ(std::count(l.begin(), l.end(), "45"), 1);
    EXPECT_EQ(Telemetry.updated[0], 0u);
}

TEST_F(Afhds2aTest, ReceiverAskingForSettingsGetsThemNext)
{
    script.answer(A7105, FIFO_READ, {0x00});      // first cycle: nothing
    script.answer(A7105, FIFO_READ, {0xAA});      // second cycle: a request
    Bytes request(37, 0);
    request[0] = 0xAA;
    // 0xFC as the first entry asks for settings. It also stands for the RSSI as a later entry in
    // the sensor report test, but here telemetry stays untouched.
    request[9] = 0xFC;
    answer_fifo(request);
    init();
    auto sent = run(kFirst + kCycle * 3);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].bytes[0], 0x58);
    EXPECT_EQ(sent[1].bytes[0], 0xAA);       // after count 0
    EXPECT_EQ(sent[2].bytes[0], 0xAA);       // asked for
    // One request gets one settings packet, then the stick packets resume.
    EXPECT_EQ(sent[3].bytes[0], 0x58);
    EXPECT_EQ(Telemetry.updated[0], 0u);
}

TEST_F(Afhds2aTest, OptionsRepairTheServoRate)
{
    // Rates from 50 to 400 are kept. Others become 50 and not the nearest limit, so 401 turns into
    // 50.
    struct {
        s16 stored, repaired;
    } cases[] = {{0, 50}, {49, 50}, {50, 50}, {400, 400}, {401, 50}, {-5, 50}, {200, 200}};
    for (const auto &c : cases) {
        Model.proto_opts[OPT_SERVO_HZ] = c.stored;
        // The query has a side effect: asking for the option list is what repairs the stored rate
        // in Model.
        const char **opts = (const char **)AFHDS2A_Cmds(PROTOCMD_GETOPTIONS);
        ASSERT_NE(opts, nullptr);
        EXPECT_EQ(Model.proto_opts[OPT_SERVO_HZ], c.repaired) << c.stored;
    }
    const char **opts = (const char **)AFHDS2A_Cmds(PROTOCMD_GETOPTIONS);
    // Each option is its name followed by its values and a null; a second null ends the list. The
    // numeric options give lowest, highest and step.
    const char *expected[] = {"Outputs", "PWM/IBUS", "PPM/IBUS", "PWM/SBUS", "PPM/SBUS", nullptr, "Servo Hz", "50", "400", "5", nullptr,
                              "RX ID", "-32768", "32767", "1", nullptr, "RX ID2", "-32768", "32767", "1", nullptr, nullptr};
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); i++) {
        if (expected[i])
            EXPECT_STREQ(opts[i], expected[i]) << i;
        else
            EXPECT_EQ(opts[i], nullptr) << i;
    }
}

TEST_F(Afhds2aTest, CommandsAnswerTheirQuestions)
{
    // No init() comes first, so these answers must not depend on a running protocol.
    EXPECT_EQ(AFHDS2A_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
    EXPECT_EQ(AFHDS2A_Cmds(PROTOCMD_NUMCHAN), 12);
    EXPECT_EQ(AFHDS2A_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 8);
    EXPECT_EQ(AFHDS2A_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_ON);
    EXPECT_EQ(AFHDS2A_Cmds(PROTOCMD_TELEMETRYTYPE), TELEM_FRSKY);
    EXPECT_EQ(AFHDS2A_Cmds(PROTOCMD_CURRENT_ID), 0);
    EXPECT_EQ(AFHDS2A_Cmds(PROTOCMD_DEINIT), 1);
    EXPECT_EQ(AFHDS2A_Cmds(PROTOCMD_RESET), 1);
}

// The receiver's ID survives a save and a load of the model file.
TEST(Afhds2aModelFile, BoundReceiverIdIsSavedWithTheModel)
{
    // Gives the test its own file tree, which has to be filled before CONFIG_LoadTx reads from it.
    cfgtest::ScratchRoot root;
    cfgtest::write_file("layout/default.ini", "[gui-320x240]\nModel=102,40\n");
    cfgtest::write_file("hardware.ini", "[modules]\nenable-A7105=A13\nhas_pa-A7105=1\n");
    cfgtest::write_file("models/model1.ini", "name=Receiver\n[radio]\nprotocol=AFHDS-2A\nnum_channels=8\n");
    cfgtest::console_of([] {
        CONFIG_LoadTx();
        CONFIG_ReadModel(1);
    });
    ASSERT_EQ(Model.protocol, PROTOCOL_AFHDS2A);
    // This test has no bench fixture, so it switches to the manual clock itself.
    CLOCK_UseManualClock();
    radio::Script script;
    // The answer is waiting after the very first bind packet, so four confirmations follow and the
    // fifth cycle brings data.
    script.answer(A7105, MODE_READ, {0x1B});
    Bytes reply(37, 0);
    reply[0] = 0xBC;
    reply[5] = 0xC1;
    reply[6] = 0x02;
    reply[7] = 0x7F;
    reply[8] = 0xF4;
    reply[9] = 0x01;
    for (u8 b : reply)
        script.answer(A7105, FIFO_READ, {b});
    cfgtest::console_of([] {
        AFHDS2A_Cmds(PROTOCMD_BIND);
        CLOCK_AdvanceMs(kFirst + kCycle * 5);
        AFHDS2A_Cmds(PROTOCMD_DEINIT);
    });
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    ASSERT_EQ(CONFIG_WriteModel(1), 1);
    const std::string file = cfgtest::read_file("models/model1.ini");
    // The options are written as signed decimals: 0xC102 is 49410, and 49410 - 65536 = -16126.
    EXPECT_NE(file.find("RX ID=-16126\n"), std::string::npos) << file;     // 0xC102
    EXPECT_NE(file.find("RX ID2=32756\n"), std::string::npos) << file;     // 0x7FF4

    // Clears the IDs left from binding, so the values checked below can come only from the file.
    memset(&Model, 0, sizeof(Model));
    cfgtest::console_of([] { CONFIG_ReadModel(1); });
    EXPECT_EQ(Model.proto_opts[OPT_RXID], (s16)0xC102);
    EXPECT_EQ(Model.proto_opts[OPT_RXID2], 0x7FF4);

    // A start without binding talks to that receiver at once
    radio::Capture cap;
    cfgtest::console_of([] { AFHDS2A_Cmds(PROTOCMD_INIT); });
    // Drops the chip set-up traffic and leaves the first packet to look for.
    cap.clear();
    CLOCK_AdvanceMs(kFirst);
    bool found = false;
    // A packet transfer has 40 bytes, e0 05 and then the 38 of the packet, so packet byte n is
    // out[n + 2] and the receiver ID sits at out[7] to out[10].
    for (const auto &x : cap.take())
        if (x.out.size() == 40 && x.out[0] == 0xE0)
            found = x.out[2] == 0x58 && x.out[7] == 0xC1 && x.out[8] == 0x02 && x.out[9] == 0x7F && x.out[10] == 0xF4;
    EXPECT_TRUE(found);
    AFHDS2A_Cmds(PROTOCMD_DEINIT);
}

}  // namespace
