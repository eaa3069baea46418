// The range test.
#include "pages/320x240x16/range_page.h"

#include "pages/320x240x16/pages.h"

void PAGE_RangeInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_RANGE));
}

void PAGE_RangeExit(void)
{
}
