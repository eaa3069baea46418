// A walk over the whole protocol table: every protocol loads, starts, runs
// its timer for a while on the manual clock with moving channels, binds,
// takes an option change, answers every command the framework issues, resets, and stops for good when de-initialised; once
// on a silent bus with default options and once on a bus answering noise with
// every option at its largest value. Run under the sanitizer build this is
// the guard against crashes and writes outside a buffer in any module.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/model.h"
#include "config/tx.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "support/firmware_reset.h"
#include "support/radio_capture.h"
#include "target.h"
#include "target/common/emu/emu_clock.h"
#include "target/common/emu/radio_bus.h"
#include "telemetry.h"

namespace {

constexpr u32 kRunMs = 60000;          // each phase: many packet periods of every protocol
constexpr u32 kStepMs = 1000;          // channels move this often
constexpr int kMaxOptionStrings = 64;  // a well-formed option list is far shorter

// Channel patterns the mixer can produce, extremes included.
constexpr s32 kPatterns[][NUM_OUT_CHANNELS] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {10000, -10000, 10000, -10000, 5000, -5000, 1, -1, 9999, -9999, 100, -100},
    {32767, -32768, 32767, -32768, 32767, -32768, 32767, -32768, 32767, -32768, 32767, -32768},
    {-10000, 10000, -7500, 7500, -2500, 2500, 12500, -12500, 0, 10000, -10000, 0},
};

// A bus full of noise: every byte clocked in comes from a generator.
u8 noise(void *ctx, int, u32, int, u8)
{
    u32 *state = static_cast<u32 *>(ctx);
    *state = *state * 1103515245u + 12345u;
    return (u8)(*state >> 16);
}

bool is_integer(const char *s)
{
    if (!s || !*s)
        return false;
    char *end = nullptr;
    strtol(s, &end, 10);
    return *end == '\0';
}

// Checks the option list's shape; with set_max, stores each option's largest value.
void walk_options(const char **opts, bool set_max)
{
    if (!opts)
        return;
    int pos = 0;
    int group = 0;
    while (opts[pos]) {
        ASSERT_LT(group, NUM_PROTO_OPTS) << "more option groups than proto_opts holds";
        const int first = pos + 1;
        int nvals = 0;
        while (opts[first + nvals]) {
            nvals++;
            ASSERT_LT(first + nvals, kMaxOptionStrings) << "option group without its ending null";
        }
        ASSERT_GT(nvals, 0) << "option " << opts[pos] << " has no values";
        if (set_max) {
            const bool numeric = (nvals == 2 || nvals == 3) && is_integer(opts[first]) && is_integer(opts[first + 1]);
            Model.proto_opts[group] = numeric ? (s16)atoi(opts[first + 1]) : (s16)(nvals - 1);
        }
        pos = first + nvals + 1;
        group++;
    }
}

std::string test_name(const ::testing::TestParamInfo<int> &info)
{
    std::string name = std::to_string(info.param) + "_";
    for (const char *c = ProtocolNames[info.param]; *c; c++)
        name += std::isalnum((unsigned char)*c) ? *c : '_';
    return name;
}

