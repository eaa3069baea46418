// The data logger: record layout, appending to the prepared file, erasing.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "datalog.h"
#include "mixer.h"
#include "target.h"
#include "telemetry.h"
#include "timer.h"

namespace {

// Drives the data logger with a hand-advanced clock and checks the bytes it leaves in datalog.bin,
// or the space it reports as left. A test prepares the file, selects items, sets input values,
// calls init_quietly() and then run(), which moves the clock and gives the logger its passes. The
// file holds sessions: a 19-byte header with the rate and the selection mask, then records that
// begin with 0xFF, with zeros as free space. Further tests build large files to check how the end
// of the data is found, and run the CSV converter on files the logger wrote. Model, Transmitter,
// Telemetry and the mixer inputs are globals, so the fixture sets them afresh for each test.
const int ENABLE_SW = 10;    // SW A position 1

// Declared ahead because the GPS test calls it before its definition among the converter tests.
std::string run_tool(const std::string &args);

// Gives each test its own temporary directory as the working directory, so the relative name
// datalog.bin refers to a separate file every time.
class DatalogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CLOCK_UseManualClock();
        char tmpl[] = "/tmp/corvantis-dlog-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        memset(&Model, 0, sizeof(Model));
        memset(&Transmitter, 0, sizeof(Transmitter));
        // Has to follow the memset of Model, which would set these limits back to 0.
        for (auto &l : Model.limits) {
            l.servoscale = 100;
            l.max = 250;
            l.min = 250;
        }
        for (int i = 0; i < NUM_SOURCES; i++)
            MIXER_GetInputs()[i] = 0;
        // Logging is on by default: the enable source is switch A position 1, and its input is set
        // to 10000, full scale. The loop above zeroes the inputs, so this has to come after it.
        Model.datalog.enable = ENABLE_SW;
        set_source(ENABLE_SW, 10000);
        memset(&Telemetry, 0, sizeof(Telemetry));
        TELEMETRY_SetType(TELEM_DEVO);
    }
    // The order matters: unlink uses a relative name and needs the old working directory, and
    // rmdir removes only an empty directory. A missing file makes unlink fail, which is harmless
    // here.
    void TearDown() override
    {
        unlink("datalog.bin");
        ASSERT_EQ(chdir("/"), 0);
        rmdir(dir.c_str());
    }
    static void set_source(int src, s32 v) { MIXER_GetInputs()[src] = v; }
    // Replaces the whole selection rather than adding to it. The logger is not told; a test of an
    // announced change calls DATALOG_UpdateState itself.
    static void select(std::initializer_list<unsigned> items)
    {
        memset(Model.datalog.source, 0, sizeof(Model.datalog.source));
        for (unsigned i : items)
            DATALOG_ApplyMask(i, 1);
    }
    // The logger fills an existing file and does not create or grow one, so the size given here is
    // the capacity of the log.
    static void make_file(const std::vector<u8> &bytes)
    {
        FILE *f = fopen("datalog.bin", "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    // Returns an empty vector for a missing file as well as for an empty one.
    static std::vector<u8> read_file()
    {
        std::vector<u8> out;
        FILE *f = fopen("datalog.bin", "rb");
        if (!f)
            return out;
        // An int keeps a 0xFF byte apart from EOF. With a char type, reading could stop at the
        // first record, since records begin with 0xFF.
        int c;
        while ((c = fgetc(f)) != EOF)
            out.push_back((u8)c);
        fclose(f);
        return out;
    }
    // DATALOG_Init prints a line about its items; capturing it keeps it out of the test output.
    // Calling this again on the same file acts as a later start of the logger and opens a new
    // session.
    static void init_quietly()
    {
        testing::internal::CaptureStdout();
        DATALOG_Init();
        testing::internal::GetCapturedStdout();
    }
    // Runs n low-priority passes, 100 ms apart.
    static void run(int n)
    {
        // The clock moves before the update, so the first pass after init runs at 0.1 s and passes
        // k and k + 10 lie one second apart.
        for (int k = 0; k < n; k++) {
            CLOCK_AdvanceMs(100);
            DATALOG_Update();
        }
    }
    // Builds the header expected for the current Model: two fixed bytes, the rate and the 16 mask
    // bytes, 19 in all. Call it after the selection and rate under test are set and before they
    // change again.
    static std::vector<u8> header()
    {
        std::vector<u8> h = {0x02, 0xA9, Model.datalog.rate};
        h.insert(h.end(), Model.datalog.source, Model.datalog.source + NUM_DATALOG_BYTES);
        return h;
    }
    std::string dir;
};

TEST_F(DatalogTest, Timer1AndChannel1GiveFourByteRecordsAfterAHeader)
{
    make_file(std::vector<u8>(100, 0));
    select({DLOG_TIMERS, DLOG_CHANNELS});
    Model.timer[0] = {0, 0, 300, 0, TIMER_COUNTDOWN};
    TIMER_Init();
    // Source 28 is channel 1, and the sources of the other channels follow it. 10000 stands for
    // 100 %, so 5000 is logged as 50.
    set_source(28, 5000);
    init_quietly();
    run(1);
    std::vector<u8> f = read_file();
    ASSERT_EQ(f.size(), 100u);
    std::vector<u8> expect = header();
    // 300 is 0x012C and is stored low byte first. With the 0xFF marker and the channel byte the
    // record takes 4 bytes.
    expect.insert(expect.end(), {0xFF, 0x2C, 0x01, 50});    // 300 s, 50 %
    // Padding the expected bytes to the file size also checks that nothing is written after the
    // record.
    expect.resize(100, 0);
    EXPECT_EQ(f, expect);
    EXPECT_EQ(DATALOG_Remaining(), 100u - 19 - 4);
}

struct PercentCase {
    s32 value;
    s8 logged;
};

class DatalogPercentTest : public DatalogTest, public ::testing::WithParamInterface<PercentCase> {};

// The input is divided by 100, dropping the fraction toward zero, then held to the range of a
// signed byte. So -199 gives -1, not -2, and 15000 gives 150, which becomes 127.
TEST_P(DatalogPercentTest, ChannelsAreLoggedInWholePercentClamped)
{
    make_file(std::vector<u8>(64, 0));
    select({DLOG_CHANNELS + 2});
    set_source(30, GetParam().value);
    init_quietly();
    run(1);
    std::vector<u8> f = read_file();
    EXPECT_EQ(f[19], 0xFF);
    EXPECT_EQ((s8)f[20], GetParam().logged);
    // A single channel makes a two-byte record, so the byte after it must still be zero.
    EXPECT_EQ(f[21], 0);
}

INSTANTIATE_TEST_SUITE_P(Values, DatalogPercentTest,
                         ::testing::Values(PercentCase{15000, 127}, PercentCase{-10000, -100}, PercentCase{-15000, -128},
                                           PercentCase{199, 1}, PercentCase{-199, -1}, PercentCase{10000, 100}),
                         [](const auto &info) {
                             // gtest allows only letters, digits and underscores in test names, so
                             // the sign is spelled out: -199 becomes Minus199.
                             s32 v = info.param.value;
                             return (v < 0 ? "Minus" : "Plus") + std::to_string(v < 0 ? -v : v);
                         });

TEST_F(DatalogTest, InputsAreLoggedAsPercentOfTheirSource)
{
    make_file(std::vector<u8>(64, 0));
    // Input items start at source 1, so item DLOG_INPUTS + 2 is source 3. The values appear in the
    // record in item order.
    select({DLOG_INPUTS, DLOG_INPUTS + 2});     // AIL and THR
    set_source(1, -5000);
    set_source(3, 7500);
    init_quietly();
    run(1);
    std::vector<u8> f = read_file();
    EXPECT_EQ((s8)f[20], -50);
    EXPECT_EQ((s8)f[21], 75);
}

TEST_F(DatalogTest, TelemetryIsLoggedAsSixteenBitValues)
{
    make_file(std::vector<u8>(64, 0));
    select({DLOG_TELEMETRY, DLOG_TELEMETRY + 7});   // DEVO volt 1 and rpm 1
    Telemetry.value[TELEM_DEVO_VOLT1] = 1234;
    Telemetry.value[TELEM_DEVO_RPM1] = 40000;        // beyond 16 bits: kept modulo 65536
    init_quietly();
    run(1);
    std::vector<u8> f = read_file();
    // 1234 is 0x04D2 and 40000 is 0x9C40; both are stored low byte first after the 0xFF marker.
    EXPECT_EQ(std::vector<u8>(f.begin() + 19, f.begin() + 24), (std::vector<u8>{0xFF, 0xD2, 0x04, 0x40, 0x9C}));
}

TEST_F(DatalogTest, GpsFieldsAreLoggedInThirtyTwoBitsFromTheTelemetryStore)
{
    make_file(std::vector<u8>(64, 0));
    select({DLOG_GPSLOC, DLOG_GPSALT, DLOG_GPSSPEED, DLOG_GPSTIME});
    Telemetry.gps.latitude = -123456789;
    Telemetry.gps.longitude = 0x12347FFF;           // low 15 bits all ones: a real reading all the same
    Telemetry.gps.altitude = -5000;
    Telemetry.gps.velocity = 4000000000u;
    Telemetry.gps.time = 0xDEADBEEF;
    init_quietly();
    run(1);
    std::vector<u8> f = read_file();
    // After the marker come latitude, longitude, altitude, speed and time, 4 bytes each and low
    // byte first, 21 bytes in all. For example -5000 is 0xFFFFEC78 and is stored as 78 EC FF FF.
    std::vector<u8> expect = {0xFF, 0xEB, 0x32, 0xA4, 0xF8, 0xFF, 0x7F, 0x34, 0x12, 0x78, 0xEC, 0xFF, 0xFF,
                              0x00, 0x28, 0x6B, 0xEE, 0xEF, 0xBE, 0xAD, 0xDE};
    EXPECT_EQ(std::vector<u8>(f.begin() + 19, f.begin() + 19 + 21), expect);
    // The single position item becomes two columns. Position and altitude must come back signed
    // but speed and time unsigned, or 4000000000 would turn negative.
    EXPECT_EQ(run_tool(dir + "/datalog.bin"),
              "Session,Time,GPS Coords Lat,GPS Coords Lon,GPS Alt.,GPS Speed,GPS Time\n"
              "1,0,-123456789,305430527,-5000,4000000000,3735928559\n");
}

TEST_F(DatalogTest, RecordSizesFollowTheItemWidths)
{
    // A null selection stands for every item. The sizes leave out the 0xFF marker, so a record in
    // the file is one byte longer than the value returned.
    EXPECT_EQ(DATALOG_GetSize(nullptr), 201);
    u8 sel[NUM_DATALOG_BYTES] = {};
    EXPECT_EQ(DATALOG_GetSize(sel), 0);
    sel[0] = 0x0F;                  // four timers
    EXPECT_EQ(DATALOG_GetSize(sel), 8);
    memset(sel, 0, sizeof(sel));
    // Item n is bit n % 8 of byte n / 8. Position takes 8 bytes for its two coordinates; adding
    // the time brings the size to 12.
    sel[DLOG_GPSLOC / 8] = 1 << (DLOG_GPSLOC % 8);
    EXPECT_EQ(DATALOG_GetSize(sel), 8);
    sel[DLOG_GPSTIME / 8] |= 1 << (DLOG_GPSTIME % 8);
    EXPECT_EQ(DATALOG_GetSize(sel), 12);
    memset(sel, 0, sizeof(sel));
    sel[DLOG_PPM / 8] = 1 << (DLOG_PPM % 8);
    EXPECT_EQ(DATALOG_GetSize(sel), 1);
}

TEST_F(DatalogTest, InitReportsTheItemCountAndTheFullRecordSize)
{
    testing::internal::CaptureStdout();
    DATALOG_Init();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "num data: 123 data size: 201\n");
}

