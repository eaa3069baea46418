// Fonts and text: font names, the font file reader, glyph drawing and string extents.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "screen/lcd.h"
#include "screen_test_util.h"
#include "support/firmware_reset.h"

using namespace screen_test;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

constexpr u16 INK = 0x07E0;

// Writes a font file: height, ranges, offsets and glyphs (column bytes) by code.
std::string font_file(int height, const std::vector<std::pair<u16, u16>> &ranges,
                      const std::map<u32, std::vector<u8>> &glyphs)
{
    // The height is a single byte at the very start of the file.
    std::string f(1, (char)height);
    auto u16le = [&](unsigned v) {
        f += (char)(v & 0xFF);
        f += (char)(v >> 8);
    };
    for (auto &r : ranges) {
        u16le(r.first);
        u16le(r.second);
    }
    // A pair of zeros ends the range table; without it a reader would take the offsets for further
    // ranges.
    u16le(0);
    u16le(0);
    size_t count = 0;
    for (auto &r : ranges)
        count += r.second - r.first + 1;
    // Offsets count from the start of the file. There is one more than there are characters, so
    // that the last glyph has an end too. For test_font(): 1 + 8 + 4 header bytes and 3 * 7 for
    // six characters put the first glyph at 34.
    size_t offset = f.size() + 3 * (count + 1);
    std::string data;
    auto u24le = [&](size_t v) {
        f += (char)(v & 0xFF);
        f += (char)((v >> 8) & 0xFF);
        f += (char)((v >> 16) & 0xFF);
    };
    for (auto &r : ranges)
        for (u32 c = r.first; c <= r.second; c++) {
            // Written before the glyph's bytes are added. A character with no glyph thus gets the
            // same offset as the one after it, which means a length of zero.
            u24le(offset + data.size());
            auto g = glyphs.find(c);
            if (g != glyphs.end())
                data.append(g->second.begin(), g->second.end());
        }
    // Closing offset, the end of the last glyph.
    u24le(offset + data.size());
    return f + data;
}

// A 12-pixel font (2 bytes a column): '!' 2 wide and full; A and B 7 wide with
// the top and bottom rows set and a left stroke; C 84 bytes; D missing; E 16 bytes.
std::vector<u8> frame_glyph(int cols)
{
    std::vector<u8> g;
    for (int c = 0; c < cols; c++) {
        // Bit 0 is the top row of a byte. The first byte holds rows 0 to 7: all set in column 0
        // for the left stroke, row 0 alone in the others. In the second byte 0x08 is bit 3, row 8
        // + 3 = 11.
        g.push_back((u8)(c == 0 ? 0xFF : 0x01));
        g.push_back(0x08);
    }
    return g;
}

std::string test_font()
{
    // The range 0x41 to 0x45 includes D (0x44) but no glyph is given for it, so it becomes the
    // missing one. '!' comes first in the file and is therefore what unknown codes show.
    return font_file(12, {{0x21, 0x21}, {0x41, 0x45}},
                     {{0x21, {0xFF, 0x0F, 0xFF, 0x0F}},
                      {0x41, frame_glyph(7)},
                      {0x42, frame_glyph(7)},
                      {0x43, frame_glyph(42)},
                      {0x45, frame_glyph(8)}});
}

// The pixels that frame_glyph(cols) should leave with its top left corner at x, y.
Points frame_points(int x, int y, int cols)
{
    Points p;
    for (int c = 0; c < cols; c++) {
        p.insert({x + c, y});
        p.insert({x + c, y + 11});
    }
    // Rows 0 to 7 of the left stroke; row 0 is already in the set and counts once.
    for (int r = 0; r < 8; r++)
        p.insert({x, y + r});
    return p;
}

Points bang_points(int x, int y)
{
    Points p;
    for (int c = 0; c < 2; c++)
        for (int r = 0; r < 12; r++)
            p.insert({x + c, y + r});
    return p;
}

