#ifndef REORDER_LIST_H
#define REORDER_LIST_H
// Reordering, copying, inserting and removing the entries of a short list.
// The opening page gives its list, the reorder page starts it as the
// identity order and, on "Save", hands it back: entry j is the 1-based item
// now standing at position j, 255 a new item, 0 an unused slot after the end.

#include "gui/button.h"
#include "gui/gui.h"
#include "gui/label.h"
#include "gui/scrollable.h"
#include "gui/textselect.h"

#define REORDER_NEW_ITEM 255
#define REORDER_ROWS 8              // rows on screen at once

struct reorder_obj {
    guiButton_t up;
    guiButton_t down;
    guiTextSelect_t value;      // the current entry
    guiTextSelect_t copy;       // the copy target
    guiButton_t apply;          // "Copy To"
    guiButton_t insert;
    guiButton_t remove;
    guiButton_t save;
    guiLabel_t name[REORDER_ROWS];
    guiScrollable_t scrollable;
};

// The list being reordered and what to do with it.
struct reorder_list {
    void (*return_page)(u8 *list);      // gets the new order on "Save"
    const char *(*text_cb)(u8 entry);   // text of an entry value
    u8 *list;                           // the caller's list
    u8 count;                           // entries in use
    u8 selected;                        // the current entry
    u8 max;                             // capacity
    u8 copyto;                          // the copy target
};
extern struct reorder_list rl;

// Opens the reorder page on list (count entries, selected current; room for
// max(max_allowed, count) entries); max_allowed 0: no inserting or removing.
void PAGE_ShowReorderList(u8 *list, u8 count, u8 selected, u8 max_allowed, const char *(*text_cb)(u8 entry),
                          void (*return_page)(u8 *list));
// Enters PAGEID_REORDER.
void PAGE_ReorderInit(int page);
// Back to power-on: no list has been given.
void PAGE_ReorderPowerOn(void);

#endif
