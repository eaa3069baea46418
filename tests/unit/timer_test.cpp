// Model timers and the inactivity alarm, on the manual clock.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "inputs.h"
#include "mixer.h"
#include "music.h"
#include "music_private.h"
#include "protocol/protocol.h"
#include "support/firmware_reset.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "timer.h"

namespace {

// Fixture for tests that drive the timers by hand: nothing moves unless a test advances the clock
// and calls TIMER_Update, which run does together. Input values stay as written because the mixer
// is not run in between.
class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        // Warnings begin 30 s before zero and repeat every 10 s, and the alarm repeats every 10 s
        // after zero. The expected pass numbers below depend on these values.
        Transmitter.countdown_timer_settings = {30000, 10000, 10000};
    }

    // Runs n low-priority passes, 100 ms apart; returns the passes (1-based) at which `music` was played.
    std::vector<int> run(int n, u16 music)
    {
        std::vector<int> at;
        for (int k = 1; k <= n; k++) {
            // The play count is compared around each pass, so a pass is listed once however often
            // the track was played in it. Pass numbers start at 1 again in every call. Tests that
            // only need time to pass give MUSIC_LAST and ignore the result.
            u32 before = music_play_count(music);
            CLOCK_AdvanceMs(100);
            TIMER_Update();
            if (music_play_count(music) != before)
                at.push_back(k);
        }
        return at;
    }

    // Writes the mixer's input directly; 10000 stands for 100 percent.
    void set_source(int src, s32 value) { MIXER_GetInputs()[src] = value; }
};

TEST_F(TimerTest, CountdownWarnsAt30And20And10SecondsAndAlarmsAtZeroThenEvery10Seconds)
{
    // The fields are source, reset source, start value in seconds, stored value in milliseconds,
    // and type. Source 0 means none, so the timer has to be started by hand.
    Model.timer[0] = {0, 0, 60, 0, TIMER_COUNTDOWN};
    TIMER_Init();
    TIMER_StartStop(0);
    std::vector<int> warnings;
    std::vector<int> alarms;
    // Both tracks are watched in one loop because run follows only one.
    for (int k = 1; k <= 900; k++) {
        u32 w = music_play_count(MUSIC_TIMER_WARNING);
        u32 a = music_play_count(MUSIC_ALARM1);
        CLOCK_AdvanceMs(100);
        TIMER_Update();
        if (music_play_count(MUSIC_TIMER_WARNING) != w)
            warnings.push_back(k);
        if (music_play_count(MUSIC_ALARM1) != a)
            alarms.push_back(k);
    }
    // Pass k leaves the value at 60000 - 100 k.
    EXPECT_EQ(warnings, (std::vector<int>{300, 400, 500}));
    // Pass 600 leaves exactly 0, which does not alarm yet; pass 601 is the first below zero. The
    // repeats fall at -10000, -20000 and -30000, so they are measured from zero and not from the
    // first alarm.
    EXPECT_EQ(alarms, (std::vector<int>{601, 700, 800, 900}));
    EXPECT_EQ(TIMER_GetValue(0), -30000);
}

TEST_F(TimerTest, EachTimerSoundsItsOwnAlarm)
{
    for (u8 i = 0; i < NUM_TIMERS; i++)
        Model.timer[i] = {0, 0, 1, 0, TIMER_COUNTDOWN};
    TIMER_Init();
    for (u8 i = 0; i < NUM_TIMERS; i++)
        TIMER_StartStop(i);
    // One second is used up at pass 10, and pass 11 goes below zero. Each timer's track is
    // MUSIC_ALARM1 plus its index, so the four track numbers must stay consecutive.
    run(11, MUSIC_ALARM1);
    for (u16 i = 0; i < NUM_TIMERS; i++)
        EXPECT_EQ(music_play_count(MUSIC_ALARM1 + i), 1u) << "timer " << i + 1;
}

TEST_F(TimerTest, CountdownStartedBelowThePreAlertWindowOnlyAlarmsAtZero)
{
    Model.timer[0] = {0, 0, 5, 0, TIMER_COUNTDOWN};
    TIMER_Init();
    TIMER_StartStop(0);
    // The start of 5 s is already under the 30, 20 and 10 s warning points, so none of them is
    // crossed. Pass 51 leaves -100.
    EXPECT_EQ(run(60, MUSIC_ALARM1), (std::vector<int>{51}));
    EXPECT_EQ(music_play_count(MUSIC_TIMER_WARNING), 0u);
}

