// Drawing speed on the in-memory screen: a screenful of text in the default
// font (20 lines) and a full-screen picture, both read from the shipped files.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "screen/lcd.h"

namespace {

// The shipped file system, found from this source file's own path.
bool enter_filesystem()
{
    std::string src = __FILE__;
    std::string root = src.substr(0, src.rfind('/')) + "/../filesystem/at9";
    return chdir(root.c_str()) == 0;
}

void BM_ScreenOfText(benchmark::State &state)
{
    if (!enter_filesystem()) {
        state.SkipWithError("filesystem/at9 not found");
        return;
    }
    memset(FontNames, 0, sizeof(FontNames));
    LCD_SetFont(FONT_GetFromString("default"));
    LCD_SetFontColor(0xFFFF);
    const char *line = "Ch1 Throttle  -100.0%  Curve 1  Expo&DR";
    for (auto _ : state) {
        for (int i = 0; i < 20; i++)
            LCD_PrintStringXY(0, (unsigned)(i * 12), line);
    }
    state.SetItemsProcessed(state.iterations() * 20 * (long)strlen(line));
    LCD_SetFont(0);
}
BENCHMARK(BM_ScreenOfText)->Unit(benchmark::kMicrosecond);

void BM_FullScreenImage(benchmark::State &state)
{
    if (!enter_filesystem()) {
        state.SkipWithError("filesystem/at9 not found");
        return;
    }
    for (auto _ : state)
        LCD_DrawImageFromFile(0, 0, "media/backgrnd.pbm");
    state.SetItemsProcessed(state.iterations() * LCD_WIDTH * LCD_HEIGHT);
}
BENCHMARK(BM_FullScreenImage)->Unit(benchmark::kMicrosecond);

void BM_ClearScreen(benchmark::State &state)
{
    for (auto _ : state)
        LCD_Clear(0x1234);
    state.SetItemsProcessed(state.iterations() * LCD_WIDTH * LCD_HEIGHT);
}
BENCHMARK(BM_ClearScreen)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
