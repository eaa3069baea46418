// The millisecond clock: two periodic priority callbacks and the one-shot
// protocol timer. On the real clock a host timer thread stands in for the
// timer interrupt: every millisecond it signals the main thread, which parks
// in the signal handler on a semaphore; the tick runs on the timer thread
// while the main thread stands still, then the main thread is released.
// The manual clock (tests) has no thread: time moves only when a test
// advances it, one tick per millisecond.
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <linux/futex.h>
#include <poll.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "misc.h"
#include "mixer.h"
#include "target.h"
#include "target/common/emu/emu_clock.h"

// ---------------------------------------------------------------- constants
namespace {
constexpr u8 PROTO_TIMER_BIT = 1 << LAST_PRIORITY;   // bit 2 of timer_enable
constexpr long NSEC_PER_MSEC = 1000000L;
constexpr long FIRST_TICK_MSEC = 100;                // the host timer first fires 100 ms after CLOCK_Init
constexpr long RESYNC_MSEC = 100;                    // a tick this late gives up catching up
}

// ---------------------------------------------------------------- module state
volatile u8 priority_ready;

static volatile u32 msec_cbtime[LAST_PRIORITY + 1];
static volatile u8 timer_enable;
static u16 (*volatile timer_callback)(void);

namespace {

timespec now_monotonic()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

const timespec origin = now_monotonic();   // program start

bool manual_clock;
u32 manual_ms;
bool in_tick;

// Real clock thread.
pthread_t main_thread;
pthread_t timer_thread;
bool thread_running;
std::atomic<bool> stop_request;
sem_t main_parked;      // posted by the main thread once it stands still
sem_t main_resume;      // posted by the timer thread after the tick

// Where the main thread is. While it waits in CLOCK_SleepUntilReady it holds
// nothing and does nothing, so it already stands still: the tick then runs
// without signalling it, and the main thread cannot leave its wait before
// the tick is over. Otherwise the tick freezes it with the signal.
enum MainState : int { MAIN_RUNNING, MAIN_IDLE, MAIN_TICK };
std::atomic<int> main_state{MAIN_RUNNING};
std::atomic<u32> wake_seq;   // futex word: bumped when a tick raises a flag for an idle main thread
// An idle main thread that also waits for input (CLOCK_SleepUntilReadyOrFd)
// polls this event counter, which a tick bumps when it raises a flag.
int wake_fd = -1;
std::atomic<bool> fd_waiting;

ClockStats stats;
u32 *volatile lateness_buf;
u32 lateness_cap;
volatile u32 lateness_count;

// ---------------------------------------------------------------- private helpers

// Protocol-timer delays (meant as microseconds by the protocols) last this many
// clock milliseconds in this build. The one place the unit is converted.
inline u32 proto_delay_to_ms(u32 delay)
{
    return delay;
}

s64 ns_between(const timespec &a, const timespec &b)
{
    return (s64)(b.tv_sec - a.tv_sec) * 1000000000LL + (b.tv_nsec - a.tv_nsec);
}

void add_ns(timespec &t, long ns)
{
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        t.tv_sec++;
    }
}

int tick_signal()
{
    return SIGRTMIN;
}

// Runs on the main thread when the timer thread signals it: stand still
// until the tick is done. Only async-signal-safe calls here.
void on_tick_signal(int)
{
    int saved = errno;
    sem_post(&main_parked);
    while (sem_wait(&main_resume) != 0) {
    }
    errno = saved;
}

void sleep_until(const timespec &when)
{
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
    }
}

