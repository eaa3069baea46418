// The list of the ten trims and the editor of one trim.
#include "pages/320x240x16/trim_page.h"

#include "pages/320x240x16/pages.h"

void PAGE_TrimInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_TRIM));
}

void PAGE_TrimEditInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_TRIMEDIT));
}
