// The curve editor: point curves with smoothing and points, the two sides of
// expo and dead-band curves, the one-value curves, touch on the preview, and
// that only "Ok" writes the curve back into the template editor's mixer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/model.h"
#include "curves.h"
#include "mixer.h"
#include "mixer_pages_util.h"
#include "pages/320x240x16/advanced/mixer_curves.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"

using namespace mixer_test;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Opens the editor by way of the channel list and the template page, so each test also covers how
// the curve is handed over and back.
class CurveEditor : public MixerPageTest {
protected:
    // Channel 1's Simple mixer gets the curve, then its curve editor is opened.
    void open_curve(const struct Curve &curve, u8 src = SRC_ELE)
    {
        open_mixer_list();
        press_on(gui_objs.u.advmixer.tmpl[0], BUT_ENTER);
        ASSERT_EQ(PAGE_GetID(), PAGEID_MIXTEMPL);
        // The curve goes into the template page's working mixer, not into Model, because that is
        // what the curve editor is opened on. It must be in place before the presses below.
        state().mixer[0].curve = curve;
        state().mixer[0].src = src;
        GUI_SetSelected(&tmpl().curve[0].header);
        // The first press starts editing the selector, and the second presses its middle, which
        // opens the curve editor.
        press(BUT_ENTER);
        press(BUT_ENTER);
        ASSERT_EQ(PAGE_GetID(), PAGEID_EDITCURVE);
    }
    static struct Curve curve(u32 type, std::initializer_list<int> points)
    {
        struct Curve c;
        // Points that are not listed stay 0, which later tests rely on when they switch to a type
        // with more points.
        memset(&c, 0, sizeof(c));
        c.type = type;
        int i = 0;
        for (int p : points)
            c.points[i++] = (s8)p;
        return c;
    }
    struct advcurve_obj &ed() { return gui_objs.u.advcurve; }
    struct curve_edit &edit() { return state().edit; }
    // What touching the preview at the value (x, y) does.
    u8 touch_graph(s32 x, s32 y) { return ed().graph.touch_cb(x, y, ed().graph.cb_data); }
    void press_ok() { press_on(gui_objs.page.ok, BUT_ENTER); }
    void press_cancel() { press_on(gui_objs.page.cancel, BUT_ENTER); }
};

}  // namespace

TEST_F(CurveEditor, AFivePointCurveTouchedAtThreeThousandEditsTheFourthPoint)
{
    start_model();
    open_curve(curve(CURVE_5POINT, {-100, -50, 0, 50, 100}));
    // The screen counts points from 1, while pointnum counts from 0.
    EXPECT_EQ(shown(ed().point), "1");
    CaptureStdout();
    // Five points lie 5000 apart over -10000..10000. For x = 3000, (3000 + 10000 + 2500) / 5000
    // rounds down to point 3, and y = 4000 is stored as 4000 / 100 = 40.
    EXPECT_TRUE(touch_graph(3000, 4000));
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("Setting point from 0 -> 3\n"), std::string::npos) << out;
    EXPECT_EQ(edit().pointnum, 3);
    EXPECT_EQ(shown(ed().point), "4");
    EXPECT_EQ(shown(ed().value), "40");
    EXPECT_EQ(edit().curve.points[3], 40);
    // The nearest point: half a step either side, the ends included.
    const struct {
        s32 x;
        int point;
    } cases[] = {{-10000, 0}, {-7501, 0}, {-7500, 1}, {2499, 2}, {2500, 3}, {9999, 4}, {10000, 4}};
    // Borders lie half way between points: -7500 gives 5000 / 5000 = 1, while -7501 gives 4999 /
    // 5000 = 0. At 10000 the result is still 4, the last point.
    for (const auto &c : cases) {
        touch_graph(c.x, 0);
        EXPECT_EQ(edit().pointnum, c.point) << c.x;
    }
}

TEST_F(CurveEditor, TouchingThePreviewOnScreenPicksTheNearestPointAndSetsItsValue)
{
    start_model();
    open_curve(curve(CURVE_5POINT, {-100, -50, 0, 50, 100}));
    // The graph spans (112, 36) to (311, 235): x 3000 at column 242, y 4000 at row 95.
    CaptureStdout();
    // Each pixel stands for 100: (242 - 112) * 100 - 10000 = 3000 and (235 - 95) * 100 - 10000 =
    // 4000. Rows count downwards, so y is measured from the bottom edge.
    touch(242, 95);
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("Setting point from 0 -> 3\n"), std::string::npos) << out;
    EXPECT_EQ(shown(ed().point), "4");
    EXPECT_EQ(shown(ed().value), "40");
    EXPECT_EQ(PAGE_GetID(), PAGEID_EDITCURVE);
}

