#ifndef PAGES_H
#define PAGES_H
// The page framework: page identifiers and names, entering pages and the
// low-priority page event. The pages themselves are not built yet: entering
// and the page event do nothing, so the screen stays as start-up drew it.

#include "common.h"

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

// Enters the start page.
void PAGE_Init(void);
// Low-priority event of the page shown.
void PAGE_Event(void);
// Leaves the page shown before power-off, so it can store what it edits.
void PAGE_Test(void);
// Title of page i ("" for pages that set their own, or i out of range).
const char *PAGE_GetName(int i);
// Number of pages (33).
int PAGE_GetNumPages(void);

#endif
