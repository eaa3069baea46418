// DSM2/DSMX protocol: packets on the air byte by byte, the hop channels with
// their codes and CRC seeds, the frame timing, binding with failsafe values,
// the stuck-chip recovery and the return link into the telemetry record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "support/firmware_reset.h"
#include "telemetry.h"
#include "mixer.h"
#include "protocol/dsm2_private.h"
#include "protocol/protocol.h"
#include "protocol/spi/cyrf6936.h"
#include "support/radio_capture.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/radio_bus.h"

namespace {

using Bytes = std::vector<u8>;

// A register number ORed with this bit is a write command, so a write to register 0x00 starts with
// 0x80; reads send the bare number.
constexpr u8 W = 0x80;    // CYRF write bit
// Counted in ticks of the test clock, the same unit as the values passed to advance(). One frame
// is 1550 + 2460 + 1550 + 16440 = 22000.
constexpr u32 kFrame = 22000;
// Points at the protocol's own identity, so the expectations worked out from it follow when it
// changes. Tests that state literal bytes or demand a certain column do not.
const u8 *const kId = dsm2::cyrfmfg_id;

// The given first row of the code table, column by column.
const u8 kRow0[9][8] = {
    {0x03, 0xBC, 0x6E, 0x8A, 0xEF, 0xBD, 0xFE, 0xF8}, {0x88, 0x17, 0x13, 0x3B, 0x2D, 0xBF, 0x06, 0xD6},
    {0xF1, 0x94, 0x30, 0x21, 0xA1, 0x1C, 0x88, 0xA9}, {0xD0, 0xD2, 0x8E, 0xBC, 0x82, 0x2F, 0xE3, 0xB4},
    {0x8C, 0xFA, 0x47, 0x9B, 0x83, 0xA5, 0x66, 0xD0}, {0x07, 0xBD, 0x9F, 0x26, 0xC8, 0x31, 0x0F, 0xB8},
    {0xEF, 0x03, 0x95, 0x89, 0xB4, 0x71, 0x61, 0x9D}, {0x40, 0xBA, 0x97, 0xD5, 0x86, 0x4F, 0xCC, 0xD1},
    {0xD7, 0xA1, 0x54, 0xB1, 0x5E, 0x89, 0xAE, 0x86},
};
// Takes the place of the second half of the 16-byte data code on row 3 when the OrangeRx option is
// on; the first half stays as in the table.
const Bytes kOrangeRx = {0x03, 0xA3, 0xF8, 0x68, 0x40, 0x7D, 0xAE, 0x19};

// Values the identity implies, worked out here from their definitions.
u16 id_crc() { return (u16)~((kId[0] << 8) + kId[1]); }
// For 3A C5 77 the sum is 0x176, plus 2 is 0x178, and the low three bits give column 0.
int id_sop_col() { return (kId[0] + kId[1] + kId[2] + 2) & 7; }
// Lies in 0..7. The data code uses this column and the one after it, which is why the table needs
// a ninth column.
int id_data_col() { return 7 - id_sop_col(); }

// The 23 DSMX channels of the identity, worked out independently.
std::vector<int> expected_dsmx_channels()
{
    // The complement of the big-endian identity: 3A C5 77 1E gives 0xC53A88E1. It starts the
    // random sequence, and its lowest bit decides the parity of the channels.
    const u32 seed = ~((u32)kId[0] << 24 | (u32)kId[1] << 16 | (u32)kId[2] << 8 | (u32)kId[3]);
    // The limits add up to 23, so the loop ends exactly when all three bands are full. Each band
    // holds at least 12 channels of either parity, so the limits can be reached.
    const int band_limit[3] = {8, 7, 8};
    int band_count[3] = {0, 0, 0};
    std::vector<int> out;
    std::set<int> taken;
    u32 x = seed;
    while (out.size() < 23) {
        // The product is formed in 64 bits and cut back to 32, so the sequence wraps modulo 2^32.
        x = (u32)((u64)x * 0x0019660Du + 0x3C6EF35Fu);
        // The remainder is 0..72, so the channel lies in 3..75.
        const int c = (int)((x >> 8) % 73) + 3;
        const int band = c < 28 ? 0 : c < 52 ? 1 : 2;
        // A rejected draw is simply skipped while x moves on. A channel with the seed's parity is
        // refused: the seed 0xC53A88E1 is odd, so this identity gets even channels only.
        if (((u32)c ^ seed) % 2 == 0 || taken.count(c) || band_count[band] >= band_limit[band])
            continue;
        taken.insert(c);
        band_count[band]++;
        out.push_back(c);
    }
    return out;
}

// One packet as it went on the air, with the radio set-up it went out with.
struct Sent {
    // Counted from the return of the start command, not from zero of the clock.
    u32 ms;
    u8 channel;
    u16 crc_seed;
    Bytes sop;
    // Sixteen bytes: two neighbouring 8-byte codes of one table row, back to back.
    Bytes data_code;
    // The payload without the command byte; for data packets two header bytes and then seven
    // 16-bit slots.
    Bytes bytes;
};

// Slots are big-endian and start after the two header bytes, so slot 0 is bytes 2 and 3 and slot 6
// is bytes 14 and 15. The index must stay within 0..6.
u16 slot(const Sent &s, int i) { return (u16)(s.bytes[2 + 2 * i] << 8 | s.bytes[3 + 2 * i]); }

Bytes pn(int row, int col)
{
    return Bytes(dsm2::pncodes[row][col].begin(), dsm2::pncodes[row][col].end());
}

// The first argument is a copy, so the same vector may be passed twice without the insert reading
// from what it grows.
Bytes cat(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Common ground of most tests: a start command, time moved on by hand, and the bus traffic kept as
// a log. Tests either compare raw bus lines or let sends() rebuild the packets from the log.
class Dsm2Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        // Cleared before and after each test, so a test that ends while still binding does not
        // hand its state to the next one.
        PROTOCOL_SetBindState(0);
        Model.protocol = PROTOCOL_DSMX;
        // Seven channels fit into one packet, so a frame has two sends unless a test asks for more
        // channels.
        Model.num_channels = 7;
        Model.tx_power = TXPOWER_150mW;
    }
    void TearDown() override
    {
        // Stops the protocol's timer while the capture and script members still exist; no callback
        // can then run into the next test.
        DSM2_Cmds(PROTOCMD_DEINIT);
        PROTOCOL_SetBindState(0);
    }
    // Splits the log in two: traffic of the command itself goes to init_xfers, and xfers starts
    // empty for what the timer callbacks send later. Calling it again in one test throws away the
    // log of the earlier run.
    void start(ProtoCmds cmd = PROTOCMD_INIT)
    {
        DSM2_Cmds(cmd);
        // Read after the command has returned, so clock time spent inside the command, if any,
        // does not shift the expected send times.
        t0 = CLOCK_getms();
        init_xfers = cap.take();
        xfers.clear();
    }
    // Lets ms milliseconds pass, keeping every transaction.
    void advance(u32 ms)
    {
        // Successive calls build one continuous log. A test that wants to look at one span only
        // clears xfers before it.
        auto x = cap.run(ms, 1000);
        xfers.insert(xfers.end(), x.begin(), x.end());
    }
    // Runs until the first data packet has gone out (start without bind: 10000 + 10000).
    void to_first_data() { advance(20000); }

    // The packets sent since start, each with the channel, seed and codes in force.
    std::vector<Sent> sends() const
    {
        // Replays the log like the chip's registers would see it: channel, seed and code writes
        // update the running state, and a write to the TX buffer records a packet with the state
        // at that moment.
        std::vector<Sent> out;
        u8 channel = 0;
        u16 seed = 0;
        Bytes sop, code;
        // The replay begins with the start command's traffic, since a value written there holds
        // until it is overwritten. After a test clears xfers, the set-up in the cleared part is
        // lost and packets show the init_xfers values until the next hop is written.
        std::vector<radio::Xfer> all = init_xfers;
        all.insert(all.end(), xfers.begin(), xfers.end());
        for (const auto &x : all) {
            // An empty transaction has no command byte, so it must be skipped before x.out[0] is
            // read.
            if (x.module != CYRF6936 || x.out.empty())
                continue;
            const u8 cmd = x.out[0];
            const Bytes rest(x.out.begin() + 1, x.out.end());
            // The seed comes in two register writes and each replaces only its own half, so the
            // replay does not depend on whether the low or the high byte comes first.
            if (cmd == (W | CYRF_00_CHANNEL) && rest.size() == 1)
                channel = rest[0];
            else if (cmd == (W | CYRF_15_CRC_SEED_LSB))
                seed = (u16)((seed & 0xFF00) | rest[0]);
            else if (cmd == (W | CYRF_16_CRC_SEED_MSB))
                seed = (u16)((seed & 0x00FF) | rest[0] << 8);
            else if (cmd == (W | CYRF_22_SOP_CODE))
                sop = rest;
            else if (cmd == (W | CYRF_23_DATA_CODE))
                code = rest;
            else if (cmd == (W | CYRF_20_TX_BUFFER))
                out.push_back({(u32)(x.time_us / 1000) - t0, channel, seed, sop, code, rest});
        }
        return out;
    }
    // Times (ms after start) of the transactions whose sent bytes are `out`.
    std::vector<u32> times_of(const Bytes &out) const
    {
        // Only complete matches count, so a register read has to be given with its dummy byte, as
        // in {0x04, 0x00}. The start command's own traffic is not searched.
        std::vector<u32> t;
        for (const auto &x : xfers)
            if (x.module == CYRF6936 && x.out == out)
                t.push_back((u32)(x.time_us / 1000) - t0);
        return t;
    }
    // Compares whole transactions and looks at no module number; the caller picks the log, or the
    // part of it, to count in.
    static int count(const std::vector<radio::Xfer> &xs, const Bytes &out)
    {
        return (int)std::count_if(xs.begin(), xs.end(), [&](const radio::Xfer &x) { return x.out == out; });
    }
    // Keeps the bus order, so a sequence can be compared as a list or searched for as one unbroken
    // run.
    static std::vector<std::string> hex_lines(const std::vector<radio::Xfer> &xs)
    {
        std::vector<std::string> v;
        for (const auto &x : xs)
            v.push_back(radio::hex(x.out));
        return v;
    }

