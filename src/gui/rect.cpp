// Plain rectangles: filled, or the background with an outline; pages draw
// their own content over them through the callback.
#include <cstring>

#include "gui/rect.h"

#include "gui/gui_private.h"

// Draws plain boxes as a base for a page's own content. Creation clears the whole struct and takes
// no callback, so CallBack and cbData have to be set after GUI_CreateRect. GUI_DrawRect paints the
// area, then the outline, and runs the callback last so that its drawing ends up on top.
guiObject_t *GUI_CreateRect(guiRect_t *rect, u16 x, u16 y, u16 width, u16 height, const struct LabelDesc *desc)
{
    guiObject_t *obj = &rect->header;
    memset(rect, 0, sizeof(*rect));
    obj->box = {x, y, width, height};
    obj->Type = Rect;
    connect_object(obj);
    rect->desc = *desc;
    return obj;
}

void GUI_DrawRect(guiRect_t *rect)
{
    const struct guiBox *b = &rect->header.box;
    const struct LabelDesc *d = &rect->desc;
    if (d->style == LABEL_TRANSPARENT)
        GUI_DrawBackground(b->x, b->y, b->width, b->height);
    else
        LCD_FillRect(b->x, b->y, b->width, b->height, d->fill_color);
    // A transparent box gets its outline in any case, since its fill colour is not painted; a
    // filled one gets it when the two colours differ.
    if (d->style == LABEL_TRANSPARENT || d->fill_color != d->outline_color)
        LCD_DrawRect(b->x, b->y, b->width, b->height, d->outline_color);
    if (rect->CallBack)
        rect->CallBack(&rect->header, rect->cbData);
}

// ---------------------------------------------------------------- descriptor
static void rect_draw(guiObject_t *obj)
{
    GUI_DrawRect((guiRect_t *)obj);
}

constexpr guiWidget gui_rect_widget = {
    .kind = "rect",
    .draw = rect_draw,
    .button = nullptr,
    .touchable = nullptr,
    .touch = nullptr,
    .remove = nullptr,
    .text = nullptr,
    .disabled = nullptr,
    .covers_screen = false,
};
