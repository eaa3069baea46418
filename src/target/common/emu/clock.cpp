// The millisecond clock: two periodic priority callbacks and the one-shot
// protocol timer. On the real clock a host timer thread stands in for the
// timer interrupt: for a tick it signals the main thread, which parks in the
// signal handler on a semaphore; the tick runs on the timer thread while the
// main thread stands still, then the main thread is released.
// Ticks fall on a grid of whole clock milliseconds. The 1 ms tick runs every
// one of them. The quiet clock (the emulator's default) runs only the ticks
// that have work: it sleeps until the earliest armed deadline, is woken
// early when the main context moves a deadline before that, and passes over
// the empty ticks, so every tick that does something runs at the same
// millisecond, sees the same time and follows the same catch-up and resync
// rules as on the 1 ms tick.
// The manual clock (tests) has no thread: time moves only when a test
// advances it, one grid millisecond at a time.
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
constexpr u8 ALL_FLAGS = (1 << MEDIUM_PRIORITY) | (1 << LOW_PRIORITY);
constexpr s64 NSEC_PER_MSEC = 1000000;
constexpr s64 NSEC_PER_SEC = 1000000000;
constexpr u32 FIRST_TICK_MSEC = 100;                 // the host timer first fires 100 ms after CLOCK_Init
constexpr s64 RESYNC_NSEC = 100 * NSEC_PER_MSEC;     // a grid this far behind gives up catching up
// The quiet clock wakes this much before a protocol deadline and sleeps the
// rest: a short sleep keeps the processor out of its deep sleep states, whose
// wake-up would make the packet late.
constexpr s64 PROTO_PREWAKE_NSEC = 500000;
// What the quiet timer thread has planned, for a main context that moves a deadline.
constexpr u64 PLAN_BUSY = 0;              // running ticks: it looks at the deadlines afterwards
constexpr u64 PLAN_LOOKING = ~0ull;       // reading the deadlines: any change must wake it
constexpr u64 PLAN_NOTHING = ~0ull - 1;   // nothing armed: asleep until woken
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
std::atomic<int> clock_kind{CLOCK_TICK};
// The next millisecond of the tick grid that has not run (timer thread, or the manual clock).
u32 next_tick_ms;

// Real clock thread.
pthread_t main_thread;
pthread_t timer_thread;
bool thread_running;
std::atomic<bool> stop_request;
sem_t main_parked;      // posted by the main thread once it stands still
sem_t main_resume;      // posted by the timer thread after the tick
// The quiet timer thread sleeps on this futex word until its planned wake;
// a deadline moved before that plan bumps it and wakes the thread.
std::atomic<u32> deadline_seq;
std::atomic<u64> planned_wake{PLAN_BUSY};

// Where the main thread is. While it waits in CLOCK_SleepUntilReady it holds
// nothing and does nothing, so it already stands still: the tick then runs
// without signalling it, and the main thread cannot leave its wait before
// the tick is over. Otherwise the tick freezes it with the signal.
enum MainState : int { MAIN_RUNNING, MAIN_IDLE, MAIN_TICK };
std::atomic<int> main_state{MAIN_RUNNING};
std::atomic<u32> wake_seq;   // futex word: bumped when a tick raises a flag for an idle main thread
std::atomic<u8> wake_flags{ALL_FLAGS};   // the flags that end the idle main thread's wait
// An idle main thread that also waits for input (CLOCK_SleepUntilReadyOrFd)
// polls this event counter, which a tick bumps when it raises a flag.
int wake_fd = -1;
std::atomic<bool> fd_waiting;

ClockStats stats;
u32 *volatile lateness_buf;
u32 lateness_cap;
volatile u32 lateness_count;
u32 *volatile proto_lateness_buf;
u32 proto_lateness_cap;
volatile u32 proto_lateness_count;

// ---------------------------------------------------------------- private helpers

// Protocol-timer delays (meant as microseconds by the protocols) last this many
// clock milliseconds in this build. The one place the unit is converted.
inline u32 proto_delay_to_ms(u32 delay)
{
    return delay;
}

s64 ns_between(const timespec &a, const timespec &b)
{
    return (s64)(b.tv_sec - a.tv_sec) * NSEC_PER_SEC + (b.tv_nsec - a.tv_nsec);
}

