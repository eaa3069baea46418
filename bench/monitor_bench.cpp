// The channel monitor's page tick (the page event and the screen refresh that
// follows it on every low-priority pass) with twelve bars on the screen: with
// all channels still, nothing is drawn; with all of them moving, every bar and
// its value label is drawn again. A full redraw of the page is the reference.
// The whole transmitter starts as bench_firmware.h starts it; the clock then
// stands still, so the mixer does not run and the benchmark sets the channels
// itself.

#include <benchmark/benchmark.h>

#include "bench_firmware.h"
#include "config/model.h"
#include "gui/gui.h"
#include "mixer.h"
#include "pages/320x240x16/chantest_page.h"
#include "pages/320x240x16/pages.h"

namespace {

constexpr int BARS = NUM_OUT_CHANNELS;

// Starts the transmitter once, on the channel monitor with a bar for each output channel.
bool start_on_channel_monitor()
{
    static bool started = false;
    if (started)
        return true;
    if (!bench_firmware::start())
        return false;
    for (int ch = 0; ch < BARS; ch++)
        Model.templates[ch] = MIXERTEMPLATE_SIMPLE;
    PAGE_ChangeByID(PAGEID_CHANMON, 0);
    GUI_DrawScreen();
    started = true;
    return true;
}

// One page tick as the event loop runs it.
void page_tick()
{
    PAGE_Event();
    GUI_RefreshScreen();
}

void BM_ChannelMonitorTickAllStill(benchmark::State &state)
{
    if (!start_on_channel_monitor()) {
        state.SkipWithError("could not start the transmitter");
        return;
    }
    for (int ch = 0; ch < BARS; ch++)
        Channels[ch] = 0;
    page_tick();
    for (auto _ : state)
        page_tick();
    state.SetItemsProcessed(state.iterations() * BARS);
}
BENCHMARK(BM_ChannelMonitorTickAllStill)->Unit(benchmark::kMicrosecond);

void BM_ChannelMonitorTickAllMoving(benchmark::State &state)
{
    if (!start_on_channel_monitor()) {
        state.SkipWithError("could not start the transmitter");
        return;
    }
    s32 v = 0;
    for (auto _ : state) {
        // Every channel a few percent further each tick, as sticks swept end to end.
        v = v >= 9000 ? -9000 : v + 500;
        for (int ch = 0; ch < BARS; ch++)
            Channels[ch] = (ch & 1) ? v : -v;
        page_tick();
    }
    state.SetItemsProcessed(state.iterations() * BARS);
}
BENCHMARK(BM_ChannelMonitorTickAllMoving)->Unit(benchmark::kMicrosecond);

void BM_ChannelMonitorFullRedraw(benchmark::State &state)
{
    if (!start_on_channel_monitor()) {
        state.SkipWithError("could not start the transmitter");
        return;
    }
    for (auto _ : state)
        GUI_DrawScreen();
}
BENCHMARK(BM_ChannelMonitorFullRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
