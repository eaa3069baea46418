// FrSky two-way: chip set-up, bind and data packets byte by byte, the hop
// order and timing of the five-call cycle, the receiver's frames and the hub
// sensor stream into the telemetry record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/frsky_common.h"
#include "protocol/protocol.h"
#include "protocol/spi/cc2500.h"
#include "support/firmware_reset.h"
#include "support/radio_capture.h"
#include "target.h"
#include "telemetry.h"

namespace {

using Bytes = std::vector<u8>;
using Lines = std::vector<std::string>;

// The model's fixed ID. Its four bytes feed expected_tx_id, and PROTOCMD_CURRENT_ID has to hand it
// back unchanged.
constexpr u32 kModelId = 0x00C0FFEE;
// CC2500 header byte for a burst write of the transmit FIFO: address 0x3F with the burst bit 0x40.
constexpr u8 kFifoWrite = 0x7F;
// Address 0x3B, the number of bytes waiting in the receive FIFO, with the read and burst bits
// 0xC0. Without the burst bit the chip would take 0x3B as a command strobe.
constexpr u8 kRxBytesRead = 0xFB;
// Burst read of the receive FIFO: address 0x3F with the read and burst bits 0xC0.
constexpr u8 kFifoRead = 0xFF;

// Transmitter ID worked out from the emulated serial number, independently of the module.
u32 expected_tx_id(u32 model_id)
{
    // Has to equal the serial number the emulated target reports; a different byte here changes
    // each ID expected by the tests below.
    const u8 serial[12] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    u32 s = 0x7649ECA9;
    for (u8 b : serial)
        rand32_r(&s, b);
    // The model ID is folded in low byte first: 0x00C0FFEE goes in as EE, FF, C0, 00. The order
    // matters because each step changes the seed for the next one.
    for (int i = 0; i < 4; i++)
        rand32_r(&s, (u8)(model_id >> (8 * i)));
    return rand32_r(&s, 0);
}

// Hop channel by index, from its definition.
u8 chan_num(int idx)
{
    // Data packets use indices 0 to 46. The bind table runs on to index 49 to fill its last
    // packet, so 48 and 49 give the filler 0.
    if (idx > 47)
        return 0;
    // Since 47 * 30 is a multiple of 235, index 47 comes back to 0 and the extra step makes it 1.
    // Index 23 gives 690 % 235 = 220, then 221.
    int c = idx * 30 % 235;
    if (idx == 3 || idx == 23 || idx == 47)
        c++;
    return (u8)c;
}

// One packet as the chip got it: the capture time in whole milliseconds, the channel tuned when
// the FIFO was written, and the payload without its header byte.
struct Sent {
    u32 ms;
    u8 channel;
    Bytes bytes;
};

// Drives the protocol through its command entry point and then lets emulated time pass. A test
// calls start() once and run() for each stretch of time; everything is judged from the SPI
// transfers captured in between.
class Frsky2wayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first so that the model settings below are the ones in force when a test
        // starts the protocol. Tests that need other options change them before calling start().
        test_reset_firmware();
        Model.protocol = PROTOCOL_FRSKY2WAY;
        Model.num_channels = 8;
        Model.fixed_id = kModelId;
        Model.tx_power = TXPOWER_150mW;
        // Gain for the second analogue value. 100 is the factor in the 200 * 100 * 132 / 1000
        // expected by the link test.
        Model.proto_opts[3] = 100;             // AD2GAIN
        id = expected_tx_id(kModelId);
    }
    void TearDown() override
    {
        // Some tests end in the middle of binding or with packets still being scheduled, so both
        // the protocol and the bind state are put back before the next test.
        FRSKY2WAY_Cmds(PROTOCMD_DEINIT);
        PROTOCOL_SetBindState(0);
    }
    void start(bool bind)
    {
        // Transfers from before the command are dropped, so init_xfers holds just what the command
        // itself sends to the chip.
        cap.clear();
        FRSKY2WAY_Cmds(bind ? PROTOCMD_BIND : PROTOCMD_INIT);
        // Packet times in the tests are counted from here, after the set-up has run, not from the
        // moment the command was given.
        t0 = CLOCK_getms();
        init_xfers = cap.take();
    }
    // Lets ms pass; returns the packets sent, with the channel tuned for each.
    std::vector<Sent> run(u32 ms)
    {
        // Keeps the raw transfers of this stretch for tests that look at register writes. The next
        // run() replaces them, so they must be checked before it.
        last = cap.run(ms, 50);
        std::vector<Sent> sent;
        for (const auto &x : last) {
            if (x.module != CC2500 || x.out.empty())
                continue;
            // A two-byte write to CHANNR is a tuning. The channel is a member, not a local,
            // because a packet may be sent in a later run() than the one that tuned for it.
            if (x.out.size() == 2 && x.out[0] == CC2500_0A_CHANNR)
                channel = x.out[1];
            // Drops the 0x7F header, so index 0 of bytes is the packet's own length byte.
            if (x.out[0] == kFifoWrite)
                sent.push_back({(u32)(x.time_us / 1000), channel, Bytes(x.out.begin() + 1, x.out.end())});
        }
        return sent;
    }
    Bytes id_bytes() const { return {(u8)id, (u8)(id >> 8)}; }

    radio::Capture cap;
    radio::Script script;
    u32 id = 0;
    u32 t0 = 0;
    // 0xFF means no tuning seen yet. Only run() updates it; the CHANNR write among the set-up
    // transfers of start() does not count.
    u8 channel = 0xFF;
    std::vector<radio::Xfer> init_xfers;
    std::vector<radio::Xfer> last;
};