TEST_F(DatalogTest, RecordsFollowTheSampleRate)
{
    make_file(std::vector<u8>(200, 0));
    select({DLOG_TIMERS});
    // The first record is due on the first pass, not after a full period. The 49 passes that
    // follow reach 4.9 s after it, and one more makes the 5 s.
    Model.datalog.rate = 1;         // 5 sec
    init_quietly();
    run(1);
    EXPECT_EQ(DATALOG_Remaining(), 200u - 19 - 3);
    run(49);
    EXPECT_EQ(DATALOG_Remaining(), 200u - 19 - 3);
    run(1);
    EXPECT_EQ(DATALOG_Remaining(), 200u - 19 - 6);
}

TEST_F(DatalogTest, ChangingTheSelectionWritesANewHeaderAtLeastFourSecondsLater)
{
    make_file(std::vector<u8>(200, 0));
    select({DLOG_TIMERS});
    init_quietly();
    run(1);
    select({DLOG_TIMERS, DLOG_TIMERS + 1});
    // Tells the logger of the change, so the 4 s pause counts from here: 39 passes write nothing
    // and the 40th writes.
    DATALOG_UpdateState();
    run(39);
    EXPECT_EQ(DATALOG_Remaining(), 200u - 22);
    run(1);
    std::vector<u8> f = read_file();
    std::vector<u8> h = header();
    // The first session used 19 + 3 = 22 bytes. The second adds its own header and a record of 5
    // bytes, the marker and two timers.
    ASSERT_EQ(DATALOG_Remaining(), 200u - 22 - 19 - 5);
    EXPECT_TRUE(std::equal(h.begin(), h.end(), f.begin() + 22));
    EXPECT_EQ(f[22 + 19], 0xFF);
}

