// The object system: the list of widgets, their flags, drawing and
// incremental refresh, the focus and the button dispatcher. What differs by
// widget type comes from the widget's descriptor, found by type in one table.
#include "gui/gui.h"

#include <array>
#include <cstring>
#include <initializer_list>

#include "buttons.h"
#include "gui/gui_private.h"
#include "misc.h"

// Keeps widgets in one singly linked list whose order is both the drawing order and the order in
// which the focus moves. Changes only set dirty flags or FullRedraw; GUI_RefreshScreen later turns
// these into drawing, either of the whole screen or of the marked objects. Button events enter
// through handle_buttons and touches through GUI_CheckTouch and GUI_TouchRelease, and both are
// passed on to the widget's descriptor. The focus, the pressed object, the edited selector and the
// open dialog are shared global pointers, which GUI_RemoveObj clears when their object goes.
#define BACKGROUND_FILE "media/backgrnd.pbm"

// Indexed by label style, so the order has to match the style constants; a style added without a
// name would leave a null entry at the end.
const char *const GUI_LabelStyleNames[NUM_LABEL_STYLES] = {
    "default", "modelname", "title", "bigbox", "smallbox", "battery", "batt_alarm",
    "tiny", "micro", "bold", "narrow", "small", "bigboxneg", "smallboxneg",
    "dialogtitle", "dialogbody", "normalbox", "normalboxneg", "section", "textsel", "button",
};

// Indexed by the FILE_ constants, so entries must stay in their order. The size is that of one
// frame, not of the whole picture, and the four arrow entries are cut from one shared file.
const struct ImageMap image_map[NUM_IMAGE_MAPS] = {
    {"media/btn_menu.pbm", 280, 24, 0, 0},
    {"media/btn96_24.pbm", 96, 24, 0, 0},
    {"media/btn48_24.pbm", 48, 24, 0, 0},
    {"media/btn96_16.pbm", 96, 16, 0, 0},
    {"media/btn64_16.pbm", 64, 16, 0, 0},
    {"media/btn48_16.pbm", 48, 16, 0, 0},
    {"media/btn32_16.pbm", 32, 16, 0, 0},
    {"media/spin192.pbm", 192, 16, 0, 0},
    {"media/spin96.pbm", 96, 16, 0, 0},
    {"media/spin64.pbm", 64, 16, 0, 0},
    {"media/spin32.pbm", 32, 16, 0, 0},
    {"media/spinp96.pbm", 96, 16, 0, 0},
    {"media/spinp64.pbm", 64, 16, 0, 0},
    {"media/spinp32.pbm", 32, 16, 0, 0},
    {"media/arrows16.pbm", 16, 16, 0, 0},
    {"media/arrows16.pbm", 16, 16, 16, 0},
    {"media/arrows16.pbm", 16, 16, 32, 0},
    {"media/arrows16.pbm", 16, 16, 48, 0},
};

guiObject_t *objHEAD;
guiObject_t *objSELECTED;
// The object drawn as pressed, set by a touch or by the enter key.
guiObject_t *objTOUCHED;
guiObject_t *objDIALOG;
guiObject_t *objModalButton;
// The value selector in editing mode, or null; while it is set, up and down act as left and right.
guiObject_t *objACTIVE;
// The object hit by the current touch, null after the release. GUI_TouchRelease compares it with
// objTOUCHED to notice that the object was removed or another one pressed meanwhile.
guiObject_t *objTOUCHHELD;
// Stays at REDRAW_ONLY_DIRTY between full repaints. REDRAW_EVERYTHING repaints the screen even
// under a dialog, while REDRAW_IF_NOT_MODAL is reduced to a dirty refresh there.
u8 FullRedraw;

static void (*select_notify)(guiObject_t *obj);
static buttonAction_t button_action;
static buttonAction_t button_modalaction;
static struct touch touch_coords;   // where the touch panel was last pressed

// ---------------------------------------------------------------- widget table
// Types without a widget (UnknownGUI, CheckBox, Dropdown): neither drawn nor pressed.
static constexpr guiWidget no_widget = {
    .kind = "unknown",
    .draw = nullptr,
    .button = nullptr,
    .touchable = nullptr,
    .touch = nullptr,
    .remove = nullptr,
    .text = nullptr,
    .disabled = nullptr,
    .covers_screen = false,
};

