// The real clock side by side, the 1 ms tick against the quiet clock, each
// in its own process, all running at the same time:
//  1. Idle: the priority callbacks armed and an idle main thread (as the
//     headless event loop sleeps between passes), beside a bare thread that
//     wakes every 1 ms and does nothing (the host's floor). Reports the
//     times a second the process's threads were put on a CPU (context
//     switches), its CPU share and that share against the bare thread,
//     ticks, medium-priority passes and low-priority ticks a second, and the
//     lateness of the ticks against their millisecond.
//  2. Protocols: DSMX and DEVO (telemetry on, so their callbacks return
//     several different delays) running on each clock: the lateness of each
//     protocol-timer call against its deadline (median, p99, max), and the
//     radio trace of the two clocks compared transaction by transaction
//     (times from the protocol's start; the goal is 1 ms at most apart).
//     Beside them a stand-in protocol with delays of 2 to 13 ms, whose
//     thousands of calls give a p99 that is more than the largest value.
//   clock_bench [IDLE_SECONDS [PROTOCOL_SECONDS]]     (default 10 and 60)
//   clock_bench --bare SECONDS                         (only the bare 1 ms thread, for bench/idle_cpu.sh)
// CLOCK_BENCH_TRACE=1 also prints both traces side by side, one line a transaction.
// The machine is usually shared: the figures of one run are comparable with
// each other, not with another run's.
#include <dirent.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "target.h"
#include "target/common/emu/emu_clock.h"
#include "target/common/emu/radio_bus.h"
#include "telemetry.h"

