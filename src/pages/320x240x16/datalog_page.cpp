// The data logger settings.
#include "pages/320x240x16/datalog_page.h"

#include "pages/320x240x16/pages.h"

void PAGE_DatalogInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_DATALOG));
}

void PAGE_DatalogEvent(void)
{
}
