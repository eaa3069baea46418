// The last console lines.
#include "pages/320x240x16/debuglog_page.h"

#include "pages/320x240x16/pages.h"

void PAGE_DebuglogInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_DEBUGLOG));
}

void PAGE_DebuglogEvent(void)
{
}
