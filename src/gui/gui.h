#ifndef GUI_H
#define GUI_H
// The widget toolkit: one list of caller-owned widget records, drawn
// incrementally, with one focused widget and the navigation buttons turned
// into focus moves and presses. Every widget record begins with a guiHeader.
// The toolkit never allocates; a record must stay in place until removed.

#include <cstddef>
#include <type_traits>

#include "common.h"
#include "target.h"
#include "buttons.h"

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

// ---------------------------------------------------------------- theme record
enum LabelType : u8 {
    LABEL_NO_BOX = 0,
    LABEL_CENTER = 1,
    LABEL_FILL = 2,
    LABEL_TRANSPARENT = 3,
    LABEL_LEFT = 4,
    LABEL_RIGHT = 5,
    LABEL_BOX = 6,
    LABEL_LISTBOX = 7,
};

struct LabelDesc {
    u8 font;                // font number; 0 = the "default" style's font
    enum LabelType style;
    u16 font_color;
    u16 fill_color;
    u16 outline_color;
};

// Indices of the named text styles in Display.font.
enum LabelStyle {
    DEFAULT_FONT = 0,
    MODELNAME_FONT,
    TITLE_FONT,
    BIGBOX_FONT,
    SMALLBOX_FONT,
    BATTERY_FONT,
    BATTALARM_FONT,
    TINY_FONT,
    MICRO_FONT,
    BOLD_FONT,
    NARROW_FONT,
    SMALL_FONT,
    BIGBOXNEG_FONT,
    SMALLBOXNEG_FONT,
    DIALOGTITLE_FONT,
    DIALOGBODY_FONT,
    NORMALBOX_FONT,
    NORMALBOXNEG_FONT,
    SECTION_FONT,
    TEXTSEL_FONT,
    BUTTON_FONT,
    NUM_LABEL_STYLES,
};

struct disp_keyboard {
    u16 fill_color;
    u16 fg_key1;
    u16 bg_key1;
    u16 fg_key2;
    u16 bg_key2;
    u16 fg_key3;
    u16 bg_key3;
    u8 font;
};

struct disp_listbox {
    u8 font;
    u16 bg_color;
    u16 fg_color;
    u16 bg_select;
    u16 fg_select;
    u16 bg_bar;
    u16 fg_bar;
};

struct disp_scrollbar {
    u16 bg_color;
    u16 fg_color;
};

struct disp_metrics {
    u8 header_height;
    u8 header_widget_height;
    u8 line_height;
    u8 line_space;
};

struct disp_bargraph {
    u16 bg_color;
    u16 fg_color_pos;
    u16 fg_color_neg;
    u16 fg_color_zero;
    u16 outline_color;
};

struct disp_xygraph {
    u16 bg_color;
    u16 fg_color;
    u16 grid_color;
    u16 axis_color;
    u16 point_color;
    u16 outline_color;
};

enum DispFlags : u8 {
    BAR_TRANSPARENT = 1,
    TRIM_TRANSPARENT = 2,
    SHOW_TIME = 64,
    SHOW_BAT_ICON = 128,
};

struct display_settings {
    struct LabelDesc font[NUM_LABEL_STYLES];
    struct disp_keyboard keyboard;
    struct disp_listbox listbox;
    struct disp_scrollbar scrollbar;
    struct disp_metrics metrics;
    struct disp_bargraph bargraph;
    struct disp_bargraph trim;
    struct disp_xygraph xygraph;
    u16 select_color;
    u8 select_width;
    u8 flags;               // DispFlags
};

// The theme, filled from media/config.ini at start-up (config/display).
extern struct display_settings Display;
// Names of the text styles, by LabelStyle index ("default", "modelname", ...).
extern const char *const GUI_LabelStyleNames[NUM_LABEL_STYLES];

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
extern const struct ImageMap image_map[NUM_IMAGE_MAPS];

// ---------------------------------------------------------------- widget records
typedef const char *(*guiStrCallback)(guiObject_t *obj, const void *data);
typedef void (*guiPressCallback)(guiObject_t *obj, s8 press_type, const void *data);
typedef void (*guiActionCallback)(guiObject_t *obj, const void *data);

