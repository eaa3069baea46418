// Bar graphs, trim markers and XY graphs, pixel by pixel.
#include <gtest/gtest.h>

#include <vector>

#include "gui/bargraph.h"
#include "gui/gui_private.h"
#include "gui/xygraph.h"
#include "support/gui_demo.h"

using namespace gui_test;

namespace {

// All five differ, so the colour of a single pixel tells which part of a graph was drawn there.
constexpr u16 BG = 0x0010, POS = 0x07E0, NEG = 0xF800, ZERO = 0xFFE0, OUTLINE = 0x8410;

class GuiGraphs : public GuiTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first so that nothing it does to Display can replace the colours
        // set below.
        GuiTest::SetUp();
        Display.bargraph = {BG, POS, NEG, ZERO, OUTLINE};
        Display.trim = {BG, POS, NEG, ZERO, OUTLINE};
        // The tests look for 0xFFFF as the curve, 0x0011 as the grid, 0x0022 as the axes and
        // 0x0033 as the points.
        Display.xygraph = {0x0000, 0xFFFF, 0x0011, 0x0022, 0x0033, 0x0044};
        Display.flags = 0;
    }
};

// Shared by the tests that draw bars: each sets it before refreshing, because value_cb is read
// when the graph is drawn.
s32 graph_value;
s32 value_cb(void *) { return graph_value; }

std::vector<s32> asked;
// Returns x unchanged, so the curve is a diagonal, and records each x it was asked for. The record
// outlives a test, so it must be cleared before use.
s32 line_cb(s32 x, void *)
{
    asked.push_back(x);
    return x;
}

// Counts pixels of exactly this colour in x to x + w - 1 and y to y + h - 1.
int count(u16 color, int x, int y, int w, int h)
{
    int n = 0;
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            n += pixel(i, j) == color;
    return n;
}

} // namespace

TEST_F(GuiGraphs, VerticalBarAtTheCentreFillsHalfFromTheBottomInTheZeroColour)
{
    guiBarGraph_t bar;
    graph_value = 0;
    GUI_CreateBarGraph(&bar, 100, 100, 10, 59, -10000, 10000, BAR_VERTICAL, value_cb, nullptr);
    GUI_RefreshScreen();
    // Inner area 8 x 57: 10000 * 57 / 20000 = 28 rows from the bottom.
    EXPECT_EQ(8 * 28, count(ZERO, 101, 101, 8, 57));
    // The other 57 - 28 = 29 rows, 101 to 129, stay empty, so row 129 is the last background row
    // and 130 the first filled one.
    EXPECT_EQ(8 * 29, count(BG, 101, 101, 8, 57));
    EXPECT_EQ(ZERO, pixel(101, 157));
    EXPECT_EQ(BG, pixel(101, 129));
    EXPECT_EQ(OUTLINE, pixel(100, 100));
}

TEST_F(GuiGraphs, ValuesBeyondTheRangeDrawAsItsEnds)
{
    guiBarGraph_t bar;
    GUI_CreateBarGraph(&bar, 10, 10, 102, 10, -100, 100, BAR_HORIZONTAL, value_cb, nullptr);
    graph_value = 5000;
    GUI_RefreshScreen();
    EXPECT_EQ(100 * 8, count(POS, 11, 11, 100, 8));
    graph_value = -5000;
    // Changing the variable does not tell the graph anything, so it is marked for redrawing before
    // the refresh. Clamped to -100, the bar has no length and the whole inner area is background.
    GUI_Redraw(&bar);
    GUI_RefreshScreen();
    EXPECT_EQ(100 * 8, count(BG, 11, 11, 100, 8));
    EXPECT_EQ(0, count(NEG, 11, 11, 100, 8));
}

TEST_F(GuiGraphs, NegativeBarsTakeTheNegativeColour)
{
    guiBarGraph_t bar;
    GUI_CreateBarGraph(&bar, 10, 10, 102, 10, -100, 100, BAR_HORIZONTAL, value_cb, nullptr);
    graph_value = -50;
    GUI_RefreshScreen();
    // Length is measured from the minimum, not from zero: (-50 + 100) * 100 / 200 = 25 columns,
    // each 8 rows high.
    EXPECT_EQ(25 * 8, count(NEG, 11, 11, 100, 8));
}

TEST_F(GuiGraphs, TrimMarkerAtTheMinimumSitsAtTheEdgeOfItsScale)
{
    graph_value = -100;
    guiBarGraph_t trim, inv;
    GUI_CreateBarGraph(&trim, 10, 10, 102, 12, -100, 100, TRIM_HORIZONTAL, value_cb, nullptr);
    GUI_CreateBarGraph(&inv, 10, 40, 102, 12, -100, 100, TRIM_INVHORIZONTAL, value_cb, nullptr);
    GUI_RefreshScreen();
    // Inner area x 11..110; the marker is 7 wide from centre - 4.
    EXPECT_EQ(NEG, pixel(10, 13));       // one pixel left of the inner area
    EXPECT_EQ(NEG, pixel(16, 13));
    EXPECT_NE(NEG, pixel(17, 13));
    // The inverted scale puts the minimum on the right: the marker covers the seven columns 104 to
    // 110, and 103 is clear.
    EXPECT_EQ(NEG, pixel(110, 43));      // against the right edge
    EXPECT_EQ(NEG, pixel(104, 43));
    EXPECT_NE(NEG, pixel(103, 43));
}

