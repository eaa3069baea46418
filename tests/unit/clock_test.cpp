// The millisecond clock: protocol timer, priority callbacks and flags, on the
// manual test clock (exact) and on the real timer thread, each with both
// kinds of tick: the 1 ms tick and the quiet clock that runs only the ticks
// with work. Both must call everything at the same milliseconds.
#include <gtest/gtest.h>

#include <time.h>

#include <vector>

#include "support/firmware_reset.h"
#include "target.h"
#include "target/common/emu/emu_clock.h"

namespace {

// At file level, because the timer callback takes no argument that could carry it.
std::vector<u32> call_times;
u16 next_delay;

u16 record_call()
{
    call_times.push_back(CLOCK_getms());
    return next_delay;
}

const char *kind_name(const ::testing::TestParamInfo<ClockKind> &info)
{
    return info.param == CLOCK_TICK ? "Tick" : "Quiet";
}

// The figure a test expects from the 1 ms tick or from the quiet clock.
u32 by_kind(ClockKind kind, u32 tick, u32 quiet)
{
    return kind == CLOCK_TICK ? tick : quiet;
}

class ManualClock : public ::testing::TestWithParam<ClockKind> {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        CLOCK_SetKind(GetParam());
        CLOCK_Init();
        call_times.clear();
        next_delay = 0;
    }
    void TearDown() override { CLOCK_UseManualClock(); }
};

std::vector<u32> counting(u32 from, u32 to)
{
    std::vector<u32> v;
    for (u32 t = from; t <= to; t++)
        v.push_back(t);
    return v;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(BothKinds, ManualClock, ::testing::Values(CLOCK_TICK, CLOCK_QUIET), kind_name);

TEST(ClockKind, AResetClockIsTheOneMillisecondTick)
{
    test_reset_firmware();
    CLOCK_SetKind(CLOCK_QUIET);
    CLOCK_UseManualClock();
    EXPECT_EQ(CLOCK_Kind(), CLOCK_TICK);
}

TEST_P(ManualClock, ProtocolCallbackReturningZeroIsCalledOnEveryTick)
{
    CLOCK_StartTimer(3, record_call);
    CLOCK_AdvanceMs(6);
    EXPECT_EQ(call_times, (std::vector<u32>{3, 4, 5, 6}));
}

TEST_P(ManualClock, ProtocolDelayCountsClockMillisecondsFromThePreviousDeadline)
{
    next_delay = 10;
    CLOCK_StartTimer(5, record_call);
    CLOCK_AdvanceMs(36);
    EXPECT_EQ(call_times, (std::vector<u32>{5, 15, 25, 35}));
    EXPECT_EQ(CLOCK_GetStats().ticks, by_kind(GetParam(), 36, 4));
}

TEST_P(ManualClock, StoppedProtocolTimerIsNotCalledUntilStartedAgain)
{
    next_delay = 2;
    CLOCK_StartTimer(1, record_call);
    CLOCK_AdvanceMs(3);
    CLOCK_StopTimer();
    CLOCK_AdvanceMs(10);
    EXPECT_EQ(call_times, (std::vector<u32>{1, 3}));
    CLOCK_StartTimer(4, record_call);
    CLOCK_AdvanceMs(4);
    EXPECT_EQ(call_times.back(), 17u);
}

TEST_P(ManualClock, MediumPriorityRunsEveryFiveMillisecondsAndRaisesItsFlag)
{
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, MEDIUM_PRIORITY_MSEC);
    CLOCK_AdvanceMs(4);
    EXPECT_EQ(priority_ready, 0);
    CLOCK_AdvanceMs(1);
    EXPECT_EQ(priority_ready, 1);
    CLOCK_AdvanceMs(995);
    EXPECT_EQ(CLOCK_GetStats().medium_runs, 200u);
    EXPECT_EQ(CLOCK_GetStats().ticks, by_kind(GetParam(), 1000, 200));
}

TEST_P(ManualClock, LowPriorityFlagIsRaisedEveryHundredMilliseconds)
{
    CLOCK_SetMsecCallback(LOW_PRIORITY, LOW_PRIORITY_MSEC);
    CLOCK_AdvanceMs(99);
    EXPECT_EQ(priority_ready & 2, 0);
    CLOCK_AdvanceMs(1);
    EXPECT_EQ(priority_ready, 2);
    CLOCK_ClearPriorityReady(2);
    CLOCK_AdvanceMs(100);
    EXPECT_EQ(priority_ready, 2);
    EXPECT_EQ(CLOCK_GetStats().low_runs, 2u);
}

