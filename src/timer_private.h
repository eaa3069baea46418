#ifndef TIMER_PRIVATE_H
#define TIMER_PRIVATE_H
// State of the inactivity alarm, shared with its tests.

#include "timer.h"

struct InactivityAlarm {
    u32 timer;      // clock time at which the alarm sounds next; 0 = not yet set
    u32 throttle;   // the absolute throttle reading of the previous check
};
extern struct InactivityAlarm inactivity;

#endif
