// Cost of the DEVO protocol callbacks (packet build, scrambling and the chip
// writes on the emulated bus) on the manual clock. One packet period is 2400
// ticks with two or three callbacks; the same period with the protocol timer
// stopped is measured too, so the difference is what the callbacks cost.
#include <benchmark/benchmark.h>

#include <cstring>

#include "config/model.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "target.h"
#include "telemetry.h"

namespace {

constexpr u32 kPeriod = 2400;

void setup_model(int telemetry)
{
    CLOCK_UseManualClock();
    memset(&Model, 0, sizeof(Model));
    memset(&Telemetry, 0, sizeof(Telemetry));
    Model.protocol = PROTOCOL_DEVO;
    Model.num_channels = 12;
    Model.fixed_id = 123456;
    Model.tx_power = TXPOWER_150mW;
    Model.proto_opts[0] = telemetry ? 0 : 1;
    for (int i = 0; i < NUM_OUT_CHANNELS; i++)
        Channels[i] = (i - 6) * 1500;
}

// One packet period with the protocol running (telemetry on: send, check, receive window).
void BM_DevoPacketPeriod(benchmark::State &state)
{
    setup_model((int)state.range(0));
    DEVO_Cmds(PROTOCMD_INIT);
    for (auto _ : state)
        CLOCK_AdvanceMs(kPeriod);
    DEVO_Cmds(PROTOCMD_DEINIT);
    state.SetLabel(state.range(0) ? "telemetry on" : "telemetry off");
}
BENCHMARK(BM_DevoPacketPeriod)->Arg(1)->Arg(0);

// The same period of ticks with the protocol timer stopped.
void BM_ClockPeriodWithoutProtocol(benchmark::State &state)
{
    setup_model(1);
    CLOCK_StopTimer();
    for (auto _ : state)
        CLOCK_AdvanceMs(kPeriod);
}
BENCHMARK(BM_ClockPeriodWithoutProtocol);

}  // namespace

BENCHMARK_MAIN();
