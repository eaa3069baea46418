// The transmitter settings and the stick calibration, as a pilot uses them:
// the focus moved with Down, values stepped with Left and Right.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/tx.h"
#include "music_private.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "protocol/protocol.h"
#include "support/firmware_reset.h"
#include "support/page_harness.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/host.h"
#include "target/headless/headless.h"

using namespace page_test;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// The value selectors of the settings in focus order.
enum Row {
    STICK_MODE = 1,
    LANGUAGE,
    CALIBRATE,
    POWER_ON_ALARM,
    BATTERY_ALARM,
    ALARM_INTERVAL,
    BUZZ_VOLUME,
    POWER_DOWN_ALERT,
    BACKLIGHT,
    DIMMER_TIME,
    DIMMER_TARGET,
    PREALERT_TIME,
    PREALERT_INTERVAL,
    TIMEUP_INTERVAL,
    TEMPERATURE,
    LENGTH,
    VIBRATION,
};

// Fixture for the settings page: open() shows it with nothing selected, focus() walks down to a
// row, and the helpers read back what is on the screen.
class TxConfig : public PageTest {
protected:
    void open(u8 extra_hardware = 0)
    {
        start_quiet();
        // Set before the page is pushed, because the page shows its vibration rows according to
        // this value; 1 stands for a fitted motor.
        Transmitter.extra_hardware = extra_hardware;
        PAGE_PushByID(PAGEID_TXCFG, 0);
        run(200);
    }
    // Moves the focus from nothing to row r (Down r times).
    void focus(int r)
    {
        // The presses count from the current focus, so a test that already stands on a row passes
        // the difference of two rows.
        for (int i = 0; i < r; i++)
            press(BUT_DOWN);
        run(100);
    }
    ScreenObject selected()
    {
        for (const ScreenObject &o : objects())
            if (o.flags.find("selected") != std::string::npos)
                return o;
        // Reports the failure but lets the test go on with an empty object, whose text and flags
        // then fail the caller's comparisons too.
        ADD_FAILURE() << "nothing selected";
        return ScreenObject{};
    }
    // Keeps the order of objects(), so the comparisons check the order of the rows as well as
    // their texts, and an extra or missing row fails.
    std::vector<std::string> texts(const std::string &kind)
    {
        std::vector<std::string> out;
        for (const ScreenObject &o : objects())
            if (o.kind == kind)
                out.push_back(o.text);
        return out;
    }
};

}  // namespace

TEST_F(TxConfig, ThreeScreensShowEveryRowWithItsValue)
{
    open();
    EXPECT_EQ(page_line(), "page: 14 \"Transmitter config\" stack 0 14");
    EXPECT_EQ(texts("label"), (std::vector<std::string>{"Transmitter config", "Generic settings", "Stick mode", "Language", "Sticks"}));
    EXPECT_EQ(texts("textselect"), (std::vector<std::string>{"Mode 2"}));
    ScreenObject calibrate = find_object("button", "Calibrate");
    EXPECT_EQ(calibrate.x, 122);
    EXPECT_EQ(calibrate.y, 134);
    expect_golden("txcfg_generic");

    focus(POWER_ON_ALARM);
    EXPECT_EQ(texts("label"),
              (std::vector<std::string>{"Transmitter config", "Buzzer settings", "Power On alarm", "Battery alarm",
                                        "Alarm interval", "Buzz volume", "Power-down alert", "LCD settings",
                                        "Backlight", "Dimmer time", "Dimmer target"}));
    EXPECT_EQ(texts("textselect"),
              (std::vector<std::string>{"Off", " 8.00V", "00:30", "10", "Off", "5", "00:20", "Off"}));
    ScreenObject battery = find_object("textselect", " 8.00V");
    EXPECT_EQ(battery.x, 122);
    EXPECT_EQ(battery.y, 78);
    EXPECT_EQ(battery.w, 96);
    expect_golden("txcfg_buzzer_lcd");

    focus(PREALERT_TIME - POWER_ON_ALARM);
    EXPECT_EQ(texts("label"), (std::vector<std::string>{"Transmitter config", "Timer settings", "Prealert time",
                                                       "Prealert interval", "Timeup interval", "Telemetry settings",
                                                       "Temperature", "Length"}));
    EXPECT_EQ(texts("textselect"), (std::vector<std::string>{"00:30", "10", "10", "Celsius", "Meter"}));
    expect_golden("txcfg_timer_telemetry");
}

