// The curve editor.
#include "pages/320x240x16/advanced/mixer_curves.h"

#include "pages/320x240x16/pages.h"

void PAGE_EditCurvesInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_EDITCURVE));
}