void add_ns(timespec &t, s64 ns)
{
    t.tv_sec += (time_t)(ns / NSEC_PER_SEC);
    t.tv_nsec += (long)(ns % NSEC_PER_SEC);
    if (t.tv_nsec >= NSEC_PER_SEC) {
        t.tv_nsec -= NSEC_PER_SEC;
        t.tv_sec++;
    }
}

// Nanoseconds of the clock: since program start, or the manual clock's time.
s64 clock_ns()
{
    if (manual_clock)
        return (s64)manual_ms * NSEC_PER_MSEC;
    return ns_between(origin, now_monotonic());
}

// The host moment at which clock millisecond ms begins.
timespec ms_instant(u32 ms)
{
    timespec t = origin;
    add_ns(t, (s64)ms * NSEC_PER_MSEC);
    return t;
}

void record_lateness(u32 *buf, u32 cap, volatile u32 &count, s64 late)
{
    if (!buf || count >= cap)
        return;
    buf[count] = late < 0 ? 0 : (late > 0xFFFFFFFFLL ? 0xFFFFFFFFu : (u32)late);
    count = count + 1;
}

// The earliest deadline a tick would act on; false when nothing is armed.
bool earliest_deadline(u32 &when)
{
    const u8 en = timer_enable;
    bool any = false;
    auto take = [&](u32 t) {
        if (!any || t < when)
            when = t;
        any = true;
    };
    if ((en & PROTO_TIMER_BIT) && timer_callback)
        take(msec_cbtime[LAST_PRIORITY]);
    if (en & (1 << MEDIUM_PRIORITY))
        take(msec_cbtime[MEDIUM_PRIORITY]);
    if (en & (1 << LOW_PRIORITY))
        take(msec_cbtime[LOW_PRIORITY]);
    return any;
}

// Whether grid tick next_tick_ms runs at clock time now: on the 1 ms tick
// whenever its millisecond has come; on the quiet clock only when a deadline
// has come too. Otherwise every grid tick up to now would find nothing to do,
// and the quiet clock passes over them.
bool tick_due(s64 now)
{
    if ((s64)next_tick_ms * NSEC_PER_MSEC > now)
        return false;
    const u32 now_ms = (u32)(now / NSEC_PER_MSEC);
    u32 first;
    if (clock_kind.load(std::memory_order_relaxed) == CLOCK_TICK || (earliest_deadline(first) && first <= now_ms))
        return true;
    next_tick_ms = now_ms + 1;
    return false;
}

// After a tick the grid moves on by one millisecond, so late ticks follow
// each other at once until the grid has caught up; a grid that has fallen
// more than RESYNC_NSEC behind starts afresh at the present.
void tick_done(s64 now)
{
    next_tick_ms++;
    if (now - (s64)next_tick_ms * NSEC_PER_MSEC > RESYNC_NSEC)
        next_tick_ms = (u32)(now / NSEC_PER_MSEC);
}

