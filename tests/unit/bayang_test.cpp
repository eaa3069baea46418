// Bayang protocol: XN297 frames with CRC, the bind phase, data packets byte by
// byte, the hop order, and the return link into the telemetry record.
#include "misc.h"
#include "nrf24_test_util.h"

namespace {

using nrftest::Bytes;
using nrftest::Payload;

// Runs Bayang_Cmds on an emulated radio and checks the frames it sends and how it takes answers.
// start() sets up the model, issues the command and notes the time and the end of the set-up
// traffic; the tests then advance the clock and decode what sent() returns. derive(),
// data_packet() and sum14() rebuild the expected IDs, bytes and checksum. Answers travel the other
// way: telemetry_answer() builds one, raw_answer() scrambles it as the chip would deliver it, and
// a script hands it to the next payload read.
constexpr u32 kFirstCall = 500;
// Steps between two calls of the protocol; the packet times below are multiples of it.
constexpr u32 kCall = 450;
constexpr u32 kFirstBind = kFirstCall + kCall;           // INIT1, then the first bind call
constexpr u32 kDataStart = kFirstBind + 10 * kCall;      // the call that switches to data

// addr holds the five address bytes for the data phase, and chans the four channels in hop order.
struct BayangId {
    Bytes txid;
    Bytes addr;
    Bytes chans;
};

// The shared derivation as the description gives it for Bayang.
BayangId derive(u32 fixed_id)
{
    u32 state = nrftest::id_state(fixed_id);
    BayangId id;
    // Uses the upper three bytes of the state; the lowest one becomes the first address byte.
    id.txid = {(u8)(state >> 8), (u8)(state >> 16), (u8)(state >> 24)};
    id.addr = {(u8)state};
    // The state is advanced before the other four address bytes and again before the channels, so
    // none of these groups shares a state.
    state = nrftest::id_more(state);
    for (int i = 0; i < 4; i++)
        id.addr.push_back((u8)(state >> (8 * i)));
    state = nrftest::id_more(state);
    // c is 0..31, so the three derived channels fall in 0x10..0x2F, 0x30..0x4F and 0x50..0x6F and
    // cannot collide; the first is 0 for each ID.
    const u8 c = state & 0x1F;
    id.chans = {0, (u8)(c + 0x10), (u8)(c + 0x30), (u8)(c + 0x50)};
    return id;
}

// Sum of bytes 0 to 13 modulo 256, which is stored in byte 14.
u8 sum14(const Bytes &p)
{
    u8 s = 0;
    for (int i = 0; i < 14; i++)
        s = (u8)(s + p[i]);
    return s;
}

// A data packet from the layout, for channel values already scaled to 0..1023.
Bytes data_packet(const BayangId &id, u8 flags, u8 ch5, int a, int e, int t, int r)
{
    // A stick's first byte holds its top two bits at the bottom and its upper six bits above them:
    // 1023 gives 3 + 0xFC = 0xFF. Throttle has the constant 0x7C in place of those six bits.
    Bytes p = {0xA5, 0xFA, flags, ch5,
               (u8)((a >> 8) + ((a >> 2) & 0xFC)), (u8)(a & 0xFF),
               (u8)((e >> 8) + ((e >> 2) & 0xFC)), (u8)(e & 0xFF),
               (u8)((t >> 8) + 0x7C), (u8)(t & 0xFF),
               (u8)((r >> 8) + ((r >> 2) & 0xFC)), (u8)(r & 0xFF),
               id.txid[2], 0x0A, 0};
    // Has to come last, once the other fourteen bytes are final.
    p[14] = sum14(p);
    return p;
}

// What the chip must clock out for the emulation to read `answer` (scrambled, 5-byte address).
Bytes raw_answer(const Bytes &answer)
{
    Bytes raw;
    // Undoes in advance what the receive path does: scramble, then reverse the bits. The offset 5
    // skips the scramble bytes that belong to the address.
    for (size_t i = 0; i < answer.size(); i++)
        raw.push_back(nrftest::reverse((u8)(answer[i] ^ nrftest::reverse(nrftest::kScramble[i + 5]))));
    return raw;
}

// A valid 15-byte answer: header 0x85, the given values in bytes 3 to 7 and the right sum, so a
// test can spoil one property at a time.
Bytes telemetry_answer(u8 b3, u8 b4, u8 b5, u8 b6, u8 b7)
{
    Bytes p = {0x85, 0, 0, b3, b4, b5, b6, b7, 0, 0, 0, 0, 0, 0, 0};
    p[14] = sum14(p);
    return p;
}

// Fixture that separates the set-up traffic from the packets that follow it.
class BayangTest : public nrftest::NrfFixture {
protected:
    // Model.fixed_id and Channels must be set before this call if they are to shape the first
    // packets. It may be called again within a test.
    void start(int telemetry = 0)
    {
        Model.protocol = PROTOCOL_BAYANG;
        Model.num_channels = 11;
        Model.proto_opts[0] = telemetry;
        Bayang_Cmds(PROTOCMD_INIT);
        t0 = CLOCK_getms();
        collect();
        init_end = trace.size();
    }
    std::vector<Payload> sent() const { return payloads(init_end); }
    // Decodes with a five-byte address.
    nrftest::Xn297Frame frame(const Payload &p) const { return nrftest::decode_xn297(p.bytes, 5, true); }
    // Telemetry marks are bits in 32-bit words: ID 35 is bit 3 of word 1.
    bool updated(int id) const { return (Telemetry.updated[id / 32] >> (id % 32)) & 1; }
    u32 t0 = 0;
    size_t init_end = 0;
};

TEST_F(BayangTest, BindSendsThreePacketsInTenCallsOnTheZeroAddressAndChannel)
{
    start();
    EXPECT_EQ(PROTOCOL_Binding(), 4u);
    const BayangId id = derive(0);
    advance(kDataStart);
    auto bind = sent();
    ASSERT_EQ(bind.size(), 3u);
    // Header, five address bytes, four channels and the five closing bytes make 15; the last one
    // is then replaced by the sum.
    Bytes expected = {0xA4};
    for (const Bytes &part : {id.addr, id.chans, Bytes{id.txid[0], id.txid[1], id.txid[2], 0x0A, 0}})
        for (u8 b : part)
            expected.push_back(b);
    expected[14] = sum14(expected);
    for (int n = 0; n < 3; n++) {
        auto f = frame(bind[n]);
        EXPECT_TRUE(f.crc_ok) << n;
        EXPECT_EQ(radio::hex(f.addr), "00 00 00 00 00") << n;
        EXPECT_EQ(radio::hex(f.payload), radio::hex(expected)) << n;
        EXPECT_EQ(bind[n].channel, 0) << n;
        // Packets leave on calls 0, 4 and 8 of the ten bind calls.
        EXPECT_EQ(bind[n].ms, t0 + kFirstBind + 4 * kCall * n) << n;
        // Address, payload and CRC.
        EXPECT_EQ(bind[n].bytes.size(), 5u + 15u + 2u);
    }
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
}

TEST_F(BayangTest, DataGoesToTheOwnAddressEverySecondCallHoppingOverFourChannels)
{
    Model.fixed_id = 987654;
    start();
    const BayangId id = derive(Model.fixed_id);
    advance(kDataStart);
    // Counts the bind packets so that the data packets can be cut off behind them.
    const size_t bind_count = sent().size();
    advance(kCall * 16);
    auto all = sent();
    std::vector<Payload> data(all.begin() + bind_count, all.end());
    ASSERT_EQ(data.size(), 8u);
    for (int n = 0; n < 8; n++) {
        auto f = frame(data[n]);
        EXPECT_TRUE(f.crc_ok) << n;
        EXPECT_EQ(f.addr, id.addr) << n;
        EXPECT_EQ(data[n].channel, id.chans[n % 4]) << n;
        // The call that switches to data sends nothing; the first packet comes one call later and
        // the others at every second call.
        EXPECT_EQ(data[n].ms, t0 + kDataStart + kCall + 2 * kCall * n) << n;
    }
}

TEST_F(BayangTest, DataPacketCarriesTheSticksAsTenBitValues)
{
    Channels[0] = 10000;     // aileron: 1023..0, so 0
    Channels[1] = -10000;    // elevator: 0
    Channels[2] = 10000;     // throttle: 1023
    Channels[3] = 0;         // rudder: (10000 * -1023) / 20000 + 1023 = 512
    start();
    advance(kDataStart + kCall);
    auto p = sent();
    // Three bind packets and the first data packet.
    ASSERT_EQ(p.size(), 4u);
    const BayangId id = derive(0);
    auto f = frame(p[3]);
    EXPECT_EQ(radio::hex(f.payload), radio::hex(data_packet(id, 0, 0, 0, 0, 1023, 512)));
    // Worked by hand: rudder 512 = 0x200: (2 + 0x80), 0x00; throttle 0x3FF: 3 + 0x7C, 0xFF
    EXPECT_EQ(f.payload[8], 0x7F);
    EXPECT_EQ(f.payload[9], 0xFF);
    EXPECT_EQ(f.payload[10], 0x82);
    EXPECT_EQ(f.payload[11], 0x00);
}

// channel is the index into Channels, one less than the number in the failure text; byte is the
// payload position where mask must appear.
struct BayFlagCase {
    int channel;
    u8 byte;
    u8 mask;
};

TEST_F(BayangTest, SwitchChannelsSetTheirFlagBits)
{
    const BayFlagCase cases[] = {{4, 3, 0x80}, {5, 2, 0x08}, {6, 2, 0x20}, {7, 2, 0x10}, {8, 2, 0x02}, {9, 2, 0x01}};
    for (const auto &c : cases) {
        // start() runs once per case, so the traffic of the previous case is dropped first.
        trace.clear();
        // A value of 1 is enough to switch a flag on, and 0 leaves it off.
        for (int ch = 4; ch < 11; ch++)
            Channels[ch] = ch == c.channel ? 1 : 0;
        start();
        advance(kDataStart + kCall);
        auto p = sent();
        ASSERT_FALSE(p.empty());
        auto f = frame(p.back());
        // Both flag bytes are compared whole, so a bit in the wrong byte or an extra bit fails as
        // well.
        EXPECT_EQ(f.payload[2], c.byte == 2 ? c.mask : 0) << "channel " << c.channel + 1;
        EXPECT_EQ(f.payload[3], c.byte == 3 ? c.mask : 0) << "channel " << c.channel + 1;
    }
}

TEST_F(BayangTest, EachPacketIsPrintedWithTheNextChannel)
{
    start();
    advance(kFirstBind);
    const BayangId id = derive(0);
    char expected[200];
    tfp_snprintf(expected, sizeof(expected), "next chan 0x00, bind 1, data a4 %02x %02x %02x %02x %02x", id.addr[0],
                 id.addr[1], id.addr[2], id.addr[3], id.addr[4]);
    // rfind with position 0 tests whether the line starts with the expected text; the rest of the
    // packet is not compared.
    EXPECT_EQ(last_console_line().rfind(expected, 0), 0u) << last_console_line();
    // kFirstBind has already passed, so it is subtracted to land on the first data packet.
    advance(kDataStart - kFirstBind + kCall);
    tfp_snprintf(expected, sizeof(expected), "next chan 0x%02x, bind 0, data a5 fa", id.chans[1]);
    EXPECT_EQ(last_console_line().rfind(expected, 0), 0u) << last_console_line();
}

TEST_F(BayangTest, TelemetryBindHeaderAndDataEveryFifthCall)
{
    start(1);
    // Both voltages are preset to 888 at start, which lets later tests see whether an answer
    // replaced them.
    EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_VOLT1], 888);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_VOLT2], 888);
    advance(kDataStart);
    auto bind = sent();
    ASSERT_EQ(bind.size(), 3u);
    // 0xA3 instead of 0xA4 tells the receiver that telemetry is on.
    EXPECT_EQ(frame(bind[0]).payload[0], 0xA3);
    // Fifteen calls hold three data packets, on calls 1, 6 and 11.
    advance(kCall * 15);
    auto all = sent();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[3].ms, t0 + kDataStart + kCall);
    EXPECT_EQ(all[4].ms - all[3].ms, 5 * kCall);
    EXPECT_EQ(Bayang_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_ON);
}

