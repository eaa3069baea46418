#ifndef TRIM_PAGE_H
#define TRIM_PAGE_H
// The list of the ten trims and the editor of one trim.

#include "config/model.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/label.h"
#include "gui/scrollable.h"
#include "gui/textselect.h"

// Rows of the trim list on screen at a time.
#define TRIM_ROWS_ON_SCREEN 7

struct trim_page {
    u8 modifying_trim;          // not used
    u8 index;                   // the trim being edited
    struct Trim trim;           // the editor's working copy
};

struct trim_obj {
    guiLabel_t inplbl;
    guiLabel_t neglbl;
    guiLabel_t poslbl;
    guiLabel_t steplbl;
    guiButton_t src[TRIM_ROWS_ON_SCREEN];
    guiLabel_t neg[TRIM_ROWS_ON_SCREEN];
    guiLabel_t pos[TRIM_ROWS_ON_SCREEN];
    guiTextSelect_t step[TRIM_ROWS_ON_SCREEN];
    guiScrollable_t scrollable;
};

struct trimedit_obj {
    guiLabel_t srclbl;
    guiLabel_t neglbl;
    guiLabel_t poslbl;
    guiLabel_t steplbl;
    guiLabel_t swlbl;
    guiTextSelect_t src;
    guiTextSelect_t neg;
    guiTextSelect_t pos;
    guiTextSelect_t step;
    guiTextSelect_t sw;
};

// Enters PAGEID_TRIM.
void PAGE_TrimInit(int page);
// Enters PAGEID_TRIMEDIT for trim page (0..9).
void PAGE_TrimEditInit(int page);
// Power-on state: the list reopens at its first row.
void PAGE_TrimPowerOn(void);

#endif
