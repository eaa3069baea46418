#ifndef LANG_SELECT_H
#define LANG_SELECT_H
// The choice of the interface language.

#include "gui/gui.h"

struct lang_obj {
};

// Enters PAGEID_LANGUAGE.
void PAGE_LanguageInit(int page);

#endif
