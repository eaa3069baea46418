// Building and drawing a page in English and with a language loaded (German,
// the second shipped file), in the same run: entering the page builds its
// widgets, whose texts all go through the translation call, and the drawing
// measures and prints them (longer texts draw more glyphs, each read from the
// font file). Arg 0 is English, 2 German, and -1 a language whose every
// entry is its own English text: it costs the lookups of a loaded language
// and draws exactly the English glyphs, so it shows what the translation
// call itself costs. The pages are the main menu, the model setup page and
// the transmitter config page, built alone and built and drawn.
//
// The whole firmware is started as bench_firmware.h starts it.

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>

#include "bench_firmware.h"
#include "config/language.h"
#include "config/tx.h"
#include "gui/gui.h"
#include "pages/320x240x16/pages.h"

namespace {

constexpr char SAME_TEXTS_NAME[] = "English (same texts)";

// Writes language/langzz.txt from the German file with every translation
// replaced by its English text, and returns its language number (0: none).
u32 same_texts_language()
{
    static u32 idx = 0;
    if (idx)
        return idx;
    std::ifstream in("language/langde.txt");   // start-up made filesystem/at9 the current folder
    std::ofstream out("language/langzz.txt");
    std::string line, english;
    bool first = true;
    while (std::getline(in, line)) {
        if (first) {
            out << SAME_TEXTS_NAME << "\n";
            first = false;
        } else if (!line.empty() && line[0] == ':') {
            english = line.substr(1);
            out << line << "\n";
        } else if (!line.empty() && line[0] == '=') {
            out << "=" << english << "\n";
        } else {
            out << line << "\n";
        }
    }
    out.close();
    for (u32 i = 1; i < 16 && !idx; i++) {
        CONFIG_ReadLang(i);
        if (Transmitter.language == i && strcmp(CONFIG_LanguageName(), SAME_TEXTS_NAME) == 0)
            idx = i;
    }
    CONFIG_ReadLang(0);
    return idx;
}

void page_build(benchmark::State &state, PageID page, bool draw)
{
    if (!bench_firmware::start(true)) {
        state.SkipWithError("firmware did not start");
        return;
    }
    const u32 lang = state.range(0) < 0 ? same_texts_language() : (u32)state.range(0);
    CONFIG_ReadLang(lang);
    if (lang != 0 && Transmitter.language != lang) {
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

BENCHMARK(BM_BuildMainMenu)->Arg(0)->Arg(-1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildModelSetup)->Arg(0)->Arg(-1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildTxConfig)->Arg(0)->Arg(-1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildAndDrawMainMenu)->Arg(0)->Arg(-1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildAndDrawModelSetup)->Arg(0)->Arg(-1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildAndDrawTxConfig)->Arg(0)->Arg(-1)->Arg(2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
