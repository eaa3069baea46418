// libFuzzer target: arbitrary bytes as the display theme, read, then every
// text style's font opened as start-up and the widgets would open it.
#include <cstdint>

#include "config/display.h"
#include "fuzz_common.h"
#include "gui/theme.h"
#include "screen/lcd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::enter_scratch_root();
    fuzz::write_all("media/config.ini", data, size);
    CONFIG_ReadDisplay();
    for (const auto &style : Display.font) {
        LCD_SetFont(style.font);
        LCD_PrintStringXY(0, 0, "Aa");
    }
    LCD_SetFont(Display.keyboard.font);
    LCD_SetFont(Display.listbox.font);
    LCD_SetFont(0);
    return 0;
}