TEST_F(BayangTest, AnswerFillsVoltagesHoldsAndFades)
{
    start(1);
    advance(kDataStart + kCall);   // first data packet
    radio::Script script;
    // The low three bits of bytes 3 and 5 extend the voltages: 0x0D gives 5 and so 0x54A, 0xFC
    // gives 4 and so 0x410. Byte 7 is doubled: 21 becomes 42.
    script.answer(NRF24L01, R_RX_PAYLOAD, raw_answer(telemetry_answer(0x0D, 0x4A, 0xFC, 0x10, 21)));
    advance(kCall);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_VOLT1], 0x54A);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_VOLT2], 0x410);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_HOLDS], 42);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_FADESL], 100);
    for (int id : {TELEM_DSM_FLOG_VOLT1, TELEM_DSM_FLOG_VOLT2, TELEM_DSM_FLOG_HOLDS, TELEM_DSM_FLOG_FADESL})
        EXPECT_TRUE(updated(id)) << id;
}

TEST_F(BayangTest, AnswerWithWrongSumOrHeaderChangesNothingAndIsNotCounted)
{
    start(1);
    advance(kDataStart + kCall);
    radio::Script script;
    Bytes bad_sum = telemetry_answer(0x01, 0x02, 0, 0x03, 4);
    bad_sum[14] ^= 1;
    Bytes bad_header = telemetry_answer(0x01, 0x02, 0, 0x03, 4);
    bad_header[0] = 0x86;
    // The sum is made right again so that the header alone is wrong.
    bad_header[14] = sum14(bad_header);
    script.answer(NRF24L01, R_RX_PAYLOAD, raw_answer(bad_sum));
    script.answer(NRF24L01, R_RX_PAYLOAD, raw_answer(bad_header));
    // Runs one counting period (1001 calls of the data phase)
    advance(kCall * 1000);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_VOLT1], 888);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_HOLDS], 0);
    EXPECT_FALSE(updated(TELEM_DSM_FLOG_VOLT1));
    EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_FRAMELOSS], 0);
    // Both answers were really read and then rejected; otherwise the unchanged values would prove
    // nothing.
    EXPECT_EQ(script.used(), 2);
}

