#ifndef TELEMCONFIG_PAGE_H
#define TELEMCONFIG_PAGE_H
// The telemetry alarm settings.

#include "gui/gui.h"

struct telemconfig_page {
};

struct telemconfig_obj {
};

// Enters PAGEID_TELEMCFG.
void PAGE_TelemconfigInit(int page);
// Low-priority tick while the page is shown.
void PAGE_TelemconfigEvent(void);

#endif
