// The timer page as a pilot uses it: the rows of the four timers in both
// mixer modes, the type, source and start selectors, the permanent value with
// its reset dialog and "Set to".
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "mixer_standard.h"
#include "pages/320x240x16/dialogs.h"
#include "pages/320x240x16/pages.h"
#include "pages/320x240x16/timer_page.h"
#include "support/page_harness.h"
#include "target/common/emu/emu.h"
#include "timer.h"

using namespace page_test;

namespace {

class TimerPage : public PageTest {
protected:
    // The timer page, entered from the main page as the model menu does.
    void open()
    {
        PAGE_PushByID(PAGEID_TIMER, 0);
        run(100);
    }
    void set_timer(int t, TimerType type, u8 src = 0, u16 start_s = 0)
    {
        Model.timer[t].type = type;
        Model.timer[t].src = src;
        Model.timer[t].resetsrc = 0;
        Model.timer[t].timer = start_s;
        TIMER_Reset((u8)t);
    }
    // Text of the widget of kind at (x, y), or "-" when none is drawn there.
    std::string at(const std::string &kind, int x, int y)
    {
        for (const ScreenObject &o : objects())
            if (o.kind == kind && o.x == x && o.y == y)
                return o.text;
        return "-";
    }
    ScreenObject focused()
    {
        for (const ScreenObject &o : objects())
            if (o.flags.find("selected") != std::string::npos)
                return o;
        return ScreenObject{};
    }
    // Moves the focus down to the widget drawn at (x, y).
    void focus(int x, int y)
    {
        for (int i = 0; i < 12 && !(focused().x == x && focused().y == y); i++)
            press(BUT_DOWN);
        ASSERT_EQ(focused().y, y) << "no focus stop at " << x << "," << y;
        ASSERT_EQ(focused().x, x);
    }
};

// Source numbers.
constexpr u8 SRC_AIL = 1;
constexpr u8 SRC_THR = 3;
constexpr u8 SRC_SWA1 = 10;
constexpr u8 SRC_INVERT = 0x80;

constexpr int TYPE_Y = 40;      // timer 1's rows
constexpr int SRC_Y = 60;
constexpr int ROW3_Y = 80;
constexpr int ROW4_Y = 100;
constexpr int X = 130;

}  // namespace

TEST_F(TimerPage, ShowsTwoTimersOfFourWithTheirTitlesAndScrollsToTheOthers)
{
    start_quiet();
    open();
    EXPECT_EQ(page_line(), "page: 9 \"Timers\" stack 0 9");
    EXPECT_EQ(at("label", 30, 40), "Timer1");
    EXPECT_EQ(at("label", 30, 140), "Timer2");
    EXPECT_FALSE(has_object("label", "Timer3"));
    ScreenObject list = find_object("scrollable", "");
    EXPECT_EQ(list.x, 0);
    EXPECT_EQ(list.y, 40);
    EXPECT_EQ(list.h, 200);
    EXPECT_EQ(focused().text, "stop-prop") << "the first widget of the list has the focus";

    // Down through timer 2 brings timers 3 and 4 on screen.
    for (int i = 0; i < 12 && !has_object("label", "Timer4"); i++)
        press(BUT_DOWN);
    EXPECT_TRUE(has_object("label", "Timer3"));
    EXPECT_TRUE(has_object("label", "Timer4"));
}

TEST_F(TimerPage, TypeStepsUpFromPermanentToStopwatchAndNotDownFromStopwatch)
{
    start_quiet();
    set_timer(0, TIMER_STOPWATCH);
    open();
    ASSERT_EQ(focused().text, "stopwatch");
    press(BUT_LEFT);
    EXPECT_EQ(at("textselect", X, TYPE_Y), "stopwatch");
    EXPECT_EQ(Model.timer[0].type, TIMER_STOPWATCH);

    const char *const up[] = {"stop-prop", "countdown", "cntdn-prop", "permanent", "stopwatch", "stop-prop"};
    for (const char *name : up) {
        press(BUT_RIGHT);
        EXPECT_EQ(at("textselect", X, TYPE_Y), name);
    }
    EXPECT_EQ(Model.timer[0].type, TIMER_STOPWATCH_PROP);
    press(BUT_LEFT);
    press(BUT_LEFT);
    EXPECT_EQ(at("textselect", X, TYPE_Y), "stopwatch") << "down from stop-prop";
}