TEST_F(BayangTest, AnswersPerThousandCallsGoToFrameLossMarkedOnlyWhenFewer)
{
    start(1);
    advance(kDataStart);
    radio::Script script;
    for (int i = 0; i < 3; i++)
        script.answer(NRF24L01, R_RX_PAYLOAD, raw_answer(telemetry_answer(0, 1, 0, 1, 1)));
    advance(kCall * 1000);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_FRAMELOSS], 0);   // not yet 1001 calls
    advance(kCall);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_FRAMELOSS], 3);
    // The value is stored but not marked; a mark needs a count below the previous one.
    EXPECT_FALSE(updated(TELEM_DSM_FLOG_FRAMELOSS));           // more than the last count (0)
    script.answer(NRF24L01, R_RX_PAYLOAD, raw_answer(telemetry_answer(0, 1, 0, 1, 1)));
    advance(kCall * 1001);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_FRAMELOSS], 1);
    // One answer after three is fewer, so this time the value is marked.
    EXPECT_TRUE(updated(TELEM_DSM_FLOG_FRAMELOSS));
}

TEST_F(BayangTest, ChipSetUpUsesTheBindAddressAndDataSetB)
{
    radio::Script script;
    // Has to be in place before start(), which is when the set-up traffic happens.
    script.status(NRF24L01, 0x80);
    start();
    // XN297 preamble address, 5-byte width, no auto-ack, 15-byte pipe, feature registers
    for (const Bytes &w : std::vector<Bytes>{{0x23, 0x03}, {0x30, 0x55, 0x0F, 0x71, 0x0C, 0x00}, {0x21, 0x00},
                                             {0x22, 0x01}, {0x31, 0x0F}, {0x24, 0x00}, {0x50, 0x73}, {0x3C, 0x00},
                                             {0x3D, 0x01}, {0x23, 0x99, 0x00, 0x39, 0x21}, {0x24, 0xDF, 0x96, 0x82, 0x1B}})
        EXPECT_TRUE(wrote(w)) << radio::hex(w);
    // With this status neither of these two register writes may appear. The first byte is the
    // register address plus 0x20.
    EXPECT_FALSE(wrote({0x2E, 0x41, 0x10, 0x04, 0x82, 0x20, 0x08, 0x08, 0xF2, 0x7D, 0xEF, 0xFF}));
    EXPECT_FALSE(wrote({0x28, 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(BayangTest, HandlerAnswersTheQueries)
{
    // Asked without start(), so the answers come from the handler and the model alone.
    EXPECT_EQ(Bayang_Cmds(PROTOCMD_NUMCHAN), 11);
    EXPECT_EQ(Bayang_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 11);
    EXPECT_EQ(Bayang_Cmds(PROTOCMD_CHECK_AUTOBIND), 1);
    EXPECT_EQ(Bayang_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_OFF);
    EXPECT_EQ(Bayang_Cmds(PROTOCMD_TELEMETRYTYPE), TELEM_DSM);
    const char *const *opts = (const char *const *)Bayang_Cmds(PROTOCMD_GETOPTIONS);
    ASSERT_NE(opts, nullptr);
    EXPECT_STREQ(opts[0], "Telemetry");
    EXPECT_STREQ(opts[1], "Off");
    EXPECT_STREQ(opts[2], "On");
    // The first null ends the values of the option and the second ends the list.
    EXPECT_EQ(opts[3], nullptr);
    EXPECT_EQ(opts[4], nullptr);
}

}  // namespace
