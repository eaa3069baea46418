// Image buttons (a strip with the normal and the pressed look) and icons.
#include <cstring>

#include "gui/button.h"

#include "gui/gui_private.h"

// Fills in a caller's guiButton_t, links it into the object list and is from then on reached
// through the descriptor at the end, whose functions the object system calls by widget type. A
// press comes by touch or by the enter key; both paths end in GUI_TouchButton, which runs the
// action on release. The pressed look is not stored in the button: drawing compares the button
// with the shared objTOUCHED.
#define BUTTON_ENABLED 0x01
#define BUTTON_HAD_LONG 0x02

// The strip of each ButtonType (BUTTON_DEVO10 has none in this build).
static const struct ImageMap *button_strip(enum ButtonType type)
{
    switch (type) {
    case BUTTON_MENUITEM: return &image_map[FILE_BTN_MENUITEM];
    case BUTTON_96: return &image_map[FILE_BTN96_24];
    case BUTTON_48: return &image_map[FILE_BTN48_24];
    case BUTTON_96x16: return &image_map[FILE_BTN96_16];
    case BUTTON_64x16: return &image_map[FILE_BTN64_16];
    case BUTTON_48x16: return &image_map[FILE_BTN48_16];
    case BUTTON_32x16: return &image_map[FILE_BTN32_16];
    case BUTTON_DEVO10: break;
    }
    return nullptr;
}

// The memset must come first, because the header flags are only added to afterwards, here and in
// connect_object. A button that is still linked has to be removed before it is created again,
// since clearing its next pointer would cut off the objects behind it. Without an image the box is
// 0 by 0.
static guiObject_t *create_button(guiButton_t *button, u16 x, u16 y, const struct ImageMap *image,
                                  guiStrCallback strCallback, u16 fontColor,
                                  guiActionCallback CallBack, const void *cb_data)
{
    guiObject_t *obj = &button->header;
    memset(button, 0, sizeof(*button));
    button->image = image;
    obj->box = {x, y, image ? image->width : (u16)0, image ? image->height : (u16)0};
    obj->Type = Button;
    obj->flags |= OBJFLAG_TRANSPARENT | OBJFLAG_SELECTABLE;
    connect_object(obj);

    button->desc.font = Display.font[DEFAULT_FONT].font;
    button->strCallback = strCallback;
    button->CallBack = CallBack;
    button->cb_data = cb_data;
    button->fontColor = fontColor;
    button->flags = BUTTON_ENABLED;
    return obj;
}

guiObject_t *GUI_CreateButton(guiButton_t *button, u16 x, u16 y, enum ButtonType type,
                              guiStrCallback strCallback, u16 fontColor,
                              guiActionCallback CallBack, const void *cb_data)
{
    return create_button(button, x, y, button_strip(type), strCallback, fontColor, CallBack, cb_data);
}

guiObject_t *GUI_CreateIcon(guiButton_t *button, u16 x, u16 y, const struct ImageMap *image,
                            guiActionCallback CallBack, const void *cb_data)
{
    return create_button(button, x, y, image, nullptr, 0, CallBack, cb_data);
}

// Buttons inside the open dialog (its own and those a page puts on it) stand
// on its body, not on the page: the outside of their rounded corners takes the
// body's colour.
static bool on_dialog_body(const guiButton_t *button)
{
    if (!objDIALOG || &button->header == objDIALOG)
        return false;
    const struct guiBox &d = objDIALOG->box;
    const struct guiBox &b = button->header.box;
    // The whole box must lie inside: on a dialog at x 20 that is 280 wide, a button 96 wide fits
    // from x 20 to x 204.
    return b.x >= d.x && b.y >= d.y && b.x + b.width <= d.x + d.width && b.y + b.height <= d.y + d.height;
}

