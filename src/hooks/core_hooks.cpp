// Neutral stand-ins (nothing loaded, nothing to do) for the modules the core
// calls before they are part of the build; the real definitions win.
#include "hooks/core_hooks.h"

#define WEAK __attribute__((weak))


WEAK void MUSIC_Play(u16) {}
WEAK void TIMER_Update(void) {}
WEAK u8 BATTERY_Check(void) { return 0; }
WEAK void AUTODIMMER_Init(void) {}
WEAK void AUTODIMMER_Update(void) {}
WEAK void DATALOG_Init(void) {}
WEAK void DATALOG_Update(void) {}

WEAK void PAGE_Init(void) {}
WEAK void PAGE_Event(void) {}
WEAK void PAGE_Test(void) {}
