// The channel list of the mixer: every output channel in use and the ten
// virtual channels, each with its name (the output stage, or the name of a
// virtual channel), its template (the template editor) and a summary of its
// first mixers; and the reorder of whole channels.
#include "pages/320x240x16/advanced/mixer_page.h"

#include <cstring>

#include "config/language.h"
#include "curves.h"
#include "gui/theme.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "pages/320x240x16/icons.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "pages/320x240x16/reorder_list.h"
#include "protocol/protocol.h"

namespace {
constexpr u16 LIST_X = 0;
constexpr u16 LIST_Y = 44;
constexpr u16 LIST_W = 320;
constexpr u16 LIST_H = 196;
constexpr u8 ROW_H = 24;
constexpr u8 VIRTNAME_LEN = 9;      // characters of a virtual channel's name

// The remembered row of the list.
u16 current_selected;
// Set while the template editor's state in pagemem belongs to a channel opened here.
bool session_open;
// The keyboard's text and result while a virtual channel is being named.
char virtname_text[sizeof(Model.virtname[0])];
// Above 0 once the text was accepted; virtname_done_cb stores the name in that case only.
s32 keyboard_result;
u8 keyboard_channel;
char name_text[32];
char label_text[32];

struct mixer_page &mp()
{
    return pagemem.u.mixer_page;
}

struct advmixer_obj &gp()
{
    return gui_objs.u.advmixer;
}

bool is_cyclic(unsigned tmpl)
{
    return tmpl >= MIXERTEMPLATE_CYC1 && tmpl <= MIXERTEMPLATE_CYC3;
}

// Whether virtual channel ch is one of the three the swash mixing takes.
bool is_swash_input(unsigned ch)
{
    // The candidates are the first three virtual channels, 12 to 14. They count as swash inputs
    // only on a helicopter with at least one output that uses a cyclic template.
    if (Model.type != MODELTYPE_HELI || ch < NUM_OUT_CHANNELS || ch > NUM_OUT_CHANNELS + 2)
        return false;
    for (unsigned i = 0; i < NUM_OUT_CHANNELS; i++) {
        if (is_cyclic(Model.templates[i]))
            return true;
    }
    return false;
}

unsigned num_out_channels()
{
    return Model.num_channels < NUM_OUT_CHANNELS ? Model.num_channels : NUM_OUT_CHANNELS;
}

// The channel shown in list row r: the output channels in use, then the virtual channels.
unsigned row_channel(int r)
{
    // Skips the outputs that are not in use. With 6 outputs, row 5 is channel 5 and row 6 is 6 +
    // 12 - 6 = 12, the first virtual channel.
    const unsigned n = num_out_channels();
    return (unsigned)r < n ? (unsigned)r : (unsigned)r + NUM_OUT_CHANNELS - n;
}

bool is_reversed(unsigned ch)
{
    // Virtual channels have no entry in Model.limits, so the range test has to come first.
    return ch < NUM_OUT_CHANNELS && (Model.limits[ch].flags & CH_REVERSE);
}

// ------------------------------------------------ row texts
const char *template_text(guiObject_t *, const void *data)
{
    // In the row callbacks that take a channel, data is the channel number itself cast to a
    // pointer; it must not be dereferenced.
    return MIXER_TemplateName(MIXER_GetTemplate((unsigned)(uintptr_t)data));
}

// The source of the mixer at data (a slot of the table).
const char *source_text(guiObject_t *, const void *data)
{
    // Here data is a real pointer into Model.mixers, so the text shows whatever that slot holds
    // when the row is drawn.
    return INPUT_SourceName(label_text, ((const struct Mixer *)data)->src);
}

const char *switch_text(guiObject_t *, const void *data)
{
    return INPUT_SourceName(label_text, ((const struct Mixer *)data)->sw);
}

// ------------------------------------------------ presses
void edit_limit_cb(guiObject_t *, const void *data)
{
    PAGE_PushByID(PAGEID_EDITLIMIT, (int)(uintptr_t)data);
}

void templateselect_cb(guiObject_t *, const void *data)
{
    MIXPAGE_EditTemplate((unsigned)(uintptr_t)data);
}

void chantest_cb(guiObject_t *, const void *)
{
    PAGE_PushByID(PAGEID_CHANMON, 0);
}

void virtname_done_cb(guiObject_t *obj, void *data)
{
    (void)data;
    // The keyboard is removed and modal mode ended whatever the result, so cancelling returns to a
    // working list too.
    GUI_RemoveObj(obj);
    PAGE_SetModal(0);
    if (keyboard_result > 0) {
        const unsigned v = keyboard_channel - NUM_OUT_CHANNELS;
        strlcpy(Model.virtname[v], virtname_text, sizeof(Model.virtname[v]));
    }
    GUI_RedrawAllObjects();
}

void virtname_cb(guiObject_t *, const void *data)
{
    const unsigned ch = (unsigned)(uintptr_t)data;
    const unsigned v = ch - NUM_OUT_CHANNELS;
    // The keyboard edits a copy, so the model keeps its old name on cancel. An unnamed channel is
    // offered a default, "Virt3" for channel 14, which reaches the model only if accepted.
    if (Model.virtname[v][0])
        strlcpy(virtname_text, Model.virtname[v], sizeof(virtname_text));
    else
        tfp_snprintf(virtname_text, sizeof(virtname_text), "Virt%d", (int)v + 1);
    // Remembered for virtname_done_cb, which writes the name by channel. The result is reset so
    // that an earlier acceptance cannot count for this entry.
    keyboard_channel = (u8)ch;
    keyboard_result = 0;
    PAGE_SetModal(1);
    GUI_CreateKeyboard(&gp().keyboard, KEYBOARD_ALPHA, virtname_text, VIRTNAME_LEN, virtname_done_cb,
                       &keyboard_result);
}

// ------------------------------------------------ channel reorder
const char *channel_entry_text(u8 entry)
{
    // Entries are 1-based, with 0 for an empty one; the name callback takes the channel counted
    // from 0.
    if (entry == 0 || entry > NUM_CHANNELS)
        return "";
    return MIXPAGE_ChanNameProtoCB(nullptr, (const void *)(uintptr_t)(entry - 1));
}

// list[j] is the 1-based channel that now stands at position j.
void channel_reorder_return(u8 *list)
{
    // The channel, counted from 0, that each position takes its settings from. A list starting 2,
    // 1, 3 gives 1, 0, 2: the first two channels swap. An entry out of range leaves that position
    // as it is.
    u8 from[NUM_CHANNELS];
    for (unsigned j = 0; j < NUM_CHANNELS; j++)
        from[j] = (list[j] >= 1 && list[j] <= NUM_CHANNELS) ? (u8)(list[j] - 1) : (u8)j;

    // A channel copied to several places takes its mixers along each time:
    // refuse a new order the table cannot hold rather than lose mixers.
    unsigned needed = 0;
    for (unsigned j = 0; j < NUM_CHANNELS; j++) {
        for (const struct Mixer &m : Model.mixers)
            needed += MIXER_SRC(m.src) && m.dest == from[j];
    }
    // Returning here leaves the model untouched, and passing the test guarantees that pos stays
    // within the new table below.
    if (needed > NUM_MIXERS) {
        tfp_printf("Need %d free mixers, but only %d are available\n", (int)needed, NUM_MIXERS);
        return;
    }

    // The new table, limits, templates and names are built in local arrays, because the model is
    // still the source of each copy. Writing in place would overwrite a channel that a later
    // position has yet to read.
    struct Mixer mixers[NUM_MIXERS];
    memset(mixers, 0, sizeof(mixers));
    unsigned pos = 0;
    // Goes by new position and, within it, in table order. A channel's mixers thus end up side by
    // side in their old sequence, which row_cb relies on when it looks for the rates behind the
    // first mixer.
    for (unsigned j = 0; j < NUM_CHANNELS; j++) {
        for (const struct Mixer &m : Model.mixers) {
            if (MIXER_SRC(m.src) && m.dest == from[j]) {
                mixers[pos] = m;
                mixers[pos++].dest = (u8)j;
            }
        }
    }
    struct Limit limits[NUM_OUT_CHANNELS];
    for (unsigned j = 0; j < NUM_OUT_CHANNELS; j++) {
        // An output that receives a virtual channel gets a default limit, as there is none to take
        // along.
        if (from[j] < NUM_OUT_CHANNELS) {
            limits[j] = Model.limits[from[j]];
        } else {
            memset(&limits[j], 0, sizeof(limits[j]));
            MIXER_SetDefaultLimit(&limits[j]);
        }
    }
    u8 templates[NUM_CHANNELS];
    for (unsigned j = 0; j < NUM_CHANNELS; j++)
        templates[j] = Model.templates[from[j]];
    // A virtual channel keeps its name where it goes.
    char names[NUM_VIRT_CHANNELS][sizeof(Model.virtname[0])];
    for (unsigned j = 0; j < NUM_VIRT_CHANNELS; j++) {
        const unsigned f = from[NUM_OUT_CHANNELS + j];
        // A virtual channel that receives an output has no name to take over and gets an empty
        // one.
        if (f >= NUM_OUT_CHANNELS)
            memcpy(names[j], Model.virtname[f - NUM_OUT_CHANNELS], sizeof(names[j]));
        else
            memset(names[j], 0, sizeof(names[j]));
    }

    memcpy(Model.mixers, mixers, sizeof(mixers));
    memcpy(Model.limits, limits, sizeof(limits));
    memcpy(Model.templates, templates, sizeof(templates));
    memcpy(Model.virtname, names, sizeof(names));
    // Comes last, when mixers, limits, templates and names all describe the new order.
    MIXER_SetMixers(Model.mixers, 0);
}

void reorder_cb(guiObject_t *, const void *)
{
    // The list in pagemem is the reorder page's working space; the result comes back through
    // channel_reorder_return.
    PAGE_ShowReorderList(mp().list, NUM_CHANNELS, 0, 0, channel_entry_text, channel_reorder_return);
}

// ------------------------------------------------ list rows
void row_cb(int absrow, int relrow, int y, void *)
{
    // relrow indexes the fixed widget arrays, which are reused as the list scrolls, while absrow
    // selects the channel.
    if (relrow < 0 || relrow >= MIXPAGE_LIST_ROWS)
        return;
    const unsigned ch = row_channel(absrow);
    const void *chdata = (const void *)(uintptr_t)ch;
    const u16 ry = (u16)y;
    // The name column depends on the channel: an output opens its limits, a free virtual channel
    // can be renamed, and a swash input gets a plain label because its name is fixed.
    if (ch < NUM_OUT_CHANNELS)
        GUI_CreateButton(&gp().name[relrow], 4, ry, BUTTON_64x16, MIXPAGE_ChanNameProtoCB, 0, edit_limit_cb, chdata);
    else if (is_swash_input(ch))
        GUI_CreateLabelBox(&gp().namelbl[relrow], 4, ry, 64, 18, &Display.font[DEFAULT_FONT],
                           MIXPAGE_ChanNameProtoCB, nullptr, chdata);
    else
        GUI_CreateButton(&gp().name[relrow], 4, ry, BUTTON_64x16, MIXPAGE_ChanNameProtoCB, 0, virtname_cb, chdata);
    GUI_CreateButton(&gp().tmpl[relrow], 132, ry, BUTTON_64x16, template_text, 0, templateselect_cb, chdata);

    // The channel's first mixer, and for Expo&DR its rates' switches.
    const struct Mixer *mixers = Model.mixers;
    // NUM_MIXERS stands for "no mixer found"; the row then ends after its name and template.
    unsigned first = NUM_MIXERS;
    for (unsigned i = 0; i < NUM_MIXERS; i++) {
        if (MIXER_SRC(mixers[i].src) && mixers[i].dest == ch) {
            first = i;
            break;
        }
    }
    if (first == NUM_MIXERS)
        return;
    // A fixed curve gives the same output whatever its source, so the source is left out.
    if (CURVE_TYPE(&mixers[first].curve) != CURVE_FIXED)
        GUI_CreateLabelBox(&gp().src[relrow], 68, ry, 60, 18, &Display.font[NARROW_FONT], source_text, nullptr,
                           &mixers[first]);
    if (MIXER_GetTemplate(ch) != MIXERTEMPLATE_EXPO_DR)
        return;
    guiLabel_t *labels[2] = {&gp().sw1[relrow], &gp().sw2[relrow]};
    const u16 xs[2] = {200, 252};
    // The rates are expected in the two slots after the first mixer. Each is shown only if it has
    // the same source and channel and a switch of its own, so a neighbouring channel's mixer is
    // not taken for a rate.
    for (unsigned k = 1; k <= 2 && first + k < NUM_MIXERS; k++) {
        const struct Mixer &m = mixers[first + k];
        if (m.src == mixers[first].src && m.dest == ch && MIXER_SRC(m.sw))
            GUI_CreateLabelBox(labels[k - 1], xs[k - 1], ry, 52, 18, &Display.font[SMALL_FONT], switch_text,
                               nullptr, &m);
    }
}
}  // namespace

