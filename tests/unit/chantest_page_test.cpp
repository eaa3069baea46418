// The channel, input and button monitors, as a pilot sees them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "gui/gui.h"
#include "misc.h"
#include "screen/lcd.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "support/page_harness.h"
#include "target/common/emu/emu.h"

using namespace page_test;

namespace {

// Opens the channel, input and button monitor pages on the emulated transmitter and checks the
// texts, positions, flags and golden screens they produce. A test calls start_quiet(), changes
// Model or Transmitter where it needs to, and then opens the page, so the page is built from those
// settings. Stick fields, button presses and touches supply the input, and run() gives the page
// time to react before it is examined. The helpers read the screen objects afresh on each call and
// return copies, so a list taken before an input does not follow it.
class Monitors : public PageTest {
protected:
    void open(PageID id)
    {
        PAGE_PushByID(id, 0);
        run(200);
    }
    // Keeps the order of objects(), which lets tests index the result: of_kind("bargraph")[2] is
    // the bar of channel 3.
    std::vector<ScreenObject> of_kind(const std::string &kind)
    {
        std::vector<ScreenObject> out;
        for (const ScreenObject &o : objects())
            if (o.kind == kind)
                out.push_back(o);
        return out;
    }
    // The names above the bars shown, in order.
    std::vector<std::string> bar_names()
    {
        std::vector<std::string> out;
        // A name label is recognised by its exact size of 32 by 19, which separates it from titles
        // and value labels. If the page's label size changes, this list comes back empty or short,
        // so the size here must change with it. Line breaks in the text are kept, since they show
        // whether a name is on the upper or the lower line.
        for (const ScreenObject &o : of_kind("label"))
            if (o.w == 32 && o.h == 19)
                out.push_back(o.text);
        return out;
    }
    std::vector<int> bar_x()
    {
        std::vector<int> out;
        for (const ScreenObject &o : of_kind("bargraph"))
            out.push_back(o.x);
        return out;
    }
};

}  // namespace

TEST_F(Monitors, ChannelMonitorShowsOneTallBarPerChannelWithATemplate)
{
    start_quiet();
    open(PAGEID_CHANMON);
    EXPECT_EQ(page_line(), "page: 15 \"Channel monitor\" stack 0 15");
    // The four channels and the virtual channel of the throttle timer, "ThrTimer" cut to its label.
    EXPECT_EQ(bar_names(), (std::vector<std::string>{"\n1", "\n2", "\n3", "\n4", "ThrTim"}));
    // Five bars in one row, centred: (342 - 5 * 32) / 2 = 91.
    EXPECT_EQ(bar_x(), (std::vector<int>{91, 123, 155, 187, 219}));
    for (const ScreenObject &b : of_kind("bargraph")) {
        EXPECT_EQ(b.y, 52);
        EXPECT_EQ(b.w, 10);
        EXPECT_EQ(b.h, 155);
    }
    // Throttle (channel 3) is down at -100 %, the others centred.
    EXPECT_EQ(find_object("label", "-100").y, 208);
    EXPECT_EQ(of_kind("bargraph")[2].text, "-100");
    expect_golden("monitor_channels");

    gui.elevator = 10;      // the left stick's vertical axis: throttle in mode 2
    run(200);
    // The bars are fetched again because the earlier lists are copies from before the stick moved.
    EXPECT_EQ(of_kind("bargraph")[2].text, "100");
    EXPECT_TRUE(has_object("label", "100"));
}

TEST_F(Monitors, ChannelMonitorNamesOutputsByNumberAndVirtualChannelsByName)
{
    start_quiet();
    // Templates hold the numbered outputs first, then the virtual channels, so NUM_OUT_CHANNELS +
    // 1 is the second virtual channel. It gets no name and shows as "Virt2", while the third one
    // takes "Flaps" from virtname[2]. The first already belongs to the throttle timer.
    Model.templates[NUM_OUT_CHANNELS + 1] = MIXERTEMPLATE_SIMPLE;
    Model.templates[NUM_OUT_CHANNELS + 2] = MIXERTEMPLATE_SIMPLE;
    strlcpy(Model.virtname[2], "Flaps", sizeof(Model.virtname[2]));
    open(PAGEID_CHANMON);
    EXPECT_EQ(bar_names(), (std::vector<std::string>{"\n1", "\n2", "\n3", "\n4", "ThrTim", "Virt2", "Flaps"}));
}

