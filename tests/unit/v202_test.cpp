// V202 protocol: chip set-up, bind packets, data packets byte by byte, the
// hop list from the ID, the flags and the LED blink, on the radio trace.
#include <algorithm>

#include "misc.h"
#include "nrf24_test_util.h"

namespace {

using nrftest::Bytes;
using nrftest::Payload;

// The first timer call comes 50000 after INIT and the packet follows 150 later, at 50150. After
// that packet n, counted from 0, is due at 50150 + 4000 * n, which is what the tests below
// compute.
constexpr u32 kFirstCall = 50000;
constexpr u32 kRearm = 150;
constexpr u32 kPeriod = 4000;
constexpr u32 kFirstPacket = kFirstCall + kRearm;

// Indexes into Model.proto_opts. They must match the order of the option table that
// HandlerAnswersTheQueries checks: Format, Re-bind, 250kbps.
enum { OPT_FORMAT = 0, OPT_REBIND = 1, OPT_250K = 2 };

// Base channels of the hop list, one row for each value of the low two bits of the ID sum.
// hop_list adds an offset before use.
const u8 kRows[4][16] = {
    {39, 27, 57, 40, 36, 34, 46, 54, 25, 33, 41, 20, 30, 18, 45, 24},
    {46, 51, 37, 56, 25, 18, 24, 22, 42, 28, 31, 55, 47, 35, 52, 16},
    {17, 26, 53, 36, 40, 24, 37, 42, 50, 44, 20, 39, 54, 52, 28, 23},
    {34, 39, 23, 57, 52, 40, 43, 29, 24, 42, 33, 56, 16, 38, 32, 31},
};

u32 derived_id(u32 fixed_id)
{
    return nrftest::id_state(fixed_id);
}

Bytes tx_id_of(u32 id)
{
    // Only the low 24 bits go on the air, highest byte first: 0x12345678 gives 34 56 78.
    return {(u8)(id >> 16), (u8)(id >> 8), (u8)id};
}

std::vector<u8> hop_list(const Bytes &txid)
{
    // The sum wraps at 8 bits. Its low two bits pick the row and (s & 0x1E) >> 2 gives an offset
    // from 0 to 7. For s = 0x08 that is row 0 with offset 2, so the first channel is 39 + 2 = 41.
    const u8 s = (u8)(txid[0] + txid[1] + txid[2]);
    std::vector<u8> out;
    for (int i = 0; i < 16; i++) {
        u8 c = (u8)(kRows[s & 3][i] + ((s & 0x1E) >> 2));
        // A channel whose low four bits are zero is moved down by 3. With row 0 and offset 2, the
        // entry 30 becomes 32, which is 0x20, and ends up as 29.
        if ((c & 0x0F) == 0)
            c = (u8)(c - 3);
        out.push_back(c);
    }
    return out;
}

Bytes with_sum(Bytes p)
{
    // Byte 15 is the 8-bit sum of bytes 0 to 14. Whatever the caller put in byte 15 is
    // overwritten, so packets are written with a 0 there.
    u8 sum = 0;
    for (int i = 0; i < 15; i++)
        sum = (u8)(sum + p[i]);
    p[15] = sum;
    return p;
}

class V202Test : public nrftest::NrfFixture {
protected:
    // Other options, channels and the fixed ID must be set before this call, as INIT and the first
    // packet use them. It can be called again within a test, usually after trace.clear(), and then
    // starts the protocol from the beginning.
    void start(int rebind)
    {
        Model.protocol = PROTOCOL_V202;
        Model.proto_opts[OPT_REBIND] = rebind;
        V202_Cmds(PROTOCMD_INIT);
        t0 = CLOCK_getms();
        // Moves the set-up transfers into the trace before its size is taken, so
        // payloads(init_end) returns only packets sent later.
        collect();
        init_end = trace.size();
    }
    // Packets of the first n periods after the first call.
    std::vector<Payload> first_packets(int n)
    {
        // Stops exactly on the nth packet: 7 packets need 50150 + 6 * 4000 = 74150. It is meant to
        // follow start() directly, since the time counts from INIT.
        advance(kFirstPacket + kPeriod * (n - 1));
        return payloads(init_end);
    }
    u32 t0 = 0;
    size_t init_end = 0;
};

TEST_F(V202Test, ChipSetUpWritesTheRegistersAndFixedAddressesInOrder)
{
    start(0);
    // Each string is one SPI transfer, the command byte first. For register writes that byte is
    // 0x20 plus the register number. The full list is compared, so an added, repeated or reordered
    // write fails as well.
    const std::vector<std::string> expected = {
        "20 0c", "21 00", "22 3f", "23 03", "24 ff", "25 08", "26 07", "26 07", "27 70",
        "2c c3", "2d c4", "2e c5", "2f c6", "31 10", "32 10", "33 10", "34 10", "35 10", "36 10", "37 00",
        "2a 66 88 68 68 68", "2b 88 66 86 86 86", "30 66 88 68 68 68", "50 53", "50 53",
    };
    EXPECT_EQ(hex(), expected);
    EXPECT_TRUE(payloads().empty());
}

TEST_F(V202Test, RateOptionSelects250kbit)
{
    Model.proto_opts[OPT_250K] = 1;
    start(0);
    // 0x27 is 0x07 with bit 5 set. The second check makes sure that the chip is not given the
    // default rate at some point during set-up.
    EXPECT_TRUE(wrote({0x26, 0x27}));
    EXPECT_FALSE(wrote({0x26, 0x07}));
}

TEST_F(V202Test, Bk2421GetsBankOneDataSetAWithZeroedAndFourteenthRegisters)
{
    radio::Script script;
    script.status(NRF24L01, 0x80);   // STATUS bit 7 after the bank switch: a BK2421
    start(0);
    const auto h = hex();
    // The first 50 53 switches the register bank, and the bank data must follow it directly. The
    // expected list ends with another 50 53, which switches back.
    auto it = std::find(h.begin(), h.end(), "50 53");
    ASSERT_NE(it, h.end());
    const std::vector<std::string> bank1 = {
        "20 40 4b 01 e2", "21 c0 4b 00 00", "22 d0 fc 8c 02", "23 f9 00 39 21", "24 c1 96 9a 1b", "25 24 06 7f a6",
        "26 00 00 00 00", "27 00 00 00 00", "28 00 00 00 00", "29 00 00 00 00", "2a 00 00 00 00", "2b 00 00 00 00",
        "2c 00 12 73 00", "2d 46 b4 80 00", "2e 41 10 04 82 20 08 08 f2 7d ef ff",
        "24 c7 96 9a 1b", "24 c1 96 9a 1b", "50 53",
    };
    std::vector<std::string> after(it + 1, std::min(h.end(), it + 1 + (long)bank1.size()));
    EXPECT_EQ(after, bank1);
}

TEST_F(V202Test, BindSendsFivePacketsWithTheIdAndBindFlagsThenData)
{
    start(1);
    // 20 equals five packets of 4000, counted in thousands.
    EXPECT_EQ(PROTOCOL_Binding(), 20u);
    const u32 id = derived_id(0);
    const Bytes txid = tx_id_of(id);
    auto sent = first_packets(7);
    ASSERT_EQ(sent.size(), 7u);
    // A bind packet has zeros where the sticks would be, the ID in bytes 7 to 9 and 0xC0 in byte
    // 14. With no fixed ID set, the ID derives from 0.
    const Bytes bind = with_sum({0, 0, 0, 0, 0, 0, 0, txid[0], txid[1], txid[2], 0x00, 0, 0, 0, 0xC0, 0});
    for (int n = 0; n < 5; n++) {
        EXPECT_EQ(radio::hex(sent[n].bytes), radio::hex(bind)) << n;
        EXPECT_EQ(sent[n].ms, t0 + kFirstPacket + kPeriod * n) << n;
    }
    // Centred sticks, LED bit off (blink count 0x120 starts a countdown), bind flags gone
    const Bytes data = with_sum({0x80, 0x80, 0x80, 0x80, 0x40, 0x40, 0x40, txid[0], txid[1], txid[2], 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(radio::hex(sent[5].bytes), radio::hex(data));
    EXPECT_EQ(radio::hex(sent[6].bytes), radio::hex(data));
    // Binding ends with the fifth packet; the timing does not change when the data packets take
    // over.
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
}

TEST_F(V202Test, WithoutRebindItStartsWithDataPackets)
{
    start(0);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    auto sent = first_packets(1);
    ASSERT_EQ(sent.size(), 1u);
    // A centred throttle gives 0x80 in byte 0, where a bind packet has 0, so this byte alone tells
    // the two kinds apart.
    EXPECT_EQ(sent[0].bytes[0], 0x80);
    EXPECT_EQ(sent[0].ms, t0 + kFirstPacket);
}

TEST_F(V202Test, HopOrderIsTheIdRowTwoPacketsPerChannel)
{
    Model.fixed_id = 0x00C0FFEE;
    start(0);
    const Bytes txid = tx_id_of(derived_id(Model.fixed_id));
    const auto hops = hop_list(txid);
    // One pass over the list takes 16 channels times 2 packets, 32 in all. Forty packets therefore
    // also cover the wrap: packet 32 is back on the first channel.
    auto sent = first_packets(40);
    ASSERT_EQ(sent.size(), 40u);
    for (int n = 0; n < 40; n++) {
        EXPECT_EQ(sent[n].channel, hops[(n >> 1) & 15]) << n;
        EXPECT_EQ(Bytes(sent[n].bytes.begin() + 7, sent[n].bytes.begin() + 10), txid) << n;
    }
}

TEST_F(V202Test, FixedIdZeroGetsTheSameIdAsNoFixedIdAndAnotherIdDiffers)
{
    start(0);
    auto none = first_packets(2);
    // Removes the first run's packets. start() then takes a new init_end from the fresh trace.
    trace.clear();
    Model.fixed_id = 1;
    start(0);
    auto one = first_packets(2);
    ASSERT_EQ(none.size(), 2u);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(Bytes(none[0].bytes.begin() + 7, none[0].bytes.begin() + 10), tx_id_of(derived_id(0)));
    EXPECT_NE(Bytes(one[0].bytes.begin() + 7, one[0].bytes.begin() + 10), tx_id_of(derived_id(0)));
    EXPECT_EQ(Bytes(one[0].bytes.begin() + 7, one[0].bytes.begin() + 10), tx_id_of(derived_id(1)));
}

// Throttle runs from 0 to 255. The other three sticks keep that value from 128 up, while below it
// they send 127 minus the value, so the lower half counts up from 0 near the centre to 127 at full
// negative travel.
struct StickCase {
    s32 value;
    u8 throttle;    // u of channel 3
    u8 signmag;     // the same value on rudder, elevator or aileron
};

TEST_F(V202Test, SticksScaleToBytesWithSignMagnitudeAndClampBeyondFullTravel)
{
    const StickCase cases[] = {
        {-10000, 0, 127}, {-15000, 0, 127}, {0, 128, 128}, {10000, 255, 255}, {20000, 255, 255},
        {5000, 191, 191},  // ((127 + 256) >> 1)
        {-5000, 64, 63},   // ((-127 + 256) >> 1) = 64, 127 - 64
    };
    for (const auto &c : cases) {
        trace.clear();
        // All four sticks get the same value, so one packet shows the plain throttle form and the
        // sign-magnitude form side by side.
        for (int ch = 0; ch < 4; ch++)
            Channels[ch] = c.value;
        start(0);
        auto sent = first_packets(1);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].bytes[0], c.throttle) << c.value;
        EXPECT_EQ(sent[0].bytes[1], c.signmag) << c.value;
        EXPECT_EQ(sent[0].bytes[2], c.signmag) << c.value;
        EXPECT_EQ(sent[0].bytes[3], c.signmag) << c.value;
    }
}

TEST_F(V202Test, DataPacketCarriesEachStickInItsByte)
{
    // Four different positions make a swapped stick visible. The packet order is throttle, rudder,
    // elevator, aileron, giving 128, 191, 127 and 255, not the channel order.
    Channels[0] = 10000;    // aileron
    Channels[1] = -10000;   // elevator
    Channels[2] = 0;        // throttle
    Channels[3] = 5000;     // rudder
    start(0);
    auto sent = first_packets(1);
    ASSERT_EQ(sent.size(), 1u);
    const Bytes txid = tx_id_of(derived_id(0));
    EXPECT_EQ(radio::hex(sent[0].bytes),
              radio::hex(with_sum({128, 191, 127, 255, 0x40, 0x40, 0x40, txid[0], txid[1], txid[2], 0, 0, 0, 0, 0, 0})));
}

// num_channels is the model's count and channel the input switched on. Where channel is not below
// the count, as with 9 of 9, both expected values are 0 although the input is at full.
struct FlagCase {
    int format;
    u8 num_channels;
    int channel;       // 0-based
    u16 flags;         // expected with only that channel on
    u8 byte11;
};

TEST_F(V202Test, SwitchChannelsSetTheirFlagsOnlyWhenTheModelHasThem)
{
    const FlagCase cases[] = {
        {0, 12, 5, 0x0004, 0}, {0, 12, 6, 0x0001, 0}, {0, 12, 7, 0x0002, 0}, {0, 12, 8, 0x0200, 0},
        {0, 12, 9, 0x0800, 0}, {0, 12, 10, 0x2000, 0}, {0, 9, 9, 0x0000, 0}, {0, 10, 10, 0x0000, 0},
        {1, 12, 10, 0x8000, 0x00}, {1, 12, 9, 0x0000, 0x40}, {1, 10, 10, 0x0000, 0x00},
    };
    for (const auto &c : cases) {
        trace.clear();
        // Rewrites all switch inputs for each case, so the one turned on in the previous case is
        // off again.
        for (int ch = 4; ch < 12; ch++)
            Channels[ch] = ch == c.channel ? 10000 : 0;
        Channels[4] = 10000;   // LED off so that only the switch flags show
        Model.num_channels = c.num_channels;
        Model.proto_opts[OPT_FORMAT] = c.format;
        start(0);
        auto sent = first_packets(1);
        ASSERT_EQ(sent.size(), 1u);
        // The 16 flag bits are split over the packet, the high byte in byte 10 and the low byte in
        // byte 14: 0x0200 is 0x02 in byte 10.
        const u16 flags = (u16)(sent[0].bytes[10] << 8 | sent[0].bytes[14]);
        EXPECT_EQ(flags, c.flags) << "format " << c.format << " channel " << c.channel + 1;
        EXPECT_EQ(sent[0].bytes[11], c.byte11) << "format " << c.format << " channel " << c.channel + 1;
        // In format 1, bytes 12 and 13 hold 0x40, where the default format sends 0. The tenth
        // channel also moves from the flags to bit 6 of byte 11.
        if (c.format == 1) {
            EXPECT_EQ(sent[0].bytes[12], 0x40);
            EXPECT_EQ(sent[0].bytes[13], 0x40);
        }
    }
}

TEST_F(V202Test, JxdTwelfthChannelSetsItsButtonBitsOnlyWithTwelveChannels)
{
    const struct {
        u8 num;
        s32 value;
        // The thresholds include 5000 itself: +5000 sets bit 0 and -5000 bit 1, while 4999 either
        // way sets neither. With eleven channels the input is ignored even at full travel.
        u8 bits;
    } cases[] = {{12, -5000, 0x02}, {12, 5000, 0x01}, {12, -4999, 0x00}, {12, 4999, 0x00}, {11, -10000, 0x00}};
    for (const auto &c : cases) {
        trace.clear();
        Model.proto_opts[OPT_FORMAT] = 1;
        Model.num_channels = c.num;
        Channels[11] = c.value;
        start(0);
        auto sent = first_packets(1);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].bytes[11], c.bits) << c.value;
    }
}

