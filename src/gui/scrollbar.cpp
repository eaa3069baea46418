// The scrollbar: two arrows and a thumb showing a position among num_items.
#include <cstring>

#include "gui/scrollbar.h"

#include "gui/gui_private.h"

#define BAR_WIDTH 16
#define THUMB_HEIGHT 10
#define STATE_UP_HELD 0x01
#define STATE_UP_IDLE 0x02
#define STATE_DOWN_HELD 0x04
#define STATE_DOWN_IDLE 0x08

static u32 button_cb(u32 buttons, u32 flags, void *data)
{
    guiScrollbar_t *scrollbar = (guiScrollbar_t *)data;
    if (!scrollbar->callback || !(flags & BUTTON_LONGPRESS) || !(buttons & (GUI_BUT_UP | GUI_BUT_DOWN)))
        return 0;
    const s8 dir = (buttons & GUI_BUT_DOWN) ? 2 : -2;
    const int pos = scrollbar->callback(scrollbar->parent, scrollbar->cur_pos, dir, scrollbar->cb_data);
    if (pos >= 0 && pos != scrollbar->cur_pos) {
        scrollbar->cur_pos = (u8)pos;
        OBJ_SET_DIRTY(&scrollbar->header);
    }
    return 1;
}

guiObject_t *GUI_CreateScrollbar(guiScrollbar_t *scrollbar, u16 x, u16 y, u16 height, u8 num_items,
                                 guiObject_t *parent,
                                 int (*callback)(guiObject_t *parent, u8 pos, s8 dir, void *data), void *data)
{
    guiObject_t *obj = &scrollbar->header;
    memset(scrollbar, 0, sizeof(*scrollbar));
    obj->box = {x, y, BAR_WIDTH, height};
    obj->Type = Scrollbar;
    connect_object(obj);
    scrollbar->state = STATE_UP_IDLE | STATE_DOWN_IDLE;
    scrollbar->num_items = num_items;
    scrollbar->cur_pos = 0;
    scrollbar->parent = parent;
    scrollbar->callback = callback;
    scrollbar->cb_data = data;
    BUTTON_RegisterCallback(&scrollbar->action, GUI_BUT_UP | GUI_BUT_DOWN, BUTTON_LONGPRESS, button_cb, scrollbar);
    return obj;
}

void GUI_SetScrollbar(guiScrollbar_t *scrollbar, u8 pos)
{
    if (pos == scrollbar->cur_pos)
        return;
    scrollbar->cur_pos = pos;
    OBJ_SET_DIRTY(&scrollbar->header);
}

u8 GUI_GetScrollbarNumItems(guiScrollbar_t *scrollbar)
{
    return scrollbar->num_items;
}

void GUI_DrawScrollbar(guiScrollbar_t *scrollbar)
{
    if (scrollbar->num_items < 2)
        return;
    const struct guiBox *b = &scrollbar->header.box;
    GUI_DrawImageHelper(b->x, b->y, &image_map[FILE_ARROW_16_UP], (scrollbar->state & STATE_UP_HELD) ? 1 : 0);
    GUI_DrawImageHelper(b->x, (u16)(b->y + b->height - BAR_WIDTH), &image_map[FILE_ARROW_16_DOWN],
                        (scrollbar->state & STATE_DOWN_HELD) ? 1 : 0);
    if (b->height <= 2 * BAR_WIDTH)
        return;
    LCD_FillRect(b->x, (u16)(b->y + BAR_WIDTH), BAR_WIDTH, (u16)(b->height - 2 * BAR_WIDTH),
                 Display.scrollbar.bg_color);
    const int travel = b->height - 2 * BAR_WIDTH - THUMB_HEIGHT;
    const int thumb_y = b->y + BAR_WIDTH + scrollbar->cur_pos * travel / (scrollbar->num_items - 1);
    LCD_FillRect(b->x, (u16)thumb_y, BAR_WIDTH, THUMB_HEIGHT, Display.scrollbar.fg_color);
}

// ---------------------------------------------------------------- descriptor
static void scrollbar_draw(guiObject_t *obj)
{
    GUI_DrawScrollbar((guiScrollbar_t *)obj);
}

static void scrollbar_remove(guiObject_t *obj)
{
    BUTTON_UnregisterCallback(&((guiScrollbar_t *)obj)->action);
}

constexpr guiWidget gui_scrollbar_widget = {
    .draw = scrollbar_draw,
    .button = nullptr,
    .remove = scrollbar_remove,
};