// Regression: a selection changed without telling the logger (loading another
// model) used to write records of the new size after the old header, which
// made the rest of the log unreadable.
TEST_F(DatalogTest, SelectionChangedBehindTheLoggersBackStartsANewHeader)
{
    make_file(std::vector<u8>(200, 0));
    select({DLOG_TIMERS});
    init_quietly();
    // Eleven passes cover 1.1 s and give records at 0.1 s and 1.1 s, so 25 bytes are in use.
    run(11);
    ASSERT_EQ(DATALOG_Remaining(), 200u - 19 - 2 * 3);
    select({DLOG_TIMERS, DLOG_CHANNELS, DLOG_CHANNELS + 1});
    // The pause starts at the pass that notices the change, 0.1 s after it was made, so writing
    // resumes on pass 41 rather than on pass 40 as after DATALOG_UpdateState.
    run(40);
    EXPECT_EQ(DATALOG_Remaining(), 200u - 25);      // 4 s pause as after any change
    run(1);
    std::vector<u8> f = read_file();
    std::vector<u8> h = header();
    ASSERT_EQ(DATALOG_Remaining(), 200u - 25 - 19 - 5);
    EXPECT_TRUE(std::equal(h.begin(), h.end(), f.begin() + 25));
}

TEST_F(DatalogTest, RateChangedBehindTheLoggersBackStartsANewHeader)
{
    make_file(std::vector<u8>(200, 0));
    select({DLOG_TIMERS});
    init_quietly();
    run(1);
    Model.datalog.rate = 2;
    // One pass to notice the new rate and 40 for the pause. The new header then starts at offset
    // 22, with the rate in its third byte.
    run(41);
    std::vector<u8> f = read_file();
    ASSERT_EQ(DATALOG_Remaining(), 200u - 22 - 22);
    EXPECT_EQ(f[22], 0x02);
    EXPECT_EQ(f[24], 2);
}

