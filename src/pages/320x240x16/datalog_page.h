#ifndef DATALOG_PAGE_H
#define DATALOG_PAGE_H
// The data logger settings.

#include "gui/gui.h"

struct datalog_obj {
};

// Enters PAGEID_DATALOG.
void PAGE_DatalogInit(int page);
// Low-priority tick while the page is shown.
void PAGE_DatalogEvent(void);

#endif
