// Every glyph of every shipped font, drawn by the firmware's own text code and
// laid out as a sheet at zoom 4, compared with tests/golden/fontsheet_<font>.png
// (CORVANTIS_UPDATE_GOLDEN=1 rewrites the sheets). A reviewer looks at the
// sheets: each glyph must plainly be its character.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "screen/lcd.h"
#include "screen_test_util.h"
#include "support/firmware_reset.h"

using namespace screen_test;

namespace {

constexpr int ZOOM = 4;
// Sixteen columns make a glyph's column the last hexadecimal digit of its code.
constexpr int COLUMNS = 16;
constexpr int LABEL_W = 48;         // room for the row's first code in hexadecimal
// Serves both as the font colour and as the exact value looked for when reading the screen back,
// so the two must stay the same.
constexpr u16 INK = 0xFFFF;

struct Rgb {
    u8 r, g, b;
};
constexpr Rgb SHEET_BG = {16, 16, 24};
constexpr Rgb GRID = {70, 70, 90};
constexpr Rgb CELL = {36, 44, 72};      // the glyph's own width, so gaps and widths show
constexpr Rgb MISSING = {120, 30, 30};
constexpr Rgb PIXEL = {255, 255, 255};

class Sheet {
public:
    // The body already draws through w_, h_ and px_, so all three must be initialised by then.
    Sheet(int w, int h) : w_(w), h_(h), px_((size_t)w * h * 3) { fill(0, 0, w, h, SHEET_BG); }
    // Clips at the right and bottom edges only; x and y must not be negative.
    void fill(int x, int y, int w, int h, Rgb c)
    {
        for (int j = y; j < y + h && j < h_; j++)
            for (int i = x; i < x + w && i < w_; i++) {
                // Rows follow one another at three bytes a pixel: in a sheet 100 wide, pixel (2,
                // 1) starts at byte 306.
                u8 *p = &px_[((size_t)j * w_ + i) * 3];
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
            }
    }
    bool write(const std::string &file) const
    {
        FILE *fh = fopen(file.c_str(), "wb");
        if (!fh)
            return false;
        const bool ok = write_rgb_png_to(fh, px_.data(), w_, h_);
        // fclose comes first so that the file is closed even after a failed write; buffered data
        // may also fail only at this point.
        return (fclose(fh) == 0) && ok;
    }
    // The pixels of an RGB PNG of this sheet's size, or empty.
    std::vector<u8> read_same_size(const std::string &file) const
    {
        FILE *fh = fopen(file.c_str(), "rb");
        if (!fh)
            return std::vector<u8>();
        std::vector<u8> out = read_rgb_png_from(fh, w_, h_);
        fclose(fh);
        return out;
    }
    const std::vector<u8> &pixels() const { return px_; }

private:
    int w_, h_;
    std::vector<u8> px_;
};

// The character codes a font file holds, range by range, read from its header.
std::vector<u32> font_codes(const std::string &path)
{
    // Stays empty when the file cannot be opened, which the test rejects.
    std::vector<u32> codes;
    FILE *fh = fopen(path.c_str(), "rb");
    if (!fh)
        return codes;
    u8 b[4];
    // The first byte is read and skipped; the ranges start right after it.
    if (fread(b, 1, 1, fh) == 1) {
        while (fread(b, 1, 4, fh) == 4) {
            // Low byte first, both ends included: 20 00 7E 00 is 0x20 to 0x7E, 95 codes.
            const u32 first = (u32)(b[0] | b[1] << 8), last = (u32)(b[2] | b[3] << 8);
            // A pair of zeros ends the list, as does a short read.
            if (first == 0 && last == 0)
                break;
            // The counter is wider than 16 bits, so a range ending at 0xFFFF still terminates.
            for (u32 c = first; c <= last; c++)
                codes.push_back(c);
        }
    }
    fclose(fh);
    return codes;
}

// Copies the screen rectangle (0, 0, w, h) into the sheet at (x, y), zoomed.
void copy_zoomed(Sheet &sheet, int x, int y, int w, int h)
{
    // Only ink is painted, leaving the cell colour visible around it. Screen pixel (3, 2) becomes
    // a 4 by 4 square at (x + 12, y + 8).
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            if (pixel(i, j) == INK)
                sheet.fill(x + i * ZOOM, y + j * ZOOM, ZOOM, ZOOM, PIXEL);
}

class FontSheet : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        // The default font is needed in every run, because the row labels are drawn with it.
        for (const char *f : {GetParam(), "default"}) {
            FILE *in = fopen((source_dir() + "/filesystem/at9/media/" + f + ".fon").c_str(), "rb");
            ASSERT_NE(nullptr, in) << f;
            std::string bytes;
            char buf[4096];
            size_t n;
            // Appended by count, since font data can contain zero bytes.
            while ((n = fread(buf, 1, sizeof(buf), in)) > 0)
                bytes.append(buf, n);
            fclose(in);
            ScratchDir::write(std::string("media/") + f + ".fon", bytes);
        }
        LCD_SetFontColor(INK);
    }
    void TearDown() override { LCD_SetFont(0); }
    // As a member it is built before SetUp and outlives TearDown.
    ScratchDir dir;
};

}  // namespace

