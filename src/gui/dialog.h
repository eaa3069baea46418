#ifndef GUI_DIALOG_H
#define GUI_DIALOG_H
// Modal dialogs: a title bar, a body text and Ok / Cancel buttons.

#include "gui/gui.h"
#include "gui/button.h"

enum DialogType {
    dtOk = 0,
    dtCancel = 1,
    dtOkCancel = 2,
    dtNone = 3,
};

struct guiDialog {
    struct guiHeader header;
    struct guiBox txtbox;   // where the body text was last drawn
    struct guiButton but1;
    struct guiButton but2;
    const char *title;
    const char *(*string_cb)(guiObject_t *obj, void *data);
    void (*CallBack)(u8 state, void *data);
    void *cbData;           // the body text itself when there is no string_cb
};
typedef struct guiDialog guiDialog_t;
GUI_CHECK_WIDGET(guiDialog_t);

// Opens a modal dialog with its buttons; the last button takes the focus.
guiObject_t *GUI_CreateDialog(guiDialog_t *dialog, u16 x, u16 y, u16 width, u16 height, const char *title,
                              const char *(*string_cb)(guiObject_t *obj, void *data),
                              void (*CallBack)(u8 state, void *data), enum DialogType dgType, void *data);
// Draws the frame, title and body text (later drawings repaint only the text).
void GUI_DrawDialog(guiDialog_t *dialog);
// The background of transparent widgets while a dialog is open.
void GUI_DialogDrawBackground(u16 x, u16 y, u16 w, u16 h);
// Closes the dialog, calls its callback with state and gives the focus back.
void DialogClose(guiDialog_t *dialog, u8 state);

#endif
