// Scrollable lists: only the rows in view exist as objects, built by the
// page's row callback in a list of their own; the focus moves from row to
// row and the window scrolls as it leaves the view.
#include <cstring>

#include "gui/scrollable.h"

#include "gui/gui_private.h"

// Shows a list through a window of row objects, which hang on the list's own head and not on the
// main objHEAD list. create_scrollable_objs builds that window: it sets cur_row, drops the old
// rows, lets row_cb create new ones while objHEAD is swapped, then updates the scrollbar. Focus
// steps go through set_selected_abs_row_col, which rebuilds when the wanted row is out of view,
// while gui_list_scroll moves the window itself. Row numbers are absolute unless passed to
// getobj_cb. A rebuild removes the old row objects, so pointers to them must not be kept across
// it.
#define SCROLLBAR_WIDTH 16

// ---------------------------------------------------------------- helpers
static int row_units(guiScrollable_t *s, int row)
{
    return s->size_cb ? s->size_cb(row, s->cb_data) : 1;
}

static bool is_visible_selectable(const guiObject_t *obj)
{
    return !OBJ_IS_HIDDEN(obj) && OBJ_IS_SELECTABLE(obj);
}

static bool has_selectable(guiScrollable_t *s)
{
    for (guiObject_t *o = s->head; o; o = o->next) {
        if (is_visible_selectable(o))
            return true;
    }
    return false;
}

// The first row to show so that target is in view, scrolling down as little as possible.
static int adjust_row(guiScrollable_t *s, int target)
{
    if (s->item_count == 0)
        return 0;
    if (target < 0)
        target = 0;
    if (target >= s->item_count)
        target = s->item_count - 1;
    // A row at or above the window's top becomes the first row itself.
    if (target <= s->cur_row)
        return target;
    // Tries each later first row until target fits completely. With a box of 100, rows of 20 and
    // cur_row 0, target 5 fails for first 0, which shows rows 0 to 4, and succeeds for first 1.
    for (int first = s->cur_row; first < s->item_count; first++) {
        int height = 0;
        int last = first - 1;
        for (int r = first; r < s->item_count; r++) {
            height += s->row_height * row_units(s, r);
            if (height > s->header.box.height)
                break;
            last = r;
        }
        if (last >= target)
            return first;
    }
    return target;
}

// The largest first row that still fills the window: the last rows that fit in the box.
static int last_first_row(guiScrollable_t *s)
{
    int height = 0;
    for (int r = s->item_count - 1; r >= 0; r--) {
        height += s->row_height * row_units(s, r);
        // The row after the first one that does not fit is the answer. With 10 rows of 20 in a box
        // of 100, rows 9 to 5 fill it and row 4 overflows, giving 5.
        if (height > s->header.box.height)
            return r + 1 < s->item_count ? r + 1 : r;
    }
    return 0;
}

// Builds the window: row < 0 asks for -row as the exact first row, row >= 0 for row to be shown.
static void create_scrollable_objs(guiScrollable_t *s, int row)
{
    // An exact request for row 0 arrives as 0, not as a negative number, but adjust_row returns 0
    // for it as well.
    const int first = row < 0 ? -row : adjust_row(s, row);
    // An unchanged window keeps its objects. To force a rebuild at the same row, the rows have to
    // be removed first, which sets head to null.
    if (s->head && s->cur_row == first)
        return;
    s->cur_row = (u8)first;
    GUI_RemoveScrollableObjs(s);

    // Rows are built in an empty list while the main list is set aside.
    guiObject_t *main_list = objHEAD;
    objHEAD = nullptr;
    const int bottom = s->header.box.y + s->header.box.height;
    int y = s->header.box.y;
    int count = 0;
    guiObject_t *tail = nullptr;
    for (int r = s->cur_row; y < bottom && r < s->item_count && count < s->max_visible_rows; r++) {
        s->row_cb(r, count, y, s->cb_data);
        // New objects are expected at the end of the list, so the row's first one follows the old
        // tail. Each row should create at least one object, because the lookups count rows by
        // OBJFLAG_ROW_START.
        guiObject_t *first_obj = tail ? tail->next : objHEAD;
        if (first_obj) {
            first_obj->flags |= OBJFLAG_ROW_START;
            tail = first_obj;
            while (tail->next)
                tail = tail->next;
        }
        y += s->row_height * row_units(s, r);
        // A row reaching too far below the list is built but not counted.
        if (y - bottom > s->row_height - 4)
            break;
        count++;
    }
    s->visible_rows = s->selectable_rows = (u8)count;
    s->head = objHEAD;
    // The page's own objects hang on this pointer, so it has to be restored before the scrollbar
    // is handled.
    objHEAD = main_list;
    // gui_list_scroll uses this flag to tell whether the focus is on a row object.
    for (guiObject_t *o = s->head; o; o = o->next)
        o->flags |= OBJFLAG_IN_LIST;

    if (s->visible_rows >= s->item_count) {
        GUI_SetHidden(&s->scrollbar.header, 1);
        return;
    }
    GUI_SetHidden(&s->scrollbar.header, 0);
    u8 pos;
    // Both ends are pinned, because the middle row used in between would not reach them: with
    // cur_row 3 and 5 visible rows it gives 3 + 5 / 2 = 5.
    if (s->cur_row == 0)
        pos = 0;
    else if (s->cur_row + s->visible_rows >= s->item_count)
        pos = (u8)(s->item_count - 1);
    else
        pos = (u8)(s->cur_row + s->visible_rows / 2);
    GUI_SetScrollbar(&s->scrollbar, pos);
}