TEST_P(ManualClock, ClearingOneFlagKeepsTheOther)
{
    CLOCK_SetMsecCallback(LOW_PRIORITY, 100);
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, 5);
    CLOCK_AdvanceMs(100);
    EXPECT_EQ(priority_ready, 3);
    CLOCK_ClearPriorityReady(1);
    EXPECT_EQ(priority_ready, 2);
}

TEST_P(ManualClock, ClearedCallbackNoLongerRuns)
{
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, 5);
    CLOCK_AdvanceMs(10);
    CLOCK_ClearMsecCallback(MEDIUM_PRIORITY);
    CLOCK_AdvanceMs(50);
    EXPECT_EQ(CLOCK_GetStats().medium_runs, 2u);
}

TEST_P(ManualClock, OnlyTheFirstSixteenBitsOfADelayCount)
{
    // A start delay is a full unsigned; the callback's 16-bit return adds up past 65535.
    next_delay = 65535;
    CLOCK_StartTimer(1, record_call);
    CLOCK_AdvanceMs(1 + 65535);
    EXPECT_EQ(call_times, (std::vector<u32>{1, 65536}));
}

TEST_P(ManualClock, SpinAndSleepLetManualTimePass)
{
    CLOCK_Spin();
    EXPECT_EQ(CLOCK_getms(), 1u);
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, 5);
    CLOCK_SleepUntilReady(100);
    EXPECT_EQ(CLOCK_getms(), 6u);
    _usleep(2500);
    _usleep(500);
    EXPECT_EQ(CLOCK_getms(), 9u);
}

TEST_P(ManualClock, SleepForTheLowFlagStillEndsAtAnyFlag)
{
    // Manual runs keep the passes they had: the wait is not stretched to the page tick.
    CLOCK_SetMsecCallback(LOW_PRIORITY, 100);
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, 5);
    CLOCK_SleepUntilFlags(1 << LOW_PRIORITY, 100);
    EXPECT_EQ(CLOCK_getms(), 5u);
}

TEST_P(ManualClock, ACallbackThatReArmsEarlierIsCalledAtItsNewDeadline)
{
    // The callback moves its own deadline from 1000 ms ahead to 3 ms ahead.
    static bool rearmed;
    rearmed = false;
    CLOCK_StartTimer(2, [] {
        call_times.push_back(CLOCK_getms());
        if (!rearmed) {
            rearmed = true;
            CLOCK_StartTimer(3, record_call);
            return (u16)0;
        }
        return (u16)1000;
    });
    next_delay = 1000;
    CLOCK_AdvanceMs(20);
    EXPECT_EQ(call_times, (std::vector<u32>{2, 5}));
}

TEST_P(ManualClock, LateTicksRunAtOnceUntilTheDeadlinesHaveCaughtUp)
{
    // Held up 30 ms: the 30 missed ticks run back to back, each doing one
    // protocol call and at most one mixer pass, all seeing the late time.
    next_delay = 1;
    CLOCK_StartTimer(1, record_call);
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, 5);
    CLOCK_AdvanceMs(10);
    CLOCK_StallMs(30);
    std::vector<u32> expect = counting(1, 10);
    expect.insert(expect.end(), 30, 40u);
    EXPECT_EQ(call_times, expect);
    EXPECT_EQ(CLOCK_GetStats().medium_runs, 8u);
    CLOCK_AdvanceMs(1);
    EXPECT_EQ(call_times.back(), 41u);
    EXPECT_EQ(call_times.size(), 41u);
}

TEST_P(ManualClock, ATickFarBehindGivesUpCatchingUpAndTicksOnFromThePresent)
{
    // Held up 300 ms: one late tick, then the grid starts afresh at the
    // present; the deadlines stay behind and are served one a tick.
    next_delay = 1;
    CLOCK_StartTimer(1, record_call);
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, 5);
    CLOCK_AdvanceMs(10);
    CLOCK_StallMs(300);
    CLOCK_AdvanceMs(5);
    std::vector<u32> expect = counting(1, 10);
    for (u32 t : {310u, 310u, 311u, 312u, 313u, 314u, 315u})
        expect.push_back(t);
    EXPECT_EQ(call_times, expect);
    EXPECT_EQ(CLOCK_GetStats().medium_runs, 2u + 2u + 5u);
}

TEST_P(ManualClock, QuietClockPassesOverTicksWithNothingToDo)
{
    CLOCK_SetMsecCallback(LOW_PRIORITY, LOW_PRIORITY_MSEC);
    next_delay = 250;
    CLOCK_StartTimer(50, record_call);
    CLOCK_AdvanceMs(1000);
    EXPECT_EQ(call_times, (std::vector<u32>{50, 300, 550, 800}));
    EXPECT_EQ(CLOCK_GetStats().low_runs, 10u);
    // Ten page ticks and four calls, two of them in the same milliseconds (300, 800).
    EXPECT_EQ(CLOCK_GetStats().ticks, by_kind(GetParam(), 1000, 12));
}

