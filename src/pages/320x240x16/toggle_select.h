#ifndef TOGGLE_SELECT_H
#define TOGGLE_SELECT_H
// The pictures a Toggle element of the main page shows per switch position.

#include "gui/gui.h"

struct toggle_select_page {
};

struct toggle_obj {
};

// The picture of toggle icon idx (bits 7-6 the file, 5-0 the icon in it);
// icon 0 of file 0 for an icon its file does not hold.
struct ImageMap TGLICO_GetImage(int idx);
// Opens the icon choice of layout element idx when it has a source.
void TGLICO_Select(guiObject_t *obj, int idx);
// Enters PAGEID_TGLEDIT.
void PAGE_ToggleEditInit(int page);
// Leaving the page.
void PAGE_ToggleEditExit(void);

#endif
