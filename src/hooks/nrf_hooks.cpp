// Weak stand-ins for the modules the nRF24L01 family calls before they land (see nrf_hooks.h).
#include "hooks/nrf_hooks.h"

#define WEAK __attribute__((weak))

WEAK struct Telemetry Telemetry;

WEAK void TELEMETRY_SetUpdated(int id)
{
    if (id < 0 || id >= 32 * TELEM_UPDATE_WORDS)
        return;
    __atomic_fetch_or(&Telemetry.updated[id / 32], 1u << (id % 32), __ATOMIC_SEQ_CST);
}

WEAK int TELEMETRY_IsUpdated(int id)
{
    if (id < 0 || id >= 32 * TELEM_UPDATE_WORDS)
        return 0;
    return (Telemetry.updated[id / 32] >> (id % 32)) & 1;
}
