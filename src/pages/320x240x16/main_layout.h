#ifndef MAIN_LAYOUT_H
#define MAIN_LAYOUT_H
// The layout editor of the main page, and the names of the layout elements
// and of the sources a box shows, as the model and layout files write them.

#include "common.h"
#include "gui/gui.h"

struct layout_page {
};

struct mainlayout_obj {
};

// Name of layout element type `type` ("" for other values).
const char *GetElemName(int type);
// Name of box source src: a timer, a telemetry value or a channel source.
const char *GetBoxSourceReal(char *str, int src);

// Enters PAGEID_MAINCFG.
void PAGE_MainLayoutInit(int page);
// Low-priority tick while the page is shown.
void PAGE_MainLayoutEvent(void);
// Leaving the page.
void PAGE_MainLayoutExit(void);

#endif