struct WidgetEntry {
    GUIType type;
    const guiWidget *widget;
};

// Never defined: reached only when the table below is wrong, which makes its
// constant evaluation, and so the build, fail.
void gui_widget_table_lacks_a_type_or_repeats_one();

// One descriptor per GUIType, each given exactly once.
static consteval std::array<const guiWidget *, NUM_GUITYPES> make_widget_table(std::initializer_list<WidgetEntry> entries)
{
    std::array<const guiWidget *, NUM_GUITYPES> table{};
    bool given[NUM_GUITYPES] = {};
    for (const WidgetEntry &e : entries) {
        // The range test comes first, so an invalid type is not used as an index.
        if (e.type >= NUM_GUITYPES || given[e.type])
            gui_widget_table_lacks_a_type_or_repeats_one();
        given[e.type] = true;
        table[e.type] = e.widget;
    }
    // Catches a type added to GUIType without an entry, which would otherwise leave a null
    // descriptor for gui_widget to return.
    for (bool g : given) {
        if (!g)
            gui_widget_table_lacks_a_type_or_repeats_one();
    }
    return table;
}

static constexpr std::array<const guiWidget *, NUM_GUITYPES> widgets = make_widget_table({
    {UnknownGUI, &no_widget},
    {Button, &gui_button_widget},
    {Label, &gui_label_widget},
    {Image, &gui_image_widget},
    {CheckBox, &no_widget},
    {Dropdown, &no_widget},
    {Dialog, &gui_dialog_widget},
    {XYGraph, &gui_xygraph_widget},
    {BarGraph, &gui_bargraph_widget},
    {TextSelect, &gui_textselect_widget},
    {Keyboard, &gui_keyboard_widget},
    {Scrollbar, &gui_scrollbar_widget},
    {Scrollable, &gui_scrollable_widget},
    {Rect, &gui_rect_widget},
});

// The result is never null: the table is complete by construction and a type outside it gets
// no_widget. Callers therefore test only the function pointers inside.
const guiWidget *gui_widget(const guiObject_t *obj)
{
    return obj->Type < NUM_GUITYPES ? widgets[obj->Type] : &no_widget;
}

// Turns the enter key into a touch on the object, without coordinates. A widget that uses this as
// its button function must have a touch function, and that function must accept null coords.
u8 gui_enter_presses(guiObject_t *obj, u32 buttons, s8 press_type)
{
    if (!(buttons & GUI_BUT_ENTER))
        return 0;
    // Set before the touch call, because the touch function may use objTOUCHED, as GUI_TouchButton
    // does for its redraw mark and its action.
    objTOUCHED = obj;
    return gui_widget(obj)->touch(obj, nullptr, press_type);
}

// ---------------------------------------------------------------- helpers
static bool is_visible_selectable(const guiObject_t *obj)
{
    return !OBJ_IS_HIDDEN(obj) && OBJ_IS_SELECTABLE(obj);
}

// The focus goes to a row inside a list and not to the list itself, so a list found by the search
// is replaced by a row.
static guiObject_t *first_selectable_row(guiObject_t *obj)
{
    if (obj && obj->Type == Scrollable)
        return gui_list_next(obj, nullptr);
    return obj;
}

// Leaves the measured font selected, and callers rely on this when they print right afterwards. A
// null text is measured as an empty one.
void gui_text_size(u8 font, const char *str, u16 *w, u16 *h)
{
    LCD_SetFont(gui_font(font));
    LCD_GetStringDimensions((const u8 *)(str ? str : ""), w, h);
}

void gui_copy_text(char *buf, int len, const char *str)
{
    // With a length of 0 or less the buffer is left untouched, which also keeps a negative length
    // from turning into a huge size_t.
    if (len > 0)
        strlcpy(buf, str ? str : "", (size_t)len);
}

