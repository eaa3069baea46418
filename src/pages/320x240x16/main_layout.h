#ifndef MAIN_LAYOUT_H
#define MAIN_LAYOUT_H
// Names of the main-page layout elements and of the sources a box shows,
// as the model and layout files write them.

#include "common.h"

// Name of layout element type `type` ("" for other values).
const char *GetElemName(int type);
// Name of box source src: a timer, a telemetry value or a channel source.
const char *GetBoxSourceReal(char *str, int src);

#endif
