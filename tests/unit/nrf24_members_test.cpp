// Every member of the nRF24L01 family against its row of the family table,
// measured on the radio trace: payload length, address width, data rate,
// period between data payloads, channel counts, bind packets, options.
#include <algorithm>
#include <numeric>

#include "nrf24_test_util.h"

namespace {

using nrftest::Payload;

// Stands in for a count in Row::bind_packets. It is negative, so it can't equal a real number of
// packets, and the bind test takes a separate branch for it.
constexpr int ENDLESS = -1;
// These are the bits of RF_SETUP that survive the mask 0x28. A register value of 0x07 gives R1M,
// 0x0F gives R2M and 0x27 gives R250K, because the power bits fall outside the mask.
constexpr u8 R1M = 0x00, R2M = 0x08, R250K = 0x20;

// Both tables fill this struct by position, so a field that is added or moved has to be added or
// moved in each row of kRows and kVariants too.
struct Row {
    const char *name;
    Protocols protocol;
    ProtoCmdsFn handler;
    bool xn297;
    u8 payload;                 // bytes of a data payload (the XN297 payload without address and CRC)
    u8 addr_width;              // bytes of the data address
    u8 rate;                    // RF_SETUP & 0x28 in the data phase
    // The order within the cycle isn't checked. check_data tests that each step is one of these
    // values and that one cycle adds up to their sum.
    std::vector<u32> periods;   // µs between data payloads, one cycle
    int numchan, default_numchan;
    int bind_packets;           // payloads of a bind asked for; ENDLESS when it waits for the receiver
    std::vector<std::string> options;
    // Entry i goes to Model.proto_opts[i]. An empty list leaves the options as the fixture set
    // them.
    std::vector<s16> opts;      // option values for the measurement
    // Read by check_data alone. The other tests either leave the ID as it is or set their own.
    u32 fixed_id;               // fixed ID for the data measurement
};

// The name has to equal the member's entry in ProtocolNames, and it also becomes the test name.
// SLT has 0 bind packets because it reports no binding period: its bind packets go out between
// data payloads on channel 80, and check_data filters them out there. ESky's 1000 also selects the
// longer run in the bind test.
const Row kRows[] = {
    {"V202", PROTOCOL_V202, V202_Cmds, false, 16, 5, R1M, {4000}, 12, 6, 5, {"Format", "Re-bind", "250kbps"}, {}, 0},
    {"SLT", PROTOCOL_SLT, SLT_Cmds, false, 7, 4, R250K, {1000, 1000, 20000}, 6, 6, 0, {}, {}, 0},
    {"HiSky", PROTOCOL_HiSky, HiSky_Cmds, false, 10, 5, R1M, {1000}, 7, 6, 5, {"Format"}, {}, 0},
    {"YD717", PROTOCOL_YD717, YD717_Cmds, false, 8, 5, R1M, {1000}, 9, 5, 5, {"Format", "USE A.ACK"}, {0, 1}, 0},
    {"SymaX", PROTOCOL_SymaX, SYMAX_Cmds, false, 10, 5, R250K, {4000}, 9, 6, 4, {"SymaX5C"}, {}, 0},
    {"CFlie", PROTOCOL_CFlie, CFlie_Cmds, false, 9, 5, R1M, {10000}, 5, 5, 1, {"Telemetry"}, {}, 180},
    {"H377", PROTOCOL_H377, H377_Cmds, false, 10, 5, R1M, {900}, 6, 6, 5, {}, {}, 0},
    {"HM830", PROTOCOL_HM830, HM830_Cmds, false, 7, 5, R1M, {20000}, 5, 5, 1, {}, {}, 0},
    {"KN", PROTOCOL_KN, KN_Cmds, false, 16, 5, R250K, {2000}, 11, 11, 5, {"Re-bind", "1Mbps", "Format", "DynTrim"}, {}, 0},
    {"ESky150", PROTOCOL_ESKY150, ESKY150_Cmds, false, 15, 4, R2M, {4800}, 7, 4, 5, {"Re-bind"}, {}, 0},
    {"ESky", PROTOCOL_ESKY, ESKY_Cmds, false, 13, 4, R1M, {3333}, 6, 6, 1000, {}, {}, 0},
    {"BlueFly", PROTOCOL_BLUEFLY, BlueFly_Cmds, false, 12, 5, R250K, {600}, 6, 6, 5, {}, {}, 0},
    {"CX10", PROTOCOL_CX10, CX10_Cmds, true, 15, 5, R1M, {1316}, 12, 5, 4, {"Format"}, {}, 0},
    {"CG023", PROTOCOL_CG023, CG023_Cmds, true, 15, 5, R1M, {8200}, 9, 9, 20, {"Format", "Dyn Trims"}, {}, 0},
    {"HonTai", PROTOCOL_HONTAI, HonTai_Cmds, true, 12, 5, R1M, {150}, 11, 11, 20, {"Format"}, {}, 0},
    {"FY326", PROTOCOL_FY326, FY326_Cmds, false, 15, 3, R250K, {1500}, 11, 11, ENDLESS, {"Format", "Expert"}, {}, 0},
    {"Bayang", PROTOCOL_BAYANG, Bayang_Cmds, true, 15, 5, R1M, {900}, 11, 11, 3, {"Telemetry"}, {}, 0},
    {"H8-3D", PROTOCOL_H8_3D, H8_3D_Cmds, true, 20, 5, R1M, {450}, 11, 11, 10, {}, {}, 0},
    {"MJXq", PROTOCOL_MJXQ, MJXq_Cmds, true, 16, 5, R1M, {150}, 12, 12, 20, {"Format"}, {}, 0},
    {"MT99XX", PROTOCOL_MT99XX, MT99XX_Cmds, true, 9, 5, R1M, {2625}, 9, 9, 20, {"Format"}, {}, 0},
    {"ASSAN", PROTOCOL_ASSAN, ASSAN_Cmds, false, 20, 4, R250K, {2000, 10000}, 8, 8, ENDLESS, {}, {}, 0},
    {"FQ777", PROTOCOL_FQ777, FQ777_Cmds, false, 10, 5, R250K, {2000}, 10, 10, 20, {"Format"}, {}, 0},
    {"iNAV", PROTOCOL_INAV, INAV_Cmds, false, 16, 5, R250K, {4000}, 16, 16, 1, {"Telemetry", "RxTx Addr1", "RxTx Addr2"},
     {}, 0},
    {"Q303", PROTOCOL_Q303, Q303_Cmds, true, 10, 5, R250K, {1500}, 11, 11, 4, {"Format"}, {}, 0},
};

// GoogleTest finds this overload through the namespace of Row and uses it to print a parameter.
// Without it, a failure would show the raw bytes of the struct.
void PrintTo(const Row &r, std::ostream *os)
{
    *os << r.name;
}

// Adds a count of payload writes to the trace of NrfFixture. run_ms sorts the writes into bind and
// data as the clock runs, and check_data later looks the same writes up in payloads() by number.
// GoogleTest builds a new fixture object for each test, so the counters start at zero.
class MemberBase : public nrftest::NrfFixture {
protected:
    // Has to run before the first handler call that starts the member, so that the start sees
    // these options. Slots beyond r.opts keep their values.
    void prepare(const Row &r)
    {
        Model.protocol = r.protocol;
        for (size_t i = 0; i < r.opts.size(); i++)
            Model.proto_opts[i] = r.opts[i];
    }
    // Runs ms one millisecond at a time; payloads written while a binding period ran count as bind packets.
    void run_ms(u32 ms)
    {
        for (u32 i = 0; i < ms; i++) {
            // Sampled before the step, so a payload sent in the very step that ends the binding
            // still counts as a bind packet. Sampling after the step would lose the last one.
            const bool binding = PROTOCOL_Binding() != 0;
            advance(1);
            // The position is kept between steps, so a trace entry is looked at once. Writes made
            // inside the handler call itself are picked up in the first step.
            for (; scanned < trace.size(); scanned++) {
                const auto &o = trace[scanned].out;
                // This must stay the same test as in payloads(). The running number seen is then
                // also the index of that write in the vector payloads() returns.
                if (!o.empty() && o[0] == W_TX_PAYLOAD)
                    (binding ? bind_idx : data_idx).push_back(seen++);
            }
        }
    }
    // Call it once per fixture, on a fresh trace. It selects the protocol, starts it and runs the
    // clock itself.
    Payload check_data(const Row &r);
    // Indices into the result of payloads(), in order of sending.
    std::vector<size_t> bind_idx, data_idx;
    // scanned counts trace entries and seen counts payload writes. A test that uses run_ms must
    // not clear the trace in between, or both would point at the wrong entries.
    size_t scanned = 0, seen = 0;
};

// The parameter is the whole row, so each TEST_P of this suite runs once per entry of kRows.
class MemberTest : public MemberBase, public ::testing::WithParamInterface<Row> {};

// For a plain member the chip payload is the payload. An XN297 member packs address, payload and a
// two-byte CRC into it, with one more byte in front when the address has 3 bytes. A 22-byte chip
// payload with a 5-byte address therefore holds 22 - 5 - 2 = 15 bytes, the value in the CX10 row.
u8 payload_len(const Row &r, const Payload &p)
{
    if (!r.xn297)
        return (u8)p.bytes.size();
    // SETUP_AW holds the address width minus 2, so a register value of 3 means 5 bytes.
    const int aw = p.aw + 2;
    return (u8)(p.bytes.size() - aw - 2 - (aw == 3 ? 1 : 0));
}

// Measures the data payloads of r on the trace against its row; the last payload measured.
Payload MemberBase::check_data(const Row &r)
{
    prepare(r);
    Model.fixed_id = r.fixed_id;
    r.handler(PROTOCMD_INIT);
    const u32 longest = *std::max_element(r.periods.begin(), r.periods.end());
    // The start value 0u makes the sum a u32, the type of the time differences it is compared
    // with.
    const u32 cycle = std::accumulate(r.periods.begin(), r.periods.end(), 0u);
    // One clock millisecond stands for one protocol microsecond, so the periods of the table can
    // be used as run time directly. The fixed part leaves room for binding and the rest adds eight
    // cycles: HM830 with its period of 20000 runs for 60000 + 160000 = 220000 steps.
    run_ms(60000 + cycle * 8);
    // Members that wait for their receiver are measured on their bind packets
    const auto &idx = data_idx.size() >= 6 ? data_idx : bind_idx;
    // Has to be taken after the run, since the indices collected by run_ms refer to the complete
    // list.
    auto all = payloads();
    std::vector<Payload> data;
    // An SLT bind packet between two data payloads would split one period into two steps that
    // aren't in the table.
    for (size_t n : idx)
        if (r.protocol != PROTOCOL_SLT || all[n].channel != 80)   // SLT's bind packet rides along
            data.push_back(all[n]);
    EXPECT_GE(data.size(), 6u) << r.name;
    // EXPECT_GE records the failure but goes on, so the function has to leave by itself before
    // data.back() is used on what may be an empty list. The empty payload returned tells the
    // caller that there is nothing to decode.
    if (data.size() < 6)
        return {};
    const Payload &last = data.back();
    // The last payload is compared because payloads() gives it the register values in force at
    // that moment, after all the settings made during start and binding.
    EXPECT_EQ(payload_len(r, last), r.payload) << r.name;
    EXPECT_EQ(last.aw + 2, r.addr_width) << r.name;
    EXPECT_EQ(last.rf_setup & 0x28, r.rate) << r.name;
    std::vector<u32> diffs;
    // Takes the steps of the last two cycles, well away from the start. With one period that is
    // two steps; with the three of SLT it is six.
    for (size_t n = data.size() - 1 - r.periods.size() * 2; n + 1 < data.size(); n++)
        diffs.push_back(data[n + 1].ms - data[n].ms);
    // The window may begin anywhere in the cycle, so a step just has to be one of the listed
    // periods. That alone would accept three SLT steps of 20000 in a row; the sum over one cycle,
    // 22000, rules this out.
    for (u32 d : diffs)
        EXPECT_NE(std::find(r.periods.begin(), r.periods.end(), d), r.periods.end()) << r.name << " period " << d;
    // A whole cycle of steps between packet k and k + cycle length
    EXPECT_EQ(data.back().ms - data[data.size() - 1 - r.periods.size()].ms, cycle) << r.name;
    EXPECT_LE(longest, cycle);
    return last;
}

// Starts the member with PROTOCMD_INIT. The bind test below starts it with PROTOCMD_BIND.
TEST_P(MemberTest, DataPayloadsHaveTheTableLengthAddressRateAndPeriod)
{
    check_data(GetParam());
}

// The rows of the family table that an option (or the fixed ID) changes.
struct Variant {
    // Here name is just a label for the test and its messages. The channel counts, bind packets
    // and option names of a variant aren't compared with anything.
    Row row;
    // Looked at only when row.xn297 is set.
    bool scrambled;   // XN297 frames scrambled
};

// The position in opts selects the option: for KN, {0, 1, 0} sets the second option, 1Mbps, and
// {0, 0, 1} the third, Format. The CFlie rows change the fixed ID instead: 180 in kRows gives 1M,
// 242 here gives 2M and 42 gives 250K. Rows such as Q303 with option 0 repeat the values of kRows
// so that their scrambling gets checked as well.
const Variant kVariants[] = {
    {{"HiSky HK310", PROTOCOL_HiSky, HiSky_Cmds, false, 10, 5, R250K, {1000}, 7, 6, 5, {}, {1}, 0}, false},
    {{"SymaX5C", PROTOCOL_SymaX, SYMAX_Cmds, false, 16, 5, R1M, {4000}, 9, 6, 4, {}, {1}, 0}, false},
    {{"KN 1Mbps", PROTOCOL_KN, KN_Cmds, false, 16, 5, R1M, {2000}, 11, 11, 5, {}, {0, 1, 0}, 0}, false},
    {{"KN Feilun", PROTOCOL_KN, KN_Cmds, false, 16, 5, R250K, {1200}, 11, 11, 5, {}, {0, 0, 1}, 0}, false},
    {{"CFlie 2M", PROTOCOL_CFlie, CFlie_Cmds, false, 9, 5, R2M, {10000}, 5, 5, 1, {}, {}, 242}, false},
    {{"CFlie 250k", PROTOCOL_CFlie, CFlie_Cmds, false, 9, 5, R250K, {10000}, 5, 5, 1, {}, {}, 42}, false},
    {{"CX10 Blue-A", PROTOCOL_CX10, CX10_Cmds, true, 19, 5, R1M, {6000}, 12, 5, ENDLESS, {}, {1}, 0}, true},
    {{"CX10 Q282", PROTOCOL_CX10, CX10_Cmds, true, 21, 5, R1M, {1316}, 12, 5, 4, {}, {3}, 0}, true},
    {{"CX10 Q242", PROTOCOL_CX10, CX10_Cmds, true, 21, 5, R1M, {1316}, 12, 5, 4, {}, {7}, 0}, true},
    {{"CG023 YD829", PROTOCOL_CG023, CG023_Cmds, true, 15, 5, R1M, {4100}, 9, 9, 20, {}, {1}, 0}, true},
    {{"FY326 FY319", PROTOCOL_FY326, FY326_Cmds, false, 15, 5, R250K, {1500}, 11, 11, ENDLESS, {}, {1}, 0}, false},
    {{"MJXq E010", PROTOCOL_MJXQ, MJXq_Cmds, true, 16, 5, R250K, {150}, 12, 12, 20, {}, {5}, 0}, true},
    {{"MT99XX", PROTOCOL_MT99XX, MT99XX_Cmds, true, 9, 5, R1M, {2625}, 9, 9, 20, {}, {0}, 0}, true},
    {{"MT99XX YZi6S", PROTOCOL_MT99XX, MT99XX_Cmds, true, 9, 5, R250K, {3125}, 9, 9, 20, {}, {2}, 0}, false},
    {{"Q303", PROTOCOL_Q303, Q303_Cmds, true, 10, 5, R250K, {1500}, 11, 11, 4, {}, {0}, 0}, false},
    {{"Q303 CX35", PROTOCOL_Q303, Q303_Cmds, true, 11, 5, R1M, {3000}, 11, 11, 4, {}, {1}, 0}, true},
    {{"Bayang", PROTOCOL_BAYANG, Bayang_Cmds, true, 15, 5, R1M, {900}, 11, 11, 3, {}, {0}, 0}, true},
    {{"Bayang telemetry", PROTOCOL_BAYANG, Bayang_Cmds, true, 15, 5, R1M, {2250}, 11, 11, 3, {}, {1}, 0}, true},
};

// The parameter is an index into kVariants, not the variant itself.
class VariantRows : public MemberBase, public ::testing::WithParamInterface<size_t> {};

TEST_P(VariantRows, OptionsChangeLengthRatePeriodAndScrambling)
{
    const Variant &v = kVariants[GetParam()];
    const Payload last = check_data(v.row);
    // The bytes are empty when check_data found too few payloads and has already reported it.
    if (v.row.xn297 && !last.bytes.empty()) {
        // The flag selects the table whose value is combined with the CRC, so a frame decoded with
        // the wrong flag fails the CRC check. For a 5-byte address and 15 payload bytes the entry
        // used is 5 - 3 + 15 = 17, which differs between the two tables.
        const auto frame = nrftest::decode_xn297(last.bytes, last.aw + 2, v.scrambled);
        EXPECT_TRUE(frame.crc_ok) << v.row.name << (v.scrambled ? " scrambled" : " unscrambled");
    }
}

// Range leaves out its upper end, so the element count is the right limit and new variants are
// included without a change here.
INSTANTIATE_TEST_SUITE_P(Family, VariantRows, ::testing::Range<size_t>(0, sizeof(kVariants) / sizeof(kVariants[0])),
                         [](const ::testing::TestParamInfo<size_t> &info) {
                             std::string n = kVariants[info.param].row.name;
                             // GoogleTest allows no spaces or hyphens in a test name: "MJXq E010"
                             // becomes MJXqE010. The names must still differ after this. The cast
                             // is needed because isalnum is undefined for negative char values.
                             n.erase(std::remove_if(n.begin(), n.end(), [](char c) { return !isalnum((unsigned char)c); }),
                                     n.end());
                             return n;
                         });

TEST_P(MemberTest, BindSendsTheTableNumberOfBindPackets)
{
    const Row &r = GetParam();
    prepare(r);
    r.handler(PROTOCMD_BIND);
    // A member that waits for its receiver must report this at once, before the clock has moved.
    // The same value is expected again after the run.
    if (r.bind_packets == ENDLESS) {
        EXPECT_EQ(PROTOCOL_Binding(), BIND_FOREVER) << r.name;
    }
    // The run must outlast the binding and leave time for a data payload. ESky sends 1000 bind
    // packets 3333 apart, about 3333000 steps, so 250000 would end in the middle of its binding.
    run_ms(r.bind_packets == 1000 ? 3400000 : 250000);
    if (r.bind_packets == ENDLESS) {
        EXPECT_GE(bind_idx.size(), 10u) << r.name;
        EXPECT_EQ(PROTOCOL_Binding(), BIND_FOREVER) << r.name;
        EXPECT_TRUE(data_idx.empty()) << r.name;
    } else {
        // An exact count, so one packet too many fails just like one too few. For SLT it means
        // that no payload at all may fall into a binding period.
        EXPECT_EQ((int)bind_idx.size(), r.bind_packets) << r.name;
        EXPECT_EQ(PROTOCOL_Binding(), 0u) << r.name;
        EXPECT_FALSE(data_idx.empty()) << r.name;
    }
}

TEST_P(MemberTest, HandlerAnswersChannelCountsOptionsAndStops)
{
    const Row &r = GetParam();
    prepare(r);
    // A value that can be recognised in the answer to PROTOCMD_CURRENT_ID below.
    Model.fixed_id = 77;
    EXPECT_EQ(r.handler(PROTOCMD_NUMCHAN), r.numchan) << r.name;
    EXPECT_EQ(r.handler(PROTOCMD_DEFAULT_NUMCHAN), r.default_numchan) << r.name;
    EXPECT_EQ(r.handler(PROTOCMD_CURRENT_ID), 77) << r.name;
    EXPECT_STREQ(ProtocolNames[r.protocol], r.name);
    std::vector<std::string> names;
    // The handler answers with a plain integer, which for this command carries a pointer. It may
    // be null for a member without options, and the loop checks for that.
    const char *const *opts = (const char *const *)r.handler(PROTOCMD_GETOPTIONS);
    // The list holds groups of a name, its values and a null, with one more null at the end. For
    // {"Format", "a", "b", null, null} the inner loop stops at index 3 and the outer step moves to
    // index 4, which ends the walk.
    for (int i = 0; opts && opts[i]; i++) {
        names.push_back(opts[i]);
        int values = 0;
        for (i++; opts[i]; i++)
            values++;
        EXPECT_GE(values, 1) << r.name << " " << names.back();
    }
    EXPECT_EQ(names, r.options) << r.name;
    const bool telemetry = r.protocol == PROTOCOL_BAYANG || r.protocol == PROTOCOL_CFlie || r.protocol == PROTOCOL_INAV;
    EXPECT_EQ(r.handler(PROTOCMD_TELEMETRYSTATE) != PROTO_TELEM_UNSUPPORTED, telemetry) << r.name;
    r.handler(PROTOCMD_INIT);
    const int stopped = r.handler(PROTOCMD_DEINIT);
    // The two members that answer 0 are ESky and CFlie. CFlie gets no help with its timer below,
    // so it has to fall silent by itself all the same.
    const int expected = r.protocol == PROTOCOL_ESKY || r.protocol == PROTOCOL_CFlie ? 0 : 1;
    EXPECT_EQ(stopped, expected) << r.name;
    if (r.protocol == PROTOCOL_ESKY)
        CLOCK_StopTimer();   // ESky leaves the command to the framework, which stops the timer itself
    // Nothing has been collected up to here, so this count is 0 and the check below allows no
    // payload write in the trace at all.
    const size_t before = payloads().size();
    // Longer than the longest step in the table, 20000 for SLT and HM830, so a timer left running
    // would have come due.
    advance(30000);
    EXPECT_EQ(payloads().size(), before) << r.name << " still sends after DEINIT";
}

// Only the members with a bind of their own take a bind flag; every other
// member binds on each start, so its button re-initialises.
TEST_P(MemberTest, AutobindIsOnExactlyForMembersWithoutASeparateBind)
{
    const Row &r = GetParam();
    prepare(r);
    static const Protocols separate[] = {PROTOCOL_V202, PROTOCOL_KN,      PROTOCOL_ESKY150, PROTOCOL_ESKY,
                                         PROTOCOL_BLUEFLY, PROTOCOL_HiSky, PROTOCOL_H377,   PROTOCOL_ASSAN};
    // A member found in the list has to answer 0; one that isn't, such as SLT, has to answer 1.
    const bool own_bind = std::find(std::begin(separate), std::end(separate), r.protocol) != std::end(separate);
    EXPECT_EQ(r.handler(PROTOCMD_CHECK_AUTOBIND), own_bind ? 0 : 1) << r.name;
}

TEST_P(MemberTest, ChipSetUpAndBankStepRunOnEveryStart)
{
    const Row &r = GetParam();
    prepare(r);
    // The first pass starts with INIT and the second with BIND on the same, already running
    // member. A setup done just once after power-on would fail the second pass.
    for (int start = 0; start < 2; start++) {
        // Cleared so that the writes of the first start aren't counted again in the second.
        trace.clear();
        r.handler(start ? PROTOCMD_BIND : PROTOCMD_INIT);
        // The clock doesn't move here, so the setup has to be complete when the handler returns.
        collect();
        // The bank switch of the BK2421 step, twice, on every start
        const auto lines = hex();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "50 53"), 2) << r.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Family, MemberTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row> &info) {
                             std::string n = info.param.name;
                             // The hyphen of H8-3D isn't allowed in a test name, which becomes
                             // H83D.
                             n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
                             return n;
                         });

}  // namespace