TEST_F(TimerPage, ChangingTheTypeResetsTheTimerAndSwitchesTheWidgetsAtOnce)
{
    start_quiet();
    set_timer(0, TIMER_STOPWATCH);
    Model.timer[0].timer = 45;
    Model.timer[0].val = 7000;
    TIMER_StartStop(0);
    open();
    run(3000);
    ASSERT_GE(TIMER_GetValue(0), 2900);

    press(BUT_RIGHT);   // stop-prop: a proportional timer runs from 0
    EXPECT_LT(TIMER_GetValue(0), 100);
    press(BUT_RIGHT);   // countdown: the start value, shown with its selector
    EXPECT_EQ(TIMER_GetValue(0), 45000);
    EXPECT_EQ(at("label", 30, ROW4_Y), "Start");
    EXPECT_EQ(at("textselect", X, ROW4_Y), "00:45");
    EXPECT_EQ(at("label", 30, ROW3_Y), "Reset sw");
    EXPECT_EQ(at("button", X, ROW4_Y), "-");

    press(BUT_RIGHT);
    press(BUT_RIGHT);   // permanent: the stored value, its reset button and "Set to"
    EXPECT_EQ(TIMER_GetValue(0), 7000);
    EXPECT_EQ(at("label", 30, ROW3_Y), "Reset");
    EXPECT_EQ(at("button", X, ROW3_Y), "00:07");
    EXPECT_EQ(at("button", X, ROW4_Y), "Set to");
    EXPECT_EQ(at("label", 30, ROW4_Y), "-");
    EXPECT_EQ(at("textselect", X, ROW3_Y), "-") << "no reset switch for a permanent timer";
    EXPECT_EQ(at("textselect", X, ROW4_Y), "-");
}

TEST_F(TimerPage, ProportionalTypesReadControlAndTheOthersSwitch)
{
    const struct {
        TimerType type;
        const char *label;
    } cases[] = {
        {TIMER_STOPWATCH, "Switch"},   {TIMER_STOPWATCH_PROP, "Control"}, {TIMER_COUNTDOWN, "Switch"},
        {TIMER_COUNTDOWN_PROP, "Control"}, {TIMER_PERMANENT, "Switch"},
    };
    start_quiet();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        set_timer(1, c.type);
        open();
        EXPECT_EQ(at("label", 30, 160), c.label);
        press(BUT_EXIT);
    }
}

// Each row offers as many focus stops as its type shows widgets: the type and
// the source, a reset switch in advanced mode, a start value for countdowns,
// and the reset button and "Set to" of a permanent timer.
TEST_F(TimerPage, FocusStopsAtTheWidgetsTheTypeAndMixerModeShow)
{
    const struct {
        MixerMode mode;
        TimerType type;
        std::vector<int> stops;     // y of each focus stop in timer 1's row after its type
    } cases[] = {
        {MIXER_ADVANCED, TIMER_STOPWATCH, {SRC_Y, ROW3_Y}},
        {MIXER_ADVANCED, TIMER_COUNTDOWN_PROP, {SRC_Y, ROW3_Y, ROW4_Y}},
        {MIXER_ADVANCED, TIMER_PERMANENT, {SRC_Y, ROW3_Y, ROW4_Y}},
        {MIXER_STANDARD, TIMER_STOPWATCH_PROP, {SRC_Y}},
        {MIXER_STANDARD, TIMER_COUNTDOWN, {SRC_Y, ROW3_Y}},
        {MIXER_STANDARD, TIMER_PERMANENT, {SRC_Y, ROW3_Y, ROW4_Y}},
    };
    start_quiet();
    Model.type = MODELTYPE_PLANE;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " type " << c.type);
        Model.mixer_mode = c.mode;
        set_timer(0, c.type);
        set_timer(1, TIMER_STOPWATCH);
        PAGE_TimerPowerOn();    // each case from the first row
        open();
        ASSERT_EQ(focused().y, TYPE_Y);
        for (int y : c.stops) {
            press(BUT_DOWN);
            EXPECT_EQ(focused().y, y);
        }
        press(BUT_DOWN);
        EXPECT_EQ(focused().y, 140) << "then timer 2's type";
        press(BUT_EXIT);
    }
}

TEST_F(TimerPage, StandardModeHasNoResetSwitchAndPutsStartInItsPlace)
{
    start_quiet();
    Model.mixer_mode = MIXER_STANDARD;
    Model.type = MODELTYPE_PLANE;
    set_timer(0, TIMER_COUNTDOWN, 0, 90);
    set_timer(1, TIMER_PERMANENT);
    open();
    EXPECT_FALSE(has_object("label", "Reset sw"));
    EXPECT_EQ(at("label", 30, ROW3_Y), "Start");
    EXPECT_EQ(at("textselect", X, ROW3_Y), "01:30");
    EXPECT_EQ(at("label", 30, ROW4_Y), "-");
    // Timer 2 is permanent: "Reset" on the third row, "Set to" one row lower.
    EXPECT_EQ(at("label", 30, 180), "Reset");
    EXPECT_EQ(at("button", X, 180), "00:00");
    EXPECT_EQ(at("button", X, 200), "Set to");

    Model.mixer_mode = MIXER_ADVANCED;
    press(BUT_EXIT);
    open();
    EXPECT_EQ(at("label", 30, ROW3_Y), "Reset sw");
    EXPECT_EQ(at("label", 30, ROW4_Y), "Start");
    EXPECT_EQ(at("button", X, 200), "Set to");
}

