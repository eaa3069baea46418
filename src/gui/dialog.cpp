// Modal dialogs: a title bar, a body text and Ok / Cancel buttons. While a
// dialog is open every button goes to the GUI and the page behind it is frozen.
#include <cstring>

#include "gui/dialog.h"

#include "config/language.h"
#include "gui/gui_private.h"

// Opens a dialog by linking it and then its buttons at the end of the object list, taking over the
// button dispatcher and moving the focus to the last button. Pressing a dialog button, or
// cancelling through gui_dialog_cancel, leads to DialogClose, which removes the dialog, reports
// the result (1 for Ok, 0 for Cancel) and restores the focus. The removal hook drops whatever
// follows the dialog in the list, so the link order matters. The open dialog is shared with the
// object system through objDIALOG.
#define TITLE_HEIGHT 24
#define DIALOG_BUTTON_WIDTH 96
#define DIALOG_BUTTON_HEIGHT 24

// The focus to restore on closing; a single slot, filled when a dialog opens and emptied when it
// closes.
static guiObject_t *previous_selected_obj;

static const char *dlgbut_strok_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    return _tr("Ok");
}

static const char *dlgbut_strcancel_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    return _tr("Cancel");
}

static void dlgbut_pressok_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    // This call unlinks the very button being pressed, so the button is not used again after it
    // returns.
    DialogClose((guiDialog_t *)data, 1);
}

static void dlgbut_presscancel_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    DialogClose((guiDialog_t *)data, 0);
}

// Whether obj is still linked, in the main list or among a list's rows.
static bool object_exists(const guiObject_t *obj)
{
    for (guiObject_t *o = objHEAD; o; o = o->next) {
        if (o == obj)
            return true;
        for (guiObject_t *r = gui_list_rows(o); r; r = r->next) {
            if (r == obj)
                return true;
        }
    }
    return false;
}

guiObject_t *GUI_CreateDialog(guiDialog_t *dialog, u16 x, u16 y, u16 width, u16 height, const char *title,
                              const char *(*string_cb)(guiObject_t *obj, void *data),
                              void (*CallBack)(u8 state, void *data), enum DialogType dgType, void *data)
{
    guiObject_t *obj = &dialog->header;
    memset(dialog, 0, sizeof(*dialog));
    obj->box = {x, y, width, height};
    obj->Type = Dialog;
    obj->flags |= OBJFLAG_MODAL;
    connect_object(obj);
    dialog->title = title;
    dialog->string_cb = string_cb;
    dialog->CallBack = CallBack;
    dialog->cbData = data;
    // Width and height stay 0 until the first drawing, which is how GUI_DrawDialog knows that the
    // frame has not been painted yet.
    dialog->txtbox = {(u16)(x + 10), 0, 0, 0};

    const u16 by = (u16)(y + height - DIALOG_BUTTON_HEIGHT - 3);
    guiObject_t *last = nullptr;
    switch (dgType) {
    case dtOk:
        last = GUI_CreateButton(&dialog->but1, (u16)(x + (width - DIALOG_BUTTON_WIDTH) / 2), by, BUTTON_96,
                                dlgbut_strok_cb, 0x0000, dlgbut_pressok_cb, dialog);
        break;
    case dtCancel:
        last = GUI_CreateButton(&dialog->but1, (u16)(x + (width - DIALOG_BUTTON_WIDTH) / 2), by, BUTTON_96,
                                dlgbut_strcancel_cb, 0x0000, dlgbut_presscancel_cb, dialog);
        break;
    case dtOkCancel:
        // For a dialog at x 20 that is 280 wide, Ok starts at 63 and ends before 159, and Cancel
        // starts at 161, which leaves a gap of 2 pixels around the middle.
        GUI_CreateButton(&dialog->but1, (u16)(x + (width - 2 * DIALOG_BUTTON_WIDTH) / 2 - 1), by, BUTTON_96,
                         dlgbut_strok_cb, 0x0000, dlgbut_pressok_cb, dialog);
        last = GUI_CreateButton(&dialog->but2, (u16)(x + width / 2 + 1), by, BUTTON_96, dlgbut_strcancel_cb,
                                0x0000, dlgbut_presscancel_cb, dialog);
        break;
    case dtNone:
        break;
    }
    objDIALOG = obj;
    GUI_HandleModalButtons(1);
    // Saved before the focus moves. With dtNone there is no button, so the dialog opens with
    // nothing selected.
    previous_selected_obj = objSELECTED;
    objSELECTED = last;
    objModalButton = last;
    return obj;
}

