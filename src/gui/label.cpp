// Text labels and the text-box painter that other widgets and pages share.
#include <cstring>

#include "gui/label.h"

#include "gui/gui_private.h"

// Creates and paints text labels whose text is a fixed string or comes from a callback at each
// draw. Creation copies the style but keeps the data pointer, so a fixed string must live as long
// as the label. GUI_DrawLabel fetches the text and hands it with the box to GUI_DrawLabelHelper,
// which keeps no state of its own and can therefore paint boxes for callers that have no label.
// The descriptor at the end reaches these functions through wrappers that cast the object back to
// its label, which relies on the header being the first member.
guiObject_t *GUI_CreateLabelBox(guiLabel_t *label, u16 x, u16 y, u16 width, u16 height,
                                const struct LabelDesc *desc, guiStrCallback strCallback,
                                guiPressCallback pressCallback, const void *data)
{
    guiObject_t *obj = &label->header;
    memset(label, 0, sizeof(*label));
    obj->box = {x, y, width, height};
    obj->Type = Label;
    if (pressCallback)
        obj->flags |= OBJFLAG_SELECTABLE;
    connect_object(obj);

    label->desc = *desc;
    // A size of 0 means the box fits the text, and it overrides whatever style the description
    // asked for.
    if (width == 0 || height == 0)
        label->desc.style = LABEL_NO_BOX;
    if (label->desc.font == 0)
        label->desc.font = Display.font[DEFAULT_FONT].font;
    label->strCallback = strCallback;
    label->pressCallback = pressCallback;
    label->cb_data = data;
    return obj;
}

void GUI_DrawLabel(guiLabel_t *label)
{
    const guiObject_t *obj = &label->header;
    const char *str = label->strCallback ? label->strCallback(&label->header, label->cb_data)
                                         : (const char *)label->cb_data;
    LCD_SetFont(gui_font(label->desc.font));
    GUI_DrawLabelHelper(obj->box.x, obj->box.y, obj->box.width, obj->box.height, str ? str : "",
                        &label->desc, obj == objSELECTED);
}

u8 GUI_TouchLabel(guiLabel_t *label, struct touch *coords, s8 press_type)
{
    (void)coords;
    if (label->pressCallback)
        label->pressCallback(&label->header, press_type, label->cb_data);
    return 1;
}

// A field of LabelDesc that is not compared here would make GUI_SetLabelDesc ignore a change in
// it.
static bool same_desc(const struct LabelDesc *a, const struct LabelDesc *b)
{
    return a->font == b->font && a->style == b->style && a->font_color == b->font_color &&
           a->fill_color == b->fill_color && a->outline_color == b->outline_color;
}

void GUI_SetLabelDesc(guiLabel_t *label, const struct LabelDesc *desc)
{
    if (same_desc(&label->desc, desc))
        return;
    label->desc = *desc;
    OBJ_SET_DIRTY(&label->header);
}

void GUI_DrawLabelHelper(u16 x, u16 y, u16 width, u16 height, const char *str,
                         const struct LabelDesc *desc, u8 is_selected)
{
    u16 txt_w, txt_h;
    const u8 font = gui_font(desc->font);
    if (!str)
        str = "";
    gui_text_size(font, str, &txt_w, &txt_h);
    const int tw = txt_w + 1;
    const int th = txt_h;
    int bx = x;
    int bw = width ? width : tw;
    const int bh = height ? height : th;

    if (desc->style == LABEL_LISTBOX)
        LCD_FillRect(x, y, (u16)bw, (u16)bh, is_selected ? Display.listbox.fg_color : Display.listbox.bg_color);
    else if (desc->style == LABEL_FILL)
        LCD_FillRect(x, y, (u16)bw, (u16)bh, desc->fill_color);
    else
        GUI_DrawBackground(x, y, (u16)bw, (u16)bh);

    // Equal fill and outline colours mean no outline. With one, the text area loses 2 pixels on
    // each side, and bw stops at 0 for boxes up to 4 wide.
    if (desc->style != LABEL_LISTBOX && desc->fill_color != desc->outline_color) {
        LCD_DrawRect(x, y, (u16)bw, (u16)bh, desc->outline_color);
        bx += 2;
        bw = bw > 4 ? bw - 4 : 0;
    }

    int tx;
    // Text is centred only when it fits; otherwise it starts at the left edge. For an outlined box
    // at x 10 and 100 wide, bx is 12 and bw 96, so a tw of 41 gives 12 + 56 / 2 + 1 = 41.
    if (desc->style == LABEL_RIGHT)
        tx = bx + bw - tw;
    else if (tw < bw && desc->style != LABEL_LEFT)
        tx = bx + (bw - tw + 1) / 2 + 1;
    else
        tx = bx + 1;
    int ty = y + (bh - th + 1) / 2;
    // The narrow style's offset goes by the font number the style names.
    if (desc->font == Display.font[NARROW_FONT].font)
        ty += 1;

    u16 color;
    // Selection shows in list boxes through their own colour pair and in filled boxes not at all;
    // other styles invert the font colour. The cast drops the upper bits that ~ sets after
    // promotion to int.
    if (desc->style == LABEL_LISTBOX)
        color = is_selected ? Display.listbox.fg_select : Display.listbox.bg_select;
    else if (is_selected && desc->style != LABEL_FILL)
        color = (u16)~desc->font_color;
    else
        color = desc->font_color;
    LCD_SetFontColor(color);
    LCD_PrintStringXY((unsigned)tx, (unsigned)ty, str);
}

// ---------------------------------------------------------------- descriptor
static void label_draw(guiObject_t *obj)
{
    GUI_DrawLabel((guiLabel_t *)obj);
}

// Only a label with a press callback takes touches.
static bool label_touchable(guiObject_t *obj)
{
    return ((guiLabel_t *)obj)->pressCallback != nullptr;
}

static u8 label_touch(guiObject_t *obj, struct touch *coords, s8 press_type)
{
    return GUI_TouchLabel((guiLabel_t *)obj, coords, press_type);
}

static void label_text(guiObject_t *obj, char *buf, int len)
{
    guiLabel_t *label = (guiLabel_t *)obj;
    gui_copy_text(buf, len, label->strCallback ? label->strCallback(obj, label->cb_data) : (const char *)label->cb_data);
}

constexpr guiWidget gui_label_widget = {
    .kind = "label",
    .draw = label_draw,
    .button = gui_enter_presses,
    .touchable = label_touchable,
    .touch = label_touch,
    .remove = nullptr,
    .text = label_text,
    .disabled = nullptr,
    .covers_screen = false,
};
