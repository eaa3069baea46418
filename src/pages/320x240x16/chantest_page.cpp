// The channel, input and button monitors.
#include "pages/320x240x16/chantest_page.h"

#include "pages/320x240x16/pages.h"

void PAGE_ChantestInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_CHANMON));
}

void PAGE_InputtestInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_INPUTMON));
}

void PAGE_ButtontestInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_BTNMON));
}

void PAGE_ChantestEvent(void)
{
}

void PAGE_ChantestExit(void)
{
}
