// The template editor's page tick: its event (the previews follow the
// inputs) and the screen refresh of the 100 ms low-priority tick, for the
// Simple, Expo&DR (three rates) and Complex (three mixers) bodies, with the
// sticks still and with the elevator moving on every tick.
//
// A whole transmitter is started as bench_firmware.h starts it, past the
// splash page; time does not move, so no mixer pass runs between the
// measured ticks: the moving stick is written into the mixer's inputs.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_firmware.h"
#include "config/model.h"
#include "gui/gui.h"
#include "mixer.h"
#include "pages/320x240x16/advanced/mixer_page.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"

namespace {

constexpr unsigned SRC_ELE = 2;
constexpr unsigned SRC_SWA1 = 10;
constexpr unsigned SRC_SWC2 = 15;

// Opens channel 1's template editor with the given body.
void open_editor(enum TemplateType body)
{
    u8 stack[8];
    while (PAGE_GetStack(stack) > 1)
        PAGE_Pop();
    PAGE_PushByID(PAGEID_MIXER, 0);
    MIXPAGE_EditTemplate(0);
    struct mixer_page &m = pagemem.u.mixer_page;
    m.cur_template = body;
    if (body == MIXERTEMPLATE_EXPO_DR) {
        m.mixer[0].curve.type = CURVE_EXPO;
        m.mixer[0].curve.points[0] = 40;
        m.mixer[0].curve.points[1] = 40;
        m.mixer[1].sw = SRC_SWA1;
        m.mixer[2].sw = SRC_SWC2;
        m.link_curves = 0;
        m.mixer[1].curve.type = CURVE_7POINT | CURVE_SMOOTHING;
        m.mixer[2].curve.type = CURVE_DEADBAND;
        m.mixer[2].curve.points[0] = 50;
    } else if (body == MIXERTEMPLATE_COMPLEX) {
        for (unsigned i = 1; i < 3; i++) {
            m.mixer[i].src = (u8)(SRC_ELE + i);
            m.mixer[i].flags = MUX_ADD;
            m.mixer[i].scalar = 30;
        }
        m.num_complex_mixers = 3;
    }
    MIXPAGE_ChangeTemplate(1);
    GUI_RefreshScreen();
}

// One low-priority tick of the page: its event, then the screen refresh.
void page_tick()
{
    PAGE_Event();
    GUI_RefreshScreen();
}

void BM_TemplateTick(benchmark::State &state)
{
    if (!bench_firmware::start(true)) {
        state.SkipWithError("the transmitter did not start");
        return;
    }
    const enum TemplateType body = (enum TemplateType)state.range(0);
    const bool moving = state.range(1) != 0;
    open_editor(body);
    if (PAGE_GetID() != PAGEID_MIXTEMPL) {
        state.SkipWithError("the template editor did not open");
        return;
    }
    volatile s32 *raw = MIXER_GetInputs();
    s32 ele = 0;
    for (auto _ : state) {
        if (moving) {
            ele = ele == 2000 ? -2000 : 2000;
            raw[SRC_ELE] = ele;
        }
        page_tick();
    }
    raw[SRC_ELE] = 0;
    page_tick();
    state.SetLabel(std::string(MIXER_TemplateName(body)) + (moving ? ", stick moving" : ", sticks still"));
}
BENCHMARK(BM_TemplateTick)
    ->ArgsProduct({{MIXERTEMPLATE_SIMPLE, MIXERTEMPLATE_EXPO_DR, MIXERTEMPLATE_COMPLEX}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
