#ifndef TOGGLE_SELECT_H
#define TOGGLE_SELECT_H
// The pictures a Toggle element of the main page shows per switch position.

#include "gui/gui.h"

struct toggle_select_page {
};

struct toggle_obj {
};

// Enters PAGEID_TGLEDIT.
void PAGE_ToggleEditInit(int page);
// Leaving the page.
void PAGE_ToggleEditExit(void);

#endif
