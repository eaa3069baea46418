// Shapes on the colour screen: fast lines, dashed lines, Bresenham lines,
// rectangles, circles, rounded rectangles and triangles. Streamable shapes
// open one window and write pixels without coordinates (the back-end's fast
// path); the others place each pixel. Nothing is clipped here: the back-end
// drops pixels off the screen.

#include "screen/lcd.h"

namespace {

enum CornerMask {
    CORNER_TOP_LEFT = 1,
    CORNER_TOP_RIGHT = 2,
    CORNER_BOTTOM_RIGHT = 4,
    CORNER_BOTTOM_LEFT = 8,
};

enum HalfMask {
    HALF_RIGHT = 1,
    HALF_LEFT = 2,
};

void circle_start(struct circle *c, int r)
{
    c->f = 1 - r;
    c->ddF_x = 1;
    c->ddF_y = -2 * r;
    c->x = 0;
    c->y = r;
}

// One step of the midpoint stepper; false once the octant is done.
bool circle_step(struct circle *c)
{
    if (c->x >= c->y)
        return false;
    if (c->f >= 0) {
        c->y--;
        c->ddF_y += 2;
        c->f += c->ddF_y;
    }
    c->x++;
    c->ddF_x += 2;
    c->f += c->ddF_x;
    return true;
}

void plot(int x, int y, u16 color)
{
    // Negative coordinates wrap to huge unsigned values that the back-end drops.
    LCD_DrawPixelXY((unsigned)x, (unsigned)y, color);
}

// Quarter circle outlines selected by corner mask; the axis points are left out.
void draw_circle_helper(int x0, int y0, int r, int corners, u16 color)
{
    struct circle c;
    circle_start(&c, r);
    while (circle_step(&c)) {
        if (corners & CORNER_BOTTOM_RIGHT) {
            plot(x0 + c.x, y0 + c.y, color);
            plot(x0 + c.y, y0 + c.x, color);
        }
        if (corners & CORNER_TOP_RIGHT) {
            plot(x0 + c.x, y0 - c.y, color);
            plot(x0 + c.y, y0 - c.x, color);
        }
        if (corners & CORNER_BOTTOM_LEFT) {
            plot(x0 - c.y, y0 + c.x, color);
            plot(x0 - c.x, y0 + c.y, color);
        }
        if (corners & CORNER_TOP_LEFT) {
            plot(x0 - c.y, y0 - c.x, color);
            plot(x0 - c.x, y0 - c.y, color);
        }
    }
    LCD_DrawStop();
}

// Half disc fill by vertical spans, each stretched by delta rows.
void fill_circle_helper(int x0, int y0, int r, int sides, int delta, u16 color)
{
    struct circle c;
    circle_start(&c, r);
    while (circle_step(&c)) {
        if (sides & HALF_RIGHT) {
            LCD_DrawFastVLine((int16_t)(x0 + c.x), (int16_t)(y0 - c.y), (int16_t)(2 * c.y + 1 + delta), color);
            LCD_DrawFastVLine((int16_t)(x0 + c.y), (int16_t)(y0 - c.x), (int16_t)(2 * c.x + 1 + delta), color);
        }
        if (sides & HALF_LEFT) {
            LCD_DrawFastVLine((int16_t)(x0 - c.x), (int16_t)(y0 - c.y), (int16_t)(2 * c.y + 1 + delta), color);
            LCD_DrawFastVLine((int16_t)(x0 - c.y), (int16_t)(y0 - c.x), (int16_t)(2 * c.x + 1 + delta), color);
        }
    }
}

// Horizontal span from a to b inclusive, in either order.
void span(int a, int b, int y, u16 color)
{
    if (a > b) {
        int t = a;
        a = b;
        b = t;
    }
    LCD_DrawFastHLine((u16)a, (u16)y, (u16)(b - a + 1), color);
}

void swap_int(int &a, int &b)
{
    int t = a;
    a = b;
    b = t;
}

// Whether pixel i of a dashed line is drawn: a gap of `space`, then dash and gap alternate.
bool dash_on(int i, int space)
{
    // A zero spacing has no gaps (and must not divide): the line is solid.
    if (space == 0)
        return true;
    return ((i / space) % 2) != 0;
}

} // namespace