// ---------------------------------------------------------------- real clock

namespace {
// Written by the main thread and read in the tick; volatile keeps the compiler from dropping the
// increments.
volatile u32 main_counter;
volatile bool main_moved_during_tick;

u16 check_main_frozen()
{
    u32 before = main_counter;
    timespec t0, t;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    // Spins for 50 us inside the tick, to give a main thread that was still running time to move
    // the counter.
    do {
        clock_gettime(CLOCK_MONOTONIC, &t);
    } while ((t.tv_sec - t0.tv_sec) * 1000000000L + (t.tv_nsec - t0.tv_nsec) < 50000);
    if (main_counter != before)
        main_moved_during_tick = true;
    return 1;
}

void run_for_ms(u32 ms, void (*body)())
{
    timespec t0, t;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    do {
        body();
        clock_gettime(CLOCK_MONOTONIC, &t);
    } while ((t.tv_sec - t0.tv_sec) * 1000 + (t.tv_nsec - t0.tv_nsec) / 1000000 < ms);
}

// The main thread sleeping (not idle in the clock's sense: the tick must
// freeze it, which cuts a sleep short, so it sleeps on to its end).
void sleep_ms(u32 ms)
{
    timespec end;
    clock_gettime(CLOCK_MONOTONIC, &end);
    end.tv_nsec += (long)ms * 1000000L;
    end.tv_sec += end.tv_nsec / 1000000000L;
    end.tv_nsec %= 1000000000L;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &end, nullptr) != 0) {
    }
}

// Protocol calls as the timer context makes them: the clock time of each.
std::vector<u32> tick_calls;
volatile u32 tick_call_count;
u16 log_tick_call()
{
    if (tick_calls.size() < tick_calls.capacity())
        tick_calls.push_back(CLOCK_getms());
    tick_call_count = tick_call_count + 1;
    return next_delay;
}

