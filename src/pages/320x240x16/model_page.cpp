// The model setup page.
#include "pages/320x240x16/model_page.h"

#include "pages/320x240x16/pages.h"

void PAGE_ModelInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_MODEL));
}

void PAGE_ModelEvent(void)
{
}
