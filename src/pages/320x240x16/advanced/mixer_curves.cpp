// The curve editor. It edits a copy of one working mixer's curve of the
// template editor (pagemem's edit record) and writes it back on "Ok"; the
// template editor then saves it with the channel's mixers.
#include "pages/320x240x16/advanced/mixer_curves.h"

#include "config/language.h"
#include "curves.h"
#include "gui/theme.h"
#include "misc.h"
#include "mixer.h"
#include "pages/320x240x16/advanced/mixer_page.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"

namespace {
// Full deflection on both graph axes. Curve points are stored as -100..100, so a factor of 100
// converts between the two: a point of 73 is drawn at 7300.
constexpr s32 FULL = 10000;

// The editor shows a curve handed over by the template editor.
bool ready;
// Shared by the selector callbacks: point_cb and value_cb both return it, so a returned string
// holds just until the next one is formatted.
char text[24];

struct curve_edit &ed()
{
    return pagemem.u.mixer_page.edit;
}

struct advcurve_obj &gp()
{
    return gui_objs.u.advcurve;
}

unsigned curve_type()
{
    return CURVE_TYPE(&ed().curve);
}

bool is_multipoint()
{
    return curve_type() >= CURVE_3POINT && curve_type() <= CURVE_13POINT;
}

bool is_twosided()
{
    return curve_type() == CURVE_EXPO || curve_type() == CURVE_DEADBAND;
}

bool is_symmetric()
{
    return is_twosided() && ed().pointnum < 0;
}

// The slot of curve.points being edited. A pointnum of -1 (symmetric) edits slot 0, the positive
// side, which then stands for both sides.
unsigned point_index()
{
    return ed().pointnum < 0 ? 0u : (unsigned)ed().pointnum;
}

s32 clamp(s32 v, s32 lo, s32 hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// The working curve as it acts: a symmetric curve's negative side is its positive side.
struct Curve shown_curve()
{
    // Works on a copy, so the negative side's own value survives in the edit record while
    // "Symmetric" is selected and is there again if the user steps on to "Neg".
    struct Curve c = ed().curve;
    if (is_symmetric())
        c.points[1] = c.points[0];
    return c;
}

void redraw_values()
{
    GUI_Redraw(&gp().point);
    GUI_Redraw(&gp().value);
    GUI_Redraw(&gp().graph);
}

// The value of the current point: a dead band in tenths 0..255, the others -100..100.
void set_value(s32 v)
{
    if (curve_type() == CURVE_DEADBAND)
        ed().curve.points[point_index()] = (s8)(u8)clamp(v, 0, 255);
    else
        ed().curve.points[point_index()] = (s8)clamp(v, -100, 100);
}

// ------------------------------------------------ selectors
const char *name_cb(guiObject_t *, int dir, void *)
{
    bool changed = false;
    if (is_multipoint()) {
        const int t = MIXPAGE_Step((int)curve_type(), CURVE_3POINT, CURVE_13POINT, dir, 1, &changed);
        if (changed) {
            // The smoothing flag shares the type word with the curve type, so it is carried over
            // when the type changes.
            ed().curve.type = (ed().curve.type & CURVE_SMOOTHING) | (u32)t;
            const int last = CURVE_NumPoints(&ed().curve) - 1;
            // A type with fewer points can leave the current point past the end: index 4 becomes 2
            // on a change to a 3-point curve.
            if (ed().pointnum > last)
                ed().pointnum = (s8)last;
            redraw_values();
        }
    }
    return CURVE_GetName(text, &ed().curve);
}

const char *smooth_cb(guiObject_t *, int dir, void *)
{
    bool changed;
    const int on = MIXPAGE_Step(CURVE_SMOOTHED(&ed().curve) ? 1 : 0, 0, 1, dir, 1, &changed);
    if (changed) {
        ed().curve.type = on ? (ed().curve.type | CURVE_SMOOTHING) : (ed().curve.type & ~(u32)CURVE_SMOOTHING);
        GUI_Redraw(&gp().graph);
    }
    return on ? _tr("Yes") : _tr("No");
}

const char *posneg_cb(guiObject_t *, int dir, void *)
{
    static const char *const names[3] = {_tr_noop("Symmetric"), _tr_noop("Pos"), _tr_noop("Neg")};
    bool changed;
    // For a two-sided curve pointnum selects the side instead of a point: -1 symmetric, 0
    // positive, 1 negative. Adding 1 gives the index into names.
    const int side = MIXPAGE_Step(ed().pointnum, -1, 1, dir, 1, &changed);
    if (changed) {
        ed().pointnum = (s8)side;
        redraw_values();
    }
    return _tr(names[side + 1]);
}

const char *point_cb(guiObject_t *, int dir, void *)
{
    bool changed;
    const int p = MIXPAGE_Step(ed().pointnum, 0, CURVE_NumPoints(&ed().curve) - 1, dir, 1, &changed);
    if (changed) {
        ed().pointnum = (s8)p;
        redraw_values();
    }
    tfp_snprintf(text, sizeof(text), "%d", p + 1);
    return text;
}

const char *value_cb(guiObject_t *obj, int dir, void *)
{
    s8 *point = &ed().curve.points[point_index()];
    const s8 before = *point;
    const char *result;
    if (curve_type() == CURVE_DEADBAND) {
        // A dead band of 0..255 lives in a signed byte and has to be read back through u8: 200 is
        // stored as -56, read as 200 and shown as "20.0".
        const int v = MIXPAGE_Step((u8)*point, 0, 255, dir, 5, nullptr);
        *point = (s8)(u8)v;
        tfp_snprintf(text, sizeof(text), "%d.%d", v / 10, v % 10);
        result = text;
    } else {
        result = PAGEMIXER_SetNumberCB(obj, dir, point);
    }
    // The callback also runs with dir 0 just to get the text; comparing with the old value keeps
    // that from redrawing the graph.
    if (*point != before)
        GUI_Redraw(&gp().graph);
    return result;
}

// ------------------------------------------------ preview
s32 graph_cb(s32 xval, void *)
{
    const struct Curve c = shown_curve();
    // With an inverted source the curve is drawn mirrored left to right, so the graph shows the
    // response to the stick itself.
    return CURVE_Evaluate(ed().reverse ? -xval : xval, &c);
}

// The current point of a point curve.
u8 graph_point_cb(s32 *x, s32 *y, u8 pos, void *)
{
    if (pos || !is_multipoint())
        return 0;
    const int n = CURVE_NumPoints(&ed().curve);
    // Points are spread evenly over -10000..10000. With 5 points the step is 5000 and index 3 lies
    // at 5000. With 13 points integer division gives 1666, so the last one is drawn at 9992.
    const s32 stepx = 2 * FULL / (n - 1);
    const s32 px = (s32)point_index() * stepx - FULL;
    *x = ed().reverse ? -px : px;
    *y = ed().curve.points[point_index()] * 100;
    return 1;
}

u8 graph_touch_cb(s32 xval, s32 yval, void *)
{
    if (is_multipoint()) {
        const int n = CURVE_NumPoints(&ed().curve);
        const s32 stepx = 2 * FULL / (n - 1);
        const s32 x = ed().reverse ? -xval : xval;
        // Adding half a step picks the nearest point. With 5 points a touch at x = 2600 gives
        // (2600 + 10000 + 2500) / 5000 = 3, while x = 2400 gives 2. The clamp covers touches at
        // the very edges.
        const int point = (int)clamp((x + FULL + stepx / 2) / stepx, 0, n - 1);
        tfp_printf("Setting point from %d -> %d\n", ed().pointnum, point);
        // Has to precede set_value, which writes to whichever point is current.
        ed().pointnum = (s8)point;
        set_value(yval / 100);
    } else if (is_twosided()) {
        set_value(yval / 100);
    } else {
        // Curves with neither points nor sides take their value from the horizontal position: a
        // touch at x = -4000 sets -40.
        set_value(xval / 100);
    }
    redraw_values();
    return 1;
}

// Serves both buttons. Non-null data stores the working copy through curveptr; null drops it.
// Either way the page is left.
void okcancel_cb(guiObject_t *, const void *data)
{
    if (data) {
        // Until now the negative side was only shown as equal. Storing it equal makes the curve
        // act as previewed, and the next entry recognises it as symmetric by its two equal values.
        if (is_symmetric())
            ed().curve.points[1] = ed().curve.points[0];
        *ed().curveptr = ed().curve;
    }
    PAGE_Pop();
}

// Whether the curve to edit is one of the working mixers' curves.
bool valid_curve(const struct mixer_page *m)
{
    // Compares addresses without reading through curveptr, so it can judge a pointer that is stale
    // or null.
    for (const struct Mixer &mixer : m->mixer) {
        if (ed().curveptr == &mixer.curve)
            return true;
    }
    return false;
}

guiObject_t *label(guiLabel_t *lbl, u16 y, const char *str)
{
    return GUI_CreateLabelBox(lbl, 8, y, 0, 0, &Display.font[DEFAULT_FONT], nullptr, nullptr, str);
}
}  // namespace

void PAGE_EditCurvesInit(int page)
{
    (void)page;
    PAGE_RemoveAllObjects();
    // Only a curve handed over by the template editor is edited; entered any
    // other way (as a quick page) the editor stays empty.
    struct mixer_page *m = MIXPAGE_Session();
    // The order matters: valid_curve needs a non-null session, and curveptr is read further down
    // only after this test has passed.
    ready = PAGE_GetCurrentID() == PAGEID_EDITCURVE && m && valid_curve(m);
    if (!ready)
        return;
    struct curve_edit &e = ed();
    e.curve = *e.curveptr;
    e.pointnum = 0;
    e.reverse = MIXER_SRC_IS_INV(m->cur_mixer->src) ? 1 : 0;
    // Symmetry is not stored in the curve; two equal sides are taken to mean it.
    if (is_twosided() && e.curve.points[0] == e.curve.points[1])
        e.pointnum = -1;

    GUI_CreateTextSelect(&gp().name, 8, 8, TEXTSELECT_96, nullptr, name_cb, nullptr);
    // Only point curves can change their type here; for the others name_cb ignores dir and the
    // selector just shows the name.
    GUI_TextSelectEnable(&gp().name, is_multipoint());
    PAGE_CreateCancelButton(160, 4, okcancel_cb);
    PAGE_CreateOkButton(264, 4, okcancel_cb);
    u16 last = 8;
    if (is_multipoint()) {
        label(&gp().smoothlbl, 40, _tr("Smooth"));
        GUI_CreateTextSelect(&gp().smooth, 8, 56, TEXTSELECT_96, nullptr, smooth_cb, nullptr);
        label(&gp().pointlbl, 80, _tr("Point"));
        GUI_CreateTextSelect(&gp().point, 8, 96, TEXTSELECT_96, nullptr, point_cb, nullptr);
        last = 80;
    } else if (is_twosided()) {
        label(&gp().smoothlbl, 40, _tr("Pos/Neg"));
        GUI_CreateTextSelect(&gp().smooth, 8, 56, TEXTSELECT_96, nullptr, posneg_cb, nullptr);
        last = 40;
    }
    // The value selector moves up when rows above it are absent: its label is at y = 120 for point
    // curves, 80 for two-sided ones and 48 for the rest.
    label(&gp().valuelbl, (u16)(last + 40), _tr("Value"));
    GUI_CreateTextSelect(&gp().value, 8, (u16)(last + 56), TEXTSELECT_96, nullptr, value_cb, nullptr);
    // 200 pixels span 20000 units, so one pixel of height is one step of a point's value.
    GUI_CreateXYGraph(&gp().graph, 112, 36, 200, 200, -FULL, -FULL, FULL, FULL, 2500, 2500, graph_cb,
                      graph_point_cb, graph_touch_cb, nullptr);
}
