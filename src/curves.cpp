// Curves: every type evaluated in integers on the channel scale (+-10000), in
// the order of operations the curve editor's graphs also show.
#include "curves.h"

#include "config/language.h"
#include "misc.h"
#include "integer_only.h"

// ---------------------------------------------------------------- constants
static const char *const curve_names[] = {
    _tr_noop("1-to-1"), _tr_noop("Fixed"), _tr_noop("Min/Max"), _tr_noop("Zero/Max"), _tr_noop("> 0"), _tr_noop("< 0"), _tr_noop("ABSVAL"), _tr_noop("EXPO %d"),
    _tr_noop("Deadband"), _tr_noop("3 Point"), _tr_noop("5 Point"), _tr_noop("7 Point"), _tr_noop("9 Point"), _tr_noop("11 Point"), _tr_noop("13 Point"),
};
static_assert(array_size(curve_names) == CURVE_13POINT + 1);

// ---------------------------------------------------------------- private helpers
static s32 clamp_input(s32 x)
{
    if (x > CHAN_MAX_VALUE)
        return CHAN_MAX_VALUE;
    if (x < CHAN_MIN_VALUE)
        return CHAN_MIN_VALUE;
    return x;
}

static int num_points_of(unsigned type) { return 2 * type - 15; }

// k percent of the cube curve plus (100 - k) percent of the line, rounded; x 0..10000, k 1..100.
static u32 expou(u32 x, u32 k)
{
    return (k * (x * (x * x / 10000) / 10000) + (100 - k) * x + 50) / 100;
}

static s32 expo(const struct Curve *curve, s32 xval)
{
    s32 k = xval < 0 ? curve->points[1] : curve->points[0];
    if (k == 0)
        return xval;
    // The formula holds for |k| up to 100; a larger stored value would wrap the unsigned sum.
    if (k > 100)
        k = 100;
    else if (k < -100)
        k = -100;
    s32 x = xval < 0 ? -xval : xval;
    s32 y;
    if (k > 0)
        y = (s32)expou(x, k);
    else
        y = CHAN_MAX_VALUE - (s32)expou(CHAN_MAX_VALUE - x, -k);
    return xval < 0 ? -y : y;
}

static s32 deadband(const struct Curve *curve, s32 xval)
{
    s32 k = xval < 0 ? (u8)curve->points[1] : (u8)curve->points[0];
    if (k == 0)
        return xval;
    s32 x = xval < 0 ? -xval : xval;
    if (x < k * 10)
        return 0;
    s32 g = ((x - 10000) * 1000 + (1000 - k) * 10000) / (1000 - k);
    return xval < 0 ? -g : g;
}

// Straight segments between the points, interpolated in whole percent.
static s32 interpolate(const struct Curve *curve, s32 xval)
{
    const int n = num_points_of(CURVE_TYPE(curve));
    const s32 step = 20000 / (n - 1);
    for (int i = 0; i < n - 1; i++) {
        s32 x0 = i * step - 10000;
        s32 lo = (x0 / 100) * 100;
        s32 hi = ((x0 + step) / 100) * 100;
        if (xval >= lo && xval <= hi) {
            s32 p0 = curve->points[i], p1 = curve->points[i + 1];
            return 100 * (p0 + (xval - lo) * (p1 - p0) / (hi - lo));
        }
    }
    return 100 * curve->points[n - 1];
}

// Slope at point j in percent per percent x 1024, limited so that the spline stays monotone.
static s32 tangent(const struct Curve *curve, int n, int j)
{
    const s32 d = 200 / (n - 1);
    const s8 *p = curve->points;
    if (j == 0)
        return ((p[1] - p[0]) * 1024) / d;
    if (j == n - 1)
        return ((p[j] - p[j - 1]) * 1024) / d;
    s32 s0 = ((p[j] - p[j - 1]) * 1024) / d;
    s32 s1 = ((p[j + 1] - p[j]) * 1024) / d;
    s32 m = (s0 + s1) / 2;
    if (s0 == 0 || s1 == 0 || (s0 > 0) != (s1 > 0))
        return 0;
    if (m * 1024 / s0 > 3072)
        return 3 * s0;
    if (m * 1024 / s1 > 3072)
        return 3 * s1;
    return m;
}

