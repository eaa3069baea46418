// Every protocol answers every command as it always has: for each row of the
// protocol table, once with default options and no fixed ID and once with
// fixed ID 123456 and every option at its largest value, the raw answers of
// the handler to each query, the bus traffic and console text of start, bind,
// option change, chip reset and stop (20 s of the manual clock after each),
// match tests/golden/protocol_commands.txt. CORVANTIS_UPDATE_GOLDEN=1
// rewrites that record from the code under test. It runs in a process of its
// own, as ctest runs it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "config/model.h"
#include "config/tx.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "support/firmware_reset.h"
#include "support/radio_capture.h"
#include "target.h"
#include "target/common/emu/emu_clock.h"

namespace {

constexpr u32 kRunMs = 20000;
constexpr u32 kStepMs = 100;
const std::string kRecord = std::string(CORVANTIS_SOURCE_DIR) + "/tests/golden/protocol_commands.txt";

// FNV-1a, 64 bits, over a byte string.
struct Hash {
    u64 h = 1469598103934665603ull;
    void add(const void *p, size_t n)
    {
        const u8 *b = static_cast<const u8 *>(p);
        for (size_t i = 0; i < n; i++)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    void add(const std::string &s) { add(s.data(), s.size()); }
};

std::string hexhash(u64 h)
{
    char buf[17];
    snprintf(buf, sizeof(buf), "%016llx", (unsigned long long)h);
    return buf;
}

// The option list as text: groups separated by '|', values by ','.
std::string options_text(const char *const *opts)
{
    if (!opts)
        return "-";
    std::string s;
    int pos = 0;
    while (opts[pos]) {
        s += s.empty() ? "" : "|";
        s += opts[pos++];
        s += ":";
        bool first = true;
        while (opts[pos]) {
            s += first ? "" : ",";
            s += opts[pos++];
            first = false;
        }
        pos++;
    }
    return s;
}

void set_largest_options(const char *const *opts)
{
    if (!opts)
        return;
    int pos = 0;
    int group = 0;
    while (opts[pos] && group < NUM_PROTO_OPTS) {
        const int first = pos + 1;
        int nvals = 0;
        while (opts[first + nvals])
            nvals++;
        char *end = nullptr;
        strtol(opts[first], &end, 10);
        const bool numeric = (nvals == 2 || nvals == 3) && *opts[first] && !*end;
        Model.proto_opts[group] = numeric ? (s16)atoi(opts[first + 1]) : (s16)(nvals - 1);
        pos = first + nvals + 1;
        group++;
    }
}

class ProtocolCommandsRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        test_fit_all_modules();
        Transmitter.module_poweramp = 1 << CYRF6936;
    }
    void TearDown() override
    {
        PROTOCOL_DeInit();
        PROTOCOL_SetBindState(0);
    }

