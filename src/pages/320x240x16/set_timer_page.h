#ifndef SET_TIMER_PAGE_H
#define SET_TIMER_PAGE_H
// Adding to or setting the value of a permanent timer.

#include "gui/button.h"
#include "gui/gui.h"
#include "gui/label.h"
#include "gui/textselect.h"

// What the setter's widgets stand for (passed to their callbacks).
enum {
    OLD_TIMER = 0,
    ADD_TIMER = 1,
    NEW_TIMER = 2,
    SET_BUTTON = 100,
    ADD_BUTTON = 101,
    SELECT_HMS = 102,
    SELECT_VALUE = 103,
    ADDSET_SELECT = 104,
    TIMER_SECONDS = 321,
    TIMER_MINUTES = 322,
    TIMER_HOURS = 323,
};

// The setter's state.
struct permanent_timer {
    u8 index;                   // the timer
    u8 second;                  // the amount being entered
    u8 minute;
    u8 hour;
    u32 oldvalue;               // ms, the timer's value on entry
    u32 newvalue;               // ms, the resulting value
    int hms;                    // not used by this page
    int addset;                 // not used by this page
};

struct settimer_obj {
    guiLabel_t headerlbl;
    guiLabel_t secondlbl;
    guiLabel_t minutelbl;
    guiLabel_t hourlbl;
    guiTextSelect_t secondsel;
    guiTextSelect_t minutesel;
    guiTextSelect_t hoursel;
    guiLabel_t oldlbl;
    guiLabel_t addlbl;
    guiLabel_t newlbl;
    guiLabel_t oldvalue;
    guiLabel_t addvalue;
    guiLabel_t newvalue;
    guiButton_t addbtn;
    guiButton_t setbtn;
};

// Enters PAGEID_SETTIMER for timer index (0..3).
void PAGE_SetTimerInit(int index);
// Leaving the page in any way: the resulting value becomes the timer's.
void PAGE_SetTimerExit(void);

#endif