// ---------------------------------------------------------------- object list
void connect_object(guiObject_t *obj)
{
    // Flags are added and not assigned, so those a creator has already set are kept; the object
    // must have been zeroed before. It must not be linked already, because clearing next would cut
    // the list behind it.
    obj->flags |= OBJFLAG_USED | OBJFLAG_DIRTY;
    obj->next = nullptr;
    if (!objHEAD) {
        objHEAD = obj;
        return;
    }
    guiObject_t *tail = objHEAD;
    while (tail->next)
        tail = tail->next;
    tail->next = obj;
}

void GUI_RemoveObj(guiObject_t *obj)
{
    if (!obj)
        return;
    // The hook runs while the object is still linked, because a dialog uses its next pointer to
    // find its buttons.
    if (const guiWidget *w = gui_widget(obj); w->remove)
        w->remove(obj);
    if (objTOUCHED == obj)
        objTOUCHED = nullptr;
    if (objTOUCHHELD == obj)
        objTOUCHHELD = nullptr;
    if (objSELECTED == obj)
        objSELECTED = nullptr;
    // A removed selector cannot stay in editing mode, nor a removed button stay the dialog's default.
    if (objACTIVE == obj)
        objACTIVE = nullptr;
    if (objModalButton == obj)
        objModalButton = nullptr;
    obj->flags &= (u8)~OBJFLAG_USED;

    // Walks the links and not the objects, so removing the head needs no special case.
    for (guiObject_t **p = &objHEAD; *p; p = &(*p)->next) {
        if (*p == obj) {
            *p = obj->next;
            break;
        }
    }
    // What lay under the object has to be repainted. With a dialog still open the page behind it
    // stays as it is; an empty list asks for a repaint in either case.
    FullRedraw = objHEAD ? REDRAW_IF_NOT_MODAL : REDRAW_EVERYTHING;
}

void GUI_RemoveAllObjects(void)
{
    // Takes the head again each time instead of following next, because a removal hook can remove
    // further objects.
    while (objHEAD)
        GUI_RemoveObj(objHEAD);
    // Needed for a list that was already empty, where no removal has requested the repaint.
    FullRedraw = REDRAW_EVERYTHING;
}

void GUI_RemoveHierObjects(guiObject_t *obj)
{
    if (!obj)
        return;
    if (obj == objHEAD) {
        GUI_RemoveAllObjects();
        return;
    }
    guiObject_t *o = objHEAD;
    while (o && o != obj)
        o = o->next;
    // An object that is not linked must stop here; otherwise the loop below would empty the list
    // without meeting it and then read through a null head.
    if (!o)
        return;
    // Remove from the tail so a dialog's buttons go before the dialog.
    for (;;) {
        // For a list A, B, C, D and obj B, this removes D, C and B in that order and keeps A.
        guiObject_t *tail = objHEAD;
        while (tail->next)
            tail = tail->next;
        GUI_RemoveObj(tail);
        if (tail == obj)
            break;
    }
    FullRedraw = REDRAW_IF_NOT_MODAL;
}

u8 GUI_IsEmpty(void)
{
    return objHEAD == nullptr;
}

// ---------------------------------------------------------------- flags and state
void GUI_SetHidden(guiObject_t *obj, u8 state)
{
    // Both sides are reduced to 0 or 1, so any non-zero state counts as hidden, and a call that
    // changes nothing causes no redraw.
    if (!state == !OBJ_IS_HIDDEN(obj))
        return;
    if (state)
        obj->flags |= OBJFLAG_HIDDEN;
    else
        obj->flags &= (u8)~OBJFLAG_HIDDEN;
    // Needed for hiding as well: GUI_RefreshList restores the background of an object that is both
    // hidden and dirty.
    OBJ_SET_DIRTY(obj);
}

void GUI_RedrawObject(guiObject_t *obj)
{
    if (obj)
        OBJ_SET_DIRTY(obj);
}

void GUI_RedrawAllObjects(void)
{
    FullRedraw = REDRAW_EVERYTHING;
}

void GUI_SetSelectable(guiObject_t *obj, u8 state)
{
    if (state) {
        obj->flags |= OBJFLAG_SELECTABLE;
        return;
    }
    obj->flags &= (u8)~OBJFLAG_SELECTABLE;
    // An object that can no longer be selected must not keep the focus; the dirty mark gets its
    // focus frame erased.
    if (obj == objSELECTED) {
        objSELECTED = nullptr;
        OBJ_SET_DIRTY(obj);
    }
}

