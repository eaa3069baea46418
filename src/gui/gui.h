#ifndef GUI_H
#define GUI_H
// The widget object system: one list of caller-owned widget records, drawn
// incrementally, with one focused widget, the navigation buttons turned into
// focus moves and presses, touches hit-tested onto the widgets, and a walk
// over the drawn widgets that describes the screen. Every widget record
// begins with a guiHeader; each widget type has its own header (gui/label.h,
// gui/button.h, ...). The toolkit never allocates; a record must stay in
// place until removed.

#include <concepts>
#include <cstddef>
#include <type_traits>

#include "common.h"
#include "target.h"

// ---------------------------------------------------------------- objects
struct guiBox {
    u16 x;
    u16 y;
    u16 width;
    u16 height;
};

enum GUIType : u8 {
    UnknownGUI = 0,
    Button = 1,
    Label = 2,
    Image = 3,
    CheckBox = 4,
    Dropdown = 5,
    Dialog = 6,
    XYGraph = 7,
    BarGraph = 8,
    TextSelect = 9,
    Keyboard = 10,
    Scrollbar = 11,
    Scrollable = 12,
    Rect = 13,
    NUM_GUITYPES,
};

enum ObjFlags : u8 {
    OBJFLAG_USED = 0x01,
    OBJFLAG_HIDDEN = 0x02,
    OBJFLAG_MODAL = 0x04,
    OBJFLAG_DIRTY = 0x08,
    OBJFLAG_TRANSPARENT = 0x10,
    OBJFLAG_SELECTABLE = 0x20,
    OBJFLAG_IN_LIST = 0x40,
    OBJFLAG_ROW_START = 0x80,
};

struct guiHeader {
    struct guiBox box;
    struct guiHeader *next;
    enum GUIType Type;
    u8 flags;
};
typedef struct guiHeader guiObject_t;

enum FULL_REDRAW : u8 {
    REDRAW_ONLY_DIRTY = 0,
    REDRAW_IF_NOT_MODAL = 1,
    REDRAW_EVERYTHING = 2,
};