// Regression: long virtual channel names ran into each other
// ("AileronElevatorPitch"); each is cut to what fits its 32-pixel label.
TEST_F(Monitors, LongVirtualChannelNamesAreCutToTheirLabels)
{
    start_quiet();
    const char *const names[] = {"Aileron", "Elevator", "Pitch"};
    for (int v = 0; v < 3; v++) {
        Model.templates[NUM_OUT_CHANNELS + v] = MIXERTEMPLATE_SIMPLE;
        strlcpy(Model.virtname[v], names[v], sizeof(Model.virtname[v]));
    }
    open(PAGEID_CHANMON);
    const std::vector<std::string> shown = bar_names();
    // Four outputs and three virtual channels. The loop below reads shown[4] to shown[6], so a
    // wrong count has to end the test here.
    ASSERT_EQ(shown.size(), 7u);
    // The widths below are only comparable with the page's if they are measured in the font of its
    // labels, so it is selected before the first measurement.
    LCD_SetFont(Display.font[TINY_FONT].font);
    for (int v = 0; v < 3; v++) {
        const std::string &s = shown[4 + v];
        u16 w, h;
        LCD_GetStringDimensions((const u8 *)s.c_str(), &w, &h);
        EXPECT_LE(w, 32) << s;
        EXPECT_FALSE(s.empty());
        // Together with the width checks, this requires the longest beginning of the name that
        // fits: the text shown is a prefix, is at most 32 pixels wide, and would exceed 32 with
        // the next character. A name shown in full has no next character and skips that last
        // check.
        EXPECT_EQ(std::string(names[v]).substr(0, s.size()), s) << "not the start of " << names[v];
        // One character more would not have fitted.
        if (s.size() < strlen(names[v])) {
            LCD_GetStringDimensions((const u8 *)std::string(names[v]).substr(0, s.size() + 1).c_str(), &w, &h);
            EXPECT_GT(w, 32) << names[v] << " cut too short: " << s;
        }
    }
    EXPECT_NE(shown[4], names[0]) << "the test needs a name wider than its label";
}

TEST_F(Monitors, AModelWhoseEightChannelsAreAllNoneShowsNoBars)
{
    start_quiet();
    Model.num_channels = 8;
    // The loop variable is a reference so that the model itself is cleared. With num_channels
    // still at 8, this shows that bars depend on the templates and not on the channel count.
    for (u8 &t : Model.templates)
        t = MIXERTEMPLATE_NONE;
    open(PAGEID_CHANMON);
    EXPECT_TRUE(of_kind("bargraph").empty());
    EXPECT_TRUE(of_kind("scrollable").empty());
    // The title proves that the page was really drawn, so the missing bars are not just a blank
    // screen.
    EXPECT_TRUE(has_object("label", "Channel monitor"));
}

