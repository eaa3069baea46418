// Weak neutral stand-ins for functions of modules that are not on main yet.
#include "hooks/telem_hooks.h"
#include "target.h"

__attribute__((weak)) void MUSIC_Play(u16) {}
__attribute__((weak)) void PAGE_ShowTelemetryAlarm(void) {}
__attribute__((weak)) int PROTOCOL_GetTelemetryState(void) { return PROTO_TELEM_UNSUPPORTED; }
__attribute__((weak)) u32 CLOCK_getms(void) { return 0; }
