// Weak stand-ins for functions of other modules (see config_hooks.h).
#include "hooks/config_hooks.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "misc.h"
#include "inputs.h"
#include "mixer.h"

// Supplies weak fallbacks for mixer, timer, data-log, telemetry and page functions, which an
// ordinary definition elsewhere in the link overrides. They do nothing, report a count of zero, or
// return a fixed, generated or empty name. Functions that take str write into the caller's buffer
// and return it; the other name functions return string literals. GetBoxSourceReal calls the timer
// and telemetry names through the same symbols, so it follows whichever definition was linked.
#define WEAK __attribute__((weak))


// ---------------------------------------------------------------- standard mixer
WEAK const char *STDMIXER_ModeName(int mode) { return mode == MIXER_ADVANCED ? "Advanced" : "Standard"; }
WEAK void STDMIXER_Preset(void) {}

// ---------------------------------------------------------------- services
WEAK void TIMER_Init(void) {}

WEAK const char *TIMER_Name(char *str, u8 timer)
{
    // Timers count from 0 but names from 1: timer 0 gives "Timer1". The longest result,
    // "Timer256", needs 9 bytes.
    sprintf(str, "Timer%d", timer + 1);
    return str;
}

WEAK const char *DATALOG_Source(char *str, int idx)
{
    (void)idx;
    str[0] = '\0';
    return str;
}

WEAK const char *DATALOG_RateString(int idx)
{
    static const char *const names[] = {"1 sec", "5 sec", "10 sec", "30 sec", "60 sec"};
    // The bound 5 is written out, so it must change together with the table.
    return (idx >= 0 && idx < 5) ? names[idx] : "";
}

// ---------------------------------------------------------------- telemetry
WEAK const char *TELEMETRY_Name(char *str, int id)
{
    (void)id;
    str[0] = '\0';
    return str;
}

WEAK const char *TELEMETRY_ShortName(char *str, int id)
{
    (void)id;
    str[0] = '\0';
    return str;
}

WEAK int TELEMETRY_GetNumTelemSrc(void) { return 0; }

// ---------------------------------------------------------------- pages
WEAK const char *PAGE_GetName(int i)
{
    (void)i;
    return "";
}
WEAK int PAGE_GetNumPages(void) { return 0; }

WEAK const char *GetElemName(int type)
{
    static const char *const names[] = {"Small-box", "Big-box", "Toggle", "Bargraph", "V-trim",
                                        "H-trim", "Model", "Battery", "TxPower"};
    return (type >= 0 && type < 9) ? names[type] : "";
}

// Name of a main-page box source: timers, telemetry values, then channels as sources.
WEAK const char *GetBoxSourceReal(char *str, int src)
{
    // Box source 1 is timer 0, and box source 5 is telemetry id 1.
    if (src >= 1 && src <= 4)
        return TIMER_Name(str, (u8)(src - 1));
    if (src >= 5 && src <= 62)
        return TELEMETRY_Name(str, src - 4);
    // Box source 63 becomes input source 28, the first after the switches. 0 is kept apart because
    // 0 - 35 would wrap to a huge unsigned number; it yields "None".
    return INPUT_SourceNameReal(str, src == 0 ? 0 : (unsigned)(src - 35));
}