TEST_F(CurveEditor, AnInvertedSourceMirrorsThePreviewAndTheTouch)
{
    start_model();
    open_curve(curve(CURVE_5POINT, {-100, -50, 0, 50, 100}), SRC_ELE | SRC_INVERT);
    EXPECT_EQ(edit().reverse, 1);
    // The touch is mirrored in x but not in y: 3000 becomes -3000, nearest to point 1 at -5000,
    // and -2000 is stored as -20.
    touch_graph(3000, -2000);
    EXPECT_EQ(shown(ed().point), "2");
    EXPECT_EQ(edit().curve.points[1], -20);
    // The preview looks up the mirrored x, so 5000 shows point 1, just set to -20, and -5000 shows
    // point 3 with its 50.
    EXPECT_EQ(ed().graph.CallBack(5000, nullptr), -2000);
    EXPECT_EQ(ed().graph.CallBack(-5000, nullptr), 5000);
}

TEST_F(CurveEditor, PointCurvesEditPointsSmoothingAndTheirTypeAndOkWritesTheCurveBack)
{
    start_model();
    open_curve(curve(CURVE_3POINT, {-100, 0, 100}));
    EXPECT_EQ(shown(ed().name), "3 Point");
    EXPECT_EQ(find_object("label", "Smooth").y, 40);
    EXPECT_EQ(ed().smooth.header.box.y, 56);
    EXPECT_EQ(find_object("label", "Point").y, 80);
    EXPECT_EQ(ed().point.header.box.y, 96);
    EXPECT_EQ(find_object("label", "Value").y, 120);
    EXPECT_EQ(ed().value.header.box.y, 136);
    EXPECT_EQ(shown(ed().smooth), "No");

    // Each step adds two points, from 3 to 5 to 7. The longer runs below stop at 13 and at 3
    // without wrapping round.
    press_on(ed().name, BUT_RIGHT, 2);
    EXPECT_EQ(shown(ed().name), "7 Point");
    press_on(ed().name, BUT_RIGHT, 9);
    EXPECT_EQ(shown(ed().name), "13 Point");
    press_on(ed().name, BUT_LEFT, 20);
    EXPECT_EQ(shown(ed().name), "3 Point");
    press_on(ed().name, BUT_RIGHT);
    press_on(ed().point, BUT_RIGHT, 10);
    EXPECT_EQ(shown(ed().point), "5");
    // The fifth point was not part of the three-point curve and starts at 0, so seven steps down
    // give -7.
    press_on(ed().value, BUT_LEFT, 7);
    EXPECT_EQ(shown(ed().value), "-7");
    // Fewer points: the current point stays among them.
    press_on(ed().name, BUT_LEFT);
    EXPECT_EQ(shown(ed().point), "3");
    // Going to three points and back does not lose the fifth value: points[4] is still -7 when the
    // curve is saved below.
    press_on(ed().name, BUT_RIGHT);
    press_on(ed().smooth, BUT_RIGHT);
    EXPECT_EQ(shown(ed().smooth), "Yes");
    EXPECT_TRUE(CURVE_SMOOTHED(&edit().curve));

    press_ok();
    ASSERT_EQ(PAGE_GetID(), PAGEID_MIXTEMPL);
    EXPECT_EQ(shown(tmpl().curve[0]), "5 Point");
    const struct Curve &saved = state().mixer[0].curve;
    // One field holds both the kind of curve and the smoothing flag, so code that compares types
    // has to allow for the flag.
    EXPECT_EQ(saved.type, (u32)CURVE_5POINT | CURVE_SMOOTHING);
    EXPECT_EQ(saved.points[4], -7);
    // The template's Ok stores it in the model.
    press_on(gui_objs.page.ok, BUT_ENTER);
    EXPECT_EQ(Model.mixers[0].curve.type, (u32)CURVE_5POINT | CURVE_SMOOTHING);
    EXPECT_EQ(Model.mixers[0].curve.points[4], -7);
}

TEST_F(CurveEditor, CancelLeavesTheCurveAsItWas)
{
    start_model();
    open_curve(curve(CURVE_3POINT, {-100, 0, 100}));
    // Both changes land in the editor's own copy of the curve, so Cancel has nothing to undo in
    // the template's mixer.
    press_on(ed().value, BUT_RIGHT, 3);
    press_on(ed().smooth, BUT_RIGHT);
    press_cancel();
    ASSERT_EQ(PAGE_GetID(), PAGEID_MIXTEMPL);
    EXPECT_EQ(state().mixer[0].curve.type, (u32)CURVE_3POINT);
    EXPECT_EQ(state().mixer[0].curve.points[0], -100);
}