TEST_F(TimerPage, StartStepsBy5AndBy30AndStopsAt99Minutes)
{
    start_quiet();
    set_timer(0, TIMER_COUNTDOWN, 0, 0);
    open();
    focus(X, ROW4_Y);
    press(BUT_LEFT);
    EXPECT_EQ(Model.timer[0].timer, 0);
    press(BUT_RIGHT);
    EXPECT_EQ(Model.timer[0].timer, 5);
    EXPECT_EQ(at("textselect", X, ROW4_Y), "00:05");
    EXPECT_EQ(TIMER_GetValue(0), 5000) << "a change resets the countdown to the new start";

    long_press(BUT_RIGHT, 800);
    const int held = Model.timer[0].timer;
    EXPECT_GT(held, 5);
    EXPECT_EQ((held - 5) % 30, 0) << held << ": long presses step by 30";

    Model.timer[0].timer = 5930;
    press(BUT_RIGHT);
    EXPECT_EQ(Model.timer[0].timer, 5935);
    press(BUT_RIGHT);
    EXPECT_EQ(Model.timer[0].timer, 5940);
    EXPECT_EQ(at("textselect", X, ROW4_Y), "99:00");
    press(BUT_RIGHT);
    long_press(BUT_RIGHT);
    EXPECT_EQ(Model.timer[0].timer, 5940);
    EXPECT_EQ(at("textselect", X, ROW4_Y), "99:00");
}

TEST_F(TimerPage, ShowingAStartValueOffTheStepsLeavesARunningCountdownAlone)
{
    start_quiet();
    set_timer(0, TIMER_COUNTDOWN, 0, 93);
    TIMER_StartStop(0);
    run(2000);
    open();
    run(500);
    EXPECT_EQ(at("textselect", X, ROW4_Y), "01:33");
    EXPECT_EQ(Model.timer[0].timer, 93);
    EXPECT_LE(TIMER_GetValue(0), 91000) << "still running from 93 s";
}

TEST_F(TimerPage, SourcesStepPickAMovedInputAndEveryChangeResetsTheTimer)
{
    start_quiet();
    set_timer(0, TIMER_STOPWATCH);
    TIMER_StartStop(0);
    open();
    focus(X, SRC_Y);
    run(1000);
    press(BUT_RIGHT);
    EXPECT_EQ(Model.timer[0].src, SRC_AIL);
    EXPECT_EQ(at("textselect", X, SRC_Y), "AIL");
    EXPECT_LT(TIMER_GetValue(0), 100) << "reset";

    // Switch A to its second position picks it.
    gui.rud_dr = 1;
    run(200);
    EXPECT_EQ(Model.timer[0].src, SRC_SWA1);
    EXPECT_EQ(at("textselect", X, SRC_Y), "SW A1");

    // The reset switch is its own selector with the same rules.
    focus(X, ROW3_Y);
    press(BUT_RIGHT);
    EXPECT_EQ(Model.timer[0].resetsrc, SRC_AIL);
    EXPECT_EQ(Model.timer[0].src, SRC_SWA1);
}

TEST_F(TimerPage, APressInvertsASetSourceAndDoesNothingWithoutOne)
{
    start_quiet();
    set_timer(0, TIMER_STOPWATCH, SRC_THR);
    set_timer(1, TIMER_STOPWATCH, 0);
    open();
    TIMER_StartStop(1);
    run(1000);
    touch(X + 48, SRC_Y + 8);
    EXPECT_EQ(Model.timer[0].src, SRC_THR | SRC_INVERT);
    EXPECT_EQ(at("textselect", X, SRC_Y), "!THR");
    touch(X + 48, SRC_Y + 8);
    EXPECT_EQ(Model.timer[0].src, SRC_THR);

    const s32 running = TIMER_GetValue(1);
    ASSERT_GT(running, 900);
    touch(X + 48, 160 + 8);
    EXPECT_EQ(Model.timer[1].src, 0) << "no source, no inversion";
    EXPECT_GE(TIMER_GetValue(1), running) << "and no reset";
}

