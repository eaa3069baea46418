// The four model timers.
#include "pages/320x240x16/timer_page.h"

#include "pages/320x240x16/pages.h"

void PAGE_TimerInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_TIMER));
}

void PAGE_TimerEvent(void)
{
}
