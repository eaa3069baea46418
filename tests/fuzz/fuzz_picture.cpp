// libFuzzer target: arbitrary bytes as a PBM picture, measured and drawn
// whole, windowed and at the screen's edge.
#include <cstdint>

#include "fuzz_common.h"
#include "screen/lcd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::enter_scratch_root();
    fuzz::write_all("media/fuzz.pbm", data, size);
    u16 w = 0, h = 0;
    LCD_ImageDimensions("media/fuzz.pbm", &w, &h);
    LCD_DrawImageFromFile(0, 0, "media/fuzz.pbm");
    LCD_DrawImageFromFile(300, 230, "media/fuzz.pbm");
    LCD_DrawWindowedImageFromFile(10, 10, "media/fuzz.pbm", 40, 20, 17, 3);
    LCD_DrawWindowedImageFromFile(0, 0, "media/fuzz.pbm", -1, 5, 1000, 1000);
    return 0;
}
