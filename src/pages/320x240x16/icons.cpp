// The header icons: their place in the icon strip.
#include "pages/320x240x16/icons.h"

#define ICON_FILE "media/icons.pbm"
#define ICON(n) {ICON_FILE, 32, 32, (u16)(32 * (n)), 0}

const struct ImageMap icons[ICON_COUNT] = {
    ICON(ICON_EXIT), ICON(ICON_PREVPAGE), ICON(ICON_NEXTPAGE), ICON(ICON_MODELICO),
    ICON(ICON_LAYOUT_ADD), ICON(ICON_LAYOUT_CFG), ICON(ICON_CHANTEST), ICON(ICON_ORDER),
};