// The full register sequence of a start, as hex text in the order it is sent. The four arguments
// are the values that differ between binding and normal use: frequency offset, FREQ0, AGC setting
// and device address. Register 0x09 appears twice, first cleared and later given the address.
Lines setup_lines(u8 fine, u8 freq0, u8 agc, u8 addr)
{
    char b[8];
    // Returns a copy as a string because the buffer b is shared by the calls in the list below.
    auto h = [&](u8 r, u8 v) {
        snprintf(b, sizeof(b), "%02x %02x", r, v);
        return std::string(b);
    };
    return {h(0x17, 0x0C), h(0x18, 0x18), h(0x06, 0x19), h(0x07, 0x04), h(0x08, 0x05), h(0x3E, 0xFF),
            h(0x0B, 0x08), h(0x0C, fine), h(0x0D, 0x5C), h(0x0E, 0x76), h(0x0F, freq0), h(0x10, 0xAA),
            h(0x11, 0x39), h(0x12, 0x11), h(0x13, 0x23), h(0x14, 0x7A), h(0x15, 0x42), h(0x19, 0x16),
            h(0x1A, 0x6C), h(0x1B, agc),  h(0x1C, 0x40), h(0x1D, 0x91), h(0x21, 0x56), h(0x22, 0x10),
            h(0x23, 0xA9), h(0x24, 0x0A), h(0x25, 0x00), h(0x26, 0x11), h(0x29, 0x59), h(0x2C, 0x88),
            h(0x2D, 0x31), h(0x2E, 0x0B), h(0x03, 0x07), h(0x09, 0x00),
            "00 2f", "02 6f",                  // transmit mode
            "3e ff",                           // power 150 mW
            "36", h(0x09, addr), "07 04", "36", "0a 00", "23 89", "3a"};
}

// Gives one text line per transfer and filters nothing out, so a comparison with an expected list
// also fails on an extra, missing or reordered transfer.
Lines hex_lines(const std::vector<radio::Xfer> &xs)
{
    Lines l;
    for (const auto &x : xs)
        l.push_back(radio::hex(x.out));
    return l;
}

TEST_F(Frsky2wayTest, BindStartSetsUpTheChipForBindingOnTheBindAddress)
{
    start(true);
    // No time passes before this check: the whole set-up happens inside the bind command. Address
    // 0x03 is also the second byte of each bind packet, where a data packet has the low byte of
    // the transmitter ID.
    EXPECT_EQ(hex_lines(init_xfers), setup_lines(0x00, 0x27, 0x43, 0x03));
    EXPECT_EQ(PROTOCOL_Binding(), BIND_FOREVER);
}

TEST_F(Frsky2wayTest, PlainStartUsesTheFrequencyOptionsAndTheIdAddress)
{
    // The fine option is written as a signed byte, so -3 becomes 0xFD. The course option is added
    // to the base value 0x27, so 5 gives 0x2C.
    Model.proto_opts[1] = -3;     // Freq-Fine
    Model.proto_opts[2] = 5;      // Freq-Course
    start(false);
    EXPECT_EQ(hex_lines(init_xfers), setup_lines(0xFD, 0x2C, 0x03, (u8)id));
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
}

