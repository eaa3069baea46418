// Weak stand-ins for the telemetry record and its freshness bits (see dsm_hooks.h).
#include "hooks/dsm_hooks.h"

__attribute__((weak)) struct Telemetry Telemetry;

__attribute__((weak)) void TELEMETRY_SetUpdated(int id)
{
    if (id >= 0 && id < 32 * TELEM_UPDATE_WORDS)
        __atomic_fetch_or(&Telemetry.updated[id / 32], 1u << (id % 32), __ATOMIC_SEQ_CST);
}
