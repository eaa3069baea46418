#ifndef CORE_HOOKS_H
#define CORE_HOOKS_H
// Calls of the start-up and the event loop into modules that are not part
// of the build yet. Each has a weak neutral definition in core_hooks.cpp
// that the real module replaces when it lands.

#include "common.h"

// Display theme
u8 CONFIG_ReadDisplay(void);

// Sound events, timers, battery, dimmer, data logger, telemetry
void MUSIC_Play(u16 music);
void TIMER_Update(void);
u8 BATTERY_Check(void);
void AUTODIMMER_Init(void);
void AUTODIMMER_Update(void);
void DATALOG_Init(void);
void DATALOG_Update(void);
void TELEMETRY_Alarm(void);

// GUI and pages
void GUI_HandleButtons(u8 enable);
void GUI_DrawScreen(void);
void GUI_RefreshScreen(void);
void PAGE_Init(void);
void PAGE_Event(void);
void PAGE_Test(void);

#endif
