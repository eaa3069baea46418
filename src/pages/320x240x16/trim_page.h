#ifndef TRIM_PAGE_H
#define TRIM_PAGE_H
// The list of the ten trims and the editor of one trim.

#include "gui/gui.h"

struct trim_page {
};

struct trim_obj {
};

struct trimedit_obj {
};

// Enters PAGEID_TRIM.
void PAGE_TrimInit(int page);
// Enters PAGEID_TRIMEDIT.
void PAGE_TrimEditInit(int page);

#endif
