// The pictures a Toggle element of the main page shows per switch position.
#include "pages/320x240x16/toggle_select.h"

#include "pages/320x240x16/pages.h"

void PAGE_ToggleEditInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_TGLEDIT));
}

void PAGE_ToggleEditExit(void)
{
}
