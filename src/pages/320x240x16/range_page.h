#ifndef RANGE_PAGE_H
#define RANGE_PAGE_H
// The range test: the transmitter power drops to the lowest level while the
// test runs and comes back when it stops or the page is left.

#include "gui/button.h"
#include "gui/gui.h"
#include "gui/label.h"
#include "protocol/protocols.h"

struct range_page {
    int testing;                // 1 while the test runs
    TxPower old_power;          // the power before the test
    char text[64];              // the label's text
};

struct range_obj {
    guiButton_t button;
    guiLabel_t label;
};

// Enters PAGEID_RANGE.
void PAGE_RangeInit(int page);
// Leaving the page: stops the test, so the power is restored.
void PAGE_RangeExit(void);
// Starts (1) or stops (0) the range test and rebuilds the page; nothing when already so.
void RANGE_test(int start);

#endif