// Takes the first set by value, so the caller's set is not changed.
Points join(Points a, const Points &b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// Each test starts with a reset firmware, a plain backdrop and the test font written and
// registered but not yet open. Tests open it themselves with LCD_SetFont(font).
class Fonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        fill_frame(BACKDROP);
        LCD_SetFontColor(INK);
        ScratchDir::write("media/test.fon", test_font());
        // The first name after the reset, so it takes number 1. This only registers the name; the
        // file is read by LCD_SetFont().
        font = FONT_GetFromString("test");
    }
    // Closes the font so that no open file carries over to the next test.
    void TearDown() override { LCD_SetFont(0); }

    // A member, so the scratch directory is there before SetUp() writes the font into it.
    ScratchDir dir;
    u8 font = 0;
};


} // namespace

TEST_F(Fonts, NamesAreMatchedWithoutCase)
{
    u8 big = FONT_GetFromString("big");
    // Numbers start at 1 and 0 means no font, so font n is kept in FontNames[n - 1]. The spelling
    // stored is the one asked for first.
    EXPECT_EQ(2, big);
    EXPECT_EQ(big, FONT_GetFromString("Big"));
    EXPECT_EQ(font, FONT_GetFromString("TEST"));
    EXPECT_STREQ("big", FontNames[1]);
}

TEST_F(Fonts, LongNamesAreCutToEightCharacters)
{
    u8 n = FONT_GetFromString("verylongname");
    EXPECT_STREQ("verylong", FontNames[n - 1]);
}

TEST_F(Fonts, EleventhNameIsUnknown)
{
    // "test" already has number 1, so these nine names fill the table of ten.
    for (int i = 2; i <= 10; i++)
        EXPECT_EQ(i, FONT_GetFromString(("f" + std::to_string(i)).c_str()));
    CaptureStdout();
    EXPECT_EQ(0, FONT_GetFromString("another"));
    EXPECT_EQ("Unknown font: another\n", GetCapturedStdout());
    // A full table still finds the names it holds, whatever their case.
    EXPECT_EQ(10, FONT_GetFromString("F10"));
}

TEST_F(Fonts, SetFontReturnsTheFontOpenBefore)
{
    // The return value is the font before the call, here 0 for none, and not the one now chosen.
    EXPECT_EQ(0, LCD_SetFont(font));
    EXPECT_EQ(font, LCD_GetFont());
    EXPECT_EQ(font, LCD_SetFont(font));
    EXPECT_EQ(font, LCD_SetFont(0));
    EXPECT_EQ(0, LCD_GetFont());
}

TEST_F(Fonts, GlyphWidthIsItsBytesOverTheColumnBytes)
{
    LCD_SetFont(font);
    u16 w = 0, h = 0;
    LCD_GetCharDimensions('E', &w, &h);
    EXPECT_EQ(8, w);    // 16 bytes, 2 a column
    EXPECT_EQ(12, h);
    LCD_GetCharDimensions('A', &w, &h);
    EXPECT_EQ(7, w);
}

TEST_F(Fonts, StringExtentCountsTheGapAfterEveryCharacter)
{
    LCD_SetFont(font);
    u16 w = 0, h = 0;
    LCD_GetStringDimensions((const u8 *)"AB", &w, &h);
    // Two characters of 7 columns, each followed by a gap of 1: 2 * 8 = 16. The gap after the last
    // one counts.
    EXPECT_EQ(16, w);
    EXPECT_EQ(12, h);
    LCD_GetStringDimensions((const u8 *)"A\nB", &w, &h);
    // The width is that of the widest line, and two lines of 12 rows have 2 rows between them, 26
    // in all.
    EXPECT_EQ(8, w);
    EXPECT_EQ(2 * 12 + 2, h);
    LCD_GetStringDimensions((const u8 *)"", &w, &h);
    EXPECT_EQ(0, w);
    // An empty string has no width but still the height of one line.
    EXPECT_EQ(12, h);
}

TEST_F(Fonts, GlyphsDrawOnlyTheirSetBits)
{
    LCD_SetFont(font);
    LCD_PrintStringXY(30, 40, "A");
    EXPECT_EQ(frame_points(30, 40, 7), painted());
    EXPECT_EQ(INK, pixel(30, 40));
    EXPECT_EQ(BACKDROP, pixel(31, 41));     // a clear bit leaves the screen as it was
}

TEST_F(Fonts, NewlineReturnsToTheLeftEdgeBelowTheLine)
{
    LCD_SetFont(font);
    LCD_PrintStringXY(10, 20, "A\nB");
    EXPECT_EQ(join(frame_points(10, 20, 7), frame_points(10, 20 + 12 + 2, 7)), painted());
}