// LED bit of each of n data packets.
std::vector<int> led_bits(const std::vector<Payload> &sent)
{
    std::vector<int> bits;
    for (const auto &p : sent)
        bits.push_back((p.bytes[14] & 0x10) ? 1 : 0);
    return bits;
}

TEST_F(V202Test, LedIsOnAtMinusFullOffAtPlusFullAndBlinksFasterTowardPlus)
{
    Channels[4] = -10000;
    start(0);
    // The first packet still shows the LED state from before channel 5 was read
    auto on = led_bits(first_packets(30));
    // Leaves out packet 0, so 29 of the 30 packets must have the bit set. The off case below
    // counts all 30.
    EXPECT_EQ(std::count(on.begin() + 1, on.end(), 1), 29);

    trace.clear();
    Channels[4] = 10000;
    start(0);
    auto off = led_bits(first_packets(30));
    EXPECT_EQ(std::count(off.begin(), off.end(), 1), 0);

    // Channel 5 at -50 %: 0x120 + 0x70 = 0x190 packets per toggle; at +50 %: 0xB0
    auto toggles = [&](s32 value, int n) {
        // Each measurement restarts the protocol so that packet indexes count from 0, then lists
        // the packets whose LED bit differs from the one before.
        trace.clear();
        Channels[4] = value;
        start(0);
        auto bits = led_bits(first_packets(n));
        std::vector<int> at;
        for (size_t i = 1; i < bits.size(); i++)
            if (bits[i] != bits[i - 1])
                at.push_back((int)i);
        return at;
    };
    // The countdown starts at 250 and is shortened to the new blink count at the first data packet
    auto slow = toggles(-5000, 0x190 * 2 + 10);
    ASSERT_GE(slow.size(), 1u);
    // At +50 % the count is 0x120 - 0x70 = 0xB0, or 176 packets. Three intervals plus 10 packets
    // leave room for at least two toggles.
    auto fast = toggles(5000, 0xB0 * 3 + 10);
    ASSERT_GE(fast.size(), 2u);
    // Measures from toggle to toggle, because the time before the first one also depends on the
    // starting countdown.
    EXPECT_EQ(fast[1] - fast[0], 0xB0);
    EXPECT_GT(slow.size() > 1 ? slow[1] - slow[0] : 0x190, fast[1] - fast[0]);
}

