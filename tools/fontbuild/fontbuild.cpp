// Builds a glyph font file of the firmware from a font FreeType can read
// (bitmap fonts such as PCF/BDF, or outline fonts rendered to 1 bit).
//
//   fontbuild SOURCE OUTPUT [--size PX] [--ranges 0x20-0x7e,0xa0-0xff,...] [--redraw FILE]
//
// --redraw names a file of glyphs drawn by hand that replace the source's:
// a line "U+002E", then one line per pixel row of the font's height, '#' for
// ink and '.' for none, all rows of one width; lines beginning "# " are comments. It
// mends the few glyphs a small bitmap font does not draw clearly (a round
// dot drawn as a 3x3 cross reads as a small '+').
//
// File layout (little-endian): height byte; (first, last) u16 pairs ending
// with (0, 0); one 3-byte offset per character plus a final one; glyphs as
// columns of ceil(height / 8) bytes, bit 0 the top row. Glyphs are cropped to
// their ink (digits share one width so numbers do not jump); characters the
// source lacks are left out of the ranges, so the firmware draws them with the
// first glyph. The output depends only on the source and the arguments.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int MAX_RANGES = 20;
constexpr int GLYPH_MAX = 80;

struct Glyph {
    unsigned code;
    std::vector<unsigned char> bytes;   // columns, ceil(height / 8) bytes each
};

struct Cell {
    int width = 0;                      // advance in pixels
    std::vector<std::vector<int>> px;   // [row][column], height x width
    int ink_left = -1, ink_right = -1;  // columns holding set pixels, -1 when blank
};

int fail(const char *msg, const char *arg = "")
{
    fprintf(stderr, "fontbuild: %s%s\n", msg, arg);
    return 1;
}

bool parse_ranges(const char *text, std::vector<std::pair<unsigned, unsigned>> &out)
{
    std::string s = text;
    size_t pos = 0;
    while (pos < s.size()) {
        size_t comma = s.find(',', pos);
        std::string item = s.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        char *end;
        unsigned a = (unsigned)strtoul(item.c_str(), &end, 0);
        unsigned b = a;
        if (*end == '-')
            b = (unsigned)strtoul(end + 1, &end, 0);
        if (*end != '\0' || b < a || b > 0xFFFF || a == 0)
            return false;
        out.push_back({a, b});
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    return !out.empty();
}

// Renders one character into a cell of the font's height; false when the source lacks it.
bool render(FT_Face face, unsigned code, int height, int ascent, Cell &cell)
{
    FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0)
        return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME))
        return false;
    FT_GlyphSlot g = face->glyph;
    const FT_Bitmap &bm = g->bitmap;
    int advance = (int)((g->advance.x + 32) >> 6);
    int left = g->bitmap_left;
    int width = advance;
    if (left + (int)bm.width > width)
        width = left + (int)bm.width;
    if (left < 0)
        width -= left, left = 0;
    cell.width = width;
    cell.px.assign(height, std::vector<int>(width, 0));
    int top = ascent - g->bitmap_top;
    for (unsigned r = 0; r < bm.rows; r++) {
        int y = top + (int)r;
        if (y < 0 || y >= height)
            continue;
        const unsigned char *row = bm.buffer + (long)r * bm.pitch;
        for (unsigned c = 0; c < bm.width; c++) {
            bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[c / 8] & (0x80 >> (c % 8))) != 0 : row[c] >= 128;
            if (on) {
                int x = left + (int)c;
                cell.px[y][x] = 1;
                if (cell.ink_left < 0 || x < cell.ink_left)
                    cell.ink_left = x;
                if (x > cell.ink_right)
                    cell.ink_right = x;
            }
        }
    }
    return true;
}