    radio::Capture cap;
    // Replies of the chip. As the tests use it, answer() serves one read per call in the order
    // queued, and always() serves each read of that register.
    radio::Script script;
    u32 t0 = 0;
    // Traffic between the start command and its return; for DSM2 this includes the channel scan.
    std::vector<radio::Xfer> init_xfers;
    // Traffic since the last start() or the last clear() done by the test.
    std::vector<radio::Xfer> xfers;
};

// ---------------------------------------------------------------- commands

TEST_F(Dsm2Test, CommandsAnswerTheModulesFixedFacts)
{
    Model.fixed_id = 424242;
    EXPECT_EQ(DSM2_Cmds(PROTOCMD_NUMCHAN), 12);
    EXPECT_EQ(DSM2_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 7);
    EXPECT_EQ(DSM2_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
    EXPECT_EQ(DSM2_Cmds(PROTOCMD_CURRENT_ID), 424242);
    EXPECT_EQ(DSM2_Cmds(PROTOCMD_TELEMETRYTYPE), TELEM_DSM);
    EXPECT_EQ(DSM2_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_OFF);
    // The option is looked up when the question is asked, so the answer changes without a new
    // start.
    Model.proto_opts[0] = 1;
    EXPECT_EQ(DSM2_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_ON);
}

// The position of a group in this list is also its index in Model.proto_opts: 0 telemetry, 1
// OrangeRx, 2 high speed, 3 flight log filter. Changing the order would change what stored models
// mean.
TEST_F(Dsm2Test, OptionListNamesTelemetryOrangeRxHighSpeedAndFlightLogFilter)
{
    auto opts = (const char *const *)DSM2_Cmds(PROTOCMD_GETOPTIONS);
    ASSERT_NE(opts, nullptr);
    const std::vector<std::vector<std::string>> want = {
        {"Telemetry", "Off", "On"}, {"OrangeRx", "No", "Yes"}, {"HighSpeed", "Off", "On"}, {"F.Log filter", "Off", "On"}};
    // Walks the flat list: a group is its title and then its choices, closed by a null pointer,
    // and a second null after the last group closes the list.
    int i = 0;
    for (const auto &group : want) {
        for (const auto &s : group) {
            // Has to stop the test here, because comparing a string with a null pointer would be
            // undefined.
            ASSERT_NE(opts[i], nullptr);
            EXPECT_EQ(s, opts[i]);
            i++;
        }
        EXPECT_EQ(opts[i++], nullptr);
    }
    EXPECT_EQ(opts[i], nullptr);
}

TEST_F(Dsm2Test, DeinitStopsTheTimerAndReportsTheReset)
{
    start();
    EXPECT_EQ(DSM2_Cmds(PROTOCMD_DEINIT), 1);
    // Drops whatever the command itself sent, so a transaction found below can only come from a
    // timer that still runs. Three frames are longer than the longest wait between two callbacks.
    cap.clear();
    advance(3 * kFrame);
    EXPECT_TRUE(xfers.empty());
    EXPECT_EQ(DSM2_Cmds(PROTOCMD_RESET), 1);
}

// ---------------------------------------------------------------- start-up

TEST_F(Dsm2Test, StartWritesTheChipSetUpThenGoesStraightToTheDataStates)
{
    start();
    // The order counts as well as the values. A line is one transaction: "83 3f" writes 0x3f to
    // register 0x03. The last two lines appear again wherever the protocol goes back to transmit
    // mode.
    const std::vector<std::string> setup = {"83 3f", "86 4a", "92 0a", "9b 55", "9c 05", "b2 3c", "b5 14",
                                            "81 10", "a8 02", "a4 04 33 33", "8f 28", "8e 80"};
    EXPECT_EQ(hex_lines(init_xfers), setup);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);

    // Nothing until the channel set-up after 10000, then transfer_vals, transmit mode and the first hop
    advance(9999);
    // Still empty one tick before the deadline, which together with the next step pins the
    // callback to exactly 10000.
    EXPECT_TRUE(xfers.empty());
    advance(1);
    std::vector<std::string> chansel = hex_lines(xfers);
    ASSERT_GE(chansel.size(), 6u);
    // Only the first six lines are compared, because the hop set-up follows in the same callback.
    // The first one carries the power: 0x2f is 0x28 with the 150 mW setting.
    EXPECT_EQ(std::vector<std::string>(chansel.begin(), chansel.begin() + 6),
              (std::vector<std::string>{"83 2f", "90 ea", "9e 00", "9f 00", "8f 28", "8e 80"}));
    // The channel set-up prepares the first hop but sends nothing; the packet follows 10000 later.
    EXPECT_TRUE(sends().empty());
    advance(10000);
    auto s = sends();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].ms, 20000u);
}

TEST_F(Dsm2Test, NumberOfChannelsIsKeptBetweenSixAndTwelve)
{
    // The bind packet tells the receiver the channel count
    const int cases[][2] = {{1, 6}, {4, 6}, {6, 6}, {7, 7}, {9, 9}, {12, 12}, {16, 12}};
    // Values below 6 are raised and values above 12 are cut: 4 becomes 6 and 16 becomes 12. The
    // bind packet goes out at 10000 and has the count in byte 11.
    for (const auto &c : cases) {
        Model.num_channels = (u8)c[0];
        xfers.clear();
        start(PROTOCMD_BIND);
        advance(10000);
        auto s = sends();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].bytes[11], c[1]) << "model channels " << c[0];
        // Ends the run before the next case, so only one timer chain is active at a time.
        DSM2_Cmds(PROTOCMD_DEINIT);
    }
}

// ---------------------------------------------------------------- channel maps and values

struct MapCase {
    const char *name;
    u8 model_channels;
    // Goes into option 2. The cases show it changing the maps for nine and ten channels and
    // leaving those for seven and eleven as they are.
    int highspeed;
    std::vector<int> first;     // channel (0-based) per slot; -1 = 0xFFFF
    std::vector<int> second;    // empty for a one-packet map
};

// One run for each MapCase. The maps list channel numbers from 0, so 1 stands for Ch2.
class Dsm2MapTest : public Dsm2Test, public ::testing::WithParamInterface<MapCase> {};

// In a two-packet frame the sends are first, first, second, second, so packet p is found at send
// 2p.
TEST_P(Dsm2MapTest, SlotsCarryTheMappedChannelsInOrder)
{
    const MapCase &c = GetParam();
    Model.num_channels = c.model_channels;
    Model.proto_opts[2] = (s16)c.highspeed;
    // Every channel gets its own value so the slot shows whose value it carries
    for (int i = 0; i < NUM_OUT_CHANNELS; i++)
        Channels[i] = (i + 1) * 500;
    start();
    to_first_data();
    // A whole frame more also brings the first send of the next one, which is needed to see the
    // order start over.
    advance(kFrame);
    auto s = sends();
    const size_t per_frame = c.second.empty() ? 2 : 4;
    ASSERT_GE(s.size(), per_frame + 1);
    for (size_t p = 0; p < (c.second.empty() ? 1u : 2u); p++) {
        const auto &map = p == 0 ? c.first : c.second;
        const Sent &pkt = s[2 * p];
        for (int i = 0; i < 7; i++) {
            const u16 w = slot(pkt, i);
            // A slot without a channel is all ones; it has no channel number and no value to
            // compare.
            if (map[i] < 0) {
                EXPECT_EQ(w, 0xFFFF) << "packet " << p << " slot " << i;
                continue;
            }
            const int n = map[i];
            // Worked for n = 1: 1000 * 682 / 10000 is 68 after truncation, plus the centre 1024
            // gives 1092. The products differ from channel to channel, so a swapped slot cannot
            // pass.
            const u16 value = (u16)((n + 1) * 500 * 682 / 10000 + 1024);
            // The channel number sits above the 11 value bits, so Ch2 with 1092 is 0x0800 + 0x0444
            // = 0x0C44. The top bit marks the second packet in its first slot only: Ch1 there is
            // 0x8000 + 0x0422 = 0x8422.
            const u16 want = (u16)(value | n << 11 | (p == 1 && i == 0 ? 0x8000 : 0));
            EXPECT_EQ(w, want) << "packet " << p << " slot " << i;
        }
        // Each packet goes out twice
        EXPECT_EQ(s[2 * p + 1].bytes, pkt.bytes);
    }
    // The next frame starts with the first packet again
    EXPECT_EQ(s[per_frame].bytes, s[0].bytes);
}

// In the two high-speed maps the first four slots of both packets are 1, 5, 2, 3, so Ch2, Ch6, Ch3
// and Ch4 are sent in each half of the frame. The remaining channels share the other slots.
INSTANTIATE_TEST_SUITE_P(
    Maps, Dsm2MapTest,
    ::testing::Values(
        // Four model channels still send seven slots: Ch7 goes out live
        MapCase{"FourChannelsUseTheSevenSlotMap", 4, 0, {1, 5, 2, 3, 0, 4, 6}, {}},
        MapCase{"SevenChannels", 7, 1, {1, 5, 2, 3, 0, 4, 6}, {}},
        MapCase{"TwelveChannels", 12, 0, {1, 5, 2, 4, 6, 10, -1}, {0, 7, 3, 8, 9, 11, -1}},
        MapCase{"NineChannelsSlotsAboveNineAreEmpty", 9, 0, {1, 5, 2, 4, 6, -1, -1}, {0, 7, 3, 8, -1, -1, -1}},
        MapCase{"NineChannelsHighSpeed", 9, 1, {1, 5, 2, 3, 4, 6, 8}, {1, 5, 2, 3, 0, 7, -1}},
        MapCase{"TenChannelsHighSpeed", 10, 1, {1, 5, 2, 3, 4, 6, 8}, {1, 5, 2, 3, 0, 7, 9}},
        MapCase{"ElevenChannelsIgnoreHighSpeed", 11, 1, {1, 5, 2, 4, 6, 10, -1}, {0, 7, 3, 8, 9, -1, -1}}),
    [](const ::testing::TestParamInfo<MapCase> &info) { return std::string(info.param.name); });

struct ValueCase {
    // Mixer scale, where 10000 is 100 %.
    s32 channel;
    // Ten-bit value with its centre at 512.
    u16 dsm2;
    // Eleven-bit value with its centre at 1024.
    u16 dsmx;
};

