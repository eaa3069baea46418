#ifndef SET_TIMER_PAGE_H
#define SET_TIMER_PAGE_H
// Adding to or setting the value of a permanent timer.

#include "gui/gui.h"

struct settimer_obj {
};

// Enters PAGEID_SETTIMER.
void PAGE_SetTimerInit(int page);
// Leaving the page.
void PAGE_SetTimerExit(void);

#endif