namespace {

constexpr double SETTLE_SECONDS = 0.3;
constexpr u32 LATENESS_CAP = 200000;
constexpr double MAX_SWITCHES_PER_SECOND = 250;
constexpr double MAX_SHARE_OF_BARE = 0.5;
constexpr double MAX_PROTO_P99_US = 200;
constexpr double MAX_TRACE_DIFF_MS = 1;

double now_s()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// CPU time (ns) and context switches of all threads of this process so far.
struct Usage {
    double cpu_ns = 0;
    double switches = 0;
};

Usage own_usage()
{
    Usage u;
    DIR *d = opendir("/proc/self/task");
    if (!d)
        return u;
    while (dirent *e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        std::string base = std::string("/proc/self/task/") + e->d_name;
        if (FILE *f = fopen((base + "/schedstat").c_str(), "r")) {
            double ns;
            if (fscanf(f, "%lf", &ns) == 1)
                u.cpu_ns += ns;
            fclose(f);
        }
        if (FILE *f = fopen((base + "/status").c_str(), "r")) {
            char line[256];
            while (fgets(line, sizeof(line), f)) {
                double n;
                if (sscanf(line, "voluntary_ctxt_switches: %lf", &n) == 1 ||
                    sscanf(line, "nonvoluntary_ctxt_switches: %lf", &n) == 1)
                    u.switches += n;
            }
            fclose(f);
        }
    }
    closedir(d);
    return u;
}

struct Lateness {
    u32 n = 0;
    double median_us = 0, p99_us = 0, max_us = 0;
};

Lateness summarise(std::vector<u32> v, u32 n)
{
    Lateness l;
    v.resize(std::min<size_t>(n, v.size()));
    l.n = (u32)v.size();
    if (v.empty())
        return l;
    std::sort(v.begin(), v.end());
    l.median_us = v[v.size() / 2] / 1000.0;
    l.p99_us = v[std::min<size_t>(v.size() - 1, (size_t)(v.size() * 0.99))] / 1000.0;
    l.max_us = v.back() / 1000.0;
    return l;
}

// The main thread as the headless event loop runs it with nothing to do: it
// takes the tick flags and sleeps until the next page tick; trace entries
// are taken on the way (main context).
void idle_until(double t_end, std::vector<u64> *trace)
{
    while (now_s() < t_end) {
        if (priority_ready)
            CLOCK_ClearPriorityReady(3);
        if (trace) {
            RadioXfer x;
            while (RADIOLOG_Next(&x))
                trace->push_back(x.time_us);
        }
        CLOCK_SleepUntilFlags(1 << LOW_PRIORITY, 100);
    }
}

// Takes the trace entries recorded so far; returns how many there were.
size_t drain_trace()
{
    size_t n = 0;
    RadioXfer x;
    while (RADIOLOG_Next(&x))
        n++;
    return n;
}

// ---------------------------------------------------------------- the children

// The bare 1 ms thread: wakes every millisecond on an absolute clock, does nothing.
void run_bare(double seconds, FILE *out)
{
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    Usage u0 = own_usage();
    double t0 = now_s();
    int n = (int)(seconds * 1000);
    for (int i = 0; i < n; i++) {
        next.tv_nsec += 1000000;
        if (next.tv_nsec >= 1000000000) {
            next.tv_nsec -= 1000000000;
            next.tv_sec++;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    double wall = now_s() - t0;
    Usage u1 = own_usage();
    fprintf(out, "%.6f %.1f %.1f\n", wall, u1.cpu_ns - u0.cpu_ns, u1.switches - u0.switches);
}

void arm_priorities()
{
    CLOCK_SetMsecCallback(LOW_PRIORITY, LOW_PRIORITY_MSEC);
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, MEDIUM_PRIORITY_MSEC);
}

void run_idle(ClockKind kind, double seconds, FILE *out)
{
    static std::vector<u32> lateness(LATENESS_CAP);
    CLOCK_SetKind(kind);
    CLOCK_Init();
    arm_priorities();
    idle_until(now_s() + SETTLE_SECONDS, nullptr);

    ClockStats s0 = CLOCK_GetStats();
    Usage u0 = own_usage();
    double t0 = now_s();
    CLOCK_SetLatenessLog(lateness.data(), (u32)lateness.size());
    idle_until(t0 + seconds, nullptr);
    CLOCK_SetLatenessLog(nullptr, 0);
    double wall = now_s() - t0;
    Usage u1 = own_usage();
    ClockStats s1 = CLOCK_GetStats();
    u32 n = CLOCK_LatenessCount();
    CLOCK_Stop();
    Lateness l = summarise(lateness, n);
    fprintf(out, "%.6f %.1f %.1f %u %u %u %u %.1f %.1f %.1f\n", wall, u1.cpu_ns - u0.cpu_ns, u1.switches - u0.switches,
            s1.ticks - s0.ticks, s1.medium_runs - s0.medium_runs, s1.low_runs - s0.low_runs, s1.wakes - s0.wakes,
            l.median_us, l.p99_us, l.max_us);
}

void setup_protocol(Protocols proto)
{
    memset(&Model, 0, sizeof(Model));
    memset(&Telemetry, 0, sizeof(Telemetry));
    Model.protocol = proto;
    Model.num_channels = 12;
    Model.fixed_id = 123456;
    Model.tx_power = TXPOWER_150mW;
    // Telemetry on: DSM's option 1, DEVO's option 0.
    Model.proto_opts[0] = proto == PROTOCOL_DEVO ? 0 : 1;
    for (int i = 0; i < NUM_OUT_CHANNELS; i++)
        Channels[i] = (i - 6) * 1500;
}

// A stand-in protocol with many more calls than DSMX or DEVO make, for a
// p99 that is not simply the largest of a few dozen: delays of 2 to 13 ms in turn.
u16 many_calls_cb()
{
    static const u16 delays[] = {2, 3, 5, 7, 11, 13};
    static unsigned i;
    i = (i + 1) % (sizeof(delays) / sizeof(delays[0]));
    return delays[i];
}

void run_many_calls(ClockKind kind, double seconds, FILE *out)
{
    static std::vector<u32> lateness(LATENESS_CAP);
    CLOCK_SetKind(kind);
    CLOCK_Init();
    arm_priorities();
    idle_until(now_s() + SETTLE_SECONDS, nullptr);
    CLOCK_SetProtoLatenessLog(lateness.data(), (u32)lateness.size());
    CLOCK_StartTimer(2, many_calls_cb);
    idle_until(now_s() + seconds, nullptr);
    CLOCK_StopTimer();
    CLOCK_SetProtoLatenessLog(nullptr, 0);
    u32 n = CLOCK_ProtoLatenessCount();
    CLOCK_Stop();
    Lateness l = summarise(lateness, n);
    fprintf(out, "%u %.1f %.1f %.1f\n", l.n, l.median_us, l.p99_us, l.max_us);
}

void run_protocol(Protocols proto, ClockKind kind, double seconds, FILE *out)
{
    static std::vector<u32> lateness(LATENESS_CAP);
    std::vector<u64> trace;
    trace.reserve(100000);
    CLOCK_SetKind(kind);
    CLOCK_Init();
    arm_priorities();
    idle_until(now_s() + SETTLE_SECONDS, nullptr);
    setup_protocol(proto);
    RADIOLOG_Clear();
    RADIOLOG_Capture(1);
    CLOCK_SetProtoLatenessLog(lateness.data(), (u32)lateness.size());
    if (proto == PROTOCOL_DEVO)
        DEVO_Cmds(PROTOCMD_INIT);
    else
        DSM2_Cmds(PROTOCMD_INIT);
    // The chip set-up runs in the main context, frozen by every tick of the
    // 1 ms clock, so it lasts longer there; the packets are timed from the
    // protocol timer's start, the last thing the set-up does.
    const u32 start_ms = CLOCK_getms();
    const size_t setup = drain_trace();
    idle_until(now_s() + seconds, &trace);
    CLOCK_StopTimer();
    CLOCK_SetProtoLatenessLog(nullptr, 0);
    u32 n = CLOCK_ProtoLatenessCount();
    CLOCK_Stop();
    RADIOLOG_Capture(0);
    Lateness l = summarise(lateness, n);
    fprintf(out, "%u %.1f %.1f %.1f %u %zu %zu", l.n, l.median_us, l.p99_us, l.max_us, RADIOLOG_Dropped(), setup,
            trace.size());
    for (u64 t : trace)
        fprintf(out, " %lld", (long long)(t / 1000) - (long long)start_ms);
    fprintf(out, "\n");
}

// ---------------------------------------------------------------- the parent

struct Child {
    pid_t pid;
    FILE *in;
};

template <typename F>
Child spawn(F body)
{
    int fds[2];
    if (pipe(fds) != 0) {
        perror("pipe");
        exit(2);
    }
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        FILE *out = fdopen(fds[1], "w");
        body(out);
        fclose(out);
        _exit(0);
    }
    close(fds[1]);
    return {pid, fdopen(fds[0], "r")};
}

std::vector<double> read_numbers(Child &c)
{
    std::vector<double> v;
    double x;
    while (fscanf(c.in, "%lf", &x) == 1)
        v.push_back(x);
    fclose(c.in);
    int status;
    waitpid(c.pid, &status, 0);
    return v;
}

const char *verdict(bool ok)
{
    return ok ? "meets the goal" : "MISSES the goal";
}

void idle_part(double seconds)
{
    Child bare = spawn([&](FILE *o) { run_bare(seconds + SETTLE_SECONDS, o); });
    Child tick = spawn([&](FILE *o) { run_idle(CLOCK_TICK, seconds, o); });
    Child quiet = spawn([&](FILE *o) { run_idle(CLOCK_QUIET, seconds, o); });
    std::vector<double> b = read_numbers(bare), t = read_numbers(tick), q = read_numbers(quiet);
    if (b.size() < 3 || t.size() < 10 || q.size() < 10) {
        printf("clock_bench: a child failed\n");
        exit(1);
    }
    const double bare_share = 100.0 * b[1] / (b[0] * 1e9);
    printf("1. idle clock, %.1f s side by side (medium and low priority armed, idle main thread)\n", seconds);
    printf("   %-22s %10s %10s %10s\n", "", "1 ms tick", "quiet", "bare 1 ms");
    auto row = [&](const char *name, double tv, double qv, double bv, const char *fmt) {
        char a[32], c[32], d[32];
        snprintf(a, sizeof(a), fmt, tv);
        snprintf(c, sizeof(c), fmt, qv);
        if (bv >= 0)
            snprintf(d, sizeof(d), fmt, bv);
        else
            snprintf(d, sizeof(d), "-");
        printf("   %-22s %10s %10s %10s\n", name, a, c, d);
    };
    row("on a CPU /s", t[2] / t[0], q[2] / q[0], b[2] / b[0], "%.1f");
    row("CPU % of a core", 100.0 * t[1] / (t[0] * 1e9), 100.0 * q[1] / (q[0] * 1e9), bare_share, "%.3f");
    row("CPU x bare thread", (100.0 * t[1] / (t[0] * 1e9)) / bare_share, (100.0 * q[1] / (q[0] * 1e9)) / bare_share,
        1.0, "%.2f");
    row("ticks /s", t[3] / t[0], q[3] / q[0], -1, "%.1f");
    row("timer sleeps /s", t[6] / t[0], q[6] / q[0], -1, "%.1f");
    row("medium passes /s", t[4] / t[0], q[4] / q[0], -1, "%.1f");
    row("low ticks /s", t[5] / t[0], q[5] / q[0], -1, "%.1f");
    row("tick lateness med us", t[7], q[7], -1, "%.1f");
    row("tick lateness p99 us", t[8], q[8], -1, "%.1f");
    row("tick lateness max us", t[9], q[9], -1, "%.1f");
    const double q_switches = q[2] / q[0];
    const double q_ratio = (100.0 * q[1] / (q[0] * 1e9)) / bare_share;
    printf("   quiet: %.1f times on a CPU a second (at most %.0f): %s\n", q_switches, MAX_SWITCHES_PER_SECOND,
           verdict(q_switches <= MAX_SWITCHES_PER_SECOND));
    printf("   quiet: %.2f x the CPU of the bare 1 ms thread (at most %.1f): %s\n", q_ratio, MAX_SHARE_OF_BARE,
           verdict(q_ratio <= MAX_SHARE_OF_BARE));
}

struct ProtoRun {
    double n, median, p99, max, dropped, setup;
    std::vector<long long> trace;
};

ProtoRun to_run(const std::vector<double> &v)
{
    ProtoRun r{};
    if (v.size() < 7)
        return r;
    r.n = v[0];
    r.median = v[1];
    r.p99 = v[2];
    r.max = v[3];
    r.dropped = v[4];
    r.setup = v[5];
    for (size_t i = 7; i < v.size(); i++)
        r.trace.push_back((long long)v[i]);
    return r;
}

void protocol_part(double seconds)
{
    struct Case {
        const char *name;
        Protocols proto;
    };
    const Case cases[] = {{"DSMX", PROTOCOL_DSMX}, {"DEVO", PROTOCOL_DEVO}};
    std::vector<Child> children;
    for (const Case &c : cases) {
        children.push_back(spawn([&](FILE *o) { run_protocol(c.proto, CLOCK_TICK, seconds, o); }));
        children.push_back(spawn([&](FILE *o) { run_protocol(c.proto, CLOCK_QUIET, seconds, o); }));
    }
    Child many_tick = spawn([&](FILE *o) { run_many_calls(CLOCK_TICK, seconds, o); });
    Child many_quiet = spawn([&](FILE *o) { run_many_calls(CLOCK_QUIET, seconds, o); });
    printf("2. protocols, %.1f s side by side (telemetry on; lateness of each call against its deadline)\n", seconds);
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
        ProtoRun t = to_run(read_numbers(children[2 * i]));
        ProtoRun q = to_run(read_numbers(children[2 * i + 1]));
        printf("   %s 1 ms tick: %3.0f calls, lateness median %.1f us, p99 %.1f us, max %.1f us\n", cases[i].name, t.n,
               t.median, t.p99, t.max);
        printf("   %s quiet:     %3.0f calls, lateness median %.1f us, p99 %.1f us, max %.1f us: %s\n", cases[i].name,
               q.n, q.median, q.p99, q.max, verdict(q.n > 0 && q.p99 <= MAX_PROTO_P99_US));
        if (getenv("CLOCK_BENCH_TRACE")) {
            for (size_t k = 0; k < std::max(t.trace.size(), q.trace.size()); k++)
                printf("     %zu: %lld %lld\n", k, k < t.trace.size() ? t.trace[k] : -1, k < q.trace.size() ? q.trace[k] : -1);
        }
        size_t common = std::min(t.trace.size(), q.trace.size());
        long long worst = 0;
        size_t apart = 0;
        for (size_t k = 0; k < common; k++) {
            long long d = std::llabs(t.trace[k] - q.trace[k]);
            worst = std::max(worst, d);
            if (d > MAX_TRACE_DIFF_MS)
                apart++;
        }
        // The runs end at slightly different moments: the last transactions may be cut.
        const bool counts_agree = std::max(t.trace.size(), q.trace.size()) - common <= 8;
        printf("   %s radio trace: set-up %.0f and %.0f transactions; then %zu and %zu from the protocol timer, %zu "
               "compared, largest difference %lld ms, %zu more than %.0f ms apart%s: %s\n",
               cases[i].name, t.setup, q.setup, t.trace.size(), q.trace.size(), common, worst, apart,
               MAX_TRACE_DIFF_MS, t.dropped + q.dropped > 0 ? " (transactions dropped)" : "",
               verdict(common > 0 && apart == 0 && counts_agree && t.setup == q.setup && t.dropped + q.dropped == 0));
    }
    std::vector<double> mt = read_numbers(many_tick), mq = read_numbers(many_quiet);
    if (mt.size() == 4 && mq.size() == 4) {
        printf("   delays 2..13 ms 1 ms tick: %5.0f calls, lateness median %.1f us, p99 %.1f us, max %.1f us\n", mt[0],
               mt[1], mt[2], mt[3]);
        printf("   delays 2..13 ms quiet:     %5.0f calls, lateness median %.1f us, p99 %.1f us, max %.1f us: %s\n",
               mq[0], mq[1], mq[2], mq[3], verdict(mq[0] > 0 && mq[2] <= MAX_PROTO_P99_US));
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && strcmp(argv[1], "--bare") == 0) {
        run_bare(atof(argv[2]), stdout);
        return 0;
    }
    double idle_seconds = argc > 1 ? atof(argv[1]) : 10.0;
    double proto_seconds = argc > 2 ? atof(argv[2]) : 60.0;
    if (idle_seconds <= 0 || proto_seconds < 0) {
        fprintf(stderr, "usage: clock_bench [IDLE_SECONDS [PROTOCOL_SECONDS]] | --bare SECONDS\n");
        return 2;
    }
    printf("clock_bench: the 1 ms tick and the quiet clock side by side (a shared machine makes every figure noisy)\n");
    idle_part(idle_seconds);
    if (proto_seconds > 0)
        protocol_part(proto_seconds);
    return 0;
}
