// Adding to or setting the value of a permanent timer.
#include "pages/320x240x16/set_timer_page.h"

#include "pages/320x240x16/pages.h"

void PAGE_SetTimerInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_SETTIMER));
}

void PAGE_SetTimerExit(void)
{
}
