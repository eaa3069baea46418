// Weak stand-ins for functions that other modules own; each is replaced by the
// real definition once that module is linked.
#include "hooks/control_hooks.h"

// ---------------------------------------------------------------- other modules
__attribute__((weak)) void AUTODIMMER_Check(void) {}
__attribute__((weak)) void GUI_HandleInput(int, int) {}

// Same stepping rule as the value selectors, so that source stepping works before the GUI is linked.
__attribute__((weak)) s32 GUI_TextSelectHelper(s32 value, s32 min, s32 max, int dir, int shortstep, int longstep,
                                               u8 *changed)
{
    s32 oldval = value;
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