void LCD_Clear(unsigned int color)
{
    LCD_DrawStart(0, 0, LCD_WIDTH - 1, LCD_HEIGHT - 1, DRAW_NWSE);
    for (u32 i = 0; i < (u32)LCD_WIDTH * LCD_HEIGHT; i++)
        LCD_DrawPixel(color);
    LCD_DrawStop();
}

void LCD_DrawFastVLine(int16_t x, int16_t y, int16_t h, uint16_t color)
{
    if (h <= 0)
        return;
    LCD_DrawStart((unsigned)x, (unsigned)y, (unsigned)x, (unsigned)(y + h - 1), DRAW_NWSE);
    for (int i = 0; i < h; i++)
        LCD_DrawPixel(color);
    LCD_DrawStop();
}

void LCD_DrawFastHLine(u16 x, u16 y, u16 w, u16 color)
{
    if (w == 0)
        return;
    LCD_DrawStart(x, y, (unsigned)(x + w - 1), y, DRAW_NWSE);
    for (unsigned i = 0; i < w; i++)
        LCD_DrawPixel(color);
    LCD_DrawStop();
}

void LCD_DrawDashedHLine(int16_t x, int16_t y, int16_t w, int16_t space, uint16_t color)
{
    if (w <= 0)
        return;
    LCD_DrawStart((unsigned)x, (unsigned)y, (unsigned)(x + w - 1), (unsigned)y, DRAW_NWSE);
    for (int i = 0; i < w; i++) {
        if (dash_on(i, space))
            plot(x + i, y, color);
    }
    LCD_DrawStop();
}

void LCD_DrawDashedVLine(int16_t x, int16_t y, int16_t h, int16_t space, uint16_t color)
{
    if (h <= 0)
        return;
    LCD_DrawStart((unsigned)x, (unsigned)y, (unsigned)x, (unsigned)(y + h - 1), DRAW_NWSE);
    for (int i = 0; i < h; i++) {
        if (dash_on(i, space))
            plot(x, y + i, color);
    }
    LCD_DrawStop();
}

void LCD_DrawLine(u16 x0_, u16 y0_, u16 x1_, u16 y1_, u16 color)
{
    int x0 = x0_, y0 = y0_, x1 = x1_, y1 = y1_;
    int adx = x1 > x0 ? x1 - x0 : x0 - x1;
    int ady = y1 > y0 ? y1 - y0 : y0 - y1;
    bool steep = ady > adx;
    if (steep) {
        swap_int(x0, y0);
        swap_int(x1, y1);
    }
    if (x0 > x1) {
        swap_int(x0, x1);
        swap_int(y0, y1);
    }
    int dx = x1 - x0;
    int dy = y1 > y0 ? y1 - y0 : y0 - y1;
    int err = dx / 2;
    int ystep = y0 < y1 ? 1 : -1;
    int y = y0;
    for (int x = x0; x <= x1; x++) {
        if (steep)
            plot(y, x, color);
        else
            plot(x, y, color);
        err -= dy;
        if (err < 0) {
            y += ystep;
            err += dx;
        }
    }
    LCD_DrawStop();
}

void LCD_DrawRect(u16 x, u16 y, u16 w, u16 h, u16 color)
{
    LCD_DrawFastHLine(x, y, w, color);
    LCD_DrawFastHLine(x, (u16)(y + h - 1), w, color);
    LCD_DrawFastVLine((int16_t)x, (int16_t)y, (int16_t)h, color);
    LCD_DrawFastVLine((int16_t)(x + w - 1), (int16_t)y, (int16_t)h, color);
}

void LCD_FillRect(u16 x, u16 y, u16 w, u16 h, u16 color)
{
    u32 count = (u32)w * (u32)h;
    if (count == 0)
        return;
    LCD_DrawStart(x, y, (unsigned)(x + w - 1), (unsigned)(y + h - 1), DRAW_NWSE);
    for (u32 i = 0; i < count; i++)
        LCD_DrawPixel(color);
    LCD_DrawStop();
}

void LCD_DrawRoundRect(u16 x, u16 y, u16 w, u16 h, u16 r, u16 color)
{
    LCD_DrawFastHLine((u16)(x + r), y, (u16)(w - 2 * r), color);
    LCD_DrawFastHLine((u16)(x + r), (u16)(y + h - 1), (u16)(w - 2 * r), color);
    LCD_DrawFastVLine((int16_t)x, (int16_t)(y + r), (int16_t)(h - 2 * r), color);
    LCD_DrawFastVLine((int16_t)(x + w - 1), (int16_t)(y + r), (int16_t)(h - 2 * r), color);
    draw_circle_helper(x + r, y + r, r, CORNER_TOP_LEFT, color);
    draw_circle_helper(x + w - r - 1, y + r, r, CORNER_TOP_RIGHT, color);
    draw_circle_helper(x + w - r - 1, y + h - r - 1, r, CORNER_BOTTOM_RIGHT, color);
    draw_circle_helper(x + r, y + h - r - 1, r, CORNER_BOTTOM_LEFT, color);
}

