#ifndef ADVANCED_MIXER_CURVES_H
#define ADVANCED_MIXER_CURVES_H
// The curve editor.

#include "gui/gui.h"

struct advcurve_obj {
};

// Enters PAGEID_EDITCURVE.
void PAGE_EditCurvesInit(int page);

#endif
