// The output stage of one channel.
#include "pages/320x240x16/advanced/mixer_limits.h"

#include "pages/320x240x16/pages.h"

void PAGE_EditLimitsInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_EDITLIMIT));
}
