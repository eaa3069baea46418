// PBM images, run-length pictures and the USB screen on the headless screen.

#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "screen/lcd.h"
#include "screen_test_util.h"

using namespace screen_test;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// A P4 file from rows of '#' (1-bit) and '.' (0-bit); `head` goes between the magic and the rows.
std::string pbm_rows(const std::string &head, const std::vector<std::string> &rows)
{
    // Packs each row into whole bytes, leftmost pixel in the top bit, with zero bits as padding: a
    // row of nine takes two bytes. The head is not checked against the rows, so the caller has to
    // keep the two in step.
    std::string out = "P4\n" + head;
    for (auto &r : rows) {
        std::string bytes((r.size() + 7) / 8, '\0');
        for (size_t i = 0; i < r.size(); i++)
            if (r[i] == '#')
                bytes[i / 8] = (char)(bytes[i / 8] | (0x80 >> (i % 8)));
        out += bytes;
    }
    return out;
}

// Puts the optional colour line before the size, where the reader expects it. {"#.", ".#"} gives
// "P4", "2 2" and the bytes 80 40. The width is taken from the first row, so rows must be equally
// long.
std::string pbm(const std::vector<std::string> &rows, const std::string &color_line = "")
{
    return pbm_rows(color_line + std::to_string(rows.empty() ? 0 : rows[0].size()) + " " +
                        std::to_string(rows.size()) + "\n",
                    rows);
}

class Images : public ::testing::Test {
protected:
    // The known backdrop lets painted() tell which pixels a test has drawn, and lets a test prove
    // that a pixel was left alone.
    void SetUp() override { fill_frame(BACKDROP); }
    ScratchDir dir;
};

} // namespace

TEST_F(Images, WithoutColourLineOneBitsAreBlackAndZeroBitsWhite)
{
    ScratchDir::write("a.pbm", pbm({"#.", ".#"}));
    LCD_DrawImageFromFile(10, 20, "a.pbm");
    EXPECT_EQ(0x0000, pixel(10, 20));
    EXPECT_EQ(0xFFFF, pixel(11, 20));
    EXPECT_EQ(0xFFFF, pixel(10, 21));
    EXPECT_EQ(0x0000, pixel(11, 21));
    EXPECT_EQ(4u, painted().size());
}

TEST_F(Images, ColourLineGivesBothColours)
{
    ScratchDir::write("c.pbm", pbm({"#."}, "#FF0000 00FF00\n"));
    // The first colour belongs to the 1-bits. 24-bit colours are cut to 5, 6 and 5 bits, so FF0000
    // becomes 0xF800 and 00FF00 becomes 0x07E0.
    LCD_DrawImageFromFile(0, 0, "c.pbm");
    EXPECT_EQ(0xF800, pixel(0, 0));
    EXPECT_EQ(0x07E0, pixel(1, 0));
}

// A line to put after the magic, and the two screen colours it should lead to; 0x0000 and 0xFFFF
// are the defaults of a plain image.
struct ColourLineCase {
    const char *line;
    u16 one, zero;
};

class ColourLine : public Images, public ::testing::WithParamInterface<ColourLineCase> {};

TEST_P(ColourLine, IsParsedOrTakenAsComment)
{
    ScratchDir::write("c.pbm", pbm({"#."}, GetParam().line));
    // A line that holds no colours is an ordinary comment, so no message may be printed in either
    // case.
    CaptureStdout();
    LCD_DrawImageFromFile(0, 0, "c.pbm");
    EXPECT_EQ("", GetCapturedStdout());
    EXPECT_EQ(GetParam().one, pixel(0, 0));
    EXPECT_EQ(GetParam().zero, pixel(1, 0));
}

