#ifndef EMU_CLOCK_H
#define EMU_CLOCK_H
// The emulated clock beyond the hardware interface of target.h: the kind of
// tick, stopping the timer thread at exit, busy-wait and sleep helpers that
// also work on the manual test clock, and tick statistics for the benchmark.

#include "common.h"

// Which grid ticks the clock runs. Both run every tick that has work at the
// same millisecond, with the same catch-up and resync rules.
enum ClockKind {
    CLOCK_TICK,    // every millisecond, as the transmitter's timer interrupt (the default after a reset)
    CLOCK_QUIET,   // only the ticks at which a deadline has come; sleeps in between
};
// Chooses the kind of tick (before CLOCK_Init; a running timer thread keeps its kind).
void CLOCK_SetKind(enum ClockKind kind);
// The kind of tick in use.
enum ClockKind CLOCK_Kind(void);

// Stops and joins the timer thread (real clock); nothing on the manual clock.
void CLOCK_Stop(void);
// Leaves the manual clock: time is the host's again, and CLOCK_Init starts the timer thread.
void CLOCK_UseRealClock(void);
// True when time only moves through CLOCK_AdvanceMs.
bool CLOCK_IsManual(void);
// Lets time pass until priority_ready is non-zero or max_ms have passed (manual: tick by tick).
void CLOCK_SleepUntilReady(u32 max_ms);
// As CLOCK_SleepUntilReady, but on the real clock only the priority_ready bits
// in flags end the wait (the manual clock stops at any flag, as above).
void CLOCK_SleepUntilFlags(u8 flags, u32 max_ms);
// Lets time pass until priority_ready is non-zero, fd has input or max_ms have
// passed; the manual clock does not wait for fd (time passes as above).
void CLOCK_SleepUntilReadyOrFd(int fd, u32 max_ms);
// As CLOCK_SleepUntilReadyOrFd, with only the bits in flags ending the wait on the real clock.
void CLOCK_SleepUntilFlagsOrFd(u8 flags, int fd, u32 max_ms);
// Waits at most max_ms for input on fd (a window connection), idle as above,
// but tick flags do not end the wait.
void CLOCK_WaitFd(int fd, u32 max_ms);

// The medium-priority work of a tick: one mixer pass.
void medium_priority_cb(void);

// Manual clock: ms milliseconds pass without a tick, as when the timer thread
// is held up; then the late ticks run at once, as the timer thread runs them.
void CLOCK_StallMs(u32 ms);

// Counters of the timer context, for the benchmark and tests.
struct ClockStats {
    u32 wakes;           // real clock: sleeps of the timer thread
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
// Real clock: records the lateness (ns) of each protocol-timer call against its
// deadline into buf (at most cap entries), as above. buf null = off.
void CLOCK_SetProtoLatenessLog(u32 *buf, u32 cap);
// Number of protocol lateness entries written so far.
u32 CLOCK_ProtoLatenessCount(void);

#endif
