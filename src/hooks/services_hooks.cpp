// Weak stand-ins for functions of modules not yet in the build (see
// services_hooks.h). Each gives the neutral answer; the real definitions
// replace them at link time. Functions of the device layer that the services
// call are here too, doing the least their users can rely on.

#include "hooks/services_hooks.h"

#include <cstdio>
#include <unistd.h>

#include "misc.h"
#include "target.h"

#define WEAK __attribute__((weak))

// ---------------------------------------------------------------- other modules
WEAK int CONFIG_IniParse(const char *, ini_handler_t, void *) { return -1; }

namespace {
volatile s32 hook_raw[NUM_SOURCES];
}
WEAK volatile s32 *MIXER_GetInputs(void) { return hook_raw; }
WEAK s32 MIXER_GetChannel(unsigned channel, enum LimitMask)
{
    return channel < NUM_CHANNELS ? hook_raw[NUM_INPUTS + 1 + channel] : 0;
}
WEAK s32 MIXER_GetSourceVal(int idx, u32 opts)
{
    if (idx > NUM_INPUTS && idx <= NUM_INPUTS + NUM_CHANNELS)
        return MIXER_GetChannel(idx - (NUM_INPUTS + 1), (enum LimitMask)opts);
    return idx >= 0 && idx < NUM_SOURCES ? hook_raw[idx] : 0;
}
WEAK int MIXER_SourceAsBoolean(unsigned src)
{
    if (!(src & 0x7F))
        return 0;
    s32 v = MIXER_GetSourceVal(src & 0x7F, APPLY_SAFETY);
    if (src & 0x80)
        v = -v;
    return v > -9000;
}
WEAK const char *INPUT_SourceName(char *str, unsigned) { str[0] = 0; return str; }
WEAK u8 PROTOCOL_WaitingForSafe(void) { return 0; }
WEAK s32 TELEMETRY_GetValue(int) { return 0; }
WEAK const char *TELEMETRY_Name(char *str, int) { str[0] = 0; return str; }
WEAK int CONFIG_SaveModelIfNeeded(void) { return 1; }
WEAK void CONFIG_SaveTxIfNeeded(void) {}
WEAK void PAGE_Test(void) {}
WEAK void PAGE_ShowLowBattDialog(void) {}

// ---------------------------------------------------------------- device layer
namespace {
u32 hook_ms;
}

WEAK u32 CLOCK_getms(void) { return hook_ms; }
WEAK void CLOCK_UseManualClock(void) {}
WEAK void CLOCK_AdvanceMs(u32 ms) { hook_ms += ms; }
WEAK void SOUND_SetFrequency(unsigned int, unsigned int) {}
WEAK void SOUND_Start(unsigned int, u16 (*)(void)) {}
WEAK void SOUND_Stop(void) {}
WEAK unsigned PWR_ReadVoltage(void) { return 9000; }
WEAK u32 ScanButtons(void) { return 0; }
WEAK s32 CHAN_ReadInput(int) { return 0; }
WEAK void BACKLIGHT_Brightness(unsigned int brightness) { tfp_printf("Backlight: %d\n", brightness); }
WEAK void SPI_FlashBlockWriteEnable(unsigned int) {}
WEAK void fempty(FILE *fh)
{
    fflush(fh);
    long size = (fseek(fh, 0, SEEK_END) == 0) ? ftell(fh) : 0;
    if (size > 0 && ftruncate(fileno(fh), 0) == 0 && ftruncate(fileno(fh), size) == 0) {
        // the file now reads as zeros up to its old size
    }
    fseek(fh, 0, SEEK_SET);
}
