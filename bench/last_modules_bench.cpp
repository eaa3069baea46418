// Cost of the WK2x01, J6Pro, PPM output, USB HID and RF test callbacks on the
// manual clock: one packet (or frame) period of each, against the same number
// of ticks with the protocol timer stopped.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "config/model.h"
#include "config/tx.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "target.h"

namespace {

struct Case {
    Protocols protocol;
    u32 period;            // clock ticks of one packet or frame period
    const char *label;
};
constexpr Case kCases[] = {
    {PROTOCOL_WK2801, 2800, "WK2801"},  {PROTOCOL_WK2601, 2800, "WK2601"},
    {PROTOCOL_WK2401, 2800, "WK2401"},  {PROTOCOL_J6PRO, 24550, "J6Pro frame"},
    {PROTOCOL_PPM, 3000, "PPM"},        {PROTOCOL_USBHID, 50000, "USBHID"},
    {PROTOCOL_TESTRF, 5000, "TESTRF"},
};

void setup_model(Protocols protocol)
{
    CLOCK_UseManualClock();
    memset(&Model, 0, sizeof(Model));
    Transmitter.module_enable[CYRF6936].port = 0xBBBBBBBB;
    Model.protocol = protocol;
    Model.num_channels = 8;
    Model.fixed_id = 123456;
    Model.tx_power = TXPOWER_150mW;
    if (protocol == PROTOCOL_TESTRF)
        Model.proto_opts[3] = 5;       // "Rate(ms)"
    for (int i = 0; i < NUM_OUT_CHANNELS; i++)
        Channels[i] = (i - 6) * 1500;
}

void BM_PacketPeriod(benchmark::State &state)
{
    const Case &c = kCases[state.range(0)];
    setup_model(c.protocol);
    // PPM output prints its train: keep the console quiet while measuring
    const int console = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0)
        dup2(null, 1);
    PROTOCOL_Init(1);
    for (auto _ : state)
        CLOCK_AdvanceMs(c.period);
    PROTOCOL_DeInit();
    if (console >= 0) {
        dup2(console, 1);
        close(console);
    }
    if (null >= 0)
        close(null);
    state.SetLabel(c.label);
}
BENCHMARK(BM_PacketPeriod)->DenseRange(0, sizeof(kCases) / sizeof(kCases[0]) - 1);

void BM_ClockPeriodWithoutProtocol(benchmark::State &state)
{
    setup_model(PROTOCOL_NONE);
    CLOCK_StopTimer();
    for (auto _ : state)
        CLOCK_AdvanceMs((u32)state.range(0));
}
BENCHMARK(BM_ClockPeriodWithoutProtocol)->Arg(2800)->Arg(24550);

}  // namespace

BENCHMARK_MAIN();