TEST_F(Dsm2Test, ChannelValuesScaleToTheirBitsAndClampBeyondOneHundredFiftyPercent)
{
    // 100 % is 341 steps for DSM2 and 682 for DSMX. 5000 gives 170.5, cut to 170. Clamping comes
    // after the scaling: -15100 gives -514 + 512 = -2 and is held at 0, while 15100 gives 514 +
    // 512 = 1026 and is held at 1023.
    const ValueCase cases[] = {
        {0, 512, 1024},
        {10000, 512 + 341, 1024 + 682},
        {-10000, 512 - 341, 1024 - 682},
        {5000, 512 + 170, 1024 + 341},
        {-1, 512, 1024},             // truncated toward zero
        {15000, 1023, 2047},          // +150 % is the top value
        {-15000, 1, 1},               // -150 %: 511.5 and 1023.0 truncate to one above the bottom
        {-15100, 0, 0},
        {15100, 1023, 2047},
        {32767, 1023, 2047},
        {-32768, 0, 0},
    };
    for (Protocols proto : {PROTOCOL_DSM2, PROTOCOL_DSMX}) {
        Model.protocol = proto;
        for (const auto &c : cases) {
            // Set before the start, so the first data packet already carries the value.
            Channels[1] = c.channel;     // Ch2 is the first slot
            xfers.clear();
            start();
            to_first_data();
            auto s = sends();
            ASSERT_EQ(s.size(), 1u);
            const u16 w = slot(s[0], 0);
            if (proto == PROTOCOL_DSM2) {
                EXPECT_EQ(w & 0x3FF, c.dsm2) << c.channel;
                // The whole upper part is compared, so this also shows that the second-packet bit
                // is clear in the first packet.
                EXPECT_EQ(w >> 10, 1) << "channel number in bits 10-14";
            } else {
                EXPECT_EQ(w & 0x7FF, c.dsmx) << c.channel;
                // One bit higher than for DSM2, because the value takes eleven bits here.
                EXPECT_EQ(w >> 11, 1) << "channel number in bits 11-14";
            }
            DSM2_Cmds(PROTOCMD_DEINIT);
        }
    }
}

TEST_F(Dsm2Test, ChannelNumberBitsAndSecondPacketFlagForBothProtocols)
{
    Model.num_channels = 12;
    for (Protocols proto : {PROTOCOL_DSM2, PROTOCOL_DSMX}) {
        Model.protocol = proto;
        xfers.clear();
        start();
        to_first_data();
        // The second packet's first send comes 11000 after the first packet's, so it is the third
        // send.
        advance(11000);
        auto s = sends();
        ASSERT_GE(s.size(), 3u);
        // The channel number starts at this bit and the centre value is the bit below it, since
        // all channels are at 0 here.
        const int bits = proto == PROTOCOL_DSM2 ? 10 : 11;
        const int first[6] = {1, 5, 2, 4, 6, 10}, second[6] = {0, 7, 3, 8, 9, 11};
        for (int i = 0; i < 6; i++) {
            // For Ch2 at centre this is 0x0400 + 0x0200 = 0x0600 in DSM2 and 0x0800 + 0x0400 =
            // 0x0C00 in DSMX.
            EXPECT_EQ(slot(s[0], i), (u16)(first[i] << bits | 1 << (bits - 1)));
            // The flag goes on top of channel number 0 in the first slot: 0x8200 in DSM2 and
            // 0x8400 in DSMX.
            EXPECT_EQ(slot(s[2], i), (u16)((i == 0 ? 0x8000 : 0) | second[i] << bits | 1 << (bits - 1)));
        }
        DSM2_Cmds(PROTOCMD_DEINIT);
    }
}

TEST_F(Dsm2Test, DataHeaderIsTheInvertedIdForDsm2AndThePlainIdForDsmx)
{
    Model.protocol = PROTOCOL_DSM2;
    start();
    to_first_data();
    auto s = sends();
    ASSERT_EQ(s.size(), 1u);
    // The complement is formed as an int, so it must be cut to a byte before comparing: 0x77
    // becomes 0x88. The data header uses only the last two identity bytes.
    EXPECT_EQ(s[0].bytes[0], (u8)~kId[2]);
    EXPECT_EQ(s[0].bytes[1], (u8)~kId[3]);
    DSM2_Cmds(PROTOCMD_DEINIT);

    Model.protocol = PROTOCOL_DSMX;
    xfers.clear();
    start();
    to_first_data();
    s = sends();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].bytes[0], kId[2]);
    EXPECT_EQ(s[0].bytes[1], kId[3]);
}

// ---------------------------------------------------------------- binding

struct BindCase {
    Protocols proto;
    u8 channels;
    int telemetry;
    // Depends on more than one setting. With DSMX it is 0xB2 for telemetry as well as for twelve
    // channels; with DSM2 seven channels give 0x01 whether telemetry is on or not, and eight give
    // 0x02.
    u8 byte12;
};

TEST_F(Dsm2Test, BindPacketCarriesTheIdChannelCountAndBothChecksums)
{
    const BindCase cases[] = {
        {PROTOCOL_DSM2, 6, 0, 0x01}, {PROTOCOL_DSM2, 7, 1, 0x01}, {PROTOCOL_DSM2, 8, 0, 0x02},
        {PROTOCOL_DSMX, 7, 0, 0xA2}, {PROTOCOL_DSMX, 7, 1, 0xB2}, {PROTOCOL_DSMX, 12, 0, 0xB2},
    };
    for (const auto &c : cases) {
        Model.protocol = c.proto;
        Model.num_channels = c.channels;
        Model.proto_opts[0] = (s16)c.telemetry;
        xfers.clear();
        start(PROTOCMD_BIND);
        advance(10000);
        auto s = sends();
        ASSERT_EQ(s.size(), 1u);
        Bytes want(16);
        for (int i = 0; i < 4; i++)
            want[i] = want[4 + i] = (u8)~kId[i];
        // One running sum serves both checksums. It begins at 384, takes the identity sent twice,
        // and is written high byte first into bytes 8 and 9.
        unsigned sum = 384;
        for (int i = 0; i < 8; i++)
            sum += want[i];
        want[8] = (u8)(sum >> 8);
        want[9] = (u8)sum;
        want[10] = 0x01;
        want[11] = c.channels;
        want[12] = c.byte12;
        want[13] = 0x00;
        // The sum goes on from its earlier value and takes in the two bytes of the first checksum
        // too, so the first must be in place before the second is worked out.
        for (int i = 8; i < 14; i++)
            sum += want[i];
        want[14] = (u8)(sum >> 8);
        want[15] = (u8)sum;
        EXPECT_EQ(radio::hex(s[0].bytes), radio::hex(want)) << c.proto << " " << (int)c.channels;
        // The first two bytes are the CRC seed
        EXPECT_EQ(s[0].bytes[0] << 8 | s[0].bytes[1], id_crc());
        DSM2_Cmds(PROTOCMD_DEINIT);
    }
}

// States the whole packet as literal bytes, so a mistake shared by the code and the computed
// expectation above would show here. It has to be redone by hand when the identity changes.
TEST_F(Dsm2Test, BindPacketOfOurIdentityWorkedByHand)
{
    // ~3A C5 77 1E = C5 3A 88 E1; 384 + 2 x (C5 + 3A + 88 + E1) = 384 + 2 x 0x268 = 0x0650;
    // + 01 + 07 + A2 = 0x06FA, + the bytes 06 50 = 0x0750
    Model.num_channels = 7;
    start(PROTOCMD_BIND);
    advance(10000);
    auto s = sends();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(radio::hex(s[0].bytes), "c5 3a 88 e1 c5 3a 88 e1 06 50 01 07 a2 00 07 50");
}

TEST_F(Dsm2Test, BindGoesOutOnChannelThirteenWithTheBindCodesThenData)
{
    start(PROTOCMD_BIND);
    // The counter is given a range because only its start near 2000 matters, not how far it has
    // run by now.
    EXPECT_GT(PROTOCOL_Binding(), 1900u);
    EXPECT_LE(PROTOCOL_Binding(), 2000u);
    // bind_vals, channel 13, data code row 0 column 8 twice
    const Bytes code = cat(Bytes(kRow0[8], kRow0[8] + 8), Bytes(kRow0[8], kRow0[8] + 8));
    auto lines = hex_lines(init_xfers);
    const std::vector<std::string> bind = {"83 3f", "90 4a", "9e 14", "9f 04", "94 02", "80 0d",
                                           radio::hex(cat({W | CYRF_23_DATA_CODE}, code))};
    // Searched as one unbroken run, since the general chip set-up comes before it in the same log.
    EXPECT_NE(std::search(lines.begin(), lines.end(), bind.begin(), bind.end()), lines.end());

    advance(10000);
    auto s = sends();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].ms, 10000u);
    EXPECT_EQ(s[0].channel, 13);
    // The IRQ status read 8500 later, the channel set-up 1500 after that, data 10000 later
    xfers.clear();
    // Moves to 18500. The log was cleared just before, so the bind packet does not count in the
    // later list of sends.
    advance(8500);
    EXPECT_EQ(times_of({CYRF_04_TX_IRQ_STATUS, 0x00}), std::vector<u32>{18500});
    advance(1500);
    EXPECT_EQ(times_of({W | CYRF_10_FRAMING_CFG, 0xEA}), std::vector<u32>{20000});
    advance(10000);
    s = sends();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].ms, 30000u);
    // A DSMX data packet begins with the plain third identity byte, 0x77, where the bind packet
    // begins with the inverted first one, 0xC5.
    EXPECT_EQ(s[0].bytes[0], kId[2]);   // a data packet
}

