// Weak neutral stand-ins for modules not in this tree yet (see protofw_hooks.h).
#include "hooks/protofw_hooks.h"

#include <unistd.h>

#include <cstdio>

#include "misc.h"
#include "target.h"

#define WEAK __attribute__((weak))

// ---------------------------------------------------------------- console (core)
WEAK void tfp_printf(const char *fmt, ...)
{
    char buf[512];
    va_list va;
    va_start(va, fmt);
    int n = vsnprintf(buf, sizeof(buf), fmt, va);
    va_end(va);
    if (n > (int)sizeof(buf) - 1)
        n = sizeof(buf) - 1;
    if (n > 0 && write(1, buf, n) < 0) {
    }
}

// ---------------------------------------------------------------- devices (core)
WEAK void _usleep(u32 usec) { (void)usec; }
WEAK void SPI_AVRProgramInit(void) {}
WEAK void MCU_SerialNumber(u8 *var, int len)
{
    for (int i = 0; i < len; i++)
        var[i] = 0;
}

// ---------------------------------------------------------------- clock (core)
// A minimal manual clock: time moves only through CLOCK_AdvanceMs.
namespace {
u32 hook_ms;
u32 hook_deadline;
u8 hook_timer_on;
u16 (*hook_timer_cb)(void);
} // namespace

WEAK u32 CLOCK_getms(void) { return hook_ms; }
WEAK void CLOCK_UseManualClock(void) {}
WEAK void CLOCK_StartTimer(unsigned us, u16 (*cb)(void))
{
    hook_timer_cb = cb;
    hook_deadline = hook_ms + us;
    hook_timer_on = 1;
}
WEAK void CLOCK_StopTimer(void) { hook_timer_on = 0; }
WEAK void CLOCK_AdvanceMs(u32 ms)
{
    while (ms--) {
        hook_ms++;
        if (hook_timer_on && hook_timer_cb && (s32)(hook_ms - hook_deadline) >= 0) {
            u16 next = hook_timer_cb();
            if (next)
                hook_deadline += next;
        }
    }
}
