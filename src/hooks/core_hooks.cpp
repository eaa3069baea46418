// Neutral stand-ins (nothing loaded, nothing to do) for the modules the core
// calls before they are part of the build; the real definitions win.
#include "hooks/core_hooks.h"

#define WEAK __attribute__((weak))

WEAK void MIXER_CalcChannels(void) {}
WEAK void MIXER_Init(void) {}
WEAK volatile s32 Channels[NUM_OUT_CHANNELS];

WEAK void BUTTON_Handler(void) {}
WEAK void INPUT_CheckChanges(void) {}

WEAK void CONFIG_LoadTx(void) {}
WEAK u8 CONFIG_ReadDisplay(void) { return 0; }
WEAK int CONFIG_ReadModel(u8) { return 1; }
WEAK u8 CONFIG_GetCurrentModel(void) { return 0; }
WEAK void CONFIG_ReadLang(u32) {}
WEAK void CONFIG_SaveModelIfNeeded(void) {}
WEAK void CONFIG_SaveTxIfNeeded(void) {}

WEAK void LCD_Clear(unsigned int) {}
WEAK void LCD_DrawUSBLogo(int, int) {}

WEAK void MUSIC_Play(u16) {}
WEAK void TIMER_Update(void) {}
WEAK u8 BATTERY_Check(void) { return 0; }
WEAK void AUTODIMMER_Init(void) {}
WEAK void AUTODIMMER_Update(void) {}
WEAK void DATALOG_Init(void) {}
WEAK void DATALOG_Update(void) {}
WEAK void TELEMETRY_Alarm(void) {}

WEAK void GUI_HandleButtons(u8) {}
WEAK void GUI_DrawScreen(void) {}
WEAK void GUI_RefreshScreen(void) {}
WEAK void PAGE_Init(void) {}
WEAK void PAGE_Event(void) {}
WEAK void PAGE_Test(void) {}

WEAK void PROTOCOL_InitModules(void) {}
WEAK void PROTOCOL_CheckDialogs(void) {}
WEAK void RADIOLOG_Open(const char *) {}
WEAK void RADIOLOG_Drain(void) {}

#include "target.h"

WEAK s32 CHAN_ReadInput(int) { return 0; }