    // The handler's raw answer to every query command (the id only once the module has started: before,
    // a module such as DEVO answers the id of whatever ran last).
    std::string answers(bool with_id = true)
    {
        std::ostringstream s;
        s << "autobind=" << handler(PROTOCMD_CHECK_AUTOBIND) << " numchan=" << handler(PROTOCMD_NUMCHAN)
          << " default=" << handler(PROTOCMD_DEFAULT_NUMCHAN);
        if (with_id)
            s << " id=" << handler(PROTOCMD_CURRENT_ID);
        s << " telem=" << handler(PROTOCMD_TELEMETRYSTATE) << " type=" << handler(PROTOCMD_TELEMETRYTYPE)
          << " opts=" << options_text(reinterpret_cast<const char *const *>(handler(PROTOCMD_GETOPTIONS)));
        return s.str();
    }
    // Lets kRunMs pass; the hash of every transaction (time, module, bytes out and in) and the bind state.
    std::string run()
    {
        Hash h;
        size_t n = 0;
        for (const auto &x : cap.run(kRunMs, kStepMs)) {
                h.add(&x.module, sizeof(x.module));
            const uint64_t t = x.time_us - start_us;   // the clock does not restart between tests
            h.add(&t, sizeof(t));
            h.add(x.out.data(), x.out.size());
            h.add(x.in.data(), x.in.size());
            n++;
        }
        return std::to_string(n) + ":" + hexhash(h.h) + " binding=" + std::to_string(PROTOCOL_Binding() != 0);
    }
    std::string walk(int idx, bool largest)
    {
        memset(&Model, 0, sizeof(Model));
        Model.protocol = (Protocols)idx;
        Model.fixed_id = largest ? 123456 : 0;
        Model.tx_power = TXPOWER_150mW;
        for (int i = 0; i < NUM_OUT_CHANNELS; i++) {
            MIXER_SetDefaultLimit(&Model.limits[i]);
            Channels[i] = (s32)(i * 1700 - 9000);
        }
        handler = test_protocol_table_handler(idx);
        PROTOCOL_Load(1);
        Model.num_channels = (u8)PROTOCOL_DefaultNumChannels();
        if (largest) {
            set_largest_options(PROTOCOL_GetOptions());
            Model.num_channels = NUM_OUT_CHANNELS;
        }
        std::ostringstream s;
        testing::internal::CaptureStdout();
        cap.clear();
        start_us = (uint64_t)CLOCK_getms() * 1000;
        s << " | load " << answers(false);
        PROTOCOL_Init(1);
        s << " | init " << run() << " " << answers();
        PROTOCOL_Bind();
        s << " | bind " << run() << " " << answers();
        PROTOCOL_SetOptions();
        s << " | options " << run() << " " << answers();
        CLOCK_StopTimer();
        s << " | reset=" << handler(PROTOCMD_RESET);
        PROTOCOL_Init(1);
        s << " | restart " << run();
        CLOCK_StopTimer();
        s << " | deinit=" << handler(PROTOCMD_DEINIT) << " " << run();
        PROTOCOL_DeInit();
        PROTOCOL_SetBindState(0);
        Hash console;
        console.add(testing::internal::GetCapturedStdout());
        s << " | console " << hexhash(console.h);
        return s.str();
    }

    ProtoCmdsFn handler = nullptr;
    radio::Capture cap;
    uint64_t start_us = 0;
};

TEST_F(ProtocolCommandsRecord, EveryProtocolAnswersAndTransmitsAsRecorded)
{
    // The chip drivers, the modules and the emulator keep state from one test to the next (the sleeps'
    // microseconds short of a millisecond, a module's last id), so the record holds for a fresh process:
    // ctest runs every test on its own.
    if (::testing::UnitTest::GetInstance()->test_to_run_count() != 1)
        GTEST_SKIP() << "run on its own: --gtest_filter=ProtocolCommandsRecord.*";
    std::map<std::string, std::string> now;
    std::string order;
    for (int idx = 1; idx < (int)PROTOCOL_COUNT; idx++) {
        for (bool largest : {false, true}) {
            SetUp();
            const std::string key = std::string(ProtocolNames[idx]) + (largest ? " largest" : " default");
            now[key] = walk(idx, largest);
            order += key + now[key] + "\n";
            TearDown();
        }
    }
    if (getenv("CORVANTIS_UPDATE_GOLDEN")) {
        std::ofstream out(kRecord);
        out << order;
        ASSERT_TRUE(out.good()) << kRecord;
        return;
    }
    std::ifstream in(kRecord);
    ASSERT_TRUE(in.good()) << "missing record " << kRecord;
    std::map<std::string, std::string> recorded;
    std::string line;
    while (std::getline(in, line)) {
        const size_t bar = line.find(" | ");
        if (bar != std::string::npos)
            recorded[line.substr(0, bar)] = line.substr(bar);
    }
    EXPECT_EQ(recorded.size(), now.size()) << "protocols recorded and protocols in the table differ";
    for (const auto &[key, value] : now) {
        auto it = recorded.find(key);
        if (it == recorded.end()) {
            ADD_FAILURE() << key << ": not recorded";
            continue;
        }
        EXPECT_EQ(it->second, value) << key;
    }
}

} // namespace