TEST_F(Frsky2wayTest, TenBindPacketsCarryTheHopTableFiveAtATimeThenBindingEnds)
{
    start(true);
    // The first packet comes after 100 ms and the next nine 90 ms apart, so this stops at 910 ms,
    // exactly when the tenth is sent.
    auto sent = run(100 + 9 * 90);
    ASSERT_EQ(sent.size(), 10u);
    for (int n = 0; n < 10; n++) {
        // Length 0x11 counts the 17 bytes after itself. The sixth byte is the index of the first
        // table entry in this packet, so the receiver can place the five channels that follow:
        // packet 3 starts at 15.
        Bytes expect = {0x11, 0x03, 0x01, (u8)id, (u8)(id >> 8), (u8)(n * 5)};
        for (int i = 0; i < 5; i++)
            expect.push_back(chan_num(n * 5 + i));
        for (u8 b : {0, 0, 0, 0, 0, 0, 1})
            expect.push_back(b);
        EXPECT_EQ(radio::hex(sent[n].bytes), radio::hex(expect)) << n;
        EXPECT_EQ(sent[n].channel, 0) << n;
        EXPECT_EQ(sent[n].ms, t0 + 100 + 90 * n) << n;
    }
    // The last one, worked out by hand: 45, then channels 175 205 1 0 0
    EXPECT_EQ(radio::hex(Bytes(sent[9].bytes.begin() + 5, sent[9].bytes.begin() + 11)), "2d af cd 01 00 00");
    // get_chan_num 0 and 3 (the +1 case)
    EXPECT_EQ(sent[0].bytes[6], 0);
    EXPECT_EQ(sent[0].bytes[9], 91);
    EXPECT_EQ(PROTOCOL_Binding(), BIND_FOREVER);

    // Sending the tenth packet does not end binding; the next call, 90 ms later, does. That is why
    // the state is still BIND_FOREVER just above.
    sent = run(90);             // bind done: set-up without bind and the first data packet
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    EXPECT_EQ(sent[0].bytes[3], 0);   // counter
    bool agc = false;
    // The AGC register had 0x43 for binding. Seeing 0x03 in this last stretch proves that the chip
    // was set up again for normal use.
    for (const auto &x : last)
        agc |= radio::hex(x.out) == "1b 03";
    EXPECT_TRUE(agc);
}

TEST_F(Frsky2wayTest, DataCycleIsFiveCallsAndThreePacketsHoppingByTheCounter)
{
    start(false);
    // The steady cycle is 360 ms: three packets, then two receive calls 75 and 13 ms after the
    // last packet, then 92 ms to the next one. The first round is shorter and has only two packets
    // before its receive slot.
    auto sent = run(100 + 90 + 75 + 13 + 92 + 90 + 90 + 75 + 13 + 92);
    // Bind done at 100 and state 13 at 190; receive set-up at 265 and 278; then 370, 460, 550; 730
    const u32 times[] = {100, 190, 370, 460, 550, 730};
    // Counts 2 and 6 are missing because the receive slot uses up a count and a hop channel
    // without sending. The counter thus moves on by four per cycle.
    const u8 counters[] = {0, 1, 3, 4, 5, 7};
    ASSERT_EQ(sent.size(), 6u);
    for (int n = 0; n < 6; n++) {
        EXPECT_EQ(sent[n].ms, t0 + times[n]) << n;
        EXPECT_EQ(sent[n].bytes[3], counters[n]) << n;
        EXPECT_EQ(sent[n].channel, chan_num(counters[n] % 47)) << n;
        EXPECT_EQ(sent[n].bytes.size(), 18u);
    }
    // These are the packets at 820 and 910 ms with counts 8 and 9, which leaves count 10 for the
    // receive slot.
    EXPECT_EQ(run(90 + 90).size(), 2u);
    // The receive slot: receive mode, idle, the counter's channel, FSCAL3, then the receive strobe
    sent = run(75);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(hex_lines(last), (Lines{"02 2f", "00 6f", "36", "0a 41", "23 89"}));   // counter 10: 300 mod 235
    // The strobe that turns the receiver on comes 13 ms after the tuning, as a call of its own.
    sent = run(13);
    EXPECT_EQ(hex_lines(last), (Lines{"34"}));
}

TEST_F(Frsky2wayTest, CounterWrapsAt188AndTheChannelFollowsIt)
{
    start(false);
    // Sixty cycles of four counts make about 240, enough to pass 188 once but not twice. As 188 is
    // 4 * 47, the hop index runs on from 46 to 0 at the wrap without a jump.
    auto sent = run(100 + 360 * 60);
    ASSERT_GT(sent.size(), 150u);
    int wraps = 0;
    for (size_t n = 0; n < sent.size(); n++) {
        const u8 c = sent[n].bytes[3];
        EXPECT_LT(c, 188);
        EXPECT_EQ(sent[n].channel, chan_num(c % 47)) << n;
        if (n && c < sent[n - 1].bytes[3]) {
            wraps++;
            // The bounds leave room for one count, since a receive slot next to the wrap could
            // take 187 or 0 and no packet would show it.
            EXPECT_GE(sent[n - 1].bytes[3], 186);
            EXPECT_LE(c, 1);
        }
    }
    EXPECT_EQ(wraps, 1);
}

