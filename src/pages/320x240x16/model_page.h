#ifndef MODEL_PAGE_H
#define MODEL_PAGE_H
// The model setup page.

#include "gui/gui.h"

struct model_page {
};

struct modelpage_obj {
};

// Enters PAGEID_MODEL.
void PAGE_ModelInit(int page);
// Low-priority tick while the page is shown.
void PAGE_ModelEvent(void);

#endif
