#ifndef SCREEN_LCD_H
#define SCREEN_LCD_H
// Drawing on the 320x240 colour screen: shapes, PBM images, the built-in
// run-length picture, fonts and text. Everything goes through the pixel
// writer of target.h; nothing here clips or keeps a picture in memory.

#include "common.h"
#include "target.h"

// 24-bit 0xRRGGBB colour to the screen's RGB565.
constexpr u16 RGB888_to_RGB565(u32 rgb)
{
    return (u16)((((rgb >> 16) & 0xF8) << 8) | (((rgb >> 8) & 0xFC) << 3) | ((rgb & 0xF8) >> 3));
}

// State of the midpoint circle stepper.
struct circle {
    s32 f;
    s32 ddF_x;
    s32 ddF_y;
    s32 x;
    s32 y;
};

// Widest image the row buffer can hold.
#define IMAGE_MAX_WIDTH 384

// ---------------------------------------------------------------- shapes (lcd_gfx)
// Fills the whole screen with color.
void LCD_Clear(unsigned int color);
// Vertical line of h pixels down from (x, y).
void LCD_DrawFastVLine(int16_t x, int16_t y, int16_t h, uint16_t color);
// Horizontal line of w pixels right from (x, y).
void LCD_DrawFastHLine(u16 x, u16 y, u16 w, u16 color);
// Horizontal line that starts with a gap and alternates gap and dash of `space` pixels.
void LCD_DrawDashedHLine(int16_t x, int16_t y, int16_t w, int16_t space, uint16_t color);
// Vertical form of LCD_DrawDashedHLine.
void LCD_DrawDashedVLine(int16_t x, int16_t y, int16_t h, int16_t space, uint16_t color);
// Bresenham line, both end points included.
void LCD_DrawLine(u16 x0, u16 y0, u16 x1, u16 y1, u16 color);
// Rectangle outline.
void LCD_DrawRect(u16 x, u16 y, u16 w, u16 h, u16 color);
// Filled rectangle.
void LCD_FillRect(u16 x, u16 y, u16 w, u16 h, u16 color);
// Rectangle outline with corners of radius r.
void LCD_DrawRoundRect(u16 x, u16 y, u16 w, u16 h, u16 r, u16 color);
// Filled rectangle with corners of radius r.
void LCD_FillRoundRect(u16 x, u16 y, u16 w, u16 h, u16 r, u16 color);
// Circle outline of radius r around (x0, y0).
void LCD_DrawCircle(u16 x0, u16 y0, u16 r, u16 color);
// Filled disc of radius r around (x0, y0).
void LCD_FillCircle(u16 x0, u16 y0, u16 r, u16 color);
// Triangle outline.
void LCD_DrawTriangle(u16 x0, u16 y0, u16 x1, u16 y1, u16 x2, u16 y2, u16 color);
// Filled triangle, by horizontal spans.
void LCD_FillTriangle(u16 x0, u16 y0, u16 x1, u16 y1, u16 x2, u16 y2, u16 color);

// ---------------------------------------------------------------- images (lcd_screen)
// Always 0: images are drawn opaque in both colours.
u8 LCD_ImageIsTransparent(const char *file);
// 1 and the image's size when its header is valid, else 0.
u8 LCD_ImageDimensions(const char *file, u16 *w, u16 *h);
// Draws the w x h part of the image at (x_off, y_off) with its top left at (x, y); w, h < 0: the image's size.
void LCD_DrawWindowedImageFromFile(u16 x, u16 y, const char *file, s16 w, s16 h, u16 x_off, u16 y_off);
// As LCD_DrawWindowedImageFromFile, but the 0-bits outside the picture's shape (those that reach
// the left or right end of their row, such as rounded corners) in edge_color, the colour behind it.
void LCD_DrawWindowedImageOnColor(u16 x, u16 y, const char *file, s16 w, s16 h, u16 x_off, u16 y_off,
                                  u16 edge_color);
// Draws the whole image at (x, y).
void LCD_DrawImageFromFile(u16 x, u16 y, const char *file);
// Streams len run-length bytes into the open drawing window (bit 7: color, else black).
void LCD_DrawRLE(const u8 *data, int len, u32 color);
// Draws the built-in USB picture centred on a screen of the given size.
void LCD_DrawUSBLogo(int lcd_width, int lcd_height);

// The built-in USB picture: width, height and data length (big-endian u16 each), then the runs.
extern const u8 usb_logo[628];

// ---------------------------------------------------------------- fonts and text (lcd_string)
#define NUM_FONTS 10
// Font names by slot; font number i is slot i-1. Filled by FONT_GetFromString.
extern char FontNames[NUM_FONTS][9];

// Font number of a font name, registering the name in the first free slot; 0 when all slots hold others
// or the name may not be part of a path (safe_file_name).
u8 FONT_GetFromString(const char *value);
// Opens font idx (keeping the previous one when it fails); returns the number open before.
u8 LCD_SetFont(unsigned int idx);
// Number of the open font.
u8 LCD_GetFont(void);
// Colour of all following text.
void LCD_SetFontColor(u16 color);
// Sets the text position; newlines return to x.
void LCD_SetXY(unsigned int x, unsigned int y);
// LCD_SetXY then LCD_PrintString.
void LCD_PrintStringXY(unsigned int x, unsigned int y, const char *str);
// Prints a UTF-8 string at the text position.
void LCD_PrintString(const char *str);
// Prints one character at the text position and advances it (a newline starts the next line).
void LCD_PrintChar(u32 c);
// Draws one glyph with its top left at (x, y).
void LCD_PrintCharXY(unsigned int x, unsigned int y, u32 c);
// Width of c's glyph and the font height.
void LCD_GetCharDimensions(u32 c, u16 *width, u16 *height);
// Extent of a UTF-8 string as LCD_PrintString draws it.
void LCD_GetStringDimensions(const u8 *str, u16 *width, u16 *height);

#endif
