#ifndef MAIN_LAYOUT_H
#define MAIN_LAYOUT_H
// The layout editor of the main page ("Main page config"): a marker stands
// for each element; a selected element moves with the buttons or the X and Y
// selectors; dialogs add elements, choose what they show, delete them, load a
// layout file and set the quick pages. Also the names of the layout elements
// and of the sources a box shows, as the model and layout files write them.

#include "common.h"
#include "config/model.h"
#include "gui/button.h"
#include "gui/dialog.h"
#include "gui/label.h"
#include "gui/scrollable.h"
#include "gui/textselect.h"
#include "ui.h"     // GetElemName, GetBoxSourceReal

#define LAYOUT_DIALOG_ROWS 6        // rows of a settings dialog on the screen

struct layout_page {
    u8 newelem;                 // the type chosen in the add dialog
    u8 long_press;              // a long press on a marker opened its dialog: ignore presses until released
    u16 selected_x;             // position and size of the element being moved
    u16 selected_y;
    u16 selected_w;
    u16 selected_h;
    int selected_for_move;      // its index, or -1
};

struct mainlayout_obj {
    struct LabelDesc desc[5];   // marker styles
    guiButton_t newelem;        // the add icon
    guiButton_t editelem;       // the settings icon
    guiLabel_t xlbl;
    guiTextSelect_t x;
    guiLabel_t ylbl;
    guiTextSelect_t y;
    guiDialog_t dialog;
    guiScrollable_t scrollable;
    guiLabel_t dlglbl[LAYOUT_DIALOG_ROWS];
    guiTextSelect_t dlgts[LAYOUT_DIALOG_ROWS];
    guiButton_t dlgbut[LAYOUT_DIALOG_ROWS];
    guiButton_t dlgbut2[LAYOUT_DIALOG_ROWS];
    guiLabel_t elem[NUM_ELEMS]; // the markers
};

// Name of box source src: a timer, a telemetry value or a channel source
// (with the model's names for virtual channels); returns str.
const char *GetBoxSource(char *str, int src);

// Enters PAGEID_MAINCFG.
void PAGE_MainLayoutInit(int page);
// Low-priority tick while the page is shown (nothing to do).
void PAGE_MainLayoutEvent(void);
// Leaving the page.
void PAGE_MainLayoutExit(void);
// Asks the editor to reopen the settings dialog of element idx when it is entered next.
void PAGE_MainLayoutRestoreDialog(int idx);
// Forgets a pending settings dialog (power-on).
void PAGE_MainLayoutPowerOn(void);

#endif
