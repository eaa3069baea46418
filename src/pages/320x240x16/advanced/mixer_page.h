#ifndef ADVANCED_MIXER_PAGE_H
#define ADVANCED_MIXER_PAGE_H
// The channel list of the mixer.

#include "gui/gui.h"

struct mixer_page {
};

struct advmixer_obj {
};

// Enters PAGEID_MIXER.
void PAGE_MixerInit(int page);

#endif
