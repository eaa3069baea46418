// The transmitter settings and the stick calibration.
#include "pages/320x240x16/tx_configure.h"

#include "pages/320x240x16/pages.h"

void PAGE_TxConfigureInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_TXCFG));
}

void PAGE_CalibInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_CALIB));
}