TEST_F(Frsky2wayTest, DataPacketCarriesEightTwelveBitChannels)
{
    Model.num_channels = 6;         // channels 7 and 8 at the centre
    // Each value is sent as 2250 + v * 600 / 10000: 10000 gives 2850, -2500 gives 2100. The last
    // one, 12500, gives 3000 and shows that values beyond 10000 are not cut off at 2850.
    const s32 v[6] = {10000, -10000, 0, 5000, -2500, 12500};
    for (int i = 0; i < 6; i++)
        Channels[i] = v[i];
    // Set away from zero on purpose: if the limit of six channels were ignored, these would be
    // sent as 2850 and 1650 and not as the centre.
    Channels[6] = 10000;
    Channels[7] = -10000;
    start(false);
    auto sent = run(100);
    // Four low bytes come first, then two bytes of upper nibbles, the earlier channel in the lower
    // nibble. 2850 is 0xB22 and 1650 is 0x672, so they give 22 and 72, and together the byte 6B.
    ASSERT_EQ(sent.size(), 1u);
    // 2850 1650 2250 2550 | 2100 3000 2250 2250
    Bytes expect = {0x11, (u8)id, (u8)(id >> 8), 0x00, 0x00, 0x01, 0x22, 0x72, 0xCA, 0xF6,
                    0x6B, 0x98, 0x34, 0xB8, 0xCA, 0xCA, 0xB8, 0x88};
    EXPECT_EQ(radio::hex(sent[0].bytes), radio::hex(expect));
}

TEST_F(Frsky2wayTest, CentredChannelsAreSent2250EightTimes)
{
    start(false);
    auto sent = run(100);
    ASSERT_EQ(sent.size(), 1u);
    // 2250 is 0x8CA, which splits into the low byte CA and the upper nibble 8. The first six bytes
    // are the header and are skipped.
    EXPECT_EQ(radio::hex(Bytes(sent[0].bytes.begin() + 6, sent[0].bytes.end())), "ca ca ca ca 88 88 ca ca ca ca 88 88");
}

TEST_F(Frsky2wayTest, ChangedFrequencyOptionsAreWrittenOnceBeforeTheNextPacket)
{
    start(false);
    run(100 + 90);
    // Changed between packets with no command given, so the protocol has to notice it by itself.
    Model.proto_opts[1] = 7;
    Model.proto_opts[2] = -1;
    run(75 + 13 + 92);              // next packet at 370
    int fsctrl0 = 0, freq0 = 0;
    for (const auto &x : last) {
        fsctrl0 += radio::hex(x.out) == "0c 07";
        freq0 += radio::hex(x.out) == "0f 26";
    }
    EXPECT_EQ(fsctrl0, 1);
    EXPECT_EQ(freq0, 1);
    // A full cycle with the options left alone: a write here would mean that the change was not
    // remembered as done.
    run(360);
    for (const auto &x : last)
        EXPECT_NE(x.out[0], CC2500_0C_FSCTRL0);
}

// A frame as the receiver sends it: length, ID, A1, A2, RSSI, stream count, sequence, stream, chip RSSI, LQI.
Bytes rx_frame(u32 id, u8 a1, u8 a2, u8 rssi, u8 seq, const Bytes &stream, u8 chip_rssi = 0xD8, u8 lqi = 0xAD)
{
    // The stream count is the real size, while the frame is padded to a fixed 18 bytes. The stream
    // may have at most 10 bytes; a longer one would outgrow the fixed length byte 0x11.
    Bytes f = {0x11, (u8)id, (u8)(id >> 8), a1, a2, rssi, (u8)stream.size(), seq};
    for (u8 b : stream)
        f.push_back(b);
    while (f.size() < 18)
        f.push_back(0);
    // The chip appends these two bytes itself. In the second one the top bit says the CRC was
    // right and the rest is the link quality, so the default 0xAD means a good CRC and quality
    // 0x2D.
    f.push_back(chip_rssi);
    f.push_back(lqi);
    return f;
}

