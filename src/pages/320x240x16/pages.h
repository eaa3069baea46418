#ifndef PAGES_H
#define PAGES_H
// The page framework: the page table, entering and leaving pages, the stack
// of pages for the way back, the buttons every page understands, quick pages
// and the page title. The widgets and state of the page shown live in the
// shared unions of page_memory.h.

#include "common.h"
#include "ui.h"     // PAGE_GetID, PAGE_GetStack, PAGE_GetName, PAGE_GetNumPages, PAGE_Test

struct guiHeader;
struct guiScrollable;

enum PageID {
    PAGEID_MAIN = 0,
    PAGEID_MENU,
    PAGEID_SETTIMER,
    PAGEID_MODELMNU,
    PAGEID_TXMENU,
    PAGEID_USB,
    PAGEID_DEBUGLOG,
    PAGEID_MODEL,
    PAGEID_MIXER,
    PAGEID_TIMER,
    PAGEID_TELEMCFG,
    PAGEID_TRIM,
    PAGEID_DATALOG,
    PAGEID_MAINCFG,
    PAGEID_TXCFG,
    PAGEID_CHANMON,
    PAGEID_TELEMMON,
    PAGEID_RANGE,
    PAGEID_INPUTMON,
    PAGEID_BTNMON,
    PAGEID_SPLASH,
    PAGEID_EDITLIMIT,
    PAGEID_MIXTEMPL,
    PAGEID_EDITCURVE,
    PAGEID_LOADSAVE,
    PAGEID_REORDER,
    PAGEID_LANGUAGE,
    PAGEID_CALIB,
    PAGEID_TRIMEDIT,
    PAGEID_TGLEDIT,
    PAGEID_PROTOCFG,
    PAGEID_TYPECFG,
    PAGEID_TRAINCFG,
    PAGEID_LAST,
};

// The navigation buttons in a button event's mask (button b is bit b - 1);
// all six together are BUTTON_NAVIGATION_MASK of buttons.h.
#define PAGE_BUT_LEFT 0x0100u
#define PAGE_BUT_RIGHT 0x0200u
#define PAGE_BUT_DOWN 0x0400u
#define PAGE_BUT_UP 0x0800u
#define PAGE_BUT_ENTER 0x1000u
#define PAGE_BUT_EXIT 0x2000u

// Menu placement of a page: high nibble the menu, low bits the mixer modes
// (1 advanced, 2 standard) in which it is listed.
enum {
    MENU_MAIN = 16,
    MENU_MODEL = 32,
    MENU_TX = 48,
};

// One row of the page table.
struct page {
    void (*init)(int page);     // entering the page, with its argument
    void (*event)(void);        // every low-priority tick while shown, or none
    void (*exit)(void);         // leaving the page, or none
    const char *pageName;       // title ("" for pages that set their own)
    u8 menu;                    // menu placement code (0: in no menu)
};

// A page's own button handler: returns non-zero when it used the event.
typedef unsigned (*PageActionCB)(u32 button, unsigned flags, void *data);
// A press callback of the Ok and Cancel buttons (data 1 for Ok, 0 for Cancel).
typedef void (*PageButtonCB)(struct guiHeader *obj, const void *data);

// Resets the framework, registers its button handler and enters the splash page.
void PAGE_Init(void);
// Leaves the page shown and enters id with argument menuPage; the stack stays.
void PAGE_ChangeByID(enum PageID id, s8 menuPage);
// Pushes id on the stack and enters it with argument page.
void PAGE_PushByID(enum PageID id, int page);
// Returns to the page below the top of the stack.
void PAGE_Pop(void);
// The id at the top of the stack.
int PAGE_GetCurrentID(void);
// The page the quick-page cycle starts from (the main page).
int PAGE_GetStartPage(void);
// Whether page can be a quick page (every page but the splash page).
int PAGE_IsValidQuickPage(int page);
// Menu placement code of page (0 for pages in no menu).
u8 PAGE_GetMenuCode(int page);
// Low-priority tick while the page is shown.
void PAGE_Event(void);
// Sets the modal state (no page changes while set); returns the old one.
u8 PAGE_SetModal(u8 _modal);
u8 PAGE_GetModal(void);
// Replaces the page's button action (none: the default one).
void PAGE_SetActionCB(PageActionCB callback);
// Names the page's list and the page's remembered row in it.
void PAGE_SetScrollable(struct guiScrollable *scroll, u16 *selected);
// Stores the selected row of the page's list into its remembered row.
void PAGE_SaveCurrentPos(void);
// Shows the page title at (40, 10) in the "title" style (nothing for none).
void PAGE_ShowHeader(const char *title);
// Removes the page's widgets.
void PAGE_RemoveAllObjects(void);
// An "Ok" button (BUTTON_48) at (x, y) whose press calls callback with data 1.
struct guiHeader *PAGE_CreateOkButton(u16 x, u16 y, PageButtonCB callback);
// A "Cancel" button (BUTTON_96) at (x, y) whose press calls callback with data 0.
struct guiHeader *PAGE_CreateCancelButton(u16 x, u16 y, PageButtonCB callback);
// Enters the next (dir > 0) or previous quick page, the main page between the ends.
void PAGE_ChangeQuick(int dir);
// Quick-page navigation by left and right; 1 when it used the buttons.
int PAGE_QuickPage(u32 buttons, unsigned flags, void *data);
// 1 when the protocol delivers telemetry; otherwise writes the reason into str.
u8 PAGE_TelemStateCheck(char *str, int strlen);

#endif
