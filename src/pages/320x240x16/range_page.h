#ifndef RANGE_PAGE_H
#define RANGE_PAGE_H
// The range test.

#include "gui/gui.h"

struct range_page {
};

struct range_obj {
};

// Enters PAGEID_RANGE.
void PAGE_RangeInit(int page);
// Leaving the page.
void PAGE_RangeExit(void);

#endif
