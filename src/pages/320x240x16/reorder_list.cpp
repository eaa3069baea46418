// Reordering, copying, inserting and removing the entries of a short list.
#include "pages/320x240x16/reorder_list.h"

#include "pages/320x240x16/pages.h"

void PAGE_ReorderInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_REORDER));
}