class Frsky2wayLinkTest : public Frsky2wayTest {
protected:
    // Runs up to the next receive-slot read and lets the chip answer with frame.
    void answer_next(const Bytes &frame, int count = -1)
    {
        // Queues the byte count and the frame for the two reads of the next receive slot. A count
        // of -1 means the true size; another value lets a test make the chip's count and the frame
        // disagree.
        script.answer(CC2500, kRxBytesRead, {(u8)(count < 0 ? frame.size() : count)});
        script.answer(CC2500, kFifoRead, frame);
    }
    // Looks at the update flags and not at the values, so a sensor stored as 0 is noticed too.
    bool untouched() const
    {
        for (int i = 0; i < TELEM_UPDATE_WORDS; i++)
            if (Telemetry.updated[i])
                return false;
        return true;
    }
};

TEST_F(Frsky2wayLinkTest, FrameFromTheChipGivesLinkValuesAndHubSensorsAndItsSequenceGoesBack)
{
    start(false);
    // Stops at 278 ms, when the receiver has just been turned on. The answer must be queued now,
    // because the next call, at 370 ms, reads the FIFO and then sends the packet checked below.
    run(100 + 90 + 75 + 13);
    // The stream holds two values that share the middle 0x5E: 0x0BB8 = 3000 for RPM and 0x0019 =
    // 25 for temperature 1.
    answer_next(rx_frame(id, 100, 200, 0x50, 5, {0x5E, 0x03, 0xB8, 0x0B, 0x5E, 0x02, 0x19, 0x00, 0x5E}));
    auto sent = run(92);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_VOLT1], 520);        // 100 * 52 / 10
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_VOLT2], 2640);       // 200 * 100 * 132 / 1000
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_RSSI], 0x50);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_LQI], 0x2D);
    // 0xD8 is -40 as a signed byte.
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_LRSSI], -90);        // -40 / 2 - 70
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_RPM], 3000);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_TEMP1], 25);
    for (int idv : {TELEM_FRSKY_VOLT1, TELEM_FRSKY_VOLT2, TELEM_FRSKY_RSSI, TELEM_FRSKY_LQI, TELEM_FRSKY_LRSSI,
                    TELEM_FRSKY_RPM, TELEM_FRSKY_TEMP1})
        EXPECT_TRUE(TELEMETRY_IsUpdated(idv)) << idv;
    EXPECT_FALSE(TELEMETRY_IsUpdated(TELEM_FRSKY_FUEL));
    EXPECT_EQ(sent[0].bytes[4], 5);                             // the sequence goes back to the receiver
    // The FIFO was read with the count the chip gave
    bool read = false;
    // 21 bytes are the header byte plus the 20 bytes of the frame.
    for (const auto &x : last)
        read |= x.out.size() == 21 && x.out[0] == kFifoRead;
    EXPECT_TRUE(read);
}

TEST_F(Frsky2wayLinkTest, FramesFailingACheckChangeNothing)
{
    const Bytes good = rx_frame(id, 100, 200, 0x50, 1, {0x5E, 0x03, 0xB8, 0x0B, 0x5E});
    Bytes crc_bad = good;
    // Byte 19 is the second status byte; clearing its top bit leaves the quality 0x2D but
    // withdraws the CRC mark.
    crc_bad[19] &= 0x7F;
    // Flips a bit in the high ID byte only, so the low byte, which is also the device address,
    // still matches and the full ID has to be compared.
    Bytes other_id = rx_frame(id ^ 0x0100, 100, 200, 0x50, 1, {0x5E, 0x03, 0xB8, 0x0B, 0x5E});
    Bytes short_len = good;
    short_len[0] = 4;                                          // L must exceed 4
    struct {
        const char *what;
        Bytes frame;
        int count;
    } cases[] = {
        {"CRC flag clear", crc_bad, -1},
        {"length byte disagrees with the count", good, 19},
        {"another transmitter", other_id, -1},
        {"length too short", short_len, 7},
    };
    start(false);
    run(100 + 90 + 75 + 13);
    for (const auto &c : cases) {
        answer_next(c.frame, c.count);
        run(92);
        EXPECT_TRUE(untouched()) << c.what;
        // With the 92 ms above this makes one cycle of 360 ms and ends at the next receive strobe,
        // ready for the next answer. The flags are not cleared between cases, so after one failure
        // the later cases fail as well.
        run(90 + 90 + 75 + 13);
    }
}

TEST_F(Frsky2wayLinkTest, OversizedCountIsNotRead)
{
    start(false);
    run(100 + 90 + 75 + 13);
    // 40 is twice the size of a full frame. Only the count is queued, as the FIFO must not be read
    // at all.
    script.answer(CC2500, kRxBytesRead, {40});
    run(92);
    for (const auto &x : last)
        EXPECT_NE(x.out[0], kFifoRead);
}