TEST_F(DatalogTest, NewSessionContinuesAfterTheLastRecordOfTheFile)
{
    select({DLOG_TIMERS, DLOG_CHANNELS});
    std::vector<u8> bytes = header();
    // The first record is FF 00 00 00, so zeros inside a record must not be taken for the end of
    // the data. The record length has to come from the selection in the header.
    for (int i = 0; i < 3; i++)
        bytes.insert(bytes.end(), {0xFF, (u8)i, 0, (u8)(10 * i)});
    size_t used = bytes.size();
    bytes.resize(120, 0);
    make_file(bytes);
    init_quietly();
    // Init alone finds the end of the data: 19 header bytes and three records of 4 make 31 bytes
    // used.
    EXPECT_EQ(DATALOG_Remaining(), 120u - used);
    run(1);
    std::vector<u8> f = read_file();
    // The new session starts with its own header right after the third record.
    EXPECT_EQ(f[used], 0x02);
    EXPECT_EQ(f[used + 19], 0xFF);
    // What earlier sessions wrote must stay as it was.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + (long)used, f.begin()));
}

TEST_F(DatalogTest, FileOfZerosStartsAtOffsetZero)
{
    make_file(std::vector<u8>(50, 0));
    init_quietly();
    EXPECT_EQ(DATALOG_Remaining(), 50u);
}