// A deadline was armed at `when`: a quiet timer thread planning to sleep past
// it must look again. Only lock-free calls, as the main context may run this
// anywhere; a tick that re-arms needs no wake, its thread looks afterwards.
void deadline_moved(u32 when)
{
    if (!thread_running)
        return;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if ((u64)when < planned_wake.load()) {
        deadline_seq.fetch_add(1);
        syscall(SYS_futex, &deadline_seq, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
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

// TimerProc: freeze the main thread, run grid tick next_tick_ms, release it.
void run_tick()
{
    int expect = MAIN_IDLE;
    bool idle = main_state.compare_exchange_strong(expect, MAIN_TICK);
    if (!idle) {
        pthread_kill(main_thread, tick_signal());
        while (sem_wait(&main_parked) != 0) {
        }
    }
    if (lateness_buf)
        record_lateness(lateness_buf, lateness_cap, lateness_count, clock_ns() - (s64)next_tick_ms * NSEC_PER_MSEC);
    ALARMhandler();
    if (idle) {
        bool wake = (priority_ready & wake_flags.load()) != 0;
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
}

// Sleeps until the next grid tick that may have work: the next millisecond
// on the 1 ms tick; on the quiet clock the earliest armed deadline (not
// before the next grid millisecond), or until a deadline moves before it.
void wait_for_tick()
{
    stats.wakes++;
    if (clock_kind.load(std::memory_order_relaxed) == CLOCK_TICK) {
        sleep_until(ms_instant(next_tick_ms));
        return;
    }
    // Announce the look before taking the deadlines: a main context that
    // arms one meanwhile sees the announcement and bumps the word.
    planned_wake.store(PLAN_LOOKING);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    const u32 seq = deadline_seq.load();
    u32 first;
    const bool any = earliest_deadline(first);
    const u32 wake = any && first > next_tick_ms ? first : next_tick_ms;
    planned_wake.store(any ? (u64)wake : PLAN_NOTHING);
    if (!stop_request.load()) {
        if (any) {
            s64 at_ns = (s64)wake * NSEC_PER_MSEC;
            const bool proto_next = (timer_enable & PROTO_TIMER_BIT) && timer_callback &&
                                    msec_cbtime[LAST_PRIORITY] <= wake;
            if (proto_next && at_ns - clock_ns() > 2 * PROTO_PREWAKE_NSEC)
                at_ns -= PROTO_PREWAKE_NSEC;
            timespec at = origin;
            add_ns(at, at_ns);
            syscall(SYS_futex, &deadline_seq, FUTEX_WAIT_BITSET_PRIVATE, seq, &at, nullptr, FUTEX_BITSET_MATCH_ANY);
        } else {
            syscall(SYS_futex, &deadline_seq, FUTEX_WAIT_PRIVATE, seq, nullptr, nullptr, 0);
        }
    }
    planned_wake.store(PLAN_BUSY);
    // Woken by the clock: the grid ticks before the planned one had nothing to do.
    if (any && clock_ns() >= (s64)wake * NSEC_PER_MSEC)
        next_tick_ms = wake;
}

void *timer_proc(void *)
{
    // Wake as close to each millisecond as the host allows.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    while (!stop_request.load()) {
        if (tick_due(clock_ns())) {
            run_tick();
            tick_done(clock_ns());
        } else {
            wait_for_tick();
        }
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

    // The first tick: the first whole millisecond 100 ms from now.
    next_tick_ms = (u32)((clock_ns() + FIRST_TICK_MSEC * NSEC_PER_MSEC + NSEC_PER_MSEC - 1) / NSEC_PER_MSEC);
    planned_wake.store(PLAN_BUSY);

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
    wake_flags.store(ALL_FLAGS);
}

// Takes what the ticks counted on the event counter.
void drain_wake_fd()
{
    u64 count;
    while (read(wake_fd, &count, sizeof(count)) > 0) {
    }
}

// Runs the manual clock's grid ticks that are due at its present time.
void run_manual_ticks()
{
    while (tick_due(clock_ns())) {
        ALARMhandler();
        tick_done(clock_ns());
    }
}

// Either clock from its start: no timer thread, no tick flags, no timers or
// protocol callback, no figures, and the 1 ms tick.
void reset_clock(bool manual)
{
    CLOCK_Stop();
    manual_clock = manual;
    manual_ms = 0;
    next_tick_ms = 1;
    in_tick = false;
    clock_kind.store(CLOCK_TICK);
    priority_ready = 0;
    timer_enable = 0;
    timer_callback = nullptr;
    for (auto &t : msec_cbtime)
        t = 0;
    stats = ClockStats{};
}

// Lets the main thread stand idle until one of the flags is raised or max_ms
// have passed (the real clock).
void idle_wait(u8 flags, u32 max_ms)
{
    timespec end = now_monotonic();
    add_ns(end, (s64)max_ms * NSEC_PER_MSEC);
    wake_flags.store(flags);
    main_state.store(MAIN_IDLE);
    for (;;) {
        u32 seq = wake_seq.load();
        if (priority_ready & flags)
            break;
        s64 left = ns_between(now_monotonic(), end);
        if (left <= 0)
            break;
        timespec rel = {(time_t)(left / NSEC_PER_SEC), (long)(left % NSEC_PER_SEC)};
        syscall(SYS_futex, &wake_seq, FUTEX_WAIT_PRIVATE, seq, &rel, nullptr, 0);
    }
    leave_idle();
}

// As idle_wait, and input on fd also ends the wait.
void idle_wait_fd(u8 flags, int fd, u32 max_ms)
{
    timespec end = now_monotonic();
    add_ns(end, (s64)max_ms * NSEC_PER_MSEC);
    drain_wake_fd();
    wake_flags.store(flags);
    main_state.store(MAIN_IDLE);
    // Announce the wait before looking at the flags: a tick that raises one
    // afterwards sees the announcement and bumps the counter.
    fd_waiting.store(true);
    for (;;) {
        if (priority_ready & flags)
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
    deadline_seq.fetch_add(1);
    syscall(SYS_futex, &deadline_seq, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    pthread_join(timer_thread, nullptr);
    thread_running = false;
}

void CLOCK_SetKind(enum ClockKind kind)
{
    if (thread_running)
        return;   // a running timer thread keeps its kind
    clock_kind.store(kind);
}

enum ClockKind CLOCK_Kind(void)
{
    return (ClockKind)clock_kind.load();
}

u32 CLOCK_getms(void)
{
    if (manual_clock)
        return manual_ms;
    return (u32)(ns_between(origin, now_monotonic()) / NSEC_PER_MSEC);
}

void CLOCK_SetMsecCallback(int cb, u32 msec)
{
    const u32 when = CLOCK_getms() + msec;
    msec_cbtime[cb] = when;
    __atomic_fetch_or(&timer_enable, (u8)(1 << cb), __ATOMIC_SEQ_CST);
    deadline_moved(when);
}

void CLOCK_ClearMsecCallback(int cb)
{
    __atomic_fetch_and(&timer_enable, (u8)~(1 << cb), __ATOMIC_SEQ_CST);
}

void CLOCK_StartTimer(unsigned us, u16 (*cb)(void))
{
    timer_callback = cb;
    const u32 when = CLOCK_getms() + proto_delay_to_ms(us);
    msec_cbtime[LAST_PRIORITY] = when;
    __atomic_fetch_or(&timer_enable, PROTO_TIMER_BIT, __ATOMIC_SEQ_CST);
    deadline_moved(when);
}

void CLOCK_StopTimer(void)
{
    // Only ever moves the next deadline later: the timer thread needs no wake.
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
        if (proto_lateness_buf && !manual_clock)
            record_lateness(proto_lateness_buf, proto_lateness_cap, proto_lateness_count,
                            clock_ns() - (s64)msec_cbtime[LAST_PRIORITY] * NSEC_PER_MSEC);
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
        run_manual_ticks();
    }
}

void CLOCK_StallMs(u32 ms)
{
    if (!manual_clock || in_tick)
        return;
    manual_ms += ms;
    run_manual_ticks();
}

void CLOCK_Spin(void)
{
    if (manual_clock) {
        CLOCK_AdvanceMs(1);
        return;
    }
    timespec t = now_monotonic();
    add_ns(t, 100000);
    sleep_until(t);
}

void CLOCK_SleepUntilReady(u32 max_ms)
{
    CLOCK_SleepUntilFlags(ALL_FLAGS, max_ms);
}

void CLOCK_SleepUntilFlags(u8 flags, u32 max_ms)
{
    if (manual_clock) {
        // Any flag ends the wait: manual runs keep every pass they had.
        for (u32 i = 0; i < max_ms && !priority_ready; i++)
            CLOCK_AdvanceMs(1);
        return;
    }
    idle_wait(flags, max_ms);
}

void CLOCK_WaitFd(int fd, u32 max_ms)
{
    if (manual_clock) {
        CLOCK_SleepUntilReady(max_ms);
        return;
    }
    // Idle while the host waits: ticks run without interrupting the main
    // thread, and they do not end the wait either (nor call to wake it).
    timespec end = now_monotonic();
    add_ns(end, (s64)max_ms * NSEC_PER_MSEC);
    wake_flags.store(0);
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
    CLOCK_SleepUntilFlagsOrFd(ALL_FLAGS, fd, max_ms);
}

void CLOCK_SleepUntilFlagsOrFd(u8 flags, int fd, u32 max_ms)
{
    if (manual_clock || wake_fd < 0) {
        CLOCK_SleepUntilFlags(flags, max_ms);
        return;
    }
    idle_wait_fd(flags, fd, max_ms);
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

void CLOCK_SetProtoLatenessLog(u32 *buf, u32 cap)
{
    proto_lateness_buf = nullptr;
    if (!buf)
        return;
    proto_lateness_count = 0;
    proto_lateness_cap = cap;
    proto_lateness_buf = buf;
}

u32 CLOCK_ProtoLatenessCount(void)
{
    return proto_lateness_count;
}
