#ifndef TIMER_PAGE_H
#define TIMER_PAGE_H
// The four model timers: a list of four rows, two on screen, each with the
// timer's type, run and reset sources, countdown start and permanent value.

#include "gui/button.h"
#include "gui/gui.h"
#include "gui/label.h"
#include "gui/scrollable.h"
#include "gui/textselect.h"

// Rows of the list on screen at a time.
#define TIMER_ROWS_ON_SCREEN 2

struct timer_page {
    char timer[9];              // the text of the last start value shown
};

struct timer_obj {
    guiScrollable_t scrollable;
    guiLabel_t timer[TIMER_ROWS_ON_SCREEN];          // "Timer%d"
    guiTextSelect_t type[TIMER_ROWS_ON_SCREEN];
    guiLabel_t switchlbl[TIMER_ROWS_ON_SCREEN];      // "Switch" or "Control"
    guiTextSelect_t src[TIMER_ROWS_ON_SCREEN];
    guiLabel_t resetlbl[TIMER_ROWS_ON_SCREEN];       // "Reset sw"
    guiTextSelect_t resetsrc[TIMER_ROWS_ON_SCREEN];
    guiLabel_t startlbl[TIMER_ROWS_ON_SCREEN];       // "Start"
    guiLabel_t resetpermlbl[TIMER_ROWS_ON_SCREEN];   // "Reset"
    guiButton_t resetperm[TIMER_ROWS_ON_SCREEN];     // the permanent value; opens the reset dialog
    guiButton_t setperm[TIMER_ROWS_ON_SCREEN];       // "Set to"
    guiTextSelect_t start[TIMER_ROWS_ON_SCREEN];
    // The real-time clock setting of targets that have one; never created here.
    guiLabel_t timelbl[TIMER_ROWS_ON_SCREEN];
    guiLabel_t timevallbl[TIMER_ROWS_ON_SCREEN];
    guiLabel_t datelbl[TIMER_ROWS_ON_SCREEN];
    guiLabel_t datevallbl[TIMER_ROWS_ON_SCREEN];
    guiLabel_t setlbl[TIMER_ROWS_ON_SCREEN];
    guiButton_t set[TIMER_ROWS_ON_SCREEN];
};

// Enters PAGEID_TIMER.
void PAGE_TimerInit(int page);
// Low-priority tick while the page is shown (nothing to do).
void PAGE_TimerEvent(void);
// Power-on state: the list reopens at its first row.
void PAGE_TimerPowerOn(void);

#endif
