// Text on the colour screen. Fonts are glyph files "media/<name>.fon"; one is
// open at a time and each glyph is read from it when drawn (unbuffered, so a
// font costs only the glyph buffer and the range table). Glyphs are drawn in
// the font colour over what is on the screen.

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "misc.h"
#include "screen/lcd.h"

namespace {

constexpr int GLYPH_MAX = 80;           // bytes of the largest glyph
constexpr int MAX_RANGES = 20;          // ranges before the end pair

struct font_def {
    u8 idx;                             // number of the open font, 0 for none
    FILE *fh;
    u8 font[GLYPH_MAX];                 // the glyph just read
    u8 height;
    u16 range[2 * (MAX_RANGES + 1)];    // (first, last) pairs ending with (0, 0)
};

struct font_str {
    struct font_def font;
    unsigned int x_start;
    unsigned int x;
    unsigned int y;
    u16 color;
};

struct font_str cur_str;

u16 read_u16le(const u8 *p)
{
    return (u16)(p[0] | (p[1] << 8));
}

u32 read_u24le(const u8 *p)
{
    return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16);
}

void close_font()
{
    if (cur_str.font.fh) {
        fclose(cur_str.font.fh);
        cur_str.font.fh = nullptr;
    }
}

bool open_font(unsigned int idx)
{
    close_font();
    if (idx == 0) {
        cur_str.font.idx = 0;
        return true;
    }
    if (idx > NUM_FONTS)
        return false;
    char path[32];
    tfp_snprintf(path, sizeof(path), "media/%s.fon", FontNames[idx - 1]);
    FILE *fh = fopen(path, "rb");
    if (!fh) {
        tfp_printf("Couldn't open font file: %s\n", path);
        return false;
    }
    // Every read goes straight to the file at the position just sought.
    setvbuf(fh, nullptr, _IONBF, 0);
    u8 height;
    if (fread(&height, 1, 1, fh) != 1) {
        tfp_printf("Failed to read height from font\n");
        fclose(fh);
        return false;
    }
    cur_str.font.idx = (u8)idx;
    cur_str.font.height = height;
    for (int i = 0;; i++) {
        u8 pair[4];
        // More ranges than the table holds cannot be looked up: refuse the file.
        if (i > MAX_RANGES || fread(pair, 1, 4, fh) != 4) {
            tfp_printf("Failed to parse font range table\n");
            fclose(fh);
            cur_str.font.range[0] = 0;
            cur_str.font.range[1] = 0;
            return false;
        }
        cur_str.font.range[2 * i] = read_u16le(pair);
        cur_str.font.range[2 * i + 1] = read_u16le(pair + 2);
        if (cur_str.font.range[2 * i] == 0 && cur_str.font.range[2 * i + 1] == 0)
            break;
    }
    cur_str.font.fh = fh;
    return true;
}

// Begin and end offsets of c's glyph; a code in no range is looked up as the first character.
void get_char_range(u32 c, u32 *begin, u32 *end)
{
    *begin = 0;
    *end = 0;
    u32 k = 0;
    long p = 5;
    const u16 *range = cur_str.font.range;
    for (int i = 0; i <= MAX_RANGES && (range[2 * i] || range[2 * i + 1]); i++) {
        u32 first = range[2 * i], last = range[2 * i + 1];
        if (c >= first && c <= last)
            p += 3 * (long)(k + c - first);
        else
            k += last - first + 1;
        p += 4;
    }
    u8 buf[6];
    if (fseek(cur_str.font.fh, p, SEEK_SET) != 0 || fread(buf, 1, 6, cur_str.font.fh) != 6)
        return;
    *begin = read_u24le(buf);
    *end = read_u24le(buf + 3);
}

u32 column_bytes()
{
    return (u32)((cur_str.font.height - 1) / 8 + 1);
}

// Glyph size in bytes, as drawn: at most what fits whole columns into the glyph buffer.
u32 glyph_bytes(u32 begin, u32 end, u32 n, bool *cut)
{
    *cut = false;
    if (end < begin)
        return 0;   // a broken offset table marks the character as missing
    u32 len = end - begin;
    if (len > (u32)GLYPH_MAX) {
        *cut = true;
        len = (GLYPH_MAX / n) * n;
    }
    return len;
}

// Reads c's glyph into the glyph buffer; returns its width.
u32 char_offset(u32 c)
{
    u32 begin, end;
    get_char_range(c, &begin, &end);
    u32 n = column_bytes();
    bool cut;
    u32 len = glyph_bytes(begin, end, n, &cut);
    if (cut)
        tfp_printf("Character '%04d' is larger than allowed size\n", (int)c);
    memset(cur_str.font.font, 0, sizeof(cur_str.font.font));
    if (len == 0)
        return 0;
    if (fseek(cur_str.font.fh, (long)begin, SEEK_SET) != 0)
        return 0;
    if (fread(cur_str.font.font, 1, len, cur_str.font.fh) != len)
        return 0;
    return len / n;
}

// Width of c's glyph without reading it.
u32 get_width(u32 c)
{
    u32 begin, end;
    get_char_range(c, &begin, &end);
    u32 n = column_bytes();
    bool cut;
    return glyph_bytes(begin, end, n, &cut) / n;
}