TEST_F(Dsm2Test, BindingSendsFailsafeValuesUntilTheSticksMove)
{
    // The stick mode decides which stick feeds which input, so it has to be fixed before a stick
    // is moved below.
    Transmitter.mode = MODE_1;
    Model.num_channels = 7;
    Model.limits[1].flags = CH_FAILSAFE_EN;    // slot 0 (Ch2)
    Model.limits[1].failsafe = 50;
    Model.limits[5].flags = CH_FAILSAFE_EN;    // slot 1 (Ch6)
    Model.limits[5].failsafe = -100;
    // Live values far from both failsafe values, so a slot shows clearly which source it was
    // filled from.
    Channels[1] = 10000;
    Channels[5] = 10000;
    Channels[2] = 2000;                        // slot 2 (Ch3), no failsafe: live
    start(PROTOCMD_BIND);
    // The first data packet goes out at 30000 when binding. The frame after it brings sends at
    // 30000, 34010 and 52000.
    advance(30000 + kFrame);
    auto s = sends();
    ASSERT_EQ(s.size(), 4u);   // bind packet, then a frame and the start of the next
    for (size_t i = 1; i < s.size(); i++) {
        // Failsafe is in percent, so 50 * 682 / 100 = 341 above the centre gives 1365.
        EXPECT_EQ(slot(s[i], 0) & 0x7FF, 1024 + 50 * 682 / 100);
        // The full negative failsafe gives 342.
        EXPECT_EQ(slot(s[i], 1) & 0x7FF, 1024 - 682);
        // A channel without the failsafe flag is live during binding: 2000 * 682 / 10000 is 136,
        // so the slot reads 1160.
        EXPECT_EQ(slot(s[i], 2) & 0x7FF, 1024 + 2000 * 682 / 10000);
    }
    // The deadline has passed but binding runs on while the sticks stay put
    EXPECT_EQ(PROTOCOL_Binding(), 1u);

    // A small movement is not enough (2000 of 3000)
    gui.elevator = 6;   // mode 1: the elevator stick is the elevator input
    advance(kFrame);
    s = sends();
    // The last packet was built after the stick had moved, and still has the failsafe value.
    EXPECT_EQ(slot(s.back(), 0) & 0x7FF, 1024 + 341);
    EXPECT_EQ(PROTOCOL_Binding(), 1u);

    // Elevator and aileron together move 4000: binding ends, live values from the next packet
    gui.aileron = 6;
    // The movements of the sticks are added up, so two that are each below the limit of 3000 can
    // pass it together.
    advance(kFrame);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    s = sends();
    EXPECT_EQ(slot(s.back(), 0) & 0x7FF, 1024 + 682);
    EXPECT_EQ(slot(s.back(), 1) & 0x7FF, 1024 + 682);
}

TEST_F(Dsm2Test, StartWithoutBindSendsLiveValuesEvenWithFailsafeSet)
{
    // The failsafe would give 1365 and the live value gives 342, so the two cannot be mistaken for
    // each other. Without a bind the failsafe setting is left out of the data packets.
    Model.limits[1].flags = CH_FAILSAFE_EN;
    Model.limits[1].failsafe = 50;
    Channels[1] = -10000;
    start();
    to_first_data();
    auto s = sends();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(slot(s[0], 0) & 0x7FF, 1024 - 682);
}

// ---------------------------------------------------------------- hopping

TEST_F(Dsm2Test, DsmxHopsOverTwentyThreeChannelsDerivedFromTheIdentity)
{
    const std::vector<int> want = expected_dsmx_channels();
    // The rules the list must follow: 23 distinct, 8/7/8 in the bands, parity opposite to the seed's
    const u32 seed = ~((u32)kId[0] << 24 | (u32)kId[1] << 16 | (u32)kId[2] << 8 | (u32)kId[3]);
    // The expected list is checked against its own rules first, so the comparison with the radio
    // does not rest on a faulty list.
    ASSERT_EQ(want.size(), 23u);
    EXPECT_EQ(std::set<int>(want.begin(), want.end()).size(), 23u);
    int bands[3] = {0, 0, 0};
    for (int c : want) {
        ASSERT_GE(c, 3);
        ASSERT_LE(c, 76);
        bands[c < 28 ? 0 : c < 52 ? 1 : 2]++;
        // The exclusive or has its lowest bit set exactly when the two parities differ.
        EXPECT_EQ((c ^ seed) & 1, 1u) << c;
    }
    EXPECT_EQ(bands[0], 8);
    EXPECT_EQ(bands[1], 7);
    EXPECT_EQ(bands[2], 8);

    start();
    to_first_data();
    // One tick short of twelve frames, so the first send of the thirteenth is left out. 24 sends
    // are one more than the list is long, which shows the wrap to its start.
    advance(12 * kFrame - 1);   // 24 sends, two a frame
    auto s = sends();
    ASSERT_EQ(s.size(), 24u);
    for (size_t i = 0; i < s.size(); i++) {
        // Send 23 is back on want[0]. The list has an odd length, so that channel now meets the
        // complement of the seed it had at send 0.
        const int ch = want[i % 23];
        EXPECT_EQ(s[i].channel, ch) << "send " << i;
        // Packets alternate between the seed and its complement
        EXPECT_EQ(s[i].crc_seed, i % 2 ? (u16)~id_crc() : id_crc()) << "send " << i;
        // The table has five rows; channel 28, for example, uses row 1. The channels start at 3,
        // so the subtraction stays positive.
        const int row = (ch - 2) % 5;
        // The row changes with the hop, while the two columns come from the identity and stay the
        // same.
        EXPECT_EQ(s[i].sop, pn(row, id_sop_col())) << "send " << i;
        EXPECT_EQ(s[i].data_code, cat(pn(row, id_data_col()), pn(row, id_data_col() + 1))) << "send " << i;
    }
    // The two sends of one packet go out on different channels with complementary seeds
    EXPECT_EQ(s[0].bytes, s[1].bytes);
    EXPECT_NE(s[0].channel, s[1].channel);
    EXPECT_EQ((u16)(s[0].crc_seed ^ s[1].crc_seed), 0xFFFF);
}

TEST_F(Dsm2Test, Dsm2AlternatesBetweenTwoQuietChannels)
{
    Model.protocol = PROTOCOL_DSM2;
    start();
    // The scan looks at all 80 channels
    int tunes = 0;
    // Looks only at the start command's traffic, so this also shows that the scan is complete when
    // the command returns.
    for (const auto &x : init_xfers)
        if (x.out.size() == 2 && x.out[0] == (W | CYRF_00_CHANNEL))
            tunes++;
    EXPECT_EQ(tunes, 80);
    to_first_data();
    // Five frames bring ten sends and the first of the sixth frame.
    advance(5 * kFrame);
    auto s = sends();
    ASSERT_EQ(s.size(), 11u);
    // All channels read equally quiet here: the candidates are 4, 9, ..., 49
    const u8 a = s[0].channel, b = s[1].channel;
    EXPECT_NE(a, b);
    for (u8 c : {a, b}) {
        EXPECT_GE(c, 4);
        EXPECT_LE(c, 49);
        // Candidates are five apart starting at 4, which makes ten of them up to 49.
        EXPECT_EQ((c - 4) % 5, 0);
    }
    for (size_t i = 0; i < s.size(); i++) {
        // With only two channels each one keeps its seed: the first goes with the plain value and
        // the second with the complement.
        const u8 ch = i % 2 ? b : a;
        EXPECT_EQ(s[i].channel, ch) << "send " << i;
        EXPECT_EQ(s[i].crc_seed, i % 2 ? (u16)~id_crc() : id_crc()) << "send " << i;
        // DSM2 takes the row from the channel itself, where DSMX subtracts 2 first. All candidates
        // in this test fall on row 4.
        const int row = ch % 5;
        EXPECT_EQ(s[i].sop, pn(row, id_sop_col()));
        EXPECT_EQ(s[i].data_code, cat(pn(row, id_data_col()), pn(row, id_data_col() + 1)));
    }
}

// Ten quiet channels, seven apart; every other channel reads level 20.
const std::set<int> kQuiet = {10, 17, 24, 31, 38, 45, 52, 59, 66, 73};
// Plays a chip whose signal level depends on the channel tuned. It is asked byte by byte, so the
// command and the channel have to be remembered in ctx; other bytes are echoed back.
u8 quiet_scan_responder(void *ctx, int module, u32 index, int three_wire, u8 out)
{
    auto *st = (int *)ctx;   // st[0]: command byte, st[1]: channel tuned
    if (module != CYRF6936 || three_wire)
        return out;
    // The first byte of a transaction is the command, kept so that the data bytes after it can be
    // told apart.
    if (index == 0) {
        st[0] = out;
        return out;
    }
    // The tuned channel stays in force for later transactions, which is what links an RSSI read to
    // the write before it.
    if (st[0] == (W | CYRF_00_CHANNEL))
        st[1] = out;
    if (st[0] == CYRF_13_RSSI)
        return kQuiet.count(st[1]) ? 1 : 20;
    return out;
}

TEST(Dsm2Scan, Dsm2TakesTwoDifferentChannelsOfTheTenQuietestCandidates)
{
    // This test has no fixture, so it sets up the clock and the model itself.
    CLOCK_UseManualClock();
    memset(&Model, 0, sizeof(Model));
    Model.protocol = PROTOCOL_DSM2;
    Model.num_channels = 7;
    // Declared outside the block because the responder holds a pointer to it until it is taken off
    // again.
    int st[2] = {0, 0};
    std::set<int> chosen;
    {
        radio::Capture cap;
        PROTOSPI_SetResponder(quiet_scan_responder, st);
        // Several starts draw different pairs, always from the candidates
        for (int attempt = 0; attempt < 8; attempt++) {
            DSM2_Cmds(PROTOCMD_INIT);
            // Drops the scan's traffic. The channel set-up 10000 later writes the first hop again,
            // so the loop below still knows the channel of the first packet.
            cap.clear();
            // Ends exactly on the second send of the first frame, so both channels have been used
            // once.
            CLOCK_AdvanceMs(20000 + 4010);
            u8 channel = 0;
            std::vector<u8> used;
            for (const auto &x : cap.take()) {
                if (x.out.size() == 2 && x.out[0] == (W | CYRF_00_CHANNEL))
                    channel = x.out[1];
                if (!x.out.empty() && x.out[0] == (W | CYRF_20_TX_BUFFER))
                    used.push_back(channel);
            }
            ASSERT_EQ(used.size(), 2u);
            EXPECT_NE(used[0], used[1]);
            for (u8 c : used) {
                EXPECT_TRUE(kQuiet.count(c)) << (int)c;
                chosen.insert(c);
            }
            DSM2_Cmds(PROTOCMD_DEINIT);
        }
        // Taken off before st goes out of scope, and so that later tests get the usual replies.
        PROTOSPI_SetResponder(nullptr, nullptr);
    }
    // A single pair drawn eight times would leave only two channels in the set.
    EXPECT_GT(chosen.size(), 2u);
}