// The host's clock and its timer thread of either kind, whatever clock the tests before used.
class RealClock : public ::testing::TestWithParam<ClockKind> {
protected:
    void SetUp() override
    {
        CLOCK_UseRealClock();
        CLOCK_SetKind(GetParam());
        tick_calls.clear();
        tick_calls.reserve(4096);
        tick_call_count = 0;
        next_delay = 0;
    }
    void TearDown() override { CLOCK_UseRealClock(); }
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(BothKinds, RealClock, ::testing::Values(CLOCK_TICK, CLOCK_QUIET), kind_name);

TEST_P(RealClock, CountsMillisecondsSinceProgramStart)
{
    u32 a = CLOCK_getms();
    EXPECT_LT(a, 60000u);
    timespec d = {0, 30 * 1000000L};
    nanosleep(&d, nullptr);
    u32 b = CLOCK_getms();
    EXPECT_GE(b - a, 30u);
    EXPECT_LT(b - a, 1000u);
}

TEST_P(RealClock, TickRunsWhileTheMainThreadStandsStill)
{
    CLOCK_Init();
    CLOCK_StartTimer(0, check_main_frozen);
    run_for_ms(400, [] { main_counter = main_counter + 1; });
    CLOCK_Stop();
    ClockStats s = CLOCK_GetStats();
    EXPECT_GT(s.proto_calls, 150u);
    EXPECT_FALSE(main_moved_during_tick);
}

TEST_P(RealClock, FirstTickComesAfterAHundredMillisecondsThenEveryMillisecond)
{
    // A protocol timer that is due on every tick, so both kinds tick every millisecond.
    u32 start = CLOCK_getms();
    CLOCK_Init();
    CLOCK_StartTimer(0, log_tick_call);
    run_for_ms(90, [] {});
    EXPECT_EQ(CLOCK_GetStats().ticks, 0u);
    run_for_ms(510, [] {});
    CLOCK_Stop();
    u32 ticks = CLOCK_GetStats().ticks;
    u32 elapsed = CLOCK_getms() - start;
    EXPECT_GT(ticks, (elapsed - 100) * 8 / 10);
    EXPECT_LE(ticks, elapsed - 100 + 2);
    ASSERT_FALSE(tick_calls.empty());
    EXPECT_GE(tick_calls.front(), start + 100);
}

TEST_P(RealClock, WithNothingArmedOnlyTheTickClockTicks)
{
    CLOCK_Init();
    run_for_ms(400, [] {});
    CLOCK_Stop();
    ClockStats s = CLOCK_GetStats();
    if (GetParam() == CLOCK_TICK) {
        EXPECT_GT(s.ticks, 200u);
    } else {
        EXPECT_EQ(s.ticks, 0u);
        EXPECT_LE(s.wakes, 2u);
    }
}

namespace {
volatile u32 flag_sets;
// Raises the medium flag on a tick only once the main thread has taken the
// previous one, so no flag can merge with the next and every one must be seen.
u16 raise_medium_flag()
{
    if (!(priority_ready & 1)) {
        // This read and write back relies on the main thread standing still during a tick.
        priority_ready = priority_ready | 1;
        flag_sets = flag_sets + 1;
    }
    return 1;
}
}  // namespace

TEST_P(RealClock, ClearingOneFlagNeverLosesTheOtherSetByATick)
{
    // The main thread clears the low-priority bit over and over; a tick that
    // falls inside a clear must not lose the medium-priority bit it sets.
    static u32 medium_seen;
    medium_seen = 0;
    flag_sets = 0;
    priority_ready = 0;
    CLOCK_Init();
    CLOCK_StartTimer(0, raise_medium_flag);
    run_for_ms(1200, [] {
        CLOCK_ClearPriorityReady(2);
        if (priority_ready & 1) {
            medium_seen++;
            CLOCK_ClearPriorityReady(1);
        }
    });
    CLOCK_StopTimer();
    CLOCK_Stop();
    if (priority_ready & 1)
        medium_seen++;
    EXPECT_GT(medium_seen, 150u);
    EXPECT_EQ(medium_seen, flag_sets);
}

TEST_P(RealClock, ProtocolTimerReArmedFromTheMainThreadToAnEarlierDeadlineFiresOnTime)
{
    // Armed 5 s ahead, then re-armed 30 ms ahead: the quiet clock, asleep
    // until the first deadline, must wake for the new one.
    CLOCK_Init();
    sleep_ms(150);   // past the first tick
    next_delay = 5000;
    CLOCK_StartTimer(5000, log_tick_call);
    sleep_ms(50);
    const u32 armed = CLOCK_getms();
    CLOCK_StartTimer(30, log_tick_call);
    run_for_ms(300, [] {});
    CLOCK_Stop();
    ASSERT_EQ(tick_calls.size(), 1u);
    EXPECT_GE(tick_calls[0], armed + 30);
    EXPECT_LE(tick_calls[0], armed + 30 + 40);   // a loaded host may be late, never by seconds
}

TEST_P(RealClock, ArmingThePrioritiesWakesAClockWithNothingToDo)
{
    CLOCK_Init();
    sleep_ms(200);   // the quiet clock sleeps with nothing armed
    const u32 armed = CLOCK_getms();
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, MEDIUM_PRIORITY_MSEC);
    while (!(priority_ready & 1) && CLOCK_getms() - armed < 1000)
        sleep_ms(1);
    const u32 first = CLOCK_getms();
    CLOCK_Stop();
    EXPECT_GE(first, armed + MEDIUM_PRIORITY_MSEC);
    EXPECT_LE(first, armed + MEDIUM_PRIORITY_MSEC + 40);
}

TEST_P(RealClock, ACallbackThatReArmsEarlierIsCalledAtItsNewDeadline)
{
    static volatile u32 rearmed_at;
    rearmed_at = 0;
    CLOCK_Init();
    CLOCK_StartTimer(0, [] {
        tick_calls.push_back(CLOCK_getms());
        if (!rearmed_at) {
            rearmed_at = CLOCK_getms();
            CLOCK_StartTimer(20, log_tick_call);
            return (u16)0;
        }
        return (u16)5000;
    });
    next_delay = 5000;
    run_for_ms(400, [] {});
    CLOCK_Stop();
    ASSERT_EQ(tick_calls.size(), 2u);
    EXPECT_GE(tick_calls[1], rearmed_at + 20);
    EXPECT_LE(tick_calls[1], rearmed_at + 20 + 40);
}

TEST_P(RealClock, ProtocolCallsComeAtTheirDeadlinesNeverEarlyAndNoneLost)
{
    CLOCK_Init();
    sleep_ms(150);
    next_delay = 7;
    const u32 start = CLOCK_getms();
    CLOCK_StartTimer(5, log_tick_call);
    sleep_ms(400);
    CLOCK_StopTimer();
    const u32 stopped = CLOCK_getms();
    CLOCK_Stop();
    ASSERT_GE(tick_calls.size(), 2u);
    for (size_t k = 0; k < tick_calls.size(); k++)
        EXPECT_GE(tick_calls[k], start + 5 + 7 * (u32)k) << "call " << k;
    // Calls due before the stop have all been made (late ones catch up).
    const u32 due = (stopped - start - 5) / 7 + 1;
    EXPECT_GE(tick_calls.size() + 3, due);
    EXPECT_LE(tick_calls.size(), due + 1);
}
