#ifndef ICONS_H
#define ICONS_H
// The header icons of the pages: one 32 x 32 picture each in one strip,
// with its pressed look below it (a button strip of two frames).

#include "gui/gui.h"

enum IconNames {
    ICON_EXIT = 0,
    ICON_PREVPAGE,
    ICON_NEXTPAGE,
    ICON_MODELICO,
    ICON_LAYOUT_ADD,
    ICON_LAYOUT_CFG,
    ICON_CHANTEST,
    ICON_ORDER,
    ICON_COUNT,
};

// The picture of each header icon, by IconNames.
extern const struct ImageMap icons[ICON_COUNT];

#endif
