#ifndef EMU_CLOCK_H
#define EMU_CLOCK_H
// The emulated clock beyond the hardware interface of target.h: stopping the
// timer thread at exit, busy-wait and sleep helpers that also work on the
// manual test clock, and tick statistics for the benchmark.

#include "common.h"

// Stops and joins the timer thread (real clock); nothing on the manual clock.
void CLOCK_Stop(void);
// True when time only moves through CLOCK_AdvanceMs.
bool CLOCK_IsManual(void);
// One turn of a busy-wait loop: on the manual clock 1 ms passes; on the real clock a short pause.
void CLOCK_Spin(void);
// Lets time pass until priority_ready is non-zero or max_ms have passed (manual: tick by tick).
void CLOCK_SleepUntilReady(u32 max_ms);
// Lets time pass until priority_ready is non-zero, fd has input or max_ms have
// passed; the manual clock does not wait for fd (time passes as above).
void CLOCK_SleepUntilReadyOrFd(int fd, u32 max_ms);
// Waits at most max_ms for input on fd (a window connection), idle as above,
// but tick flags do not end the wait.
void CLOCK_WaitFd(int fd, u32 max_ms);

// The medium-priority work of a tick: one mixer pass.
void medium_priority_cb(void);

// Counters of the timer context, for the benchmark and tests.
struct ClockStats {
    u32 ticks;           // ALARMhandler runs
    u32 medium_runs;     // medium-priority callback runs
    u32 low_runs;        // low-priority flags set
    u32 proto_calls;     // protocol-timer callback calls
};
// Copies the counters.
struct ClockStats CLOCK_GetStats(void);
// Real clock: records the lateness (ns) of each tick against its ideal time into buf
// (at most cap entries; the timer thread only writes, never allocates). buf null = off.
void CLOCK_SetLatenessLog(u32 *buf, u32 cap);
// Number of lateness entries written so far.
u32 CLOCK_LatenessCount(void);

#endif