TEST_F(Dsm2Test, OrangeRxChangesOnlyTheDataCodeOfRowThreeColumnSeven)
{
    // The replacement code is visible only when the identity leads to data columns 7 and 8. With
    // another identity the expectations below would not fit, so the test stops here.
    ASSERT_EQ(id_data_col(), 7) << "our identity puts the data code in column 7";
    Model.proto_opts[1] = 1;
    const std::vector<int> chans = expected_dsmx_channels();
    start();
    to_first_data();
    advance(12 * kFrame - 1);
    auto s = sends();
    ASSERT_EQ(s.size(), 24u);
    int special = 0;
    for (size_t i = 0; i < s.size(); i++) {
        const int row = (s[i].channel - 2) % 5;
        const Bytes first = pn(row, 7);
        // The exchange touches the second half alone. Channel 10 is an example of row 3: (10 - 2)
        // % 5 = 3.
        const Bytes second = row == 3 ? kOrangeRx : pn(row, 8);
        EXPECT_EQ(s[i].data_code, cat(first, second)) << "send " << i;
        special += row == 3;
    }
    // Without a hop on row 3 the loop would pass even if the option did nothing.
    EXPECT_GT(special, 0) << "no hop on row 3 in the list";
}

TEST(Dsm2Codes, TableHoldsTheGivenFirstRowAndChainsItsRows)
{
    for (int c = 0; c < 9; c++)
        EXPECT_EQ(pn(0, c), Bytes(kRow0[c], kRow0[c] + 8)) << "column " << c;
    // The last column of a row equals the first column of the next, so only eight columns of each
    // row are new.
    for (int r = 0; r + 1 < 5; r++)
        EXPECT_EQ(pn(r, 8), pn(r + 1, 0)) << "row " << r;
    // The made-up rows are all different codes
    std::set<Bytes> codes;
    // Column 8 is left out, since it repeats column 0 of the following row; five rows of eight
    // give the 40 codes expected.
    for (int r = 0; r < 5; r++)
        for (int c = 0; c < 8; c++)
            codes.insert(pn(r, c));
    EXPECT_EQ(codes.size(), 40u);
}

// ---------------------------------------------------------------- timing

struct TimingCase {
    const char *name;
    u8 channels;
    int telemetry;
    // Offsets from the first send of the frame, not from the start.
    std::vector<u32> sends;        // send times in one frame, after the first send
    // Also offsets from the first send; empty when telemetry is off, as the receiver is then not
    // used.
    std::vector<u32> rx_reads;     // times of the RX_IRQ_STATUS reads
};

class Dsm2TimingTest : public Dsm2Test, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(Dsm2TimingTest, FrameLastsTwentyTwoMilliseconds)
{
    const TimingCase &c = GetParam();
    Model.num_channels = c.channels;
    Model.proto_opts[0] = (s16)c.telemetry;
    start();
    to_first_data();
    // One tick short of three frames, so the first send of the fourth is not counted.
    advance(3 * kFrame - 1);
    auto s = sends();
    const u32 first = 20000;
    // Must hold before the loop, which maps each send to its frame and its place in it by
    // division.
    ASSERT_EQ(s.size(), 3 * c.sends.size());
    for (size_t i = 0; i < s.size(); i++) {
        const u32 frame = (u32)(i / c.sends.size());
        EXPECT_EQ(s[i].ms, first + frame * kFrame + c.sends[i % c.sends.size()]) << "send " << i;
    }
    std::vector<u32> want_rx;
    for (u32 f = 0; f < 3; f++)
        for (u32 t : c.rx_reads)
            want_rx.push_back(first + f * kFrame + t);
    // Without an answer there is one status read per window: an empty first read is not followed
    // by a second.
    std::vector<u32> rx = times_of({CYRF_07_RX_IRQ_STATUS, 0x00});
    EXPECT_EQ(rx, want_rx);
    // Receive windows open after the second send of a packet
    std::vector<u32> listen = times_of({W | CYRF_05_RX_CTRL, 0x80});
    // Two per frame in both layouts. With one packet the receiver is started after the second send
    // and again at 10400; with two packets it is started once after each packet.
    EXPECT_EQ(listen.size(), c.telemetry ? 3 * 2u : 0u);
}

// The return link changes how a frame is cut into steps, but not its length or its send times.
// With one packet, 10400 + 11000 + 600 = 22000.
INSTANTIATE_TEST_SUITE_P(
    Frames, Dsm2TimingTest,
    ::testing::Values(
        // 1550 + 2460 + 1550 + 16440
        TimingCase{"OnePacket", 7, 0, {0, 4010}, {}},
        // 2 x (1550 + 2460 + 1550 + 5440)
        TimingCase{"TwoPackets", 12, 0, {0, 4010, 11000, 15010}, {}},
        // 1550 + 2460 + 1550 + 4840 + 11000 + 600
        TimingCase{"OnePacketWithTelemetry", 7, 1, {0, 4010}, {10400, 21400}},
        // 2 x (1550 + 2460 + 1550 + 4840 + 600)
        TimingCase{"TwoPacketsWithTelemetry", 12, 1, {0, 4010, 11000, 15010}, {10400, 21400}}),
    [](const ::testing::TestParamInfo<TimingCase> &info) { return std::string(info.param.name); });

TEST_F(Dsm2Test, PowerIsSetAfterTheSecondSendOfTheFirstPacketOnly)
{
    Model.num_channels = 12;
    Model.tx_power = TXPOWER_30mW;
    start();
    to_first_data();
    advance(kFrame - 1);
    // State 6 runs 1550 + 2460 + 1550 after the first send
    EXPECT_EQ(times_of({W | CYRF_03_TX_CFG, 0x28 | TXPOWER_30mW}), std::vector<u32>{20000 + 5560});
}

TEST_F(Dsm2Test, WaitForASendPollsTheIrqStatusUntilItCompletes)
{
    start();
    to_first_data();
    xfers.clear();
    // No completion: 20 reads after the first send, 21 after the second
    advance(2460 + 1550);
    // The polls come 1550 after the send. The span ends on the second send, whose own polls are
    // still to come.
    EXPECT_EQ(count(xfers, {CYRF_04_TX_IRQ_STATUS, 0x00}), 20);
    xfers.clear();
    advance(1550);
    EXPECT_EQ(count(xfers, {CYRF_04_TX_IRQ_STATUS, 0x00}), 21);
    // Completion on the third read stops the polling
    advance(16440);
    // Queued right after the next frame's first send, so these replies meet the polls of that
    // send. Bit 1 in the third reply marks completion.
    script.answer(CYRF6936, CYRF_04_TX_IRQ_STATUS, {0x00});
    script.answer(CYRF6936, CYRF_04_TX_IRQ_STATUS, {0x00});
    script.answer(CYRF6936, CYRF_04_TX_IRQ_STATUS, {0x02});
    xfers.clear();
    advance(1550);
    EXPECT_EQ(count(xfers, {CYRF_04_TX_IRQ_STATUS, 0x00}), 3);
}

// The bus lines of one hop set-up: channel, CRC seed (low, high), SOP code, data code.
std::vector<std::string> hop_lines(int ch, u16 seed, int row = -1)
{
    // DSM2 callers pass the row themselves because their rule differs; -1 cannot be a real row.
    if (row < 0)
        row = (ch - 2) % 5;   // DSMX
    return {radio::hex({W | CYRF_00_CHANNEL, (u8)ch}), radio::hex({W | CYRF_15_CRC_SEED_LSB, (u8)seed}),
            radio::hex({W | CYRF_16_CRC_SEED_MSB, (u8)(seed >> 8)}),
            radio::hex(cat({W | CYRF_22_SOP_CODE}, pn(row, id_sop_col()))),
            radio::hex(cat(cat({W | CYRF_23_DATA_CODE}, pn(row, id_data_col())), pn(row, id_data_col() + 1)))};
}

// Both operand types belong to namespace std, so the operator is found only by code in or below
// this scope. It lets the expected lines of a callback be put together from named parts.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> repeat(const std::string &line, int n) { return std::vector<std::string>(n, line); }

// The bus lines of one packet send (its 16 bytes left out).
std::vector<std::string> send_lines() { return {"81 10", "82 40", "a0 <packet>", "82 80"}; }

// Compares all traffic of one frame, so an extra, missing or moved transaction fails. Packet
// contents are masked because other tests cover them.
class Dsm2FrameTest : public Dsm2Test {
protected:
    // The bus lines from the first data packet on, grouped by callback time, packets shown as "a0 <packet>".
    std::vector<std::pair<u32, std::vector<std::string>>> by_time() const
    {
        std::vector<std::pair<u32, std::vector<std::string>>> out;
        for (const auto &x : xfers) {
            if (x.module != CYRF6936)
                continue;
            const u32 ms = (u32)(x.time_us / 1000) - t0;
            // Transactions of one callback share a clock tick. The log is in time order, so
            // comparing with the last group is enough.
            if (out.empty() || out.back().first != ms)
                out.push_back({ms, {}});
            out.back().second.push_back(!x.out.empty() && x.out[0] == (W | CYRF_20_TX_BUFFER) ? "a0 <packet>"
                                                                                             : radio::hex(x.out));
        }
        return out;
    }
};

TEST_F(Dsm2FrameTest, OnePacketFrameWithTelemetryIsExactOnTheBus)
{
    Model.proto_opts[0] = 1;
    Model.tx_power = TXPOWER_30mW;
    start();
    // Stops one tick before the first data packet. After the clear, a span of one frame covers
    // 20000 to 41999 and leaves out the send at 42000.
    advance(20000 - 1);
    xfers.clear();
    advance(kFrame);
    const std::vector<int> ch = expected_dsmx_channels();
    const u16 crc = id_crc();
    // Reading TX_CTRL after the polls is the stuck-chip check of the return link
    const std::vector<std::pair<u32, std::vector<std::string>>> want = {
        {20000, send_lines()},
        {21550, repeat("04 00", 20) + std::vector<std::string>{"02 00"} + hop_lines(ch[1], (u16)~crc)},
        {24010, send_lines()},
        {25560, repeat("04 00", 21) + std::vector<std::string>{"83 2d", "8f 2c", "8e 20", "85 80"}},
        // No packet: end the receive (bit 5 of XACT_CFG), wait for it to clear, listen again
        {30400, {"07 00", "0f 00", "8f 20", "0f 00", "85 80"}},
        {41400, std::vector<std::string>{"07 00", "8f 28", "8e 80"} + hop_lines(ch[2], crc)},
    };
    EXPECT_EQ(by_time(), want);
}

