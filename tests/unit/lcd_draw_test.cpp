// Shapes on the headless screen, pixel by pixel.

#include <gtest/gtest.h>

#include "screen/lcd.h"
#include "screen_test_util.h"

using namespace screen_test;

namespace {

// Draws shapes on a headless screen and compares the set of pixels that changed with a set worked
// out by hand or drawn another way. The fixture fills the frame with BACKDROP before each test,
// and painted() then yields the points that differ from it. A test that draws a second shape must
// refill the frame first, or the second set would still hold the first shape. Because Points is a
// set, expectations may insert the same pixel twice without harm.
constexpr u16 INK = 0xF800;

class LcdDraw : public ::testing::Test {
protected:
    void SetUp() override { fill_frame(BACKDROP); }
};

// The right and bottom ends are exclusive: (30, 40, 1, 7) gives column 30, rows 40 to 46. A width
// or height of zero or less gives an empty set.
Points rect_points(int x, int y, int w, int h)
{
    Points p;
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            p.insert({i, j});
    return p;
}

// True when inner is a subset of outer; an empty inner set counts as contained.
bool contains(const Points &outer, const Points &inner)
{
    for (auto &p : inner)
        if (!outer.count(p))
            return false;
    return true;
}

} // namespace

TEST_F(LcdDraw, ClearPaintsEveryPixel)
{
    // The argument of painted() is the colour taken as background, so a full clear to that colour
    // leaves no pixel that differs.
    LCD_Clear(0x07E0);
    EXPECT_EQ(0u, painted(0x07E0).size());
}

TEST_F(LcdDraw, FastLinesAndRectanglesCoverExactlyTheirPixels)
{
    LCD_DrawFastHLine(10, 20, 5, INK);
    EXPECT_EQ(rect_points(10, 20, 5, 1), painted());
    fill_frame(BACKDROP);
    LCD_DrawFastVLine(30, 40, 7, INK);
    EXPECT_EQ(rect_points(30, 40, 1, 7), painted());
    fill_frame(BACKDROP);
    LCD_FillRect(3, 4, 6, 2, INK);
    EXPECT_EQ(rect_points(3, 4, 6, 2), painted());
    EXPECT_EQ(INK, pixel(3, 4));
}

// The lambdas in the list below capture nothing, which lets them convert to this plain function
// pointer.
struct ZeroShape {
    const char *name;
    void (*draw)();
};

class ZeroLengthShape : public LcdDraw, public ::testing::WithParamInterface<ZeroShape> {};

TEST_P(ZeroLengthShape, DrawsNothing)
{
    GetParam().draw();
    EXPECT_TRUE(painted().empty()) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ZeroLengthShape,
    ::testing::Values(ZeroShape{"hline", [] { LCD_DrawFastHLine(10, 10, 0, INK); }},
                      ZeroShape{"vline", [] { LCD_DrawFastVLine(10, 10, 0, INK); }},
                      ZeroShape{"negative vline", [] { LCD_DrawFastVLine(10, 10, -3, INK); }},
                      ZeroShape{"fillrect w0", [] { LCD_FillRect(10, 10, 0, 5, INK); }},
                      ZeroShape{"fillrect h0", [] { LCD_FillRect(10, 10, 5, 0, INK); }},
                      ZeroShape{"dashed h", [] { LCD_DrawDashedHLine(10, 10, 0, 2, INK); }},
                      ZeroShape{"dashed v", [] { LCD_DrawDashedVLine(10, 10, 0, 2, INK); }}),
    [](const auto &info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so
        // "negative vline" becomes "negative_vline".
        std::string n = info.param.name;
        for (auto &c : n)
            if (c == ' ')
                c = '_';
        return n;
    });

TEST_F(LcdDraw, DashedHorizontalLineStartsWithAGap)
{
    // Pixel i is inked where i / 2 is odd: 2, 3, 6 and 7. Pixels 8 and 9 fall in the next gap.
    LCD_DrawDashedHLine(0, 5, 10, 2, INK);
    EXPECT_EQ((Points{{2, 5}, {3, 5}, {6, 5}, {7, 5}}), painted());
}

TEST_F(LcdDraw, DashedVerticalLineStartsWithAGap)
{
    // With spacing 3 the first dash is i = 3 to 5. The second starts at i = 9 and is cut to one
    // pixel by the length of 10.
    LCD_DrawDashedVLine(7, 100, 10, 3, INK);
    EXPECT_EQ((Points{{7, 103}, {7, 104}, {7, 105}, {7, 109}}), painted());
}

TEST_F(LcdDraw, DashedLineWithoutSpacingIsSolidRatherThanDividingByZero)
{
    LCD_DrawDashedHLine(0, 0, 4, 0, INK);
    EXPECT_EQ(rect_points(0, 0, 4, 1), painted());
}