// Two hex numbers are needed, and with fewer both defaults stay. Short numbers count as well:
// "ffff" is 00FFFF, thus 0x07FF, while "a" and "c" are 00000A and 00000C, whose blue parts both
// shrink to 1.
INSTANTIATE_TEST_SUITE_P(
    Lines, ColourLine,
    ::testing::Values(ColourLineCase{"#FF0000 00FF00\n", 0xF800, 0x07E0},
                      ColourLineCase{"# 0000ff  ffff\n", 0x001F, 0x07FF},     // leading blanks, lower case
                      ColourLineCase{"#ffffff,000000\n", 0xFFFF, 0x0000},     // any one separator
                      ColourLineCase{"# a note\n", 0x0000, 0xFFFF},           // "a" is hex, "note" is not
                      ColourLineCase{"# a comment\n", 0x0001, 0x0001},        // "a" and "c" are both hex digits
                      ColourLineCase{"# hello world\n", 0x0000, 0xFFFF},
                      ColourLineCase{"#\n", 0x0000, 0xFFFF},
                      ColourLineCase{"#FF0000\n", 0x0000, 0xFFFF}));

TEST_F(Images, DimensionsComeFromTheHeader)
{
    ScratchDir::write("d.pbm", pbm({"#####", ".....", "#####"}, "#102030 405060\n"));
    u16 w = 1, h = 1;
    EXPECT_EQ(1, LCD_ImageDimensions("d.pbm", &w, &h));
    EXPECT_EQ(5, w);
    EXPECT_EQ(3, h);
}

// The name becomes the test's suffix, bytes is the whole file, and message is the exact output
// expected from one attempt to read it.
struct BadHeader {
    const char *name;
    std::string bytes;
    const char *message;
};

class InvalidHeader : public Images, public ::testing::WithParamInterface<BadHeader> {};

// The size query and the drawing must refuse the file alike, each with one message. Although a
// window size is given, nothing is painted, unlike with a missing file.
TEST_P(InvalidHeader, IsRefusedWithItsMessage)
{
    ScratchDir::write("bad.pbm", GetParam().bytes);
    u16 w, h;
    CaptureStdout();
    EXPECT_EQ(0, LCD_ImageDimensions("bad.pbm", &w, &h));
    EXPECT_EQ(GetParam().message, GetCapturedStdout());
    CaptureStdout();
    LCD_DrawWindowedImageFromFile(0, 0, "bad.pbm", 8, 8, 0, 0);
    EXPECT_EQ(GetParam().message, GetCapturedStdout());
    EXPECT_TRUE(painted().empty());
}

