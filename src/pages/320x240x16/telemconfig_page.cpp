// The telemetry alarm settings.
#include "pages/320x240x16/telemconfig_page.h"

#include "pages/320x240x16/pages.h"

void PAGE_TelemconfigInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_TELEMCFG));
}

void PAGE_TelemconfigEvent(void)
{
}
