#ifndef DIALOGS_H
#define DIALOGS_H
// Pop-up dialogs that other subsystems raise over the page shown. Until the
// pages exist they show nothing; the subsystems behave as with the dialog closed.

#include "common.h"

// Safety dialog while a protocol waits for its controls to be safe.
void PAGE_ShowSafetyDialog(void);
// Binding dialog (update: refresh the one shown).
void PAGE_ShowBindingDialog(u8 update);
void PAGE_CloseBindingDialog(void);
// Low-battery dialog at the critical battery level.
void PAGE_ShowLowBattDialog(void);
// Telemetry alarm dialog.
void PAGE_ShowTelemetryAlarm(void);

#endif
