#ifndef CONTROL_HOOKS_H
#define CONTROL_HOOKS_H
// Functions of other modules that the control path calls before those modules
// exist. Each has a weak, neutral definition in control_hooks.cpp; the real
// definition replaces it at link time.

#include "common.h"

// Wakes the backlight on a button press (backlight dimmer).
void AUTODIMMER_Check(void);
// Hands a moved input to the focused source selector, if any (GUI).
void GUI_HandleInput(int source, int value);
// The value selectors' stepping rule (GUI).
s32 GUI_TextSelectHelper(s32 value, s32 min, s32 max, int dir, int shortstep, int longstep, u8 *changed);

#endif
