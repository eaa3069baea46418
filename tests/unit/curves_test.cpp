// Curve evaluation for every type, names and point counts.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "curves.h"

namespace {

// Points that are not given stay zero. The list must not be longer than the points array; the
// longest one used here has 13 entries.
Curve make_curve(unsigned type, std::initializer_list<int> points = {})
{
    Curve c{};
    c.type = type;
    int i = 0;
    for (int p : points)
        c.points[i++] = (s8)p;
    return c;
}

// One row of a table test. Inputs and outputs are in hundredths of a percent, so 10000 is 100
// percent, while a threshold or curve point is in whole percent: 50 stands for 5000.
struct Case {
    const char *what;
    Curve curve;
    s32 in;
    s32 out;
};

void check(const Case *cases, size_t n)
{
    // EXPECT lets the remaining rows run after a mismatch; the label and the input identify the
    // row that failed.
    for (size_t i = 0; i < n; i++)
        EXPECT_EQ(CURVE_Evaluate(cases[i].in, &cases[i].curve), cases[i].out) << cases[i].what << " in " << cases[i].in;
}

TEST(CurvesTest, OneParameterCurvesFollowTheirThreshold)
{
    // The > 0 type stretches what lies above its threshold to the full range: (7500 - 5000) *
    // 10000 / 5000 = 5000, and 3001 with threshold 30 gives 1 * 10000 / 7000, truncated to 1. At a
    // threshold of 100 or -100 the span to divide by can be zero, and those rows expect 0.
    const Case cases[] = {
        {"none passes unclamped", make_curve(CURVE_NONE), 15000, 15000},
        {"none negative", make_curve(CURVE_NONE), -32000, -32000},
        {"fixed", make_curve(CURVE_FIXED), -10000, 10000},
        {"fixed", make_curve(CURVE_FIXED), 0, 10000},
        {"min/max below", make_curve(CURVE_MIN_MAX, {0}), -1, -10000},
        {"min/max at", make_curve(CURVE_MIN_MAX, {0}), 0, 10000},
        {"min/max clamps first", make_curve(CURVE_MIN_MAX, {100}), 15000, 10000},
        {"zero/max below", make_curve(CURVE_ZERO_MAX, {20}), 1999, 0},
        {"zero/max at", make_curve(CURVE_ZERO_MAX, {20}), 2000, 10000},
        {"> 0 at threshold", make_curve(CURVE_GT_ZERO, {50}), 5000, 0},
        {"> 0 between", make_curve(CURVE_GT_ZERO, {50}), 7500, 5000},
        {"> 0 end", make_curve(CURVE_GT_ZERO, {50}), 10000, 10000},
        {"> 0 clamped end", make_curve(CURVE_GT_ZERO, {50}), 12000, 10000},
        {"> 0 below", make_curve(CURVE_GT_ZERO, {0}), -3000, 0},
        {"> 0 threshold 100", make_curve(CURVE_GT_ZERO, {100}), 10000, 0},
        {"> 0 threshold 100", make_curve(CURVE_GT_ZERO, {100}), -10000, 0},
        {"> 0 truncates", make_curve(CURVE_GT_ZERO, {30}), 3001, 1},
        {"< 0 passes negative half", make_curve(CURVE_LT_ZERO, {0}), -5000, -5000},
        {"< 0 zero above", make_curve(CURVE_LT_ZERO, {0}), 5000, 0},
        {"< 0 moved threshold", make_curve(CURVE_LT_ZERO, {-50}), -7500, -5000},
        {"< 0 threshold -100", make_curve(CURVE_LT_ZERO, {-100}), -10000, 0},
        {"absval folds negative", make_curve(CURVE_ABSVAL, {0}), -5000, 5000},
        {"absval positive", make_curve(CURVE_ABSVAL, {0}), 3000, 3000},
        {"absval threshold below", make_curve(CURVE_ABSVAL, {50}), -10000, 10000},
        {"absval threshold above", make_curve(CURVE_ABSVAL, {50}), 7500, 5000},
        {"absval threshold 100", make_curve(CURVE_ABSVAL, {100}), 10000, 0},
        {"absval threshold -100", make_curve(CURVE_ABSVAL, {-100}), -10000, 0},
    };
    check(cases, std::size(cases));
}

TEST(CurvesTest, ExpoBendsEachSideByItsOwnPoint)
{
    // Point 0 bends the positive side and point 1 the negative side. At 100 the result is the pure
    // cube, 5000^3 / 10000^2 = 1250. At 50 it is the mix (50 * 1250 + 50 * 5000 + 50) / 100 =
    // 3125. A negative point bends the other way, with the cube measured from the end: 10000 -
    // 1250 = 8750.
    const Case cases[] = {
        {"expo 100", make_curve(CURVE_EXPO, {100}), 5000, 1250},
        {"expo 50", make_curve(CURVE_EXPO, {50}), 5000, 3125},
        {"expo -100", make_curve(CURVE_EXPO, {-100}), 5000, 8750},
        {"expo end", make_curve(CURVE_EXPO, {100}), 10000, 10000},
        // (30 * (3333 * 1110 / 10000) + 70 * 3333 + 50) / 100 = (11070 + 233310 + 50) / 100
        {"expo rounds", make_curve(CURVE_EXPO, {30}), 3333, 2444},
        {"negative side untouched", make_curve(CURVE_EXPO, {100, 0}), -5000, -5000},
        {"negative side own k", make_curve(CURVE_EXPO, {0, 100}), -5000, -1250},
        {"negative side mirrored", make_curve(CURVE_EXPO, {0, -100}), -5000, -8750},
        {"expo clamps input", make_curve(CURVE_EXPO, {100}), 20000, 10000},
        {"positive side k 0", make_curve(CURVE_EXPO, {0, 100}), 5000, 5000},
    };
    check(cases, std::size(cases));
}

TEST(CurvesTest, ExpoBeyondOneHundredPercentActsAsOneHundred)
{
    // A stored point above 100 would wrap the unsigned sum into a huge output.
    const Curve over = make_curve(CURVE_EXPO, {127, -128});
    // The reference has both points at the limit, so positive inputs compare 127 with 100 and
    // negative inputs compare -128 with -100.
    const Curve full = make_curve(CURVE_EXPO, {100, -100});
    for (s32 x : {0, 100, 1000, 5000, 9999, -100, -5000, -10000})
        EXPECT_EQ(CURVE_Evaluate(x, &over), CURVE_Evaluate(x, &full)) << x;
}

TEST(CurvesTest, DeadbandZeroesTheCentreAndRescalesTheRest)
{
    // Widths are in tenths of a percent, so 100 covers 1000 input units, and the rest is stretched
    // back to full range: (5500 - 1000) * 10000 / 9000 = 5000. A width of 250 is stored as -6 in
    // the signed point but still means 2500: (6250 - 2500) * 10000 / 7500 = 5000.
    const Case cases[] = {
        {"inside", make_curve(CURVE_DEADBAND, {100}), 999, 0},
        {"edge", make_curve(CURVE_DEADBAND, {100}), 1000, 0},
        {"middle", make_curve(CURVE_DEADBAND, {100}), 5500, 5000},
        {"end", make_curve(CURVE_DEADBAND, {100}), 10000, 10000},
        {"negative side", make_curve(CURVE_DEADBAND, {0, 100}), -5500, -5000},
        {"negative side without band", make_curve(CURVE_DEADBAND, {100, 0}), -5500, -5500},
        {"width read unsigned", make_curve(CURVE_DEADBAND, {(s8)250}), 2400, 0},
        {"width read unsigned", make_curve(CURVE_DEADBAND, {(s8)250}), 6250, 5000},
    };
    check(cases, std::size(cases));
}

TEST(CurvesTest, StraightPointCurvesInterpolateInWholePercent)
{
    const Curve line3 = make_curve(CURVE_3POINT, {-100, 0, 100});
    const Curve five = make_curve(CURVE_5POINT, {-100, -50, 0, 50, 100});
    // Seven points are 3333 apart, so the last one falls at 9998, which is 99 in whole percent. An
    // input of 9900 therefore already gives full output, and 9950 lies past the point. The last
    // segment runs from 66 to 99, so 8250 is halfway and gives 5000.
    const Curve seven = make_curve(CURVE_7POINT, {0, 0, 0, 0, 0, 0, 100});
    // Results are whole percents rounded down, not toward zero: 9999 gives 9900, and -5050 gives
    // -5100.
    const Case cases[] = {
        {"3 point identity", line3, 5000, 5000},
        {"3 point identity", line3, -10000, -10000},
        {"3 point rounds down", line3, 9999, 9900},
        {"3 point rounds down negative", line3, -5050, -5100},
        {"3 point clamps", line3, 15000, 10000},
        {"5 point", five, 2500, 2500},
        {"5 point", five, -7500, -7500},
        {"7 point last segment", seven, 9900, 10000},
        {"7 point beyond rounded bound", seven, 9950, 10000},
        {"7 point inside last segment", seven, 8250, 5000},
        {"7 point flat part", seven, -6650, 0},
    };
    check(cases, std::size(cases));
}

TEST(CurvesTest, ThirteenPointCurveUsesEveryPoint)
{
    Curve c = make_curve(CURVE_13POINT, {-100, -90, -70, -40, -20, -5, 0, 5, 20, 40, 70, 90, 100});
    // Point i sits at i * 1666 - 10000, rounded toward zero to whole percent.
    EXPECT_EQ(CURVE_Evaluate(-10000, &c), -10000);
    EXPECT_EQ(CURVE_Evaluate(0, &c), 0);
    // Point 7 sits at 7 * 1666 - 10000 = 1662, which is 16 percent, so 1600 hits its value of 5
    // exactly. Point 5 at -1670 becomes -16 in the same way.
    EXPECT_EQ(CURVE_Evaluate(1600, &c), 500);
    EXPECT_EQ(CURVE_Evaluate(-1600, &c), -500);
    // The last point falls at 9992, or 99 percent; an input beyond it keeps the value of that
    // point.
    EXPECT_EQ(CURVE_Evaluate(10000, &c), 10000);
}

TEST(CurvesTest, SmoothedCurveWithEqualPointsIsFlat)
{
    // Equal points have zero slope between them, so only the weights of the two end points count.
    // These must add up to a full 1024 at each input for exactly 4000 to come out.
    Curve c = make_curve(CURVE_5POINT | CURVE_SMOOTHING, {40, 40, 40, 40, 40});
    for (s32 x = -10000; x <= 10000; x += 250)
        EXPECT_EQ(CURVE_Evaluate(x, &c), 4000) << x;
}

TEST(CurvesTest, SmoothedStraightLineStaysStraight)
{
    Curve c = make_curve(CURVE_3POINT | CURVE_SMOOTHING, {-100, 0, 100});
    // Quarters of a segment 10000 wide are whole numbers of 1024ths (2500 is 256), so nothing is
    // lost to truncation and exact equality can be expected.
    const s32 xs[] = {-10000, -5000, -2500, 0, 2500, 5000, 10000};
    for (s32 x : xs)
        EXPECT_EQ(CURVE_Evaluate(x, &c), x) << x;
    EXPECT_EQ(CURVE_Evaluate(30000, &c), 10000);
}

TEST(CurvesTest, SmoothedCurveLimitsItsTangentsToThreeTimesTheSlope)
{
    // Tangents 102, 306 (limited from 511) and 921: at the middle of the upper segment
    // (1000 * 512 + 38 * 10000 - 115 * 10000 + 10000 * 512) / 1024 = 4748.
    Curve c = make_curve(CURVE_3POINT | CURVE_SMOOTHING, {0, 10, 100});
    // Halfway along, the tangents weigh 128 and -128 of 1024, which gives the factors above: 306 *
    // 128 / 1024 = 38 and 921 * 128 / 1024 = 115. The limit of 306 is three times the smaller
    // neighbouring slope, 102.
    EXPECT_EQ(CURVE_Evaluate(5000, &c), 4748);
    EXPECT_EQ(CURVE_Evaluate(0, &c), 1000);
    EXPECT_EQ(CURVE_Evaluate(10000, &c), 10000);
}

TEST(CurvesTest, SmoothedPeakStaysFlatAtTheExtreme)
{
    Curve c = make_curve(CURVE_3POINT | CURVE_SMOOTHING, {0, 100, 0});
    // The slopes on both sides are equal and opposite, so the tangent at the peak is zero and the
    // curve reaches 10000 without passing it.
    EXPECT_EQ(CURVE_Evaluate(0, &c), 10000);
    // Nowhere above the peak point.
    for (s32 x = -10000; x <= 10000; x += 100)
        EXPECT_LE(CURVE_Evaluate(x, &c), 10000) << x;
}

TEST(CurvesTest, SmoothedThirteenPointCurvePassesThroughItsPoints)
{
    // These expected values repeat the points given to make_curve and have to change together with
    // them.
    const int pts[13] = {-100, -99, -95, -80, -50, -20, 0, 20, 50, 80, 95, 99, 100};
    Curve c = make_curve(CURVE_13POINT | CURVE_SMOOTHING, {-100, -99, -95, -80, -50, -20, 0, 20, 50, 80, 95, 99, 100});
    // Point 12 is left out: by the fixed step it would sit at 9992, but the last segment runs on
    // to 10000, where it is checked separately.
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(CURVE_Evaluate(i * 1666 - 10000, &c), pts[i] * 100) << i;
    EXPECT_EQ(CURVE_Evaluate(10000, &c), 10000);
}

TEST(CurvesTest, SmoothedSegmentsMeetAtThePointsWhereTheSpacingIsUneven)
{
    // Seven points: step 3333, the last segment runs from 6665 to 10000.
    const int pts[7] = {-60, 20, -10, 40, 0, 90, 30};
    Curve c = make_curve(CURVE_7POINT | CURVE_SMOOTHING, {-60, 20, -10, 40, 0, 90, 30});
    for (int i = 0; i < 6; i++) {
        const s32 x = i * 3333 - 10000;
        EXPECT_EQ(CURVE_Evaluate(x, &c), pts[i] * 100) << i;
        // One unit to either side of an inner point lies in a different segment, so a jump where
        // two segments meet shows up here. The tolerance of 20 leaves room for slope and
        // truncation. For i = 0 the input falls below -10000 and still has to give the first
        // point.
        EXPECT_NEAR(CURVE_Evaluate(x - 1, &c), pts[i] * 100, 20) << i;
        EXPECT_NEAR(CURVE_Evaluate(x + 1, &c), pts[i] * 100, 20) << i;
    }
    EXPECT_EQ(CURVE_Evaluate(10000, &c), 3000);
    EXPECT_NEAR(CURVE_Evaluate(9999, &c), 3000, 20);
}

TEST(CurvesTest, SmoothedCurveFallsBackOnlyByTruncationBetweenMonotonePoints)
{
    // The 1024ths truncate, so a rising curve may dip by a unit or two, never more.
    Curve c = make_curve(CURVE_13POINT | CURVE_SMOOTHING, {-100, -99, -95, -80, -50, -20, 0, 20, 50, 80, 95, 99, 100});
    // Later values are compared with the highest one so far, not with their predecessor, so
    // several small dips in a row cannot add up unnoticed.
    s32 top = CURVE_Evaluate(-10000, &c);
    for (s32 x = -9990; x <= 10000; x += 10) {
        s32 y = CURVE_Evaluate(x, &c);
        EXPECT_GE(y, top - 3) << x;
        if (y > top)
            top = y;
    }
    // Hand-computed inside the first segment: u = 86, u2 = 7, u3 = 0; tangents 64 and 160.
    EXPECT_EQ(CURVE_Evaluate(-9860, &c), -9993);
}

TEST(CurvesTest, NamesOfEveryType)
{
    // The index is the type number. The empty slot belongs to expo, whose name also carries its
    // first point and is checked on its own below.
    const char *names[] = {"1-to-1", "Fixed", "Min/Max", "Zero/Max", "> 0", "< 0", "ABSVAL", nullptr,
                           "Deadband", "3 Point", "5 Point", "7 Point", "9 Point", "11 Point", "13 Point"};
    char buf[32];
    for (unsigned t = 0; t < 15; t++) {
        if (!names[t])
            continue;
        // The smoothing flag is set on each type to show that it does not change the name.
        Curve c = make_curve(t | CURVE_SMOOTHING);
        EXPECT_STREQ(CURVE_GetName(buf, &c), names[t]) << t;
    }
    Curve expo = make_curve(CURVE_EXPO, {-35});
    EXPECT_STREQ(CURVE_GetName(buf, &expo), "EXPO -35");
    EXPECT_EQ(CURVE_GetName(buf, &expo), buf);
    // 20 lies beyond the last type in the table, so the fallback text is expected.
    Curve unknown = make_curve(20);
    EXPECT_STREQ(CURVE_GetName(buf, &unknown), "Unknown");
}

TEST(CurvesTest, NumberOfEditablePoints)
{
    // Fixed has no point because its output is 10000 for any input. Expo and deadband have two,
    // one for each side. The last row shows that the smoothing flag does not affect the count.
    const struct { unsigned type; u8 points; } cases[] = {
        {CURVE_NONE, 0}, {CURVE_FIXED, 0}, {CURVE_MIN_MAX, 1}, {CURVE_ZERO_MAX, 1}, {CURVE_GT_ZERO, 1},
        {CURVE_LT_ZERO, 1}, {CURVE_ABSVAL, 1}, {CURVE_EXPO, 2}, {CURVE_DEADBAND, 2}, {CURVE_3POINT, 3},
        {CURVE_5POINT, 5}, {CURVE_7POINT, 7}, {CURVE_9POINT, 9}, {CURVE_11POINT, 11}, {CURVE_13POINT, 13},
        {CURVE_13POINT | CURVE_SMOOTHING, 13},
    };
    for (auto c : cases) {
        Curve curve = make_curve(c.type);
        EXPECT_EQ(CURVE_NumPoints(&curve), c.points) << c.type;
    }
}

}  // namespace