TEST_F(DatalogTest, SessionsAppendUntilTheFileIsFullAndNeverPastIt)
{
    make_file(std::vector<u8>(63, 0));
    select({DLOG_TIMERS, DLOG_TIMERS + 1});     // 5-byte records
    init_quietly();
    // 20 s at one record a second would make 20 records, far more than fit, so the logger has to
    // stop by itself.
    run(200);
    std::vector<u8> f = read_file();
    ASSERT_EQ(f.size(), 63u);
    // 19 header bytes, then 8 records of 5 bytes; the 4 bytes left hold no whole record.
    EXPECT_EQ(DATALOG_Remaining(), 4u);
    EXPECT_EQ(f[19 + 7 * 5], 0xFF);
    EXPECT_EQ(std::vector<u8>(f.begin() + 59, f.end()), std::vector<u8>(4, 0));
    init_quietly();                 // a later session finds the file full
    EXPECT_EQ(DATALOG_Remaining(), 4u);
    run(20);
    EXPECT_EQ(read_file(), f);
}

TEST_F(DatalogTest, HeaderAndFirstRecordMustFitTogether)
{
    make_file(std::vector<u8>(23, 0));
    select({DLOG_TIMERS, DLOG_TIMERS + 1});     // a header and a record need 24 bytes
    init_quietly();
    run(20);
    // With one byte too few the logger writes nothing at all, rather than a header without a
    // record.
    EXPECT_EQ(read_file(), std::vector<u8>(23, 0));
}

TEST_F(DatalogTest, FileFullOfRecordBytesIsFoundFull)
{
    make_file(std::vector<u8>(40, 0xFF));
    // With no header before them, 0xFF bytes count as records of one byte each, so the end of the
    // data is the end of the file.
    init_quietly();
    EXPECT_EQ(DATALOG_Remaining(), 0u);
    run(20);
    EXPECT_EQ(read_file(), std::vector<u8>(40, 0xFF));
}

// Large files are read in pieces; the end of the data must be found the same
// wherever blocks fall against the pieces (64 KB each).
struct LargeFileCase {
    const char *what;
    u32 ones;           // one-byte records (0xFF) before any header
    int header_items;   // 0: no header; else timers selected (records of 1 + 2n bytes)
    u32 records;        // records after the header
    u32 cut_header;     // > 0: the file ends this many bytes into a further header
    u32 size;           // file size (zeros after the data)
    u32 end;            // where the data ends
};

// gtest finds this overload through the namespace of the argument and prints the description of a
// failing case instead of the raw bytes of the struct.
void PrintTo(const LargeFileCase &c, std::ostream *os)
{
    *os << c.what;
}

class DatalogLargeFileTest : public DatalogTest, public testing::WithParamInterface<LargeFileCase> {};

// Builds the file from its case in order: loose 0xFF bytes, a header with its records, the start
// of a further header, then zeros. The logger gets no passes, so the space left depends only on
// the search for the end in DATALOG_Init.
TEST_P(DatalogLargeFileTest, EndOfTheDataIsFoundWhereverBlocksMeetTheReadPieces)
{
    const LargeFileCase &c = GetParam();
    std::vector<u8> bytes(c.ones, 0xFF);
    // Clears the mask first, so that exactly the first header_items timers are selected when the
    // header is built.
    select({});
    for (int i = 0; i < c.header_items; i++)
        DATALOG_ApplyMask((unsigned)i, 1);
    u8 h[DATALOG_HEADER_SIZE] = {0x02, 0xA9, Model.datalog.rate};
    memcpy(h + 3, Model.datalog.source, NUM_DATALOG_BYTES);
    if (c.header_items) {
        bytes.insert(bytes.end(), h, h + sizeof(h));
        for (u32 r = 0; r < c.records; r++) {
            bytes.push_back(0xFF);
            for (int i = 0; i < 2 * c.header_items; i++)
                bytes.push_back((u8)r);
        }
    }
    bytes.insert(bytes.end(), h, h + c.cut_header);
    // Pads or cuts depending on the case: with 43685 records of 3 bytes the data is 131074 bytes
    // long, and a size one less removes the last byte of the last record.
    bytes.resize(c.size, 0);      // zeros after the data, or the file cut short
    make_file(bytes);
    init_quietly();
    EXPECT_EQ(DATALOG_Remaining(), c.size - c.end) << c.what;
}

