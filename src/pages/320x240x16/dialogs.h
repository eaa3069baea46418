#ifndef DIALOGS_H
#define DIALOGS_H
// Pop-up dialogs that other subsystems raise over the page shown: safety,
// binding, warnings (low battery) and the reset of a permanent timer. At most
// one is shown at a time, in the one dialog object of gui_objs.

#include "common.h"
#include "gui/dialog.h"
#include "ui.h"     // the dialogs the protocol framework and the battery monitor raise

struct dialog_obj {
    guiDialog_t dialog;
};

// A dialog with a fixed text and an OK button.
void PAGE_ShowWarning(const char *title, const char *str);
// Asks whether to reset permanent timer number data (0..3).
void PAGE_ShowResetPermTimerDialog(void *guiHeader, void *data);
// 1 while one of these dialogs is shown.
int PAGE_DialogVisible(void);
// Forgets the dialog shown (its widgets are being removed with the page's).
void PAGE_DialogReset(void);
// Power-on state: no dialog, every safety source enabled.
void PAGE_DialogInit(void);

#endif
