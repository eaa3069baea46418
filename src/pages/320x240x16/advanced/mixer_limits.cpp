// The output stage of one channel, edited in place in the model: every
// change takes effect on the channel at once and stays when the page is left.
#include "pages/320x240x16/advanced/mixer_limits.h"

#include <cstring>

#include "config/language.h"
#include "gui/theme.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "pages/320x240x16/advanced/mixer_page.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"

namespace {
// The order is shared by the rows table and the label and value widgets, so a new row has to be
// added at the same position in both lists.
enum LimitRow {
    ROW_REVERSE = 0,
    ROW_FAILSAFE,
    ROW_SAFETY,
    ROW_SAFEVAL,
    ROW_MIN,
    ROW_MAX,
    ROW_SCALENEG,
    ROW_SCALEPOS,
    ROW_SUBTRIM,
    ROW_SPEED,
};
static_assert(ROW_SPEED + 1 == LIMIT_ROWS);

// The limit as the page was entered, for "Revert".
struct Limit origin_limit;
// Points at the limit being edited, so the row callbacks write straight into it. It is null after
// entry with a bad channel, when no row exists that could use it.
struct Limit *limit;
u8 channel;
char text[24];

struct advlimit_obj &gp()
{
    return gui_objs.u.advlimit;
}

const char *number(int v)
{
    tfp_snprintf(text, sizeof(text), "%d", v);
    return text;
}

// Looks at the source number without the inversion flag, so a value that holds nothing but that
// flag counts as no switch.
bool has_safety()
{
    return MIXER_SRC(limit->safetysw) != 0;
}

// The selectors whose use depends on other fields.
void update_enables()
{
    GUI_TextSelectEnable(&gp().value[ROW_FAILSAFE], (limit->flags & CH_FAILSAFE_EN) != 0);
    GUI_TextSelectEnable(&gp().value[ROW_SAFEVAL], has_safety());
    // The safety selector itself stays usable so that a source can be picked; only its press,
    // which inverts the source, needs one to be set.
    GUI_TextSelectEnablePress(&gp().value[ROW_SAFETY], has_safety());
}

// ------------------------------------------------ rows
// The title shows the reverse too ("!"); its width changes, so the whole page is redrawn.
void set_reverse(u8 flags)
{
    if (flags != limit->flags) {
        limit->flags = flags;
        GUI_RedrawAllObjects();
    }
}

const char *reverse_cb(guiObject_t *, int dir, void *)
{
    // Stepping sets or clears the flag by direction, so repeated steps the same way change nothing
    // more; a press toggles it.
    if (dir > 0)
        set_reverse(limit->flags | CH_REVERSE);
    else if (dir < 0)
        set_reverse(limit->flags & (u8)~CH_REVERSE);
    return (limit->flags & CH_REVERSE) ? _tr("Reversed") : _tr("Normal");
}

void reverse_press_cb(guiObject_t *, void *)
{
    set_reverse(limit->flags ^ CH_REVERSE);
}

const char *failsafe_cb(guiObject_t *, int dir, void *)
{
    // Returns before the step, so the stored value stays as it was while fail-safe is off and
    // reappears when it is switched on again.
    if (!(limit->flags & CH_FAILSAFE_EN))
        return _tr("Off");
    limit->failsafe = (s8)MIXPAGE_Step(limit->failsafe, -125, 125, dir, 5, nullptr);
    return number(limit->failsafe);
}

void failsafe_press_cb(guiObject_t *obj, void *)
{
    limit->flags ^= CH_FAILSAFE_EN;
    update_enables();
    GUI_Redraw(obj);
}

void safety_changed()
{
    // Choosing "none" also drops the inversion and the safe value, so a switch picked later starts
    // upright with a value of 0.
    if (!has_safety()) {
        limit->safetysw = 0;
        limit->safetyval = 0;
    }
    update_enables();
    GUI_Redraw(&gp().value[ROW_SAFEVAL]);
}

const char *safety_cb(guiObject_t *, int dir, void *)
{
    if (dir) {
        u8 changed = 0;
        limit->safetysw = (u8)INPUT_SelectSource(limit->safetysw, dir, &changed);
        if (changed)
            safety_changed();
    }
    return INPUT_SourceName(text, limit->safetysw);
}

void safety_press_cb(guiObject_t *obj, void *)
{
    // Inverting "none" would leave a non-zero safetysw without a source behind it.
    if (!has_safety())
        return;
    limit->safetysw ^= SOURCE_INVERT;
    GUI_Redraw(obj);
}

void safety_input_cb(guiObject_t *, int src, int value, void *)
{
    (void)value;
    u8 changed = 0;
    // Lets the user pick the safety switch by operating it; src is the input that was moved.
    limit->safetysw = (u8)INPUT_SelectInput(limit->safetysw, (unsigned)src, &changed);
    if (changed)
        safety_changed();
}

const char *safeval_cb(guiObject_t *, int dir, void *)
{
    if (!has_safety())
        return "0";
    limit->safetyval = (s16)MIXPAGE_Step(limit->safetyval, -150, 150, dir, 5, nullptr);
    return number(limit->safetyval);
}

// The low end point is kept as a positive number and shown as the negative one.
const char *min_cb(guiObject_t *, int dir, void *)
{
    // The step runs on the negated value so that "down" moves the end point further out: a stored
    // 100 is shown as -100, one step down gives -101, and 101 is stored. The bound of 250 fits the
    // u8.
    limit->min = (u8)-MIXPAGE_Step(-(int)limit->min, -250, 0, dir, 5, nullptr);
    return number(-(int)limit->min);
}

const char *max_cb(guiObject_t *, int dir, void *)
{
    limit->max = (u8)MIXPAGE_Step(limit->max, 0, 250, dir, 5, nullptr);
    return number(limit->max);
}

// 0 means "as the positive scale"; stepping onto the positive scale's value stores 0.
const char *scaleneg_cb(guiObject_t *, int dir, void *)
{
    int v = limit->servoscale_neg ? limit->servoscale_neg : limit->servoscale;
    bool changed;
    v = MIXPAGE_Step(v, 1, 250, dir, 5, &changed);
    // Example with a positive scale of 100: stepping from 100 to 101 stores 101, and stepping back
    // stores 0, so the negative scale follows again. Without the test for a change, merely drawing
    // the row would turn an equal but independent value into a following one.
    if (changed)
        limit->servoscale_neg = (u8)(v == limit->servoscale ? 0 : v);
    return number(v);
}

const char *scalepos_cb(guiObject_t *, int dir, void *)
{
    bool changed;
    limit->servoscale = (u8)MIXPAGE_Step(limit->servoscale, 1, 250, dir, 5, &changed);
    // While the negative scale follows the positive one, its row shows this value and has to be
    // redrawn with it.
    if (changed && !limit->servoscale_neg)
        GUI_Redraw(&gp().value[ROW_SCALENEG]);
    return number(limit->servoscale);
}

const char *subtrim_cb(guiObject_t *, int dir, void *)
{
    limit->subtrim = (s16)MIXPAGE_Step(limit->subtrim, -500, 500, dir, 5, nullptr);
    const int v = limit->subtrim;
    const int a = v < 0 ? -v : v;
    // The sign is printed separately because integer division would lose it for small values: -5
    // is shown as "-0.5", -123 as "-12.3".
    tfp_snprintf(text, sizeof(text), "%s%d.%d", v < 0 ? "-" : "", a / 10, a % 10);
    return text;
}

const char *speed_cb(guiObject_t *, int dir, void *)
{
    limit->speed = (u8)MIXPAGE_Step(limit->speed, 0, 250, dir, 5, nullptr);
    return number(limit->speed);
}

const char *revert_text(guiObject_t *, const void *)
{
    return _tr("Revert");
}

// The saved copy is left untouched, so the page can be reverted again after further changes. Flags
// and the safety switch may differ now, hence the new enables and the full redraw.
void revert_cb(guiObject_t *, const void *)
{
    *limit = origin_limit;
    update_enables();
    GUI_RedrawAllObjects();
}

// One line of the page. A null press_cb marks a row without a press action.
struct RowDesc {
    const char *label;
    const char *(*value_cb)(guiObject_t *obj, int dir, void *data);
    void (*press_cb)(guiObject_t *obj, void *data);
};

// Indexed by LimitRow. The labels are only marked for translation here and are translated when the
// page is built, in the language of that moment.
const RowDesc rows[LIMIT_ROWS] = {
    {_tr_noop("Reverse"), reverse_cb, reverse_press_cb},
    {_tr_noop("Fail-safe"), failsafe_cb, failsafe_press_cb},
    {_tr_noop("Safety"), safety_cb, safety_press_cb},
    {_tr_noop("Safe Val"), safeval_cb, nullptr},
    {_tr_noop("Min Limit"), min_cb, nullptr},
    {_tr_noop("Max Limit"), max_cb, nullptr},
    {_tr_noop("Scale-"), scaleneg_cb, nullptr},
    {_tr_noop("Scale+"), scalepos_cb, nullptr},
    {_tr_noop("Subtrim"), subtrim_cb, nullptr},
    {_tr_noop("Speed"), speed_cb, nullptr},
};
}  // namespace

