#ifndef GUI_TEXTSELECT_H
#define GUI_TEXTSELECT_H
// Value selectors: a value between two arrows, stepped with left and right or by touch.

#include "gui/gui.h"
#include "gui/theme.h"

enum TextSelectType {
    TEXTSELECT_224 = 0,
    TEXTSELECT_128 = 1,
    TEXTSELECT_64 = 2,
    TEXTSELECT_96 = 3,
    TEXTSELECT_DEVO10 = 4,
};

struct guiTextSelect {
    struct guiHeader header;
    const struct ImageMap *button;
    u8 state;               // 0 idle, 1 left held, 2 right held, 4 middle held; bit 7 long press stepped
    enum TextSelectType type;
    u16 fontColor;
    const char *(*ValueCB)(guiObject_t *obj, int dir, void *data);
    void (*SelectCB)(guiObject_t *obj, void *data);
    void (*InputValueCB)(guiObject_t *obj, int src, int value, void *data);
    void *cb_data;
    struct LabelDesc desc;
    u8 enable;              // bit 0 enabled, bit 1 middle press enabled
};
typedef struct guiTextSelect guiTextSelect_t;
GUI_CHECK_WIDGET(guiTextSelect_t);

// Creates a value between two arrows; select_cb is the middle press (or none).
guiObject_t *GUI_CreateTextSelect(guiTextSelect_t *select, u16 x, u16 y, enum TextSelectType type,
                                  void (*select_cb)(guiObject_t *obj, void *data),
                                  const char *(*value_cb)(guiObject_t *obj, int dir, void *data),
                                  void *cb_data);
// The same for a source that can also be picked by moving an input.
guiObject_t *GUI_CreateTextSource(guiTextSelect_t *select, u16 x, u16 y, enum TextSelectType type,
                                  void (*select_cb)(guiObject_t *obj, void *data),
                                  const char *(*value_cb)(guiObject_t *obj, int dir, void *data),
                                  void (*input_value_cb)(guiObject_t *obj, int src, int value, void *data),
                                  void *cb_data);
// Draws the middle strip, the arrows when enabled, and the value text.
void GUI_DrawTextSelect(guiTextSelect_t *select);
// Turns left, right or enter into a press on the matching part of the selector.
void GUI_PressTextSelect(guiTextSelect_t *select, u32 buttons, s8 press_type);
// A press at a point of the selector; whether it was used.
u8 GUI_TouchTextSelect(guiTextSelect_t *select, struct touch *coords, s8 press_type);
// Enables (arrows shown and working) or disables the selector.
void GUI_TextSelectEnable(guiTextSelect_t *select, u8 state);
// Whether the arrows are enabled.
u8 GUI_IsTextSelectEnabled(guiTextSelect_t *select);
// Enables or disables the middle press (and its strip).
void GUI_TextSelectEnablePress(guiTextSelect_t *select, u8 state);
// The stepping rule of value callbacks: step by dir, clamp, round to shortstep.
int GUI_TextSelectHelper(int value, int min, int max, int dir, int shortstep, int longstep, int *changed);

#endif