TEST_F(Monitors, TwentyInputsMakeThreeScreensOfBars1To16And9To20And17To20)
{
    start_quiet();
    // Without the last 7 switch positions, 20 inputs remain: AIL .. SW E1.
    for (int i = 21; i <= NUM_INPUTS; i++)
        Transmitter.ignore_src |= 1u << i;
    open(PAGEID_INPUTMON);
    const std::vector<std::string> all = {"AIL",   "ELE",   "THR",   "RUD",   "AUX4",  "AUX5",  "AUX6",
                                          "AUX7",  "SW A0", "SW A1", "SW B0", "SW B1", "SW C0", "SW C1",
                                          "SW C2", "SW D0", "SW D1", "SW E0", "SW E1", "SW E2"};
    // Names alternate between the upper line (even bars) and the lower (odd).
    auto names = [&](int from, int to) {
        std::vector<std::string> out;
        // Inputs count from 1 but the list from 0, hence all[i - 1]. The line alternates from the
        // first bar of the screen, not from the input number: input 9 is on the upper line when it
        // opens the second screen.
        for (int i = from; i <= to; i++)
            out.push_back(((i - from) & 1) ? "\n" + all[i - 1] : all[i - 1] + "\n");
        return out;
    };
    EXPECT_EQ(bar_names(), names(1, 16));
    // 16 bars: two rows of 8, 70 high; three screens, so k = 1: (342 - 9 * 32) / 2 = 27.
    const std::vector<ScreenObject> bars = of_kind("bargraph");
    ASSERT_EQ(bars.size(), 16u);
    for (int i = 0; i < 16; i++) {
        SCOPED_TRACE(i);
        // Bar 9 (i = 8) starts the second row at x = 27 again, with y = 160.
        EXPECT_EQ(bars[i].x, 27 + 32 * (i % 8));
        EXPECT_EQ(bars[i].y, i < 8 ? 52 : 160);
        EXPECT_EQ(bars[i].h, 70);
    }
    expect_golden("monitor_inputs_first_screen");

    // Each press moves on by one row of 8 bars, so the screens start at inputs 1, 9 and 17 and the
    // first two overlap.
    press(BUT_DOWN);
    EXPECT_EQ(bar_names(), names(9, 20));
    // 12 bars: two rows of 6: (342 - 7 * 32) / 2 = 59.
    EXPECT_EQ(bar_x(), (std::vector<int>{59, 91, 123, 155, 187, 219, 59, 91, 123, 155, 187, 219}));
    expect_golden("monitor_inputs_second_screen");

    press(BUT_DOWN);
    EXPECT_EQ(bar_names(), names(17, 20));
    // 4 bars: one row, 155 high: (342 - 5 * 32) / 2 = 91.
    EXPECT_EQ(bar_x(), (std::vector<int>{91, 123, 155, 187}));
    EXPECT_EQ(of_kind("bargraph")[0].h, 155);

    press(BUT_DOWN);
    EXPECT_EQ(bar_names(), names(17, 20)) << "the last screen stays";
}

TEST_F(Monitors, TwentyFourInputsEndOnAScreenThatStillHasBars)
{
    start_quiet();
    for (int i = 25; i <= NUM_INPUTS; i++)
        Transmitter.ignore_src |= 1u << i;
    open(PAGEID_INPUTMON);
    // Two presses reach the screen starting at input 17; the other three try to go past it. With
    // 24 inputs the last row is exactly full, so one step too many would start at input 25, where
    // there is nothing to show.
    for (int screen = 0; screen < 5; screen++)
        press(BUT_DOWN);
    EXPECT_EQ(of_kind("bargraph").size(), 8u) << "bars 17..24, not an empty screen 4";
}

TEST_F(Monitors, PpmInputsComeFirstInExtendMode)
{
    start_quiet();
    // The top two bits hold the PPM source and the low six the number of PPM channels, here 3. The
    // lines keep alternating across the join, so AIL, as the fourth bar, is on the lower line.
    Model.num_ppmin = (u8)((PPM_IN_SOURCE << 6) | 3);
    for (int i = 4; i <= NUM_INPUTS; i++)
        Transmitter.ignore_src |= 1u << i;
    open(PAGEID_INPUTMON);
    EXPECT_EQ(bar_names(), (std::vector<std::string>{"PPM1\n", "\nPPM2", "PPM3\n", "\nAIL", "ELE\n", "\nTHR"}));
}

TEST_F(Monitors, ThePageTickRedrawsOnlyTheBarsWhoseValueChanged)
{
    start_quiet();
    open(PAGEID_INPUTMON);
    struct chantest_obj &g = gui_objs.u.chantest;
    // Lists the bars whose graph or value label is waiting to be redrawn. Indexes start at 0, so
    // bar 5 appears as 4.
    auto dirty = [&] {
        std::vector<int> out;
        for (int i = 0; i < CHANTEST_BARS_PER_SCREEN; i++)
            if (GUI_ObjectNeedsRedraw(&g.u.bar[i].bar.header) || GUI_ObjectNeedsRedraw(&g.u.bar[i].value.header))
                out.push_back(i);
        return out;
    };
    PAGE_ChantestEvent();
    EXPECT_EQ(dirty(), std::vector<int>{}) << "nothing moved";
    gui.aux2 = 8;           // AUX4, bar 5
    gui.aux3 = 2;           // AUX5, bar 6
    run(10);                // a mixer pass
    PAGE_ChantestEvent();
    EXPECT_EQ(dirty(), (std::vector<int>{4, 5}));
    // The refresh clears the redraw marks, so the dirty list has to be read before it. The next
    // event then finds the same values and must mark nothing.
    GUI_RefreshScreen();
    PAGE_ChantestEvent();
    EXPECT_EQ(dirty(), std::vector<int>{});
    // Asks the bar's own callback for its value: 8 gives (8 - 5) * 20 = 60, and 2 gives (2 - 5) *
    // 20 = -60.
    EXPECT_EQ(g.u.bar[4].bar.CallBack(g.u.bar[4].bar.cb_data), 60);
    EXPECT_EQ(g.u.bar[5].bar.CallBack(g.u.bar[5].bar.cb_data), -60);
}

