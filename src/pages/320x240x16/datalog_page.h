#ifndef DATALOG_PAGE_H
#define DATALOG_PAGE_H
// The data logger settings: what switches logging on, how often it records,
// the space left, and a list of every item that can be logged.

#include "gui/button.h"
#include "gui/gui.h"
#include "gui/label.h"
#include "gui/scrollable.h"
#include "gui/textselect.h"

#define DATALOG_VISIBLE_ROWS 7      // rows of the item list on the screen
#define DATALOG_NAME_LEN 24

struct datalog_page {
    u32 remaining;                  // the free space shown
    u32 next_check;                 // clock time of the next look at the free space
    char remaining_text[24];
    char str[DATALOG_NAME_LEN];     // the text a selector shows
};

struct datalog_item {
    guiLabel_t marker;
    guiLabel_t name;
    char name_text[DATALOG_NAME_LEN];
};

struct datalog_obj {
    guiLabel_t enable_label;
    guiTextSelect_t enable;
    guiButton_t reset;
    guiLabel_t rate_label;
    guiTextSelect_t rate;
    guiLabel_t remaining;
    guiLabel_t select_label;
    guiButton_t all;
    guiButton_t none;
    guiScrollable_t scrollable;
    struct datalog_item item[DATALOG_VISIBLE_ROWS][2];  // left and right column of each row shown
};

// Enters PAGEID_DATALOG.
void PAGE_DatalogInit(int page);
// Low-priority tick while the page is shown: the free space, every 5 seconds.
void PAGE_DatalogEvent(void);
// Back to the power-on state: the list opens at its first row.
void PAGE_DatalogPowerOn(void);

#endif
