// Cost of the DSM2/DSMX protocol callbacks (packet build, hop set-up, send
// polling and the chip writes on the emulated bus) on the manual clock. One
// frame is 22000 ticks with six to ten callbacks; the same ticks with the
// protocol timer stopped are measured too, so the difference is what the
// callbacks of one frame cost.
#include <benchmark/benchmark.h>

#include <cstring>

#include "config/model.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "target.h"
#include "telemetry.h"

namespace {

constexpr u32 kFrame = 22000;

void setup_model(Protocols proto, int channels, int telemetry)
{
    CLOCK_UseManualClock();
    memset(&Model, 0, sizeof(Model));
    memset(&Telemetry, 0, sizeof(Telemetry));
    Model.protocol = proto;
    Model.num_channels = (u8)channels;
    Model.tx_power = TXPOWER_150mW;
    Model.proto_opts[0] = (s16)telemetry;
    for (int i = 0; i < NUM_OUT_CHANNELS; i++)
        Channels[i] = (i - 6) * 1500;
}

// One frame with the protocol running: args protocol (5 DSM2, 6 DSMX), channels, telemetry.
void BM_DsmFrame(benchmark::State &state)
{
    setup_model((Protocols)state.range(0), (int)state.range(1), (int)state.range(2));
    DSM2_Cmds(PROTOCMD_INIT);
    CLOCK_AdvanceMs(20000);   // channel set-up and the first packet
    for (auto _ : state)
        CLOCK_AdvanceMs(kFrame);
    DSM2_Cmds(PROTOCMD_DEINIT);
}
BENCHMARK(BM_DsmFrame)
    ->ArgNames({"proto", "channels", "telemetry"})
    ->Args({PROTOCOL_DSMX, 7, 0})
    ->Args({PROTOCOL_DSMX, 12, 0})
    ->Args({PROTOCOL_DSMX, 12, 1})
    ->Args({PROTOCOL_DSM2, 12, 0});

// The same ticks with the protocol timer stopped.
void BM_ClockFrameWithoutProtocol(benchmark::State &state)
{
    setup_model(PROTOCOL_DSMX, 12, 0);
    CLOCK_StopTimer();
    for (auto _ : state)
        CLOCK_AdvanceMs(kFrame);
}
BENCHMARK(BM_ClockFrameWithoutProtocol);

}  // namespace

BENCHMARK_MAIN();
