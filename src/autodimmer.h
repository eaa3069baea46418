#ifndef AUTODIMMER_H
#define AUTODIMMER_H
// The backlight dimmer: dims after a time without button presses, restores
// the backlight on the next press.

#include "common.h"

enum AutoDimmerState {
    AUTODIMMER_STOP = 0,    // full backlight
    AUTODIMMER_START = 1,   // dimmed
};

// Start-up: counts from now, full backlight.
void AUTODIMMER_Init(void);
// On every button press: restores the backlight when dimmed.
void AUTODIMMER_Check(void);
// On every low-priority pass: dims when the time has passed.
void AUTODIMMER_Update(void);
// Whether the backlight is dimmed now.
enum AutoDimmerState AUTODIMMER_State(void);

#endif
