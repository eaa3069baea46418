#ifndef TIMER_H
#define TIMER_H
// The model's four timers (stopwatch, countdown, their throttle-proportional
// kinds and the permanent timer) and the transmitter's inactivity alarm.
// Main context only, on the low-priority tick.

#include "common.h"

// Resets all four timers; called when a model is read.
void TIMER_Init(void);
// Resets timer: proportional kinds run from now, others stop; value from the timer's settings.
void TIMER_Reset(u8 timer);
// Starts or stops a timer by hand (not the proportional kinds).
void TIMER_StartStop(u8 timer);
// Current value of timer in milliseconds (a countdown goes negative after zero).
s32 TIMER_GetValue(u8 timer);
// Sets the value of a permanent timer; other kinds ignore it.
void TIMER_SetValue(u8 timer, s32 value);
// Advances the timers and sounds their alarms; every low-priority pass.
void TIMER_Update(void);
// The inactivity alarm: plays the shutdown tune while the sticks stay untouched.
void TIMER_Power(void);
// Formats milliseconds as "[-]mm:ss" or "[-]hh:mm:ss" into str; returns str.
const char *TIMER_SetString(char *str, s32 time);
// "Timer1" .. "Timer4" into str; returns str.
const char *TIMER_Name(char *str, u8 timer);

#endif
