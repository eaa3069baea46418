#ifndef GUI_PRIVATE_H
#define GUI_PRIVATE_H
// State of the object system shared by the widget modules, and the helpers
// they have in common. Pages use gui.h only.

#include "gui/gui.h"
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

extern guiObject_t *objHEAD;        // head of the object list
extern guiObject_t *objSELECTED;    // the focus
extern guiObject_t *objTOUCHED;     // the object being pressed
extern guiObject_t *objDIALOG;      // the open dialog
extern guiObject_t *objModalButton; // the open dialog's default button
extern guiObject_t *objACTIVE;      // a value selector in editing mode
extern u8 FullRedraw;               // FULL_REDRAW

// A style's font number, the "default" style's font standing in for 0.
static inline u8 gui_font(u8 font)
{
    return font ? font : Display.font[DEFAULT_FONT].font;
}

// Width and height of a text in a font (the font stays selected).
void gui_text_size(u8 font, const char *str, u16 *w, u16 *h);

// Called by the object system when a scrollable list is removed.
void gui_remove_scrollable(guiScrollable_t *scrollable);
// Called by the dispatcher: closes the open dialog as cancelled.
void gui_dialog_cancel(void);

#endif
