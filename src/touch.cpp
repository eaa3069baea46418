// The touch panel handler: edges and hold times of the panel's press state
// become touches on the GUI, with the long press and repeat of the buttons.
#include "touch.h"

#include "autodimmer.h"
#include "buttons.h"
#include "gui/gui.h"
#include "target.h"
#include "touch_private.h"

struct touch_panel touch_panel;

void TOUCH_Handler(void)
{
    const u32 ms = CLOCK_getms();
    if (!SPITouch_IRQ()) {
        if (touch_panel.held) {
            touch_panel.held = 0;
            GUI_TouchRelease();
        }
        return;
    }
    struct touch coords = SPITouch_GetCoords();
    if (!touch_panel.held) {
        // A touch wakes the backlight as a button press does.
        touch_panel.held = 1;
        touch_panel.long_press_at = ms + BUTTON_LONGPRESS_DELAY_MS;
        AUTODIMMER_Check();
        GUI_CheckTouch(&coords, 0);
    } else if (ms > touch_panel.long_press_at) {
        touch_panel.long_press_at += BUTTON_REPEAT_MS;
        GUI_CheckTouch(&coords, 1);
    }
}