// ------------------------------------------------ public functions
const char *MIXPAGE_ChanNameProtoCB(guiObject_t *obj, const void *data)
{
    (void)obj;
    static const char *const cyclic_names[] = {"AIL", "ELE", "COL"};
    const unsigned ch = (unsigned)(uintptr_t)data;
    char src[24];
    // Tested before the protocol map, so the three swash inputs read "CYC-AIL", "CYC-ELE" and
    // "CYC-COL" under any protocol.
    if (is_swash_input(ch)) {
        tfp_snprintf(name_text, sizeof(name_text), "%s-%s", "CYC", cyclic_names[ch - NUM_OUT_CHANNELS]);
        return name_text;
    }
    const u8 *map = PROTOCOL_ChannelMap(Model.protocol);
    // Channels covered by the protocol's map are shown by number and the mapped input. Channel 2,
    // when reversed, starts with "!3-". The others, and protocols without a map, fall through to
    // the plain channel name.
    if (ch < PROTO_MAP_LEN && map) {
        tfp_snprintf(name_text, sizeof(name_text), "%s%d-%s", is_reversed(ch) ? "!" : "", (int)ch + 1,
                     INPUT_SourceNameAbbrevSwitch(src, map[ch]));
        return name_text;
    }
    tfp_snprintf(name_text, sizeof(name_text), "%s%s", ch < Model.num_channels && is_reversed(ch) ? "!" : "",
                 INPUT_SourceName(src, ch + FIRST_CHANNEL_SOURCE));
    return name_text;
}