void GUI_DrawButton(guiButton_t *button)
{
    guiObject_t *obj = &button->header;
    // The pressed frame lies one frame height below the normal one, so frame 1 of a 24 high strip
    // with y_off 0 starts at row 24.
    const u8 frame = objTOUCHED == obj ? 1 : 0;
    const struct ImageMap *map = button->image;
    if (map && on_dialog_body(button))
        LCD_DrawWindowedImageOnColor(obj->box.x, obj->box.y, map->file, (s16)map->width, (s16)map->height,
                                     map->x_off, (u16)(map->y_off + map->height * frame),
                                     Display.font[DIALOGBODY_FONT].fill_color);
    else
        GUI_DrawImageHelper(obj->box.x, obj->box.y, map, frame);
    if (!button->strCallback)
        return;
    const char *txt = button->strCallback(obj, button->cb_data);
    if (!txt)
        return;
    const struct LabelDesc *style = &Display.font[BUTTON_FONT];
    u16 w, h;
    // This also selects the font, so only the colour is left to set before printing. A text 40
    // wide on a button 96 wide starts 28 pixels in.
    gui_text_size(style->font, txt, &w, &h);
    LCD_SetFontColor(style->font_color);
    LCD_PrintStringXY((unsigned)(obj->box.x + (obj->box.width - w) / 2),
                      (unsigned)(obj->box.y + (obj->box.height - h) / 2 + 1), txt);
}

// The long-press bit is cleared by the next press and not by the release, so the action can still
// ask GUI_IsButtonLongPress about the press that triggered it.
u8 GUI_TouchButton(guiButton_t *button, s8 press_type)
{
    if (press_type == 1) {
        // A long press is left to other handlers; the release still acts.
        button->flags |= BUTTON_HAD_LONG;
        return 0;
    }
    if (press_type == 0)
        button->flags &= (u8)~BUTTON_HAD_LONG;
    // Marked before the action runs, because the action may remove the button, and GUI_RemoveObj
    // then clears objTOUCHED.
    if (objTOUCHED)
        OBJ_SET_DIRTY(objTOUCHED);
    if (press_type == -1 && button->CallBack)
        button->CallBack(objTOUCHED, button->cb_data);
    return 1;
}

u8 GUI_IsButtonLongPress(guiButton_t *button)
{
    return (button->flags & BUTTON_HAD_LONG) ? 1 : 0;
}

u16 GUI_ButtonWidth(enum ButtonType type)
{
    const struct ImageMap *map = button_strip(type);
    // A type without a strip measures 0, matching the empty box its button gets.
    return map ? map->width : 0;
}

u16 GUI_ButtonHeight(enum ButtonType type)
{
    const struct ImageMap *map = button_strip(type);
    return map ? map->height : 0;
}

// ---------------------------------------------------------------- descriptor
static void button_draw(guiObject_t *obj)
{
    GUI_DrawButton((guiButton_t *)obj);
}

// The object system has made the button the touched object (drawn pressed), by touch or enter.
static u8 button_touch(guiObject_t *obj, struct touch *coords, s8 press_type)
{
    (void)coords;
    return GUI_TouchButton((guiButton_t *)obj, press_type);
}

static void button_text(guiObject_t *obj, char *buf, int len)
{
    guiButton_t *button = (guiButton_t *)obj;
    // A button without a text callback, such as an icon, yields an empty string.
    gui_copy_text(buf, len, button->strCallback ? button->strCallback(obj, button->cb_data) : nullptr);
}

static bool button_disabled(guiObject_t *obj)
{
    return !(((guiButton_t *)obj)->flags & BUTTON_ENABLED);
}

// The enter key passes through gui_enter_presses into button_touch with null coords, so the touch
// function must not read them. With no touchable function, touch_target accepts a visible button
// wherever its box is hit.
constexpr guiWidget gui_button_widget = {
    .kind = "button",
    .draw = button_draw,
    .button = gui_enter_presses,
    .touchable = nullptr,
    .touch = button_touch,
    .remove = nullptr,
    .text = button_text,
    .disabled = button_disabled,
    .covers_screen = false,
};
