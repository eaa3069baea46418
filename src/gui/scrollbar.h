#ifndef GUI_SCROLLBAR_H
#define GUI_SCROLLBAR_H
// Scrollbars: two arrows and a thumb showing a position among a number of items.

#include "gui/gui.h"
#include "buttons.h"

struct guiScrollbar {
    struct guiHeader header;
    u8 state;
    u8 num_items;
    u8 cur_pos;
    buttonAction_t action;
    guiObject_t *parent;
    int (*callback)(guiObject_t *parent, u8 pos, s8 dir, void *data);
    void *cb_data;
};
typedef struct guiScrollbar guiScrollbar_t;
GUI_CHECK_WIDGET(guiScrollbar_t);

// Creates a scrollbar of num_items positions for parent; callback moves the parent.
guiObject_t *GUI_CreateScrollbar(guiScrollbar_t *scrollbar, u16 x, u16 y, u16 height, u8 num_items,
                                 guiObject_t *parent,
                                 int (*callback)(guiObject_t *parent, u8 pos, s8 dir, void *data),
                                 void *data);
// Moves the thumb (dirty when it changes).
void GUI_SetScrollbar(guiScrollbar_t *scrollbar, u8 pos);
// The number of positions.
u8 GUI_GetScrollbarNumItems(guiScrollbar_t *scrollbar);
// Draws the arrows, the track and the thumb (nothing below two positions).
void GUI_DrawScrollbar(guiScrollbar_t *scrollbar);
// A touch: an arrow steps on release, or by the large step on each long press;
// the track pages towards the touched side of the thumb. Whether it was used.
u8 GUI_TouchScrollbar(guiScrollbar_t *scrollbar, struct touch *coords, s8 press_type);

#endif
