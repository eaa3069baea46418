// The choice of the interface language.
#include "pages/320x240x16/lang_select.h"

#include "pages/320x240x16/pages.h"

void PAGE_LanguageInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_LANGUAGE));
}
