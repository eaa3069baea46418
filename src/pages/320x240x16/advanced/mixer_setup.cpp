// The template editor of one channel. It edits the working copy of the
// channel's mixers in pagemem (loaded by MIXPAGE_EditTemplate) and keeps it
// in step with the template (sync_mixers); "Ok" stores the template and the
// mixers in use, "Cancel" drops the copy.
#include "pages/320x240x16/advanced/mixer_setup.h"

#include <cstring>

#include "config/language.h"
#include "curves.h"
#include "gui/theme.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "pages/320x240x16/advanced/mixer_page.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "pages/320x240x16/reorder_list.h"

namespace {
// Top and bottom of the preview graphs, 125 percent: a full input of 10000 at scale 125 gives
// 10000 * 125 / 100 = 12500.
constexpr s32 PREVIEW_MAX_Y = 12500;
// 100 percent in the units of the mixer inputs and outputs.
constexpr s32 FULL = 10000;

// The editor shows a session opened by the channel list.
bool ready;
// Shared by the text callbacks below: a returned string lasts only until the next of them formats
// its own.
char text[32];

// Indexed by the mux number, so the order must follow the mux enum. The entries are only marked
// for translation here; mux_cb translates on display.
const char *const mux_names[MUX_LAST] = {_tr_noop("replace"), _tr_noop("mult"), _tr_noop("add"), _tr_noop("max"), _tr_noop("min"), _tr_noop("delay")};

struct mixer_page &mp()
{
    return pagemem.u.mixer_page;
}

struct mixtemplate_obj &gp()
{
    return gui_objs.u.mixtemplate;
}

// Zero-based position of the mixer shown. Valid only while cur_mixer points into the working
// array; the page selector shows this value plus one.
unsigned cur_index()
{
    return (unsigned)(mp().cur_mixer - mp().mixer);
}

// Relies on the cyclic templates being consecutive in the enum.
bool is_cyclic(unsigned tmpl)
{
    return tmpl >= MIXERTEMPLATE_CYC1 && tmpl <= MIXERTEMPLATE_CYC3;
}

// A source or switch byte without a source loses its inversion bit too.
u8 tidy_source(unsigned src)
{
    return MIXER_SRC(src) ? (u8)src : 0;
}

// Expo&DR rate i (0 high, 1 mid, 2 low) is in use.
bool rate_used(unsigned i)
{
    // The high rate needs no switch, and sync_mixers clears the one it may have. The other two
    // count only once a switch is chosen.
    return i == 0 || MIXER_SRC(mp().mixer[i].sw);
}

bool rate_linked(unsigned i)
{
    // Rate 1 tests bit 0 and rate 2 tests bit 1. The test for i > 0 comes first because the high
    // rate has no bit and the shift count would wrap.
    return i > 0 && (mp().link_curves & (1u << (i - 1)));
}

// The mixer whose source the source selector edits.
struct Mixer *source_mixer()
{
    return mp().cur_template == MIXERTEMPLATE_COMPLEX ? mp().cur_mixer : &mp().mixer[0];
}

// Forces the working mixers into the shape the template allows and sets num_mixers to match. It
// can be repeated without further effect, so it runs after edits, before a body is built and
// before saving.
void sync_mixers()
{
    struct mixer_page &m = mp();
    switch (m.cur_template) {
    case MIXERTEMPLATE_SIMPLE:
        m.mixer[0].sw = 0;
        // The low four bits hold the mux, so clearing them selects mux 0, "replace". The trim flag
        // and other high bits stay.
        m.mixer[0].flags &= (u8)~0x0f;
        m.num_mixers = 1;
        break;
    case MIXERTEMPLATE_EXPO_DR: {
        struct Mixer &high = m.mixer[0];
        m.num_mixers = 1;
        for (unsigned i = 1; i <= 2; i++) {
            struct Mixer &rate = m.mixer[i];
            if (MIXER_SRC(rate.sw)) {
                // This is a count, not a last index: with only the low rate in use it is 2,
                // although that rate sits in mixer[2]. save() packs the rates for this reason.
                m.num_mixers++;
                // A rate keeps only its own switch, curve and scale. Source and destination follow
                // the high rate, which has the only source selector on the page.
                rate.src = high.src;
                rate.dest = high.dest;
                // Drops the rate's own mux and trim bits, then takes over the trim bit of the high
                // rate.
                rate.flags = (u8)((rate.flags & ~(0x0f | MIXER_TRIM_FLAG)) | (high.flags & MIXER_TRIM_FLAG));
                rate.offset = 0;
            } else {
                rate.src = 0;
            }
            // Done for an unused rate too, so its curve is already right when a switch brings it
            // into use. The rate's former curve is overwritten.
            if (rate_linked(i))
                rate.curve = high.curve;
        }
        high.flags &= (u8)~0x0f;
        high.offset = 0;
        high.sw = 0;
        break;
    }
    case MIXERTEMPLATE_COMPLEX:
        // The Complex count is kept apart from num_mixers, so trying Simple, which sets num_mixers
        // to 1, and coming back restores the number of pages.
        m.num_mixers = m.num_complex_mixers;
        break;
    default:
        // The remaining templates, none and the cyclic ones, have no mixers of their own to save.
        m.num_mixers = 0;
        break;
    }
}

// The source selector is of no use while every curve in use is fixed.
void set_src_enable()
{
    bool enable;
    if (mp().cur_template == MIXERTEMPLATE_EXPO_DR) {
        enable = false;
        // One used rate with a curve that is not fixed is enough: a fixed high rate with an expo
        // mid rate still needs the source.
        for (unsigned i = 0; i < 3; i++)
            enable |= rate_used(i) && CURVE_TYPE(&mp().mixer[i].curve) != CURVE_FIXED;
    } else {
        enable = CURVE_TYPE(&source_mixer()->curve) != CURVE_FIXED;
    }
    // Stepping and pressing are switched separately, so both are set. While disabled, source_cb
    // shows "None" but the stored source is kept.
    GUI_TextSelectEnable(&gp().src, enable);
    GUI_TextSelectEnablePress(&gp().src, enable);
}

// Shows or hides the mid and low columns. The curve selector and the "Linked" label share one
// place: a used rate shows exactly one of them, an unused rate neither. The high column stays
// visible.
void update_rates()
{
    for (unsigned i = 1; i <= 2; i++) {
        const bool used = rate_used(i);
        const bool linked = rate_linked(i);
        GUI_SetHidden(&gp().rate[i - 1].header, !used);
        GUI_SetHidden(&gp().curve[i].header, !used || linked);
        GUI_SetHidden(&gp().linked[i - 1].header, !used || !linked);
        GUI_SetHidden(&gp().scale[i].header, !used);
        GUI_SetHidden(&gp().graph[i].header, !used);
    }
}

// The trim toggle belongs to the mixer shown; it is offered only where a trim acts on its source.
void update_trim_button()
{
    GUI_SetHidden(&gp().trim.header, !MIXER_SourceHasTrim(MIXER_SRC(mp().cur_mixer->src)));
    GUI_Redraw(&gp().trim);
}

// Something that the previews and the source rule depend on changed.
void mixers_changed()
{
    // The sync comes first because it copies linked curves and clears unused rates, which the
    // steps after it and the graphs read.
    sync_mixers();
    if (mp().cur_template == MIXERTEMPLATE_EXPO_DR)
        update_rates();
    set_src_enable();
    MIXPAGE_RedrawGraphs();
}

// ------------------------------------------------ curve editor
bool curve_editable(const struct Mixer *mixer)
{
    // These two types have no points or parameters to edit.
    const unsigned type = CURVE_TYPE(&mixer->curve);
    if (type == CURVE_NONE || type == CURVE_FIXED)
        return false;
    if (mp().cur_template == MIXERTEMPLATE_EXPO_DR) {
        const unsigned i = (unsigned)(mixer - mp().mixer);
        // The edit would be lost: the next sync_mixers copies the high rate's curve over it.
        if (rate_linked(i))
            return false;
    }
    return true;
}

void open_curve_editor(struct Mixer *mixer)
{
    if (!curve_editable(mixer))
        return;
    // The preview of the curve editor mirrors with the source the curve works on.
    if (mp().cur_template != MIXERTEMPLATE_COMPLEX)
        mp().cur_mixer = &mp().mixer[0];
    // The pointer leads into the working copy, so curve edits still depend on "Ok" here. It is set
    // before the push so that the curve editor finds it on entry.
    mp().edit.curveptr = &mixer->curve;
    PAGE_PushByID(PAGEID_EDITCURVE, 0);
}

// ------------------------------------------------ selectors
const char *template_cb(guiObject_t *, int dir, void *)
{
    // The cyclic templates follow Complex in the enum, so the upper limit alone keeps them from
    // models that are not helicopters.
    const int max = Model.type == MODELTYPE_HELI ? MIXERTEMPLATE_CYC3 : MIXERTEMPLATE_COMPLEX;
    bool changed;
    const int t = MIXPAGE_Step(mp().cur_template, 0, max, dir, 1, &changed);
    if (changed) {
        mp().cur_template = (enum TemplateType)t;
        // The argument 0 keeps the title row, and with it this selector, whose callback is still
        // running. The name is read afterwards because the call may change cur_template.
        MIXPAGE_ChangeTemplate(0);
    }
    return MIXER_TemplateName(mp().cur_template);
}

const char *source_cb(guiObject_t *obj, int dir, void *data)
{
    struct Mixer *mixer = (struct Mixer *)data;
    if (!GUI_IsTextSelectEnabled((guiTextSelect_t *)obj))
        return _tr("None");
    u8 changed = 0;
    if (dir) {
        // Drawing calls this with dir 0, so the source is changed only on a real step.
        mixer->src = tidy_source(INPUT_SelectSource(mixer->src, dir, &changed));
        if (changed) {
            mixers_changed();
            // Only Complex has a trim button, and whether it is offered depends on the source just
            // chosen.
            if (mp().cur_template == MIXERTEMPLATE_COMPLEX)
                update_trim_button();
        }
    }
    return INPUT_SourceName(text, mixer->src);
}

void source_press_cb(guiObject_t *obj, void *data)
{
    struct Mixer *mixer = (struct Mixer *)data;
    // With no source there is nothing to invert, and the byte must stay zero.
    if (!MIXER_SRC(mixer->src))
        return;
    // Toggles the inversion bit only. The source number stays the same, so the trim button needs
    // no update.
    mixer->src ^= SOURCE_INVERT;
    mixers_changed();
    GUI_Redraw(obj);
}

// Takes the source from an input reported by the selector instead of stepping through the list.
// The same follow-up as in source_cb applies.
void source_input_cb(guiObject_t *obj, int src, int value, void *data)
{
    (void)value;
    struct Mixer *mixer = (struct Mixer *)data;
    if (!GUI_IsTextSelectEnabled((guiTextSelect_t *)obj))
        return;
    u8 changed = 0;
    mixer->src = tidy_source(INPUT_SelectInput(mixer->src, (unsigned)src, &changed));
    if (changed) {
        mixers_changed();
        if (mp().cur_template == MIXERTEMPLATE_COMPLEX)
            update_trim_button();
    }
}

// Used for the Complex mixer and for the mid and low rates. In Expo&DR choosing a switch brings
// the rate into use and mixers_changed shows its column; going back to none hides it.
const char *switch_cb(guiObject_t *, int dir, void *data)
{
    struct Mixer *mixer = (struct Mixer *)data;
    u8 changed = 0;
    if (dir) {
        mixer->sw = tidy_source(INPUT_SelectSource(mixer->sw, dir, &changed));
        if (changed)
            mixers_changed();
    }
    return INPUT_SourceName(text, mixer->sw);
}

void switch_press_cb(guiObject_t *obj, void *data)
{
    struct Mixer *mixer = (struct Mixer *)data;
    if (!MIXER_SRC(mixer->sw))
        return;
    // Inversion does not affect whether a rate counts as used, since that test looks at the source
    // number alone.
    mixer->sw ^= SOURCE_INVERT;
    mixers_changed();
    GUI_Redraw(obj);
}

void switch_input_cb(guiObject_t *, int src, int value, void *data)
{
    (void)value;
    struct Mixer *mixer = (struct Mixer *)data;
    u8 changed = 0;
    mixer->sw = tidy_source(INPUT_SelectInput(mixer->sw, (unsigned)src, &changed));
    if (changed)
        mixers_changed();
}

const char *curve_cb(guiObject_t *obj, int dir, void *data)
{
    struct Mixer *mixer = (struct Mixer *)data;
    if (!GUI_IsTextSelectEnabled((guiTextSelect_t *)obj))
        return _tr("Linked");
    bool changed;
    const int type = MIXPAGE_Step((int)CURVE_TYPE(&mixer->curve), 0, CURVE_13POINT, dir, 1, &changed);
    if (changed) {
        // The type shares its field with the smoothing bit, which is carried over to the new type.
        mixer->curve.type = (mixer->curve.type & CURVE_SMOOTHING) | (u32)type;
        // A full update is needed: a change to or from fixed affects the source selector, and
        // linked rates must copy a new high-rate curve.
        mixers_changed();
    }
    return CURVE_GetName(text, &mixer->curve);
}

void curve_press_cb(guiObject_t *, void *data)
{
    open_curve_editor((struct Mixer *)data);
}

// Scale and offset: -125..125 percent.
const char *set_number100_cb(guiObject_t *, int dir, void *data)
{
    // Points at the scalar or offset of a working mixer. The range of -125 to 125 fits the s8.
    s8 *value = (s8 *)data;
    bool changed;
    *value = (s8)MIXPAGE_Step(*value, -125, 125, dir, 5, &changed);
    if (changed)
        MIXPAGE_RedrawGraphs();
    tfp_snprintf(text, sizeof(text), "%d", *value);
    return text;
}

const char *mux_cb(guiObject_t *, int dir, void *)
{
    struct Mixer *mixer = mp().cur_mixer;
    bool changed;
    unsigned mux = MIXER_MUX(mixer);
    // A value beyond the name table is treated as "replace", which keeps the lookup in bounds. The
    // stored bits change only when the user steps.
    if (mux >= MUX_LAST)
        mux = MUX_REPLACE;
    mux = (unsigned)MIXPAGE_Step((int)mux, 0, MUX_LAST - 1, dir, 1, &changed);
    if (changed) {
        // Replaces the low four bits and leaves the trim flag alone.
        mixer->flags = (u8)((mixer->flags & ~0x0f) | mux);
        MIXPAGE_RedrawGraphs();
    }
    return _tr(mux_names[mux]);
}

const char *nummix_cb(guiObject_t *, int dir, void *)
{
    struct mixer_page &m = mp();
    bool changed;
    const int old = m.num_complex_mixers;
    // The lower limit is the page shown, so the current mixer cannot be cut off: on page 3 the
    // count stops at 3. Both steps are 1, so at most one mixer is added at a time.
    const int n = MIXPAGE_Step(old, (int)cur_index() + 1, MIXPAGE_WORK_MIXERS, dir, 1, &changed);
    if (changed) {
        // A mixer added at the end needs a source to count as used.
        if (n > old)
            m.mixer[n - 1].src = 1;
        m.num_complex_mixers = (u8)n;
        // Copies the new count to num_mixers, which is the upper limit of the page selector
        // redrawn next.
        sync_mixers();
        GUI_Redraw(&gp().page);
        MIXPAGE_RedrawGraphs();
    }
    tfp_snprintf(text, sizeof(text), "%d", m.num_complex_mixers);
    return text;
}

// Declared ahead because page_cb rebuilds this part.
void build_complex_lower();

const char *page_cb(guiObject_t *, int dir, void *)
{
    bool changed;
    // Pages count from 1. A count of zero is treated as 1 so that the range is never empty.
    const int n = MIXPAGE_Step((int)cur_index() + 1, 1, mp().num_mixers ? mp().num_mixers : 1, dir, 1, &changed);
    if (changed) {
        mp().cur_mixer = &mp().mixer[n - 1];
        // The lower widgets hold pointers to the mixer they were built for, so they must be
        // rebuilt, not just redrawn. The count selector is redrawn because its lower limit follows
        // the page.
        build_complex_lower();
        GUI_Redraw(&gp().nummix);
    }
    tfp_snprintf(text, sizeof(text), "%d", (int)cur_index() + 1);
    return text;
}

// ------------------------------------------------ mixer reorder
const char *mixer_entry_text(u8 entry)
{
    if (entry == REORDER_NEW_ITEM)
        return _tr("New");
    tfp_snprintf(text, sizeof(text), "%s %d", _tr("Mixer"), entry);
    return text;
}

// Rebuilds the working mixers from a zero-terminated list of old positions counted from 1. With
// mixer 1 shown, the list 2, 1, new gives old 2, old 1 and a fresh mixer; the page follows old
// mixer 1 to index 1, and the count becomes 3.
void mixer_reorder_return(u8 *list)
{
    struct mixer_page &m = mp();
    struct Mixer old[MIXPAGE_WORK_MIXERS];
    // Entries are read from this copy because the loop overwrites slots that later entries may
    // still need.
    memcpy(old, m.mixer, sizeof(old));
    const unsigned cur = cur_index();
    int follow = -1;
    unsigned n = 0;
    for (; n < MIXPAGE_WORK_MIXERS && list[n]; n++) {
        const u8 entry = list[n];
        if (entry == REORDER_NEW_ITEM) {
            memset(&m.mixer[n], 0, sizeof(m.mixer[n]));
            // A new mixer needs a source to count as used, and the channel as its destination.
            m.mixer[n].src = 1;
            m.mixer[n].dest = m.channel;
        } else if (entry <= MIXPAGE_WORK_MIXERS) {
            m.mixer[n] = old[entry - 1];
            // If the current mixer is listed twice, the first place wins.
            if (follow < 0 && entry == cur + 1)
                follow = (int)n;
        }
    }
    // An empty list leaves the mixers, the current page and the count as they were.
    if (!n)
        return;
    // If the current mixer was removed, the last one is shown. num_mixers follows at the next
    // sync_mixers.
    m.cur_mixer = &m.mixer[follow < 0 ? n - 1 : (unsigned)follow];
    m.num_complex_mixers = (u8)n;
}

void page_press_cb(guiObject_t *, void *)
{
    // The selected position is counted from 0, while the entries passed to mixer_entry_text count
    // from 1.
    PAGE_ShowReorderList(mp().list, mp().num_mixers, (u8)cur_index(), MIXPAGE_WORK_MIXERS, mixer_entry_text,
                         mixer_reorder_return);
}

// ------------------------------------------------ buttons
const char *rate_text(guiObject_t *, const void *data)
{
    return data ? _tr("Low-Rate") : _tr("Mid-Rate");
}

void rate_cb(guiObject_t *, const void *data)
{
    // Data 0 is the mid rate and bit 0, data 1 the low rate and bit 1. Linking copies the high
    // rate's curve at once; unlinking leaves that copy as the starting point for the rate's own
    // curve.
    mp().link_curves ^= (u8)(1u << (data ? 1 : 0));
    mixers_changed();
}

const char *trim_text(guiObject_t *, const void *)
{
    return MIXER_APPLY_TRIM(mp().cur_mixer) ? _tr("Trim") : _tr("No Trim");
}

void trim_cb(guiObject_t *obj, const void *)
{
    mp().cur_mixer->flags ^= MIXER_TRIM_FLAG;
    GUI_Redraw(obj);
    MIXPAGE_RedrawGraphs();
}

// Stores the working copy in the model. The sync runs first so that what is stored fits the
// template.
void save()
{
    struct mixer_page &m = mp();
    sync_mixers();
    MIXER_SetTemplate(m.channel, m.cur_template);
    if (m.cur_template == MIXERTEMPLATE_EXPO_DR) {
        // The rates in use, in order: a low rate without a mid rate is kept.
        struct Mixer rates[3];
        unsigned n = 0;
        for (unsigned i = 0; i < 3; i++) {
            // With high and low in use, mixer[0] and mixer[2] become rates[0] and rates[1], and n
            // is 2. Passing the working array with that count would store the unused mid rate
            // instead of the low one.
            if (rate_used(i))
                rates[n++] = m.mixer[i];
        }
        MIXER_SetMixers(rates, n);
    } else {
        MIXER_SetMixers(m.mixer, m.num_mixers);
    }
}

void okcancel_cb(guiObject_t *, const void *data)
{
    // Only "Ok" carries a nonzero value; both buttons leave the page.
    if (data)
        save();
    PAGE_Pop();
}

// ------------------------------------------------ previews
s32 clamp(s32 v, s32 limit)
{
    return v > limit ? limit : v < -limit ? -limit : v;
}

// Inversion is applied before the curve, then scale in percent, then offset in percent. If the
// curve gives 5000, scale 50 and offset 10 make 5000 * 50 / 100 + 10 * 100 = 3500.
s32 graph_cb(s32 xval, void *data)
{
    const struct Mixer *mixer = (const struct Mixer *)data;
    const s32 x = MIXER_SRC_IS_INV(mixer->src) ? -xval : xval;
    const s32 y = CURVE_Evaluate(x, &mixer->curve) * mixer->scalar / 100 + mixer->offset * 100;
    return clamp(y, PREVIEW_MAX_Y);
}

u8 graph_point_cb(s32 *x, s32 *y, u8 pos, void *data)
{
    // The graph has a single marker, the present input; any later position ends the list.
    if (pos)
        return 0;
    // The raw value is read without its inversion because graph_cb applies it; inverting here as
    // well would cancel it.
    const struct Mixer *mixer = (const struct Mixer *)data;
    *x = clamp(mp().raw[MIXER_SRC(mixer->src)], FULL);
    *y = graph_cb(*x, data);
    return 1;
}

u8 graph_touch_cb(s32 xval, s32 yval, void *data)
{
    (void)xval;
    (void)yval;
    // The page is left: nothing of this one may be marked for drawing.
    open_curve_editor((struct Mixer *)data);
    return 0;
}

// The channel as it would come out: the other channels' mixers, the working
// mixers and the output stage, on the page's copy of the inputs.
s32 bar_cb(void *)
{
    struct mixer_page &m = mp();
    // This channel's stored mixers are skipped because the working ones take their place. The
    // others run first so that a working mixer can use the results of other channels.
    for (const struct Mixer &mixer : Model.mixers) {
        if (MIXER_SRC(mixer.src) && mixer.dest != m.channel)
            MIXER_ApplyMixer(&mixer, m.raw, nullptr);
    }
    for (unsigned i = 0; i < m.num_mixers && i < MIXPAGE_WORK_MIXERS; i++)
        MIXER_ApplyMixer(&m.mixer[i], m.raw, nullptr);
    // The output stage may go past 100 percent, so the result is cut to the range of the bar.
    return clamp(MIXER_ApplyLimits(m.channel, &m.limit, m.raw, nullptr, APPLY_ALL), FULL);
}

guiObject_t *create_preview(guiXYGraph_t *graph, u16 x, u16 y, u16 w, u16 h, struct Mixer *mixer)
{
    // All three callbacks receive the mixer pointer, so it must point into the working array,
    // which outlives the widgets, and not to a local copy.
    return GUI_CreateXYGraph(graph, x, y, w, h, -FULL, -PREVIEW_MAX_Y, FULL, PREVIEW_MAX_Y, 0, 2500, graph_cb,
                             graph_point_cb, graph_touch_cb, mixer);
}

// ------------------------------------------------ bodies
guiObject_t *label(guiLabel_t *lbl, u16 x, u16 y, const char *str)
{
    return GUI_CreateLabelBox(lbl, x, y, 0, 0, &Display.font[DEFAULT_FONT], nullptr, nullptr, str);
}

// Every body uses the same source widget, which lets set_src_enable work without knowing which
// body is shown.
guiObject_t *source_select(u16 x, u16 y, enum TextSelectType type, struct Mixer *mixer)
{
    return GUI_CreateTextSource(&gp().src, x, y, type, source_press_cb, source_cb, source_input_cb, mixer);
}

void build_simple()
{
    struct Mixer *mixer = &mp().mixer[0];
    // firstObj must be the first widget created in a body, since a template change removes the
    // body starting from it.
    mp().firstObj = label(&gp().srclbl, 4, 60, _tr("Src"));
    source_select(56, 60, TEXTSELECT_96, mixer);
    label(&gp().curvelbl, 4, 100, _tr("Curve"));
    GUI_CreateTextSelect(&gp().curve[0], 56, 100, TEXTSELECT_96, curve_press_cb, curve_cb, mixer);
    create_preview(&gp().graph[0], 176, 55, 120, 150, mixer);
    label(&gp().scalelbl, 4, 140, _tr("Scale"));
    GUI_CreateTextSelect(&gp().scale[0], 56, 140, TEXTSELECT_96, nullptr, set_number100_cb, &mixer->scalar);
    label(&gp().offsetlbl, 4, 180, _tr("Offset"));
    GUI_CreateTextSelect(&gp().offset, 56, 180, TEXTSELECT_96, nullptr, set_number100_cb, &mixer->offset);
}

// Lays out three columns: high, mid and low rate. Index i selects the column and the mixer; arrays
// without a high-rate entry use i - 1.
void build_expo()
{
    struct mixer_page &m = mp();
    static const u16 col[3] = {4, 112, 216};
    const struct LabelDesc *narrow = &Display.font[NARROW_FONT];
    m.firstObj = GUI_CreateLabelBox(&gp().srclbl, col[0], 32, 96, 16, narrow, nullptr, nullptr, _tr("Src"));
    GUI_CreateLabelBox(&gp().swlbl[0], col[1], 32, 96, 16, narrow, nullptr, nullptr, _tr("Switch1"));
    GUI_CreateLabelBox(&gp().swlbl[1], col[2], 32, 96, 16, narrow, nullptr, nullptr, _tr("Switch2"));
    source_select(col[0], 48, TEXTSELECT_96, &m.mixer[0]);
    for (unsigned i = 1; i <= 2; i++)
        GUI_CreateTextSource(&gp().sw[i - 1], col[i], 48, TEXTSELECT_96, switch_press_cb, switch_cb, switch_input_cb,
                             &m.mixer[i]);
    GUI_CreateLabelBox(&gp().highlbl, col[0], 72, 96, 16, narrow, nullptr, nullptr, _tr("High-Rate"));
    // The button data is 0 for mid and 1 for low, as rate_text and rate_cb expect.
    for (unsigned i = 1; i <= 2; i++)
        GUI_CreateButton(&gp().rate[i - 1], col[i], 72, BUTTON_96x16, rate_text, 0, rate_cb,
                         (const void *)(uintptr_t)(i - 1));
    for (unsigned i = 0; i < 3; i++) {
        GUI_CreateTextSelect(&gp().curve[i], col[i], 96, TEXTSELECT_96, curve_press_cb, curve_cb, &m.mixer[i]);
        if (i)
            GUI_CreateLabelBox(&gp().linked[i - 1], col[i], 96, 96, 16, &Display.font[DEFAULT_FONT], nullptr,
                               nullptr, _tr("Linked"));
    }
    label(&gp().scalelbl, 4, 122, _tr("Scale"));
    GUI_CreateTextSelect(&gp().scale[0], 36, 120, TEXTSELECT_64, nullptr, set_number100_cb, &m.mixer[0].scalar);
    for (unsigned i = 1; i <= 2; i++)
        GUI_CreateTextSelect(&gp().scale[i], col[i], 120, TEXTSELECT_96, nullptr, set_number100_cb,
                             &m.mixer[i].scalar);
    static const u16 graph_x[3] = {14, 122, 226};
    for (unsigned i = 0; i < 3; i++)
        create_preview(&gp().graph[i], graph_x[i], 140, 77, 96, &m.mixer[i]);
    // Must come last, once every widget that it hides or shows exists.
    update_rates();
}

// The part of the Complex body that shows the current mixer.
void build_complex_lower()
{
    // Removal starts at this label, so it must stay the first widget created below. The count and
    // page selectors are created before it and survive a page change.
    GUI_RemoveHierObjects(&gp().swlbl[0].header);
    struct Mixer *mixer = mp().cur_mixer;
    label(&gp().swlbl[0], 4, 64, _tr("Switch"));
    GUI_CreateTextSource(&gp().sw[0], 56, 64, TEXTSELECT_96, switch_press_cb, switch_cb, switch_input_cb, mixer);
    label(&gp().muxlbl, 164, 64, _tr("Mux"));
    GUI_CreateTextSelect(&gp().mux, 216, 64, TEXTSELECT_96, nullptr, mux_cb, nullptr);
    label(&gp().srclbl, 4, 98, _tr("Src"));
    source_select(56, 98, TEXTSELECT_96, mixer);
    label(&gp().curvelbl, 4, 122, _tr("Curve"));
    GUI_CreateTextSelect(&gp().curve[0], 56, 122, TEXTSELECT_96, curve_press_cb, curve_cb, mixer);
    label(&gp().scalelbl, 4, 156, _tr("Scale"));
    GUI_CreateTextSelect(&gp().scale[0], 56, 156, TEXTSELECT_96, nullptr, set_number100_cb, &mixer->scalar);
    label(&gp().offsetlbl, 4, 180, _tr("Offset"));
    GUI_CreateTextSelect(&gp().offset, 56, 180, TEXTSELECT_96, nullptr, set_number100_cb, &mixer->offset);
    GUI_CreateBarGraph(&gp().bar, 164, 86, 10, 150, -FULL, FULL, BAR_VERTICAL, bar_cb, nullptr);
    create_preview(&gp().graph[0], 192, 86, 120, 150, mixer);
    GUI_CreateButton(&gp().trim, 56, 214, BUTTON_96x16, trim_text, 0, trim_cb, nullptr);
    update_trim_button();
    // Needed here because page_cb rebuilds this part without going through MIXPAGE_ChangeTemplate,
    // and the source selector is new.
    set_src_enable();
}

void build_complex()
{
    mp().firstObj = label(&gp().nummixlbl, 4, 40, _tr("Mixers"));
    GUI_CreateTextSelect(&gp().nummix, 56, 40, TEXTSELECT_96, nullptr, nummix_cb, nullptr);
    label(&gp().pagelbl, 164, 40, _tr("Page"));
    GUI_CreateTextSelect(&gp().page, 216, 40, TEXTSELECT_96, page_press_cb, page_cb, nullptr);
    build_complex_lower();
    // Gives the keys a starting point when no widget is selected, without taking over an existing
    // selection.
    if (!GUI_GetSelected())
        GUI_SetSelected(&gp().page.header);
}
}  // namespace