void GUI_DrawDialog(guiDialog_t *dialog)
{
    guiObject_t *obj = &dialog->header;
    const struct guiBox *b = &obj->box;
    const struct LabelDesc *title = &Display.font[DIALOGTITLE_FONT];
    const struct LabelDesc *body = &Display.font[DIALOGBODY_FONT];

    // The frame is painted on the first drawing and whenever the whole screen
    // was repainted under it; otherwise only the old text is cleared.
    if (FullRedraw != REDRAW_ONLY_DIRTY || dialog->txtbox.width == 0 || dialog->txtbox.height == 0) {
        LCD_DrawRect(b->x, b->y, b->width, b->height, title->fill_color);
        LCD_FillRect(b->x, b->y, b->width, TITLE_HEIGHT, title->fill_color);
        LCD_FillRect((u16)(b->x + 1), (u16)(b->y + TITLE_HEIGHT), (u16)(b->width - 2),
                     (u16)(b->height - TITLE_HEIGHT - 1), body->fill_color);
        LCD_SetFont(gui_font(title->font));
        LCD_SetFontColor(title->font_color);
        LCD_PrintStringXY((unsigned)(b->x + 10), (unsigned)(b->y + 5), dialog->title ? dialog->title : "");
    } else {
        // Clears the area of the previous text with its old size, so this has to happen before the
        // new text is measured below.
        LCD_FillRect(dialog->txtbox.x, dialog->txtbox.y, dialog->txtbox.width, dialog->txtbox.height,
                     body->fill_color);
    }

    const char *str = dialog->string_cb ? dialog->string_cb(obj, dialog->cbData) : (const char *)dialog->cbData;
    if (!str)
        str = "";
    u16 w, h;
    gui_text_size(body->font, str, &w, &h);
    dialog->txtbox.width = w;
    dialog->txtbox.height = h;
    // Centres the text between the title bar and the button row. With y 50, height 120 and a text
    // 20 high, the free band runs from 74 to 146 and the text starts at 100.
    dialog->txtbox.y = (u16)(b->y + (b->height - h - TITLE_HEIGHT - DIALOG_BUTTON_HEIGHT) / 2 + TITLE_HEIGHT);
    LCD_SetFontColor(body->font_color);
    LCD_PrintStringXY(dialog->txtbox.x, dialog->txtbox.y, str);
}

void GUI_DialogDrawBackground(u16 x, u16 y, u16 w, u16 h)
{
    LCD_FillRect(x, y, w, h, Display.font[DIALOGBODY_FONT].fill_color);
}

void DialogClose(guiDialog_t *dialog, u8 state)
{
    void (*cb)(u8 state, void *data) = dialog->CallBack;
    // Without string_cb, cbData is the body text and not the caller's data, so the callback gets
    // null.
    void *data = dialog->string_cb ? dialog->cbData : nullptr;
    // Removal comes before the callback, so the callback already finds objDIALOG null and the
    // modal dispatcher released.
    GUI_RemoveObj(&dialog->header);
    if (cb)
        cb(state, data);
    // The callback may have rebuilt the page: only an object that still exists gets the focus back.
    if (previous_selected_obj && object_exists(previous_selected_obj))
        GUI_SetSelected(previous_selected_obj);
    previous_selected_obj = nullptr;
}

// Closes with state 0 whatever buttons the dialog has, so an Ok-only dialog can also report 0.
void gui_dialog_cancel(void)
{
    if (objDIALOG)
        DialogClose((guiDialog_t *)objDIALOG, 0);
}

// ---------------------------------------------------------------- descriptor
static void dialog_draw(guiObject_t *obj)
{
    GUI_DrawDialog((guiDialog_t *)obj);
}

// The dialog takes its buttons and the modal dispatcher with it.
static void dialog_remove(guiObject_t *obj)
{
    GUI_HandleModalButtons(0);
    // Relies on the dialog still being linked, which holds because GUI_RemoveObj runs this hook
    // before unlinking. Everything linked after the dialog goes, including objects a page added on
    // top of it; with nothing behind it the call does nothing.
    GUI_RemoveHierObjects(obj->next);
    objDIALOG = nullptr;
}

static void dialog_text(guiObject_t *obj, char *buf, int len)
{
    gui_copy_text(buf, len, ((guiDialog_t *)obj)->title);
}

// The dialog takes no touches or buttons itself. A touch search starts at the dialog and moves on
// to the objects behind it in the list, so page objects linked before it are not reached.
constexpr guiWidget gui_dialog_widget = {
    .kind = "dialog",
    .draw = dialog_draw,
    .button = nullptr,
    .touchable = nullptr,
    .touch = nullptr,
    .remove = dialog_remove,
    .text = dialog_text,
    .disabled = nullptr,
    .covers_screen = false,
};
