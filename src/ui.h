#ifndef UI_H
#define UI_H
// The few calls the layers below the pages make into the user interface: the
// dialogs the protocol framework and the battery monitor raise, the telemetry
// alarm, and the page and layout names the model file and the headless screen
// reader need. The pages implement them (dialogs.cpp, telemtest_page.cpp,
// pages.cpp, main_layout.cpp); nothing below src/pages/ includes a page header.

#include "common.h"

// ---------------------------------------------------------------- dialogs (protocol framework, battery)
// Shows or refreshes the safety dialog while a protocol waits for safe inputs.
void PAGE_ShowSafetyDialog(void);
// Shows or refreshes the binding dialog (update: it was requested before).
void PAGE_ShowBindingDialog(u8 update);
// Closes the binding dialog if it is shown.
void PAGE_CloseBindingDialog(void);
// The warning at the critical battery level.
void PAGE_ShowLowBattDialog(void);

// ---------------------------------------------------------------- telemetry
// A telemetry alarm sounded: shows the monitor unless the alarm settings are shown.
void PAGE_ShowTelemetryAlarm(void);

// ---------------------------------------------------------------- pages (battery, model file, screen reader)
// Leaves and re-enters the range test before saving, so it restores the power.
void PAGE_Test(void);
// The page shown.
int PAGE_GetID(void);
// Ids of the stack from the bottom into ids (room for 6); returns how many.
int PAGE_GetStack(u8 *ids);
// Title of page i ("" for pages that set their own, or i out of range).
const char *PAGE_GetName(int i);
// Number of pages (33).
int PAGE_GetNumPages(void);

// ---------------------------------------------------------------- main page layout (model file)
// Name of layout element type `type` ("" for other values), as the model and layout files write it.
const char *GetElemName(int type);
// Name of box source src with virtual channels always "Virt%d", as the model file writes it; returns str.
const char *GetBoxSourceReal(char *str, int src);

#endif