bool font_open()
{
    return cur_str.font.fh != nullptr;
}

// Length of the UTF-8 sequence led by b (1 for a bad lead byte, which is skipped).
int utf8_len(u8 b)
{
    if (b < 0x80)
        return 1;
    if ((b & 0xE0) == 0xC0)
        return 2;
    if ((b & 0xF0) == 0xE0)
        return 3;
    if ((b & 0xF8) == 0xF0)
        return 4;
    if ((b & 0xFC) == 0xF8)
        return 5;
    if ((b & 0xFE) == 0xFC)
        return 6;
    return 1;
}

// Decodes the next character of str; null at the terminating zero or a sequence cut short by it.
const char *next_char(const char *str, u32 *ch)
{
    if (*str == '\0')
        return nullptr;
    int len = utf8_len((u8)*str);
    for (int i = 1; i < len; i++) {
        if (str[i] == '\0')
            return nullptr;     // never read past the string's end
    }
    const char *next = utf8_to_u32(str, ch);
    if (!next) {
        // A bad lead byte is skipped and shows as nothing.
        *ch = 0xFFFFFFFF;
        return str + 1;
    }
    return next;
}

// Draws c's glyph at (x, y) in the font colour; returns its width (0 when missing).
u32 draw_glyph(unsigned int x, unsigned int y, u32 c)
{
    u32 width = char_offset(c);
    if (width == 0) {
        tfp_printf("Could not locate character U-%04x\n", (unsigned)c);
        return 0;
    }
    u32 height = cur_str.font.height;
    u32 n = column_bytes();
    LCD_DrawStart(x, y, x + width - 1, y + height - 1, DRAW_NWSE);
    for (u32 col = 0; col < width; col++) {
        const u8 *column = cur_str.font.font + col * n;
        for (u32 row = 0; row < height; row++) {
            if (column[row / 8] & (1 << (row % 8)))
                LCD_DrawPixelXY(x + col, y + row, cur_str.color);
        }
    }
    LCD_DrawStop();
    return width;
}

} // namespace

char FontNames[NUM_FONTS][9];

u8 FONT_GetFromString(const char *value)
{
    // The name becomes "media/<name>.fon".
    if (!safe_file_name("FONT_GetFromString", "font", value))
        return 0;
    for (int i = 0; i < NUM_FONTS; i++) {
        if (FontNames[i][0] == '\0') {
            strlcpy(FontNames[i], value, sizeof(FontNames[i]));
            return (u8)(i + 1);
        }
        if (strcasecmp(FontNames[i], value) == 0)
            return (u8)(i + 1);
    }
    tfp_printf("Unknown font: %s\n", value);
    return 0;
}

u8 LCD_SetFont(unsigned int idx)
{
    u8 old = cur_str.font.idx;
    if (idx == old)
        return old;
    if (!open_font(idx))
        open_font(old);
    return old;
}

u8 LCD_GetFont(void)
{
    return cur_str.font.idx;
}

void LCD_SetFontColor(u16 color)
{
    cur_str.color = color;
}

void LCD_SetXY(unsigned int x, unsigned int y)
{
    cur_str.x_start = x;
    cur_str.x = x;
    cur_str.y = y;
}

void LCD_PrintStringXY(unsigned int x, unsigned int y, const char *str)
{
    LCD_SetXY(x, y);
    LCD_PrintString(str);
}

void LCD_PrintString(const char *str)
{
    u32 c;
    while ((str = next_char(str, &c)) != nullptr) {
        if (c != 0xFFFFFFFF)
            LCD_PrintChar(c);
    }
}

void LCD_PrintChar(u32 c)
{
    if (c == '\n') {
        cur_str.x = cur_str.x_start;
        cur_str.y += cur_str.font.height + 2;
        return;
    }
    // With no font open there is nothing to draw or to measure.
    if (!font_open())
        return;
    cur_str.x += draw_glyph(cur_str.x, cur_str.y, c) + 1;
}

void LCD_PrintCharXY(unsigned int x, unsigned int y, u32 c)
{
    if (font_open())
        draw_glyph(x, y, c);
}

void LCD_GetCharDimensions(u32 c, u16 *width, u16 *height)
{
    if (!font_open()) {
        *width = 0;
        *height = 0;
        return;
    }
    *width = (u16)get_width(c);
    *height = cur_str.font.height;
}

void LCD_GetStringDimensions(const u8 *str, u16 *width, u16 *height)
{
    *width = 0;
    *height = 0;
    if (!font_open())
        return;
    u32 h = cur_str.font.height, w = 0, line = 0;
    const char *p = (const char *)str;
    u32 c;
    while ((p = next_char(p, &c)) != nullptr) {
        if (c == 0xFFFFFFFF)
            continue;
        if (c == '\n') {
            h += cur_str.font.height + 2;
            if (line > w)
                w = line;
            line = 0;
        } else {
            line += get_width(c) + 1;
        }
    }
    if (line > w)
        w = line;
    *width = (u16)w;
    *height = (u16)h;
}
