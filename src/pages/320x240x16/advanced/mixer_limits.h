#ifndef ADVANCED_MIXER_LIMITS_H
#define ADVANCED_MIXER_LIMITS_H
// The output stage of one channel: reverse, fail-safe, safety, end points,
// scales, sub-trim and speed, edited in place; "Revert" restores the values
// the page was entered with.

#include "gui/button.h"
#include "gui/gui.h"
#include "gui/label.h"
#include "gui/textselect.h"

#define LIMIT_ROWS 10

struct advlimit_obj {
    guiLabel_t title;           // the channel's display name
    guiButton_t revert;
    guiLabel_t label[LIMIT_ROWS];
    guiTextSelect_t value[LIMIT_ROWS];
};

// Enters PAGEID_EDITLIMIT for output channel ch (0..11).
void PAGE_EditLimitsInit(int ch);

#endif
