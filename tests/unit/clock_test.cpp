// The millisecond clock: protocol timer, priority callbacks and flags, on the
// manual test clock (exact) and on the real timer thread.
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

class ManualClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        CLOCK_Init();
        call_times.clear();
        next_delay = 0;
    }
};

}  // namespace

TEST_F(ManualClock, ProtocolCallbackReturningZeroIsCalledOnEveryTick)
{
    CLOCK_StartTimer(3, record_call);
    CLOCK_AdvanceMs(6);
    EXPECT_EQ(call_times, (std::vector<u32>{3, 4, 5, 6}));
}

TEST_F(ManualClock, ProtocolDelayCountsClockMillisecondsFromThePreviousDeadline)
{
    next_delay = 10;
    CLOCK_StartTimer(5, record_call);
    CLOCK_AdvanceMs(36);
    EXPECT_EQ(call_times, (std::vector<u32>{5, 15, 25, 35}));
}

TEST_F(ManualClock, StoppedProtocolTimerIsNotCalledUntilStartedAgain)
{
    next_delay = 2;
    CLOCK_StartTimer(1, record_call);
    CLOCK_AdvanceMs(3);
    CLOCK_StopTimer();
    CLOCK_AdvanceMs(10);
    EXPECT_EQ(call_times, (std::vector<u32>{1, 3}));
    CLOCK_StartTimer(4, record_call);
    // Stopped at 3, the clock goes on to 13; the new start delay of 4 counts from there, giving
    // 17.
    CLOCK_AdvanceMs(4);
    EXPECT_EQ(call_times.back(), 17u);
}

TEST_F(ManualClock, MediumPriorityRunsEveryFiveMillisecondsAndRaisesItsFlag)
{
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, MEDIUM_PRIORITY_MSEC);
    CLOCK_AdvanceMs(4);
    EXPECT_EQ(priority_ready, 0);
    CLOCK_AdvanceMs(1);
    EXPECT_EQ(priority_ready, 1);
    CLOCK_AdvanceMs(995);
    // 1000 / 5 = 200: runs are counted even though the flag is not cleared in between.
    EXPECT_EQ(CLOCK_GetStats().medium_runs, 200u);
    EXPECT_EQ(CLOCK_GetStats().ticks, 1000u);
}

TEST_F(ManualClock, LowPriorityFlagIsRaisedEveryHundredMilliseconds)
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

TEST_F(ManualClock, ClearingOneFlagKeepsTheOther)
{
    CLOCK_SetMsecCallback(LOW_PRIORITY, 100);
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, 5);
    CLOCK_AdvanceMs(100);
    EXPECT_EQ(priority_ready, 3);
    // The argument names the bits to clear, not the ones to keep: 3 becomes 2.
    CLOCK_ClearPriorityReady(1);
    EXPECT_EQ(priority_ready, 2);
}

TEST_F(ManualClock, ClearedCallbackNoLongerRuns)
{
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, 5);
    CLOCK_AdvanceMs(10);
    CLOCK_ClearMsecCallback(MEDIUM_PRIORITY);
    CLOCK_AdvanceMs(50);
    EXPECT_EQ(CLOCK_GetStats().medium_runs, 2u);
}

TEST_F(ManualClock, OnlyTheFirstSixteenBitsOfADelayCount)
{
    // A start delay is a full unsigned; the callback's 16-bit return adds up past 65535.
    next_delay = 65535;
    CLOCK_StartTimer(1, record_call);
    // The second deadline, 1 + 65535 = 65536, no longer fits in 16 bits; a 16-bit sum would wrap
    // to 0.
    CLOCK_AdvanceMs(1 + 65535);
    EXPECT_EQ(call_times, (std::vector<u32>{1, 65536}));
}

