#ifndef TX_CONFIGURE_H
#define TX_CONFIGURE_H
// The transmitter settings (three screens of one list) and the stick
// calibration, a page that runs its own small loop until it is finished or
// cancelled.

#include "config/model.h"
#include "config/tx.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/label.h"
#include "gui/scrollable.h"
#include "gui/textselect.h"
#include "target.h"

#define TXCFG_MAX_LABELS 10     // headings and item labels of the fullest screen
#define TXCFG_MAX_VALUES 8      // value selectors of the fullest screen

// Steps of a calibration.
enum CalibrateState {
    CALIB_CENTER = 0,           // waiting for the centre position
    CALIB_EXTREMES = 1,         // recording the extremes
    CALIB_DONE = 2,             // "Calibration done." shown
    CALIB_FINISHED = 3,         // leaves, keeping the new calibration
    CALIB_CANCELLED = 4,        // leaves, restoring the old one
};

struct tx_configure_page {
    u8 enable;
    u8 state;
    s8 selected;
    struct touch coords;
    struct touch coords1;
    struct StickCalibration calibration[NUM_STICK_CALIBRATIONS];   // the copy kept for cancelling
};

struct txconfig_obj {
    guiScrollable_t scrollable;
    guiLabel_t label[TXCFG_MAX_LABELS];
    guiTextSelect_t value[TXCFG_MAX_VALUES];
    guiButton_t calibrate;
    guiButton_t language;
};

struct calibrate_obj {
    guiLabel_t msg;
};

// Enters PAGEID_TXCFG.
void PAGE_TxConfigureInit(int page);
// Enters PAGEID_CALIB: stops the protocol and runs the calibration until it ends.
void PAGE_CalibInit(int page);

#endif