// The selectable object at column col (col < 0: the last one) of a shown row.
static guiObject_t *get_selectable_obj(guiScrollable_t *s, int row, int col)
{
    // Starts one row early, since the first object carries the row-start flag and moves r to
    // cur_row.
    int r = s->cur_row - 1;
    int c = 0;
    guiObject_t *last = nullptr;
    for (guiObject_t *o = s->head; o; o = o->next) {
        if (OBJ_IS_ROWSTART(o)) {
            r++;
            if (r > row)
                break;
        }
        if (r != row || !is_visible_selectable(o))
            continue;
        // A negative col matches no count, so the walk runs to the end of the row and last holds
        // its final selectable object.
        if (c == col)
            return o;
        last = o;
        c++;
    }
    return col < 0 ? last : nullptr;
}

// Absolute row and column of a row object; false when it is not one.
static bool get_obj_row_col(guiScrollable_t *s, guiObject_t *obj, int *row, int *col)
{
    int r = s->cur_row - 1;
    int c = 0;
    for (guiObject_t *o = s->head; o; o = o->next) {
        if (OBJ_IS_ROWSTART(o)) {
            r++;
            c = 0;
        }
        // The match comes before the selectable test, so a hidden object is found too; its column
        // is the number of selectable objects before it in the row.
        if (o == obj) {
            *row = r;
            *col = c;
            return true;
        }
        if (is_visible_selectable(o))
            c++;
    }
    return false;
}

static guiObject_t *set_selected_abs_row_col(guiScrollable_t *s, int row, int col)
{
    // A column before the first means the end of the row above: left of row 4, column 0 is the
    // last object of row 3.
    if (col < 0)
        row--;
    if (row < 0 || row >= s->item_count)
        return nullptr;
    if (row >= s->cur_row && row < s->cur_row + s->visible_rows) {
        guiObject_t *obj = get_selectable_obj(s, row, col);
        if (obj)
            return obj;
        // No object at that column moves on to the start of the next row, so a step past the last
        // object of row 4 lands on row 5, column 0.
        row++;
        col = 0;
        if (row >= s->item_count)
            return nullptr;
    }
    create_scrollable_objs(s, row);
    return get_selectable_obj(s, row, col);
}