struct guiLabel {
    struct guiHeader header;
    struct LabelDesc desc;
    guiStrCallback strCallback;
    guiPressCallback pressCallback;
    const void *cb_data;    // the text itself when there is no strCallback
};
typedef struct guiLabel guiLabel_t;

enum ButtonType {
    BUTTON_MENUITEM = 0,
    BUTTON_DEVO10 = 1,
    BUTTON_96 = 2,
    BUTTON_48 = 3,
    BUTTON_96x16 = 4,
    BUTTON_64x16 = 5,
    BUTTON_48x16 = 6,
    BUTTON_32x16 = 7,
};

struct guiButton {
    struct guiHeader header;
    struct LabelDesc desc;
    const struct ImageMap *image;
    guiStrCallback strCallback;
    guiActionCallback CallBack;
    const void *cb_data;
    u16 fontColor;
    u8 flags;               // bit 0 enabled, bit 1 a long press happened during this press
};
typedef struct guiButton guiButton_t;

struct guiImage {
    struct guiHeader header;
    const char *file;
    u16 x_off;
    u16 y_off;
    u32 crc;
    guiPressCallback callback;
    const void *cb_data;
};
typedef struct guiImage guiImage_t;

struct guiRect {
    struct guiHeader header;
    struct LabelDesc desc;
    void (*CallBack)(guiObject_t *obj, const void *data);   // called after drawing
    const void *cbData;
};
typedef struct guiRect guiRect_t;

enum TextSelectType {
    TEXTSELECT_224 = 0,
    TEXTSELECT_128 = 1,
    TEXTSELECT_64 = 2,
    TEXTSELECT_96 = 3,
    TEXTSELECT_DEVO10 = 4,
};

struct guiTextSelect {
    struct guiHeader header;
    const struct ImageMap *button;
    u8 state;               // 0 idle, 1 left held, 2 right held, 4 middle held; bit 7 long press stepped
    enum TextSelectType type;
    u16 fontColor;
    const char *(*ValueCB)(guiObject_t *obj, int dir, void *data);
    void (*SelectCB)(guiObject_t *obj, void *data);
    void (*InputValueCB)(guiObject_t *obj, int src, int value, void *data);
    void *cb_data;
    struct LabelDesc desc;
    u8 enable;              // bit 0 enabled, bit 1 middle press enabled
};
typedef struct guiTextSelect guiTextSelect_t;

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

struct guiScrollable {
    struct guiHeader header;
    u8 item_count;
    u8 row_height;
    u8 selectable_rows;
    u8 cur_row;
    u8 visible_rows;
    u8 max_visible_rows;
    guiObject_t *head;      // the row objects of the window, a list of their own
    struct guiScrollbar scrollbar;
    void (*row_cb)(int absrow, int relrow, int y, void *data);
    guiObject_t *(*getobj_cb)(int relrow, int col, void *data);
    int (*size_cb)(int absrow, void *data);
    void *cb_data;
};
typedef struct guiScrollable guiScrollable_t;

enum DialogType {
    dtOk = 0,
    dtCancel = 1,
    dtOkCancel = 2,
    dtNone = 3,
};

struct guiDialog {
    struct guiHeader header;
    struct guiBox txtbox;   // where the body text was last drawn
    struct guiButton but1;
    struct guiButton but2;
    const char *title;
    const char *(*string_cb)(guiObject_t *obj, void *data);
    void (*CallBack)(u8 state, void *data);
    void *cbData;           // the body text itself when there is no string_cb
};
typedef struct guiDialog guiDialog_t;

enum KeyboardType {
    KEYBOARD_ALPHA = 0,
    KEYBOARD_NUM = 1,
    KEYBOARD_SPECIAL = 2,
};

struct guiKeyboard {
    struct guiHeader header;
    u8 last_row;
    u8 last_col;
    u8 lastchar;            // the highlighted key: a character or a key code
    char *text;
    s32 max_size;
    u8 flags;               // bit 0 capitals, bit 1 navigation has begun
    enum KeyboardType type;
    buttonAction_t action;
    void (*CallBack)(guiObject_t *obj, void *data);
    s32 *cb_data;
};
typedef struct guiKeyboard guiKeyboard_t;