const char *MIXPAGE_ChannelNameCB(guiObject_t *obj, const void *data)
{
    (void)obj;
    return INPUT_SourceName(name_text, (unsigned)(uintptr_t)data + FIRST_CHANNEL_SOURCE);
}

// Common step for the selectors: 1 for a short step, longstep for a long one. A dir of 0 returns
// the value as it is, without clamping it to the range. If given, changed is written in either
// case, so callers need not initialise it.
int MIXPAGE_Step(int value, int min, int max, int dir, int longstep, bool *changed)
{
    int c = 0;
    if (dir)
        value = GUI_TextSelectHelper(value, min, max, dir, 1, longstep, &c);
    if (changed)
        *changed = c != 0;
    return value;
}

// data must point to an s8, which is changed in place within -100..100. The curve editor passes a
// curve point this way. The text stays valid until label_text is next used.
const char *PAGEMIXER_SetNumberCB(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    s8 *value = (s8 *)data;
    *value = (s8)MIXPAGE_Step(*value, -100, 100, dir, 5, nullptr);
    tfp_snprintf(label_text, sizeof(label_text), "%d", *value);
    return label_text;
}

// Starts an editing session: the channel's template, limit and mixers are copied to pagemem, so
// the editor works on copies, and then the template editor is entered.
void MIXPAGE_EditTemplate(unsigned ch)
{
    if (ch >= NUM_CHANNELS)
        return;
    struct mixer_page &m = mp();
    m.cur_template = (enum TemplateType)MIXER_GetTemplate(ch);
    if (ch < NUM_OUT_CHANNELS)
        m.limit = *MIXER_GetLimit(ch);
    else
        memset(&m.limit, 0, sizeof(m.limit));
    m.channel = (u8)ch;
    m.num_complex_mixers = 1;
    // Each working mixer gets the channel's defaults but no source, so slots that the loaded
    // mixers do not fill count as unused.
    for (struct Mixer &mixer : m.mixer) {
        memset(&mixer, 0, sizeof(mixer));
        MIXER_InitMixer(&mixer, ch);
        mixer.src = 0;
    }
    if (m.cur_template != MIXERTEMPLATE_NONE) {
        const unsigned n = MIXER_GetMixers(ch, m.mixer, MIXPAGE_WORK_MIXERS);
        // A count of 0 keeps the single default mixer, so the editor has at least one to show.
        if (n)
            m.num_complex_mixers = (u8)n;
    }
    // Bit 0 links the second mixer's curve to the first one's, bit 1 the third's. Links start set
    // and are cleared where the curves differ: if just the third differs, 0xff becomes 0xfd.
    m.link_curves = 0xff;
    if (m.cur_template == MIXERTEMPLATE_EXPO_DR && m.num_complex_mixers > 1) {
        if (memcmp(&m.mixer[1].curve, &m.mixer[0].curve, sizeof(struct Curve)) != 0)
            m.link_curves &= (u8)~1;
        if (m.num_complex_mixers > 2 && memcmp(&m.mixer[2].curve, &m.mixer[0].curve, sizeof(struct Curve)) != 0)
            m.link_curves &= (u8)~2;
    }
    // These pointers lead into the same pagemem record, so they hold only as long as that record
    // is kept.
    m.cur_mixer = &m.mixer[0];
    for (unsigned i = 0; i < 3; i++)
        m.mixer_ptr[i] = &m.mixer[i];
    m.mixer_ptr[3] = nullptr;
    // The previews start from the inputs as they are now.
    volatile s32 *live = MIXER_GetInputs();
    // Copied one by one because the live inputs are volatile and may change meanwhile.
    for (unsigned i = 0; i < NUM_SOURCES; i++)
        m.raw[i] = live[i];
    // Set before the push, as MIXPAGE_Session refuses the record without it.
    session_open = true;
    PAGE_PushByID(PAGEID_MIXTEMPL, 0);
}