void MIXPAGE_ChangeTemplate(int show_header)
{
    struct mixer_page *m = MIXPAGE_Session();
    if (!m)
        return;
    // A current mixer beyond the Complex count would have no page, so the first one is shown
    // instead.
    if (m->cur_template == MIXERTEMPLATE_COMPLEX && cur_index() >= m->num_complex_mixers)
        m->cur_mixer = &m->mixer[0];
    // Airplanes have no cyclic mixing. Only the working template is changed here; the model keeps
    // its own until "Ok".
    if (Model.type == MODELTYPE_PLANE && is_cyclic(m->cur_template))
        m->cur_template = MIXERTEMPLATE_NONE;
    // After the template is settled and before the widgets are built, because they read num_mixers
    // and the synced fields.
    sync_mixers();
    if (show_header) {
        PAGE_RemoveAllObjects();
        GUI_CreateLabelBox(&gp().chan, 4, 10, 0, 0, &Display.font[TITLE_FONT], MIXPAGE_ChanNameProtoCB, nullptr,
                           (const void *)(uintptr_t)m->channel);
        GUI_CreateTextSelect(&gp().tmpl, 56, 8, TEXTSELECT_96, nullptr, template_cb, nullptr);
        PAGE_CreateCancelButton(160, 4, okcancel_cb);
        // The title row is complete here; later template changes keep it and replace only the
        // body.
        PAGE_CreateOkButton(264, 4, okcancel_cb);
    } else if (m->firstObj) {
        GUI_RemoveHierObjects(m->firstObj);
    }
    // Stays null for a template without a body, which tells MIXPAGE_RedrawGraphs and the next
    // change that there is nothing to redraw or remove.
    m->firstObj = nullptr;
    switch (m->cur_template) {
    case MIXERTEMPLATE_SIMPLE:
        build_simple();
        break;
    case MIXERTEMPLATE_EXPO_DR:
        build_expo();
        break;
    case MIXERTEMPLATE_COMPLEX:
        build_complex();
        break;
    default:
        // Returns early because without a body there is no source selector to enable.
        return;
    }
    set_src_enable();
}