TEST_F(TxConfig, EachSelectorStepsItsFieldWithinItsRange)
{
    // The lambdas work on the global Transmitter when they are called, not when the table is
    // built, so each case can prepare its field after the page has opened.
    struct Case {
        int row;
        std::function<void()> set;        // the value before
        int button;
        bool long_press;
        std::string shown;                // the text after
        std::function<bool()> stored;     // the field after
    };
    // A short press moves the battery alarm by 50 mV and a long one by 500 mV, within 5500 to
    // 12000: 5600 held left would give 5100 and stops at 5500. The battery interval is kept in
    // seconds, while the dimmer, prealert and timeup times are kept in milliseconds and shown in
    // seconds. The Length cases also check that changing one unit leaves the temperature bit in
    // telem alone.
    const std::vector<Case> cases = {
        {STICK_MODE, [] { Transmitter.mode = MODE_2; }, BUT_RIGHT, false, "Mode 3", [] { return Transmitter.mode == MODE_3; }},
        {STICK_MODE, [] { Transmitter.mode = MODE_4; }, BUT_RIGHT, false, "Mode 4", [] { return Transmitter.mode == MODE_4; }},
        {STICK_MODE, [] { Transmitter.mode = MODE_1; }, BUT_LEFT, false, "Mode 1", [] { return Transmitter.mode == MODE_1; }},
        {POWER_ON_ALARM, [] { Transmitter.power_alarm = 0; }, BUT_RIGHT, false, " 1mn", [] { return Transmitter.power_alarm == 1; }},
        {POWER_ON_ALARM, [] { Transmitter.power_alarm = 1; }, BUT_LEFT, false, "Off", [] { return Transmitter.power_alarm == 0; }},
        {POWER_ON_ALARM, [] { Transmitter.power_alarm = 10; }, BUT_RIGHT, true, "15mn", [] { return Transmitter.power_alarm == 15; }},
        {BATTERY_ALARM, [] { Transmitter.batt_alarm = 8000; }, BUT_RIGHT, false, " 8.05V", [] { return Transmitter.batt_alarm == 8050; }},
        {BATTERY_ALARM, [] { Transmitter.batt_alarm = 8000; }, BUT_LEFT, true, " 7.50V", [] { return Transmitter.batt_alarm == 7500; }},
        {BATTERY_ALARM, [] { Transmitter.batt_alarm = 5500; }, BUT_LEFT, false, " 5.50V", [] { return Transmitter.batt_alarm == 5500; }},
        {BATTERY_ALARM, [] { Transmitter.batt_alarm = 5600; }, BUT_LEFT, true, " 5.50V", [] { return Transmitter.batt_alarm == 5500; }},
        {BATTERY_ALARM, [] { Transmitter.batt_alarm = 12000; }, BUT_RIGHT, false, "12.00V", [] { return Transmitter.batt_alarm == 12000; }},
        {BATTERY_ALARM, [] { Transmitter.batt_alarm = 11800; }, BUT_RIGHT, true, "12.00V", [] { return Transmitter.batt_alarm == 12000; }},
        {ALARM_INTERVAL, [] { Transmitter.batt_warning_interval = 30; }, BUT_RIGHT, false, "00:35", [] { return Transmitter.batt_warning_interval == 35; }},
        {ALARM_INTERVAL, [] { Transmitter.batt_warning_interval = 5; }, BUT_LEFT, false, "Off", [] { return Transmitter.batt_warning_interval == 0; }},
        {ALARM_INTERVAL, [] { Transmitter.batt_warning_interval = 0; }, BUT_RIGHT, true, "00:30", [] { return Transmitter.batt_warning_interval == 30; }},
        {POWER_DOWN_ALERT, [] { Transmitter.music_shutdown = 0; }, BUT_RIGHT, false, "On", [] { return Transmitter.music_shutdown == 1; }},
        {DIMMER_TIME, [] { Transmitter.auto_dimmer.timer = 20000; }, BUT_RIGHT, false, "00:25", [] { return Transmitter.auto_dimmer.timer == 25000; }},
        {DIMMER_TIME, [] { Transmitter.auto_dimmer.timer = 115000; }, BUT_RIGHT, true, "02:00", [] { return Transmitter.auto_dimmer.timer == 120000; }},
        {PREALERT_TIME, [] { Transmitter.countdown_timer_settings.prealert_time = 30000; }, BUT_LEFT, true, "00:20", [] { return Transmitter.countdown_timer_settings.prealert_time == 20000; }},
        {PREALERT_INTERVAL, [] { Transmitter.countdown_timer_settings.prealert_interval = 10000; }, BUT_RIGHT, false, "11", [] { return Transmitter.countdown_timer_settings.prealert_interval == 11000; }},
        {TIMEUP_INTERVAL, [] { Transmitter.countdown_timer_settings.timeup_interval = 1000; }, BUT_LEFT, false, "Off", [] { return Transmitter.countdown_timer_settings.timeup_interval == 0; }},
        {TEMPERATURE, [] { Transmitter.telem = 0; }, BUT_RIGHT, false, "Fahren", [] { return Transmitter.telem == TELEM_FAHRENHEIT; }},
        {LENGTH, [] { Transmitter.telem = TELEM_FAHRENHEIT; }, BUT_RIGHT, false, "Foot", [] { return Transmitter.telem == (TELEM_FAHRENHEIT | TELEM_FEET); }},
        {LENGTH, [] { Transmitter.telem = TELEM_FEET; }, BUT_LEFT, false, "Meter", [] { return Transmitter.telem == 0; }},
    };
    for (size_t i = 0; i < cases.size(); i++) {
        const Case &c = cases[i];
        SCOPED_TRACE(i);
        open();
        // Comes after open(), which starts the firmware and sets up the transmitter; the selector
        // must then step from the value written here.
        c.set();
        focus(c.row);
        if (c.long_press)
            long_press(c.button, 550);      // one large step (the first long-press event)
        else
            press(c.button);
        run(100);
        EXPECT_EQ(selected().text, c.shown);
        EXPECT_TRUE(c.stored());
        // Gives the next case a fresh firmware and an unselected page, as focus() counts from no
        // selection. Ending on SetUp() leaves a state that the framework's own TearDown() can take
        // down.
        TearDown();
        SetUp();
    }
}