TEST_F(LcdDraw, DashedLineOffTheLeftEdgeDrawsOnlyWhatIsOnScreen)
{
    LCD_DrawDashedHLine(-4, 0, 10, 2, INK);    // pixels i = 2,3,6,7 land at x = -2,-1,2,3
    EXPECT_EQ((Points{{2, 0}, {3, 0}}), painted());
}

TEST_F(LcdDraw, OnePixelLineIsOnePixel)
{
    LCD_DrawLine(5, 5, 5, 5, INK);
    EXPECT_EQ((Points{{5, 5}}), painted());
}

TEST_F(LcdDraw, LineFollowsBresenhamSteps)
{
    // At x = 1 the exact height is 0.5 and at x = 3 it is 1.5; both ties stay on the smaller y,
    // giving rows 0 and 1.
    LCD_DrawLine(0, 0, 4, 2, INK);
    EXPECT_EQ((Points{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}), painted());
    fill_frame(BACKDROP);
    LCD_DrawLine(0, 0, 2, 4, INK);     // steep: x and y trade places
    EXPECT_EQ((Points{{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}), painted());
}

struct LineCase {
    u16 x0, y0, x1, y1;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LineCase. Failures then show the coordinates instead of raw bytes.
void PrintTo(const LineCase &l, std::ostream *os)
{
    *os << "(" << l.x0 << "," << l.y0 << ")-(" << l.x1 << "," << l.y1 << ")";
}

class LineBothWays : public LcdDraw, public ::testing::WithParamInterface<LineCase> {};

// Ties are what make the direction matter: from (100,100) to (300,101) the exact height at x = 200
// is 100.5, and both directions must choose the same row.
TEST_P(LineBothWays, CoversTheSamePixelsFromEitherEnd)
{
    auto l = GetParam();
    LCD_DrawLine(l.x0, l.y0, l.x1, l.y1, INK);
    Points forward = painted();
    fill_frame(BACKDROP);
    LCD_DrawLine(l.x1, l.y1, l.x0, l.y0, INK);
    EXPECT_EQ(forward, painted());
    EXPECT_TRUE(forward.count({l.x0, l.y0}));
    EXPECT_TRUE(forward.count({l.x1, l.y1}));
    // The longer axis moves one pixel per step, so (0,0)-(7,3) has max(7, 3) + 1 = 8 pixels. The
    // u16 values are promoted to int, so a difference may be negative before abs.
    int span = std::max(std::abs(l.x1 - l.x0), std::abs(l.y1 - l.y0)) + 1;
    EXPECT_EQ((size_t)span, forward.size());
}

// Shallow, steep, right-to-left, nearly flat, nearly upright, corner to corner, vertical and
// exactly diagonal lines.
INSTANTIATE_TEST_SUITE_P(Lines, LineBothWays,
                         ::testing::Values(LineCase{0, 0, 7, 3}, LineCase{10, 50, 3, 20}, LineCase{100, 100, 300, 101},
                                           LineCase{20, 200, 21, 10}, LineCase{0, 239, 319, 0}, LineCase{50, 60, 50, 90},
                                           LineCase{40, 40, 80, 80}));

TEST_F(LcdDraw, LineLeavingTheScreenKeepsItsOnScreenPart)
{
    // Of columns 316 to 325, the four up to 319 are on the screen.
    LCD_DrawLine(316, 10, 325, 10, INK);
    EXPECT_EQ(rect_points(316, 10, 4, 1), painted());
}

TEST_F(LcdDraw, RectangleOutlineIsTwoRowsAndTwoColumns)
{
    LCD_DrawRect(10, 10, 5, 4, INK);
    Points expect = rect_points(10, 10, 5, 4);
    // Taking the 3 by 2 inside away from the 5 by 4 block leaves the 14 pixels of the border.
    for (auto &p : rect_points(11, 11, 3, 2))
        expect.erase(p);
    EXPECT_EQ(expect, painted());
}

TEST_F(LcdDraw, RoundRectanglesOfRadiusZeroAreRectangles)
{
    LCD_DrawRoundRect(20, 30, 15, 9, 0, INK);
    Points round = painted();
    fill_frame(BACKDROP);
    LCD_DrawRect(20, 30, 15, 9, INK);
    EXPECT_EQ(painted(), round);

    fill_frame(BACKDROP);
    LCD_FillRoundRect(20, 30, 15, 9, 0, INK);
    EXPECT_EQ(rect_points(20, 30, 15, 9), painted());
}

TEST_F(LcdDraw, RoundRectangleCutsItsCorners)
{
    LCD_FillRoundRect(40, 40, 30, 20, 5, INK);
    Points fill = painted();
    for (auto corner : {std::pair{40, 40}, std::pair{69, 40}, std::pair{40, 59}, std::pair{69, 59}})
        EXPECT_FALSE(fill.count(corner)) << corner.first << "," << corner.second;
    // With radius 5 the straight top and bottom run from x = 45 to 64 and the sides from y = 45 to
    // 54. The first four points are ends of those runs, the last lies inside.
    for (auto edge : {std::pair{45, 40}, std::pair{64, 59}, std::pair{40, 45}, std::pair{69, 54}, std::pair{55, 50}})
        EXPECT_TRUE(fill.count(edge)) << edge.first << "," << edge.second;
    EXPECT_TRUE(contains(rect_points(40, 40, 30, 20), fill));

    // Without the refill the hollow check below would find the filled shape.
    fill_frame(BACKDROP);
    LCD_DrawRoundRect(40, 40, 30, 20, 5, INK);
    Points outline = painted();
    EXPECT_FALSE(outline.count({40, 40}));
    EXPECT_FALSE(outline.count({55, 50}));     // hollow
    EXPECT_TRUE(contains(fill, outline));
}

TEST_F(LcdDraw, CircleOfRadiusTwoHasTwelvePixels)
{
    LCD_DrawCircle(50, 50, 2, INK);
    // The border of a 5 by 5 square has 16 pixels; without its four corners 12 remain.
    Points expect;
    for (auto d : {std::pair{0, 2}, {0, -2}, {2, 0}, {-2, 0}, {1, 2}, {-1, 2}, {1, -2}, {-1, -2}, {2, 1}, {-2, 1},
                   {2, -1}, {-2, -1}})
        expect.insert({50 + d.first, 50 + d.second});
    EXPECT_EQ(expect, painted());
}

TEST_F(LcdDraw, CircleOfRadiusZeroIsItsCentre)
{
    LCD_DrawCircle(9, 9, 0, INK);
    EXPECT_EQ((Points{{9, 9}}), painted());
}

TEST_F(LcdDraw, FilledDiscOfRadiusTwoIsTwentyOnePixels)
{
    LCD_FillCircle(50, 50, 2, INK);
    // Three full columns of five, then a column of three on each side: 15 + 3 + 3 = 21.
    Points expect = rect_points(49, 48, 3, 5);
    for (auto &p : rect_points(48, 49, 1, 3))
        expect.insert(p);
    for (auto &p : rect_points(52, 49, 1, 3))
        expect.insert(p);
    EXPECT_EQ(expect, painted());
}

TEST_F(LcdDraw, FilledDiscCoversItsOutline)
{
    for (u16 r : {1, 3, 7, 12, 30}) {
        fill_frame(BACKDROP);
        LCD_FillCircle(100, 100, r, INK);
        Points disc = painted();
        fill_frame(BACKDROP);
        LCD_DrawCircle(100, 100, r, INK);
        EXPECT_TRUE(contains(disc, painted())) << "radius " << r;
        EXPECT_TRUE(disc.count({100 - r, 100}) && disc.count({100 + r, 100}));
    }
}

TEST_F(LcdDraw, TriangleOnOneRowIsOneSpan)
{
    // The corners arrive out of order, so the span must run from the smallest x, 12, to the
    // largest, 30: 19 pixels.
    LCD_FillTriangle(30, 7, 12, 7, 21, 7, INK);
    EXPECT_EQ(rect_points(12, 7, 19, 1), painted());
}

TEST_F(LcdDraw, FilledTriangleNarrowsRowByRow)
{
    LCD_FillTriangle(0, 0, 4, 0, 0, 4, INK);
    Points expect;
    // The slanted edge x + y = 4 belongs to the triangle, so row 0 has five pixels and row 4 has
    // one.
    for (int y = 0; y <= 4; y++)
        for (auto &p : rect_points(0, y, 5 - y, 1))
            expect.insert(p);
    EXPECT_EQ(expect, painted());
}

TEST_F(LcdDraw, FilledTriangleCoversItsCornersInAnyOrder)
{
    const u16 c[3][2] = {{100, 10}, {30, 80}, {160, 120}};
    Points first;
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (auto &o : orders) {
        fill_frame(BACKDROP);
        LCD_FillTriangle(c[o[0]][0], c[o[0]][1], c[o[1]][0], c[o[1]][1], c[o[2]][0], c[o[2]][1], INK);
        Points p = painted();
        // The first order drawn becomes the reference for the other five. If nothing were painted,
        // the corner checks after the loop would fail.
        if (first.empty())
            first = p;
        EXPECT_EQ(first, p);
    }
    for (auto &k : c)
        EXPECT_TRUE(first.count({k[0], k[1]}));
}

TEST_F(LcdDraw, TriangleOutlineIsItsThreeLines)
{
    LCD_DrawTriangle(10, 10, 60, 30, 25, 70, INK);
    Points tri = painted();
    fill_frame(BACKDROP);
    // The direction of each line does not matter here, as LineBothWays expects the same pixels
    // from either end.
    LCD_DrawLine(10, 10, 60, 30, INK);
    LCD_DrawLine(60, 30, 25, 70, INK);
    LCD_DrawLine(25, 70, 10, 10, INK);
    EXPECT_EQ(painted(), tri);
}

TEST_F(LcdDraw, CircleOfRadiusThreeStopsAfterTwoSteps)
{
    // f = -2: step 1 gives (1, 3); f = 1: step 2 gives (2, 2), where x reaches y.
    LCD_DrawCircle(50, 50, 3, INK);
    Points expect;
    for (auto d : {std::pair{0, 3}, {0, -3}, {3, 0}, {-3, 0}})
        expect.insert({50 + d.first, 50 + d.second});
    // Each step is mirrored into eight points, but (2, 2) swapped is itself and gives four. With
    // the four axis points that makes 4 + 8 + 4 = 16.
    for (auto d : {std::pair{1, 3}, {2, 2}})
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                expect.insert({50 + sx * d.first, 50 + sy * d.second});
                expect.insert({50 + sx * d.second, 50 + sy * d.first});
            }
    EXPECT_EQ(16u, expect.size());
    EXPECT_EQ(expect, painted());
}

TEST_F(LcdDraw, RoundRectangleOutlineJoinsEdgesWithQuarterCircles)
{
    // r = 2: the stepper visits (1, 2) and (2, 1); each corner adds the two points
    // next to the shortened edges' ends.
    LCD_DrawRoundRect(10, 10, 10, 8, 2, INK);
    Points expect;
    // The box spans x = 10 to 19 and y = 10 to 17. Shortened by 2 at both ends, the top and bottom
    // keep x = 12 to 17 and the sides y = 12 to 15.
    for (int x = 12; x <= 17; x++) {
        expect.insert({x, 10});
        expect.insert({x, 17});
    }
    for (int y = 12; y <= 15; y++) {
        expect.insert({10, y});
        expect.insert({19, y});
    }
    for (auto p : {std::pair{10, 11}, {11, 10}, {18, 10}, {19, 11}, {18, 17}, {19, 16}, {10, 16}, {11, 17}})
        expect.insert(p);
    EXPECT_EQ(expect, painted());
}

TEST_F(LcdDraw, FilledRoundRectangleOfRadiusTwoLosesOnlyItsCornerPixels)
{
    LCD_FillRoundRect(10, 10, 10, 8, 2, INK);
    Points expect = rect_points(10, 10, 10, 8);
    for (auto p : {std::pair{10, 10}, {19, 10}, {10, 17}, {19, 17}})
        expect.erase(p);
    EXPECT_EQ(expect, painted());
}

TEST_F(LcdDraw, FilledTriangleSpansTruncateTowardZero)
{
    // Corners (0,0), (6,3), (2,6): the lower left edge steps -4/3 -> -1, -8/3 -> -2.
    LCD_FillTriangle(2, 6, 0, 0, 6, 3, INK);
    // First and last column of each row, both inclusive. The right end in rows 4 and 5 is 6 - 1 =
    // 5 and 6 - 2 = 4; rounding down instead would give 4 and 3.
    const int spans[7][2] = {{0, 0}, {0, 2}, {0, 4}, {1, 6}, {1, 5}, {1, 4}, {2, 2}};
    Points expect;
    for (int y = 0; y < 7; y++)
        for (int x = spans[y][0]; x <= spans[y][1]; x++)
            expect.insert({x, y});
    EXPECT_EQ(expect, painted());
}

TEST_F(LcdDraw, FilledTriangleWithAFlatBottomDrawsItsLastRowInTheUpperPart)
{
    // y1 = y2: the upper loop runs through row y1, the lower part has nothing left.
    LCD_FillTriangle(4, 0, 0, 2, 8, 2, INK);
    // Both edges move 2 columns per row from x = 4: row 1 spans 2 to 6, row 2 spans 0 to 8.
    Points expect = rect_points(4, 0, 1, 1);
    for (auto &p : rect_points(2, 1, 5, 1))
        expect.insert(p);
    for (auto &p : rect_points(0, 2, 9, 1))
        expect.insert(p);
    EXPECT_EQ(expect, painted());
}