// Cubic Hermite spline through the points, in 1024ths.
static s32 hermite_spline(const struct Curve *curve, s32 xval)
{
    const int n = num_points_of(CURVE_TYPE(curve));
    const s32 step = 20000 / (n - 1);
    xval = clamp_input(xval);
    // The first segment with x0 <= xval <= x1: found by division instead of a search. On a
    // point shared by two segments the lower one is the first.
    int i = (xval + 10000) / step;
    if (i > n - 2)
        i = n - 2;
    else if (i > 0 && xval == i * step - 10000)
        i--;
    const s32 x0 = i * step - 10000;
    const s32 x1 = (i == n - 2) ? 10000 : x0 + step;
    const s32 y0 = 100 * curve->points[i];
    const s32 y1 = 100 * curve->points[i + 1];
    const s32 m0 = tangent(curve, n, i);
    const s32 m1 = tangent(curve, n, i + 1);
    const s32 h = x1 - x0;
    const s32 u = (xval - x0) * 1024 / h;
    const s32 u2 = u * u / 1024;
    const s32 u3 = u2 * u / 1024;
    const s32 h00 = 2 * u3 - 3 * u2 + 1024;
    const s32 h10 = u3 - 2 * u2 + u;
    const s32 h01 = -2 * u3 + 3 * u2;
    const s32 h11 = u3 - u2;
    return (y0 * h00 + (m0 * h10 / 1024) * h + (m1 * h11 / 1024) * h + y1 * h01) / 1024;
}

// ---------------------------------------------------------------- public functions
s32 CURVE_Evaluate(s32 xval, const struct Curve *curve)
{
    const unsigned type = CURVE_TYPE(curve);
    if (type == CURVE_NONE)
        return xval;
    xval = clamp_input(xval);
    const s32 p = curve->points[0] * 100;
    switch (type) {
    case CURVE_FIXED:
        return CHAN_MAX_VALUE;
    case CURVE_MIN_MAX:
        return xval < p ? CHAN_MIN_VALUE : CHAN_MAX_VALUE;
    case CURVE_ZERO_MAX:
        return xval < p ? 0 : CHAN_MAX_VALUE;
    case CURVE_GT_ZERO:
        if (10000 - p <= 0 || xval < p)
            return 0;
        return (xval - p) * 10000 / (10000 - p);
    case CURVE_LT_ZERO:
        if (-10000 - p >= 0 || xval > p)
            return 0;
        return (xval - p) * 10000 / (10000 + p);
    case CURVE_ABSVAL:
        if (xval < p) {
            if (-10000 - p >= 0)
                return 0;
            return (xval - p) * 10000 / (-10000 - p);
        }
        if (10000 - p <= 0)
            return 0;
        return (xval - p) * 10000 / (10000 - p);
    case CURVE_EXPO:
        return expo(curve, xval);
    case CURVE_DEADBAND:
        return deadband(curve, xval);
    case CURVE_3POINT:
    case CURVE_5POINT:
    case CURVE_7POINT:
    case CURVE_9POINT:
    case CURVE_11POINT:
    case CURVE_13POINT:
        return CURVE_SMOOTHED(curve) ? hermite_spline(curve, xval) : interpolate(curve, xval);
    default:
        return xval;
    }
}

const char *CURVE_GetName(char *str, const struct Curve *curve)
{
    const unsigned type = CURVE_TYPE(curve);
    if (type == CURVE_EXPO) {
        tfp_sprintf(str, _tr(curve_names[CURVE_EXPO]), curve->points[0]);
        return str;
    }
    return type < array_size(curve_names) ? _tr(curve_names[type]) : _tr("Unknown");
}

u8 CURVE_NumPoints(const struct Curve *curve)
{
    const unsigned type = CURVE_TYPE(curve);
    switch (type) {
    case CURVE_NONE:
    case CURVE_FIXED:
        return 0;
    case CURVE_MIN_MAX:
    case CURVE_ZERO_MAX:
    case CURVE_GT_ZERO:
    case CURVE_LT_ZERO:
    case CURVE_ABSVAL:
        return 1;
    case CURVE_EXPO:
    case CURVE_DEADBAND:
        return 2;
    default:
        return type <= CURVE_13POINT ? num_points_of(type) : 0;
    }
}