TEST_F(Fonts, CharactersFollowEachOtherWithAOnePixelGap)
{
    LCD_SetFont(font);
    LCD_PrintStringXY(0, 0, "AB!");
    // Each start is the previous one plus width and gap: 0, then 0 + 7 + 1 = 8, then 8 + 7 + 1 =
    // 16.
    EXPECT_EQ(join(join(frame_points(0, 0, 7), frame_points(8, 0, 7)), bang_points(16, 0)), painted());
}

TEST_F(Fonts, CodeOutsideEveryRangeDrawsTheFirstGlyph)
{
    LCD_SetFont(font);
    // This four-byte sequence is a code above 0xFFFF, which the 16-bit ranges of a font file
    // cannot contain. The "Z" below is an ordinary code that lies past the last range.
    LCD_PrintStringXY(50, 50, "\xF0\x9F\x98\x80");     // U+1F600
    EXPECT_EQ(bang_points(50, 50), painted());
    // Clears the first drawing; otherwise the second check would pass even if nothing were drawn.
    fill_frame(BACKDROP);
    LCD_PrintStringXY(50, 50, "Z");
    EXPECT_EQ(bang_points(50, 50), painted());
}

TEST_F(Fonts, OversizedGlyphIsReportedAndCutTo80Bytes)
{
    LCD_SetFont(font);
    u16 w = 0, h = 0;
    LCD_GetCharDimensions('C', &w, &h);
    // 84 bytes are cut to 80, which at 2 bytes a column leaves 40 of the 42 columns.
    EXPECT_EQ(40, w);
    CaptureStdout();
    LCD_PrintStringXY(0, 100, "C");
    // The code is printed in decimal, 67 for 'C', unlike the hex in the message for a missing
    // glyph.
    EXPECT_EQ("Character '0067' is larger than allowed size\n", GetCapturedStdout());
    EXPECT_EQ(frame_points(0, 100, 40), painted());
}

TEST_F(Fonts, MissingGlyphIsReportedDrawsNothingAndAdvancesOnePixel)
{
    LCD_SetFont(font);
    CaptureStdout();
    LCD_PrintStringXY(0, 0, "DA");
    EXPECT_EQ("Could not locate character U-0044\n", GetCapturedStdout());
    // The missing D has width 0 but still gets its gap, so A starts at x = 1.
    EXPECT_EQ(frame_points(1, 0, 7), painted());
}

TEST_F(Fonts, MissingFontKeepsThePreviousOne)
{
    LCD_SetFont(font);
    // Registering works without a file. The failure shows when the font is opened, and the font in
    // use must survive it.
    u8 missing = FONT_GetFromString("nofont");
    CaptureStdout();
    EXPECT_EQ(font, LCD_SetFont(missing));
    EXPECT_EQ("Couldn't open font file: media/nofont.fon\n", GetCapturedStdout());
    EXPECT_EQ(font, LCD_GetFont());
    LCD_PrintStringXY(0, 0, "A");
    EXPECT_EQ(frame_points(0, 0, 7), painted());
}

// One damaged file: the name labels the test case, the bytes are the whole content and the message
// is the exact console output expected.
struct BrokenFont {
    const char *name;
    std::string bytes;
    const char *message;
};

class BrokenFontFile : public Fonts, public ::testing::WithParamInterface<BrokenFont> {};

TEST_P(BrokenFontFile, IsReportedAndThePreviousFontStays)
{
    ScratchDir::write("media/broken.fon", GetParam().bytes);
    u8 broken = FONT_GetFromString("broken");
    // A good font has to be open first, or there would be nothing to fall back on.
    LCD_SetFont(font);
    CaptureStdout();
    EXPECT_EQ(font, LCD_SetFont(broken));
    EXPECT_EQ(GetParam().message, GetCapturedStdout());
    EXPECT_EQ(font, LCD_GetFont());
    u16 w = 0, h = 0;
    // Measuring A again shows that the height and range table of the good font are still in force,
    // not half overwritten by the failed read.
    LCD_GetCharDimensions('A', &w, &h);
    EXPECT_EQ(7, w);
    EXPECT_EQ(12, h);
}