u8 GUI_IsSelectable(guiObject_t *obj)
{
    return OBJ_IS_SELECTABLE(obj) ? 1 : 0;
}

u8 GUI_ObjectNeedsRedraw(guiObject_t *obj)
{
    return OBJ_IS_DIRTY(obj) ? 1 : 0;
}

guiObject_t *GUI_IsModal(void)
{
    // An open dialog wins over other modal objects. Otherwise the first visible modal object in
    // the list counts.
    if (objDIALOG)
        return objDIALOG;
    for (guiObject_t *o = objHEAD; o; o = o->next) {
        if (OBJ_IS_USED(o) && (o->flags & OBJFLAG_MODAL) && !OBJ_IS_HIDDEN(o))
            return o;
    }
    return nullptr;
}

void GUI_GetSize(guiObject_t *obj, int *width, int *height)
{
    *width = obj->box.width;
    *height = obj->box.height;
}

// ---------------------------------------------------------------- selection
guiObject_t *GUI_GetSelected(void)
{
    return objSELECTED;
}

guiObject_t *GUI_SetSelected(guiObject_t *obj)
{
    // Null leaves the current focus in place and does not clear it; drop_focus does the clearing.
    if (!obj || obj == objSELECTED)
        return obj;
    // The old object is redrawn to lose its focus frame, the new one below to gain it.
    if (objSELECTED)
        OBJ_SET_DIRTY(objSELECTED);
    objSELECTED = obj;
    if (select_notify)
        select_notify(obj);
    OBJ_SET_DIRTY(obj);
    return obj;
}

void GUI_Select1stSelectableObj(void)
{
    for (guiObject_t *o = objHEAD; o; o = o->next) {
        if (OBJ_IS_SELECTABLE(o)) {
            GUI_SetSelected(o);
            return;
        }
    }
}

void GUI_SelectionNotify(void (*notify_cb)(guiObject_t *obj))
{
    select_notify = notify_cb;
}

// Searches forward from obj and wraps round once. With A, B and C in the list and only A and C
// selectable, C follows A and A follows C.
guiObject_t *GUI_GetNextSelectable(guiObject_t *obj)
{
    if (!objHEAD)
        return nullptr;
    if (obj && (obj->flags & OBJFLAG_IN_LIST)) {
        if (guiObject_t *list = gui_list_of(obj)) {
            if (guiObject_t *row_obj = gui_list_next(list, obj))
                return row_obj;
            // After the last row the search goes on behind the list object, because rows are not
            // part of the main list.
            obj = list;
        }
    }
    guiObject_t *start;
    if (obj) {
        start = obj->next;
    } else {
        guiObject_t *modal = GUI_IsModal();
        // Starting at the modal object keeps the focus away from the page objects linked before
        // it.
        start = modal ? modal : objHEAD;
    }
    for (guiObject_t *o = start; o; o = o->next) {
        if (is_visible_selectable(o))
            return first_selectable_row(o);
    }
    // The wrap is a single call with null, and that call returns null when it finds nothing, so
    // the recursion ends.
    return obj ? GUI_GetNextSelectable(nullptr) : nullptr;
}

guiObject_t *GUI_GetPrevSelectable(guiObject_t *obj)
{
    if (obj && (obj->flags & OBJFLAG_IN_LIST)) {
        if (guiObject_t *list = gui_list_of(obj)) {
            if (guiObject_t *row_obj = gui_list_prev(list, obj))
                return row_obj;
            obj = list;
        }
    }
    guiObject_t *modal = GUI_IsModal();
    guiObject_t *found = nullptr;
    // The links only lead forward, so the whole stretch before obj is walked and the last match
    // kept. With a null obj this gives the last selectable object of the list.
    for (guiObject_t *o = modal ? modal : objHEAD; o && o != obj; o = o->next) {
        if (is_visible_selectable(o))
            found = o;
    }
    // Wraps round to the end: with A, B and C all selectable and obj A, the first loop finds
    // nothing and this one ends with C.
    if (!found && obj) {
        for (guiObject_t *o = obj->next; o; o = o->next) {
            if (is_visible_selectable(o))
                found = o;
        }
    }
    // With no other candidate the object keeps the focus.
    if (!found)
        found = obj;
    if (found && found->Type == Scrollable)
        return gui_list_prev(found, nullptr);
    return found;
}

