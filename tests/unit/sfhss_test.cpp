// S-FHSS: the one-time calibration of the 30 channels, packets byte by byte,
// tuning from the stored calibration, the hop order and the 6800-unit hop.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "protocol/spi/cc2500.h"
#include "support/firmware_reset.h"
#include "support/radio_capture.h"
#include "target.h"

namespace {

using Bytes = std::vector<u8>;
using Lines = std::vector<std::string>;

// Runs the S-FHSS protocol through SFHSS_Cmds, records its radio transfers and compares them with
// a separate model of the ID bytes, the packet layout and the hop order. The fixture scripts the
// calibration answers, start() sends the init command and notes the clock, and run() advances time
// and turns FIFO writes into Sent records. The channel and calibration last written are kept in
// the fixture between runs, so a packet is matched with its tuning even if that happened in an
// earlier run. Expected times count from t0, so start() comes first.
constexpr u32 kModelId = 0x00005A5A;
constexpr u8 kFifoWrite = 0x7F;
// 0xC0 sets the read and burst bits of a CC2500 header, so one transfer returns FSCAL3 and the two
// registers after it.
constexpr u8 kCalRead = 0xC0 | CC2500_23_FSCAL3;
// The first channel is tuned at 10000, 29 more follow 2000 apart, then come the last reading and
// the first packet: 10000 + 2000 * 31 = 72000.
constexpr u32 kFirstData = 10000 + 2000 * 31;

// Each rand32_r call advances the seed, so the order counts: twelve serial bytes, the model ID
// from its low byte up (5A 5A 00 00 here), then a zero whose result is the ID.
u32 expected_tx_id(u32 model_id)
{
    const u8 serial[12] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    u32 s = 0x7649ECA9;
    for (u8 b : serial)
        rand32_r(&s, b);
    for (int i = 0; i < 4; i++)
        rand32_r(&s, (u8)(model_id >> (8 * i)));
    return rand32_r(&s, 0);
}

// The two ID bytes: the low 16 bits reversed behind a start bit, no run of more than seven equal bits.
Bytes expected_id_bytes(u32 tx)
{
    // The start bit is the inverse of bit 0, so the first ID bit always counts as a change and the
    // run starts from zero.
    std::vector<int> bits = {(int)(~tx & 1)};
    int run = 0;
    for (int i = 0; i < 16; i++) {
        bits.push_back((int)((tx >> i) & 1));
        const size_t n = bits.size();
        if (bits[n - 1] == bits[n - 2]) {
            // run counts repeats, so the seventh repeat, the eighth equal bit, is flipped, and the
            // next bit is compared with the flipped one. An ID of 0 gives 00000001 00000001, bytes
            // 01 01.
            if (++run > 6) {
                bits[n - 1] ^= 1;
                run = 0;
            }
        } else {
            run = 0;
        }
    }
    u32 id = 0;
    for (size_t i = 1; i < bits.size(); i++)     // the last 16 bits, the start bit shifted out
        id = (id << 1) | (u32)bits[i];
    return {(u8)(id >> 8), (u8)id};
}

// Maps full travel to 906 down to 86, reversed, with 496 at the centre; the clamp keeps larger
// input in that range and so within ten bits. The division truncates: 1234 gives 496 - 50 = 446.
u16 conv(s32 v)
{
    if (v > 10000)
        v = 10000;
    if (v < -10000)
        v = -10000;
    return (u16)(496 - v * 410 / 10000);
}

// Packs four 10-bit values across byte borders: a has its top bit in byte 5, eight bits in byte 6
// and its lowest bit at the top of byte 7, where b begins. The hop channel fills the upper five
// bits of byte 5; the code is split, three bits in byte 11 and two in byte 12.
Bytes packet(const Bytes &id, u8 chan, u8 code, int state, const s32 *ch)
{
    const u16 a = conv(ch[0]), b = conv(ch[1]), c = conv(ch[2]), d = conv(ch[3]);
    return {0x81, id[0], id[1], 0, 0,
            (u8)(((a >> 9) & 1) | 0x02 | (chan << 3)), (u8)(a >> 1), (u8)(((b >> 5) & 0x1F) | 0x20 | (a << 7)),
            (u8)(((c >> 9) & 1) | 0x02 | (b << 3)), (u8)(c >> 1), (u8)(((d >> 5) & 0x1F) | 0x20 | (c << 7)),
            (u8)((d << 3) | ((code >> 2) & 7)), (u8)((code << 6) | state)};
}

// Steps by code + 2 around 31 slots, taking a second step when it lands on slot 30, which is no
// channel. With code 3, channel 25 goes to 30, then 35, and wraps to 4.
u8 next_chan(u8 chan, u8 code)
{
    int c = chan + code + 2;
    if (c >= 30) {
        if (c == 30)
            c += code + 2;
        c -= 31;
    }
    return (u8)c;
}

// One packet with the channel number and calibration bytes most recently written before it.
struct Sent {
    u32 ms;
    u8 channel;
    Bytes cal;
    Bytes bytes;
};

class SfhssTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        Model.protocol = PROTOCOL_SFHSS;
        Model.num_channels = 8;
        Model.fixed_id = kModelId;
        Model.tx_power = TXPOWER_150mW;
        // Every channel gets a different triple, so a packet sent with another channel's
        // calibration is noticed; channel 29 reads back 1d 4f 81.
        for (int c = 0; c < 30; c++)
            script.answer(CC2500, kCalRead, {(u8)c, (u8)(c + 50), (u8)(c + 100)});
    }
    void TearDown() override { SFHSS_Cmds(PROTOCMD_DEINIT); }
    void start()
    {
        cap.clear();
        SFHSS_Cmds(PROTOCMD_INIT);
        t0 = CLOCK_getms();
        init_xfers = cap.take();
    }
    std::vector<Sent> run(u32 ms)
    {
        last = cap.run(ms, 1000);
        std::vector<Sent> sent;
        for (const auto &x : last) {
            if (x.out.size() == 2 && x.out[0] == CC2500_0A_CHANNR)
                channel = x.out[1];
            // Bit 0x40 marks a burst write, here the three calibration bytes restored in one
            // transfer.
            if (x.out.size() == 4 && x.out[0] == (0x40 | CC2500_23_FSCAL3))
                cal = Bytes(x.out.begin() + 1, x.out.end());
            if (!x.out.empty() && x.out[0] == kFifoWrite)
                sent.push_back({(u32)(x.time_us / 1000), channel, cal, Bytes(x.out.begin() + 1, x.out.end())});
        }
        return sent;
    }

    radio::Capture cap;
    radio::Script script;
    u32 t0 = 0;
    u8 channel = 0xFF;
    Bytes cal;
    std::vector<radio::Xfer> init_xfers;
    std::vector<radio::Xfer> last;
};

