#ifndef GUI_SCROLLABLE_H
#define GUI_SCROLLABLE_H
// Scrollable lists: a window of rows built on demand by the page, with its scrollbar.

#include "gui/gui.h"
#include "gui/scrollbar.h"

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
GUI_CHECK_WIDGET(guiScrollable_t);

// Creates a list of item_count rows built on demand by row_cb, with its scrollbar.
guiObject_t *GUI_CreateScrollable(guiScrollable_t *scrollable, u16 x, u16 y, u16 width, u16 height,
                                  u8 row_height, u8 item_count,
                                  void (*row_cb)(int absrow, int relrow, int y, void *data),
                                  guiObject_t *(*getobj_cb)(int relrow, int col, void *data),
                                  int (*size_cb)(int absrow, void *data), void *data);
// Draws the row objects of the window.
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
// The first row shown.
u8 GUI_ScrollableCurrentRow(guiScrollable_t *scrollable);
// The number of rows in the window.
u8 GUI_ScrollableVisibleRows(guiScrollable_t *scrollable);

#endif