TEST_F(Monitors, ButtonMonitorShowsEveryButtonAndMarksTheOnesHeld)
{
    start_quiet();
    // One bit per button number, set before the page opens, so the ignored button's name is left
    // out of the layout.
    Transmitter.ignore_buttons = 1u << BUT_TRIM_RH_POS;
    open(PAGEID_BTNMON);
    EXPECT_EQ(find_object("label", "Touch to Lock").y, 34);
    EXPECT_FALSE(has_object("label", "TRIMRH+"));
    // A name at a position with x <= 0 has its indicator to its left, else to its right.
    ScreenObject up = find_object("label", "Up");
    EXPECT_EQ(up.x, 250);
    EXPECT_EQ(up.y, 56);
    ScreenObject enter = find_object("label", "Enter");
    EXPECT_EQ(enter.x, 185);
    // Finds an indicator by position and its width of 16, which tells it from the name labels. It
    // reads the current screen on each call, so it can be reused after buttons change.
    auto indicator_at = [&](int x, int y) {
        for (const ScreenObject &o : objects())
            if (o.kind == "label" && o.x == x && o.y == y && o.w == 16)
                return o;
        ADD_FAILURE() << "no indicator at " << x << "," << y;
        return ScreenObject{};
    };
    // "Up" at x = 250 has its indicator 20 pixels to the left, at 230; "Enter" at 185 has it 50 to
    // the right, at 235.
    EXPECT_EQ(indicator_at(230, 56).flags, "-");
    EXPECT_EQ(indicator_at(235, 220).flags, "-");

    button_down(BUT_TRIM_LV_POS);
    button_down(BUT_UP);
    run(200);
    EXPECT_EQ(indicator_at(101, 105).flags, "negative");
    EXPECT_EQ(indicator_at(230, 56).flags, "negative");
    // A neighbouring button that is not held stays unmarked while two others are down.
    EXPECT_EQ(indicator_at(101, 120).flags, "-");
    expect_golden("monitor_buttons");
    button_up(BUT_UP);
    button_up(BUT_TRIM_LV_POS);
    run(200);
    EXPECT_EQ(indicator_at(230, 56).flags, "-");
}

TEST_F(Monitors, LockedButtonMonitorIgnoresExitUntilTouchedAgain)
{
    start_quiet();
    open(PAGEID_BTNMON);
    // Taken before the lock, so the later comparison shows whether the trim press got through.
    const s8 trim = Model.trims[0].value[0];
    touch(160, 120);
    run(200);
    EXPECT_TRUE(has_object("label", "Touch to Unlock"));
    press(BUT_EXIT);
    long_press(BUT_EXIT);
    press(BUT_TRIM_LV_POS);
    run(200);
    EXPECT_EQ(PAGE_GetID(), PAGEID_BTNMON) << "exit is held back while locked";
    EXPECT_EQ(Model.trims[0].value[0], trim) << "no trim moves while locked";

    touch(160, 120);
    run(200);
    EXPECT_TRUE(has_object("label", "Touch to Lock"));
    // The same press that had no effect under the lock now leaves the page, which shows that the
    // lock was what held it back.
    press(BUT_EXIT);
    EXPECT_EQ(page_line(), "page: 0 \"Main page\" stack 0");
}

TEST_F(Monitors, LeavingALockedButtonMonitorLetsTheButtonsGo)
{
    start_quiet();
    open(PAGEID_BTNMON);
    touch(160, 120);
    run(200);
    ASSERT_TRUE(has_object("label", "Touch to Unlock"));
    // The page is popped from code because the exit button does nothing while locked. If the lock
    // outlived the page, the Enter press below would be swallowed and the main menu would not
    // open.
    PAGE_Pop();
    run(100);
    press(BUT_ENTER);
    EXPECT_EQ(page_line(), "page: 1 \"Main menu\" stack 0 1");
}