// ---------------------------------------------------------------- drawing
void GUI_DrawBackground(u16 x, u16 y, u16 w, u16 h)
{
    if (w == 0 || h == 0)
        return;
    // During a full redraw the whole screen is repainted once; partial restores are dropped.
    if (FullRedraw != REDRAW_ONLY_DIRTY && !(w == LCD_WIDTH && h == LCD_HEIGHT))
        return;
    // An open dialog is the background of what lies inside it; the page
    // around it keeps the background picture.
    const struct guiBox *d = objDIALOG ? &objDIALOG->box : nullptr;
    if (d && x >= d->x && y >= d->y && x + w <= d->x + d->width && y + h <= d->y + d->height)
        GUI_DialogDrawBackground(x, y, w, h);
    else
        LCD_DrawWindowedImageFromFile(x, y, BACKGROUND_FILE, (s16)w, (s16)h, x, y);
}

void GUI_DrawImageHelper(u16 x, u16 y, const struct ImageMap *map, u8 idx)
{
    if (!map)
        return;
    // Frames are stacked downwards: index 1 of a 16 high strip with y_off 0 starts at row 16.
    LCD_DrawWindowedImageFromFile(x, y, map->file, (s16)map->width, (s16)map->height, map->x_off,
                                  (u16)(map->y_off + map->height * idx));
}

static void draw_focus_frame(const guiObject_t *obj)
{
    const struct guiBox *b = &obj->box;
    // Draws nested one-pixel rectangles inwards. A width of 2 on a 96 by 24 box gives 96 by 24 and
    // then 94 by 22; on a box too small for the full width the loop stops early.
    for (int i = 0; i < Display.select_width; i++) {
        int w = b->width - 2 * i;
        int h = b->height - 2 * i;
        if (w <= 0 || h <= 0)
            break;
        LCD_DrawRect((u16)(b->x + i), (u16)(b->y + i), (u16)w, (u16)h, Display.select_color);
    }
}

void GUI_DrawObject(guiObject_t *obj)
{
    if (const guiWidget *w = gui_widget(obj); w->draw)
        w->draw(obj);
    // Drawn after the widget so that the frame lies on top. A list gets no frame because its
    // selected row shows the focus.
    if (obj == objSELECTED && obj->Type != Scrollable)
        draw_focus_frame(obj);
    // Cleared last, so a dirty mark the widget sets on itself while drawing is dropped.
    obj->flags &= (u8)~OBJFLAG_DIRTY;
}

void GUI_DrawObjects(void)
{
    for (guiObject_t *o = objHEAD; o; o = o->next) {
        // Hidden objects only lose their mark: GUI_DrawScreen has just painted the whole
        // background, so nothing of them is left to erase.
        if (OBJ_IS_HIDDEN(o))
            o->flags &= (u8)~OBJFLAG_DIRTY;
        else
            GUI_DrawObject(o);
    }
}

void GUI_DrawScreen(void)
{
    GUI_DrawBackground(0, 0, LCD_WIDTH, LCD_HEIGHT);
    // Any value but REDRAW_ONLY_DIRTY makes GUI_DrawBackground ignore partial restores and makes a
    // dialog paint its whole frame while the objects are drawn. It is reset only after the last
    // object.
    FullRedraw = REDRAW_IF_NOT_MODAL;
    GUI_DrawObjects();
    FullRedraw = REDRAW_ONLY_DIRTY;
    LCD_ForceUpdate();
}