TEST_F(CurveEditor, AnExpoWithEqualSidesIsEditedSymmetricallyUntilASideIsChosen)
{
    start_model();
    open_curve(curve(CURVE_EXPO, {20, 20}));
    // Equal sides open with pointnum at -1, which stands for "Symmetric". Unequal sides, as in the
    // dead-band test, open on "Pos".
    EXPECT_EQ(edit().pointnum, -1);
    EXPECT_EQ(shown(ed().smooth), "Symmetric");
    EXPECT_EQ(find_object("label", "Pos/Neg").y, 40);
    EXPECT_EQ(find_object("label", "Value").y, 80);
    EXPECT_EQ(ed().value.header.box.y, 96);
    EXPECT_FALSE(has_object("label", "Point"));
    EXPECT_EQ(find_object("textselect", "EXPO 20").flags, "disabled");
    press_on(ed().value, BUT_RIGHT, 10);
    EXPECT_EQ(shown(ed().value), "30");
    // While symmetric the negative side follows in the preview.
    struct Curve both = curve(CURVE_EXPO, {30, 30});
    // points[1] is still 20 at this time, so the preview has to use the positive value of 30 for
    // negative x as well.
    EXPECT_EQ(ed().graph.CallBack(-5000, nullptr), CURVE_Evaluate(-5000, &both));
    press_on(ed().smooth, BUT_RIGHT, 2);
    EXPECT_EQ(shown(ed().smooth), "Neg");
    // The negative side kept its own 20 while the symmetric value went to 30, so symmetric editing
    // changes points[0] alone.
    EXPECT_EQ(shown(ed().value), "20");
    press_on(ed().value, BUT_LEFT, 40);
    EXPECT_EQ(shown(ed().value), "-20");
    press_on(ed().smooth, BUT_LEFT, 2);
    EXPECT_EQ(shown(ed().smooth), "Symmetric");
    press_ok();
    EXPECT_EQ(state().mixer[0].curve.points[0], 30);
    // The negative side had been set to -20, but the curve was accepted as symmetric, so both
    // sides are stored as 30.
    EXPECT_EQ(state().mixer[0].curve.points[1], 30);

    // Equal sides open symmetric again.
    press_on(tmpl().curve[0], BUT_ENTER, 2);
    ASSERT_EQ(PAGE_GetID(), PAGEID_EDITCURVE);
    EXPECT_EQ(shown(ed().smooth), "Symmetric");
}

TEST_F(CurveEditor, ADeadBandIsEditedInTenthsAndTouchSetsTheCurrentSide)
{
    start_model();
    open_curve(curve(CURVE_DEADBAND, {100, 50}));
    EXPECT_EQ(shown(ed().smooth), "Pos");
    EXPECT_EQ(shown(ed().value), "10.0");
    press_on(ed().value, BUT_RIGHT, 3);
    EXPECT_EQ(shown(ed().value), "10.3");
    // Dead-band widths use the full byte: 250 is stored as -6 in the signed field and read back
    // unsigned. Nine steps up stop at 255, shown as 25.5.
    edit().curve.points[0] = (s8)(u8)250;
    press_on(ed().value, BUT_RIGHT, 9);
    EXPECT_EQ(shown(ed().value), "25.5");
    press_on(ed().smooth, BUT_RIGHT);
    EXPECT_EQ(shown(ed().value), "5.0");
    // The height sets the side being edited, here "Neg": 4200 / 100 = 42 tenths. A height below
    // the axis is held at 0.
    touch_graph(0, 4200);
    EXPECT_EQ(shown(ed().value), "4.2");
    touch_graph(0, -4200);         // no negative width
    EXPECT_EQ(shown(ed().value), "0.0");
}

TEST_F(CurveEditor, OneValueCurvesEditTheirValueAndTouchTakesItFromX)
{
    start_model();
    open_curve(curve(CURVE_MIN_MAX, {10}));
    EXPECT_EQ(shown(ed().name), "Min/Max");
    EXPECT_EQ(find_object("label", "Value").y, 48);
    EXPECT_EQ(ed().value.header.box.y, 64);
    EXPECT_FALSE(has_object("label", "Smooth"));
    // A one-value curve cannot be turned into another type here, so the step has no effect.
    press_on(ed().name, BUT_RIGHT);
    EXPECT_EQ(shown(ed().name), "Min/Max");
    // The value comes from x, -3500 / 100 = -35, and the y of 9000 is ignored.
    touch_graph(-3500, 9000);
    EXPECT_EQ(shown(ed().value), "-35");
    GUI_SetSelected(&ed().value.header);
    // Holding the button repeats the step. Four seconds are enough for the 135 steps from -35, and
    // the value stops at 100.
    long_press(BUT_RIGHT, 4000);
    EXPECT_EQ(shown(ed().value), "100");
}

TEST_F(CurveEditor, GoldenSevenPointSmoothedCurve)
{
    start_model();
    open_curve(curve(CURVE_7POINT | CURVE_SMOOTHING, {-100, -40, -10, 0, 10, 40, 100}));
    // Two steps from point 1 select the third, whose value is -10. The picture compared below
    // includes this selection, so it depends on these steps.
    press_on(ed().point, BUT_RIGHT, 2);
    EXPECT_EQ(shown(ed().smooth), "Yes");
    EXPECT_EQ(shown(ed().value), "-10");
    expect_golden("mixer_curve_7point_smooth");
}
