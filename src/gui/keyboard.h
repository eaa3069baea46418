#ifndef GUI_KEYBOARD_H
#define GUI_KEYBOARD_H
// The full-screen on-screen keyboard for editing a text or a number.

#include "gui/gui.h"
#include "buttons.h"

enum KeyboardType {
    KEYBOARD_ALPHA = 0,
    KEYBOARD_NUM = 1,
    KEYBOARD_SPECIAL = 2,
};

struct guiKeyboard {
    struct guiHeader header;
    u8 last_row;
    u8 last_col;
    u8 lastchar;            // the highlighted key: a character or a key code
    char *text;
    s32 max_size;
    u8 flags;               // bit 0 capitals, bit 1 navigation has begun
    enum KeyboardType type;
    buttonAction_t action;
    void (*CallBack)(guiObject_t *obj, void *data);
    s32 *cb_data;
};
typedef struct guiKeyboard guiKeyboard_t;
GUI_CHECK_WIDGET(guiKeyboard_t);

// Opens the full-screen keyboard editing text (at most max_size characters, or a number up to max_size).
guiObject_t *GUI_CreateKeyboard(guiKeyboard_t *keyboard, enum KeyboardType type, char *text, s32 max_size,
                                void (*CallBack)(guiObject_t *obj, void *data), s32 *cb_data);
// Clears the screen and draws every key and the text field.
void GUI_DrawKeyboard(guiKeyboard_t *keyboard);
// A touch: a press highlights the key under the point and presses it as enter
// does; holding a typing key repeats it, holding DEL empties the text. Whether it was used.
u8 GUI_TouchKeyboard(guiKeyboard_t *keyboard, struct touch *coords, s8 press_type);

#endif