TEST_F(GuiGraphs, TrimScaleHasSevenTicksDrawnOverTheMarker)
{
    graph_value = 0;
    guiBarGraph_t trim;
    GUI_CreateBarGraph(&trim, 10, 10, 82, 18, -100, 100, TRIM_HORIZONTAL, value_cb, nullptr);
    GUI_RefreshScreen();
    // Inner area 80 x 16 at (11, 11): ticks at 11 + 80k/8, the middle one full height, over the marker.
    for (int k = 1; k <= 7; k++)
        EXPECT_EQ(OUTLINE, pixel(11 + 10 * k, 19)) << k;
    // The middle tick spans all 16 inner rows, 11 to 26, while the tick at 21 does not reach the
    // top row. Column 49 lies between ticks, so the marker shows there.
    EXPECT_EQ(OUTLINE, pixel(51, 11));
    EXPECT_EQ(OUTLINE, pixel(51, 26));
    EXPECT_NE(OUTLINE, pixel(21, 11));
    EXPECT_EQ(ZERO, pixel(49, 19));
}

TEST_F(GuiGraphs, TransparentBarsShowTheBackgroundInTheirEmptyPart)
{
    Display.flags = BAR_TRANSPARENT;
    guiBarGraph_t bar;
    graph_value = -100;
    // At the minimum the bar has no filled part, so the whole inner area is the empty part and
    // must hold no BG pixel.
    GUI_CreateBarGraph(&bar, 10, 10, 102, 10, -100, 100, BAR_HORIZONTAL, value_cb, nullptr);
    GUI_RefreshScreen();
    EXPECT_EQ(0, count(BG, 11, 11, 100, 8));
}

TEST_F(GuiGraphs, XYGraphAsksItsCallbackOncePerColumnAndDrawsTheCurve)
{
    guiXYGraph_t graph;
    asked.clear();
    GUI_CreateXYGraph(&graph, 20, 20, 100, 100, -10000, -10000, 10000, 10000, 0, 0, line_cb, nullptr, nullptr,
                      nullptr);
    GUI_RefreshScreen();
    ASSERT_EQ(100u, asked.size());
    EXPECT_EQ(-10000, asked[0]);
    // The span counts both ends, 10000 + 10000 + 1 = 20001, so the last column asks for -10000 +
    // 19800 = 9800 and not for the maximum.
    EXPECT_EQ(-10000 + 20001 * 99 / 100, asked[99]);
    // The diagonal, inside the outline: column 2 near the bottom, column 98 near the top.
    EXPECT_EQ(0xFFFF, pixel(22, 118));
    EXPECT_EQ(0xFFFF, pixel(118, 22));
}

TEST_F(GuiGraphs, XYGridSkipsZeroWhereTheAxisIsDrawn)
{
    guiXYGraph_t graph;
    GUI_CreateXYGraph(&graph, 20, 20, 100, 100, -10000, -10000, 10000, 10000, 0, 2500, nullptr, nullptr, nullptr,
                      nullptr);
    GUI_RefreshScreen();
    int grid_rows = 0, axis_rows = 0;
    // Column 60 is clear of the vertical axis at 70, so each match is one horizontal line: the
    // grid at plus and minus 2500, 5000 and 7500, and the axis at 0.
    for (int y = 20; y < 120; y++) {
        grid_rows += pixel(60, y) == 0x0011;
        axis_rows += pixel(60, y) == 0x0022;
    }
    EXPECT_EQ(6, grid_rows);
    EXPECT_EQ(1, axis_rows);
    EXPECT_EQ(0x0022, pixel(70, 70));        // the vertical axis at x + w / 2
}

TEST_F(GuiGraphs, XYPointsAreFiveByFiveClippedToTheBox)
{
    guiXYGraph_t graph;
    // Points are fetched by rising pos until the callback returns 0: one in the centre of the
    // graph, one in its top left corner.
    auto points = [](s32 *x, s32 *y, u8 pos, void *) -> u8 {
        if (pos == 0) { *x = 0; *y = 0; return 1; }
        if (pos == 1) { *x = -10000; *y = 10000; return 1; }
        return 0;
    };
    GUI_CreateXYGraph(&graph, 20, 20, 100, 100, -10000, -10000, 10000, 10000, 0, 0, nullptr, points, nullptr,
                      nullptr);
    GUI_RefreshScreen();
    EXPECT_EQ(25, count(0x0033, 60, 60, 20, 20));
    // The corner point (20, 21) is clipped to (20..22, 20..23); the outline covers its top row and left column.
    EXPECT_EQ(6, count(0x0033, 20, 20, 5, 5));
}

TEST_F(GuiGraphs, NoOutlineWhenItsColourIsTheBackground)
{
    // Set before drawing. The box runs from 20 to 119, so the two pixels checked are opposite
    // corners, where an outline would be.
    Display.xygraph.outline_color = Display.xygraph.bg_color;
    guiXYGraph_t graph;
    GUI_CreateXYGraph(&graph, 20, 20, 100, 100, 0, 0, 100, 100, 0, 0, nullptr, nullptr, nullptr, nullptr);
    GUI_RefreshScreen();
    EXPECT_EQ(Display.xygraph.bg_color, pixel(20, 20));
    EXPECT_EQ(Display.xygraph.bg_color, pixel(119, 119));
}