TEST_F(TxConfig, VolumePlaysItsSoundAndBacklightIsAppliedAtOnce)
{
    open();
    focus(BUZZ_VOLUME);
    // The counter runs on across presses, so the test compares it with its value just before the
    // step.
    const u32 sounds = music_play_count(MUSIC_VOLUME);
    press(BUT_LEFT);
    EXPECT_EQ(Transmitter.volume, 9);
    EXPECT_EQ(music_play_count(MUSIC_VOLUME), sounds + 1);

    focus(BACKLIGHT - BUZZ_VOLUME);
    // Capturing starts after the focus has moved, so the exact comparison below covers the output
    // of this one press.
    CaptureStdout();
    press(BUT_RIGHT);
    EXPECT_EQ(GetCapturedStdout(), "Backlight: 6\n");
    EXPECT_EQ(Transmitter.backlight, 6);
}

TEST_F(TxConfig, DimmerTargetIsRefusedWhileTheDimmerIsOff)
{
    open();
    focus(DIMMER_TIME);
    for (int i = 0; i < 4; i++)     // 00:20 down to Off in steps of 5 s
        press(BUT_LEFT);
    EXPECT_EQ(Transmitter.auto_dimmer.timer, 0u);
    // A disabled selector can still take the focus; it just ignores the presses that follow, short
    // or long.
    press(BUT_DOWN);
    ScreenObject target = selected();
    EXPECT_EQ(target.y, 219);
    EXPECT_NE(target.flags.find("disabled"), std::string::npos);
    press(BUT_RIGHT);
    long_press(BUT_RIGHT);
    EXPECT_EQ(Transmitter.auto_dimmer.backlight_dim_value, 0);

    press(BUT_UP);
    press(BUT_RIGHT);               // the dimmer on again: 5 s
    press(BUT_DOWN);
    // The exact comparison shows that "disabled" has gone from the flags: turning the dimmer on
    // enabled its target again.
    EXPECT_EQ(selected().flags, "selected");
    press(BUT_RIGHT);
    EXPECT_EQ(Transmitter.auto_dimmer.backlight_dim_value, 1);
    EXPECT_EQ(selected().text, "1");
}