class ProtocolTableWalk : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        test_fit_all_modules();
        Transmitter.module_poweramp = 1 << CYRF6936;
        idx = GetParam();
        handler = test_protocol_table_handler(idx);
    }
    void TearDown() override
    {
        PROTOCOL_DeInit();
        PROTOCOL_SetBindState(0);
        PROTOSPI_SetResponder(nullptr, nullptr);
    }
    void prepare_model(u32 fixed_id)
    {
        memset(&Model, 0, sizeof(Model));
        Model.protocol = (Protocols)idx;
        Model.fixed_id = fixed_id;
        Model.tx_power = TXPOWER_150mW;
        for (int i = 0; i < NUM_OUT_CHANNELS; i++) {
            MIXER_SetDefaultLimit(&Model.limits[i]);
            if (i % 3 == 0) {
                Model.limits[i].flags |= CH_FAILSAFE_EN;
                Model.limits[i].failsafe = (s8)(i * 20 - 100);
            }
        }
        PROTOCOL_Load(1);
        Model.num_channels = (u8)PROTOCOL_DefaultNumChannels();
    }
    // Lets ms pass with the channels moving; returns the bus transactions seen.
    size_t run(u32 ms)
    {
        size_t xfers = 0;
        for (u32 t = 0; t < ms; t += kStepMs) {
            const auto &pattern = kPatterns[step++ % (sizeof(kPatterns) / sizeof(kPatterns[0]))];
            for (int i = 0; i < NUM_OUT_CHANNELS; i++)
                Channels[i] = pattern[i];
            CLOCK_AdvanceMs(kStepMs);
            xfers += cap.take().size();
        }
        return xfers;
    }
    // Every question the framework asks, with the answers' ranges.
    void ask_everything()
    {
        const int num = PROTOCOL_NumChannels();
        const int def = PROTOCOL_DefaultNumChannels();
        EXPECT_GE(num, 1);
        EXPECT_LE(num, NUM_OUT_CHANNELS);
        EXPECT_GE(def, 1);
        EXPECT_LE(def, NUM_OUT_CHANNELS);
        PROTOCOL_AutoBindEnabled();
        PROTOCOL_CurrentID();
        const int telem = PROTOCOL_GetTelemetryState();
        EXPECT_TRUE(telem == PROTO_TELEM_UNSUPPORTED || telem == PROTO_TELEM_OFF || telem == PROTO_TELEM_ON) << telem;
        if (telem != PROTO_TELEM_UNSUPPORTED) {
            const int type = PROTOCOL_GetTelemetryType();
            EXPECT_TRUE(type == TELEM_FRSKY || type == TELEM_DEVO || type == TELEM_DSM) << type;
        }
        walk_options(PROTOCOL_GetOptions(), false);
    }
    void walk()
    {
        PROTOCOL_Init(1);
        EXPECT_TRUE(test_protocol_state() & PSTATE_READY);
        ask_everything();

        const u32 calls = CLOCK_GetStats().proto_calls;
        const size_t xfers = run(kRunMs);
        EXPECT_GT(CLOCK_GetStats().proto_calls, calls) << "the protocol timer never called the module";
        if (get_module(idx) != TX_MODULE_LAST) {
            EXPECT_GT(xfers, 0u) << "the chip was never driven";
        }

        PROTOCOL_Bind();
        run(kRunMs);
        ask_everything();
        PROTOCOL_SetOptions();
        run(kRunMs);

        // A chip reset by the module, then a fresh start
        CLOCK_StopTimer();
        handler(PROTOCMD_RESET);
        PROTOCOL_Init(1);
        run(kRunMs / 4);

        PROTOCOL_DeInit();
        EXPECT_EQ(test_protocol_state(), 0);
        cap.clear();
        const u32 after = CLOCK_GetStats().proto_calls;
        EXPECT_EQ(run(kRunMs), 0u) << "the chip is still driven after de-initialisation";
        EXPECT_EQ(CLOCK_GetStats().proto_calls, after) << "the protocol timer still runs after de-initialisation";
        PROTOCOL_SetBindState(0);
    }

    int idx = 0;
    ProtoCmdsFn handler = nullptr;
    radio::Capture cap;
    unsigned step = 0;
};

TEST_P(ProtocolTableWalk, RunsOnASilentBusWithDefaultOptions)
{
    ASSERT_NE(handler, nullptr) << ProtocolNames[idx];
    testing::internal::CaptureStdout();
    prepare_model(0);
    walk();
    testing::internal::GetCapturedStdout();
}

TEST_P(ProtocolTableWalk, RunsOnANoisyBusWithEveryOptionAtItsLargest)
{
    ASSERT_NE(handler, nullptr) << ProtocolNames[idx];
    testing::internal::CaptureStdout();
    u32 seed = 0x1234567u + (u32)idx;
    PROTOSPI_SetResponder(noise, &seed);
    prepare_model(123456);
    walk_options(PROTOCOL_GetOptions(), true);
    Model.num_channels = NUM_OUT_CHANNELS;
    walk();
    PROTOSPI_SetResponder(nullptr, nullptr);
    testing::internal::GetCapturedStdout();
}

INSTANTIATE_TEST_SUITE_P(EveryProtocol, ProtocolTableWalk, ::testing::Range(1, (int)PROTOCOL_COUNT), test_name);

} // namespace
