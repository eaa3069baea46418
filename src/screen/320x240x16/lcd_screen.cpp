// Screen-wide drawing: PBM images from the file system (read row by row
// through a small buffer, never held whole), run-length pictures and the
// built-in USB screen.

#include <cstdio>
#include <cstring>

#include "misc.h"
#include "screen/lcd.h"

namespace {

constexpr int LINE_LEN = 16;                       // one header text line, newline and NUL included
constexpr int ROW_BUF = IMAGE_MAX_WIDTH / 8;       // 48 bytes: the widest row

struct ImageHeader {
    u16 width;
    u16 height;
    u16 fg;         // colour of 1-bits
    u16 bg;         // colour of 0-bits
};

bool is_hex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hex_val(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// Skips blanks, then reads a hexadecimal number; returns its digit count.
int parse_hex(const char *&p, u32 *value)
{
    while (*p == ' ' || *p == '\t')
        p++;
    int digits = 0;
    u32 v = 0;
    while (is_hex(*p)) {
        v = (v << 4) | (u32)hex_val(*p);
        p++;
        digits++;
    }
    *value = v & 0xFFFFFF;
    return digits;
}

// "#RRGGBB RRGGBB": both numbers present replace the two colours; else a plain comment.
void parse_color_line(const char *line, ImageHeader *hdr)
{
    const char *p = line + 1;
    u32 c1, c2;
    int n1 = parse_hex(p, &c1);
    if (*p != '\0')
        p++;    // the one separator character
    int n2 = parse_hex(p, &c2);
    if (n1 > 0 && n2 > 0) {
        hdr->fg = RGB888_to_RGB565(c1);
        hdr->bg = RGB888_to_RGB565(c2);
    }
}

// "W H\n" in decimal digits only; false on any other character or a line without its newline.
bool parse_dimensions(const char *line, u16 *w, u16 *h)
{
    int i = 0;
    u32 v = 0;
    for (;; i++) {
        if (i >= LINE_LEN || line[i] == '\0')
            return false;
        if (line[i] == ' ')
            break;
        if (line[i] < '0' || line[i] > '9')
            return false;
        v = v * 10 + (u32)(line[i] - '0');
        // A size beyond 16 bits cannot be held: refuse it rather than wrap.
        if (v > 0xFFFF)
            return false;
        *w = (u16)v;
    }
    i++;
    v = 0;
    for (;; i++) {
        if (i >= LINE_LEN || line[i] == '\0')
            return false;
        if (line[i] == '\n')
            break;
        if (line[i] < '0' || line[i] > '9')
            return false;
        v = v * 10 + (u32)(line[i] - '0');
        if (v > 0xFFFF)
            return false;
        *h = (u16)v;
    }
    return true;
}

// Reads magic, optional colour line and dimensions; the file is left at the first pixel row.
bool image_read_header(FILE *fh, ImageHeader *hdr, u16 *w, u16 *h)
{
    hdr->fg = 0x0000;
    hdr->bg = 0xFFFF;
    *w = 0;
    *h = 0;
    int error = 0;

    char magic[3];
    if (fread(magic, 1, 3, fh) != 3 || magic[0] != 'P' || magic[1] != '4')
        error = 1;

    char line[LINE_LEN];
    if (!fgets(line, LINE_LEN, fh)) {
        tfp_printf("DEBUG: image_read_header: Error: failed to read comment or dimensions\n");
        return false;
    }
    if (line[0] == '#') {
        parse_color_line(line, hdr);
        if (!fgets(line, LINE_LEN, fh)) {
            tfp_printf("DEBUG: image_read_header: Error: failed to read dimensions\n");
            return false;
        }
    }
    if (!error && !parse_dimensions(line, w, h))
        error = 1;
    if (error) {
        tfp_printf("DEBUG: image_read_header: Error: %d, h:%d w:%d\n", error, *h, *w);
        return false;
    }
    hdr->width = *w;
    hdr->height = *h;
    return true;
}

} // namespace

u8 LCD_ImageIsTransparent(const char *file)
{
    (void)file;
    return 0;
}

u8 LCD_ImageDimensions(const char *file, u16 *w, u16 *h)
{
    *w = 0;
    *h = 0;
    FILE *fh = fopen(file, "rb");
    if (!fh)
        return 0;
    ImageHeader hdr;
    bool ok = image_read_header(fh, &hdr, w, h);
    fclose(fh);
    return ok ? 1 : 0;
}

// The windowed image; with edge_color >= 0 the 0-bits that reach the left or
// right end of their row without a 1-bit between (the outside of rounded
// corners) are drawn in that colour instead of the image's.
static void draw_windowed_image(u16 x, u16 y, const char *file, s16 w, s16 h, u16 x_off, u16 y_off,
                                int edge_color)
{
    FILE *fh = fopen(file, "rb");
    if (!fh) {
        tfp_printf("DEBUG: LCD_DrawWindowedImageFromFile: Image not found: %s\n", file);
        if (w > 0 && h > 0)
            LCD_FillRect(x, y, (u16)w, (u16)h, 0x0000);
        return;
    }
    ImageHeader hdr;
    u16 img_w, img_h;
    if (!image_read_header(fh, &hdr, &img_w, &img_h)) {
        fclose(fh);
        return;
    }
    if (img_w > IMAGE_MAX_WIDTH) {
        tfp_printf("DEBUG: LCD_DrawWindowedImageFromFile: Image is too wide: %d > %d\n", img_w, IMAGE_MAX_WIDTH);
        fclose(fh);
        return;
    }
    int win_w = w < 0 ? img_w : w;
    int win_h = h < 0 ? img_h : h;
    LCD_DrawStart(x, y, (unsigned)(x + win_w - 1), (unsigned)(y + win_h - 1), DRAW_NWSE);

    const int row_bytes = (img_w + 7) / 8;
    u8 row[ROW_BUF];
    if (y_off > 0 && row_bytes > 0)
        fseek(fh, (long)row_bytes * y_off, SEEK_CUR);
    for (int r = 0; r < win_h; r++) {
        if (row_bytes > 0 && fread(row, 1, (size_t)row_bytes, fh) != (size_t)row_bytes)
            break;      // the file ended early: the rest of the window stays as it was
        // Columns past the image's width have no bits: they show the 0-bit colour.
        auto is_set = [&](int j) {
            const u32 bit = (u32)x_off + (u32)j;
            return bit < img_w && (row[bit / 8] & (0x80 >> (bit % 8)));
        };
        int first_set = win_w, last_set = -1;
        if (edge_color >= 0) {
            for (int j = 0; j < win_w && first_set == win_w; j++)
                if (is_set(j))
                    first_set = j;
            for (int j = win_w - 1; j >= 0 && last_set < 0; j--)
                if (is_set(j))
                    last_set = j;
        }
        for (int j = 0; j < win_w; j++) {
            u16 c = is_set(j) ? hdr.fg : hdr.bg;
            if (edge_color >= 0 && (j < first_set || j > last_set))
                c = (u16)edge_color;
            LCD_DrawPixelXY((unsigned)(x + j), (unsigned)(y + r), c);
        }
    }
    fclose(fh);
    LCD_DrawStop();
}

void LCD_DrawWindowedImageFromFile(u16 x, u16 y, const char *file, s16 w, s16 h, u16 x_off, u16 y_off)
{
    draw_windowed_image(x, y, file, w, h, x_off, y_off, -1);
}

void LCD_DrawWindowedImageOnColor(u16 x, u16 y, const char *file, s16 w, s16 h, u16 x_off, u16 y_off,
                                  u16 edge_color)
{
    draw_windowed_image(x, y, file, w, h, x_off, y_off, edge_color);
}

void LCD_DrawImageFromFile(u16 x, u16 y, const char *file)
{
    LCD_DrawWindowedImageFromFile(x, y, file, -1, -1, 0, 0);
}

void LCD_DrawRLE(const u8 *data, int len, u32 color)
{
    for (int i = 0; i < len; i++) {
        unsigned c = (data[i] & 0x80) ? color : 0x0000;
        for (int k = 0; k < (data[i] & 0x7F); k++)
            LCD_DrawPixel(c);
    }
}

void LCD_DrawUSBLogo(int lcd_width, int lcd_height)
{
    int width = (usb_logo[0] << 8) | usb_logo[1];
    int height = (usb_logo[2] << 8) | usb_logo[3];
    int len = (usb_logo[4] << 8) | usb_logo[5];
    int x = (lcd_width - width) / 2;
    int y = (lcd_height - height) / 2;
    LCD_DrawStart((unsigned)x, (unsigned)y, (unsigned)(x + width - 1), (unsigned)(y + height - 1), DRAW_NWSE);
    LCD_DrawRLE(usb_logo + 6, len, 0xFFFF);
    LCD_DrawStop();
}