TEST_F(V202Test, UnconfirmedPacketIsReportedAndRetriedAfterAHundred)
{
    start(0);
    auto sent = first_packets(1);
    ASSERT_EQ(sent.size(), 1u);
    radio::Script script;
    // 0x0E lacks bit 5, the sent flag, while 0x2E further down has it. The answer is scripted
    // after the first packet so that set-up and that packet run normally.
    script.always(NRF24L01, NRF24L01_07_STATUS, {0x0E});   // TX_DS not set
    advance(kPeriod);
    EXPECT_EQ(payloads(init_end).size(), 1u);
    EXPECT_EQ(last_console_line(), "Packet not sent yet");
    advance(100);
    EXPECT_EQ(payloads(init_end).size(), 1u);
    script.always(NRF24L01, NRF24L01_07_STATUS, {0x2E});   // sent
    advance(100);
    auto now = payloads(init_end);
    ASSERT_EQ(now.size(), 2u);
    // The packet was due one period after the first, was held at that check and again 100 later,
    // and goes out at the second retry, hence 200 late.
    EXPECT_EQ(now[1].ms, t0 + kFirstPacket + kPeriod + 200);
}

TEST_F(V202Test, PowerChangeIsWrittenWhenTheHopListWraps)
{
    Model.tx_power = TXPOWER_100mW;
    start(0);
    advance(kFirstPacket);
    Model.tx_power = TXPOWER_1mW;
    // Set-up also writes register 6, so the search starts after it and covers only the 30 periods
    // before the wrap.
    size_t before = trace.size();
    advance(kPeriod * 30);
    for (size_t i = before; i < trace.size(); i++)
        EXPECT_NE(trace[i].out, (Bytes{0x26, 0x01})) << "written before the wrap";
    // Thirty periods lead to packet 30. This one brings packet 31, the last of the 32 in a pass,
    // and the new power is written as the hop index returns to the start.
    advance(kPeriod);
    EXPECT_TRUE(wrote({0x26, 0x01}));
}

