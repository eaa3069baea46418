// The splash page: the start-up picture with the version below it, until the
// splash delay is over, a navigation button is used or the screen is touched.
#include "pages/320x240x16/splash_page.h"

#include "buttons.h"
#include "config/tx.h"
#include "gui/theme.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "screen/lcd.h"
#include "target.h"
#include "version.h"

namespace {
constexpr const char *SPLASH_FILE = "media/splash.pbm";

// Fixed on the first page tick after power-on; 0 until then.
u32 deadline;

unsigned splash_action_cb(u32 button, unsigned flags, void *data)
{
    (void)flags;
    (void)data;
    if (!(button & BUTTON_NAVIGATION_MASK))
        return 0;
    PAGE_ChangeByID(PAGEID_MAIN, 0);
    return 1;
}
}  // namespace

void PAGE_SplashInit(int page)
{
    (void)page;
    if (Transmitter.splash_delay == 0) {
        PAGE_ChangeByID(PAGEID_MAIN, 0);
        return;
    }
    struct splash_obj &gp = gui_objs.u.splash;
    PAGE_RemoveAllObjects();
    PAGE_SetActionCB(splash_action_cb);
    u16 w, h;
    if (!LCD_ImageDimensions(SPLASH_FILE, &w, &h))
        w = h = 0;
    const u16 x = (u16)((LCD_WIDTH - w) / 2);
    if (w < 310 && h < 220)
        GUI_CreateImage(&gp.splash_image, x, (u16)((LCD_HEIGHT - h) / 2), w, h, SPLASH_FILE);
    GUI_CreateLabelBox(&gp.version, x, (u16)((LCD_HEIGHT + h) / 2 + 5), 0, 0, &Display.font[TINY_FONT], nullptr,
                       nullptr, CorvantisVersion);
}

void PAGE_SplashEvent(void)
{
    if (GUI_IsModal())
        return;
    if (deadline == 0)
        deadline = CLOCK_getms() + Transmitter.splash_delay * 100u;
    if (CLOCK_getms() > deadline || SPITouch_IRQ())
        PAGE_ChangeByID(PAGEID_MAIN, 0);
}

void PAGE_SplashExit(void)
{
    PAGE_SetActionCB(nullptr);
}

void PAGE_SplashPowerOn(void)
{
    deadline = 0;
}