// A helicopter in standard mode may run its timer on nothing or on the
// throttle channel; the selector moves between the two and rounds any other
// stored value to the nearer one, keeping the inversion.
TEST_F(TimerPage, HelicopterInStandardModeChoosesNoneOrTheThrottleChannel)
{
    start_quiet();
    Model.mixer_mode = MIXER_STANDARD;
    Model.type = MODELTYPE_HELI;
    mapped_std_channels.throttle = 2;   // Ch3, source 30
    const struct {
        u8 stored;
        u8 shown;
    } rounding[] = {
        {0, 0}, {14, 0}, {15, 30}, {29, 30}, {30, 30}, {45, 30}, {(u8)(SRC_INVERT | 20), (u8)(SRC_INVERT | 30)},
    };
    for (const auto &c : rounding) {
        SCOPED_TRACE((int)c.stored);
        set_timer(0, TIMER_STOPWATCH, c.stored);
        open();
        EXPECT_EQ(Model.timer[0].src, c.shown);
        press(BUT_EXIT);
    }

    set_timer(0, TIMER_STOPWATCH, 0);
    open();
    focus(X, SRC_Y);
    press(BUT_RIGHT);
    EXPECT_EQ(Model.timer[0].src, 30);
    EXPECT_EQ(at("textselect", X, SRC_Y), "Ch3");
    press(BUT_RIGHT);
    EXPECT_EQ(Model.timer[0].src, 30);
    press(BUT_LEFT);
    EXPECT_EQ(Model.timer[0].src, 0);
    long_press(BUT_RIGHT);
    EXPECT_EQ(Model.timer[0].src, 30);

    // Moving an input picks nothing here.
    gui.rud_dr = 1;
    run(200);
    EXPECT_EQ(Model.timer[0].src, 30);
}

TEST_F(TimerPage, ThePermanentValueOpensTheResetDialogAndSetToOpensTheSetter)
{
    start_quiet();
    set_timer(1, TIMER_PERMANENT);
    Model.timer[1].val = 3723000;
    TIMER_Reset(1);
    open();
    ASSERT_EQ(at("button", X, 180), "01:02:03");

    touch(X + 10, 180 + 8);
    ASSERT_TRUE(PAGE_DialogVisible());
    EXPECT_TRUE(has_object("dialog", "Reset Permanent Timer?"));
    press(BUT_EXIT);    // Cancel
    EXPECT_FALSE(PAGE_DialogVisible());
    EXPECT_EQ(Model.timer[1].val, 3723000u);

    touch(X + 10, 180 + 8);
    ASSERT_TRUE(PAGE_DialogVisible());
    touch(find_object("button", "Ok").x + 10, find_object("button", "Ok").y + 10);
    EXPECT_EQ(Model.timer[1].val, 0u);
    EXPECT_EQ(at("button", X, 180), "00:00");

    touch(X + 10, 200 + 8);
    EXPECT_EQ(page_line(), "page: 2 \"Set permanent timer\" stack 0 9 2");
    press(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_TIMER);
}

TEST_F(TimerPage, ReopensAtTheRowItWasLeftFromUntilPowerOff)
{
    start_quiet();
    for (int t = 0; t < NUM_TIMERS; t++)
        set_timer(t, TIMER_STOPWATCH);
    open();
    for (int i = 0; i < 6; i++)     // three stops per stopwatch row: timer 3's type
        press(BUT_DOWN);
    ASSERT_TRUE(has_object("label", "Timer3"));
    const ScreenObject type3 = focused();
    ASSERT_EQ(type3.text, "stopwatch");
    press(BUT_EXIT);
    open();
    EXPECT_EQ(at("label", 30, type3.y), "Timer3");
    EXPECT_EQ(focused().y, type3.y);

    // A new power-on starts from timer 1 again.
    TearDown();
    SetUp();
    start_quiet();
    open();
    EXPECT_EQ(at("label", 30, TYPE_Y), "Timer1");
    EXPECT_EQ(focused().y, TYPE_Y);
}

TEST_F(TimerPage, LooksAsThePilotExpectsInBothMixerModes)
{
    start_quiet();
    set_timer(0, TIMER_COUNTDOWN, SRC_SWA1, 90);
    set_timer(1, TIMER_PERMANENT, SRC_THR);
    Model.timer[1].val = 5025000;
    TIMER_Reset(1);
    open();
    expect_golden("timer_page_advanced");

    press(BUT_EXIT);
    Model.mixer_mode = MIXER_STANDARD;
    Model.type = MODELTYPE_PLANE;
    open();
    expect_golden("timer_page_standard");
}