Lines hex_lines(const std::vector<radio::Xfer> &xs)
{
    Lines l;
    for (const auto &x : xs)
        l.push_back(radio::hex(x.out));
    return l;
}

TEST_F(SfhssTest, StartBurstWritesTheRegisterSetAndCalibratesThirtyChannelsOnce)
{
    start();
    EXPECT_EQ(hex_lines(init_xfers),
              (Lines{"36",
                     "40 2f 2e 2f 07 d3 91 0d 04 0c 29 10 06 00 5c 4e c4 7c 43 83 23 3b 44 07 0c 08 1d 1c 43 40 91 57 "
                     "6b f8 b6 10 ea 0a 11 11",
                     "00 2f", "02 6f", "3e ff"}));
    run(10000);
    EXPECT_EQ(hex_lines(last), (Lines{"36", "0a 10", "33"}));
    // Each step first reads the result for the previous channel, then idles, tunes the next one
    // and starts its calibration; that is why the first step had no read and one more reading
    // follows the loop.
    for (int c = 1; c < 30; c++) {
        run(2000);
        char tune[8];
        snprintf(tune, sizeof(tune), "0a %02x", c * 6 + 16);
        EXPECT_EQ(hex_lines(last), (Lines{"e3 00 00 00", "36", tune, "33"})) << c;
    }
    auto sent = run(2000);                 // the last reading, no tuning
    EXPECT_EQ(hex_lines(last), (Lines{"e3 00 00 00"}));
    sent = run(2000);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ms, t0 + kFirstData);
    // Never calibrated again
    run(6800 * 20);
    for (const auto &x : last) {
        EXPECT_NE(x.out[0], CC2500_SCAL);
        EXPECT_NE(x.out[0], kCalRead);
    }
}

TEST_F(SfhssTest, PacketsCarryTheChannelsAndHopWithTheStoredCalibration)
{
    const s32 v[8] = {10000, -10000, 0, 20000, 5000, -5000, 1234, -20000};
    for (int i = 0; i < 8; i++)
        Channels[i] = v[i];
    start();
    // The extra 1650 takes in the second packet of the last hop, making 40 hops of two packets.
    auto sent = run(kFirstData + 6800 * 39 + 1650);
    ASSERT_EQ(sent.size(), 80u);
    // The hop code is taken from the first packet, and every packet is then checked against it.
    const u8 code = (u8)(((sent[0].bytes[11] & 7) << 2) | (sent[0].bytes[12] >> 6));
    ASSERT_LT(code, 28);
    const Bytes id = expected_id_bytes(expected_tx_id(kModelId) & 0xFFFF);
    u8 chan = 0;
    for (int hop = 0; hop < 40; hop++) {
        for (int half = 0; half < 2; half++) {
            const Sent &s = sent[hop * 2 + half];
            // The first packet of a hop carries channels 1 to 4 with state 2, the second channels
            // 5 to 8 with state 11; both use the same radio channel.
            const Bytes expect = packet(id, chan, code, half ? 11 : 2, &v[half * 4]);
            EXPECT_EQ(radio::hex(s.bytes), radio::hex(expect)) << hop << " " << half;
            EXPECT_EQ(s.channel, chan * 6 + 16) << hop;
            EXPECT_EQ(radio::hex(s.cal), radio::hex({chan, (u8)(chan + 50), (u8)(chan + 100)})) << hop;
            EXPECT_EQ(s.ms, t0 + kFirstData + 6800 * hop + 1650 * half) << hop;
        }
        chan = next_chan(chan, code);
    }
}