TEST_F(V202Test, HandlerAnswersTheQueries)
{
    Model.fixed_id = 4242;
    EXPECT_EQ(V202_Cmds(PROTOCMD_NUMCHAN), 12);
    EXPECT_EQ(V202_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 6);
    EXPECT_EQ(V202_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
    EXPECT_EQ(V202_Cmds(PROTOCMD_CURRENT_ID), 4242);
    EXPECT_EQ(V202_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_UNSUPPORTED);
    EXPECT_EQ(V202_Cmds(PROTOCMD_DEINIT), 1);
    // The option table comes back as an integer that holds its address, so it is cast before use.
    const char *const *opts = (const char *const *)V202_Cmds(PROTOCMD_GETOPTIONS);
    ASSERT_NE(opts, nullptr);
    std::vector<std::string> words;
    // A null pointer ends each option's list of values and one more ends the table, which makes 13
    // entries. Nulls are shown as "|" because a std::string cannot be built from one.
    for (int i = 0; i < 13; i++)
        words.push_back(opts[i] ? opts[i] : "|");
    EXPECT_EQ(words, (std::vector<std::string>{"Format", "V202", "JXD-506", "|", "Re-bind", "No", "Yes", "|",
                                                "250kbps", "No", "Yes", "|", "|"}));
}

}  // namespace