// Refreshes from list onwards, or from the modal object or the head when list is null. It calls
// itself for the rows of a scrollable list; by then FullRedraw is already REDRAW_ONLY_DIRTY, so
// the full-screen branch is not taken again.
void GUI_RefreshList(guiObject_t *list)
{
    guiObject_t *modal = GUI_IsModal();
    if (FullRedraw != REDRAW_ONLY_DIRTY) {
        if (!modal || modal->Type != Dialog || FullRedraw == REDRAW_EVERYTHING) {
            GUI_DrawScreen();
            return;
        }
        // Under an open dialog only the dialog and what follows it are drawn.
        FullRedraw = REDRAW_ONLY_DIRTY;
    }
    guiObject_t *start = list ? list : (modal ? modal : objHEAD);
    // Hidden objects are erased in a pass of their own, so that restoring their background cannot
    // wipe out a visible object drawn in the same refresh.
    for (guiObject_t *o = start; o; o = o->next) {
        if (OBJ_IS_HIDDEN(o) && OBJ_IS_DIRTY(o)) {
            GUI_DrawBackground(o->box.x, o->box.y, o->box.width, o->box.height);
            o->flags &= (u8)~OBJFLAG_DIRTY;
        }
    }
    for (guiObject_t *o = start; o; o = o->next) {
        if (OBJ_IS_HIDDEN(o))
            continue;
        if (guiObject_t *rows = gui_list_rows(o)) {
            GUI_RefreshList(rows);
        } else if (OBJ_IS_DIRTY(o)) {
            // A transparent widget does not cover its whole box, so its old look has to be cleared
            // first.
            if (OBJ_IS_TRANSPARENT(o))
                GUI_DrawBackground(o->box.x, o->box.y, o->box.width, o->box.height);
            GUI_DrawObject(o);
        }
    }
}

void GUI_RefreshScreen(void)
{
    GUI_RefreshList(nullptr);
    LCD_ForceUpdate();
}

// ---------------------------------------------------------------- buttons and inputs
u8 GUI_ObjButton(guiObject_t *obj, u32 buttons, u32 flags)
{
    // Translates the event flags into the press_type the widgets use; release wins if both flags
    // are set.
    s8 press_type = (flags & BUTTON_RELEASE) ? -1 : (flags & BUTTON_LONGPRESS) ? 1 : 0;
    if (OBJ_IS_HIDDEN(obj))
        return 0;
    const guiWidget *w = gui_widget(obj);
    return w->button ? w->button(obj, buttons, press_type) : 0;
}

static void drop_focus(void)
{
    // Expects a selected object: the pointer is used without a test, and the only caller checks it
    // first.
    OBJ_SET_DIRTY(objSELECTED);
    objSELECTED = nullptr;
    if (select_notify)
        select_notify(nullptr);
}

// Serves both the page and the modal registration and returns 1 for an event that was used. While
// something is modal, keys the focused widget ignores also count as used, so they do not reach the
// page.
static u32 handle_buttons(u32 buttons, u32 flags, void *data)
{
    (void)data;
    u32 modal = GUI_IsModal() ? 1 : 0;
    const bool release = flags & BUTTON_RELEASE;
    const bool longpress = flags & BUTTON_LONGPRESS;

    if (objACTIVE) {
        // Editing mode: up and down step the value.
        if (buttons & GUI_BUT_UP)
            buttons = (buttons & ~GUI_BUT_UP) | GUI_BUT_LEFT;
        if (buttons & GUI_BUT_DOWN)
            buttons = (buttons & ~GUI_BUT_DOWN) | GUI_BUT_RIGHT;
        // The selector shows editing mode, so it is redrawn when the mode ends.
        if ((buttons & GUI_BUT_ENTER) && release) {
            // Enter ends editing but is not used up here: it goes on to the selector as a normal
            // release. Exit below stops at once, so it does not also drop the focus or cancel a
            // dialog.
            OBJ_SET_DIRTY(objACTIVE);
            objACTIVE = nullptr;
        } else if ((buttons & GUI_BUT_EXIT) && release) {
            OBJ_SET_DIRTY(objACTIVE);
            objACTIVE = nullptr;
            return 1;
        }
    } else if (objSELECTED && objSELECTED->Type == TextSelect && (buttons & GUI_BUT_ENTER)) {
        // The first enter on a value selector only starts editing mode.
        if (release) {
            // Editing starts on the release. If it started on the press, the release of the same
            // enter would end it again in the branch above.
            objACTIVE = objSELECTED;
            OBJ_SET_DIRTY(objACTIVE);
        }
        return 1;
    }

    if (buttons & (GUI_BUT_LEFT | GUI_BUT_RIGHT | GUI_BUT_ENTER)) {
        if (objSELECTED)
            return (GUI_ObjButton(objSELECTED, buttons, flags) || modal) ? 1 : 0;
        return modal;
    }
    // The focus moves on a release or a long press; the plain press falls through to the end and
    // is only marked as used.
    if ((release || longpress) && (buttons & (GUI_BUT_UP | GUI_BUT_DOWN))) {
        guiObject_t *obj;
        // With nothing selected, both directions search forward from the start.
        if ((buttons & GUI_BUT_DOWN) || !objSELECTED)
            obj = GUI_GetNextSelectable(objSELECTED);
        else
            obj = GUI_GetPrevSelectable(objSELECTED);
        if (obj && obj != objSELECTED)
            GUI_SetSelected(obj);
        return 1;
    }
    if (release && (buttons & GUI_BUT_EXIT) && objSELECTED) {
        // Exit first leaves the dialog or the focus. Once nothing is selected, the test further
        // down lets an exit press through to the page.
        if (objDIALOG)
            gui_dialog_cancel();
        else
            drop_focus();
        return 1;
    }
    if (release || longpress)
        return 1;
    if ((buttons & GUI_BUT_EXIT) && !objSELECTED)
        return modal;
    return 1;
}

