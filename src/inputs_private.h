#ifndef INPUTS_PRIVATE_H
#define INPUTS_PRIVATE_H
// Change-detection state of the input module, shared with its tests.

#include "inputs.h"

// The last reported position of each stick and knob (input value / 128), and
// the switch positions seen on (bit i for input INP_SWA0 + i).
extern s8 last_analogs[NUM_TX_INPUTS + 1];
extern u32 last_switches;

// One step of change detection: the first stick that moved far enough or the
// first switch position newly on (0 = none), its value in *value; updates the state.
int input_find_change(s32 *value);

#endif
