#ifndef TELEMCONFIG_PAGE_H
#define TELEMCONFIG_PAGE_H
// The telemetry alarm settings: six rows of value, comparison and limit.

#include "config/model.h"
#include "gui/gui.h"
#include "gui/label.h"
#include "gui/textselect.h"
#include "telemetry.h"

struct telemconfig_page {
    char str[TELEM_VALUE_STR_LEN];      // the text a selector shows
};

struct telemconfig_obj {
    guiLabel_t msg;                     // why there is no telemetry
    guiLabel_t name[NUM_TELEM_ALARMS];
    guiTextSelect_t value[NUM_TELEM_ALARMS];
    guiTextSelect_t gtlt[NUM_TELEM_ALARMS];
    guiTextSelect_t limit[NUM_TELEM_ALARMS];
    char name_text[NUM_TELEM_ALARMS][8];
    char msg_text[64];
};

// Enters PAGEID_TELEMCFG.
void PAGE_TelemconfigInit(int page);
// Low-priority tick while the page is shown (nothing to do).
void PAGE_TelemconfigEvent(void);

#endif
