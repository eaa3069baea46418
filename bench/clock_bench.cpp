// Runs the real clock for 10 s with an idle main thread (as the headless
// event loop sleeps between passes) and reports: ticks per second, medium-priority
// passes per second, tick lateness against the ideal 1 ms grid (median and
// 99th percentile), and the CPU share of the clock (timer thread plus the
// freezing and resuming of the main thread).
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "target.h"
#include "target/common/emu/emu_clock.h"

namespace {
constexpr double RUN_SECONDS = 10.0;

double now_s(clockid_t id)
{
    timespec t;
    clock_gettime(id, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

double cpu_s(int who)
{
    rusage ru;
    getrusage(who, &ru);
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec * 1e-6;
}

void idle_until(double t_end)
{
    // The main thread as the headless event loop runs it with nothing to do:
    // it takes the tick flags and sleeps until the next one.
    while (now_s(CLOCK_MONOTONIC) < t_end) {
        if (priority_ready)
            CLOCK_ClearPriorityReady(3);
        CLOCK_SleepUntilReady(100);
    }
}
// The host's own price of waking a thread every millisecond, with no work
// at all: the floor under the clock's CPU share on this machine.
double bare_wake_share(double seconds)
{
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    double cpu0 = cpu_s(RUSAGE_THREAD);
    int n = (int)(seconds * 1000);
    for (int i = 0; i < n; i++) {
        next.tv_nsec += 1000000;
        if (next.tv_nsec >= 1000000000) {
            next.tv_nsec -= 1000000000;
            next.tv_sec++;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    return 100.0 * (cpu_s(RUSAGE_THREAD) - cpu0) / seconds;
}
}  // namespace

int main()
{
    double floor_share = bare_wake_share(3.0);
    static std::vector<u32> lateness(20000);
    CLOCK_Init();
    // Let the timer start (first tick after 100 ms) before measuring.
    idle_until(now_s(CLOCK_MONOTONIC) + 0.2);
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, MEDIUM_PRIORITY_MSEC);
    CLOCK_SetMsecCallback(LOW_PRIORITY, LOW_PRIORITY_MSEC);
    idle_until(now_s(CLOCK_MONOTONIC) + 0.05);

    ClockStats s0 = CLOCK_GetStats();
    double cpu0 = cpu_s(RUSAGE_SELF), main0 = cpu_s(RUSAGE_THREAD);
    double t0 = now_s(CLOCK_MONOTONIC);
    CLOCK_SetLatenessLog(lateness.data(), (u32)lateness.size());
    idle_until(t0 + RUN_SECONDS);
    CLOCK_SetLatenessLog(nullptr, 0);
    double t1 = now_s(CLOCK_MONOTONIC);
    double cpu1 = cpu_s(RUSAGE_SELF), main1 = cpu_s(RUSAGE_THREAD);
    ClockStats s1 = CLOCK_GetStats();
    u32 n = CLOCK_LatenessCount();
    CLOCK_Stop();

    double wall = t1 - t0;
    lateness.resize(n);
    std::sort(lateness.begin(), lateness.end());
    double median = n ? lateness[n / 2] / 1000.0 : 0;
    double p99 = n ? lateness[std::min<size_t>(n - 1, (size_t)(n * 0.99))] / 1000.0 : 0;
    double max = n ? lateness.back() / 1000.0 : 0;

    printf("clock_bench: %.2f s of real clock\n", wall);
    printf("ticks per second:          %.1f\n", (s1.ticks - s0.ticks) / wall);
    printf("medium passes per second:  %.1f\n", (s1.medium_runs - s0.medium_runs) / wall);
    printf("low passes per second:     %.1f\n", (s1.low_runs - s0.low_runs) / wall);
    printf("tick lateness median:      %.1f us\n", median);
    printf("tick lateness p99:         %.1f us\n", p99);
    printf("tick lateness max:         %.1f us\n", max);
    printf("clock CPU share:           %.2f %% of one core (timer thread %.2f %%, main thread %.2f %%)\n",
           100.0 * (cpu1 - cpu0) / wall, 100.0 * ((cpu1 - cpu0) - (main1 - main0)) / wall,
           100.0 * (main1 - main0) / wall);
    printf("host floor:                %.2f %% of one core (a bare thread waking every 1 ms)\n", floor_share);
    return 0;
}