void GUI_HandleButtons(u8 enable)
{
    if (enable)
        BUTTON_RegisterCallback(&button_action, GUI_NAV_BUTTONS,
                                BUTTON_PRESS | BUTTON_RELEASE | BUTTON_LONGPRESS | BUTTON_PRIORITY,
                                handle_buttons, nullptr);
    else
        BUTTON_UnregisterCallback(&button_action);
}

void GUI_HandleModalButtons(u8 enable)
{
    // The mask takes in every button, not just the navigation keys. Those handle_buttons has no
    // use for reach its final return and are reported as used, which keeps them from the page
    // behind the dialog.
    if (enable)
        BUTTON_RegisterCallback(&button_modalaction, 0xFFFFFFFFu,
                                BUTTON_PRESS | BUTTON_RELEASE | BUTTON_LONGPRESS | BUTTON_PRIORITY,
                                handle_buttons, nullptr);
    else
        BUTTON_UnregisterCallback(&button_modalaction);
}

// Reports the keys that handle_buttons currently turns into left and right, or 0 outside editing
// mode.
u32 GUI_GetRemappedButtons(void)
{
    return objACTIVE ? (GUI_BUT_UP | GUI_BUT_DOWN) : 0;
}

// ---------------------------------------------------------------- touch
static bool area_holds(guiObject_t *obj, const struct touch *coords)
{
    // The right and lower edges are exclusive: a box at x 10 that is 20 wide holds x 10 to 29. An
    // object that covers the screen holds every point on it, whatever its own box is.
    const struct guiBox area = GUI_ObjectArea(obj);
    return coords->x >= area.x && coords->x < area.x + area.width && coords->y >= area.y &&
           coords->y < area.y + area.height;
}

// The object a touch at coords goes to: the first visible one from list (none:
// the modal object or the head) whose area holds the point and that takes
// touches; a list hands the search to its rows.
static guiObject_t *touch_target(const struct touch *coords, guiObject_t *list)
{
    guiObject_t *modal = list ? nullptr : GUI_IsModal();
    for (guiObject_t *o = list ? list : (modal ? modal : objHEAD); o; o = o->next) {
        if (OBJ_IS_HIDDEN(o) || !area_holds(o, coords))
            continue;
        if (guiObject_t *rows = gui_list_rows(o)) {
            if (guiObject_t *hit = touch_target(coords, rows))
                return hit;
            // A list without a fitting row does not end the search; an object behind it may still
            // take the touch.
            continue;
        }
        const guiWidget *w = gui_widget(o);
        if (w->touch && (!w->touchable || w->touchable(o)))
            return o;
    }
    return nullptr;
}

