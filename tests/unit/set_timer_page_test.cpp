// The permanent timer setter: the value on entry, an amount added or set,
// the 100-hour rule, and the value written back however the page is left.
#include <gtest/gtest.h>

#include <string>

#include "config/model.h"
#include "pages/320x240x16/pages.h"
#include "support/page_harness.h"
#include "target/common/emu/emu.h"
#include "timer.h"

using namespace page_test;

namespace {

constexpr u32 HOUR = 3600000;

class SetTimerPage : public PageTest {
protected:
    // Timer 2 permanent at value ms, then the setter opened from the timer page.
    void open_with(u32 value, u8 src = 0)
    {
        start_quiet();
        gui.rud_dr = 1;     // switch A in its second position
        Model.timer[1].type = TIMER_PERMANENT;
        Model.timer[1].src = src;
        Model.timer[1].val = value;
        TIMER_Reset(1);
        PAGE_PushByID(PAGEID_TIMER, 0);
        PAGE_PushByID(PAGEID_SETTIMER, 1);
        run(100);
    }
    std::string readout(int y)
    {
        for (const ScreenObject &o : objects())
            if (o.kind == "label" && o.x == 30 && o.y == y)
                return o.text;
        return "-";
    }
    std::string old_value() { return readout(56); }
    std::string amount() { return readout(116); }
    std::string result() { return readout(202); }
    // Steps the hour, minute and second selectors by the given counts (by
    // the focus, from the top), then presses the button named ("Add" or "Set").
    void enter(int hours, int minutes, int seconds, const std::string &button)
    {
        const int counts[] = {hours, minutes, seconds};
        for (int count : counts) {
            press(BUT_DOWN);
            for (int i = 0; i < count; i++)
                press(BUT_RIGHT);
        }
        if (button != "Add" && button != "Set")
            return;
        press(BUT_DOWN);
        if (button == "Set")
            press(BUT_DOWN);
        press(BUT_ENTER);
    }
};

}  // namespace

TEST_F(SetTimerPage, ShowsTheValueOnEntryTheAmountAndTheResult)
{
    open_with(3723000);
    EXPECT_EQ(page_line(), "page: 2 \"Set permanent timer\" stack 0 9 2");
    EXPECT_EQ(old_value(), "01:02:03");
    EXPECT_EQ(amount(), "00:00");
    EXPECT_EQ(result(), "01:02:03");
    for (const char *label : {"actual value", "value to add or set", "Hour", "Minute", "Second", "resulting value"})
        EXPECT_TRUE(has_object("label", label)) << label;
    EXPECT_TRUE(has_object("button", "Add"));
    EXPECT_TRUE(has_object("button", "Set"));

    enter(2, 3, 4, "Add");
    EXPECT_EQ(find_object("textselect", " 2").x, 240);
    EXPECT_EQ(amount(), "02:03:04");
    EXPECT_EQ(result(), "03:05:07");
    EXPECT_EQ(old_value(), "01:02:03");
}

TEST_F(SetTimerPage, AmountSelectorsStopAtTheirEnds)
{
    open_with(0);
    press(BUT_DOWN);
    press(BUT_LEFT);
    EXPECT_TRUE(has_object("textselect", " 0"));
    for (int i = 0; i < 12; i++)
        long_press(BUT_RIGHT);
    EXPECT_TRUE(has_object("textselect", "99"));
    press(BUT_DOWN);
    for (int i = 0; i < 8; i++)
        long_press(BUT_RIGHT);
    EXPECT_TRUE(has_object("textselect", "59"));
    EXPECT_EQ(amount(), "99:59:00");
}

TEST_F(SetTimerPage, AddingBeyond100HoursGivesZeroAnd100HoursExactlyIsKept)
{
    const struct {
        u32 before;
        int hours;
        const char *shown;
        u32 stored;
    } cases[] = {
        {99 * HOUR + HOUR / 2, 1, "00:00", 0},
        {99 * HOUR, 1, "100:00:00", 100 * HOUR},
        {0, 99, "99:00:00", 99 * HOUR},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        open_with(c.before);
        enter(c.hours, 0, 0, "Add");
        EXPECT_EQ(result(), c.shown);
        press(BUT_EXIT);
        EXPECT_EQ(PAGE_GetID(), PAGEID_TIMER);
        EXPECT_EQ(Model.timer[1].val, c.stored);
        EXPECT_EQ(TIMER_GetValue(1), (s32)c.stored);
        TearDown();
        SetUp();
    }
}

TEST_F(SetTimerPage, SetReplacesTheValueAndLeavingStoresIt)
{
    open_with(5 * HOUR);
    enter(0, 1, 30, "Set");
    EXPECT_EQ(result(), "01:30");
    press(BUT_EXIT);
    EXPECT_EQ(Model.timer[1].val, 90000u);
    EXPECT_EQ(TIMER_GetValue(1), 90000);
    EXPECT_TRUE(has_object("button", "01:30")) << "the timer page shows the new value";
}

TEST_F(SetTimerPage, LeavingWithoutAButtonStoresTheValueReadOnEntry)
{
    // A permanent timer running on switch A's second position.
    open_with(60000, 10);
    const s32 on_entry = TIMER_GetValue(1);
    EXPECT_GE(on_entry, 60000);
    run(3000);
    ASSERT_GE(Model.timer[1].val, (u32)on_entry + 2900) << "the timer ran meanwhile";

    gui.rud_dr = 0;           // stopped
    enter(1, 0, 0, "none");   // an amount, but neither Add nor Set
    long_press(BUT_EXIT);     // straight back to the main page
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);
    EXPECT_EQ(Model.timer[1].val, (u32)on_entry);
    EXPECT_EQ(TIMER_GetValue(1), on_entry);
}

TEST_F(SetTimerPage, OpenedOnATimerThatIsNotPermanentItLeavesTheModelAlone)
{
    start_quiet();
    // Timer 1 of model 1 is a stop-prop timer; a quick page opens the setter on it.
    Model.pagecfg2.quickpage[0] = PAGEID_SETTIMER;
    press(BUT_RIGHT);
    ASSERT_EQ(PAGE_GetID(), PAGEID_SETTIMER);
    enter(1, 0, 0, "Set");
    EXPECT_EQ(result(), "01:00:00");
    press(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);
    EXPECT_EQ(Model.timer[0].val, 0u);
    EXPECT_EQ(Model.timer[0].type, TIMER_STOPWATCH_PROP);
}

TEST_F(SetTimerPage, LooksAsThePilotExpects)
{
    open_with(99 * HOUR + 1800000 + 15000);
    enter(1, 0, 0, "Add");
    expect_golden("set_timer_page");
}