// ---------------------------------------------------------------- public
guiObject_t *GUI_CreateScrollable(guiScrollable_t *scrollable, u16 x, u16 y, u16 width, u16 height,
                                  u8 row_height, u8 item_count,
                                  void (*row_cb)(int absrow, int relrow, int y, void *data),
                                  guiObject_t *(*getobj_cb)(int relrow, int col, void *data),
                                  int (*size_cb)(int absrow, void *data), void *data)
{
    guiObject_t *obj = &scrollable->header;
    memset(scrollable, 0, sizeof(*scrollable));
    scrollable->row_cb = row_cb;
    scrollable->getobj_cb = getobj_cb;
    scrollable->size_cb = size_cb;
    scrollable->cb_data = data;
    scrollable->item_count = item_count;
    scrollable->row_height = row_height;
    // Rounds to the nearest count, so a box of 110 with rows of 30 allows (110 + 15) / 30 = 4. A
    // row_height of 0 gives no rows instead of a division by zero.
    int max_rows = row_height ? (height + row_height / 2) / row_height : 0;
    scrollable->max_visible_rows = (u8)(max_rows > item_count ? item_count : max_rows);
    // The box leaves out the strip for the scrollbar, and the test keeps a narrow width from
    // wrapping around.
    obj->box = {x, y, (u16)(width > SCROLLBAR_WIDTH ? width - SCROLLBAR_WIDTH : 0), height};
    obj->Type = Scrollable;
    obj->flags |= OBJFLAG_SELECTABLE;
    connect_object(obj);

    // Has to exist before the first window is built, which hides it or sets its position.
    GUI_CreateScrollbar(&scrollable->scrollbar, (u16)(x + width - SCROLLBAR_WIDTH), y, height, item_count, obj,
                        nullptr, nullptr);
    create_scrollable_objs(scrollable, 0);
    // A list of plain rows takes the focus itself, so that up and down scroll it.
    if (!has_selectable(scrollable))
        objSELECTED = obj;
    return obj;
}

// Swaps the row list in as the main list so that GUI_DrawObjects works on the rows, then puts the
// main list back.
void GUI_DrawScrollable(guiScrollable_t *scrollable)
{
    guiObject_t *main_list = objHEAD;
    objHEAD = scrollable->head;
    GUI_DrawObjects();
    objHEAD = main_list;
}

void GUI_RemoveScrollableObjs(guiScrollable_t *scrollable)
{
    guiObject_t *main_list = objHEAD;
    objHEAD = scrollable->head;
    GUI_RemoveAllObjects();
    objHEAD = main_list;
    scrollable->head = nullptr;
}

guiObject_t *GUI_ScrollableGetNextSelectable(guiScrollable_t *scrollable, guiObject_t *obj)
{
    int row, col;
    if (obj) {
        if (!get_obj_row_col(scrollable, obj, &row, &col))
            return nullptr;
        return set_selected_abs_row_col(scrollable, row, col + 1);
    }
    if (!has_selectable(scrollable)) {
        // With nothing to select, the step scrolls: asking for the first row below the window
        // moves it down just far enough to show that row.
        int target = scrollable->cur_row + scrollable->visible_rows;
        if (target > scrollable->item_count - 1)
            target = scrollable->item_count - 1;
        create_scrollable_objs(scrollable, target);
        return nullptr;
    }
    return set_selected_abs_row_col(scrollable, 0, 0);
}

guiObject_t *GUI_ScrollableGetPrevSelectable(guiScrollable_t *scrollable, guiObject_t *obj)
{
    int row, col;
    if (obj) {
        if (!get_obj_row_col(scrollable, obj, &row, &col))
            return nullptr;
        return set_selected_abs_row_col(scrollable, row, col - 1);
    }
    if (!has_selectable(scrollable)) {
        const int first = scrollable->cur_row > 0 ? scrollable->cur_row - 1 : 0;
        create_scrollable_objs(scrollable, -first);
        return nullptr;
    }
    // The row past the end with column -1 resolves to the last selectable object of the last row.
    return set_selected_abs_row_col(scrollable, scrollable->item_count, -1);
}

guiScrollable_t *GUI_FindScrollableParent(guiObject_t *obj)
{
    for (guiObject_t *o = objHEAD; o; o = o->next) {
        if (o->Type != Scrollable)
            continue;
        for (guiObject_t *r = ((guiScrollable_t *)o)->head; r; r = r->next) {
            if (r == obj)
                return (guiScrollable_t *)o;
        }
    }
    return nullptr;
}

guiObject_t *GUI_ShowScrollableRowCol(guiScrollable_t *scrollable, int row, int col)
{
    return set_selected_abs_row_col(scrollable, row, col);
}

int GUI_ScrollableGetObjRowOffset(guiScrollable_t *scrollable, guiObject_t *obj)
{
    int idx = 0;
    for (guiObject_t *o = scrollable->head; o; o = o->next) {
        if (!is_visible_selectable(o))
            continue;
        // Packs the first row and the index among the window's selectable objects into one number:
        // cur_row 3 and index 4 give 3 * 256 + 4 = 772. An object that is not found gives index 0.
        if (o == obj)
            return scrollable->cur_row * 256 + idx;
        idx++;
    }
    return scrollable->cur_row * 256;
}

