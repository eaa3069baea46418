#ifndef LANG_SELECT_H
#define LANG_SELECT_H
// The choice of the interface language: "English" and the "lang*" entries of
// the folder "language", each named by the first line of its file.

#include "gui/button.h"
#include "gui/gui.h"
#include "gui/label.h"
#include "gui/scrollable.h"

// Rows of the list on screen at a time.
#define LANG_ROWS_ON_SCREEN 8

struct lang_obj {
    guiButton_t ok;                     // not created
    guiLabel_t label[LANG_ROWS_ON_SCREEN];
    guiScrollable_t scrollable;
};

// Enters PAGEID_LANGUAGE.
void PAGE_LanguageInit(int page);

#endif
