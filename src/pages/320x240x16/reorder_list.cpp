// Reordering, copying, inserting and removing the entries of a short list.
#include "pages/320x240x16/reorder_list.h"

#include <cstring>

#include "config/language.h"
#include "gui/theme.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"

// Edits the caller's array in place through the shared rl, which PAGE_ShowReorderList fills before
// it pushes the page. PAGE_ReorderInit numbers the entries, the buttons then move, overwrite,
// insert or drop values, and the two selectors change only the indexes selected and copyto. Save
// alone passes the array to return_page; leaving in another way skips that call, although the
// array has already been rewritten.
struct reorder_list rl;

namespace {
constexpr u16 LIST_X = 112;
constexpr u16 LIST_Y = 40;
constexpr u16 LIST_W = 200;
constexpr u16 LIST_H = 192;
// 192 pixels at 24 per row make 8 rows, which has to match REORDER_ROWS.
constexpr u8 ROW_H = 24;

// Set by PAGE_ShowReorderList until the page takes the list.
bool armed;
// The page shown works on a list given by another page.
bool active;
struct LabelDesc listbox;

struct reorder_obj &gp()
{
    return gui_objs.u.reorder;
}

// The text of entry idx of the first end entries (empty from end on).
const char *entry_text(unsigned idx, unsigned end)
{
    // An inactive page has a null rl.list, so this test must come before the read. Rows pass
    // rl.max as the end, so text_cb also gets 0 for unused slots, and 255 for inserted items.
    if (!active || idx >= end || !rl.text_cb)
        return "";
    const char *text = rl.text_cb(rl.list[idx]);
    return text ? text : "";
}

// A row of the list shows every slot, also those after the last entry.
const char *row_text(guiObject_t *, const void *data)
{
    return entry_text((unsigned)(uintptr_t)data, rl.max);
}

void row_cb(int absrow, int relrow, int y, void *)
{
    // relrow indexes the fixed name array, so rows outside 0 to 7 are dropped. The label carries
    // absrow instead: scrolled down by 3, label 0 shows slot 3.
    if (relrow < 0 || relrow >= REORDER_ROWS)
        return;
    GUI_CreateLabelBox(&gp().name[relrow], LIST_X, (u16)y, 184, ROW_H, &listbox, row_text, nullptr,
                       (const void *)(uintptr_t)absrow);
}

// Ends every button: the selectors, the list and its rows are drawn again,
// and the list keeps the current entry in view.
void redraw_all(u8 old_selected)
{
    if (rl.count && rl.selected != old_selected)
        GUI_ShowScrollableRowCol(&gp().scrollable, rl.selected, 0);
    GUI_Redraw(&gp().value);
    GUI_Redraw(&gp().copy);
    GUI_Redraw(&gp().scrollable);
    const unsigned shown = GUI_ScrollableVisibleRows(&gp().scrollable);
    for (unsigned r = 0; r < shown && r < REORDER_ROWS; r++)
        GUI_Redraw(&gp().name[r]);
}

const char *selected_cb(guiObject_t *, int dir, void *)
{
    // Without entries the range would run from 0 to -1.
    if (!rl.count)
        return "";
    int changed = 0;
    rl.selected = (u8)GUI_TextSelectHelper(rl.selected, 0, rl.count - 1, dir, 1, 5, &changed);
    if (changed)
        GUI_ShowScrollableRowCol(&gp().scrollable, rl.selected, 0);
    return entry_text(rl.selected, rl.count);
}

const char *copyto_cb(guiObject_t *, int dir, void *)
{
    if (!rl.count)
        return "";
    rl.copyto = (u8)GUI_TextSelectHelper(rl.copyto, 0, rl.count - 1, dir, 1, 5, nullptr);
    return entry_text(rl.copyto, rl.count);
}

void swap(unsigned a, unsigned b)
{
    const u8 t = rl.list[a];
    rl.list[a] = rl.list[b];
    rl.list[b] = t;
}

void up_cb(guiObject_t *, const void *)
{
    const u8 old = rl.selected;
    // The selection follows the moved entry, so repeated presses carry it on: 1 2 3 with selected
    // 2 becomes 1 3 2, then 3 1 2.
    if (active && rl.selected > 0) {
        swap(rl.selected - 1u, rl.selected);
        rl.selected--;
    }
    redraw_all(old);
}

void down_cb(guiObject_t *, const void *)
{
    const u8 old = rl.selected;
    if (active && rl.selected + 1 < rl.count) {
        swap(rl.selected, rl.selected + 1u);
        rl.selected++;
    }
    redraw_all(old);
}

void apply_cb(guiObject_t *, const void *)
{
    const u8 old = rl.selected;
    // The target's value is replaced, not exchanged: 1 2 3 with selected 0 and copyto 2 becomes 1
    // 2 1.
    if (active && rl.copyto != rl.selected && rl.copyto < rl.count)
        rl.list[rl.copyto] = rl.list[rl.selected];
    redraw_all(old);
}

void insert_cb(guiObject_t *, const void *)
{
    const u8 old = rl.selected;
    if (active && rl.count < rl.max) {
        // Shifts from the end down, so no value is overwritten before it has moved. 1 2 3 with
        // selected 1 becomes 1 255 2 3, and the new item is the current entry.
        for (unsigned i = rl.count; i > rl.selected; i--)
            rl.list[i] = rl.list[i - 1];
        rl.count++;
        rl.list[rl.selected] = REORDER_NEW_ITEM;
    }
    redraw_all(old);
}

void remove_cb(guiObject_t *, const void *)
{
    const u8 old = rl.selected;
    // One entry must remain, so count - 1 stays a valid index below. Removing at selected 2 from 1
    // 2 3 leaves 1 2 0 and moves selected to 1.
    if (active && rl.count >= 2) {
        for (unsigned i = rl.selected; i + 1 < rl.count; i++)
            rl.list[i] = rl.list[i + 1];
        rl.count--;
        rl.list[rl.count] = 0;
        if (rl.selected == rl.count)
            rl.selected--;
        if (rl.copyto >= rl.count)
            rl.copyto = (u8)(rl.count - 1);
    }
    redraw_all(old);
}

void save_cb(guiObject_t *, const void *)
{
    // The callback needs the list pointer, so it runs before rl is cleared. PAGE_Pop comes last,
    // so the clearing cannot wipe what the next page puts into rl.
    if (active && rl.return_page)
        rl.return_page(rl.list);
    active = false;
    memset(&rl, 0, sizeof(rl));
    PAGE_Pop();
}

const char *up_text(guiObject_t *, const void *) { return _tr("Move Up"); }
const char *down_text(guiObject_t *, const void *) { return _tr("Move Down"); }
const char *apply_text(guiObject_t *, const void *) { return _tr("Copy To"); }
const char *insert_text(guiObject_t *, const void *) { return _tr("Insert"); }
const char *remove_text(guiObject_t *, const void *) { return _tr("Remove"); }
const char *save_text(guiObject_t *, const void *) { return _tr("Save"); }
}  // namespace