// The cut cases end differently: a record missing its last byte still counts as used up to the end
// of the file, while 7 bytes of a header do not count, so 7 bytes remain. In the second case the
// header begins at 65530, 6 bytes before the first 65536-byte piece ends. Test names use the index
// because the descriptions contain spaces, which gtest does not allow.
INSTANTIATE_TEST_SUITE_P(
    Files, DatalogLargeFileTest,
    testing::Values(
        LargeFileCase{"one-byte records across three pieces", 200001, 0, 0, 0, 300000, 200001},
        LargeFileCase{"header straddling the first piece end", 65530, 1, 2, 0, 200000, 65530 + 19 + 6},
        LargeFileCase{"five-byte records across pieces", 0, 2, 30000, 0, 250000, 19 + 150000},
        LargeFileCase{"records up to the last byte", 0, 1, 43685, 0, 19 + 3 * 43685, 19 + 3 * 43685},
        LargeFileCase{"a record cut off by the end of the file", 0, 1, 43685, 0, 19 + 3 * 43685 - 1,
                      19 + 3 * 43685 - 1},
        LargeFileCase{"a header cut off by the end of the file", 65541, 0, 0, 7, 65541 + 7, 65541},
        LargeFileCase{"nothing but one-byte records", 131072, 0, 0, 0, 131072, 131072}),
    [](const testing::TestParamInfo<LargeFileCase> &info) { return "Case" + std::to_string(info.index); });

TEST_F(DatalogTest, EraseZeroesTheFileInPlaceKeepingItsSize)
{
    make_file(std::vector<u8>(80, 0));
    select({DLOG_TIMERS});
    init_quietly();
    // Three seconds give three records, so there is data to erase.
    run(30);
    ASSERT_LT(DATALOG_Remaining(), 80u);
    DATALOG_Reset();
    // The size must stay, since it is the capacity of the log.
    EXPECT_EQ(read_file(), std::vector<u8>(80, 0));
    EXPECT_EQ(DATALOG_Remaining(), 80u);
    // Erasing starts the same pause as a changed selection: nothing for 39 passes, then a header
    // at offset 0 on the 40th.
    run(39);
    EXPECT_EQ(DATALOG_Remaining(), 80u);        // 4 s pause after the erase
    run(1);
    EXPECT_EQ(read_file()[0], 0x02);
}

TEST_F(DatalogTest, EnableSourceNoneNeverLogs)
{
    make_file(std::vector<u8>(80, 0));
    select({DLOG_TIMERS});
    // Source 0 means no source, so logging stays off whatever the inputs hold.
    Model.datalog.enable = 0;
    init_quietly();
    run(50);
    EXPECT_EQ(read_file(), std::vector<u8>(80, 0));
}

TEST_F(DatalogTest, NothingIsLoggedWhileTheEnableSwitchIsOff)
{
    make_file(std::vector<u8>(80, 0));
    select({DLOG_TIMERS});
    set_source(ENABLE_SW, -10000);
    init_quietly();
    run(50);
    EXPECT_EQ(DATALOG_Remaining(), 80u);
    set_source(ENABLE_SW, 10000);
    // Turning the switch on starts no pause: the very next pass writes the header and the first
    // record, 19 + 3 bytes.
    run(1);
    EXPECT_EQ(DATALOG_Remaining(), 80u - 22);
}

TEST_F(DatalogTest, MissingFileIsNeverCreatedAndLeavesNoSpace)
{
    init_quietly();
    run(20);
    // Erasing must not create the file either.
    DATALOG_Reset();
    EXPECT_EQ(DATALOG_Remaining(), 0u);
    EXPECT_NE(access("datalog.bin", F_OK), 0);
}

TEST_F(DatalogTest, MaskSetsAndClearsSingleItems)
{
    DATALOG_ApplyMask(DLOG_GPSTIME, 1);
    // DLOG_GPSTIME is item 122, which is bit 2 of byte 15 and so 0x04. Item 9 is bit 1 of byte 1.
    EXPECT_EQ(Model.datalog.source[15], 0x04);
    DATALOG_ApplyMask(9, 1);
    EXPECT_EQ(Model.datalog.source[1], 0x02);
    DATALOG_ApplyMask(DLOG_GPSTIME, 0);
    EXPECT_EQ(Model.datalog.source[15], 0);
    // 123 would still fit in the last mask byte, as bit 3, so the check on the item number has to
    // refuse it.
    DATALOG_ApplyMask(DLOG_LAST, 1);    // no such item
    EXPECT_EQ(Model.datalog.source[15], 0);
}

