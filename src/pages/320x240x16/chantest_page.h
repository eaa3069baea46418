#ifndef CHANTEST_PAGE_H
#define CHANTEST_PAGE_H
// The channel, input and button monitors.

#include "gui/gui.h"

struct chantest_page {
};

struct chantest_obj {
};

// Enters PAGEID_CHANMON.
void PAGE_ChantestInit(int page);
// Enters PAGEID_INPUTMON.
void PAGE_InputtestInit(int page);
// Enters PAGEID_BTNMON.
void PAGE_ButtontestInit(int page);
// Low-priority tick while the page is shown.
void PAGE_ChantestEvent(void);
// Leaving the page.
void PAGE_ChantestExit(void);

#endif
