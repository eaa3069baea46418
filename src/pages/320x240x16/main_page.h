#ifndef MAIN_PAGE_H
#define MAIN_PAGE_H
// The main page: what the pilot watches while flying. The header shows the
// model's name and icon, the transmitter's battery and power; below it the
// model's layout of up to 27 elements (value boxes, switch icons, bar graphs,
// trims, the model picture, battery and power read-outs), kept up to date on
// every low-priority tick. Enter opens the main menu, left and right the quick
// pages, a long exit resets the timers, and the trim buttons trim.
//
// The layout helpers below are shared with the layout editor (main_layout).

#include "buttons.h"
#include "config/model.h"
#include "gui/bargraph.h"
#include "gui/button.h"
#include "gui/image.h"
#include "gui/label.h"

// Height of the page header; elements are placed below it.
#define HEADER_Y 32

struct main_page {
    buttonAction_t action;
    u8 ignore_release;          // the release that ends a long press on a timer box does nothing
    s16 battery;                // the voltage shown, mV
    s32 elem[NUM_ELEMS];        // the value drawn for each element
};

// One element's widget: which member is in use follows the element's type.
union mainpage_elem {
    guiLabel_t box;             // boxes, Battery, TxPower
    guiImage_t img;             // Toggle, Model
    guiBarGraph_t bar;          // Bargraph, V-trim, H-trim
};

struct mainpage_obj {
    guiButton_t modelico;       // header model icon (layouts without a Model element)
    guiLabel_t name;            // model name; a press opens the model list
    union mainpage_elem elem[NUM_ELEMS];
    union {
        guiLabel_t label;
        guiImage_t image;
    } batt;                     // battery read-out, or the battery picture
    guiImage_t pwr;             // transmit power picture
};

// Enters PAGEID_MAIN.
void PAGE_MainInit(int page);
// Low-priority tick while the page is shown: redraws what changed.
void PAGE_MainEvent(void);
// Leaving the page.
void PAGE_MainExit(void);

// The type of layout element i, or -1 where the list has ended (an empty
// element, or one of an unknown type).
int MAINPAGE_ElemType(int i);
// The family of a type: Big-box goes with Small-box, H-trim with V-trim.
unsigned MAINPAGE_Family(unsigned type);
// Index of the first used element at or after idx of the family of type
// (boxes together, trims together), or -1.
int MAINPAGE_FindNextElem(unsigned type, int idx);
// Size of an element of type: the table sizes; Model 96 x 96; Battery and
// TxPower the size of their widest text.
void GetElementSize(unsigned type, u16 *w, u16 *h);
// Position and size of a used element (a Model element takes its icon's size,
// clipped to the screen); 0 for an empty element or an unknown type.
int GetWidgetLoc(struct elem *elem, u16 *x, u16 *y, u16 *w, u16 *h);
// The voltage text of the header and of Battery elements ("-.--V" at 1 V or less).
const char *MAINPAGE_VoltageText(char *str, s32 millivolts);

#endif
