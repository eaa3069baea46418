// Pixel writer of this hardware: streams RGB565 pixels into the emulator's
// 320x240 RGB frame buffer (gui.image). Both hosts show that buffer.
#include "target.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/host.h"

struct Gui gui;

static bool screen_changed;

void LCD_DrawStart(unsigned int x0, unsigned int y0, unsigned int x1, unsigned int y1, enum DrawDir dir)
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
    // Keep the host responsive while the firmware draws.
    HOST_PollEvents();
}

void LCD_DrawPixel(unsigned int color)
{
    if (gui.x < LCD_WIDTH && gui.y < LCD_HEIGHT) {
        u8 *p = &gui.image[(gui.y * LCD_WIDTH + gui.x) * 3];
        p[0] = (u8)((color >> 8) & 0xF8);
        p[1] = (u8)((color >> 3) & 0xFC);
        p[2] = (u8)((color << 3) & 0xF8);
    }
    // Pixels off the screen are dropped but still advance the position.
    gui.x++;
    if (gui.x > gui.xend) {
        gui.x = gui.xstart;
        gui.y = (u16)(gui.y + gui.dir);
    }
}

void LCD_DrawPixelXY(unsigned int x, unsigned int y, unsigned int color)
{
    gui.xstart = (u16)x;
    gui.x = (u16)x;
    gui.y = (u16)y;
    LCD_DrawPixel(color);
}

void LCD_DrawStop(void)
{
    screen_changed = true;
}

// Returns whether a drawing ended since the last call, and clears the mark.
bool LCD_TakeChanged(void)
{
    bool c = screen_changed;
    screen_changed = false;
    return c;
}
