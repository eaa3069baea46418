#ifndef REORDER_LIST_H
#define REORDER_LIST_H
// Reordering, copying, inserting and removing the entries of a short list.

#include "gui/gui.h"

struct reorder_obj {
};

// Enters PAGEID_REORDER.
void PAGE_ReorderInit(int page);

#endif
