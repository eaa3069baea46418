#ifndef CHANTEST_PAGE_H
#define CHANTEST_PAGE_H
// The channel, input and button monitors. The channel and input monitors show
// one bar per source, a screen of bars per list row; the button monitor shows
// every button held and can be locked by touch so that no button acts.

#include "buttons.h"
#include "gui/bargraph.h"
#include "gui/gui.h"
#include "gui/label.h"
#include "gui/scrollable.h"

#define CHANTEST_MAX_BARS (NUM_PPM_CHANNELS + NUM_INPUTS)   // the most bars a monitor lists
#define CHANTEST_BARS_PER_SCREEN 16
#define CHANTEST_NUM_BUTTONS 14

enum ChantestMode {
    MONITOR_CHANNELS = 0,
    MONITOR_INPUTS = 1,
    MONITOR_BUTTONS = 2,
};

struct chantest_page {
    u8 type;                            // ChantestMode
    u8 is_locked;                       // button monitor touch lock, 0..3
    u8 num_bars;                        // bars of the whole list
    u8 cur_row;                         // the bar screen shown
    u8 first_bar;                       // index of its first bar
    u8 bars_shown;                      // bars on it
    u8 source[CHANTEST_MAX_BARS];       // source number of each bar
    s16 pctvalue[CHANTEST_MAX_BARS];    // value each bar shows, percent
    u16 buttons_shown;                  // bit b-1: button b has an indicator
    buttonAction_t action;              // the touch lock's hold on every button
};

struct chantest_bar {
    guiLabel_t name;
    guiBarGraph_t bar;
    guiLabel_t value;
    char name_text[16];
    char value_text[8];
};

struct chantest_buttons {
    guiLabel_t lock;
    guiLabel_t indicator[CHANTEST_NUM_BUTTONS];     // by button number - 1
    guiLabel_t name[CHANTEST_NUM_BUTTONS];
};

struct chantest_obj {
    guiScrollable_t scrollable;
    union {
        struct chantest_bar bar[CHANTEST_BARS_PER_SCREEN];
        struct chantest_buttons buttons;
    } u;
};

// Enters PAGEID_CHANMON.
void PAGE_ChantestInit(int page);
// Enters PAGEID_INPUTMON.
void PAGE_InputtestInit(int page);
// Enters PAGEID_BTNMON.
void PAGE_ButtontestInit(int page);
// Low-priority tick while a monitor is shown: redraws what changed.
void PAGE_ChantestEvent(void);
// Leaving a monitor: lets the buttons go.
void PAGE_ChantestExit(void);

#endif