TEST_F(TimerTest, NoAlarmAfterZeroWhenTimeUpIntervalIsOff)
{
    Transmitter.countdown_timer_settings.timeup_interval = 0;
    Model.timer[0] = {0, 0, 1, 0, TIMER_COUNTDOWN};
    TIMER_Init();
    TIMER_StartStop(0);
    // With the 10 s interval the alarm would come again at passes 110 and 210, well inside these
    // 300.
    EXPECT_EQ(run(300, MUSIC_ALARM1), (std::vector<int>{11}));
}

struct PropCase {
    s32 source_value;
    s32 expected_after_10s;
};

// TimerTest already brings the test base class, so only the parameter interface is added here.
class ProportionalTimerTest : public TimerTest, public ::testing::WithParamInterface<PropCase> {};

TEST_P(ProportionalTimerTest, CountsAtTheRateOfItsSource)
{
    set_source(3, GetParam().source_value);
    Model.timer[0] = {3, 0, 0, 0, TIMER_STOPWATCH_PROP};
    TIMER_Init();
    // No TIMER_StartStop is needed: a proportional timer runs from its reset at the speed of its
    // source.
    run(100, MUSIC_LAST);
    EXPECT_EQ(TIMER_GetValue(0), GetParam().expected_after_10s);
}

// The sign is ignored and the speed is capped at full, so -10000 and 25000 both count 10000 ms in
// 10 s. 2599 adds 25 ms per 100 ms pass, not 25.99, and 100 passes give 2500.
INSTANTIATE_TEST_SUITE_P(Rates, ProportionalTimerTest,
                         ::testing::Values(PropCase{5000, 5000}, PropCase{-10000, 10000}, PropCase{10000, 10000},
                                           PropCase{0, 0}, PropCase{25000, 10000}, PropCase{2599, 2500}),
                         [](const auto &info) {
                             s32 v = info.param.source_value;
                             // A test name may not contain a minus sign, and 10000 and -10000 need
                             // different names.
                             return (v < 0 ? "Minus" : "Plus") + std::to_string(v < 0 ? -v : v);
                         });

TEST_F(TimerTest, ProportionalCountdownRunsDownAtHalfSpeed)
{
    set_source(3, 5000);
    Model.timer[1] = {3, 0, 10, 0, TIMER_COUNTDOWN_PROP};
    TIMER_Init();
    run(100, MUSIC_LAST);
    // Ten seconds at half speed take 5000 ms off the 10 s start.
    EXPECT_EQ(TIMER_GetValue(1), 5000);
}

TEST_F(TimerTest, ProportionalTimerWithoutSourceDoesNotAdvance)
{
    Model.timer[0] = {0, 0, 0, 0, TIMER_STOPWATCH_PROP};
    TIMER_Init();
    run(50, MUSIC_LAST);
    EXPECT_EQ(TIMER_GetValue(0), 0);
}

TEST_F(TimerTest, StartStopOnAProportionalTimerChangesNothing)
{
    set_source(3, 10000);
    Model.timer[0] = {3, 0, 0, 0, TIMER_STOPWATCH_PROP};
    TIMER_Init();
    TIMER_StartStop(0);
    run(10, MUSIC_LAST);
    // Ten passes at full speed give the full 1000, so the call neither paused the timer nor reset
    // it.
    EXPECT_EQ(TIMER_GetValue(0), 1000);
}

TEST_F(TimerTest, SwitchRunTimerStartsAndStopsWithItsSwitchKeepingItsValue)
{
    const int sw = 10;     // SW A position 1
    set_source(sw, -10000);
    Model.timer[0] = {sw, 0, 0, 0, TIMER_STOPWATCH};
    TIMER_Init();
    run(10, MUSIC_LAST);
    EXPECT_EQ(TIMER_GetValue(0), 0);
    set_source(sw, 10000);
    run(20, MUSIC_LAST);
    EXPECT_EQ(TIMER_GetValue(0), 1900);    // starts counting from the pass that saw the switch on
    set_source(sw, -10000);
    run(20, MUSIC_LAST);
    // The pass that sees the switch off adds nothing, so the value stays at 1900.
    EXPECT_EQ(TIMER_GetValue(0), 1900);
    set_source(sw, 10000);
    run(10, MUSIC_LAST);
    // Of these ten passes the first only restarts the count and nine add 100 ms: 1900 + 900.
    EXPECT_EQ(TIMER_GetValue(0), 2800);
}

