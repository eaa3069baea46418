#ifndef ADVANCED_MIXER_LIMITS_H
#define ADVANCED_MIXER_LIMITS_H
// The output stage of one channel.

#include "gui/gui.h"

struct advlimit_obj {
};

// Enters PAGEID_EDITLIMIT.
void PAGE_EditLimitsInit(int page);

#endif