// The CSV converter is built next to this test program.
std::string tool_path()
{
    char buf[4096];
    // The path has to come from the running program because the fixture has changed the working
    // directory. readlink adds no terminating zero, so one byte of the buffer is kept for it.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return "";
    buf[n] = 0;
    std::string exe = buf;
    return exe.substr(0, exe.rfind('/')) + "/datalog2csv";
}

// Runs the converter through the shell and returns its standard output and error output together.
// The exit status is dropped, so tests judge a run by its text; a failed popen gives an empty
// string.
std::string run_tool(const std::string &args)
{
    std::string cmd = tool_path() + " " + args + " 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    std::string out;
    if (!p)
        return out;
    char buf[256];
    // A line longer than the buffer arrives in several pieces and is joined again here, which the
    // header line with all items needs.
    while (fgets(buf, sizeof(buf), p))
        out += buf;
    pclose(p);
    return out;
}

TEST_F(DatalogTest, CsvToolReadsBackTwoSessionsTheLoggerWrote)
{
    // Stops early with the path if the converter is not there; otherwise the comparison would fail
    // on a shell message.
    ASSERT_EQ(access(tool_path().c_str(), X_OK), 0) << tool_path();
    make_file(std::vector<u8>(400, 0));
    // Session 1: timer 1, throttle, channel 2, GPS position at 1 s.
    select({DLOG_TIMERS, DLOG_INPUTS + 2, DLOG_CHANNELS + 1, DLOG_GPSLOC});
    Model.timer[0] = {0, 0, 0, 0, TIMER_STOPWATCH};
    TIMER_Init();
    TIMER_StartStop(0);
    set_source(3, -10000);
    set_source(29, 2500);
    init_quietly();
    for (int k = 0; k < 21; k++) {      // records at 0.1, 1.1 and 2.1 s
        CLOCK_AdvanceMs(100);
        // The timer is updated before the logger in each pass, so a record holds the timer value
        // of its own moment: 0, 1 and 2 s.
        TIMER_Update();
        DATALOG_Update();
        // The throttle changes at 0.6 s, between the first and second record, so the first row
        // shows -100 and the other two 40.
        if (k == 5)
            set_source(3, 4000);
    }
    // Session 2 (a later start): only channel 2, at 5 s.
    select({DLOG_CHANNELS + 1});
    Model.datalog.rate = 1;
    // Starting the logger again opens the second session at once, without the pause that follows a
    // change during a session.
    init_quietly();
    set_source(29, -15000);
    run(51);
    std::string csv = run_tool(dir + "/datalog.bin");
    // The columns are the union of the items of both sessions, and a session leaves the ones it
    // did not log empty. Time starts at 0 in each session and steps by its rate, so the second one
    // has rows at 0 and 5.
    EXPECT_EQ(csv,
              "Session,Time,Timer1,THR,Ch2,GPS Coords Lat,GPS Coords Lon\n"
              "1,0,0,-100,25,0,0\n"
              "1,1,1,40,25,0,0\n"
              "1,2,2,40,25,0,0\n"
              "2,0,,,-128,,\n"
              "2,5,,,-128,,\n");
}

TEST_F(DatalogTest, CsvToolNamesTelemetryByTheChosenType)
{
    make_file(std::vector<u8>(100, 0));
    select({DLOG_TELEMETRY, DLOG_TELEMETRY + 6});     // telemetry ids 1 and 7
    init_quietly();
    run(1);
    std::string path = dir + "/datalog.bin";
    // The file holds item numbers but no telemetry type, so the same file gives different names
    // for each option. Without an option the DEVO names are used.
    EXPECT_EQ(run_tool(path), "Session,Time,TelemV1,TelemT4\n1,0,0,0\n");
    EXPECT_EQ(run_tool("--telem dsm " + path), "Session,Time,FadesA,Volt1\n1,0,0,0\n");
    EXPECT_EQ(run_tool("--telem frsky " + path), "Session,Time,TelemRSSI,TelemVAmp\n1,0,0,0\n");
}

