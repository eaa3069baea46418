#ifndef TESTS_MIXER_PAGES_UTIL_H
#define TESTS_MIXER_PAGES_UTIL_H
// A transmitter on the mixer pages: model 1 as shipped (DEVO, four Simple
// channels ELE, AIL, THR, RUD) without binding, and helpers to reach the
// channel list, step a value selector and read what it shows.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/model.h"
#include "gui/textselect.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "support/page_harness.h"

namespace mixer_test {

using namespace page_test;

// Source numbers (inputs.h is not included: its button names clash with the harness's).
constexpr u8 SRC_AIL = 1, SRC_ELE = 2, SRC_THR = 3, SRC_RUD = 4, SRC_AUX4 = 5;
constexpr u8 SRC_SWA0 = 9, SRC_SWA1 = 10, SRC_SWB0 = 11, SRC_SWB1 = 12;
constexpr u8 SRC_SWC0 = 13, SRC_SWC1 = 14, SRC_SWC2 = 15, SRC_SWD0 = 16, SRC_SWD1 = 17;
constexpr u8 SRC_CH1 = 28, SRC_VIRT1 = 40;
constexpr u8 SRC_INVERT = 0x80;

class MixerPageTest : public PageTest {
protected:
    // Powers on with model 1, edited by edit (after no_binding).
    // Model 1 without its virtual channel (the throttle timer's), so the mixer
    // pages start from four plain channels and no virtual ones.
    static std::string without_virtual_channels(std::string s)
    {
        for (size_t at; (at = s.find("[virtchan")) != std::string::npos;) {
            size_t end = at;
            do
                end = s.find("\n[", end + 1);
            while (end != std::string::npos && s.compare(end + 1, 7, "[mixer]") == 0);
            s.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        }
        return s;
    }
    void start_model(const std::function<std::string(std::string)> &edit = nullptr)
    {
        edit_file("models/model1.ini", [&](std::string s) {
            s = without_virtual_channels(no_binding(s));
            return edit ? edit(s) : s;
        });
        start();
    }
    // From the main page by keys: main menu, model menu, its second entry.
    void open_mixer_list()
    {
        press(BUT_ENTER);
        press(BUT_ENTER);
        press(BUT_DOWN);
        press(BUT_ENTER);
        ASSERT_EQ(PAGE_GetID(), PAGEID_MIXER);
    }
    // The text a value selector shows.
    static std::string shown(guiTextSelect_t &sel)
    {
        return sel.ValueCB(&sel.header, 0, sel.cb_data);
    }
    // Focuses obj and presses button b on it.
    template <typename W>
    void press_on(W &widget, int b)
    {
        GUI_SetSelected(&widget.header);
        press(b);
    }
    template <typename W>
    void press_on(W &widget, int b, int times)
    {
        for (int i = 0; i < times; i++)
            press_on(widget, b);
    }
    // A used mixer slot: src into dest at 100 %, on switch sw.
    static struct Mixer mixer(u8 src, u8 dest, u8 sw = 0)
    {
        struct Mixer m;
        memset(&m, 0, sizeof(m));
        m.src = src;
        m.dest = dest;
        m.sw = sw;
        m.scalar = 100;
        return m;
    }
    struct mixtemplate_obj &tmpl() { return gui_objs.u.mixtemplate; }
    struct mixer_page &state() { return pagemem.u.mixer_page; }
};

}  // namespace mixer_test

#endif