void LCD_FillRoundRect(u16 x, u16 y, u16 w, u16 h, u16 r, u16 color)
{
    LCD_FillRect((u16)(x + r), y, (u16)(w - 2 * r), h, color);
    fill_circle_helper(x + w - r - 1, y + r, r, HALF_RIGHT, h - 2 * r - 1, color);
    fill_circle_helper(x + r, y + r, r, HALF_LEFT, h - 2 * r - 1, color);
}

void LCD_DrawCircle(u16 x0, u16 y0, u16 r, u16 color)
{
    int cx = x0, cy = y0;
    plot(cx, cy + r, color);
    plot(cx, cy - r, color);
    plot(cx + r, cy, color);
    plot(cx - r, cy, color);
    struct circle c;
    circle_start(&c, r);
    while (circle_step(&c)) {
        plot(cx + c.x, cy + c.y, color);
        plot(cx - c.x, cy + c.y, color);
        plot(cx + c.x, cy - c.y, color);
        plot(cx - c.x, cy - c.y, color);
        plot(cx + c.y, cy + c.x, color);
        plot(cx - c.y, cy + c.x, color);
        plot(cx + c.y, cy - c.x, color);
        plot(cx - c.y, cy - c.x, color);
    }
    LCD_DrawStop();
}

void LCD_FillCircle(u16 x0, u16 y0, u16 r, u16 color)
{
    LCD_DrawFastVLine((int16_t)x0, (int16_t)(y0 - r), (int16_t)(2 * r + 1), color);
    fill_circle_helper(x0, y0, r, HALF_RIGHT | HALF_LEFT, 0, color);
}

void LCD_DrawTriangle(u16 x0, u16 y0, u16 x1, u16 y1, u16 x2, u16 y2, u16 color)
{
    LCD_DrawLine(x0, y0, x1, y1, color);
    LCD_DrawLine(x1, y1, x2, y2, color);
    LCD_DrawLine(x2, y2, x0, y0, color);
}

void LCD_FillTriangle(u16 x0_, u16 y0_, u16 x1_, u16 y1_, u16 x2_, u16 y2_, u16 color)
{
    int x0 = x0_, y0 = y0_, x1 = x1_, y1 = y1_, x2 = x2_, y2 = y2_;
    // Sort the corners by row, each x travelling with its y.
    if (y0 > y1) {
        swap_int(y0, y1);
        swap_int(x0, x1);
    }
    if (y1 > y2) {
        swap_int(y2, y1);
        swap_int(x2, x1);
    }
    if (y0 > y1) {
        swap_int(y0, y1);
        swap_int(x0, x1);
    }

    if (y0 == y2) {
        // All on one row: one span over the three corners.
        int a = x0, b = x0;
        if (x1 < a)
            a = x1;
        else if (x1 > b)
            b = x1;
        if (x2 < a)
            a = x2;
        else if (x2 > b)
            b = x2;
        span(a, b, y0, color);
        return;
    }

    int dx01 = x1 - x0, dy01 = y1 - y0;
    int dx02 = x2 - x0, dy02 = y2 - y0;
    int dx12 = x2 - x1, dy12 = y2 - y1;
    int sa = 0, sb = 0;
    int last = (y1 == y2) ? y1 : y1 - 1;

    // Upper part, down to the middle corner (included only when the lower edge is flat).
    int y;
    for (y = y0; y <= last; y++) {
        int a = x0 + sa / dy01;
        int b = x0 + sb / dy02;
        sa += dx01;
        sb += dx02;
        span(a, b, y, color);
    }

    // Lower part, from the middle corner to the bottom one.
    sa = dx12 * (y - y1);
    sb = dx02 * (y - y0);
    for (; y <= y2; y++) {
        int a = x1 + sa / dy12;
        int b = x0 + sb / dy02;
        sa += dx12;
        sb += dx02;
        span(a, b, y, color);
    }
}