TEST_F(Dsm2FrameTest, EndOfReceiveIsPolledTwentyOneTimesAtMost)
{
    Model.proto_opts[0] = 1;
    start();
    advance(30400 - 1);
    // Bit 5, 0x20, is set in 0x2C and stays set on each read, so the wait can end only by its
    // count.
    script.always(CYRF6936, CYRF_0F_XACT_CFG, {0x2C});
    xfers.clear();
    advance(1);
    // Bit 5 set in what was read stays set: written back as it is, then 21 reads
    const std::vector<std::string> want =
        std::vector<std::string>{"07 00", "0f 00", "8f 2c"} + repeat("0f 00", 21) + std::vector<std::string>{"85 80"};
    EXPECT_EQ(hex_lines(xfers), want);
}

TEST_F(Dsm2FrameTest, TwoPacketFrameWithTelemetryIsExactOnTheBus)
{
    Model.proto_opts[0] = 1;
    Model.num_channels = 12;
    start();
    advance(20000 - 1);
    xfers.clear();
    advance(kFrame);
    const std::vector<int> ch = expected_dsmx_channels();
    const u16 crc = id_crc();
    // The extra read of TX_CTRL appears after the first send of each packet, and only with
    // telemetry on.
    const std::vector<std::string> check = repeat("04 00", 20) + std::vector<std::string>{"02 00"};
    const std::vector<std::string> listen = {"8f 2c", "8e 20", "85 80"};
    // A window followed by a packet goes straight back to transmit mode, without the
    // end-of-receive wait seen in the one-packet frame.
    const std::vector<std::string> to_tx = {"07 00", "8f 28", "8e 80"};
    // Four sends use up four entries of the hop list, so the frame ends with ch[4] prepared and
    // the plain seed again.
    const std::vector<std::pair<u32, std::vector<std::string>>> want = {
        {20000, send_lines()},
        {21550, check + hop_lines(ch[1], (u16)~crc)},
        {24010, send_lines()},
        {25560, repeat("04 00", 21) + std::vector<std::string>{"83 2f"} + listen},
        {30400, to_tx + hop_lines(ch[2], crc)},
        {31000, send_lines()},
        {32550, check + hop_lines(ch[3], (u16)~crc)},
        {35010, send_lines()},
        // No power write after the second packet
        {36560, repeat("04 00", 21) + listen},
        {41400, to_tx + hop_lines(ch[4], crc)},
    };
    EXPECT_EQ(by_time(), want);
}

TEST_F(Dsm2FrameTest, Dsm2TwoPacketFrameWithoutTelemetryIsExactOnTheBus)
{
    Model.num_channels = 8;
    Model.protocol = PROTOCOL_DSM2;
    start();
    advance(20000 - 1);
    xfers.clear();
    advance(kFrame);
    // The two channels the scan chose, in turn; DSM2 takes the pn row from the channel itself
    auto s = sends();
    ASSERT_EQ(s.size(), 4u);
    // The channel of s[0] cannot be used here: the replay knows only the last channel the scan
    // tuned. The third send is on the same channel as the first.
    const int b = s[1].channel, a = s[2].channel;   // the first hop was before the capture
    ASSERT_NE(a, b);
    const u16 crc = id_crc();
    // Without the return link there is no read of TX_CTRL after the polls.
    const std::vector<std::string> check = repeat("04 00", 20);
    const std::vector<std::pair<u32, std::vector<std::string>>> want = {
        {20000, send_lines()},
        {21550, check + hop_lines(b, (u16)~crc, b % 5)},
        {24010, send_lines()},
        {25560, repeat("04 00", 21) + std::vector<std::string>{"83 2f"} + hop_lines(a, crc, a % 5)},
        {31000, send_lines()},
        {32550, check + hop_lines(b, (u16)~crc, b % 5)},
        {35010, send_lines()},
        {36560, repeat("04 00", 21) + hop_lines(a, crc, a % 5)},
    };
    EXPECT_EQ(by_time(), want);
}

// ---------------------------------------------------------------- stuck chip

struct StuckCase {
    const char *name;
    int telemetry;
    u8 irq;         // TX_IRQ_STATUS on every read
    // Only bit 7 matters in these cases: set means the chip is still sending.
    u8 tx_ctrl;     // TX_CTRL
    // Whether the chip set-up is expected on the bus a second time.
    bool restart;
};

class Dsm2StuckTest : public Dsm2Test, public ::testing::WithParamInterface<StuckCase> {};

// A restart needs telemetry and either an error bit without the completion bit, or a send that has
// not ended. The status 0x22 has both bits, and the completion wins.
TEST_P(Dsm2StuckTest, StuckChipIsStartedAgainOnlyWithTheReturnLink)
{
    const StuckCase &c = GetParam();
    Model.proto_opts[0] = (s16)c.telemetry;
    start();
    to_first_data();
    // Put in place after the first send, so that the start-up runs with normal replies and the
    // first check is the one that sees the fault.
    script.always(CYRF6936, CYRF_04_TX_IRQ_STATUS, {c.irq});
    script.always(CYRF6936, CYRF_02_TX_CTRL, {c.tx_ctrl});
    xfers.clear();
    advance(1550);   // state 4
    auto lines = hex_lines(xfers);
    // The chip set-up and then the channel set-up. The switch to transmit mode comes once, at the
    // end, where a normal start writes it after each of the two.
    const std::vector<std::string> restart = {"83 3f", "86 4a", "92 0a", "9b 55", "9c 05", "b2 3c", "b5 14", "81 10",
                                              "a8 02", "a4 04 33 33", "83 2f", "90 ea", "9e 00", "9f 00", "8f 28",
                                              "8e 80"};
    const bool found = std::search(lines.begin(), lines.end(), restart.begin(), restart.end()) != lines.end();
    EXPECT_EQ(found, c.restart);
    // The hop set-up follows either way
    EXPECT_EQ(count(xfers, {W | CYRF_00_CHANNEL, (u8)expected_dsmx_channels()[1]}), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Stuck, Dsm2StuckTest,
    ::testing::Values(StuckCase{"ErrorWithTelemetry", 1, 0x20, 0x00, true},
                      StuckCase{"StillSendingWithTelemetry", 1, 0x00, 0x80, true},
                      StuckCase{"ErrorAndCompleteIsFine", 1, 0x22, 0x00, false},
                      StuckCase{"QuietChipIsFine", 1, 0x00, 0x00, false},
                      StuckCase{"ErrorWithoutTelemetry", 0, 0x20, 0x80, false}),
    [](const ::testing::TestParamInfo<StuckCase> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- telemetry

class Dsm2TelemetryTest : public Dsm2Test {
protected:
    // Leaves the clock one tick before the receiver's status is read at 10400, so replies queued
    // by a test are there in time for that read.
    void SetUp() override
    {
        Dsm2Test::SetUp();
        // Set before the start, so the very first frame already has receive windows.
        Model.proto_opts[0] = 1;
        start();
        to_first_data();
        advance(10400 - 1);   // up to the first receive window's end
    }
    // The receiver's answer in the window that closes next.
    void receive(const Bytes &frame, u8 irq1 = 0x02, u8 irq2 = 0x00, u8 count = 16)
    {
        // Replies are queued for the reads of one window: status, status again, byte count,
        // buffer. A packet that is refused early leaves the later replies unread.
        script.answer(CYRF6936, CYRF_07_RX_IRQ_STATUS, {irq1});
        script.answer(CYRF6936, CYRF_07_RX_IRQ_STATUS, {irq2});
        script.answer(CYRF6936, CYRF_09_RX_COUNT, {count});
        Bytes f = frame;
        // Padded with zeros to the full buffer, so short frames can be written as they are.
        f.resize(16, 0);
        script.answer(CYRF6936, CYRF_21_RX_BUFFER, f);
        xfers.clear();
        // Stops one tick before the next window. Adding kFrame - 11000 brings the clock to the
        // same window of the following frame.
        advance(11000);   // through the read at 10400, up to the next at 21400
    }
    // One bit per id, 32 to a word: id 40 is bit 8 of word 1.
    static bool updated(int id) { return (Telemetry.updated[id / 32] >> (id % 32)) & 1; }
    static void clear_updated()
    {
        for (auto &w : Telemetry.updated)
            w = 0;
    }
    // A frame of type t with seven words, big-endian or little-endian.
    static Bytes words(u8 t, std::vector<u16> w, bool le = false)
    {
        // Byte 1 stays 0 and word k starts at byte 2 + 2k, so at most seven words fit.
        Bytes f(16, 0);
        f[0] = t;
        for (size_t k = 0; k < w.size(); k++) {
            f[2 + 2 * k] = le ? (u8)w[k] : (u8)(w[k] >> 8);
            f[3 + 2 * k] = le ? (u8)(w[k] >> 8) : (u8)w[k];
        }
        return f;
    }
};

TEST_F(Dsm2TelemetryTest, ReceivedPacketIsAcknowledgedAndReadWhole)
{
    receive(words(0x03, {0x1234}));
    // Writing 0x80 to the status register is done once for a packet that is taken; the refused
    // packets below do not get it.
    EXPECT_EQ(count(xfers, {W | CYRF_07_RX_IRQ_STATUS, 0x80}), 1);
    bool read16 = false;
    // 17 bytes are the command and the 16 of the packet.
    for (const auto &x : xfers)
        if (x.out.size() == 17 && x.out[0] == CYRF_21_RX_BUFFER)
            read16 = true;
    EXPECT_TRUE(read16);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_AMPS1], 0x1234);
    EXPECT_TRUE(updated(TELEM_DSM_AMPS1));
}

TEST_F(Dsm2TelemetryTest, LongCountIsCutToThePacketBuffer)
{
    // The chip claims 200 bytes, but no more than 16 may be read into the packet buffer.
    receive(words(0x03, {0x0102}), 0x02, 0x00, 200);
    for (const auto &x : xfers) {
        if (!x.out.empty() && x.out[0] == CYRF_21_RX_BUFFER) {
            EXPECT_EQ(x.out.size(), 17u);
        }
    }
    EXPECT_EQ(Telemetry.value[TELEM_DSM_AMPS1], 0x0102);
}

class Dsm2RxErrorTest : public Dsm2TelemetryTest, public ::testing::WithParamInterface<std::pair<u8, u8>> {};

// The low three bits of both status reads are put together and must be exactly 010. A refused
// packet is dropped before its length is read and without the write that acknowledges it.
TEST_P(Dsm2RxErrorTest, ReceiveErrorsAreIgnored)
{
    receive(words(0x03, {0x0555}), GetParam().first, GetParam().second);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_AMPS1], 0);
    EXPECT_EQ(count(xfers, {W | CYRF_07_RX_IRQ_STATUS, 0x80}), 0);
    EXPECT_EQ(count(xfers, {CYRF_09_RX_COUNT, 0x00}), 0);
}

