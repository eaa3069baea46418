#ifndef GUI_RECT_H
#define GUI_RECT_H
// Plain rectangles: filled, or the background with an outline, with the page drawing over them.

#include "gui/gui.h"
#include "gui/theme.h"

struct guiRect {
    struct guiHeader header;
    struct LabelDesc desc;
    void (*CallBack)(guiObject_t *obj, const void *data);   // called after drawing
    const void *cbData;
};
typedef struct guiRect guiRect_t;
GUI_CHECK_WIDGET(guiRect_t);

// Creates a filled or background rectangle with an optional outline.
guiObject_t *GUI_CreateRect(guiRect_t *rect, u16 x, u16 y, u16 width, u16 height,
                            const struct LabelDesc *desc);
// Draws the rectangle, then calls its callback.
void GUI_DrawRect(guiRect_t *rect);

#endif
