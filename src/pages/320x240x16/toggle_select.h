#ifndef TOGGLE_SELECT_H
#define TOGGLE_SELECT_H
// The pictures a Toggle element of the main page shows per switch position:
// the icon helpers the main page draws with, and the page that chooses the
// icons (PAGEID_TGLEDIT, opened from the layout editor).
//
// Icons come from four strips "media/toggle0.pbm" .. "media/toggle3.pbm" of
// 32 x 31 pictures side by side. An icon index holds the strip in bits 7-6
// and the picture in it in bits 5-0; index 0 is the first picture of the
// first strip, and on the main page it means "no icon".

#include "gui/button.h"
#include "gui/gui.h"
#include "gui/image.h"
#include "gui/label.h"
#include "gui/rect.h"
#include "gui/scrollbar.h"

#define TOGGLE_ICON_W 32
#define TOGGLE_ICON_H 31
#define TOGGLE_GRID_ICONS 28        // icons on the page at a time: four rows of seven

struct toggle_select_page {
    u8 tglicons[3];             // the element's icons on entry, for "Revert"
    u8 tglidx;                  // the element's index in the layout
};

struct toggle_obj {
    guiButton_t revert;
    guiLabel_t switchbox;
    guiLabel_t togglelabel[3];
    guiRect_t toggleframe;
    guiImage_t toggleicon[3];
    guiImage_t symbolicon[TOGGLE_GRID_ICONS];
    guiRect_t symbolframe;
    guiScrollbar_t scrollbar;
};

// The picture of toggle icon idx; icon 0 of strip 0 for an icon its strip does not hold.
struct ImageMap TGLICO_GetImage(int idx);
// Opens the icon choice of layout element idx when it has a source.
void TGLICO_Select(guiObject_t *obj, int idx);
// Number of icons in all four strips.
int TGLICO_Count(void);
// Enters PAGEID_TGLEDIT for layout element `page`.
void PAGE_ToggleEditInit(int page);
// Leaving the page: back in the layout editor the element's settings open again.
void PAGE_ToggleEditExit(void);
// Forgets the icon counts (power-on).
void PAGE_ToggleEditPowerOn(void);

#endif