TEST_F(ManualClock, SpinAndSleepLetManualTimePass)
{
    CLOCK_Spin();
    EXPECT_EQ(CLOCK_getms(), 1u);
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, 5);
    // Returns at 6, when the callback due 5 ms after 1 raises its flag, and not after the full 100
    // ms.
    CLOCK_SleepUntilReady(100);
    EXPECT_EQ(CLOCK_getms(), 6u);
    // 2500 + 500 us make 3 ms, from 6 to 9. Cutting each call down to whole milliseconds would
    // lose one and give 8.
    _usleep(2500);
    _usleep(500);
    EXPECT_EQ(CLOCK_getms(), 9u);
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
    // Spins without sleeping, so that ticks land on a busy main thread; body runs at least once.
    do {
        body();
        clock_gettime(CLOCK_MONOTONIC, &t);
    } while ((t.tv_sec - t0.tv_sec) * 1000 + (t.tv_nsec - t0.tv_nsec) / 1000000 < ms);
}
// The host's clock and its timer thread, whatever clock the tests before used.
class RealClock : public ::testing::Test {
protected:
    void SetUp() override { CLOCK_UseRealClock(); }
    void TearDown() override { CLOCK_UseRealClock(); }
};
}  // namespace

TEST_F(RealClock, CountsMillisecondsSinceProgramStart)
{
    u32 a = CLOCK_getms();
    EXPECT_LT(a, 60000u);
    timespec d = {0, 30 * 1000000L};
    nanosleep(&d, nullptr);
    u32 b = CLOCK_getms();
    EXPECT_GE(b - a, 30u);
    EXPECT_LT(b - a, 1000u);
}

TEST_F(RealClock, TickRunsWhileTheMainThreadStandsStill)
{
    CLOCK_Init();
    CLOCK_StartTimer(0, check_main_frozen);
    run_for_ms(400, [] { main_counter = main_counter + 1; });
    CLOCK_Stop();
    ClockStats s = CLOCK_GetStats();
    // The first tick takes about 100 ms to come, which leaves some 300 calls in 400 ms; asking for
    // half allows for a slow host.
    EXPECT_GT(s.proto_calls, 150u);
    EXPECT_FALSE(main_moved_during_tick);
}

TEST_F(RealClock, FirstTickComesAfterAHundredMillisecondsThenEveryMillisecond)
{
    u32 start = CLOCK_getms();
    CLOCK_Init();
    run_for_ms(90, [] {});
    EXPECT_EQ(CLOCK_GetStats().ticks, 0u);
    run_for_ms(510, [] {});
    CLOCK_Stop();
    u32 ticks = CLOCK_GetStats().ticks;
    u32 elapsed = CLOCK_getms() - start;
    // For 600 ms elapsed this asks for more than 400 and at most 502 ticks. start is taken before
    // CLOCK_Init and elapsed after the stop, so the measured span covers the whole run.
    EXPECT_GT(ticks, (elapsed - 100) * 8 / 10);
    EXPECT_LE(ticks, elapsed - 100 + 2);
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

TEST_F(RealClock, ClearingOneFlagNeverLosesTheOtherSetByATick)
{
    // The main thread clears the low-priority bit over and over; a tick that
    // falls inside a clear must not lose the medium-priority bit it sets.
    static u32 medium_seen;
    // Set here because a static keeps its value. It is static so that the lambda needs no capture,
    // as run_for_ms takes a plain function pointer.
    medium_seen = 0;
    flag_sets = 0;
    priority_ready = 0;
    CLOCK_Init();
    CLOCK_StartTimer(0, raise_medium_flag);
    run_for_ms(1200, [] {
        // Nothing raises this bit here; the clear itself is under test. If it read the flags, was
        // interrupted by a tick and wrote the old value back, the medium bit would vanish and
        // medium_seen would fall behind flag_sets.
        CLOCK_ClearPriorityReady(2);
        if (priority_ready & 1) {
            medium_seen++;
            CLOCK_ClearPriorityReady(1);
        }
    });
    CLOCK_StopTimer();
    CLOCK_Stop();
    // A flag raised after the last pass has not been counted yet; without this the totals could
    // differ by one.
    if (priority_ready & 1)
        medium_seen++;
    EXPECT_GT(medium_seen, 150u);
    EXPECT_EQ(medium_seen, flag_sets);
}