TEST_F(TimerTest, InvertedSourceRunsWhileTheSwitchIsOff)
{
    const int sw = 10;
    set_source(sw, -10000);
    // Bit 0x80 in the source number inverts it, so -10000 counts as on.
    Model.timer[0] = {0x80 | sw, 0, 0, 0, TIMER_STOPWATCH};
    TIMER_Init();
    run(11, MUSIC_LAST);
    EXPECT_EQ(TIMER_GetValue(0), 1000);
}

TEST_F(TimerTest, StickCountsAsOnExceptWithinTenPercentOfItsLowEnd)
{
    Model.timer[0] = {3, 0, 0, 0, TIMER_STOPWATCH};
    TIMER_Init();
    // The limit itself is off: -9000 is exactly 10 percent above the low end and does not run the
    // timer, while -8999 does. Six passes then give 500, since the first only starts the count.
    set_source(3, -9000);
    run(5, MUSIC_LAST);
    EXPECT_EQ(TIMER_GetValue(0), 0);
    set_source(3, -8999);
    run(6, MUSIC_LAST);
    EXPECT_EQ(TIMER_GetValue(0), 500);
}

TEST_F(TimerTest, ResetSwitchHoldsTheTimerAtItsStartUntilReleased)
{
    const int run_sw = 10, reset_sw = 12;
    set_source(run_sw, 10000);
    set_source(reset_sw, -10000);
    Model.timer[0] = {run_sw, reset_sw, 30, 0, TIMER_COUNTDOWN};
    TIMER_Init();
    // The first pass starts the count and twenty take off 2000 ms.
    run(21, MUSIC_LAST);
    EXPECT_EQ(TIMER_GetValue(0), 28000);
    set_source(reset_sw, 10000);
    run(5, MUSIC_LAST);
    // The run switch is still on, so the reset switch takes priority while it is held.
    EXPECT_EQ(TIMER_GetValue(0), 30000);
    set_source(reset_sw, -10000);
    run(11, MUSIC_LAST);
    // After the release the first pass only starts the count again, so eleven passes take off 1000
    // ms.
    EXPECT_EQ(TIMER_GetValue(0), 29000);
}

TEST_F(TimerTest, HandRunTimerChangesOnlyByStartStopAndReset)
{
    Model.timer[0] = {0, 0, 0, 0, TIMER_STOPWATCH};
    TIMER_Init();
    run(10, MUSIC_LAST);
    EXPECT_EQ(TIMER_GetValue(0), 0);
    TIMER_StartStop(0);
    run(10, MUSIC_LAST);
    // Started by hand, the timer counts from the call itself, so no pass is lost as it is with a
    // switch.
    EXPECT_EQ(TIMER_GetValue(0), 1000);
    TIMER_StartStop(0);
    run(10, MUSIC_LAST);
    EXPECT_EQ(TIMER_GetValue(0), 1000);
    TIMER_Reset(0);
    EXPECT_EQ(TIMER_GetValue(0), 0);
}

TEST_F(TimerTest, PermanentTimerContinuesFromTheModelAndWritesItsValueBack)
{
    Model.timer[2] = {0, 0, 0, 3600000, TIMER_PERMANENT};
    TIMER_Init();
    EXPECT_EQ(TIMER_GetValue(2), 3600000);
    TIMER_StartStop(2);
    run(10, MUSIC_LAST);
    EXPECT_EQ(TIMER_GetValue(2), 3601000);
    // The running value is copied into the model as it changes, so it can go on from there after
    // the next TIMER_Init.
    EXPECT_EQ(Model.timer[2].val, 3601000u);
}

