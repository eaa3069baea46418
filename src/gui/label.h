#ifndef GUI_LABEL_H
#define GUI_LABEL_H
// Text labels and text boxes, and the text-box painter other widgets and pages share.

#include "gui/gui.h"
#include "gui/theme.h"

struct guiLabel {
    struct guiHeader header;
    struct LabelDesc desc;
    guiStrCallback strCallback;
    guiPressCallback pressCallback;
    const void *cb_data;    // the text itself when there is no strCallback
};
typedef struct guiLabel guiLabel_t;
GUI_CHECK_WIDGET(guiLabel_t);

// Creates a text label; selectable when pressCallback is given.
guiObject_t *GUI_CreateLabelBox(guiLabel_t *label, u16 x, u16 y, u16 width, u16 height,
                                const struct LabelDesc *desc, guiStrCallback strCallback,
                                guiPressCallback pressCallback, const void *data);
#define GUI_CreateLabel(label, x, y, cb, desc, data) \
    GUI_CreateLabelBox(label, x, y, 0, 0, &(desc), cb, NULL, data)
// Draws the label's text box with its current text.
void GUI_DrawLabel(guiLabel_t *label);
// Calls the label's press callback; returns 1.
u8 GUI_TouchLabel(guiLabel_t *label, struct touch *coords, s8 press_type);
// Gives the label a new style (dirty when it differs).
void GUI_SetLabelDesc(guiLabel_t *label, const struct LabelDesc *desc);
// Paints a text box: background, outline and aligned text.
void GUI_DrawLabelHelper(u16 x, u16 y, u16 width, u16 height, const char *str,
                         const struct LabelDesc *desc, u8 is_selected);

#endif