std::string many_ranges()
{
    // 21 ranges of one character each, with a gap between neighbours, one more than the 20 the
    // reader accepts.
    std::vector<std::pair<u16, u16>> r;
    for (u16 i = 0; i < 21; i++)
        r.push_back({(u16)(0x41 + 2 * i), (u16)(0x41 + 2 * i)});
    return font_file(8, r, {});
}

// The cut-short case has one complete range, 0x41 to 0x42, and then a single byte of the next
// pair. Its length is given explicitly because the bytes contain zeros, which would end a plain
// string literal early.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFontFile,
    ::testing::Values(BrokenFont{"empty", "", "Failed to read height from font\n"},
                      BrokenFont{"height_only", "\x0c", "Failed to parse font range table\n"},
                      BrokenFont{"range_cut_short", std::string("\x0c\x41\x00\x42\x00\x00", 6),
                                 "Failed to parse font range table\n"},
                      BrokenFont{"more_than_20_ranges", many_ranges(), "Failed to parse font range table\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Fonts, OpenFontIsKeptWhenAskedForAgain)
{
    LCD_SetFont(font);
    // On a POSIX system a removed file stays readable while it is open. Opening it anew would
    // fail, so the next line shows that asking for the current font does not reopen it.
    remove("media/test.fon");     // the open file still serves
    EXPECT_EQ(font, LCD_SetFont(font));
    LCD_PrintStringXY(0, 0, "A");
    EXPECT_EQ(frame_points(0, 0, 7), painted());
}

TEST_F(Fonts, WithoutAFontNothingIsDrawnOrMeasured)
{
    LCD_SetFont(0);
    // Neither call may touch a font file here; the 9s below prove that the extent is actually set
    // to 0.
    LCD_PrintStringXY(0, 0, "AB");
    EXPECT_TRUE(painted().empty());
    u16 w = 9, h = 9;
    LCD_GetStringDimensions((const u8 *)"AB", &w, &h);
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
}

TEST_F(Fonts, SequenceCutShortByTheStringEndStopsThere)
{
    LCD_SetFont(font);
    // 0xC3 opens a two-byte UTF-8 sequence, but the terminator follows. A decoder that took the
    // zero as the second byte would run on and draw the A behind it.
    char s[] = {'A', (char)0xC3, 0, 'A', 0};
    LCD_PrintStringXY(0, 0, s);
    EXPECT_EQ(frame_points(0, 0, 7), painted());
    u16 w = 0, h = 0;
    LCD_GetStringDimensions((const u8 *)s, &w, &h);
    // One A with its gap; the broken sequence adds nothing.
    EXPECT_EQ(8, w);
}

TEST_F(Fonts, ColourAppliesToFollowingText)
{
    LCD_SetFont(font);
    LCD_SetFontColor(0x001F);
    LCD_PrintStringXY(0, 0, "!");
    EXPECT_EQ(0x001F, pixel(0, 0));
}

// ---------------------------------------------------------------- shipped fonts

struct ShippedFont {
    const char *name;
    int height;
};

// Runs in the directory of the real font files, since fonts are opened by a path relative to the
// working directory. The old directory is kept and restored, because the change would affect the
// tests that follow.
class ShippedFontFile : public ::testing::TestWithParam<ShippedFont> {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        char cwd[4096];
        old = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
        ASSERT_EQ(0, chdir((source_dir() + "/filesystem/at9").c_str()));
        fill_frame(BACKDROP);
        LCD_SetFontColor(0xFFFF);
    }
    void TearDown() override
    {
        LCD_SetFont(0);
        EXPECT_EQ(0, chdir(old.c_str()));
    }
    std::string old;
};

TEST_P(ShippedFontFile, ReadsBackWithEveryTextCharacter)
{
    u8 f = FONT_GetFromString(GetParam().name);
    // Capturing starts before the font is opened, so messages from reading the file would fail the
    // test as well.
    CaptureStdout();
    LCD_SetFont(f);
    ASSERT_EQ(f, LCD_GetFont());
    u16 w = 0, h = 0;
    LCD_GetCharDimensions('A', &w, &h);
    EXPECT_EQ(GetParam().height, h);
    EXPECT_GT(w, 0);
    // Column bytes are the height in eighths, rounded up: 13 rows need 2, so A may be at most 40
    // columns wide before the 80-byte limit cuts it.
    EXPECT_LE(w * ((h + 7) / 8), 80);
    // Every printable ASCII and Latin-1 character and the degree sign draw without a message.
    std::string all;
    for (int c = 0x20; c < 0x7F; c++)
        all += (char)c;
    LCD_PrintStringXY(0, 0, all.c_str());
    // Degree sign, e acute, u umlaut, sharp s and micro sign, each as a two-byte sequence.
    LCD_PrintStringXY(0, 120, "\xC2\xB0 \xC3\xA9\xC3\xBC\xC3\x9F \xC2\xB5");
    // Silence means that no glyph was missing or too large, as both are reported on the console.
    EXPECT_EQ("", GetCapturedStdout());
    EXPECT_GT(painted().size(), 200u);
}

TEST_P(ShippedFontFile, DigitsShareOneWidth)
{
    LCD_SetFont(FONT_GetFromString(GetParam().name));
    u16 w0 = 0, h = 0;
    LCD_GetCharDimensions('0', &w0, &h);
    for (char c = '1'; c <= '9'; c++) {
        u16 w = 0;
        LCD_GetCharDimensions((u32)c, &w, &h);
        EXPECT_EQ(w0, w) << c;
    }
}

TEST_P(ShippedFontFile, LetterHHasTwoUprightsJoinedInTheMiddle)
{
    LCD_SetFont(FONT_GetFromString(GetParam().name));
    u16 w = 0, h = 0;
    LCD_GetCharDimensions('H', &w, &h);
    LCD_PrintStringXY(0, 0, "H");
    // The tallest column in each outer third is an upright; some row spans between them.
    int left = 0, right = 0, bar = 0;
    for (int x = 0; x < w; x++) {
        int col = 0;
        for (int y = 0; y < h; y++)
            col += pixel(x, y) == 0xFFFF;
        // Thirds are compared by multiplication to avoid rounding: with w = 7, columns 0 to 2 are
        // left and 5 to 6 right.
        if (3 * x < w)
            left = std::max(left, col);
        if (3 * x >= 2 * w)
            right = std::max(right, col);
    }
    for (int y = 0; y < h; y++) {
        int run = 0;
        for (int x = 0; x < w; x++)
            run += pixel(x, y) == 0xFFFF;
        // Two columns may stay blank, which leaves room for empty columns at the edges of the
        // glyph.
        if (run >= w - 2)
            bar++;
    }
    EXPECT_GE(left, h / 2);
    EXPECT_GE(right, h / 2);
    EXPECT_GE(bar, 1);
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedFontFile,
                         ::testing::Values(ShippedFont{"default", 13}, ShippedFont{"bold", 13},
                                           ShippedFont{"small", 10}, ShippedFont{"tiny", 8},
                                           ShippedFont{"micro", 6}, ShippedFont{"medium", 15},
                                           ShippedFont{"big", 24}, ShippedFont{"narrow", 14}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ShippedFonts, NarrowFontIsNarrowerThanTheDefault)
{
    // This test has no fixture to reset the firmware. Names left by earlier tests could fill the
    // ten places, and the fonts below would then be unknown.
    memset(FontNames, 0, sizeof(FontNames));
    char cwd[4096];
    std::string old = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
    ASSERT_EQ(0, chdir((source_dir() + "/filesystem/at9").c_str()));
    const u8 *text = (const u8 *)"Throttle curve 100%";
    u16 wd = 0, wn = 0, h = 0;
    LCD_SetFont(FONT_GetFromString("default"));
    LCD_GetStringDimensions(text, &wd, &h);
    LCD_SetFont(FONT_GetFromString("narrow"));
    LCD_GetStringDimensions(text, &wn, &h);
    LCD_SetFont(0);
    EXPECT_EQ(0, chdir(old.c_str()));
    EXPECT_LT(wn, wd);
}

// ---------------------------------------------------------------- column bytes and range lookup

namespace {

// Like Fonts but with no font prepared: each test builds a file for the one property it looks at
// and opens it with install().
class FontLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        fill_frame(BACKDROP);
        LCD_SetFontColor(INK);
    }
    void TearDown() override { LCD_SetFont(0); }
    // Writes, registers and opens the font. The result is only the registered number, so it does
    // not prove that the file could be read.
    u8 install(const char *name, const std::string &bytes)
    {
        ScratchDir::write(std::string("media/") + name + ".fon", bytes);
        u8 f = FONT_GetFromString(name);
        LCD_SetFont(f);
        return f;
    }
    ScratchDir dir;
};

} // namespace