TEST_F(TimerTest, PermanentTimerWrapsToZeroPast99Hours)
{
    // One pass from here reaches 359999900, which becomes 0; 359999899 is still shown as 99:59:59
    // in the string cases below. The timer keeps running after the wrap.
    Model.timer[0] = {0, 0, 0, 359999800, TIMER_PERMANENT};
    TIMER_Init();
    TIMER_StartStop(0);
    run(1, MUSIC_LAST);
    EXPECT_EQ(TIMER_GetValue(0), 0);
    EXPECT_EQ(Model.timer[0].val, 0u);
    run(1, MUSIC_LAST);
    EXPECT_EQ(TIMER_GetValue(0), 100);
}

TEST_F(TimerTest, SetValueOnlyChangesAPermanentTimer)
{
    Model.timer[0] = {0, 0, 0, 0, TIMER_PERMANENT};
    Model.timer[1] = {0, 0, 0, 0, TIMER_STOPWATCH};
    TIMER_Init();
    TIMER_SetValue(0, 7000);
    // A stopwatch must ignore the call, so its value stays 0.
    TIMER_SetValue(1, 7000);
    EXPECT_EQ(TIMER_GetValue(0), 7000);
    EXPECT_EQ(TIMER_GetValue(1), 0);
}

TEST_F(TimerTest, ChannelSourceReadsTheChannelValue)
{
    MIXER_GetInputs()[28] = 10000;     // channel 1 as the mixer computed it
    Model.timer[0] = {28, 0, 0, 0, TIMER_STOPWATCH};
    TIMER_Init();
    run(11, MUSIC_LAST);
    EXPECT_EQ(TIMER_GetValue(0), 1000);
}

TEST_F(TimerTest, ChannelSourceGetsTheSafetyValueWhileItsSafetySwitchIsOn)
{
    const int sw = 12;      // SW B position 1
    Model.limits[0].safetysw = sw;
    Model.limits[0].safetyval = -100;
    // With the scale at 100 the safety value of -100 percent stays at the low end, which counts as
    // off. Input 28 still holds 10000, so the timer must apply the safety switch itself.
    Model.limits[0].servoscale = 100;
    MIXER_GetInputs()[28] = 10000;
    set_source(sw, 10000);
    Model.timer[0] = {28, 0, 0, 0, TIMER_STOPWATCH};
    TIMER_Init();
    run(11, MUSIC_LAST);
    EXPECT_EQ(TIMER_GetValue(0), 0);
    set_source(sw, -10000);
    run(11, MUSIC_LAST);
    EXPECT_EQ(TIMER_GetValue(0), 1000);
}

// Regression: PPM inputs were read as channels 23 and up, which do not exist,
// so their value was always 0 and counted as on.
TEST_F(TimerTest, PpmInputSourceRunsTheTimerByItsOwnValue)
{
    const int ppm1 = 50;
    // The low end must hold the timer still; a source wrongly read as 0 would count as on and fail
    // the first check.
    set_source(ppm1, -10000);
    Model.timer[0] = {ppm1, 0, 0, 0, TIMER_STOPWATCH};
    TIMER_Init();
    run(11, MUSIC_LAST);
    EXPECT_EQ(TIMER_GetValue(0), 0);
    set_source(ppm1, 10000);
    run(11, MUSIC_LAST);
    EXPECT_EQ(TIMER_GetValue(0), 1000);
}

struct TimeText {
    s32 ms;
    const char *text;
};

class TimerStringTest : public ::testing::TestWithParam<TimeText> {};

TEST_P(TimerStringTest, FormatsMinutesAndSecondsAndHoursWhenNeeded)
{
    char buf[20];
    EXPECT_STREQ(TIMER_SetString(buf, GetParam().ms), GetParam().text);
}

