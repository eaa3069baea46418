// The pixel writer: RGB565 colours land in the RGB frame buffer with their low
// bits zero, pixels stream through the drawing window row by row (top down or
// bottom up), and pixels off the screen are dropped but still advance.
#include <gtest/gtest.h>

#include <cstring>

#include "target.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/host.h"

namespace {

constexpr u8 MARK = 0x5A;   // a byte no RGB565 conversion produces in all three places

class PixelWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        HOST_Use(nullptr);
        memset(&gui, 0, sizeof(gui));
        memset(gui.image, MARK, sizeof(gui.image));
        LCD_TakeChanged();
    }

    static const u8 *at(unsigned x, unsigned y) { return &gui.image[(y * LCD_WIDTH + x) * 3]; }

    static bool untouched(unsigned x, unsigned y)
    {
        const u8 *p = at(x, y);
        return p[0] == MARK && p[1] == MARK && p[2] == MARK;
    }

    static unsigned touched_count()
    {
        unsigned n = 0;
        for (unsigned y = 0; y < LCD_HEIGHT; y++)
            for (unsigned x = 0; x < LCD_WIDTH; x++)
                n += untouched(x, y) ? 0 : 1;
        return n;
    }

    static void expect_rgb(unsigned x, unsigned y, u8 r, u8 g, u8 b)
    {
        const u8 *p = at(x, y);
        EXPECT_EQ(p[0], r) << "red at (" << x << ", " << y << ")";
        EXPECT_EQ(p[1], g) << "green at (" << x << ", " << y << ")";
        EXPECT_EQ(p[2], b) << "blue at (" << x << ", " << y << ")";
    }
};

struct ColourCase {
    unsigned colour;
    u8 r, g, b;
};

class ColourConversion : public PixelWriter, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourConversion, Rgb565ExpandsWithLowBitsZero)
{
    const ColourCase &c = GetParam();
    LCD_DrawPixelXY(7, 9, c.colour);
    expect_rgb(7, 9, c.r, c.g, c.b);
}

INSTANTIATE_TEST_SUITE_P(Colours, ColourConversion,
                         ::testing::Values(ColourCase{0x0000, 0x00, 0x00, 0x00},   // black
                                           ColourCase{0xFFFF, 0xF8, 0xFC, 0xF8},   // white
                                           ColourCase{0xF800, 0xF8, 0x00, 0x00},   // red only
                                           ColourCase{0x07E0, 0x00, 0xFC, 0x00},   // green only
                                           ColourCase{0x001F, 0x00, 0x00, 0xF8},   // blue only
                                           ColourCase{0x0821, 0x08, 0x04, 0x08},   // lowest bit of each
                                           ColourCase{0x8410, 0x80, 0x80, 0x80},   // mid grey
                                           ColourCase{0xA5B6, 0xA0, 0xB4, 0xB0},
                                           // Bits above the low 16 fall outside every mask.
                                           ColourCase{0x1F800, 0xF8, 0x00, 0x00}));

TEST_F(PixelWriter, TopDownWindowFillsRowsLeftToRightFromTheTop)
{
    LCD_DrawStart(10, 20, 12, 21, DRAW_NWSE);
    for (unsigned i = 0; i < 6; i++)
        LCD_DrawPixel(i << 11);   // red 0, 8, 16 ... marks the order
    expect_rgb(10, 20, 0x00, 0, 0);
    expect_rgb(11, 20, 0x08, 0, 0);
    expect_rgb(12, 20, 0x10, 0, 0);
    expect_rgb(10, 21, 0x18, 0, 0);
    expect_rgb(11, 21, 0x20, 0, 0);
    expect_rgb(12, 21, 0x28, 0, 0);
    EXPECT_EQ(touched_count(), 6u);
}

TEST_F(PixelWriter, BottomUpWindowFillsRowsLeftToRightFromTheBottom)
{
    LCD_DrawStart(10, 20, 12, 21, DRAW_SWNE);
    for (unsigned i = 0; i < 6; i++)
        LCD_DrawPixel(i << 11);
    expect_rgb(10, 21, 0x00, 0, 0);
    expect_rgb(11, 21, 0x08, 0, 0);
    expect_rgb(12, 21, 0x10, 0, 0);
    expect_rgb(10, 20, 0x18, 0, 0);
    expect_rgb(11, 20, 0x20, 0, 0);
    expect_rgb(12, 20, 0x28, 0, 0);
    EXPECT_EQ(touched_count(), 6u);
}

