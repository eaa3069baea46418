#ifndef GUI_BUTTON_H
#define GUI_BUTTON_H
// Image buttons (a strip with the normal and the pressed look, an optional text) and icons.

#include "gui/gui.h"
#include "gui/theme.h"

enum ButtonType {
    BUTTON_MENUITEM = 0,
    BUTTON_DEVO10 = 1,
    BUTTON_96 = 2,
    BUTTON_48 = 3,
    BUTTON_96x16 = 4,
    BUTTON_64x16 = 5,
    BUTTON_48x16 = 6,
    BUTTON_32x16 = 7,
};

struct guiButton {
    struct guiHeader header;
    struct LabelDesc desc;
    const struct ImageMap *image;
    guiStrCallback strCallback;
    guiActionCallback CallBack;
    const void *cb_data;
    u16 fontColor;
    u8 flags;               // bit 0 enabled, bit 1 a long press happened during this press
};
typedef struct guiButton guiButton_t;
GUI_CHECK_WIDGET(guiButton_t);

// Creates an image button of a standard type with an optional text.
guiObject_t *GUI_CreateButton(guiButton_t *button, u16 x, u16 y, enum ButtonType type,
                              guiStrCallback strCallback, u16 fontColor,
                              guiActionCallback CallBack, const void *cb_data);
// Creates an image button from a caller's strip, without text.
guiObject_t *GUI_CreateIcon(guiButton_t *button, u16 x, u16 y, const struct ImageMap *image,
                            guiActionCallback CallBack, const void *cb_data);
// Draws the strip frame (pressed while touched) and the text.
void GUI_DrawButton(guiButton_t *button);
// A press on the button (0 press, 1 long press, -1 release); whether it was used.
u8 GUI_TouchButton(guiButton_t *button, s8 press_type);
// Whether a long press happened during the button's current press.
u8 GUI_IsButtonLongPress(guiButton_t *button);
// Width and height of a button type's strip.
u16 GUI_ButtonWidth(enum ButtonType type);
u16 GUI_ButtonHeight(enum ButtonType type);

#endif