TEST_F(Frsky2wayLinkTest, GapInTheFrameSequenceNeverJoinsAValueAcrossIt)
{
    for (u8 second_seq : {2, 3}) {
        SCOPED_TRACE(second_seq);
        // Clears the flags of the first pass; otherwise the fuel value joined there would still
        // look updated in the second.
        memset(&Telemetry, 0, sizeof(Telemetry));
        start(false);
        run(100 + 90 + 75 + 13);
        // Fuel 0x004B is cut after its low byte. With sequence 2 the next frame completes it; with
        // 3 a frame was lost between them, so the half value must be thrown away.
        answer_next(rx_frame(id, 1, 1, 1, 1, {0x5E, 0x04, 0x4B}));        // fuel, split across two frames
        run(92);
        run(90 + 90 + 75 + 13);
        answer_next(rx_frame(id, 1, 1, 1, second_seq, {0x00, 0x5E}));
        run(92);
        EXPECT_EQ(TELEMETRY_IsUpdated(TELEM_FRSKY_FUEL), second_seq == 2 ? 1 : 0);
    }
}

TEST_F(Frsky2wayLinkTest, RecordedAnswersAreTakenFromTheSecondPass)
{
    start(false);
    run(100 + 90 + 75 + 13);
    // There is one receive slot per 360 ms cycle, so 17 cycles take 17 answers.
    run(360 * 17);                    // first pass: the table has no ID yet
    EXPECT_TRUE(untouched());
    run(360 * 17);
    EXPECT_EQ(Telemetry.gps.altitude, 123450);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_TEMP1], 25);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_TEMP2], -5);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_RPM], 0x5E);        // the stuffed frame comes last
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_FUEL], 75);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_CELL1], 410);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_CELL2], 405);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_CELL3], 400);
    // The sum of the three cells above, 410 + 405 + 400.
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_ALL_CELL], 1215);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_MIN_CELL], 400);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_CURRENT], 123);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_ALTITUDE], 100);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_VARIO], 150);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_VOLT3], 1110);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_VOLTA], 2195);      // (11 * 21000 + 5 * 2100) / 110
    // Coordinates are in thousandths of an arc second: 8 degrees 30.5 minutes is 8 * 3600000 +
    // 30.5 * 60000.
    EXPECT_EQ(Telemetry.gps.longitude, 30630000);
    EXPECT_EQ(Telemetry.gps.latitude, 170115000);
    EXPECT_EQ(Telemetry.gps.velocity, 13118u);                 // 25.50 knots
    // Packed from the top: year, month from bit 22, day from 17, hour from 12, minute from 6, then
    // the second.
    EXPECT_EQ(Telemetry.gps.time, (24u << 26) | (3u << 22) | (14u << 17) | (15u << 12) | (42u << 6) | 7u);
    EXPECT_TRUE(TELEMETRY_IsUpdated(TELEM_GPS_TIME));
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_LQI], 0x3D);         // the last frame's
}

TEST_F(Frsky2wayTest, CommandAnswers)
{
    EXPECT_EQ(FRSKY2WAY_Cmds(PROTOCMD_NUMCHAN), 8);
    EXPECT_EQ(FRSKY2WAY_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 8);
    EXPECT_EQ(FRSKY2WAY_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
    EXPECT_EQ(FRSKY2WAY_Cmds(PROTOCMD_CURRENT_ID), (PROTO_CMDS_RESULT)kModelId);
    EXPECT_EQ(FRSKY2WAY_Cmds(PROTOCMD_TELEMETRYTYPE), TELEM_FRSKY);
    EXPECT_EQ(FRSKY2WAY_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_ON);
    // The value is an index into the choices listed below, On and Off, so 1 means Off.
    Model.proto_opts[0] = 1;
    EXPECT_EQ(FRSKY2WAY_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_OFF);
    EXPECT_EQ(FRSKY2WAY_Cmds(PROTOCMD_DEINIT), 1);
    EXPECT_EQ(FRSKY2WAY_Cmds(PROTOCMD_RESET), 1);
    const char *const *opts = (const char *const *)FRSKY2WAY_Cmds(PROTOCMD_GETOPTIONS);
    ASSERT_NE(opts, nullptr);
    std::vector<std::string> got;
    // A null ends each option and one more null ends the list. The position of an option in the
    // list is its index in proto_opts, so AD2GAIN, the fourth, is entry 3.
    for (int i = 0; i < 17; i++)
        got.push_back(opts[i] ? opts[i] : "-");
    EXPECT_EQ(got, (std::vector<std::string>{"Telemetry", "On", "Off", "-", "Freq-Fine", "-127", "127", "-",
                                             "Freq-Course", "-127", "127", "-", "AD2GAIN", "1", "255", "-", "-"}));
}

TEST_F(Frsky2wayTest, DeinitStopsThePackets)
{
    start(false);
    run(1000);
    FRSKY2WAY_Cmds(PROTOCMD_DEINIT);
    // A running link would send about eight packets in this second.
    EXPECT_TRUE(run(1000).empty());
}

// ---------------------------------------------------------------- hub sensor stream

class HubStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        // A zeroed state means no frame begun, no whole part waiting and no ground level taken
        // yet. The tests feed the parser directly, without the radio.
        memset(&t, 0, sizeof(t));
    }
    void feed(const Bytes &bytes)
    {
        for (u8 b : bytes)
            frsky_parse_telem_stream(&t, b);
    }
    // One framed value, stuffed where needed.
    void value(u8 id, u16 v)
    {
        Bytes b = {0x5E, id};
        for (u8 x : {(u8)(v & 0xFF), (u8)(v >> 8)}) {
            // 0x5E marks frame borders and 0x5D the stuffing, so neither may appear as data: 0x5E
            // is sent as 5D 3E and 0x5D as 5D 3D. The id is not stuffed, so it must be neither of
            // the two.
            if (x == 0x5E || x == 0x5D) {
                b.push_back(0x5D);
                b.push_back(x ^ 0x60);
            } else {
                b.push_back(x);
            }
        }
        b.push_back(0x5E);
        feed(b);
    }
    FrskyTelem t;
};

