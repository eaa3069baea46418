#ifndef TELEMTEST_PAGE_H
#define TELEMTEST_PAGE_H
// The telemetry monitor: every value of the protocol's telemetry type, with
// alarms blinking and stale values in the negative style.

#include "gui/gui.h"
#include "gui/label.h"
#include "telemetry.h"
#include "ui.h"     // PAGE_ShowTelemetryAlarm

#define TELEMTEST_MAX_ITEMS 28      // entries of the largest layout
#define TELEMTEST_NAME_LEN 16

// A box of the monitor.
struct telempos {
    u16 x;
    u16 y;
    u8 width;
    u8 height;
};

// One value shown: its name box, its value box and the telemetry id.
struct telem_layout {
    struct telempos label;
    struct telempos value;
    u8 source;                      // 0 ends a layout
};

struct telemtest_page {
    const struct telem_layout *layout;  // the layout shown, or none without telemetry
    u32 tick;                           // page ticks counted since entering
    struct Telemetry telem;             // the values last drawn
};

struct telemtest_obj {
    guiLabel_t msg;                     // why there is no telemetry
    guiLabel_t name[TELEMTEST_MAX_ITEMS];
    guiLabel_t value[TELEMTEST_MAX_ITEMS];
    char name_text[TELEMTEST_MAX_ITEMS][TELEMTEST_NAME_LEN];
    char value_text[TELEMTEST_MAX_ITEMS][TELEM_VALUE_STR_LEN];
    char msg_text[64];
};

// Enters PAGEID_TELEMMON.
void PAGE_TelemtestInit(int page);
// Low-priority tick while the page is shown: restyles and redraws what changed.
void PAGE_TelemtestEvent(void);

#endif
