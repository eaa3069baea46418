#ifndef SPLASH_PAGE_H
#define SPLASH_PAGE_H
// The picture shown at power-on, with the build's version below it.

#include "gui/image.h"
#include "gui/label.h"

struct splash_obj {
    guiLabel_t version;
    guiImage_t splash_image;
};

// Enters PAGEID_SPLASH (straight to the main page when the delay is 0).
void PAGE_SplashInit(int page);
// Low-priority tick: on to the main page once the delay is over or on a touch.
void PAGE_SplashEvent(void);
// Leaving the page.
void PAGE_SplashExit(void);
// Power-on state: the deadline is fixed again at the next first page tick.
void PAGE_SplashPowerOn(void);

#endif