struct ColumnCase {
    int height;
    int bytes;
    int width;
};

class ColumnBytes : public FontLayout, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(ColumnBytes, WidthIsTheGlyphBytesOverTheBytesOfAColumn)
{
    auto c = GetParam();
    // The glyph bytes are all alike, as only their number matters for the width.
    ASSERT_NE(0, install("cols", font_file(c.height, {{0x41, 0x41}}, {{0x41, std::vector<u8>(c.bytes, 0x01)}})));
    u16 w = 0, h = 0;
    LCD_GetCharDimensions('A', &w, &h);
    EXPECT_EQ(c.width, w);
    EXPECT_EQ(c.height, h);
}

// For 84 bytes at 3 a column the 80-byte limit leaves 26 whole columns and 2 bytes over, hence 78.
// The last case sits exactly at the limit and loses nothing.
INSTANTIATE_TEST_SUITE_P(Heights, ColumnBytes,
                         ::testing::Values(ColumnCase{8, 8, 8},     // one byte a column up to 8 rows
                                           ColumnCase{9, 8, 4},     // two from 9 rows
                                           ColumnCase{16, 8, 4}, ColumnCase{17, 9, 3},
                                           ColumnCase{12, 17, 8},   // a spare byte is cut off the width
                                           ColumnCase{24, 84, 26},  // cut to 78 bytes
                                           ColumnCase{1, 80, 80}));

