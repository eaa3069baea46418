#ifndef CURVES_H
#define CURVES_H
// Curve evaluation (integer only) and curve names.

#include "common.h"
#include "config/model.h"

#define CURVE_TYPE(curve) ((curve)->type & 0x7f)
#define CURVE_SMOOTHED(curve) (((curve)->type & CURVE_SMOOTHING) != 0)

// Output of the curve for input xval on the channel scale.
s32 CURVE_Evaluate(s32 xval, const struct Curve *curve);
// Name of the curve; "EXPO %d" is written into str, the other names are constant strings.
const char *CURVE_GetName(char *str, const struct Curve *curve);
// Number of editable points of the curve's type.
u8 CURVE_NumPoints(const struct Curve *curve);

#endif
