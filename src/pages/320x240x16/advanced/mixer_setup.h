#ifndef ADVANCED_MIXER_SETUP_H
#define ADVANCED_MIXER_SETUP_H
// The template editor of one channel.

#include "gui/gui.h"

struct mixtemplate_obj {
};

// Enters PAGEID_MIXTEMPL.
void PAGE_MixTemplateInit(int page);
// Low-priority tick while the page is shown.
void PAGE_MixTemplateEvent(void);

#endif
