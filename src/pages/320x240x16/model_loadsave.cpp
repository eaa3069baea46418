// Loading and saving models, templates, icons and layouts.
#include "pages/320x240x16/model_loadsave.h"

#include "pages/320x240x16/pages.h"

void PAGE_LoadSaveInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_LOADSAVE));
}
