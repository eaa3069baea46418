// Cost of the A7105 protocol callbacks (packet build and the chip writes on
// the emulated bus) on the manual clock: one packet period of each module,
// and the same number of ticks with the protocol timer stopped, so the
// difference is what the callbacks of one packet cost.
#include <benchmark/benchmark.h>

#include <cstring>

#include "config/model.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "target.h"
#include "telemetry.h"

namespace {

struct Case {
    const char *name;
    Protocols protocol;
    ProtoCmdsFn cmds;
    u32 period;          // ticks of one packet period
    s16 opt0;
};

const Case kCases[] = {
    {"Flysky", PROTOCOL_FLYSKY, FLYSKY_Cmds, 1510, 0},
    {"AFHDS-2A", PROTOCOL_AFHDS2A, AFHDS2A_Cmds, 3850, 0},
    {"Hubsan H301 (telemetry slots)", PROTOCOL_HUBSAN, HUBSAN_Cmds, 10000, 1},
    {"Joysway", PROTOCOL_JOYSWAY, JOYSWAY_Cmds, 6000, 0},
};

void setup_model(const Case &c)
{
    CLOCK_UseManualClock();
    memset(&Model, 0, sizeof(Model));
    memset(&Telemetry, 0, sizeof(Telemetry));
    Model.protocol = c.protocol;
    Model.num_channels = 8;
    Model.fixed_id = 123456;
    Model.tx_power = TXPOWER_150mW;
    Model.proto_opts[0] = c.opt0;
    Model.proto_opts[1] = 50;
    for (int i = 0; i < NUM_OUT_CHANNELS; i++)
        Channels[i] = (i - 6) * 1500;
}

void BM_A7105PacketPeriod(benchmark::State &state)
{
    const Case &c = kCases[state.range(0)];
    setup_model(c);
    c.cmds(PROTOCMD_INIT);
    CLOCK_AdvanceMs(60000);      // past the first delay of every module
    for (auto _ : state)
        CLOCK_AdvanceMs(c.period);
    c.cmds(PROTOCMD_DEINIT);
    state.SetLabel(c.name);
}
BENCHMARK(BM_A7105PacketPeriod)->DenseRange(0, 3);

void BM_ClockPeriodWithoutProtocol(benchmark::State &state)
{
    const Case &c = kCases[state.range(0)];
    setup_model(c);
    CLOCK_StopTimer();
    for (auto _ : state)
        CLOCK_AdvanceMs(c.period);
    state.SetLabel(c.name);
}
BENCHMARK(BM_ClockPeriodWithoutProtocol)->DenseRange(0, 3);

}  // namespace

BENCHMARK_MAIN();
