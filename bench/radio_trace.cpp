// Cost of the radio trace on the packet path: a 16-byte CYRF6936 packet
// (four transactions) with the trace off and on, and the drain to text.
#include <benchmark/benchmark.h>

#include "protocol/spi/cyrf6936.h"
#include "target/common/emu/radio_bus.h"

namespace {

u8 packet[16];

void PacketTraceOff(benchmark::State &state)
{
    RADIOLOG_Capture(0);
    for (auto _ : state)
        CYRF_WriteDataPacket(packet);
}
BENCHMARK(PacketTraceOff);

void PacketTraceOnAndTaken(benchmark::State &state)
{
    RADIOLOG_Clear();
    RADIOLOG_Capture(1);
    RadioXfer x;
    for (auto _ : state) {
        CYRF_WriteDataPacket(packet);
        while (RADIOLOG_Next(&x))
            benchmark::DoNotOptimize(x.count);
    }
    RADIOLOG_Capture(0);
}
BENCHMARK(PacketTraceOnAndTaken);

void FormatOneLine(benchmark::State &state)
{
    RADIOLOG_Clear();
    RADIOLOG_Capture(1);
    CYRF_WriteDataPacket(packet);
    RadioXfer x[4];
    for (int i = 0; i < 4; i++)
        RADIOLOG_Next(&x[i]);
    RADIOLOG_Capture(0);
    char line[512];
    for (auto _ : state)
        benchmark::DoNotOptimize(RADIOLOG_FormatLine(&x[2], line, sizeof(line)));
}
BENCHMARK(FormatOneLine);

} // namespace

BENCHMARK_MAIN();
