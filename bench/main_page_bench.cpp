// The main page's refresh (PAGE_MainEvent, run on every 100 ms tick) with a
// full layout of 27 elements: on a tick with nothing new, and on a tick on
// which every element shows something new; each also with the drawing that
// follows on the same tick (GUI_RefreshScreen).
//
// The whole firmware is started as bench_firmware.h starts it.

#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_firmware.h"
#include "config/model.h"
#include "gui/gui.h"
#include "mixer.h"
#include "pages/320x240x16/main_page.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "telemetry.h"

namespace {

struct Placed {
    unsigned type;
    u16 x, y;
    u8 src;
    u8 extra[3];
};

// 27 elements of the kinds that change: timer, telemetry and channel boxes,
// switch icons, channel bars, trims and the battery read-out.
constexpr Placed LAYOUT[NUM_ELEMS] = {
    {ELEM_BIGBOX, 10, 40, 1, {}},       {ELEM_BIGBOX, 130, 40, 2, {}},      {ELEM_SMALLBOX, 10, 82, 5, {}},
    {ELEM_SMALLBOX, 130, 82, 6, {}},    {ELEM_SMALLBOX, 10, 108, 7, {}},    {ELEM_SMALLBOX, 130, 108, 63, {}},
    {ELEM_SMALLBOX, 10, 134, 64, {}},   {ELEM_SMALLBOX, 130, 134, 65, {}},  {ELEM_TOGGLE, 10, 160, 9, {1, 3, 0}},
    {ELEM_TOGGLE, 44, 160, 11, {1, 3, 0}},  {ELEM_TOGGLE, 78, 160, 13, {1, 2, 3}}, {ELEM_TOGGLE, 112, 160, 16, {1, 3, 0}},
    {ELEM_TOGGLE, 146, 160, 18, {1, 2, 3}}, {ELEM_TOGGLE, 180, 160, 21, {1, 3, 0}}, {ELEM_TOGGLE, 214, 160, 23, {1, 2, 3}},
    {ELEM_TOGGLE, 248, 160, 26, {1, 3, 0}}, {ELEM_BAR, 250, 40, 1, {}},     {ELEM_BAR, 264, 40, 2, {}},
    {ELEM_BAR, 278, 40, 3, {}},         {ELEM_BAR, 250, 100, 4, {}},        {ELEM_BAR, 264, 100, 5, {}},
    {ELEM_BAR, 278, 100, 6, {}},        {ELEM_VTRIM, 2, 40, 1, {}},         {ELEM_VTRIM, 306, 40, 2, {}},
    {ELEM_HTRIM, 20, 222, 3, {}},       {ELEM_HTRIM, 170, 222, 4, {}},      {ELEM_BATTERY, 283, 33, 0, {}},
};

// Powers the transmitter on once and shows the main page with the layout.
bool start_firmware()
{
    if (!bench_firmware::start())
        return false;
    memset(&Model.pagecfg2, 0, sizeof(Model.pagecfg2));
    for (int i = 0; i < NUM_ELEMS; i++) {
        struct elem &e = Model.pagecfg2.elem[i];
        CONFIG_SetElem(&e, LAYOUT[i].x, LAYOUT[i].y, LAYOUT[i].type);
        e.src = LAYOUT[i].src;
        memcpy(e.extra, LAYOUT[i].extra, sizeof(e.extra));
    }
    PAGE_ChangeByID(PAGEID_MAIN, 0);
    GUI_RefreshScreen();
    return PAGE_GetID() == PAGEID_MAIN;
}

// Makes every element's value differ from what it shows: the remembered
// values move on by more than a second, every switch changes position, new
// telemetry arrives, the battery reading drops below what is shown.
void change_everything(int round)
{
    s32 *shown = pagemem.u.main_page.elem;
    for (int i = 0; i < NUM_ELEMS; i++) {
        if (LAYOUT[i].type != ELEM_TOGGLE)
            shown[i] += (round & 1) ? 5000 : -5000;
    }
    volatile s32 *raw = MIXER_GetInputs();
    for (unsigned src = 9; src <= 27; src++)
        raw[src] = -10000;
    for (const Placed &p : LAYOUT) {
        if (p.type == ELEM_TOGGLE)
            raw[p.src + (unsigned)(round & 1)] = 10000;
    }
    pagemem.u.main_page.battery = (s16)(round & 1 ? 9500 : 9600);
    // Fresh telemetry, so the telemetry boxes show values and not their warning.
    for (int id = 1; id <= 3; id++)
        TELEMETRY_StoreValue(id, round);
}

// Element widgets the last refresh marked for drawing.
int redrawn(void)
{
    int n = 0;
    for (union mainpage_elem &e : gui_objs.u.mainpage.elem)
        if ((e.box.header.flags & OBJFLAG_USED) && GUI_ObjectNeedsRedraw(&e.box.header))
            n++;
    return n;
}

void BM_MainEventNothingChanged(benchmark::State &state)
{
    if (!start_firmware()) {
        state.SkipWithError("the firmware did not start");
        return;
    }
    PAGE_MainEvent();
    GUI_RefreshScreen();
    for (auto _ : state)
        PAGE_MainEvent();
    state.counters["redrawn"] = redrawn();
}
BENCHMARK(BM_MainEventNothingChanged);

void BM_MainEventEveryElementChanged(benchmark::State &state)
{
    if (!start_firmware()) {
        state.SkipWithError("the firmware did not start");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        change_everything(round++);
        GUI_RefreshScreen();        // the last round's drawing is not this round's cost
        state.ResumeTiming();
        PAGE_MainEvent();
    }
    state.counters["redrawn"] = redrawn();
}
// Each round is drawn outside the timing, so the rounds are counted rather than timed out.
BENCHMARK(BM_MainEventEveryElementChanged)->Iterations(5000);

void BM_MainTickNothingChanged(benchmark::State &state)
{
    if (!start_firmware()) {
        state.SkipWithError("the firmware did not start");
        return;
    }
    PAGE_MainEvent();
    GUI_RefreshScreen();
    for (auto _ : state) {
        PAGE_MainEvent();
        GUI_RefreshScreen();
    }
}
BENCHMARK(BM_MainTickNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_MainTickEveryElementChanged(benchmark::State &state)
{
    if (!start_firmware()) {
        state.SkipWithError("the firmware did not start");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        change_everything(round++);
        state.ResumeTiming();
        PAGE_MainEvent();
        GUI_RefreshScreen();
    }
}
BENCHMARK(BM_MainTickEveryElementChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