// Reads the hand-drawn glyphs of a --redraw file; false (with a message) on a bad file.
bool read_redraw(const char *path, int height, std::map<unsigned, Cell> &out)
{
    FILE *fh = fopen(path, "r");
    if (!fh) {
        fprintf(stderr, "fontbuild: cannot read %s\n", path);
        return false;
    }
    char line[256];
    int n = 0;
    unsigned code = 0;
    Cell cell;
    bool ok = true;
    auto finish = [&]() {
        if (code && (int)cell.px.size() != height) {
            fprintf(stderr, "fontbuild: %s: U+%04X has %zu rows, the font %d\n", path, code, cell.px.size(), height);
            ok = false;
        }
        if (code)
            out[code] = cell;
    };
    while (ok && fgets(line, sizeof(line), fh)) {
        n++;
        line[strcspn(line, "\r\n")] = '\0';
        if (line[0] == '\0' || (line[0] == '#' && strspn(line, "#.") != strlen(line)))
            continue;
        if (!strncmp(line, "U+", 2)) {
            finish();
            code = (unsigned)strtoul(line + 2, nullptr, 16);
            cell = Cell();
            continue;
        }
        const int w = (int)strlen(line);
        if (!code || strspn(line, "#.") != (size_t)w || (cell.width && w != cell.width)) {
            fprintf(stderr, "fontbuild: %s: line %d: bad glyph row\n", path, n);
            ok = false;
            break;
        }
        cell.width = w;
        std::vector<int> row(w, 0);
        for (int x = 0; x < w; x++) {
            if (line[x] == '#') {
                row[x] = 1;
                if (cell.ink_left < 0 || x < cell.ink_left)
                    cell.ink_left = x;
                if (x > cell.ink_right)
                    cell.ink_right = x;
            }
        }
        cell.px.push_back(row);
    }
    if (ok)
        finish();
    fclose(fh);
    return ok;
}

std::vector<unsigned char> columns(const Cell &cell, int from, int to, int height)
{
    int n = (height - 1) / 8 + 1;
    std::vector<unsigned char> out;
    for (int x = from; x <= to; x++) {
        for (int b = 0; b < n; b++) {
            unsigned char v = 0;
            for (int bit = 0; bit < 8; bit++) {
                int y = b * 8 + bit;
                if (y < height && x >= 0 && x < cell.width && cell.px[y][x])
                    v |= (unsigned char)(1 << bit);
            }
            out.push_back(v);
        }
    }
    return out;
}

void put24(std::vector<unsigned char> &f, unsigned v)
{
    f.push_back(v & 0xFF);
    f.push_back((v >> 8) & 0xFF);
    f.push_back((v >> 16) & 0xFF);
}