void *timer_proc(void *)
{
    // Wake as close to each millisecond as the host allows.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    timespec next = now_monotonic();
    add_ns(next, FIRST_TICK_MSEC * NSEC_PER_MSEC);
    for (;;) {
        sleep_until(next);
        if (stop_request.load())
            break;
        // TimerProc: freeze the main thread, run the tick, release it.
        int expect = MAIN_IDLE;
        bool idle = main_state.compare_exchange_strong(expect, MAIN_TICK);
        if (!idle) {
            pthread_kill(main_thread, tick_signal());
            while (sem_wait(&main_parked) != 0) {
            }
        }
        timespec start = now_monotonic();
        u32 *buf = lateness_buf;
        if (buf && lateness_count < lateness_cap) {
            s64 late = ns_between(next, start);
            buf[lateness_count] = late < 0 ? 0 : (late > 0xFFFFFFFFLL ? 0xFFFFFFFFu : (u32)late);
            lateness_count = lateness_count + 1;
        }
        ALARMhandler();
        if (idle) {
            bool wake = priority_ready != 0;
            main_state.store(MAIN_IDLE);
            if (wake) {
                wake_seq.fetch_add(1);
                syscall(SYS_futex, &wake_seq, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
                if (fd_waiting.load()) {
                    const u64 one = 1;
                    ssize_t w = write(wake_fd, &one, sizeof(one));
                    (void)w;
                }
            }
        } else {
            sem_post(&main_resume);
        }

        // Ticks fall on a fixed 1 ms grid; after a long stall start afresh.
        add_ns(next, NSEC_PER_MSEC);
        if (ns_between(next, now_monotonic()) > RESYNC_MSEC * NSEC_PER_MSEC)
            next = now_monotonic();
    }
    return nullptr;
}

void start_thread()
{
    main_thread = pthread_self();
    sem_init(&main_parked, 0, 0);
    sem_init(&main_resume, 0, 0);
    if (wake_fd < 0)
        wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);

    struct sigaction sa = {};
    sa.sa_handler = on_tick_signal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(tick_signal(), &sa, nullptr);

    // The timer thread itself never takes the tick signal.
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, tick_signal());
    pthread_sigmask(SIG_BLOCK, &block, &old);
    stop_request.store(false);
    int err = pthread_create(&timer_thread, nullptr, timer_proc, nullptr);
    if (err == 0) {
        // Like an interrupt, the tick goes before ordinary work where the host
        // allows a real-time priority; otherwise it runs at normal priority.
        sched_param sp = {};
        sp.sched_priority = sched_get_priority_min(SCHED_FIFO);
        pthread_setschedparam(timer_thread, SCHED_FIFO, &sp);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (err != 0) {
        tfp_printf("Couldn't start timer\n");
        exit(1);
    }
    thread_running = true;
}

// The end of an idle wait: a tick running now finishes before the main thread goes on.
void leave_idle()
{
    for (;;) {
        int expect = MAIN_IDLE;
        if (main_state.compare_exchange_weak(expect, MAIN_RUNNING))
            break;
        sched_yield();
    }
}

// Takes what the ticks counted on the event counter.
void drain_wake_fd()
{
    u64 count;
    while (read(wake_fd, &count, sizeof(count)) > 0) {
    }
}

// Either clock from its start: no timer thread, no tick flags, no timers or
// protocol callback, and no figures.
void reset_clock(bool manual)
{
    CLOCK_Stop();
    manual_clock = manual;
    manual_ms = 0;
    in_tick = false;
    priority_ready = 0;
    timer_enable = 0;
    timer_callback = nullptr;
    for (auto &t : msec_cbtime)
        t = 0;
    stats = ClockStats{};
}

}  // namespace

// ---------------------------------------------------------------- public functions

void medium_priority_cb(void)
{
    MIXER_CalcChannels();
}

void CLOCK_Init(void)
{
    timer_callback = nullptr;
    if (manual_clock || thread_running)
        return;
    start_thread();
}

void CLOCK_Stop(void)
{
    if (!thread_running)
        return;
    stop_request.store(true);
    pthread_join(timer_thread, nullptr);
    thread_running = false;
}

u32 CLOCK_getms(void)
{
    if (manual_clock)
        return manual_ms;
    return (u32)(ns_between(origin, now_monotonic()) / NSEC_PER_MSEC);
}

void CLOCK_SetMsecCallback(int cb, u32 msec)
{
    msec_cbtime[cb] = CLOCK_getms() + msec;
    __atomic_fetch_or(&timer_enable, (u8)(1 << cb), __ATOMIC_SEQ_CST);
}

void CLOCK_ClearMsecCallback(int cb)
{
    __atomic_fetch_and(&timer_enable, (u8)~(1 << cb), __ATOMIC_SEQ_CST);
}

void CLOCK_StartTimer(unsigned us, u16 (*cb)(void))
{
    timer_callback = cb;
    msec_cbtime[LAST_PRIORITY] = CLOCK_getms() + proto_delay_to_ms(us);
    __atomic_fetch_or(&timer_enable, PROTO_TIMER_BIT, __ATOMIC_SEQ_CST);
}

void CLOCK_StopTimer(void)
{
    __atomic_fetch_and(&timer_enable, (u8)~PROTO_TIMER_BIT, __ATOMIC_SEQ_CST);
}

void CLOCK_ClearPriorityReady(u8 bits)
{
    // One locked instruction: a tick cannot fall between the read and the write.
    __atomic_fetch_and(&priority_ready, (u8)~bits, __ATOMIC_SEQ_CST);
}

