// The telemetry monitor.
#include "pages/320x240x16/telemtest_page.h"

#include "pages/320x240x16/pages.h"

void PAGE_TelemtestInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_TELEMMON));
}

void PAGE_TelemtestEvent(void)
{
}
void PAGE_ShowTelemetryAlarm(void)
{
    if (PAGE_GetID() != PAGEID_TELEMCFG)
        PAGE_ChangeByID(PAGEID_TELEMMON, 0);
}
