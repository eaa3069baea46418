#ifndef MODEL_LOADSAVE_H
#define MODEL_LOADSAVE_H
// Loading and saving models, templates, icons and layouts.

#include "gui/gui.h"

// What the list page lists and does (its argument).
enum loadSaveType {
    LOAD_MODEL = 0,
    SAVE_MODEL = 1,
    LOAD_TEMPLATE = 2,
    LOAD_ICON = 3,
    LOAD_LAYOUT = 4,
};

struct loadsave_obj {
};

// Enters PAGEID_LOADSAVE.
void PAGE_LoadSaveInit(int page);

#endif
