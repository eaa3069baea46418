#ifndef TIMER_PAGE_H
#define TIMER_PAGE_H
// The four model timers.

#include "gui/gui.h"

struct timer_page {
};

struct timer_obj {
};

// Enters PAGEID_TIMER.
void PAGE_TimerInit(int page);
// Low-priority tick while the page is shown.
void PAGE_TimerEvent(void);

#endif
