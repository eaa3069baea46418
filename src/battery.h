#ifndef BATTERY_H
#define BATTERY_H
// The battery monitor: a repeating warning tune below the warning level; below
// the critical level the files are saved once and writing is switched off.

#include "common.h"

#define BATTERY_CRITICAL 0x01   // critical level reached and handled (files saved)
#define BATTERY_WARNING 0x02    // warning level reached

// Compares the supply voltage with the thresholds; returns the BATTERY_* bits.
u8 BATTERY_Check(void);

#endif
