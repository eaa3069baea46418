// The scrollbar: two arrows and a thumb showing a position among num_items.
#include <cstring>

#include "gui/scrollbar.h"

#include "gui/gui_private.h"

// Draws a vertical scrollbar and turns touches and long button presses into moves of its parent.
// GUI_TouchScrollbar keeps the held arrow in state and passes a signed step to move, which goes
// either through the creator's callback or to the parent list. Long presses of up and down come in
// separately through button_cb, which needs the callback. cur_pos holds the last position reported
// and places the thumb.
#define BAR_WIDTH 16
#define THUMB_HEIGHT 10
#define STATE_UP_HELD 0x01
#define STATE_UP_IDLE 0x02
#define STATE_DOWN_HELD 0x04
#define STATE_DOWN_IDLE 0x08
#define STATE_LONG_PRESSED 0x80
// Both idle bits together mean that no arrow is held, so a released bar is 0x0A and not 0; a press
// swaps one idle bit for its held bit.
#define STATE_RELEASED (STATE_UP_IDLE | STATE_DOWN_IDLE)

// Asks the callback to move the parent by dir (-1, 1 a small step; -2, 2 a large one).
static void step(guiScrollbar_t *scrollbar, s8 dir)
{
    // A negative result means no move, and an unchanged one skips the redraw. The callback must
    // return a position below num_items, as it scales the thumb.
    const int pos = scrollbar->callback(scrollbar->parent, scrollbar->cur_pos, dir, scrollbar->cb_data);
    if (pos >= 0 && pos != scrollbar->cur_pos) {
        scrollbar->cur_pos = (u8)pos;
        OBJ_SET_DIRTY(&scrollbar->header);
    }
}

// A touch moves the parent; a list's own scrollbar has no callback and scrolls the list itself.
static void move(guiScrollbar_t *scrollbar, s8 dir)
{
    if (scrollbar->callback)
        step(scrollbar, dir);
    else if (scrollbar->parent && scrollbar->parent->Type == Scrollable)
        gui_list_scroll(scrollbar->parent, dir);
}

static u32 button_cb(u32 buttons, u32 flags, void *data)
{
    guiScrollbar_t *scrollbar = (guiScrollbar_t *)data;
    // Without a callback, as in a list's own scrollbar, the buttons are ignored here. If up and
    // down are both set, down wins.
    if (!scrollbar->callback || !(flags & BUTTON_LONGPRESS) || !(buttons & (GUI_BUT_UP | GUI_BUT_DOWN)))
        return 0;
    step(scrollbar, (buttons & GUI_BUT_DOWN) ? 2 : -2);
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
    // The registration is given the address of a member and of the widget itself, so it has to end
    // before the storage does; scrollbar_remove does that.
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
    // The division by num_items - 1 further down needs at least two items.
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
    // Position 0 puts the thumb right under the up arrow, the last one right above the down arrow.
    // With height 100 and 5 items travel is 58, so position 2 gives 2 * 58 / 4 = 29 and the thumb
    // starts 45 pixels below the top of the bar.
    const int thumb_y = b->y + BAR_WIDTH + scrollbar->cur_pos * travel / (scrollbar->num_items - 1);
    LCD_FillRect(b->x, (u16)thumb_y, BAR_WIDTH, THUMB_HEIGHT, Display.scrollbar.fg_color);
}

u8 GUI_TouchScrollbar(guiScrollbar_t *scrollbar, struct touch *coords, s8 press_type)
{
    guiObject_t *obj = &scrollbar->header;
    const struct guiBox *b = &obj->box;
    if (scrollbar->num_items < 2)
        return 0;
    if (press_type == -1) {
        // A short press on an arrow steps once on release; after long presses nothing more.
        const u8 state = scrollbar->state;
        if (state == STATE_RELEASED)
            return 0;
        scrollbar->state = STATE_RELEASED;
        OBJ_SET_DIRTY(obj);
        if (!(state & STATE_LONG_PRESSED))
            move(scrollbar, (state & STATE_UP_HELD) ? -1 : 1);
        return 1;
    }
    const bool on_up = coords->y < b->y + BAR_WIDTH;
    const bool on_down = coords->y >= b->y + b->height - BAR_WIDTH;
    if (on_up || on_down) {
        if (press_type == 0) {
            scrollbar->state = on_up ? (STATE_UP_HELD | STATE_DOWN_IDLE) : (STATE_UP_IDLE | STATE_DOWN_HELD);
            OBJ_SET_DIRTY(obj);
        } else if (scrollbar->state != STATE_RELEASED) {
            // The mark keeps the release from adding a small step. The direction comes from the
            // arrow held in state, not from the one now under the finger.
            scrollbar->state |= STATE_LONG_PRESSED;
            move(scrollbar, (scrollbar->state & STATE_UP_HELD) ? -2 : 2);
        }
        return 1;
    }
    // The track pages towards the touched side of the thumb, again on every long press.
    const int travel = b->height - 2 * BAR_WIDTH - THUMB_HEIGHT;
    // The same formula as in GUI_DrawScrollbar, so that touches match the thumb on screen; without
    // travel it counts as being at the top of the track.
    const int thumb_y = b->y + BAR_WIDTH + (travel > 0 ? scrollbar->cur_pos * travel / (scrollbar->num_items - 1) : 0);
    if (coords->y < thumb_y)
        move(scrollbar, -2);
    else if (coords->y >= thumb_y + THUMB_HEIGHT)
        move(scrollbar, 2);
    return 1;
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

static u8 scrollbar_touch(guiObject_t *obj, struct touch *coords, s8 press_type)
{
    return GUI_TouchScrollbar((guiScrollbar_t *)obj, coords, press_type);
}

constexpr guiWidget gui_scrollbar_widget = {
    .kind = "scrollbar",
    .draw = scrollbar_draw,
    .button = nullptr,
    .touchable = nullptr,
    .touch = scrollbar_touch,
    .remove = scrollbar_remove,
    .text = nullptr,
    .disabled = nullptr,
    .covers_screen = false,
};
