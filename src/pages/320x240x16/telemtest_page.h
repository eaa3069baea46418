#ifndef TELEMTEST_PAGE_H
#define TELEMTEST_PAGE_H
// The telemetry monitor.

#include "gui/gui.h"

struct telemtest_page {
};

struct telemtest_obj {
};

// Enters PAGEID_TELEMMON.
void PAGE_TelemtestInit(int page);
// Low-priority tick while the page is shown.
void PAGE_TelemtestEvent(void);
// A telemetry alarm sounded: shows the monitor unless the alarm settings are shown.
void PAGE_ShowTelemetryAlarm(void);

#endif