TEST_F(SfhssTest, ChannelValuesRunFrom906To86AndClampBeyondFullTravel)
{
    const s32 v[4] = {10000, -10000, 20000, -20000};
    for (int i = 0; i < 4; i++)
        Channels[i] = v[i];
    start();
    auto sent = run(kFirstData);
    ASSERT_EQ(sent.size(), 1u);
    const Bytes &p = sent[0].bytes;
    // a = 86, b = 906, c = 86, d = 906, read back from the packed bits
    const u16 a = (u16)(((p[5] & 1) << 9) | (p[6] << 1) | (p[7] >> 7));
    const u16 b = (u16)(((p[7] & 0x1F) << 5) | (p[8] >> 3));
    const u16 c = (u16)(((p[8] & 1) << 9) | (p[9] << 1) | (p[10] >> 7));
    const u16 d = (u16)(((p[10] & 0x1F) << 5) | (p[11] >> 3));
    EXPECT_EQ(a, 86);
    EXPECT_EQ(b, 906);
    EXPECT_EQ(c, 86);
    EXPECT_EQ(d, 906);
}

TEST_F(SfhssTest, NextChannelSkipsThirty)
{
    // With code 0: 28 -> 30 -> 32 -> 1
    EXPECT_EQ(next_chan(28, 0), 1);
    start();
    // 31 is prime, so any step from 2 to 29 visits all 30 channels before repeating; these 32 hops
    // cover more than a full round.
    auto sent = run(kFirstData + 6800 * 31 + 1650);
    const u8 code = (u8)(((sent[0].bytes[11] & 7) << 2) | (sent[0].bytes[12] >> 6));
    for (const auto &s : sent) {
        const u8 chan = s.bytes[5] >> 3;
        EXPECT_LT(chan, 30);
        EXPECT_EQ(s.channel, chan * 6 + 16);
    }
    // The module's hop order agrees with the rule, including the skip, over a whole cycle of codes
    u8 chan = 0;
    for (size_t n = 0; n < sent.size(); n += 2) {
        EXPECT_EQ(sent[n].bytes[5] >> 3, chan) << n;
        chan = next_chan(chan, code);
    }
}

TEST_F(SfhssTest, TuningStepWritesChangedOptionsAndPower)
{
    start();
    run(kFirstData + 1650 + 2000);            // first tuning step: power written as unknown
    int power = 0;
    for (const auto &x : last)
        power += radio::hex(x.out) == "3e ff";
    EXPECT_EQ(power, 1);
    run(6800);
    for (const auto &x : last)
        EXPECT_NE(x.out[0], CC2500_3E_PATABLE);
    Model.proto_opts[0] = 3;                  // Freq-Fine
    // The start burst set FREQ0 to C4, which is -60 as a signed byte; adding -5 gives -65, or BF.
    Model.proto_opts[1] = -5;                 // Freq-Coarse: FREQ0 = -65
    Model.tx_power = TXPOWER_1mW;
    run(6800);
    Lines tune;
    for (const auto &x : last)
        if (x.out[0] == CC2500_0C_FSCTRL0 || x.out[0] == CC2500_0F_FREQ0 || x.out[0] == CC2500_3E_PATABLE)
            tune.push_back(radio::hex(x.out));
    EXPECT_EQ(tune, (Lines{"0c 03", "0f bf", "3e 6e"}));
}

TEST_F(SfhssTest, CommandAnswers)
{
    EXPECT_EQ(SFHSS_Cmds(PROTOCMD_NUMCHAN), 8);
    EXPECT_EQ(SFHSS_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 8);
    EXPECT_EQ(SFHSS_Cmds(PROTOCMD_CHECK_AUTOBIND), 1);
    EXPECT_EQ(SFHSS_Cmds(PROTOCMD_CURRENT_ID), (PROTO_CMDS_RESULT)kModelId);
    EXPECT_EQ(SFHSS_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_UNSUPPORTED);
    EXPECT_EQ(SFHSS_Cmds(PROTOCMD_DEINIT), 1);
    const char *const *opts = (const char *const *)SFHSS_Cmds(PROTOCMD_GETOPTIONS);
    std::vector<std::string> got;
    // The list holds name, minimum, maximum and a null for each option, and one more null ends it;
    // "-" stands for a null here.
    for (int i = 0; i < 9; i++)
        got.push_back(opts[i] ? opts[i] : "-");
    EXPECT_EQ(got, (std::vector<std::string>{"Freq-Fine", "-127", "127", "-", "Freq-Coarse", "-127", "127", "-", "-"}));
    // Bind is a plain start
    SFHSS_Cmds(PROTOCMD_BIND);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
}

}  // namespace