// 10 then 01: together 011; 110: error bit 2; 00: nothing; 11; 00 is not read a second time
INSTANTIATE_TEST_SUITE_P(RxStatus, Dsm2RxErrorTest,
                         ::testing::Values(std::pair<u8, u8>{0x02, 0x01}, std::pair<u8, u8>{0x06, 0x06},
                                           std::pair<u8, u8>{0x00, 0x00}, std::pair<u8, u8>{0x03, 0x00},
                                           std::pair<u8, u8>{0x00, 0x02}));

TEST_F(Dsm2TelemetryTest, BitsAboveTheLowThreeDoNotStopAPacket)
{
    // 0x8A has 010 in its low three bits and 0x40 adds nothing to them, so the packet counts as
    // received.
    receive(words(0x03, {0x0321}), 0x8A, 0x40);
    EXPECT_EQ(count(xfers, {CYRF_07_RX_IRQ_STATUS, 0x00}), 2);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_AMPS1], 0x0321);
}

struct DirectCase {
    const char *name;
    u8 type;
    // True for the types whose words have the low byte first.
    bool le;
    // Telemetry ids in the order of the words in the frame.
    std::vector<int> ids;
};

class Dsm2DirectTest : public Dsm2TelemetryTest, public ::testing::WithParamInterface<DirectCase> {};

TEST_P(Dsm2DirectTest, WordsLandInTheTypesIdsAndMarkThemUnlessEmpty)
{
    const DirectCase &c = GetParam();
    // The values begin at 0x8101 and rise by 0x1111. High and low byte differ, so a wrong byte
    // order shows, and the top bit is set, so a sign extension would show too.
    std::vector<u16> w;
    for (size_t k = 0; k < c.ids.size(); k++)
        w.push_back((u16)(0x8101 + 0x1111 * k));
    // The last word is empty: stored but not marked (unless it is the only one)
    if (c.ids.size() > 1)
        w.back() = 0xFFFF;
    receive(words(c.type, w, c.le));
    for (size_t k = 0; k < c.ids.size(); k++) {
        // Words are stored without a sign, so an empty word reads back as 65535.
        EXPECT_EQ(Telemetry.value[c.ids[k]], (s32)w[k]) << "word " << k + 1;
        EXPECT_EQ(updated(c.ids[k]), w[k] != 0xFFFF) << "word " << k + 1;
    }
}

// 0x7F and 0xFF are two types with the same seven fields. The two capacity types are the ones with
// the low byte first.
INSTANTIATE_TEST_SUITE_P(
    Direct, Dsm2DirectTest,
    ::testing::Values(
        DirectCase{"Amps", 0x03, false, {TELEM_DSM_AMPS1}},
        DirectCase{"Airspeed", 0x11, false, {TELEM_DSM_AIRSPEED}},
        DirectCase{"Altitude", 0x12, false, {TELEM_DSM_ALTITUDE, TELEM_DSM_ALTITUDE_MAX}},
        DirectCase{"GForce", 0x14, false,
                   {TELEM_DSM_GFORCE_X, TELEM_DSM_GFORCE_Y, TELEM_DSM_GFORCE_Z, TELEM_DSM_GFORCE_XMAX,
                    TELEM_DSM_GFORCE_YMAX, TELEM_DSM_GFORCE_ZMAX, TELEM_DSM_GFORCE_ZMIN}},
        DirectCase{"RxPackCapLittleEndian", 0x18, true,
                   {TELEM_DSM_RXPCAP_AMPS, TELEM_DSM_RXPCAP_CAPACITY, TELEM_DSM_RXPCAP_VOLT}},
        DirectCase{"FlightPackCapLittleEndian", 0x34, true,
                   {TELEM_DSM_FPCAP_AMPS, TELEM_DSM_FPCAP_CAPACITY, TELEM_DSM_FPCAP_TEMP}},
        DirectCase{"Vario", 0x40, false,
                   {TELEM_DSM_VARIO_ALTITUDE, TELEM_DSM_VARIO_CLIMBRATE1, TELEM_DSM_VARIO_CLIMBRATE2,
                    TELEM_DSM_VARIO_CLIMBRATE3, TELEM_DSM_VARIO_CLIMBRATE4, TELEM_DSM_VARIO_CLIMBRATE5,
                    TELEM_DSM_VARIO_CLIMBRATE6}},
        DirectCase{"FlightLogRemote", 0x7F, false,
                   {TELEM_DSM_FLOG_FADESA, TELEM_DSM_FLOG_FADESB, TELEM_DSM_FLOG_FADESL, TELEM_DSM_FLOG_FADESR,
                    TELEM_DSM_FLOG_FRAMELOSS, TELEM_DSM_FLOG_HOLDS, TELEM_DSM_FLOG_VOLT1}},
        DirectCase{"FlightLog", 0xFF, false,
                   {TELEM_DSM_FLOG_FADESA, TELEM_DSM_FLOG_FADESB, TELEM_DSM_FLOG_FADESL, TELEM_DSM_FLOG_FADESR,
                    TELEM_DSM_FLOG_FRAMELOSS, TELEM_DSM_FLOG_HOLDS, TELEM_DSM_FLOG_VOLT1}}),
    [](const ::testing::TestParamInfo<DirectCase> &info) { return std::string(info.param.name); });

TEST_F(Dsm2TelemetryTest, UnknownTypeChangesNothing)
{
    // All seven words are non-zero, so a word stored under any id would show.
    receive(words(0x55, {1, 2, 3, 4, 5, 6, 7}));
    for (int id = 0; id < TELEM_NUM_VALUES; id++)
        EXPECT_EQ(Telemetry.value[id], 0) << id;
    for (auto w : Telemetry.updated)
        EXPECT_EQ(w, 0u);
}

struct FlogCase {
    const char *name;
    std::vector<u16> stored;   // fades A, B, L, R, losses, holds
    std::vector<u16> frame;    // words 1..7
    bool taken;
};

class Dsm2FlogTest : public Dsm2TelemetryTest, public ::testing::WithParamInterface<FlogCase> {};

TEST_P(Dsm2FlogTest, FlightLogFilterDropsImplausibleJumps)
{
    const FlogCase &c = GetParam();
    // Set after the start, which works because the option is looked up when a frame is parsed.
    Model.proto_opts[3] = 1;
    // Fills in the previous flight log by counting up from the first id, so the six ids must stay
    // in this order without gaps.
    for (size_t k = 0; k < c.stored.size(); k++)
        Telemetry.value[TELEM_DSM_FLOG_FADESA + k] = c.stored[k];
    receive(words(0xFF, c.frame));
    // The voltage is the witness: it starts at 0 and has a rule-free value of 500, so it shows
    // whether the frame was taken as a whole.
    EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_VOLT1], c.taken ? c.frame[6] : 0);
    EXPECT_EQ(updated(TELEM_DSM_FLOG_VOLT1), c.taken);
}

// More than 15 holds refuse a frame in any case. Otherwise a rise in holds lets large jumps
// through; without one, a count may rise by 510 at most: 100 to 610 is taken and 100 to 611 is
// not. Falling counts pass.
INSTANTIATE_TEST_SUITE_P(
    Filter, Dsm2FlogTest,
    ::testing::Values(
        FlogCase{"SmallStepsAreTaken", {10, 10, 10, 10, 10, 2}, {20, 20, 20, 20, 20, 2, 500}, true},
        FlogCase{"HoldsAboveFifteenAreDropped", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 16, 500}, false},
        FlogCase{"MoreHoldsOverrideJumps", {0, 0, 0, 0, 0, 2}, {5000, 5000, 5000, 5000, 5000, 3, 500}, true},
        FlogCase{"FadeJumpOfFiveHundredTenIsTaken", {100, 0, 0, 0, 0, 2}, {610, 0, 0, 0, 0, 2, 500}, true},
        FlogCase{"FadeJumpAboveFiveHundredTenIsDropped", {100, 0, 0, 0, 0, 2}, {611, 0, 0, 0, 0, 2, 500}, false},
        FlogCase{"RightFadeJumpIsDropped", {0, 0, 0, 0, 0, 2}, {0, 0, 0, 600, 0, 2, 500}, false},
        FlogCase{"EmptyFadesAreNotChecked", {0, 0, 0, 0, 0, 2}, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 2, 500}, true},
        FlogCase{"FrameLossJumpIsDropped", {0, 0, 0, 0, 100, 2}, {0, 0, 0, 0, 700, 2, 500}, false},
        FlogCase{"FallingCountsAreTaken", {900, 900, 900, 900, 900, 2}, {0, 0, 0, 0, 0, 1, 500}, true}),
    [](const ::testing::TestParamInfo<FlogCase> &info) { return std::string(info.param.name); });

TEST_F(Dsm2TelemetryTest, WithoutTheFilterEveryFlightLogIsTaken)
{
    // Both the jump to 5000 and the 40 holds would be refused with the filter on.
    receive(words(0x7F, {5000, 0, 0, 0, 0, 40, 321}));
    EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_FADESA], 5000);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_HOLDS], 40);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_VOLT1], 321);
}

