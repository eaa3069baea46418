#ifndef MENUS_H
#define MENUS_H
// The three menu pages: main, model and transmitter menu. Their entries are
// the pages whose placement code names the menu and the model's mixer mode.

#include "gui/button.h"
#include "gui/label.h"
#include "gui/scrollable.h"

#define MENU_ROWS 8

struct menu_page {
    unsigned int menu_id;       // MENU_MAIN, MENU_MODEL or MENU_TX
};

struct menu_obj {
    guiLabel_t idx[MENU_ROWS];
    guiButton_t name[MENU_ROWS];
    guiScrollable_t scrollable;
};

// Enters PAGEID_MENU.
void PAGE_MenuInit(int page);
// Enters PAGEID_MODELMNU.
void PAGE_ModelMenuInit(int page);
// Enters PAGEID_TXMENU.
void PAGE_TxMenuInit(int page);
// Power-on state: every menu opens on its first row.
void PAGE_MenuPowerOn(void);

#endif