TEST_F(FontLayout, RowsPastTheHeightInAColumnAreNotDrawn)
{
    // Height 12: the second byte of a column holds rows 8..11; its high nibble is unused.
    install("pad", font_file(12, {{0x41, 0x41}}, {{0x41, {0x00, 0xF8}}}));
    // 0xF8 sets bits 3 to 7. Bit 3 is row 11 and lands at y = 5 + 11 = 16; bits 4 to 7 would be
    // rows 12 to 15 and must not appear.
    LCD_PrintStringXY(5, 5, "A");
    EXPECT_EQ((Points{{5, 16}}), painted());
}

TEST_F(FontLayout, GlyphOfTheThirdRangeIsFoundPastTheEarlierOnes)
{
    // Ranges 0x30-0x31, 0x41-0x43, 0xE0-0xE1: U+E1 is character 6; its glyph is 3 columns wide.
    std::map<u32, std::vector<u8>> g;
    // The other glyphs are one column wide, so a lookup that lands on a neighbour shows up as
    // width 1.
    for (u32 c : {0x30u, 0x31u, 0x41u, 0x42u, 0x43u, 0xE0u})
        g[c] = {0x01};
    g[0xE1] = {0xFF, 0x00, 0x81};
    install("three", font_file(8, {{0x30, 0x31}, {0x41, 0x43}, {0xE0, 0xE1}}, g));
    u16 w = 0, h = 0;
    LCD_GetCharDimensions(0xE1, &w, &h);
    EXPECT_EQ(3, w);
    LCD_PrintStringXY(0, 0, "\xC3\xA1");
    // 0x81 in the third column sets rows 0 and 7; the empty middle column must still move the
    // drawing on by one.
    Points expect{{2, 0}, {2, 7}};
    for (int r = 0; r < 8; r++)
        expect.insert({0, r});
    EXPECT_EQ(expect, painted());
}

TEST_F(FontLayout, OversizedGlyphInAThreeByteFontIsCutToWholeColumns)
{
    // 84 bytes make 28 columns. Cutting at 80 instead of 78 would leave two bytes of a 27th column
    // and paint at x = 26.
    install("big3", font_file(24, {{0x41, 0x41}}, {{0x41, std::vector<u8>(84, 0x01)}}));
    CaptureStdout();
    LCD_PrintStringXY(0, 0, "A");
    EXPECT_EQ("Character '0065' is larger than allowed size\n", GetCapturedStdout());
    // Row 0 of each of the 26 columns; byte 1 and 2 of a column hold rows 8 and 16.
    Points expect;
    for (int x = 0; x < 26; x++)
        for (int y : {0, 8, 16})
            expect.insert({x, y});
    EXPECT_EQ(expect, painted());
}