TEST_P(FontSheet, EveryGlyphDrawnAtZoomFourMatchesTheReviewedSheet)
{
    const std::string name = GetParam();
    const std::vector<u32> codes = font_codes("media/" + name + ".fon");
    ASSERT_FALSE(codes.empty());
    const u8 label_font = FONT_GetFromString("default");
    const u8 font = FONT_GetFromString(name.c_str());
    LCD_SetFont(font);
    // max_w starts at 1 so that a cell keeps some width even if every glyph measures 0.
    u16 w = 0, h = 0, max_w = 1;
    for (u32 c : codes) {
        LCD_GetCharDimensions(c, &w, &h);
        if (w > max_w)
            max_w = w;
    }
    // Saved from the last code measured and used for all glyphs, as h is overwritten while
    // drawing.
    const int height = h;
    // One zoomed pixel of margin on each side: a font 8 wide and 13 high gets cells of 40 by 60.
    const int cell_w = max_w * ZOOM + 2 * ZOOM, cell_h = height * ZOOM + 2 * ZOOM;
    // One sheet row per 16 codes of a block; a new block starts a new row.
    std::vector<std::pair<u32, std::vector<u32>>> rows;
    for (u32 c : codes) {
        // Only the latest row is compared: 0x24 followed by 0x28 stays in row 2, while 0x30 opens
        // row 3.
        if (rows.empty() || rows.back().first != c / COLUMNS)
            rows.push_back({c / COLUMNS, {}});
        rows.back().second.push_back(c);
    }
    // Each cell brings one grid line; the extra 1 closes the last. Cells 40 wide give 48 + 16 * 41
    // + 1 = 705.
    Sheet sheet(LABEL_W + COLUMNS * (cell_w + 1) + 1, (int)rows.size() * (cell_h + 1) + 1);
    for (size_t r = 0; r < rows.size(); r++) {
        const int y0 = (int)r * (cell_h + 1);
        sheet.fill(LABEL_W, y0, COLUMNS * (cell_w + 1) + 1, 1, GRID);
        // Falls on the next row's y0, so neighbouring rows share the line.
        sheet.fill(LABEL_W, y0 + cell_h + 1, COLUMNS * (cell_w + 1) + 1, 1, GRID);
        // The row's first code, drawn in the default font at zoom 1.
        fill_frame(0);
        LCD_SetFont(label_font);
        char label[8];
        // Prints the start of the block, even if the font lacks that code: a row holding only 0x41
        // is labelled 0040.
        snprintf(label, sizeof(label), "%04X", (unsigned)(rows[r].first * COLUMNS));
        LCD_PrintStringXY(0, 0, label);
        for (int j = 0; j < 13; j++)
            for (int i = 0; i < LABEL_W - 4; i++)
                if (pixel(i, j) == INK)
                    sheet.fill(2 + i, y0 + (cell_h - 13) / 2 + j, 1, 1, PIXEL);
        // The label changed the current font; without this the glyphs would be measured and drawn
        // in the default one.
        LCD_SetFont(font);
        for (int col = 0; col <= COLUMNS; col++)
            sheet.fill(LABEL_W + col * (cell_w + 1), y0, 1, cell_h + 2, GRID);
        for (u32 c : rows[r].second) {
            const int x0 = LABEL_W + (int)(c % COLUMNS) * (cell_w + 1) + 1;
            LCD_GetCharDimensions(c, &w, &h);
            // The header lists the code but it measures no width, so the cell is marked and
            // nothing is drawn.
            if (w == 0) {
                sheet.fill(x0, y0 + 1, cell_w, cell_h, MISSING);
                continue;
            }
            sheet.fill(x0 + ZOOM, y0 + 1 + ZOOM, w * ZOOM, height * ZOOM, CELL);
            // Ink left from the previous glyph would otherwise be copied along.
            fill_frame(0);
            LCD_PrintCharXY(0, 0, c);
            copy_zoomed(sheet, x0 + ZOOM, y0 + 1 + ZOOM, w, height);
        }
    }
    const std::string golden = source_dir() + "/tests/golden/fontsheet_" + name + ".png";
    // Being set is enough, whatever the value; the sheet is then rewritten and not compared.
    if (getenv("CORVANTIS_UPDATE_GOLDEN")) {
        ASSERT_TRUE(sheet.write(golden)) << golden;
        return;
    }
    const std::vector<u8> ref = sheet.read_same_size(golden);
    // Checked first because an unreadable reference comes back empty, which deserves another
    // message than differing glyphs.
    ASSERT_EQ(ref.size(), sheet.pixels().size()) << "missing reference or another size: " << golden;
    if (ref != sheet.pixels()) {
        const std::string actual = "/tmp/fontsheet_" + name + ".actual.png";
        sheet.write(actual);
        ADD_FAILURE() << "the glyphs differ from " << golden << "; the sheet drawn is in " << actual;
    }
}

// The font name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(ShippedFonts, FontSheet,
                         ::testing::Values("default", "bold", "small", "tiny", "micro", "medium", "big", "narrow"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });
