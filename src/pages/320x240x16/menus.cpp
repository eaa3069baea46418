// The three menu pages. A page is an entry of a menu when its placement code
// names the menu and covers the model's mixer mode; entries stand in page-id
// order, each a row number and a button that pushes the page.
#include "pages/320x240x16/menus.h"

#include "config/language.h"
#include "config/model.h"
#include "gui/theme.h"
#include "misc.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"

namespace {
constexpr u16 LIST_X = 0;
constexpr u16 LIST_Y = 37;
constexpr u16 LIST_W = 320;
constexpr u16 LIST_H = 203;
constexpr u8 ROW_H = 29;

// The remembered row of each menu.
u16 menu_rows[3];
char row_numbers[MENU_ROWS][4];

struct menu_page &mp()
{
    return pagemem.u.menu_page;
}

struct menu_obj &gp()
{
    return gui_objs.u.menu;
}

bool is_entry(int page, unsigned menu_id)
{
    const u8 code = PAGE_GetMenuCode(page);
    const u8 mode = (u8)Model.mixer_mode;
    return (code & 0xF0) == menu_id && (mode & code) == mode;
}

// The page of entry r of the menu shown, or -1.
int entry_page(int r)
{
    for (int id = 0; id < PAGEID_LAST; id++) {
        if (is_entry(id, mp().menu_id) && r-- == 0)
            return id;
    }
    return -1;
}

int entry_count(unsigned menu_id)
{
    int n = 0;
    for (int id = 0; id < PAGEID_LAST; id++)
        n += is_entry(id, menu_id);
    return n;
}

const char *entry_name(guiObject_t *obj, const void *data)
{
    (void)obj;
    return _tr(PAGE_GetName((int)(uintptr_t)data));
}

void entry_press(guiObject_t *obj, const void *data)
{
    (void)obj;
    PAGE_PushByID((PageID)(uintptr_t)data, 0);
}

void row_cb(int absrow, int relrow, int y, void *data)
{
    (void)data;
    if (relrow >= MENU_ROWS)
        return;
    const int page = entry_page(absrow);
    tfp_snprintf(row_numbers[relrow], sizeof(row_numbers[relrow]), "%d.", absrow + 1);
    GUI_CreateLabelBox(&gp().idx[relrow], 0, (u16)y, 16, 20, &Display.font[DEFAULT_FONT], nullptr, nullptr,
                       row_numbers[relrow]);
    GUI_CreateButton(&gp().name[relrow], 20, (u16)y, BUTTON_MENUITEM, entry_name, 0, entry_press,
                     (const void *)(uintptr_t)page);
}

void show_menu(unsigned menu_id, int title_page, u16 *remembered)
{
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    mp().menu_id = menu_id;
    PAGE_ShowHeader(_tr(PAGE_GetName(title_page)));
    const int count = entry_count(menu_id);
    GUI_CreateScrollable(&gp().scrollable, LIST_X, LIST_Y, LIST_W, LIST_H, ROW_H, (u8)count, row_cb, nullptr,
                         nullptr, nullptr);
    PAGE_SetScrollable(&gp().scrollable, remembered);
}
}  // namespace

void PAGE_MenuInit(int page)
{
    (void)page;
    show_menu(MENU_MAIN, PAGEID_MENU, &menu_rows[0]);
}

void PAGE_ModelMenuInit(int page)
{
    (void)page;
    show_menu(MENU_MODEL, PAGEID_MODELMNU, &menu_rows[1]);
}

void PAGE_TxMenuInit(int page)
{
    (void)page;
    show_menu(MENU_TX, PAGEID_TXMENU, &menu_rows[2]);
}

void PAGE_MenuPowerOn(void)
{
    for (u16 &row : menu_rows)
        row = 0;
}