TEST_F(TxConfig, VibrationRowsOnlyWithAVibrationMotor)
{
    // The value is passed on as extra_hardware, so the first pass runs without a motor and the
    // second with one.
    for (u8 motor : {0, 1}) {
        SCOPED_TRACE(motor);
        open(motor);
        focus(PREALERT_TIME);
        EXPECT_EQ(has_object("label", "Vibration settings"), motor == 1);
        EXPECT_EQ(has_object("label", "Vibration:"), motor == 1);
        if (motor) {
            ScreenObject vib = find_object("label", "Vibration:");
            EXPECT_EQ(vib.y, 208);
            expect_golden("txcfg_timer_telemetry_vibration");
            // The last selector, and a press lets the pilot feel it.
            focus(VIBRATION - PREALERT_TIME);
            EXPECT_EQ(selected().y, 208);
            // Taken before both Enter presses, so the expected single sound shows that entering
            // the editing mode is silent.
            const u32 before = music_play_count(MUSIC_TIMER_WARNING);
            press(BUT_ENTER);       // editing mode
            press(BUT_ENTER);       // the press
            EXPECT_EQ(music_play_count(MUSIC_TIMER_WARNING), before + 1);
        }
        TearDown();
        SetUp();
    }
}

// ---------------------------------------------------------------- calibration
namespace {

// A pilot for the calibration page, which keeps the main context in its own
// loop: the host's power-switch check runs the next step once its time has
// come, as the script runner does.
struct Pilot {
    // One action and the time to wait for it, counted from when the step before it ran or, for the
    // first step, from the first check made on the calibration page.
    struct Step {
        u32 after_ms;
        std::function<void()> act;
    };
    std::vector<Step> steps;
    // Index of the step to run next; once it equals steps.size() the script is finished.
    size_t next = 0;
    // When that step is to run; 0 means its waiting time has not started yet.
    u32 due = 0;
    u32 give_up_at = 0;     // the steps are done, yet the page is still shown
    // Keeps the failure from being reported again on later checks while Exit is still being
    // pressed.
    bool gave_up = false;
};
constexpr u32 PILOT_PATIENCE_MS = 3000;
// Global because the host's check_power hook takes no argument through which the fixture could
// hand over its script.
Pilot pilot;
HostBackend pilot_host;

// Called again and again by the calibration's loop. It runs the steps that have come due and
// returns at once when the next must wait, so the page can read its sticks and draw in between.
void pilot_check_power()
{
    // Calls the headless host directly, since the host in use is the one whose hook is this
    // function.
    HEADLESS_Host()->check_power();
    // The steps are for the calibration's own loop.
    while (PAGE_GetID() == PAGEID_CALIB && pilot.next < pilot.steps.size()) {
        // The wait starts when the step is first looked at. With a delay of 0 the time is due at
        // once, so the step runs within the same call.
        if (pilot.due == 0)
            pilot.due = CLOCK_getms() + pilot.steps[pilot.next].after_ms;
        if (CLOCK_getms() < pilot.due)
            return;
        // Cleared before the action, so the next step starts its own wait. The index moves on
        // before act() is called too, so an action that led back into this function would not run
        // twice.
        pilot.due = 0;
        pilot.steps[pilot.next++].act();
    }
    // A calibration that does not end with the steps fails the test instead
    // of holding it: Exit is pressed and released until the page is left.
    if (PAGE_GetID() != PAGEID_CALIB || pilot.next < pilot.steps.size())
        return;
    // The first check after the last step only starts the 3000 ms of patience; a page that closes
    // by itself in that time causes no failure.
    if (!pilot.give_up_at) {
        pilot.give_up_at = CLOCK_getms() + PILOT_PATIENCE_MS;
    } else if (CLOCK_getms() >= pilot.give_up_at) {
        if (!pilot.gave_up)
            ADD_FAILURE() << "the calibration did not end with the pilot's steps";
        pilot.gave_up = true;
        // Alternates every 50 ms: at 3050 ms the quotient is 61 and Exit is down, at 3100 ms it is
        // 62 and all buttons are up. The page thus sees fresh presses, not one endless hold.
        gui.buttons = (CLOCK_getms() / 50) % 2 ? 1u << (BUT_EXIT - 1) : 0;
    }
}

class Calibration : public TxConfig {
protected:
    void SetUp() override
    {
        TxConfig::SetUp();
        // Clears the index and the times along with the steps. calibrate() replaces just the
        // steps, so a second run in one test needs SetUp() first, or it would start at the old
        // index.
        pilot = Pilot{};
    }
    // Opens the settings, takes over the host and presses Calibrate; the
    // pilot's steps run inside the calibration's loop.
    void calibrate(const std::vector<Pilot::Step> &steps, const std::function<void()> &prepare = [] {})
    {
        open();
        // Runs after open() so that the firmware start does not overwrite what the test prepares,
        // and before the calibration reads it.
        prepare();
        pilot.steps = steps;
        // A copy of the headless host with one hook replaced, so everything else behaves as usual.
        pilot_host = *HEADLESS_Host();
        pilot_host.check_power = pilot_check_power;
        HOST_Use(&pilot_host);
        // The new hook is already in use here, but the pilot waits until the calibration page is
        // shown, so these presses do not use up steps.
        focus(CALIBRATE);
        CaptureStdout();
        // Returns after the calibration has ended, because the page stays in its own loop; the
        // whole script runs inside this call.
        press(BUT_ENTER);
        console = GetCapturedStdout();
        // Puts the normal host back, so later presses no longer go through the pilot.
        HOST_Use(HEADLESS_Host());
    }
    // Sets the button's bit and leaves it down until untap() clears it; other buttons keep their
    // state. The number is captured by value because the step runs after this function has
    // returned.
    static Pilot::Step tap(int b, u32 after_ms = 30)
    {
        return {after_ms, [b] { gui.buttons |= 1u << (b - 1); }};
    }
    static Pilot::Step untap(int b)
    {
        return {30, [b] { gui.buttons &= ~(1u << (b - 1)); }};
    }
    static std::vector<Pilot::Step> key(int b)
    {
        return {tap(b), untap(b)};
    }
    // The member pointer lets one helper move whichever stick is named. Position 5 is the centre
    // and a position is worth 2000: 10 reads +10000, 7 reads +4000 and 0 reads -10000.
    static Pilot::Step stick(int Gui::*axis, int pos)
    {
        return {30, [axis, pos] { gui.*axis = pos; }};
    }
    // The screen as the calibration shows it after a while.
    Pilot::Step golden(const std::string &name)
    {
        // The longer wait gives the page time to draw its new text before the picture is compared.
        return {150, [this, name] { expect_golden(name); }};
    }
    std::string console;
};

// Joins parts of a script in running order. The left side is taken by value, so the operands stay
// unchanged.
std::vector<Pilot::Step> operator+(std::vector<Pilot::Step> a, const std::vector<Pilot::Step> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// References to arrays of eight keep the size in the type, so sizeof covers the whole table; with
// plain pointers it would be the size of one pointer.
bool same(const StickCalibration (&a)[8], const StickCalibration (&b)[8])
{
    return memcmp(a, b, sizeof(a)) == 0;
}

}  // namespace

TEST_F(Calibration, ExitBeforeTheFirstEnterLeavesTheCalibrationExactlyAsBefore)
{
    StickCalibration before[8];
    for (int i = 0; i < 8; i++)
        before[i] = {(u16)(3000 + i), (u16)(1000 + i), (u16)(2000 + i)};
    calibrate(std::vector<Pilot::Step>{
                  stick(&Gui::aileron, 10),     // past the old maximum: tracked, then undone
                  stick(&Gui::aileron, 0),
                  {30, [] { EXPECT_EQ(Transmitter.calibration[0].max, 10000); }},
                  golden("calib_center"),
              } + key(BUT_EXIT),
              [&] { memcpy(Transmitter.calibration, before, sizeof(before)); });
    EXPECT_TRUE(same(Transmitter.calibration, before));
    EXPECT_EQ(console, "");
    EXPECT_EQ(page_line(), "page: 14 \"Transmitter config\" stack 0 14");
    // Regression: the radio stayed off after a calibration until a model was loaded.
    EXPECT_EQ(test_protocol_state(), PSTATE_LOADED | PSTATE_READY) << "the protocol is started again";
}

TEST_F(Calibration, ExitOrEnterAfterDoneKeepsTheNewCalibration)
{
    // Once the calibration is done, both keys must have the same outcome: the page closes and the
    // new values stay.
    for (int last : {BUT_EXIT, BUT_ENTER}) {
        SCOPED_TRACE(last);
        // Enter again at once, as a script does: the press is not lost.
        calibrate(std::vector<Pilot::Step>{tap(BUT_ENTER, 0), untap(BUT_ENTER)} +
                  std::vector<Pilot::Step>{
                      golden("calib_extremes"),
                      stick(&Gui::aileron, 10),     // +10000
                      stick(&Gui::aileron, 5),
                      stick(&Gui::elevator, 8),     // +6000
                      stick(&Gui::elevator, 5),
                      stick(&Gui::aux2, 7),         // +4000, and left there
                  } +
                  key(BUT_ENTER) + std::vector<Pilot::Step>{golden("calib_done")} + key(last));
        // Input 5 was left at +4000, yet its zero is 0: the centre was taken at the first Enter,
        // before the stick moved.
        EXPECT_EQ(console,
                  "Input 1: Max: 10000 Min: 0 Zero: 0\n"
                  "Input 2: Max: 6000 Min: 0 Zero: 0\n"
                  "Input 3: Max: 0 Min: 0 Zero: 0\n"
                  "Input 4: Max: 0 Min: 0 Zero: 0\n"
                  "Input 5: Max: 4000 Min: 0 Zero: 0\n"
                  "Input 6: Max: 0 Min: 0 Zero: 0\n"
                  "Input 7: Max: 0 Min: 0 Zero: 0\n"
                  "Input 8: Max: 0 Min: 0 Zero: 0\n");
        EXPECT_EQ(Transmitter.calibration[0].max, 10000);
        EXPECT_EQ(Transmitter.calibration[1].max, 6000);
        EXPECT_EQ(Transmitter.calibration[4].max, 4000);
        EXPECT_EQ(page_line(), "page: 14 \"Transmitter config\" stack 0 14");
        // Resets the firmware, the sticks' calibration and the pilot for the pass with the other
        // key.
        TearDown();
        SetUp();
    }
}

TEST_F(Calibration, ReadingsStayOrderedAcrossTheSignedRangeOfTheEmulatedSticks)
{
    // A stick moved to its low end and back: a negative reading must not
    // become a huge unsigned one that wins the maximum or loses the minimum.
    calibrate(key(BUT_ENTER) +
              std::vector<Pilot::Step>{
                  stick(&Gui::rudder, 0),       // -10000
                  stick(&Gui::rudder, 9),       // +8000
                  stick(&Gui::rudder, 0),
              } +
              key(BUT_ENTER) + key(BUT_ENTER));
    // The rudder is input 4, index 3. Position 9 reads (9 - 5) * 2000 = 8000, while -10000 taken
    // as a 16-bit unsigned number would be 55536 and win the maximum.
    EXPECT_EQ(Transmitter.calibration[3].max, 8000);
    // The table holds unsigned values, so the low end at -10000 is stored as 0.
    EXPECT_EQ(Transmitter.calibration[3].min, 0);
}