// Every widget record is standard layout with its header first, so a pointer
// to the record and to its header are the same object.
#define GUI_CHECK_WIDGET(T)                                                    \
    static_assert(std::is_standard_layout_v<T>, #T " must be standard layout"); \
    static_assert(offsetof(T, header) == 0, #T " must begin with its header")

// Callbacks shared by several widgets.
typedef const char *(*guiStrCallback)(guiObject_t *obj, const void *data);
typedef void (*guiPressCallback)(guiObject_t *obj, s8 press_type, const void *data);
typedef void (*guiActionCallback)(guiObject_t *obj, const void *data);

// ---------------------------------------------------------------- image strips
struct ImageMap {
    const char *file;
    u16 width;
    u16 height;
    u16 x_off;
    u16 y_off;
};

enum ImageNames {
    FILE_BTN_MENUITEM = 0,
    FILE_BTN96_24,
    FILE_BTN48_24,
    FILE_BTN96_16,
    FILE_BTN64_16,
    FILE_BTN48_16,
    FILE_BTN32_16,
    FILE_SPIN192,
    FILE_SPIN96,
    FILE_SPIN64,
    FILE_SPIN32,
    FILE_SPINPRESS96,
    FILE_SPINPRESS64,
    FILE_SPINPRESS32,
    FILE_ARROW_16_UP,
    FILE_ARROW_16_DOWN,
    FILE_ARROW_16_RIGHT,
    FILE_ARROW_16_LEFT,
    NUM_IMAGE_MAPS,
};
// The built-in strips of buttons, selectors and arrows, by ImageNames.
extern const struct ImageMap image_map[NUM_IMAGE_MAPS];

// ---------------------------------------------------------------- object list
// Appends obj at the tail of the list, used and dirty (every creator calls it).
void connect_object(guiObject_t *obj);
// Removes one object (a dialog takes its buttons, a list its rows and scrollbar with it).
void GUI_RemoveObj(guiObject_t *obj);
// Removes every object and requests a full redraw.
void GUI_RemoveAllObjects(void);
// Removes obj and everything after it in the list.
void GUI_RemoveHierObjects(guiObject_t *obj);
// 1 when the list is empty.
u8 GUI_IsEmpty(void);

// ---------------------------------------------------------------- flags and state
// Hides or shows obj (marks it dirty when the state changes).
void GUI_SetHidden(guiObject_t *obj, u8 state);
// Marks obj dirty.
void GUI_RedrawObject(guiObject_t *obj);
// Marks an object, or a widget record given by its pointer, dirty.
inline void GUI_Redraw(guiObject_t *obj)
{
    GUI_RedrawObject(obj);
}
template <typename W>
    requires requires(W *w) { { &w->header } -> std::same_as<guiHeader *>; }
inline void GUI_Redraw(W *widget)
{
    GUI_RedrawObject(&widget->header);
}
// Requests a full redraw at the next refresh.
void GUI_RedrawAllObjects(void);
// Sets or clears OBJFLAG_SELECTABLE; a focus that becomes unselectable is dropped.
void GUI_SetSelectable(guiObject_t *obj, u8 state);
// Whether obj can take the focus.
u8 GUI_IsSelectable(guiObject_t *obj);
// Whether obj is dirty.
u8 GUI_ObjectNeedsRedraw(guiObject_t *obj);
// The modal object: the open dialog, else the first visible modal object, else none.
guiObject_t *GUI_IsModal(void);
// The size of obj's box.
void GUI_GetSize(guiObject_t *obj, int *width, int *height);

// ---------------------------------------------------------------- selection
// The focused object, or none.
guiObject_t *GUI_GetSelected(void);
// Moves the focus to obj (nothing for none or the current focus); returns obj.
guiObject_t *GUI_SetSelected(guiObject_t *obj);
// Focuses the first selectable object of the list.
void GUI_Select1stSelectableObj(void);
// Sets the function told about every focus change (none to clear).
void GUI_SelectionNotify(void (*notify_cb)(guiObject_t *obj));
// The object the focus moves to going forward from obj (wraps).
guiObject_t *GUI_GetNextSelectable(guiObject_t *obj);
// The object the focus moves to going backward from obj (wraps).
guiObject_t *GUI_GetPrevSelectable(guiObject_t *obj);

// ---------------------------------------------------------------- drawing
// Paints the background and every object, then shows the screen.
void GUI_DrawScreen(void);
// Draws what changed since the last refresh, then shows the screen.
void GUI_RefreshScreen(void);
// Draws what changed, starting at list (none: the modal object or the head).
void GUI_RefreshList(guiObject_t *list);
// Draws one object and, when it is the focus, the focus frame.
void GUI_DrawObject(guiObject_t *obj);
// Draws every object of the current list.
void GUI_DrawObjects(void);
// Restores the background of an area (the background image, or the dialog body).
void GUI_DrawBackground(u16 x, u16 y, u16 w, u16 h);
// Draws frame idx of an image strip at (x, y).
void GUI_DrawImageHelper(u16 x, u16 y, const struct ImageMap *map, u8 idx);

// ---------------------------------------------------------------- buttons and inputs
// Registers (enable) or unregisters the dispatcher for the navigation buttons.
void GUI_HandleButtons(u8 enable);
// Registers (enable) or unregisters the dispatcher for every button (open dialog).
void GUI_HandleModalButtons(u8 enable);
// 0xC00 (up and down) while a value selector is being edited, else 0.
u32 GUI_GetRemappedButtons(void);
// Hands a button event to obj; 1 when the object used it.
u8 GUI_ObjButton(guiObject_t *obj, u32 buttons, u32 flags);
// Passes a moved input to a focused source selector.
void GUI_HandleInput(int source, int value);

// ---------------------------------------------------------------- touch
// A touch at coords: a press (long_press 0) goes to the first visible object,
// from the modal object on, whose area holds the point and that takes
// touches; a long press (1) goes to the pressed object while the point stays
// on it. 1 when an object took it.
u8 GUI_CheckTouch(struct touch *coords, u8 long_press);
// The touch panel was released: the pressed object gets its release.
void GUI_TouchRelease(void);

// ---------------------------------------------------------------- describing the screen
// Bits of GUI_ObjectFlags.
enum GuiDescribeFlags : u8 {
    GUI_OBJ_SELECTED = 0x01,    // the focus
    GUI_OBJ_DISABLED = 0x02,    // a value selector or button that is not enabled
    GUI_OBJ_MODAL = 0x04,       // a dialog or keyboard
    GUI_OBJ_EDITING = 0x08,     // a value selector in editing mode (up and down step it)
};
// Visits every drawn object in list order: not hidden, a list's row objects
// right after the list, nothing behind a full-screen keyboard. cb must not
// create or remove objects.
void GUI_WalkObjects(void (*cb)(guiObject_t *obj, void *data), void *data);
// The widget kind: "label", "button", "image", "rect", "textselect", "scrollbar",
// "scrollable", "dialog", "keyboard", "bargraph", "xygraph" ("unknown" otherwise).
const char *GUI_ObjectKind(guiObject_t *obj);
// What the object shows now, unescaped, cut to len - 1 characters: the text of a
// label, button or value selector from its callback, a dialog's title, an image's
// file name, "@" and its x offset, a bar graph's value, the keyboard's text; "" otherwise.
void GUI_ObjectText(guiObject_t *obj, char *buf, int len);
// GuiDescribeFlags of obj.
u8 GUI_ObjectFlags(guiObject_t *obj);
// The screen area obj takes: its box, the whole screen for the keyboard.
struct guiBox GUI_ObjectArea(guiObject_t *obj);

#endif
