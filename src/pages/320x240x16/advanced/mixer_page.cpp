// The channel list of the mixer.
#include "pages/320x240x16/advanced/mixer_page.h"

#include "pages/320x240x16/pages.h"

void PAGE_MixerInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_MIXER));
}