guiObject_t *GUI_ShowScrollableRowOffset(guiScrollable_t *scrollable, int row_idx)
{
    // Undoes that packing: 772 / 256 restores first row 3 and 772 % 256 index 4. If fewer objects
    // are selectable now, the last one is returned, or null when there are none.
    create_scrollable_objs(scrollable, -(row_idx / 256));
    const int wanted = row_idx % 256;
    int idx = 0;
    guiObject_t *last = nullptr;
    for (guiObject_t *o = scrollable->head; o; o = o->next) {
        if (!is_visible_selectable(o))
            continue;
        if (idx == wanted)
            return o;
        last = o;
        idx++;
    }
    return last;
}

guiObject_t *GUI_GetScrollableObj(guiScrollable_t *scrollable, int row, int col)
{
    if (!scrollable->getobj_cb || row < scrollable->cur_row || row >= scrollable->cur_row + scrollable->visible_rows)
        return nullptr;
    // getobj_cb counts rows from the top of the window, so absolute row 7 with cur_row 5 is passed
    // as 2.
    return scrollable->getobj_cb(row - scrollable->cur_row, col, scrollable->cb_data);
}

u8 GUI_ScrollableCurrentRow(guiScrollable_t *scrollable)
{
    return scrollable->cur_row;
}

u8 GUI_ScrollableVisibleRows(guiScrollable_t *scrollable)
{
    return scrollable->visible_rows;
}

// ---------------------------------------------------------------- hooks for the object system
guiObject_t *gui_list_rows(guiObject_t *obj)
{
    return obj->Type == Scrollable ? ((guiScrollable_t *)obj)->head : nullptr;
}

guiObject_t *gui_list_of(guiObject_t *obj)
{
    guiScrollable_t *list = GUI_FindScrollableParent(obj);
    return list ? &list->header : nullptr;
}

guiObject_t *gui_list_next(guiObject_t *list, guiObject_t *obj)
{
    return GUI_ScrollableGetNextSelectable((guiScrollable_t *)list, obj);
}

guiObject_t *gui_list_prev(guiObject_t *list, guiObject_t *obj)
{
    return GUI_ScrollableGetPrevSelectable((guiScrollable_t *)list, obj);
}

void gui_list_scroll(guiObject_t *list, int dir)
{
    guiScrollable_t *s = (guiScrollable_t *)list;
    // A dir of 2 or -2 scrolls by a page less one row, so one row stays in view: 5 visible rows
    // move by 4.
    const int rows = (dir == 2 || dir == -2) ? (s->visible_rows > 1 ? s->visible_rows - 1 : 1) : 1;
    int first = s->cur_row + (dir < 0 ? -rows : rows);
    const int last_first = last_first_row(s);
    // The upper limit keeps the last page full instead of scrolling into empty space.
    if (first > last_first)
        first = last_first;
    if (first < 0)
        first = 0;
    if (first == s->cur_row)
        return;
    // A focus among the rows goes down with them; it moves to the first selectable row shown.
    const bool had_focus = objSELECTED && (objSELECTED->flags & OBJFLAG_IN_LIST) &&
                           GUI_FindScrollableParent(objSELECTED) == s;
    // The focus is checked before this call, since afterwards the old object is no longer among
    // the rows.
    create_scrollable_objs(s, -first);
    if (!had_focus)
        return;
    for (guiObject_t *o = s->head; o; o = o->next) {
        if (is_visible_selectable(o)) {
            GUI_SetSelected(o);
            return;
        }
    }
}

// ---------------------------------------------------------------- descriptor
static void scrollable_draw(guiObject_t *obj)
{
    GUI_DrawScrollable((guiScrollable_t *)obj);
}

// The list takes its row objects and its scrollbar with it.
static void scrollable_remove(guiObject_t *obj)
{
    guiScrollable_t *scrollable = (guiScrollable_t *)obj;
    GUI_RemoveScrollableObjs(scrollable);
    GUI_RemoveObj(&scrollable->scrollbar.header);
}

constexpr guiWidget gui_scrollable_widget = {
    .kind = "scrollable",
    .draw = scrollable_draw,
    .button = nullptr,
    .touchable = nullptr,
    .touch = nullptr,
    .remove = scrollable_remove,
    .text = nullptr,
    .disabled = nullptr,
    .covers_screen = false,
};
