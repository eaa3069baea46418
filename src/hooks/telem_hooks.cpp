// Weak neutral stand-ins for functions of modules that are not on main yet.
#include "hooks/telem_hooks.h"

__attribute__((weak)) void MUSIC_Play(u16) {}
__attribute__((weak)) void PAGE_ShowTelemetryAlarm(void) {}