// The converter carries its own copy of the item names: check it against the
// firmware's names for every item and every telemetry type.
TEST_F(DatalogTest, CsvToolHeaderMatchesTheFirmwaresItemNames)
{
    // With everything selected, the header takes 19 bytes and the record 202, so 400 bytes are
    // enough for the one record needed.
    make_file(std::vector<u8>(400, 0));
    memset(Model.datalog.source, 0xFF, sizeof(Model.datalog.source));
    init_quietly();
    run(1);
    const struct {
        int type;
        const char *option;
    } types[] = {{TELEM_DEVO, "--telem devo"}, {TELEM_DSM, "--telem dsm"}, {TELEM_FRSKY, "--telem frsky"}};
    for (const auto &t : types) {
        // DATALOG_Source names telemetry items by the current type, so the type has to be set
        // before the expected header is built.
        TELEMETRY_SetType(t.type);
        std::string expect = "Session,Time";
        char buf[40];
        for (int i = 0; i < DLOG_LAST; i++) {
            std::string name = DATALOG_Source(buf, i);
            // The firmware has one name for the position, while the converter writes two columns
            // for it.
            if (i == DLOG_GPSLOC)
                name = "GPS Coords Lat,GPS Coords Lon";
            else if (name.empty())
                name = "Telem" + std::to_string(i - 3);     // the converter's name for an unnamed value
            expect += "," + name;
        }
        std::string csv = run_tool(std::string(t.option) + " " + dir + "/datalog.bin");
        // Only the first line is compared; the values do not matter here.
        EXPECT_EQ(csv.substr(0, csv.find('\n')), expect) << t.option;
    }
}

TEST_F(DatalogTest, CsvToolReportsAMissingFile)
{
    std::string out = run_tool(dir + "/nothing.bin");
    EXPECT_EQ(out, "datalog2csv: cannot open " + dir + "/nothing.bin\n");
}

// Needs no fixture, as none of these names depends on the model or the telemetry type. A rate or
// item past the last one gives an empty string.
TEST(DatalogNames, NamesRatesAndFixedItems)
{
    EXPECT_STREQ(DATALOG_RateString(0), "1 sec");
    EXPECT_STREQ(DATALOG_RateString(4), "60 sec");
    EXPECT_STREQ(DATALOG_RateString(5), "");
    char buf[40];
    EXPECT_STREQ(DATALOG_Source(buf, 0), "Timer1");
    EXPECT_STREQ(DATALOG_Source(buf, 3), "Timer4");
    EXPECT_STREQ(DATALOG_Source(buf, DLOG_GPSLOC), "GPS Coords");
    EXPECT_STREQ(DATALOG_Source(buf, DLOG_GPSALT), "GPS Alt.");
    EXPECT_STREQ(DATALOG_Source(buf, DLOG_GPSSPEED), "GPS Speed");
    EXPECT_STREQ(DATALOG_Source(buf, DLOG_GPSTIME), "GPS Time");
    EXPECT_STREQ(DATALOG_Source(buf, DLOG_LAST), "");
}

TEST_F(DatalogTest, SourceItemsAreNamedLikeTheModelFileNamesThem)
{
    char buf[40];
    EXPECT_STREQ(DATALOG_Source(buf, DLOG_INPUTS), "AIL");
    EXPECT_STREQ(DATALOG_Source(buf, DLOG_INPUTS + 2), "THR");
    EXPECT_STREQ(DATALOG_Source(buf, DLOG_INPUTS + 13), "SW C1");
    EXPECT_STREQ(DATALOG_Source(buf, DLOG_CHANNELS), "Ch1");
    EXPECT_STREQ(DATALOG_Source(buf, DLOG_CHANNELS + 11), "Ch12");
    // The first 12 channel items are outputs and the virtual channels follow. SetUp has cleared
    // the model, so this one has no name of its own and gets the default.
    EXPECT_STREQ(DATALOG_Source(buf, DLOG_CHANNELS + 12), "Virt1");
    strcpy(Model.virtname[1], "Flaps");
    EXPECT_STREQ(DATALOG_Source(buf, DLOG_CHANNELS + 13), "Flaps");
    EXPECT_STREQ(DATALOG_Source(buf, DLOG_PPM), "PPM1");
    EXPECT_STREQ(DATALOG_Source(buf, DLOG_PPM + 7), "PPM8");
    EXPECT_STREQ(DATALOG_Source(buf, DLOG_TELEMETRY), "TelemV1");
    EXPECT_STREQ(DATALOG_Source(buf, DLOG_TELEMETRY + 8), "TelemRPM2");
    TELEMETRY_SetType(TELEM_DSM);
    // The same item is called TelemT4 under DEVO, so the name must follow the type at the time of
    // the call.
    EXPECT_STREQ(DATALOG_Source(buf, DLOG_TELEMETRY + 6), "Volt1");
}

}  // namespace