u8 GUI_CheckTouch(struct touch *coords, u8 long_press)
{
    guiObject_t *obj = touch_target(coords, nullptr);
    if (long_press) {
        // A long press repeats on the pressed object only while the finger stays on it.
        if (!obj || obj != objTOUCHHELD || obj != objTOUCHED)
            return 0;
        touch_coords = *coords;
        gui_widget(obj)->touch(obj, coords, 1);
        return 1;
    }
    // Also stored when nothing was hit, so that the release of this touch does nothing.
    objTOUCHHELD = obj;
    if (!obj)
        return 0;
    // Another object pressed before loses its pressed look.
    if (objTOUCHED && objTOUCHED != obj)
        OBJ_SET_DIRTY(objTOUCHED);
    // Set before the touch call so that the widget already counts as pressed when it marks itself
    // for redrawing.
    objTOUCHED = obj;
    touch_coords = *coords;
    gui_widget(obj)->touch(obj, coords, 0);
    return 1;
}

void GUI_TouchRelease(void)
{
    guiObject_t *obj = objTOUCHHELD;
    // Cleared before the widget acts, so its callback finds no touch still held.
    objTOUCHHELD = nullptr;
    // Nothing when the press hit nothing, or its object was removed or pressed otherwise since.
    if (!obj || obj != objTOUCHED)
        return;
    // A release brings no position of its own, so the last pressed one is handed over. objTOUCHED
    // still points to the object here, because the button action receives it as its argument.
    gui_widget(obj)->touch(obj, &touch_coords, -1);
    // The release callback may have removed the object; a remaining one is drawn released.
    if (objTOUCHED == obj) {
        // If the callback removed the object, GUI_RemoveObj has already cleared objTOUCHED, so
        // this part is skipped and the object is not touched again.
        objTOUCHED = nullptr;
        OBJ_SET_DIRTY(obj);
    }
}

// ---------------------------------------------------------------- describing the screen
static void walk(guiObject_t *list, void (*cb)(guiObject_t *obj, void *data), void *data)
{
    // Reports an object before its rows and leaves out a hidden list together with them. A null
    // list ends the recursion at once.
    for (guiObject_t *o = list; o; o = o->next) {
        if (OBJ_IS_HIDDEN(o))
            continue;
        cb(o, data);
        walk(gui_list_rows(o), cb, data);
    }
}

void GUI_WalkObjects(void (*cb)(guiObject_t *obj, void *data), void *data)
{
    // A modal object that paints the whole screen hides everything before it.
    guiObject_t *modal = GUI_IsModal();
    // A dialog does not cover the screen, so the page behind it is still reported along with it.
    walk(modal && gui_widget(modal)->covers_screen ? modal : objHEAD, cb, data);
}

const char *GUI_ObjectKind(guiObject_t *obj)
{
    return gui_widget(obj)->kind;
}

void GUI_ObjectText(guiObject_t *obj, char *buf, int len)
{
    if (len <= 0)
        return;
    // Emptied first, so a widget without a text function gives an empty string and not old buffer
    // content.
    buf[0] = '\0';
    if (const guiWidget *w = gui_widget(obj); w->text)
        w->text(obj, buf, len);
}

u8 GUI_ObjectFlags(guiObject_t *obj)
{
    const guiWidget *w = gui_widget(obj);
    u8 flags = 0;
    if (obj == objSELECTED)
        flags |= GUI_OBJ_SELECTED;
    // A widget type without a disabled function counts as enabled.
    if (w->disabled && w->disabled(obj))
        flags |= GUI_OBJ_DISABLED;
    if (obj->flags & OBJFLAG_MODAL)
        flags |= GUI_OBJ_MODAL;
    if (obj == objACTIVE)
        flags |= GUI_OBJ_EDITING;
    return flags;
}

struct guiBox GUI_ObjectArea(guiObject_t *obj)
{
    // For such a widget the stored box does not limit where touches are taken, as area_holds
    // relies on this area.
    if (gui_widget(obj)->covers_screen)
        return {0, 0, LCD_WIDTH, LCD_HEIGHT};
    return obj->box;
}