struct mixer_page *MIXPAGE_Session(void)
{
    struct mixer_page &m = mp();
    // Besides the flag, the fields used as indexes and the current mixer pointer are checked
    // against their ranges, so a caller gets either a usable record or null.
    if (!session_open || m.channel >= NUM_CHANNELS || m.cur_template > MIXERTEMPLATE_CYC3 ||
        m.num_complex_mixers > MIXPAGE_WORK_MIXERS || m.cur_mixer < &m.mixer[0] ||
        m.cur_mixer >= &m.mixer[MIXPAGE_WORK_MIXERS])
        return nullptr;
    return &m;
}

void PAGE_MixerInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    // Entering the list ends any session: the record is wiped, and with the flag cleared
    // MIXPAGE_Session returns null until another template is opened.
    memset(&mp(), 0, sizeof(mp()));
    session_open = false;
    PAGE_ShowHeader(_tr(PAGE_GetName(PAGEID_MIXER)));
    GUI_CreateIcon(&gp().testico, 192, 0, &icons[ICON_CHANTEST], chantest_cb, nullptr);
    GUI_CreateIcon(&gp().reorderico, 224, 0, &icons[ICON_ORDER], reorder_cb, nullptr);
    // One row for each output in use plus the virtual channels: 6 outputs give 16 rows.
    // row_channel has to match this count.
    GUI_CreateScrollable(&gp().scrollable, LIST_X, LIST_Y, LIST_W, LIST_H, ROW_H,
                         (u8)(num_out_channels() + NUM_VIRT_CHANNELS), row_cb, nullptr, nullptr, nullptr);
    // Passed by address so that the selected row outlives the page and is found again on return.
    PAGE_SetScrollable(&gp().scrollable, &current_selected);
}

void PAGE_MixerPowerOn(void)
{
    current_selected = 0;
    session_open = false;
}