void PAGE_ShowReorderList(u8 *list, u8 count, u8 selected, u8 max_allowed, const char *(*text_cb)(u8 entry),
                          void (*return_page)(u8 *list))
{
    // Only the pointer is kept, so the array must stay valid while the page is in use.
    rl.list = list;
    rl.count = count;
    rl.selected = selected;
    rl.max = max_allowed;
    rl.copyto = selected;
    rl.text_cb = text_cb;
    rl.return_page = return_page;
    // Set before the push, because entering the page runs PAGE_ReorderInit, which reads it.
    armed = true;
    PAGE_PushByID(PAGEID_REORDER, 0);
}

void PAGE_ReorderInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    // Only a list handed over by PAGE_ShowReorderList is worked on; entered
    // any other way (as a quick page) the page shows an empty list.
    active = armed && rl.list && PAGE_GetCurrentID() == PAGEID_REORDER;
    armed = false;
    if (!active)
        memset(&rl, 0, sizeof(rl));
    // Remembers the caller's limit before max is raised: count 5 with max_allowed 0 gives max 5
    // and five rows, but no Insert or Remove button.
    const u8 requested = rl.max;
    if (rl.max < rl.count)
        rl.max = rl.count;
    // Whatever the array held is lost: count 3 with max 5 gives 1 2 3 0 0.
    for (unsigned i = 0; i < rl.max; i++)
        rl.list[i] = i < rl.count ? (u8)(i + 1) : 0;
    // Without the count test an empty list would wrap the index to 255.
    if (rl.count && rl.selected >= rl.count)
        rl.selected = (u8)(rl.count - 1);
    if (rl.count && rl.copyto >= rl.count)
        rl.copyto = (u8)(rl.count - 1);

    listbox = Display.font[DEFAULT_FONT];
    listbox.style = LABEL_LISTBOX;

    GUI_CreateButton(&gp().save, 220, 4, BUTTON_96, save_text, 0, save_cb, nullptr);
    GUI_CreateButton(&gp().up, 8, 40, BUTTON_96x16, up_text, 0, up_cb, nullptr);
    GUI_CreateButton(&gp().down, 8, 60, BUTTON_96x16, down_text, 0, down_cb, nullptr);
    GUI_CreateTextSelect(&gp().value, 8, 90, TEXTSELECT_96, nullptr, selected_cb, nullptr);
    GUI_CreateButton(&gp().apply, 8, 110, BUTTON_96x16, apply_text, 0, apply_cb, nullptr);
    GUI_CreateTextSelect(&gp().copy, 8, 130, TEXTSELECT_96, nullptr, copyto_cb, nullptr);
    if (requested) {
        GUI_CreateButton(&gp().insert, 8, 160, BUTTON_96x16, insert_text, 0, insert_cb, nullptr);
        GUI_CreateButton(&gp().remove, 8, 180, BUTTON_96x16, remove_text, 0, remove_cb, nullptr);
    }
    GUI_CreateScrollable(&gp().scrollable, LIST_X, LIST_Y, LIST_W, LIST_H, ROW_H, rl.max, row_cb, nullptr,
                         nullptr, nullptr);
    if (rl.count)
        GUI_ShowScrollableRowCol(&gp().scrollable, rl.selected, 0);
    GUI_SetSelected(&gp().value.header);
}

void PAGE_ReorderPowerOn(void)
{
    armed = false;
    active = false;
    memset(&rl, 0, sizeof(rl));
}
