#ifndef DEBUGLOG_PAGE_H
#define DEBUGLOG_PAGE_H
// The last console lines, newest first (the lines are kept by debuglog.h).

#include "debuglog.h"
#include "gui/gui.h"
#include "gui/label.h"
#include "gui/scrollable.h"

#define DEBUGLOG_VISIBLE_ROWS 10

struct debuglog_obj {
    guiScrollable_t scrollable;
    guiLabel_t line[DEBUGLOG_VISIBLE_ROWS];
    u8 row_of[DEBUGLOG_VISIBLE_ROWS];                   // the line number each label shows
    char text[DEBUGLOG_VISIBLE_ROWS][DEBUGLOG_SIZE + 8];  // its text, as the ring held it
};

// Enters PAGEID_DEBUGLOG.
void PAGE_DebuglogInit(int page);
// Low-priority tick while the page is shown: shows the lines added since.
void PAGE_DebuglogEvent(void);

#endif