// The message shows how far the parser got. 70000 is reported as 7000, since a fifth digit would
// pass 65535, and "8 1" without a newline is refused although both numbers were read.
INSTANTIATE_TEST_SUITE_P(
    Headers, InvalidHeader,
    ::testing::Values(
        BadHeader{"letter", "P4\n8 x\n\xff", "DEBUG: image_read_header: Error: 1, h:0 w:8\n"},
        BadHeader{"tab", "P4\n8\t1\n\xff", "DEBUG: image_read_header: Error: 1, h:0 w:8\n"},
        BadHeader{"magic", "P1\n8 1\n\xff", "DEBUG: image_read_header: Error: 1, h:0 w:0\n"},
        BadHeader{"short_magic", "P4", "DEBUG: image_read_header: Error: failed to read comment or dimensions\n"},
        BadHeader{"no_dimensions", "P4\n", "DEBUG: image_read_header: Error: failed to read comment or dimensions\n"},
        BadHeader{"comment_only", "P4\n#FF0000 00FF00\n",
                  "DEBUG: image_read_header: Error: failed to read dimensions\n"},
        BadHeader{"no_newline", "P4\n8 1", "DEBUG: image_read_header: Error: 1, h:1 w:8\n"},
        BadHeader{"too_long", "P4\n1 000000000000001\n", "DEBUG: image_read_header: Error: 1, h:0 w:1\n"},
        BadHeader{"beyond_16_bits", "P4\n70000 1\n", "DEBUG: image_read_header: Error: 1, h:0 w:7000\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Images, ImageOf384ColumnsIsDrawn)
{
    // 384 columns is the widest row accepted, wider than the screen itself; one column more is
    // refused in the next test. The only 1-bit is in the last column, beyond the screen.
    ScratchDir::write("w.pbm", pbm({std::string(383, '.') + "#"}));
    CaptureStdout();
    LCD_DrawImageFromFile(0, 0, "w.pbm");
    EXPECT_EQ("", GetCapturedStdout());
    EXPECT_EQ(0xFFFF, pixel(319, 0));    // columns past the screen are dropped
    EXPECT_EQ((size_t)LCD_WIDTH, painted().size());
}

TEST_F(Images, ImageOf385ColumnsIsTooWide)
{
    ScratchDir::write("w.pbm", pbm({std::string(385, '#')}));
    CaptureStdout();
    LCD_DrawImageFromFile(0, 0, "w.pbm");
    EXPECT_EQ("DEBUG: LCD_DrawWindowedImageFromFile: Image is too wide: 385 > 384\n", GetCapturedStdout());
    EXPECT_TRUE(painted().empty());
}

TEST_F(Images, MissingImageDrawsNothingWithoutASize)
{
    CaptureStdout();
    LCD_DrawImageFromFile(5, 5, "media/none.pbm");
    EXPECT_EQ("DEBUG: LCD_DrawWindowedImageFromFile: Image not found: media/none.pbm\n", GetCapturedStdout());
    EXPECT_TRUE(painted().empty());
    // The 9s show that a failed query still sets both sizes to 0 and does not leave the caller's
    // values in place.
    u16 w = 9, h = 9;
    EXPECT_EQ(0, LCD_ImageDimensions("media/none.pbm", &w, &h));
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
}

TEST_F(Images, MissingImageWithASizeLeavesABlackRectangle)
{
    CaptureStdout();
    // With a size the area is known, so it is filled with black: 32 by 16 from (5, 6) ends at (36,
    // 21).
    LCD_DrawWindowedImageFromFile(5, 6, "media/none.pbm", 32, 16, 0, 0);
    GetCapturedStdout();
    Points pts = painted();
    EXPECT_EQ(32u * 16u, pts.size());
    EXPECT_TRUE(pts.count({5, 6}) && pts.count({36, 21}));
    EXPECT_EQ(0x0000, pixel(36, 21));
}

TEST_F(Images, WindowOffsetsPickRowsAndColumns)
{
    // Row r has its 1-bit at column r: the window picks the diagonal's middle.
    std::vector<std::string> rows;
    for (int r = 0; r < 12; r++) {
        std::string row(12, '.');
        row[r] = '#';
        rows.push_back(row);
    }
    ScratchDir::write("diag.pbm", pbm(rows));
    // The arguments after the file are the window's width and height, then the column and row
    // offset into the image.
    LCD_DrawWindowedImageFromFile(100, 50, "diag.pbm", 4, 3, 5, 6);
    EXPECT_EQ(12u, painted().size());
    // Image row 6 + r has its 1-bit at column 6 + r, so with the window starting at column 5 the
    // black pixel sits at j = r + 1: 1, 2 and 3.
    for (int r = 0; r < 3; r++)
        for (int j = 0; j < 4; j++)
            EXPECT_EQ((6 + r == 5 + j) ? 0x0000 : 0xFFFF, pixel(100 + j, 50 + r)) << r << "," << j;
}

// A rounded button on a dialog: the 0-bits outside its shape (those that reach
// a row's end) take the colour behind it; 0-bits inside it (the ring of a
// pressed button) keep the picture's own colour.
TEST_F(Images, OnAColourTheOutsideOfTheShapeTakesThatColour)
{
    // Frame 1 of a two-frame strip: corners outside, a hole inside.
    ScratchDir::write("btn.pbm", pbm({"......", "......", "..##..", ".#..#.", "..##.."}, "#FF0000 00FF00\n"));
    // Row offset 2 skips the first frame of two empty rows and starts at the second, which is the
    // shape drawn below.
    LCD_DrawWindowedImageOnColor(10, 10, "btn.pbm", 6, 3, 0, 2, 0x001F);
    const u16 shape = 0xF800, inside = 0x07E0, behind = 0x001F;
    // The middle row has zero bits on both sides of the ring and inside it. The outer ones reach
    // the row's end and turn into the colour behind, while the two enclosed ones keep 0x07E0.
    const u16 want[3][6] = {{behind, behind, shape, shape, behind, behind},
                            {behind, shape, inside, inside, shape, behind},
                            {behind, behind, shape, shape, behind, behind}};
    for (int r = 0; r < 3; r++)
        for (int j = 0; j < 6; j++)
            EXPECT_EQ(want[r][j], pixel(10 + j, 10 + r)) << r << "," << j;
    // Outside pixels are painted too, not skipped, so the full 6 by 3 area counts.
    EXPECT_EQ(18u, painted().size());
    // A row without a 1-bit has no shape: all of it is outside.
    LCD_DrawWindowedImageOnColor(40, 10, "btn.pbm", 6, 1, 0, 0, 0x001F);
    for (int j = 0; j < 6; j++)
        EXPECT_EQ(behind, pixel(40 + j, 10)) << j;
    // The plain drawing keeps the picture's colours everywhere.
    LCD_DrawWindowedImageFromFile(10, 30, "btn.pbm", 6, 1, 0, 3);
    EXPECT_EQ(inside, pixel(10, 30));
}

TEST_F(Images, OffsetAcrossAByteBoundaryShiftsTheBits)
{
    ScratchDir::write("b.pbm", pbm({"......." "#" "#......." "#"}));   // 1-bits at 7, 8 and 16
    // Ten pixels from column 7 touch three bytes of the row. Columns 7, 8 and 16 land on window
    // pixels 0, 1 and 9.
    LCD_DrawWindowedImageFromFile(0, 0, "b.pbm", 10, 1, 7, 0);
    EXPECT_EQ(0x0000, pixel(0, 0));
    EXPECT_EQ(0x0000, pixel(1, 0));
    EXPECT_EQ(0xFFFF, pixel(2, 0));
    EXPECT_EQ(0x0000, pixel(9, 0));
}

TEST_F(Images, ImageShorterThanTheWindowDrawsTheRowsPresent)
{
    ScratchDir::write("s.pbm", pbm({"####", "####", "####"}));
    // The image has three rows and the window starts at row 1, so two rows of four are left. The
    // rest of the five-row window keeps the backdrop.
    LCD_DrawWindowedImageFromFile(0, 0, "s.pbm", 4, 5, 0, 1);
    EXPECT_EQ(8u, painted().size());
    EXPECT_EQ(BACKDROP, pixel(0, 2));
}

TEST_F(Images, FileEndingEarlyDrawsTheWholeRowsRead)
{
    std::string bytes = pbm({"########", "########", "########"});
    // Each row is one byte, so dropping a byte loses the third row and leaves 2 * 8 pixels.
    bytes.resize(bytes.size() - 1);     // the last row is cut
    ScratchDir::write("e.pbm", bytes);
    LCD_DrawImageFromFile(0, 0, "e.pbm");
    EXPECT_EQ(16u, painted().size());
}

TEST_F(Images, WindowWiderThanTheImageShowsZeroBitsBeyondIt)
{
    ScratchDir::write("n.pbm", pbm({"########"}));
    // The window starts at column 200 of an image 8 wide. No file data lies there, so it is filled
    // with the colour of zero bits, not with stale buffer contents.
    LCD_DrawWindowedImageFromFile(0, 0, "n.pbm", 300, 1, 200, 0);
    EXPECT_EQ(300u, painted().size());
    EXPECT_EQ(0xFFFF, pixel(0, 0));
    EXPECT_EQ(0xFFFF, pixel(299, 0));
}

TEST_F(Images, ImagesAreNeverTransparent)
{
    EXPECT_EQ(0, LCD_ImageIsTransparent("media/backgrnd.pbm"));
}

TEST_F(Images, RunLengthDataStreamsAcrossRowEnds)
{
    // Both corners belong to the window, so it is 4 by 3. The runs below add up to 11 pixels and
    // leave the twelfth untouched.
    LCD_DrawStart(10, 10, 13, 12, DRAW_NWSE);
    // The top bit of a run is the colour and the low seven bits are its length. A run of length 0
    // draws nothing, and a run may go on into the next row, as the four pixels of 0x84 do.
    const u8 runs[] = {0x83, 0x00, 0x02, 0x84, 0x01, 0x81};   // 3 on, (0), 2 off, 4 on, 1 off, 1 on
    LCD_DrawRLE(runs, sizeof(runs), 0x001F);
    LCD_DrawStop();
    const char *expect[3] = {"###.", ".###", "#.#-"};
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 4; x++) {
            char c = expect[y][x];
            u16 want = c == '#' ? 0x001F : c == '.' ? 0x0000 : BACKDROP;
            EXPECT_EQ(want, pixel(10 + x, 10 + y)) << x << "," << y;
        }
}

TEST(UsbLogo, HeaderDescribesA300By134PictureIn622Runs)
{
    // The six header bytes are width, height and number of runs, high byte first. The runs follow
    // from index 6, so the last is at 627.
    EXPECT_EQ(300, (usb_logo[0] << 8) | usb_logo[1]);
    EXPECT_EQ(134, (usb_logo[2] << 8) | usb_logo[3]);
    EXPECT_EQ(622, (usb_logo[4] << 8) | usb_logo[5]);
    long pixels = 0, white = 0;
    // The run lengths must add up to exactly width times height, or the drawing would end short of
    // the window or run beyond it.
    for (int i = 6; i < 628; i++) {
        pixels += usb_logo[i] & 0x7F;
        if (usb_logo[i] & 0x80)
            white += usb_logo[i] & 0x7F;
    }
    EXPECT_EQ(300L * 134L, pixels);
    EXPECT_GT(white, 3000);             // a real symbol, not an empty frame
    EXPECT_LT(white, 300L * 134L / 2);
}

TEST(UsbLogo, UsbScreenIsTheCentredTrident)
{
    fill_frame(BACKDROP);
    // The screen is cleared to black first, so painted(0x0000) below returns the pixels of the
    // symbol alone.
    LCD_Clear(0x0000);
    LCD_DrawUSBLogo(LCD_WIDTH, LCD_HEIGHT);
    // Window (10, 53)-(309, 186): white only inside it.
    for (auto &p : painted(0x0000)) {
        // Centring gives (320 - 300) / 2 = 10 and (240 - 134) / 2 = 53; the far edges are 10 + 299
        // and 53 + 133.
        EXPECT_GE(p.first, 10);
        EXPECT_LE(p.first, 309);
        EXPECT_GE(p.second, 53);
        EXPECT_LE(p.second, 186);
        EXPECT_EQ(0xFFFF, pixel(p.first, p.second));
    }
    expect_matches_golden("screen_usb");
}

// ---------------------------------------------------------------- shipped pictures

namespace {

// A picture's path below the shipped file system and the size it must have.
struct ShippedImage {
    const char *file;
    u16 w, h;
};

// Sizes from the places that show them: strips stack frame 1 under frame 0.
const ShippedImage shipped_images[] = {
    {"media/btn_menu.pbm", 280, 48}, {"media/btn96_24.pbm", 96, 48}, {"media/btn48_24.pbm", 48, 48},
    {"media/btn96_16.pbm", 96, 32},  {"media/btn64_16.pbm", 64, 32}, {"media/btn48_16.pbm", 48, 32},
    {"media/btn32_16.pbm", 32, 32},  {"media/spin192.pbm", 192, 32}, {"media/spin96.pbm", 96, 32},
    {"media/spin64.pbm", 64, 32},    {"media/spin32.pbm", 32, 32},   {"media/spinp96.pbm", 96, 32},
    {"media/spinp64.pbm", 64, 32},   {"media/spinp32.pbm", 32, 32},  {"media/arrows16.pbm", 64, 32},
    {"media/bat.pbm", 48, 22},       {"media/txpower.pbm", 384, 24}, {"media/backgrnd.pbm", 320, 240},
    {"media/noicon.pbm", 96, 96},    {"modelico/heli.pbm", 96, 96},  {"modelico/plane.pbm", 96, 96},
    {"modelico/multi.pbm", 96, 96},
};

// Reads the pictures from the source tree, so the tests check the files that are shipped and not a
// copy.
std::string shipped(const std::string &rel) { return source_dir() + "/filesystem/at9/" + rel; }

} // namespace

class ShippedPicture : public ::testing::TestWithParam<ShippedImage> {};

TEST_P(ShippedPicture, HasItsSizeAndDrawsCleanly)
{
    std::string path = shipped(GetParam().file);
    u16 w = 0, h = 0;
    // The capture covers both the size query and the drawing, so a message from either one fails
    // the test.
    CaptureStdout();
    ASSERT_EQ(1, LCD_ImageDimensions(path.c_str(), &w, &h)) << path;
    EXPECT_EQ(GetParam().w, w);
    EXPECT_EQ(GetParam().h, h);
    // This fixture does not derive from Images and has to fill the backdrop itself.
    fill_frame(BACKDROP);
    LCD_DrawImageFromFile(0, 0, path.c_str());
    EXPECT_EQ("", GetCapturedStdout());
    // Parts beyond the screen are cut: the 384 by 24 strip paints 320 * 24 = 7680 pixels.
    EXPECT_EQ((size_t)std::min<int>(w, LCD_WIDTH) * std::min<int>(h, LCD_HEIGHT), painted().size());
}

// GoogleTest accepts only letters, digits and underscores in a name, so the folder and the
// extension are cut off: "media/bat.pbm" becomes "bat". Base names must therefore differ between
// the two folders.
INSTANTIATE_TEST_SUITE_P(Files, ShippedPicture, ::testing::ValuesIn(shipped_images), [](const auto &info) {
    std::string n = info.param.file;
    n = n.substr(n.find('/') + 1);
    return n.substr(0, n.find('.'));
});

TEST(ShippedPictures, SplashFitsTheSplashPage)
{
    u16 w = 0, h = 0;
    ASSERT_EQ(1, LCD_ImageDimensions(shipped("media/splash.pbm").c_str(), &w, &h));
    EXPECT_LT(w, 310);
    EXPECT_LT(h, 220);
    EXPECT_GT(w, 0);
}

TEST(ShippedPictures, ToggleStripsAreRowsOf32By31Icons)
{
    for (int i = 0; i < 4; i++) {
        std::string path = shipped("media/toggle" + std::to_string(i) + ".pbm");
        u16 w = 0, h = 0;
        ASSERT_EQ(1, LCD_ImageDimensions(path.c_str(), &w, &h)) << path;
        EXPECT_EQ(31, h) << path;
        // A strip is cut into icons by column offset, so its width has to be a whole number of
        // 32-pixel icons.
        EXPECT_EQ(0, w % 32) << path;
        EXPECT_GE(w / 32, 1) << path;
        EXPECT_LE(w / 32, 64) << path;
        EXPECT_LE(w, IMAGE_MAX_WIDTH) << path;
    }
}

TEST(ShippedPictures, EveryPictureIsAlsoAPlainPbm)
{
    // Counts the files checked, so that an empty folder cannot make the test pass without having
    // looked at anything.
    int checked = 0;
    for (const char *sub : {"media", "modelico"}) {
        std::string d = shipped(sub);
        DIR *dh = opendir(d.c_str());
        ASSERT_NE(nullptr, dh) << d;
        while (struct dirent *e = readdir(dh)) {
            std::string n = e->d_name;
            // Also drops the "." and ".." entries that readdir returns.
            if (n.size() < 4 || n.substr(n.size() - 4) != ".pbm")
                continue;
            // Needs netpbm's pnmtoplainpnm on the path; without it the shell returns an error and
            // each picture fails.
            std::string cmd = "pnmtoplainpnm '" + d + "/" + n + "' > /dev/null 2>&1";
            EXPECT_EQ(0, system(cmd.c_str())) << n << " is not a valid PBM for netpbm";
            checked++;
        }
        closedir(dh);
    }
    // 27 is the sum of the 22 pictures in the table, the splash and the four toggle strips.
    EXPECT_GE(checked, 27) << "the shipped pictures were not found";
}

TEST_F(Images, ThirdByteOfTheMagicIsSkippedUnchecked)
{
    // An X stands where the newline belongs and the size follows directly. The explicit length of
    // 9 takes in the literal's closing zero byte; the single row needs just 0x80.
    ScratchDir::write("m.pbm", std::string("P4X2 1\n\x80", 9));
    u16 w = 0, h = 0;
    EXPECT_EQ(1, LCD_ImageDimensions("m.pbm", &w, &h));
    EXPECT_EQ(2, w);
    EXPECT_EQ(1, h);
    LCD_DrawImageFromFile(0, 0, "m.pbm");
    EXPECT_EQ(0x0000, pixel(0, 0));
    EXPECT_EQ(0xFFFF, pixel(1, 0));
}

TEST_F(Images, OnlyTheLineRightAfterTheMagicCanBeAColourLine)
{
    // The first colour line is accepted, but the second is read as the size line and fails at its
    // '#', hence both numbers are 0 in the message.
    ScratchDir::write("two.pbm", std::string("P4\n#FF0000 00FF00\n#00FF00 FF0000\n2 1\n\x80"));
    u16 w = 9, h = 9;
    CaptureStdout();
    EXPECT_EQ(0, LCD_ImageDimensions("two.pbm", &w, &h));
    EXPECT_EQ("DEBUG: image_read_header: Error: 1, h:0 w:0\n", GetCapturedStdout());
}

TEST_F(Images, BadDimensionLineReportsWhatWasParsedSoFar)
{
    // The x comes after a complete width and one digit of the height, so 12 and 3 are reported
    // although the file is refused.
    ScratchDir::write("p.pbm", "P4\n12 3x\n");
    u16 w = 0, h = 0;
    CaptureStdout();
    EXPECT_EQ(0, LCD_ImageDimensions("p.pbm", &w, &h));
    EXPECT_EQ("DEBUG: image_read_header: Error: 1, h:3 w:12\n", GetCapturedStdout());
}

TEST_F(Images, BitsPastTheWidthInTheLastByteAreIgnored)
{
    // Three pixels leave five padding bits per byte. In the second row, 0x1F, those are all set
    // while the three pixels are 0, so a padding bit that was drawn would show up black or raise
    // the count above 6.
    ScratchDir::write("t.pbm", std::string("P4\n3 2\n\xff\x1f", 9));
    LCD_DrawImageFromFile(20, 30, "t.pbm");
    EXPECT_EQ(6u, painted().size());
    for (int x = 20; x < 23; x++) {
        EXPECT_EQ(0x0000, pixel(x, 30));
        EXPECT_EQ(0xFFFF, pixel(x, 31));
    }
}

TEST_F(Images, RowOffsetPastTheLastRowDrawsNothingAndSaysNothing)
{
    ScratchDir::write("s.pbm", pbm({"####", "####"}));
    CaptureStdout();
    // Row 2 of a two-row image lies just past its end. It counts as an empty window, not as a
    // broken file, so there is no message and no black area.
    LCD_DrawWindowedImageFromFile(0, 0, "s.pbm", 4, 2, 0, 2);
    EXPECT_EQ("", GetCapturedStdout());
    EXPECT_TRUE(painted().empty());
}

TEST_F(Images, ColourLineColoursApplyToAWindowedPart)
{
    ScratchDir::write("w.pbm", pbm({"..##", "##.."}, "#0000FF FFFF00\n"));
    // The window takes columns 1 and 2 of the second row, "##..", where the 1-bits end, so both
    // colours of the line appear side by side.
    LCD_DrawWindowedImageFromFile(7, 8, "w.pbm", 2, 1, 1, 1);
    EXPECT_EQ(2u, painted().size());
    EXPECT_EQ(0x001F, pixel(7, 8));     // image (1, 1) is a 1-bit
    EXPECT_EQ(0xFFE0, pixel(8, 8));     // image (2, 1) is a 0-bit
}
