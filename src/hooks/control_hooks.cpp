// Weak stand-ins for functions that other modules own; each is replaced by the
// real definition once that module is linked.
#include "hooks/control_hooks.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "misc.h"
#include "target.h"
#include "target/common/emu/emu.h"

// ---------------------------------------------------------------- devices and host
__attribute__((weak)) struct Gui gui;
__attribute__((weak)) volatile s32 ppmChannels[8];
__attribute__((weak)) volatile u8 ppmSync;
__attribute__((weak)) volatile u8 ppmin_num_channels;

static u32 hook_ms;
__attribute__((weak)) u32 CLOCK_getms(void) { return hook_ms; }
__attribute__((weak)) void CLOCK_UseManualClock(void) {}
__attribute__((weak)) void CLOCK_AdvanceMs(u32 ms) { hook_ms += ms; }
__attribute__((weak)) u32 ScanButtons(void) { return gui.buttons; }
__attribute__((weak)) void SOUND_SetFrequency(unsigned int, unsigned int) {}
__attribute__((weak)) void SOUND_StartWithoutVibrating(unsigned int, u16 (*)(void)) {}

// ---------------------------------------------------------------- console
__attribute__((weak)) void tfp_printf(const char *fmt, ...)
{
    char buf[256];
    va_list va;
    va_start(va, fmt);
    int len = vsnprintf(buf, sizeof(buf), fmt, va);
    va_end(va);
    if (len > (int)sizeof(buf) - 1)
        len = sizeof(buf) - 1;
    if (len > 0 && write(1, buf, len) < 0)
        return;
}

__attribute__((weak)) void tfp_sprintf(char *s, const char *fmt, ...)
{
    va_list va;
    va_start(va, fmt);
    vsprintf(s, fmt, va);
    va_end(va);
}

// ---------------------------------------------------------------- other modules
__attribute__((weak)) void AUTODIMMER_Check(void) {}
__attribute__((weak)) void GUI_HandleInput(int, int) {}

// Same stepping rule as the value selectors, so that source stepping works before the GUI is linked.
__attribute__((weak)) int GUI_TextSelectHelper(int value, int min, int max, int dir, int shortstep, int longstep,
                                               int *changed)
{
    int oldval = value;
    if (dir > 0 && value < max)
        value += (dir == 1) ? shortstep : longstep;
    else if (dir < 0 && value > min)
        value -= (dir == -1) ? shortstep : longstep;
    if (value > max)
        value = max;
    else if (value < min)
        value = min;
    if (changed)
        *changed = (value != oldval);
    return value;
}
