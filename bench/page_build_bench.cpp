// Building and drawing a page in English and with a language loaded (German,
// the second shipped file), in the same run: entering the page builds its
// widgets, whose texts all go through the translation call, and the drawing
// measures and prints them (longer texts draw more glyphs, each read from the
// font file). Arg 0 is English, 2 German; the pages are the main menu, the
// model setup page and the transmitter config page, built alone and built
// and drawn.
//
// The whole firmware is started as bench_firmware.h starts it.

#include <benchmark/benchmark.h>

#include "bench_firmware.h"
#include "config/language.h"
#include "config/tx.h"
#include "gui/gui.h"
#include "pages/320x240x16/pages.h"

namespace {

void page_build(benchmark::State &state, PageID page, bool draw)
{
    if (!bench_firmware::start(true)) {
        state.SkipWithError("firmware did not start");
        return;
    }
    CONFIG_ReadLang((u32)state.range(0));
    if ((int)Transmitter.language != state.range(0)) {
        state.SkipWithError("language not loaded");
        return;
    }
    for (auto _ : state) {
        PAGE_ChangeByID(page, 0);
        if (draw)
            GUI_RefreshScreen();
    }
    state.SetLabel(CONFIG_LanguageName());
    PAGE_ChangeByID(PAGEID_MAIN, 0);
    CONFIG_ReadLang(0);
}

void BM_BuildMainMenu(benchmark::State &state) { page_build(state, PAGEID_MENU, false); }
void BM_BuildModelSetup(benchmark::State &state) { page_build(state, PAGEID_MODEL, false); }
void BM_BuildTxConfig(benchmark::State &state) { page_build(state, PAGEID_TXCFG, false); }
void BM_BuildAndDrawMainMenu(benchmark::State &state) { page_build(state, PAGEID_MENU, true); }
void BM_BuildAndDrawModelSetup(benchmark::State &state) { page_build(state, PAGEID_MODEL, true); }
void BM_BuildAndDrawTxConfig(benchmark::State &state) { page_build(state, PAGEID_TXCFG, true); }

}  // namespace

BENCHMARK(BM_BuildMainMenu)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildModelSetup)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildTxConfig)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildAndDrawMainMenu)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildAndDrawModelSetup)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildAndDrawTxConfig)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