void ALARMhandler(void)
{
    in_tick = true;
    u32 now = CLOCK_getms();
    stats.ticks++;

    u16 (*cb)(void) = timer_callback;
    if (cb && (timer_enable & PROTO_TIMER_BIT) && now >= msec_cbtime[LAST_PRIORITY]) {
        stats.proto_calls++;
        u16 delay = cb();
        if (delay)
            msec_cbtime[LAST_PRIORITY] = msec_cbtime[LAST_PRIORITY] + proto_delay_to_ms(delay);
    }
    if ((timer_enable & (1 << MEDIUM_PRIORITY)) && now >= msec_cbtime[MEDIUM_PRIORITY]) {
        medium_priority_cb();
        stats.medium_runs++;
        priority_ready = priority_ready | (1 << MEDIUM_PRIORITY);
        msec_cbtime[MEDIUM_PRIORITY] = msec_cbtime[MEDIUM_PRIORITY] + MEDIUM_PRIORITY_MSEC;
    }
    if ((timer_enable & (1 << LOW_PRIORITY)) && now >= msec_cbtime[LOW_PRIORITY]) {
        stats.low_runs++;
        priority_ready = priority_ready | (1 << LOW_PRIORITY);
        msec_cbtime[LOW_PRIORITY] = msec_cbtime[LOW_PRIORITY] + LOW_PRIORITY_MSEC;
    }
    in_tick = false;
}

void CLOCK_UseManualClock(void)
{
    reset_clock(true);
}

void CLOCK_UseRealClock(void)
{
    reset_clock(false);
}

bool CLOCK_IsManual(void)
{
    return manual_clock;
}

void CLOCK_AdvanceMs(u32 ms)
{
    // Time cannot move from inside a tick, nor on the real clock.
    if (!manual_clock || in_tick)
        return;
    for (u32 i = 0; i < ms; i++) {
        manual_ms++;
        ALARMhandler();
    }
}

void CLOCK_Spin(void)
{
    if (manual_clock) {
        CLOCK_AdvanceMs(1);
        return;
    }
    timespec t = now_monotonic();
    add_ns(t, 100000L);
    sleep_until(t);
}

void CLOCK_SleepUntilReady(u32 max_ms)
{
    if (manual_clock) {
        for (u32 i = 0; i < max_ms && !priority_ready; i++)
            CLOCK_AdvanceMs(1);
        return;
    }
    timespec end = now_monotonic();
    add_ns(end, (long)max_ms * NSEC_PER_MSEC);
    main_state.store(MAIN_IDLE);
    for (;;) {
        u32 seq = wake_seq.load();
        if (priority_ready)
            break;
        s64 left = ns_between(now_monotonic(), end);
        if (left <= 0)
            break;
        timespec rel = {(time_t)(left / 1000000000LL), (long)(left % 1000000000LL)};
        syscall(SYS_futex, &wake_seq, FUTEX_WAIT_PRIVATE, seq, &rel, nullptr, 0);
    }
    leave_idle();
}

void CLOCK_WaitFd(int fd, u32 max_ms)
{
    if (manual_clock) {
        CLOCK_SleepUntilReady(max_ms);
        return;
    }
    // Idle while the host waits: ticks run without interrupting the main
    // thread, and they do not end the wait either.
    timespec end = now_monotonic();
    add_ns(end, (long)max_ms * NSEC_PER_MSEC);
    main_state.store(MAIN_IDLE);
    for (;;) {
        s64 left = ns_between(now_monotonic(), end);
        if (left <= 0)
            break;
        pollfd p = {fd, POLLIN, 0};
        int r = poll(&p, 1, (int)((left + NSEC_PER_MSEC - 1) / NSEC_PER_MSEC));
        if (r != 0 && !(r < 0 && errno == EINTR))
            break;
    }
    leave_idle();
}

void CLOCK_SleepUntilReadyOrFd(int fd, u32 max_ms)
{
    if (manual_clock || wake_fd < 0) {
        CLOCK_SleepUntilReady(max_ms);
        return;
    }
    timespec end = now_monotonic();
    add_ns(end, (long)max_ms * NSEC_PER_MSEC);
    drain_wake_fd();
    main_state.store(MAIN_IDLE);
    // Announce the wait before looking at the flags: a tick that raises one
    // afterwards sees the announcement and bumps the counter.
    fd_waiting.store(true);
    for (;;) {
        if (priority_ready)
            break;
        s64 left = ns_between(now_monotonic(), end);
        if (left <= 0)
            break;
        pollfd p[2] = {{fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
        int r = poll(p, 2, (int)((left + NSEC_PER_MSEC - 1) / NSEC_PER_MSEC));
        if (r < 0 && errno != EINTR)
            break;
        if (r > 0 && p[0].revents)
            break;
        if (r > 0 && p[1].revents)
            drain_wake_fd();
    }
    fd_waiting.store(false);
    leave_idle();
}

struct ClockStats CLOCK_GetStats(void)
{
    return stats;
}

void CLOCK_SetLatenessLog(u32 *buf, u32 cap)
{
    lateness_buf = nullptr;
    if (!buf)
        return;   // the count of the last log stays readable
    lateness_count = 0;
    lateness_cap = cap;
    lateness_buf = buf;
}

u32 CLOCK_LatenessCount(void)
{
    return lateness_count;
}
