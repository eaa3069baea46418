#ifndef TX_CONFIGURE_H
#define TX_CONFIGURE_H
// The transmitter settings and the stick calibration.

#include "gui/gui.h"

struct tx_configure_page {
};

struct txconfig_obj {
};

struct calibrate_obj {
};

// Enters PAGEID_TXCFG.
void PAGE_TxConfigureInit(int page);
// Enters PAGEID_CALIB.
void PAGE_CalibInit(int page);

#endif
