#ifndef MAIN_PAGE_H
#define MAIN_PAGE_H
// The main page: what the pilot watches while flying. Enter opens the main
// menu, left and right the quick pages, a long exit resets the timers, and
// the trim buttons trim.

#include "buttons.h"
#include "gui/label.h"

struct main_page {
    buttonAction_t action;
    u8 ignore_release;
};

struct mainpage_obj {
    guiLabel_t name;
};

// Enters PAGEID_MAIN.
void PAGE_MainInit(int page);
// Low-priority tick while the page is shown.
void PAGE_MainEvent(void);
// Leaving the page.
void PAGE_MainExit(void);

#endif
