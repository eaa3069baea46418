#ifndef CORE_HOOKS_H
#define CORE_HOOKS_H
// Calls of the start-up and the event loop into modules that are not part
// of the build yet. Each has a weak neutral definition in core_hooks.cpp
// that the real module replaces when it lands.

#include "common.h"

// Sound events, timers, battery, dimmer, data logger
void MUSIC_Play(u16 music);
void TIMER_Update(void);
u8 BATTERY_Check(void);
void AUTODIMMER_Init(void);
void AUTODIMMER_Update(void);
void DATALOG_Init(void);
void DATALOG_Update(void);

// Pages
void PAGE_Init(void);
void PAGE_Event(void);
void PAGE_Test(void);

#endif