void PAGE_EditLimitsInit(int ch)
{
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    // Cleared first so that a refused channel does not leave the pointer on the limit of an
    // earlier visit.
    limit = nullptr;
    if (ch < 0 || ch >= NUM_OUT_CHANNELS)
        return;
    channel = (u8)ch;
    limit = MIXER_GetLimit(channel);
    // Taken before any selector exists, so it holds the values from before the first change.
    origin_limit = *limit;

    GUI_CreateLabelBox(&gp().title, 40, 10, 0, 0, &Display.font[TITLE_FONT], MIXPAGE_ChanNameProtoCB, nullptr,
                       (const void *)(uintptr_t)channel);
    GUI_CreateButton(&gp().revert, 216, 4, BUTTON_96, revert_text, 0, revert_cb, nullptr);
    for (unsigned r = 0; r < LIMIT_ROWS; r++) {
        const u16 y = (u16)(40 + 20 * r);
        GUI_CreateLabelBox(&gp().label[r], 8, y, 0, 0, &Display.font[DEFAULT_FONT], nullptr, nullptr, _tr(rows[r].label));
        // This row needs a source selector, which also reports moved inputs to safety_input_cb.
        if (r == ROW_SAFETY)
            GUI_CreateTextSource(&gp().value[r], 128, y, TEXTSELECT_96, rows[r].press_cb, rows[r].value_cb,
                                 safety_input_cb, nullptr);
        else
            GUI_CreateTextSelect(&gp().value[r], 128, y, TEXTSELECT_96, rows[r].press_cb, rows[r].value_cb, nullptr);
    }
    // Has to come after the loop, since it acts on selectors created there.
    update_enables();
}