// Milliseconds are cut off, not rounded: 59999 is still "00:59". The minus sign stays even when
// the digits are all zero, as for -500. Hours appear only when there are any.
INSTANTIATE_TEST_SUITE_P(Texts, TimerStringTest,
                         ::testing::Values(TimeText{0, "00:00"}, TimeText{59999, "00:59"}, TimeText{-61000, "-01:01"},
                                           TimeText{3723000, "01:02:03"}, TimeText{359999899, "99:59:59"},
                                           TimeText{-500, "-00:00"}, TimeText{600000, "10:00"}),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

// Stands in for the protocol's own handler and answers 0 to every command, so that only the safety
// logic is at work.
PROTO_CMDS_RESULT quiet_module(enum ProtoCmds)
{
    return 0;
}

// A protocol held behind the safety check: the throttle input must be at its minimum.
class SafetyWaitTest : public TimerTest {
protected:
    // The order matters: the base set-up resets the firmware, then the handler, the rule and the
    // input must be in place before PROTOCOL_Init looks at them. An input of 0 is not the minimum,
    // so the protocol stays waiting.
    void SetUp() override
    {
        TimerTest::SetUp();
        MIXER_Init();
        Model.protocol = PROTOCOL_DEVO;
        test_protocol_use(PROTOCOL_DEVO, quiet_module);
        Model.safety[INP_AUX4] = SAFE_MIN;
        set_source(INP_AUX4, 0);
        PROTOCOL_Init(0);
    }
    // The protocol is shut down while the quiet handler is still installed; after that the table's
    // own handler is put back for later tests.
    void TearDown() override
    {
        PROTOCOL_DeInit();
        test_protocol_use(PROTOCOL_DEVO, test_protocol_table_handler(PROTOCOL_DEVO));
    }
};

TEST_F(SafetyWaitTest, TimersDoNotRunWhileTheProtocolWaitsForSafety)
{
    ASSERT_EQ(PROTOCOL_WaitingForSafe(), 1);
    Model.timer[0] = {0, 0, 0, 0, TIMER_STOPWATCH};
    Model.timer[1] = {0, 0, 1, 0, TIMER_COUNTDOWN};
    TIMER_Init();
    TIMER_StartStop(0);
    TIMER_StartStop(1);
    // In 5 s of waiting a 1 s countdown would have gone off long before; MUSIC_ALARM2 is the track
    // of timer index 1.
    EXPECT_TRUE(run(50, MUSIC_ALARM2).empty());
    EXPECT_EQ(TIMER_GetValue(0), 0);
    EXPECT_EQ(TIMER_GetValue(1), 1000);
    PROTOCOL_Init(1);       // the pilot confirms the safety dialog
    run(10, MUSIC_LAST);
    // Only the ten passes after the confirmation count, not the 5 s of waiting.
    EXPECT_EQ(TIMER_GetValue(0), 1000);
}

// Regression: a proportional timer runs from its reset, so time spent waiting
// for safety used to be counted all at once on the first armed pass.
TEST_F(SafetyWaitTest, ProportionalTimerDoesNotCatchUpTheWaitOnceArmed)
{
    set_source(INP_THROTTLE, 10000);
    Model.timer[0] = {INP_THROTTLE, 0, 0, 0, TIMER_STOPWATCH_PROP};
    TIMER_Init();
    run(300, MUSIC_LAST);
    PROTOCOL_Init(1);
    run(10, MUSIC_LAST);
    // Counting the wait as well would give 31000.
    EXPECT_EQ(TIMER_GetValue(0), 1000);
}

TEST_F(SafetyWaitTest, InactivityAlarmWaitsForSafetyToo)
{
    Transmitter.power_alarm = 1;
    // At 70 s this is past pass 602, where the alarm sounds when nothing is waiting.
    EXPECT_TRUE(run(700, MUSIC_SHUTDOWN).empty());
}

TEST(TimerName, NamesTimersOneToFour)
{
    char buf[10];
    EXPECT_STREQ(TIMER_Name(buf, 0), "Timer1");
    EXPECT_STREQ(TIMER_Name(buf, 3), "Timer4");
}

TEST_F(TimerTest, InactivityAlarmNeverRunsWhenSwitchedOff)
{
    Transmitter.power_alarm = 0;
    EXPECT_TRUE(run(1200, MUSIC_SHUTDOWN).empty());
}

// Pass 1, at 100 ms, sets the alarm for 60100. Pass 601 only equals that time, so pass 602 is the
// first to sound. The repeat is set for 62200, which pass 622 equals and pass 623 exceeds.
TEST_F(TimerTest, InactivityAlarmSoundsAfterAMinuteUntouchedThenEveryTwoSeconds)
{
    Transmitter.power_alarm = 1;
    std::vector<int> at = run(700, MUSIC_SHUTDOWN);
    // First check at pass 1 sets the alarm for 60 s later; it sounds once the clock is past it.
    ASSERT_GE(at.size(), 4u);
    EXPECT_EQ(at[0], 602);
    EXPECT_EQ(at[1], 623);     // 2 s later, sounding once the clock is past the repeat time
    EXPECT_EQ(at[2], 644);
}

TEST_F(TimerTest, InactivityAlarmWaitsAFullMinuteAfterTheLastStickMove)
{
    Transmitter.power_alarm = 1;
    EXPECT_TRUE(run(500, MUSIC_SHUTDOWN).empty());
    gui.aileron = 8;
    run(1, MUSIC_SHUTDOWN);
    // Back at the centre at once, so just one pass has seen movement. That pass sets the new
    // deadline, 600 passes on, and the one after it sounds: 601.
    gui.aileron = 5;
    // The minute counts again from the pass that saw the stick off centre.
    EXPECT_EQ(run(602, MUSIC_SHUTDOWN), (std::vector<int>{601}));
}

TEST_F(TimerTest, ThrottleHeldStillAnywhereCountsAsUntouchedButMovingItDoesNot)
{
    Transmitter.power_alarm = 1;
    gui.elevator = 0;       // mode 2: the throttle is axis 2, held at the bottom
    std::vector<int> at = run(605, MUSIC_SHUTDOWN);
    ASSERT_FALSE(at.empty());
    EXPECT_EQ(at[0], 602);
    gui.elevator = 2;
    run(1, MUSIC_SHUTDOWN);
    // 55 s is less than the new minute. Had the move not counted, the two-second repeats would
    // have shown up here.
    EXPECT_TRUE(run(550, MUSIC_SHUTDOWN).empty());
}

TEST_F(TimerTest, InactivityAlarmReadsTheElevatorOnAxisTwoInModeOne)
{
    Transmitter.power_alarm = 1;
    Transmitter.mode = MODE_1;
    gui.throttle = 0;       // mode 1: axis 3 is the throttle, held still
    EXPECT_FALSE(run(605, MUSIC_SHUTDOWN).empty());
    gui.elevator = 9;       // axis 2 is the elevator, off centre
    // An elevator off centre counts as use on every pass even when it does not move, unlike a
    // throttle, so 70 s stay quiet.
    EXPECT_TRUE(run(700, MUSIC_SHUTDOWN).empty());
}

TEST_F(TimerTest, HeldButtonKeepsTheInactivityAlarmQuiet)
{
    Transmitter.power_alarm = 1;
    gui.buttons = 1;
    EXPECT_TRUE(run(700, MUSIC_SHUTDOWN).empty());
    // gui is state shared with other tests, so the button is let go again.
    gui.buttons = 0;
}

// Throttle axis per stick mode: modes 2 and 4 have it on axis 2 (gui.elevator), 1 and 3 on axis 3 (gui.throttle).
struct ModeAxes {
    // The pointers lead into gui, so the test moves the stick that has the role in this mode.
    Mode mode;
    int *throttle;
    int *elevator;
};

class InactivityModeTest : public TimerTest, public ::testing::WithParamInterface<int> {};

TEST_P(InactivityModeTest, ThrottleHeldLowIsUntouchedButElevatorOffCentreIsNot)
{
    const ModeAxes axes[] = {{MODE_1, &gui.throttle, &gui.elevator},
                             {MODE_2, &gui.elevator, &gui.throttle},
                             {MODE_3, &gui.throttle, &gui.elevator},
                             {MODE_4, &gui.elevator, &gui.throttle}};
    const ModeAxes &a = axes[GetParam()];
    Transmitter.power_alarm = 1;
    Transmitter.mode = a.mode;
    *a.throttle = 0;
    // The minute runs out despite the throttle being far from the centre, because it is held
    // still.
    EXPECT_FALSE(run(605, MUSIC_SHUTDOWN).empty());
    *a.elevator = 9;
    EXPECT_TRUE(run(700, MUSIC_SHUTDOWN).empty());
}

// Range leaves out its end, so the parameters are 0 to 3, the indices of axes, and the names run
// from Mode1 to Mode4.
INSTANTIATE_TEST_SUITE_P(Modes, InactivityModeTest, ::testing::Range(0, 4),
                         [](const auto &info) { return "Mode" + std::to_string(info.param + 1); });

}  // namespace