TEST_F(PixelWriter, StreamingPastTheLastRowKeepsGoingWithoutLookingAtIt)
{
    // The bottom row of the window is not a limit: a third row follows.
    LCD_DrawStart(0, 0, 1, 1, DRAW_NWSE);
    for (unsigned i = 0; i < 6; i++)
        LCD_DrawPixel(0xFFFF);
    EXPECT_FALSE(untouched(0, 2));
    EXPECT_FALSE(untouched(1, 2));
    EXPECT_EQ(touched_count(), 6u);
}

TEST_F(PixelWriter, PixelPastTheRightEdgeIsDroppedButStillAdvances)
{
    // A window reaching over the right edge: x = 320 and 321 are not drawn,
    // the following pixels land where they would have.
    LCD_DrawStart(318, 5, 321, 6, DRAW_NWSE);
    for (unsigned i = 0; i < 8; i++)
        LCD_DrawPixel(0xF800);
    EXPECT_FALSE(untouched(318, 5));
    EXPECT_FALSE(untouched(319, 5));
    EXPECT_FALSE(untouched(318, 6));
    EXPECT_FALSE(untouched(319, 6));
    // Nothing wrapped into the next row's start.
    EXPECT_TRUE(untouched(0, 6));
    EXPECT_TRUE(untouched(1, 6));
    EXPECT_TRUE(untouched(0, 7));
    EXPECT_EQ(touched_count(), 4u);
}

TEST_F(PixelWriter, PixelAtColumn320StreamsOnOneColumnFurther)
{
    LCD_DrawStart(319, 50, 325, 50, DRAW_NWSE);
    LCD_DrawPixel(0x001F);   // (319, 50)
    LCD_DrawPixel(0xF800);   // (320, 50): dropped
    EXPECT_EQ(gui.x, 321);
    EXPECT_EQ(gui.y, 50);
    expect_rgb(319, 50, 0, 0, 0xF8);
    EXPECT_EQ(touched_count(), 1u);
}

TEST_F(PixelWriter, RowsBelowTheScreenAreDroppedAndBottomUpRowsAboveTopWrapOff)
{
    // Top down into row 240 and beyond: dropped.
    LCD_DrawStart(0, 239, 0, 241, DRAW_NWSE);
    LCD_DrawPixel(0xFFFF);
    LCD_DrawPixel(0xFFFF);
    LCD_DrawPixel(0xFFFF);
    EXPECT_EQ(touched_count(), 1u);
    EXPECT_FALSE(untouched(0, 239));

    // Bottom up past row 0: the row number wraps to a huge unsigned value, dropped.
    LCD_DrawStart(5, 0, 5, 1, DRAW_SWNE);
    LCD_DrawPixel(0xFFFF);   // (5, 1)
    LCD_DrawPixel(0xFFFF);   // (5, 0)
    LCD_DrawPixel(0xFFFF);   // above the screen: dropped
    EXPECT_EQ(touched_count(), 3u);
    EXPECT_FALSE(untouched(5, 1));
    EXPECT_FALSE(untouched(5, 0));
}

TEST_F(PixelWriter, PixelXYMovesTheWindowStartSoTheNextPixelWrapsThere)
{
    LCD_DrawStart(100, 100, 100, 110, DRAW_NWSE);
    LCD_DrawPixelXY(40, 60, 0xF800);
    // xend is still 100: the stream continues to the right of (40, 60) up to
    // column 100, then starts the next row at column 40.
    for (unsigned i = 0; i < 61; i++)
        LCD_DrawPixel(0x07E0);
    expect_rgb(40, 60, 0xF8, 0, 0);
    expect_rgb(100, 60, 0, 0xFC, 0);
    expect_rgb(40, 61, 0, 0xFC, 0);
    EXPECT_TRUE(untouched(101, 60));
    EXPECT_TRUE(untouched(39, 61));
}

TEST_F(PixelWriter, DrawingShowsOnlyAfterStopAndForceUpdateTakesTheMark)
{
    LCD_DrawStart(0, 0, 0, 0, DRAW_NWSE);
    LCD_DrawPixel(0xFFFF);
    EXPECT_FALSE(LCD_TakeChanged());
    LCD_DrawStop();
    LCD_ForceUpdate();
    // The update has taken the mark: nothing left to show.
    EXPECT_FALSE(LCD_TakeChanged());
    LCD_DrawStop();
    EXPECT_TRUE(LCD_TakeChanged());
    EXPECT_FALSE(LCD_TakeChanged());
}

}  // namespace
