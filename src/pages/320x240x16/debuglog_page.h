#ifndef DEBUGLOG_PAGE_H
#define DEBUGLOG_PAGE_H
// The last console lines.

#include "gui/gui.h"

struct debuglog_obj {
};

// Enters PAGEID_DEBUGLOG.
void PAGE_DebuglogInit(int page);
// Low-priority tick while the page is shown.
void PAGE_DebuglogEvent(void);

#endif