void MIXPAGE_RedrawGraphs(void)
{
    // Without a session or a body the graph widgets do not exist.
    if (!ready || !mp().firstObj)
        return;
    switch (mp().cur_template) {
    case MIXERTEMPLATE_SIMPLE:
        GUI_Redraw(&gp().graph[0]);
        break;
    case MIXERTEMPLATE_EXPO_DR:
        for (unsigned i = 0; i < 3; i++) {
            // The graphs of unused rates are hidden and are left alone.
            if (rate_used(i))
                GUI_Redraw(&gp().graph[i]);
        }
        break;
    case MIXERTEMPLATE_COMPLEX:
        GUI_Redraw(&gp().graph[0]);
        GUI_Redraw(&gp().bar);
        break;
    default:
        break;
    }
}

void PAGE_MixTemplateInit(int page)
{
    (void)page;
    // Clears the screen even when no session follows, so the page is then simply empty.
    PAGE_RemoveAllObjects();
    // Only a channel opened by the channel list is edited; entered any other
    // way (as a quick page) the editor stays empty and touches nothing.
    ready = PAGE_GetCurrentID() == PAGEID_MIXTEMPL && MIXPAGE_Session();
    if (ready)
        MIXPAGE_ChangeTemplate(1);
}

void PAGE_MixTemplateEvent(void)
{
    // ready is tested first, so without a session the inputs are not written into page memory that
    // may belong to another page. The graphs are redrawn only when the call reports new inputs.
    if (ready && MIXER_GetCachedInputs(mp().raw, 100))
        MIXPAGE_RedrawGraphs();
}
