#ifndef GUI_PRIVATE_H
#define GUI_PRIVATE_H
// State of the object system shared by the widget modules, the widget
// descriptor each widget module defines, and the helpers they have in common.
// Pages use gui.h and the widget headers only.

#include "gui/gui.h"
#include "gui/theme.h"
#include "music.h"
#include "screen/lcd.h"

// Navigation buttons as bits of the button mask.
#define GUI_BUT_LEFT 0x0100u
#define GUI_BUT_RIGHT 0x0200u
#define GUI_BUT_DOWN 0x0400u
#define GUI_BUT_UP 0x0800u
#define GUI_BUT_ENTER 0x1000u
#define GUI_BUT_EXIT 0x2000u
#define GUI_NAV_BUTTONS 0x3F00u

#define OBJ_IS_USED(o) ((o)->flags & OBJFLAG_USED)
#define OBJ_IS_HIDDEN(o) ((o)->flags & OBJFLAG_HIDDEN)
#define OBJ_IS_DIRTY(o) ((o)->flags & OBJFLAG_DIRTY)
#define OBJ_IS_TRANSPARENT(o) ((o)->flags & OBJFLAG_TRANSPARENT)
#define OBJ_IS_SELECTABLE(o) ((o)->flags & OBJFLAG_SELECTABLE)
#define OBJ_IS_ROWSTART(o) ((o)->flags & OBJFLAG_ROW_START)
#define OBJ_SET_DIRTY(o) ((o)->flags |= OBJFLAG_DIRTY)

// ---------------------------------------------------------------- module state
extern guiObject_t *objHEAD;        // head of the object list
extern guiObject_t *objSELECTED;    // the focus
extern guiObject_t *objTOUCHED;     // the object being pressed
extern guiObject_t *objDIALOG;      // the open dialog
extern guiObject_t *objModalButton; // the open dialog's default button
extern guiObject_t *objACTIVE;      // a value selector in editing mode
extern guiObject_t *objTOUCHHELD;   // the object the touch panel is pressing, or none
extern u8 FullRedraw;               // FULL_REDRAW

// ---------------------------------------------------------------- widget descriptors
// What the object system knows of one widget type. Each widget module defines
// its descriptor; an absent entry means the widget has no such behaviour.
struct guiWidget {
    // The kind named in the screen description ("label", "button", ...).
    const char *kind;
    // Draws the object (the focus frame and the dirty flag are the object system's).
    void (*draw)(guiObject_t *obj);
    // A navigation button (left, right or enter) on the focused object; 1 when used.
    u8 (*button)(guiObject_t *obj, u32 buttons, s8 press_type);
    // Whether the object takes touches now (absent: whenever it has a touch entry).
    bool (*touchable)(guiObject_t *obj);
    // A touch press (0), long press (1) or release (-1) on the object; 1 when used.
    u8 (*touch)(guiObject_t *obj, struct touch *coords, s8 press_type);
    // Undoes what the widget holds beyond its list link (handlers, sub-objects).
    void (*remove)(guiObject_t *obj);
    // The text the object shows now, unescaped, into buf of len bytes (absent: none).
    void (*text)(guiObject_t *obj, char *buf, int len);
    // Whether the object is shown disabled (absent: never).
    bool (*disabled)(guiObject_t *obj);
    // The object paints the whole screen whatever its box (the keyboard).
    bool covers_screen;
};

// The descriptors, found by GUIType through the table in gui.cpp. A new widget
// adds its descriptor here and one entry there; a type left out of the table
// or given twice fails the build.
extern const guiWidget gui_button_widget;
extern const guiWidget gui_label_widget;
extern const guiWidget gui_image_widget;
extern const guiWidget gui_dialog_widget;
extern const guiWidget gui_xygraph_widget;
extern const guiWidget gui_bargraph_widget;
extern const guiWidget gui_textselect_widget;
extern const guiWidget gui_keyboard_widget;
extern const guiWidget gui_scrollbar_widget;
extern const guiWidget gui_scrollable_widget;
extern const guiWidget gui_rect_widget;

// The descriptor of obj's type (an inert one for types without a widget).
const guiWidget *gui_widget(const guiObject_t *obj);
// The button entry of the widgets that enter presses as a touch does (labels,
// images, buttons): obj becomes the touched object and gets the press through
// its touch entry, without a point.
u8 gui_enter_presses(guiObject_t *obj, u32 buttons, s8 press_type);

// ---------------------------------------------------------------- shared helpers
// A style's font number, the "default" style's font standing in for 0.
static inline u8 gui_font(u8 font)
{
    return font ? font : Display.font[DEFAULT_FONT].font;
}

// Width and height of a text in a font (the font stays selected).
void gui_text_size(u8 font, const char *str, u16 *w, u16 *h);
// Copies str (none: "") into buf of len bytes, cut to fit.
void gui_copy_text(char *buf, int len, const char *str);

// ---------------------------------------------------------------- hooks into the lists and dialogs
// The row objects of a scrollable list, or none for any other object.
guiObject_t *gui_list_rows(guiObject_t *obj);
// The list whose row objects include obj, or none.
guiObject_t *gui_list_of(guiObject_t *obj);
// The row object the focus moves to inside a list (obj none: entering it), or none.
guiObject_t *gui_list_next(guiObject_t *list, guiObject_t *obj);
guiObject_t *gui_list_prev(guiObject_t *list, guiObject_t *obj);
// Scrolls a list by one row (dir -1, 1) or a window less one row (-2, 2), keeping a focus inside it.
void gui_list_scroll(guiObject_t *list, int dir);
// Closes the open dialog as cancelled.
void gui_dialog_cancel(void);
// The background of transparent widgets while a dialog is open (also in gui/dialog.h).
void GUI_DialogDrawBackground(u16 x, u16 y, u16 w, u16 h);

#endif
