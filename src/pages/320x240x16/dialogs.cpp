// Pop-up dialogs; they come with the pages.
#include "pages/320x240x16/dialogs.h"

void PAGE_ShowSafetyDialog(void) {}
void PAGE_ShowBindingDialog(u8 update) { (void)update; }
void PAGE_CloseBindingDialog(void) {}
void PAGE_ShowLowBattDialog(void) {}
void PAGE_ShowTelemetryAlarm(void) {}
