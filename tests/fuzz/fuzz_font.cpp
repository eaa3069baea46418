// libFuzzer target: arbitrary bytes as a font file, opened, measured and
// drawn with text that reaches into every kind of character.
#include <cstdint>

#include "fuzz_common.h"
#include "screen/lcd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::enter_scratch_root();
    fuzz::write_all("media/fuzz.fon", data, size);
    static const u8 font = FONT_GetFromString("fuzz");
    // Open it afresh: the file changes between inputs.
    LCD_SetFont(0);
    LCD_SetFont(font);
    static const char text[] = "Az09 ~\x7f\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\n\x01";
    u16 w, h;
    LCD_GetStringDimensions(reinterpret_cast<const u8 *>(text), &w, &h);
    LCD_GetCharDimensions(0xFFFF, &w, &h);
    LCD_PrintStringXY(0, 0, text);
    LCD_PrintStringXY(310, 235, text);
    return 0;
}
