#ifndef BATTERY_PRIVATE_H
#define BATTERY_PRIVATE_H
// Module state of the battery monitor, shared with its tests.

#include "battery.h"

// BATTERY_WARNING and BATTERY_CRITICAL while the voltage is below those levels.
extern u8 battery_warned;
// Clock time of the next warning tune.
extern u32 next_battery_warning;

#endif