enum BarGraphDirection {
    BAR_HORIZONTAL = 0,
    BAR_VERTICAL = 1,
    TRIM_HORIZONTAL = 2,
    TRIM_INVHORIZONTAL = 3,
    TRIM_VERTICAL = 4,
};

struct guiBarGraph {
    struct guiHeader header;
    s16 min;
    s16 max;
    u8 direction;
    s32 (*CallBack)(void *data);
    void *cb_data;
};
typedef struct guiBarGraph guiBarGraph_t;

struct guiXYGraph {
    struct guiHeader header;
    s16 min_x;
    s16 min_y;
    s16 max_x;
    s16 max_y;
    u16 grid_x;
    u16 grid_y;
    s32 (*CallBack)(s32 xval, void *data);
    u8 (*point_cb)(s32 *x, s32 *y, u8 pos, void *data);
    u8 (*touch_cb)(s32 xval, s32 yval, void *data);
    void *cb_data;
};
typedef struct guiXYGraph guiXYGraph_t;

// Every widget record is standard layout with its header first, so a pointer
// to the record and to its header are the same object.
#define GUI_CHECK_WIDGET(T)                                                    \
    static_assert(std::is_standard_layout_v<T>, #T " must be standard layout"); \
    static_assert(offsetof(T, header) == 0, #T " must begin with its header")
GUI_CHECK_WIDGET(guiLabel_t);
GUI_CHECK_WIDGET(guiButton_t);
GUI_CHECK_WIDGET(guiImage_t);
GUI_CHECK_WIDGET(guiRect_t);
GUI_CHECK_WIDGET(guiTextSelect_t);
GUI_CHECK_WIDGET(guiScrollbar_t);
GUI_CHECK_WIDGET(guiScrollable_t);
GUI_CHECK_WIDGET(guiDialog_t);
GUI_CHECK_WIDGET(guiKeyboard_t);
GUI_CHECK_WIDGET(guiBarGraph_t);
GUI_CHECK_WIDGET(guiXYGraph_t);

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
void _GUI_Redraw(guiObject_t *obj);
#define GUI_Redraw(obj) _GUI_Redraw((guiObject_t *)(obj))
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
void _GUI_RefreshScreen(guiObject_t *list);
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
// Touch hit-testing; this build has no touch panel, so nothing is hit.
u8 GUI_CheckTouch(struct touch *coords, u8 long_press);
// Ends a touch press (unused without a touch panel).
void GUI_TouchRelease(void);

// ---------------------------------------------------------------- labels
// Creates a text label; selectable when pressCallback is given.
guiObject_t *GUI_CreateLabelBox(guiLabel_t *label, u16 x, u16 y, u16 width, u16 height,
                                const struct LabelDesc *desc, guiStrCallback strCallback,
                                guiPressCallback pressCallback, const void *data);
#define GUI_CreateLabel(label, x, y, cb, desc, data) \
    GUI_CreateLabelBox(label, x, y, 0, 0, &(desc), cb, NULL, data)
void GUI_DrawLabel(guiLabel_t *label);
// Calls the label's press callback; returns 1.
u8 GUI_TouchLabel(guiLabel_t *label, struct touch *coords, s8 press_type);
// Gives the label a new style (dirty when it differs).
void GUI_SetLabelDesc(guiLabel_t *label, const struct LabelDesc *desc);
// Paints a text box: background, outline and aligned text.
void GUI_DrawLabelHelper(u16 x, u16 y, u16 width, u16 height, const char *str,
                         const struct LabelDesc *desc, u8 is_selected);

// ---------------------------------------------------------------- buttons
// Creates an image button of a standard type with an optional text.
guiObject_t *GUI_CreateButton(guiButton_t *button, u16 x, u16 y, enum ButtonType type,
                              guiStrCallback strCallback, u16 fontColor,
                              guiActionCallback CallBack, const void *cb_data);
// Creates an image button from a caller's strip, without text.
guiObject_t *GUI_CreateIcon(guiButton_t *button, u16 x, u16 y, const struct ImageMap *image,
                            guiActionCallback CallBack, const void *cb_data);
void GUI_DrawButton(guiButton_t *button);
// A press on the button (0 press, 1 long press, -1 release); whether it was used.
u8 GUI_TouchButton(guiButton_t *button, s8 press_type);
// Whether a long press happened during the button's current press.
u8 GUI_IsButtonLongPress(guiButton_t *button);
// Width and height of a button type's strip.
u16 GUI_ButtonWidth(enum ButtonType type);
u16 GUI_ButtonHeight(enum ButtonType type);

// ---------------------------------------------------------------- images
// Creates an image showing a window of a file; selectable when CallBack is given.
guiObject_t *GUI_CreateImageOffset(guiImage_t *image, u16 x, u16 y, u16 width, u16 height,
                                   u16 x_off, u16 y_off, const char *file,
                                   guiPressCallback CallBack, const void *cb_data);
#define GUI_CreateImage(image, x, y, w, h, file) \
    GUI_CreateImageOffset(image, x, y, w, h, 0, 0, file, NULL, NULL)
void GUI_DrawImage(guiImage_t *image);
// Calls the image's press callback; returns 1.
u8 GUI_TouchImage(guiImage_t *image, struct touch *coords, s8 press_type);
// Shows another image in the same box.
void GUI_ChangeImage(guiImage_t *image, const char *file, u16 x_off, u16 y_off);
// Shows another image; the box takes its size.
void GUI_ReplaceImage(guiImage_t *image, const char *file, u16 x_off, u16 y_off);

// ---------------------------------------------------------------- rectangles
// Creates a filled or background rectangle with an optional outline.
guiObject_t *GUI_CreateRect(guiRect_t *rect, u16 x, u16 y, u16 width, u16 height,
                            const struct LabelDesc *desc);
void GUI_DrawRect(guiRect_t *rect);

// ---------------------------------------------------------------- value selectors
// Creates a value between two arrows; select_cb is the middle press (or none).
guiObject_t *GUI_CreateTextSelect(guiTextSelect_t *select, u16 x, u16 y, enum TextSelectType type,
                                  void (*select_cb)(guiObject_t *obj, void *data),
                                  const char *(*value_cb)(guiObject_t *obj, int dir, void *data),
                                  void *cb_data);
// The same for a source that can also be picked by moving an input.
guiObject_t *GUI_CreateTextSource(guiTextSelect_t *select, u16 x, u16 y, enum TextSelectType type,
                                  void (*select_cb)(guiObject_t *obj, void *data),
                                  const char *(*value_cb)(guiObject_t *obj, int dir, void *data),
                                  void (*input_value_cb)(guiObject_t *obj, int src, int value, void *data),
                                  void *cb_data);
void GUI_DrawTextSelect(guiTextSelect_t *select);
// Turns left, right or enter into a press on the matching part of the selector.
void GUI_PressTextSelect(guiTextSelect_t *select, u32 buttons, s8 press_type);
// A press at a point of the selector; whether it was used.
u8 GUI_TouchTextSelect(guiTextSelect_t *select, struct touch *coords, s8 press_type);
// Enables (arrows shown and working) or disables the selector.
void GUI_TextSelectEnable(guiTextSelect_t *select, u8 state);
u8 GUI_IsTextSelectEnabled(guiTextSelect_t *select);
// Enables or disables the middle press (and its strip).
void GUI_TextSelectEnablePress(guiTextSelect_t *select, u8 state);
// The stepping rule of value callbacks: step by dir, clamp, round to shortstep.
int GUI_TextSelectHelper(int value, int min, int max, int dir, int shortstep, int longstep, int *changed);

// ---------------------------------------------------------------- scrollbars
guiObject_t *GUI_CreateScrollbar(guiScrollbar_t *scrollbar, u16 x, u16 y, u16 height, u8 num_items,
                                 guiObject_t *parent,
                                 int (*callback)(guiObject_t *parent, u8 pos, s8 dir, void *data),
                                 void *data);
// Moves the thumb (dirty when it changes).
void GUI_SetScrollbar(guiScrollbar_t *scrollbar, u8 pos);
u8 GUI_GetScrollbarNumItems(guiScrollbar_t *scrollbar);
void GUI_DrawScrollbar(guiScrollbar_t *scrollbar);

// ---------------------------------------------------------------- scrollable lists
// Creates a list of item_count rows built on demand by row_cb, with its scrollbar.
guiObject_t *GUI_CreateScrollable(guiScrollable_t *scrollable, u16 x, u16 y, u16 width, u16 height,
                                  u8 row_height, u8 item_count,
                                  void (*row_cb)(int absrow, int relrow, int y, void *data),
                                  guiObject_t *(*getobj_cb)(int relrow, int col, void *data),
                                  int (*size_cb)(int absrow, void *data), void *data);
void GUI_DrawScrollable(guiScrollable_t *scrollable);
// Removes the row objects of the window.
void GUI_RemoveScrollableObjs(guiScrollable_t *scrollable);
// The row object after obj (none: entering the list), scrolling as needed.
guiObject_t *GUI_ScrollableGetNextSelectable(guiScrollable_t *scrollable, guiObject_t *obj);
// The row object before obj (none: entering the list from below), scrolling as needed.
guiObject_t *GUI_ScrollableGetPrevSelectable(guiScrollable_t *scrollable, guiObject_t *obj);
// The list whose row objects include obj, or none.
guiScrollable_t *GUI_FindScrollableParent(guiObject_t *obj);
// The selectable object at absolute row and column, scrolled into view.
guiObject_t *GUI_ShowScrollableRowCol(guiScrollable_t *scrollable, int row, int col);
// cur_row * 256 + obj's index among the selectable row objects of the window.
int GUI_ScrollableGetObjRowOffset(guiScrollable_t *scrollable, guiObject_t *obj);
// Rebuilds the window from value / 256 and returns its selectable object value % 256.
guiObject_t *GUI_ShowScrollableRowOffset(guiScrollable_t *scrollable, int row_idx);
// The page's object at a shown row and column (through getobj_cb), or none.
guiObject_t *GUI_GetScrollableObj(guiScrollable_t *scrollable, int row, int col);
u8 GUI_ScrollableCurrentRow(guiScrollable_t *scrollable);
u8 GUI_ScrollableVisibleRows(guiScrollable_t *scrollable);

// ---------------------------------------------------------------- dialogs
// Opens a modal dialog with its buttons; the last button takes the focus.
guiObject_t *GUI_CreateDialog(guiDialog_t *dialog, u16 x, u16 y, u16 width, u16 height, const char *title,
                              const char *(*string_cb)(guiObject_t *obj, void *data),
                              void (*CallBack)(u8 state, void *data), enum DialogType dgType, void *data);
void GUI_DrawDialog(guiDialog_t *dialog);
// The background of transparent widgets while a dialog is open.
void GUI_DialogDrawBackground(u16 x, u16 y, u16 w, u16 h);
// Closes the dialog, calls its callback with state and gives the focus back.
void DialogClose(guiDialog_t *dialog, u8 state);

// ---------------------------------------------------------------- keyboard
// Opens the full-screen keyboard editing text (at most max_size characters, or a number up to max_size).
guiObject_t *GUI_CreateKeyboard(guiKeyboard_t *keyboard, enum KeyboardType type, char *text, s32 max_size,
                                void (*CallBack)(guiObject_t *obj, void *data), s32 *cb_data);
void GUI_DrawKeyboard(guiKeyboard_t *keyboard);

// ---------------------------------------------------------------- graphs
// Creates a bar or trim-marker graph of CallBack's value between min and max.
guiObject_t *GUI_CreateBarGraph(guiBarGraph_t *graph, u16 x, u16 y, u16 width, u16 height, s16 min, s16 max,
                                u8 direction, s32 (*CallBack)(void *data), void *cb_data);
void GUI_DrawBarGraph(guiBarGraph_t *graph);
// Creates a plot of CallBack over min_x..max_x with grid, axes and points.
guiObject_t *GUI_CreateXYGraph(guiXYGraph_t *graph, u16 x, u16 y, u16 width, u16 height,
                               s16 min_x, s16 min_y, s16 max_x, s16 max_y, u16 grid_x, u16 grid_y,
                               s32 (*CallBack)(s32 xval, void *data),
                               u8 (*point_cb)(s32 *x, s32 *y, u8 pos, void *data),
                               u8 (*touch_cb)(s32 xval, s32 yval, void *data), void *cb_data);
void GUI_DrawXYGraph(guiXYGraph_t *graph);
// Converts a touched point to values and hands them to touch_cb.
u8 GUI_TouchXYGraph(guiXYGraph_t *graph, struct touch *coords, u8 long_press);

#endif