TEST_F(HubStreamTest, StuffedByteIsRestored)
{
    feed({0x5E, 0x03, 0x5D, 0x3E, 0x00, 0x5E});
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_RPM], 0x5E);
    EXPECT_TRUE(TELEMETRY_IsUpdated(TELEM_FRSKY_RPM));
}

TEST_F(HubStreamTest, FramesShareTheirSeparatorsAndBadIdsOrEndsAreDropped)
{
    // The middle 0x5E ends the fuel value and starts the temperature. A parser that waited for a
    // fresh start byte would lose the second value.
    feed({0x5E, 0x04, 0x32, 0x00, 0x5E, 0x02, 0x1E, 0x00, 0x5E});
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_FUEL], 50);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_TEMP1], 30);
    feed({0x5E, 0x40, 0x01, 0x00, 0x5E});          // id too large
    feed({0x5E, 0x03, 0x01, 0x00, 0x00, 0x5E});    // no end marker where it belongs
    feed({0x01, 0x03, 0x02, 0x00, 0x5E});          // nothing before a start
    EXPECT_FALSE(TELEMETRY_IsUpdated(TELEM_FRSKY_RPM));
}

TEST_F(HubStreamTest, BaroAltitudeTakesTheFirstReadingAsGroundLevel)
{
    value(0x10, 12);
    value(0x21, 34);
    EXPECT_EQ(t.ground_level, 1234);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_ALTITUDE], 0);
    value(0x10, 13);
    value(0x21, 34);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_ALTITUDE], 100);
    // The fraction takes the sign of the whole part: -2 and 50 make -250, not -150.
    value(0x10, (u16)-2);
    value(0x21, 50);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_ALTITUDE], -250 - 1234);
    // A fraction without its whole part is ignored
    value(0x3A, 1);
    // Joined to the earlier -2 this would give -299 - 1234, so an unchanged altitude shows that
    // the old whole part is not used again.
    value(0x21, 99);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_ALTITUDE], -250 - 1234);
}

TEST_F(HubStreamTest, SingleDigitBaroFractionIsTenthsUntilHundredthsAreSeen)
{
    value(0x10, 12);
    value(0x21, 5);
    EXPECT_EQ(t.ground_level, 1250);
    value(0x10, 12);
    // A fraction of two digits changes the reading for good: the 5 that meant 0.50 at first now
    // means 0.05. The ground level taken earlier stays at 1250, hence the difference of -45.
    value(0x21, 50);                 // the sensor sends hundredths
    value(0x10, 12);
    value(0x21, 5);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_ALTITUDE], 1205 - 1250);
}

TEST_F(HubStreamTest, VfasBelow2000IsTenthsAndAboveIsOffset)
{
    value(0x39, 1999);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_VOLT3], 19990);
    value(0x39, 2345);
    // The offset of 2000 is taken off and the rest is already in hundredths, while 1999 just above
    // is multiplied by 10.
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_VOLT3], 345);
}

TEST_F(HubStreamTest, BatteryVoltageNeedsItsWholePartFirst)
{
    value(0x3B, 5);
    EXPECT_FALSE(TELEMETRY_IsUpdated(TELEM_FRSKY_VOLTA));
    value(0x3A, 11);
    value(0x3B, 5);
    // 11.5 scaled by 21 / 11 and kept in hundredths, rounded down.
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_VOLTA], 2195);
}

