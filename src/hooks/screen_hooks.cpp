// Weak stand-ins for the pixel writer (emu_at9/lcd), the emulator state record
// and the console and string utilities (misc), so that drawing can be built and
// tested before those modules land. Each follows the contract of its
// declaration; the strong definitions win at link time.

#include <cstring>
#include <unistd.h>

#include "hooks/screen_hooks.h"

__attribute__((weak)) struct Gui gui;

// Pixel writer: a window with a write position that wraps at its right edge.
__attribute__((weak)) void LCD_DrawStart(unsigned int x0, unsigned int y0, unsigned int x1, unsigned int y1, enum DrawDir dir)
{
    gui.xstart = (u16)x0;
    gui.xend = (u16)x1;
    gui.ystart = (u16)y0;
    gui.yend = (u16)y1;
    gui.x = (u16)x0;
    if (dir == DRAW_SWNE) {
        gui.y = (u16)y1;
        gui.dir = -1;
    } else {
        gui.y = (u16)y0;
        gui.dir = 1;
    }
}

__attribute__((weak)) void LCD_DrawPixel(unsigned int color)
{
    if (gui.x < LCD_WIDTH && gui.y < LCD_HEIGHT) {
        u8 *p = gui.image + 3 * (gui.y * LCD_WIDTH + gui.x);
        p[0] = (u8)((color >> 8) & 0xF8);
        p[1] = (u8)((color >> 3) & 0xFC);
        p[2] = (u8)((color << 3) & 0xF8);
    }
    gui.x++;
    if (gui.x > gui.xend) {
        gui.x = gui.xstart;
        gui.y = (u16)(gui.y + gui.dir);
    }
}

__attribute__((weak)) void LCD_DrawPixelXY(unsigned int x, unsigned int y, unsigned int color)
{
    gui.xstart = (u16)x;
    gui.x = (u16)x;
    gui.y = (u16)y;
    LCD_DrawPixel(color);
}

__attribute__((weak)) void LCD_DrawStop(void)
{
}

// Console and strings.
__attribute__((weak)) void tfp_printf(const char *fmt, ...)
{
    char buf[512];
    va_list va;
    va_start(va, fmt);
    int n = vsnprintf(buf, sizeof(buf), fmt, va);
    va_end(va);
    if (n < 0)
        return;
    if (n >= (int)sizeof(buf))
        n = sizeof(buf) - 1;
    ssize_t done = write(1, buf, (size_t)n);
    (void)done;
}

__attribute__((weak)) void tfp_snprintf(char *s, u32 len, const char *fmt, ...)
{
    va_list va;
    va_start(va, fmt);
    vsnprintf(s, len, fmt, va);
    va_end(va);
}

__attribute__((weak)) size_t strlcpy(char *dst, const char *src, size_t bufsize)
{
    size_t n = strlen(src);
    if (bufsize > 0) {
        size_t c = n < bufsize - 1 ? n : bufsize - 1;
        memcpy(dst, src, c);
        dst[c] = '\0';
    }
    return n;
}

__attribute__((weak)) const char *utf8_to_u32(const char *str, u32 *ch)
{
    u8 b = (u8)*str;
    int extra;
    u32 v;
    if (b < 0x80) {
        *ch = b;
        return str + 1;
    } else if ((b & 0xE0) == 0xC0) {
        extra = 1;
        v = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        v = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        v = b & 0x07;
    } else if ((b & 0xFC) == 0xF8) {
        extra = 4;
        v = b & 0x03;
    } else if ((b & 0xFE) == 0xFC) {
        extra = 5;
        v = b & 0x01;
    } else {
        return nullptr;
    }
    for (int i = 1; i <= extra; i++)
        v = (v << 6) | ((u8)str[i] & 0x3F);
    *ch = v;
    return str + 1 + extra;
}
