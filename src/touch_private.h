#ifndef TOUCH_PRIVATE_H
#define TOUCH_PRIVATE_H
// State of the touch handler, for tests that start from an untouched panel.

#include "common.h"

struct touch_panel {
    u8 held;            // the panel was pressed at the previous pass
    u32 long_press_at;  // clock time of the next long-press touch
};
extern struct touch_panel touch_panel;

#endif
