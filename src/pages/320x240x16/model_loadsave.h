#ifndef MODEL_LOADSAVE_H
#define MODEL_LOADSAVE_H
// The list page that loads and saves models, applies templates and layouts
// and picks the model icon. Its state lives in struct model_page.

#include "gui/gui.h"
#include "gui/image.h"
#include "gui/label.h"
#include "gui/scrollable.h"

// What the list page lists and does (its argument).
enum loadSaveType {
    LOAD_MODEL = 0,
    SAVE_MODEL = 1,
    LOAD_TEMPLATE = 2,
    LOAD_ICON = 3,
    LOAD_LAYOUT = 4,
};

#define LOADSAVE_ROWS 8         // rows of the list shown at a time
#define LOADSAVE_TEXT_LEN 48

struct loadsave_obj {
    guiScrollable_t scrollable;
    guiLabel_t row[LOADSAVE_ROWS];
    char text[LOADSAVE_ROWS][LOADSAVE_TEXT_LEN];
    guiImage_t preview;
};

// Enters PAGEID_LOADSAVE in mode page (enum loadSaveType).
void PAGE_LoadSaveInit(int page);

#endif
