// The swash, protocol options and trainer pages of the model setup.
#include "pages/320x240x16/model_config.h"

#include "pages/320x240x16/pages.h"

void PAGE_ModelConfigInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_TYPECFG));
}

void PAGE_ModelProtoInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_PROTOCFG));
}

void PAGE_TrainConfigInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_TRAINCFG));
}