TEST_F(Dsm2TelemetryTest, RpmFrameComputesRpmVoltageAndCelsius)
{
    // The speed is 60000000 / period, so 1000 gives 60000 and 200 gives 300000. Periods below 200
    // and the empty word give 0. Celsius is (F - 32) * 5 / 9.
    struct {
        u16 period;
        u16 volt;
        u16 temp_f;
        s32 rpm;
        s32 temp_c;
    } cases[] = {
        {150, 500, 212, 0, 100},       // below 200: no rpm
        {1000, 501, 32, 60000, 0},
        {200, 502, 0x7FFF, 300000, 0}, // no temperature
        {0xFFFF, 503, 104, 0, 40},
        {199, 504, 15, 0, -9},         // (75 - 160) / 9 truncates toward zero
    };
    for (const auto &c : cases) {
        clear_updated();
        receive(words(0x7E, {c.period, c.volt, c.temp_f}));
        EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_RPM1], c.rpm) << c.period;
        EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_VOLT2], c.volt);
        EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_TEMP1], c.temp_c) << c.temp_f;
        // The marks are set even when the result is 0 because the word was empty or out of range.
        EXPECT_TRUE(updated(TELEM_DSM_FLOG_RPM1));
        EXPECT_TRUE(updated(TELEM_DSM_FLOG_VOLT2));
        EXPECT_TRUE(updated(TELEM_DSM_FLOG_TEMP1));
        // Moves on to the same window of the next frame, so each case is received under equal
        // conditions.
        advance(kFrame - 11000);
    }
    // 0xFE is read like 0x7E.
    receive(words(0xFE, {1000, 1, 1}));
    EXPECT_EQ(Telemetry.value[TELEM_DSM_FLOG_RPM1], 60000);
}

TEST_F(Dsm2TelemetryTest, PowerBoxFrameKeepsTheMaskedAlarmBits)
{
    Bytes f = words(0x0A, {810, 795, 1200, 1100});
    // Each alarm keeps its bit in place instead of becoming 0 or 1, so 0x0A is stored as 0x02 and
    // 0x08.
    f[15] = 0x0A;   // alarms V2 and C2
    receive(f);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_PBOX_VOLT1], 810);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_PBOX_VOLT2], 795);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_PBOX_CAPACITY1], 1200);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_PBOX_CAPACITY2], 1100);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_PBOX_ALARMV1], 0);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_PBOX_ALARMV2], 0x02);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_PBOX_ALARMC1], 0);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_PBOX_ALARMC2], 0x08);
    // Alarms that are off are marked as well, so a cleared alarm also counts as fresh.
    for (int id = TELEM_DSM_PBOX_VOLT1; id <= TELEM_DSM_PBOX_ALARMC2; id++)
        EXPECT_TRUE(updated(id)) << id;
}

TEST_F(Dsm2TelemetryTest, TurbineFrameReadsBcdDigits)
{
    // Little-endian words: pack volt 0x1234, pump volt 0x0567, rpm word 0xA987 (low 12 bits 0x987), EGT 0x0650
    Bytes f(16, 0);
    f[0] = 0x15;
    f[2] = 11;                   // status
    f[3] = 0x85;                 // throttle 85
    // The low byte comes first, and the four hex digits are read as decimal ones: 0x1234 becomes
    // 1234.
    f[4] = 0x34, f[5] = 0x12;    // word 2
    f[6] = 0x67, f[7] = 0x05;    // word 3
    f[8] = 0x87, f[9] = 0xA9;    // word 4
    f[12] = 0x50, f[13] = 0x06;  // word 6
    f[15] = 3;                   // off condition
    receive(f);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_JETCAT_STATUS], 11);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_JETCAT_THROTTLE], 85);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_JETCAT_PACKVOLT], 1234);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_JETCAT_PUMPVOLT], 567);
    // The top digit of the word, A, is masked off before the digits are converted.
    EXPECT_EQ(Telemetry.value[TELEM_DSM_JETCAT_RPM], 987);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_JETCAT_TEMPEGT], 650);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_JETCAT_OFFCOND], 3);
    for (int id = TELEM_DSM_JETCAT_STATUS; id <= TELEM_DSM_JETCAT_OFFCOND; id++)
        EXPECT_TRUE(updated(id)) << id;
}

TEST_F(Dsm2TelemetryTest, SpeedControllerFrameScalesItsBytes)
{
    Bytes f = words(0x20, {1234, 1650, 450, 2500, 380});
    // The first five fields are words in bytes 2 to 11; the last four are single bytes with
    // factors of their own: 40 stays 40, and 100, 150 and 200 are multiplied by 5.
    f[12] = 40;
    f[13] = 100;
    f[14] = 150;
    f[15] = 200;
    receive(f);
    // The frame holds tens of revolutions, so 1234 becomes 12340.
    EXPECT_EQ(Telemetry.value[TELEM_DSM_ESC_RPM], 12340);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_ESC_VOLT1], 1650);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_ESC_TEMP1], 450);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_ESC_AMPS1], 2500);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_ESC_TEMP2], 380);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_ESC_AMPS2], 40);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_ESC_VOLT2], 500);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_ESC_THROTTLE], 750);
    EXPECT_EQ(Telemetry.value[TELEM_DSM_ESC_OUTPUT], 1000);
    for (int id = TELEM_DSM_ESC_AMPS1; id <= TELEM_DSM_ESC_OUTPUT; id++)
        EXPECT_TRUE(updated(id)) << id;
}

TEST_F(Dsm2TelemetryTest, GpsFramesGiveSpeedTimeSatellitesAndPosition)
{
    // Status: speed 012.3 knots, 14:25:36, 9 satellites, altitude high digits 01
    Bytes st(16, 0);
    st[0] = 0x17;
    st[2] = 0x23, st[3] = 0x01;  // word 1 = 0x0123
    st[5] = 0x36;
    st[6] = 0x25;
    st[7] = 0x14;
    st[8] = 0x09;
    st[9] = 0x01;
    receive(st);
    // 123 tenths of a knot give 6327 mm/s after the division truncates.
    EXPECT_EQ(Telemetry.gps.velocity, 123u * 5556 / 108);
    // Seconds take the low six bits, minutes the next six, and hours start at bit 12.
    EXPECT_EQ(Telemetry.gps.time, 36u | 25u << 6 | 14u << 12);
    EXPECT_EQ(Telemetry.gps.satcount, 9);
    EXPECT_TRUE(updated(TELEM_GPS_SPEED));
    EXPECT_TRUE(updated(TELEM_GPS_TIME));
    EXPECT_TRUE(updated(TELEM_GPS_SATCOUNT));
    advance(kFrame - 11000);

    // Position: altitude 0x2345 below the kept 01 (1234.5 m), 13 deg 22.0576' S, 113 deg 5.1000' E, heading 270.5
    Bytes pos(16, 0);
    pos[0] = 0x16;
    pos[2] = 0x45, pos[3] = 0x23;
    pos[4] = 0x76, pos[5] = 0x05, pos[6] = 0x22, pos[7] = 0x13;
    pos[8] = 0x00, pos[9] = 0x10, pos[10] = 0x05, pos[11] = 0x13;
    pos[12] = 0x05, pos[13] = 0x27;
    pos[15] = 0x02 | 0x04;       // east, +100 degrees, south, above sea level
    // Bit 0x04 supplies the hundred that two digits of degrees cannot hold, so 13 is read as 113.
    receive(pos);
    // The status frame must come first: its 01 and the 2345 of this frame make 12345 tenths of a
    // metre, stored in millimetres.
    EXPECT_EQ(Telemetry.gps.altitude, 1234500);
    // Positions are in thousandths of an arc second: 13 * 3600000 + 220576 * 6 = 48123456,
    // negative for south.
    EXPECT_EQ(Telemetry.gps.latitude, -48123456);
    EXPECT_EQ(Telemetry.gps.longitude, 113 * 3600000 + 51000 * 6);
    EXPECT_EQ(Telemetry.gps.heading, 2705);
    for (int id : {TELEM_GPS_ALT, TELEM_GPS_LAT, TELEM_GPS_LONG, TELEM_GPS_HEADING})
        EXPECT_TRUE(updated(id)) << id;
    advance(kFrame - 11000);

    // North, west, below sea level
    pos[15] = 0x01 | 0x80;
    receive(pos);
    EXPECT_EQ(Telemetry.gps.altitude, -1234500);
    EXPECT_EQ(Telemetry.gps.latitude, 48123456);
    EXPECT_EQ(Telemetry.gps.longitude, -(13 * 3600000 + 51000 * 6));
}

TEST_F(Dsm2TelemetryTest, TwoPacketFramesListenAfterEachPacket)
{
    // SetUp has already started a one-packet frame, so that run is ended before the channel count
    // is changed.
    DSM2_Cmds(PROTOCMD_DEINIT);
    Model.num_channels = 12;
    start();
    to_first_data();
    advance(15010 + 1550 + 4840 - 1);   // the second window closes at 21400
    // The reply is queued one tick before the window after the second packet closes, so only that
    // window can deliver it.
    receive(words(0x11, {77}));
    EXPECT_EQ(Telemetry.value[TELEM_DSM_AIRSPEED], 77);
}

TEST(Dsm2Emulated, NoReceiverAnswersSoNothingIsParsed)
{
    CLOCK_UseManualClock();
    memset(&Model, 0, sizeof(Model));
    // Zeroed here because without the fixture values left by an earlier test would still be in the
    // record.
    memset(&Telemetry, 0, sizeof(Telemetry));
    Model.protocol = PROTOCOL_DSMX;
    Model.num_channels = 12;
    Model.proto_opts[0] = 1;
    DSM2_Cmds(PROTOCMD_INIT);
    // Runs through five two-packet frames with the return link on and no scripted replies, so the
    // receive path works on what the emulated chip itself returns.
    CLOCK_AdvanceMs(20000 + 5 * kFrame);
    DSM2_Cmds(PROTOCMD_DEINIT);
    for (int id = 0; id < TELEM_NUM_VALUES; id++)
        EXPECT_EQ(Telemetry.value[id], 0) << id;
}

}  // namespace
