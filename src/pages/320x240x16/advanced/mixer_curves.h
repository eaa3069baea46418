#ifndef ADVANCED_MIXER_CURVES_H
#define ADVANCED_MIXER_CURVES_H
// The curve editor: the curve of one working mixer of the template editor,
// edited point by point on a copy with a live preview and stored on "Ok".

#include "gui/gui.h"
#include "gui/label.h"
#include "gui/textselect.h"
#include "gui/xygraph.h"

struct advcurve_obj {
    guiTextSelect_t name;       // the curve type
    guiLabel_t smoothlbl;       // "Smooth" or "Pos/Neg"
    guiTextSelect_t smooth;     // smoothing, or which side of an expo or dead band
    guiLabel_t pointlbl;
    guiTextSelect_t point;
    guiLabel_t valuelbl;
    guiTextSelect_t value;
    guiXYGraph_t graph;
};

// Enters PAGEID_EDITCURVE for the curve at pagemem's edit.curveptr.
void PAGE_EditCurvesInit(int page);

#endif