TEST_F(HubStreamTest, CellsSumAndTheMinimumCoversTheCellsSeen)
{
    // The cell index and the upper four bits of the voltage share the first byte sent, and the
    // lower eight bits follow. Cell 0 at 2100 (0x834) goes out as 08 34. The unit is 2 mV, so 2100
    // becomes 420 hundredths of a volt.
    auto cell = [&](u8 c, u16 v2mv) { value(0x06, (u16)((c << 4) | (v2mv >> 8) | ((v2mv & 0xFF) << 8))); };
    cell(0, 2100);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_CELL1], 420);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_MIN_CELL], 420);
    cell(2, 1900);
    cell(1, 2000);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_ALL_CELL], 420 + 400 + 380);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_MIN_CELL], 380);
    cell(2, 2050);                    // a cell's new value replaces its old one in the sum
    // The minimum must rise from 380 to 400 here, so it has to be worked out afresh from the cells
    // and not kept as the lowest value ever seen.
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_ALL_CELL], 420 + 400 + 410);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_MIN_CELL], 400);
    cell(7, 100);                     // no such cell
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_ALL_CELL], 420 + 400 + 410);
}

TEST_F(HubStreamTest, GpsPiecesMakeCoordinatesSpeedAltitudeAndTime)
{
    value(0x12, 830);
    value(0x1A, 5000);
    // The hemisphere letter completes the coordinate: 830 is 8 degrees 30 minutes, 5000 is half a
    // minute more, and W makes it negative.
    value(0x22, 'W');
    EXPECT_EQ(Telemetry.gps.longitude, -30630000);
    value(0x13, 4715);
    value(0x1B, 2500);
    value(0x23, 'S');
    EXPECT_EQ(Telemetry.gps.latitude, -170115000);
    // Only the letter is sent again, so the parser must still hold the degrees and minutes from
    // before.
    value(0x23, 'N');
    EXPECT_EQ(Telemetry.gps.latitude, 170115000);
    value(0x01, 123);
    value(0x09, 45);
    EXPECT_EQ(Telemetry.gps.altitude, 123450);
    value(0x11, 10);
    value(0x19, 0);
    EXPECT_EQ(Telemetry.gps.velocity, 5144u);        // 10 knots in mm/s
    // Day in the low byte and month in the high one; two lines on, the hour is low and the minute
    // high. The seconds come last and complete the time.
    value(0x15, (12 << 8) | 31);
    value(0x16, 23);
    value(0x17, (59 << 8) | 23);
    value(0x18, 58);
    EXPECT_EQ(Telemetry.gps.time, (23u << 26) | (12u << 22) | (31u << 17) | (23u << 12) | (59u << 6) | 58u);
    for (int idv : {TELEM_GPS_LAT, TELEM_GPS_LONG, TELEM_GPS_ALT, TELEM_GPS_SPEED, TELEM_GPS_TIME})
        EXPECT_TRUE(TELEMETRY_IsUpdated(idv)) << idv;
}

TEST_F(HubStreamTest, CurrentIntegratesIntoDischargedCapacity)
{
    // Moves the clock off zero, so this test covers the ordinary case; a first reading at zero has
    // a test of its own.
    CLOCK_AdvanceMs(10);
    value(0x28, 100);                 // 10.0 A
    // The first reading only marks the start time, as there is no interval before it to count.
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_DISCHARGE], 0);
    CLOCK_AdvanceMs(36000);
    value(0x28, 100);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_CURRENT], 100);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_DISCHARGE], 100);   // 10 A for 36 s = 100 mAh
    EXPECT_TRUE(TELEMETRY_IsUpdated(TELEM_FRSKY_DISCHARGE));
}

TEST_F(HubStreamTest, FirstCurrentAtClockZeroStartsTheIntegration)
{
    // A stored time of 0 must not be taken for "no reading yet"; then the second reading would
    // count as the first and the capacity would stay 0.
    value(0x28, 100);                 // 10.0 A at 0 ms
    CLOCK_AdvanceMs(36000);
    value(0x28, 100);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_DISCHARGE], 100);   // 10 A for 36 s = 100 mAh
}

TEST_F(HubStreamTest, SignedValuesKeepTheirSign)
{
    // -12 travels as 0xFFF4 and would read as 65524 if it were widened without its sign.
    value(0x05, (u16)-12);
    value(0x30, (u16)-250);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_TEMP2], -12);
    EXPECT_EQ(Telemetry.value[TELEM_FRSKY_VARIO], -250);
}

}  // namespace
