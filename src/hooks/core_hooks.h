#ifndef CORE_HOOKS_H
#define CORE_HOOKS_H
// Calls of the start-up, the event loop and the emulated devices into
// modules that are not part of the build yet. Each has a weak neutral
// definition in core_hooks.cpp that the real module replaces when it lands.

#include "common.h"

// Mixer
void MIXER_CalcChannels(void);
void MIXER_Init(void);
extern volatile s32 Channels[NUM_OUT_CHANNELS];

// Inputs and buttons
void BUTTON_Handler(void);
void INPUT_CheckChanges(void);

// Configuration files
void CONFIG_LoadTx(void);
u8 CONFIG_ReadDisplay(void);
int CONFIG_ReadModel(u8 model_num);
u8 CONFIG_GetCurrentModel(void);
void CONFIG_ReadLang(u32 idx);
void CONFIG_SaveModelIfNeeded(void);
void CONFIG_SaveTxIfNeeded(void);

// Screen
void LCD_Clear(unsigned int color);
void LCD_DrawUSBLogo(int lcd_width, int lcd_height);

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

// Protocols and the radio trace
void PROTOCOL_InitModules(void);
void PROTOCOL_CheckDialogs(void);
void RADIOLOG_Open(const char *path);
void RADIOLOG_Drain(void);

#endif