void put16(std::vector<unsigned char> &f, unsigned v)
{
    f.push_back(v & 0xFF);
    f.push_back((v >> 8) & 0xFF);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return fail("usage: fontbuild SOURCE OUTPUT [--size PX] [--ranges LIST]");
    const char *source = argv[1];
    const char *output = argv[2];
    int size = 0;
    std::vector<std::pair<unsigned, unsigned>> wanted;
    const char *redraw = nullptr;
    for (int i = 3; i < argc; i++) {
        if (!strcmp(argv[i], "--size") && i + 1 < argc) {
            size = atoi(argv[++i]);
        } else if (!strcmp(argv[i], "--redraw") && i + 1 < argc) {
            redraw = argv[++i];
        } else if (!strcmp(argv[i], "--ranges") && i + 1 < argc) {
            if (!parse_ranges(argv[++i], wanted))
                return fail("bad range list: ", argv[i]);
        } else {
            return fail("unknown argument: ", argv[i]);
        }
    }
    if (wanted.empty())
        wanted = {{0x20, 0x7E}, {0xA0, 0xFF}};

    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib))
        return fail("cannot start FreeType");
    if (FT_New_Face(lib, source, 0, &face))
        return fail("cannot read font ", source);
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    if (face->num_fixed_sizes > 0 && !FT_IS_SCALABLE(face)) {
        int pick = 0;
        for (int i = 0; i < face->num_fixed_sizes; i++)
            if (size && face->available_sizes[i].height == size)
                pick = i;
        if (FT_Select_Size(face, pick))
            return fail("cannot select the bitmap size");
    } else {
        if (!size)
            return fail("an outline font needs --size");
        if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)size))
            return fail("cannot set the pixel size");
    }
    int ascent = (int)((face->size->metrics.ascender + 32) >> 6);
    int descent = (int)((-face->size->metrics.descender + 32) >> 6);
    int height = ascent + descent;
    if (height < 1 || height > 255)
        return fail("font height out of range");
    int n = (height - 1) / 8 + 1;

    std::map<unsigned, Cell> drawn;
    if (redraw && !read_redraw(redraw, height, drawn))
        return 1;

    // The characters the source has, within the wanted ranges; a hand-drawn glyph replaces the source's.
    std::vector<unsigned> codes;
    std::vector<Cell> cells;
    for (auto &r : wanted) {
        for (unsigned c = r.first; c <= r.second; c++) {
            Cell cell;
            if (render(face, c, height, ascent, cell)) {
                auto d = drawn.find(c);
                if (d != drawn.end())
                    cell = d->second;
                codes.push_back(c);
                cells.push_back(cell);
            }
        }
    }
    if (codes.empty())
        return fail("no character of the ranges is in the font");

    // Digits share the union of their ink columns.
    int dl = -1, dr = -1;
    for (size_t i = 0; i < codes.size(); i++) {
        if (codes[i] >= '0' && codes[i] <= '9' && cells[i].ink_left >= 0) {
            if (dl < 0 || cells[i].ink_left < dl)
                dl = cells[i].ink_left;
            if (cells[i].ink_right > dr)
                dr = cells[i].ink_right;
        }
    }

    std::vector<Glyph> glyphs;
    for (size_t i = 0; i < codes.size(); i++) {
        const Cell &cell = cells[i];
        int from, to;
        if (codes[i] >= '0' && codes[i] <= '9' && dl >= 0) {
            from = dl, to = dr;
        } else if (cell.ink_left < 0) {
            // Blank characters (the space) keep a gap of about half their advance.
            int w = cell.width / 2 > 1 ? cell.width / 2 : 2;
            from = 0, to = w - 1;
        } else {
            from = cell.ink_left, to = cell.ink_right;
        }
        if ((to - from + 1) * n > GLYPH_MAX) {
            fprintf(stderr, "fontbuild: U+%04X cut to %d columns\n", codes[i], GLYPH_MAX / n);
            to = from + GLYPH_MAX / n - 1;
        }
        glyphs.push_back({codes[i], columns(cell, from, to, height)});
    }

    // Contiguous runs of present characters; a range table holds at most 20, so
    // the smallest gaps are filled with empty glyphs until they fit.
    std::vector<std::pair<unsigned, unsigned>> ranges;
    for (unsigned c : codes) {
        if (!ranges.empty() && ranges.back().second + 1 == c)
            ranges.back().second = c;
        else
            ranges.push_back({c, c});
    }
    while (ranges.size() > (size_t)MAX_RANGES) {
        size_t best = 1;
        for (size_t i = 1; i < ranges.size(); i++)
            if (ranges[i].first - ranges[i - 1].second < ranges[best].first - ranges[best - 1].second)
                best = i;
        ranges[best - 1].second = ranges[best].second;
        ranges.erase(ranges.begin() + (long)best);
    }

    std::vector<unsigned char> file;
    file.push_back((unsigned char)height);
    for (auto &r : ranges) {
        put16(file, r.first);
        put16(file, r.second);
    }
    put16(file, 0);
    put16(file, 0);
    size_t entries = 0;
    for (auto &r : ranges)
        entries += r.second - r.first + 1;
    unsigned offset = (unsigned)(file.size() + 3 * (entries + 1));
    std::vector<unsigned char> data;
    size_t gi = 0;
    for (auto &r : ranges) {
        for (unsigned c = r.first; c <= r.second; c++) {
            put24(file, offset + (unsigned)data.size());
            if (gi < glyphs.size() && glyphs[gi].code == c) {
                data.insert(data.end(), glyphs[gi].bytes.begin(), glyphs[gi].bytes.end());
                gi++;
            }
        }
    }
    put24(file, offset + (unsigned)data.size());
    file.insert(file.end(), data.begin(), data.end());

    FILE *fh = fopen(output, "wb");
    if (!fh)
        return fail("cannot write ", output);
    bool ok = fwrite(file.data(), 1, file.size(), fh) == file.size();
    ok = (fclose(fh) == 0) && ok;
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    if (!ok)
        return fail("write failed: ", output);
    printf("fontbuild: %s: height %d, %zu characters in %zu ranges, %zu bytes\n", output, height, glyphs.size(),
           ranges.size(), file.size());
    return 0;
}
