#ifndef MODEL_LOADSAVE_H
#define MODEL_LOADSAVE_H
// Loading and saving models, templates, icons and layouts.

#include "gui/gui.h"

struct loadsave_obj {
};

// Enters PAGEID_LOADSAVE.
void PAGE_LoadSaveInit(int page);

#endif
