// The pages below the model setup: the helicopter swash, the protocol's
// options and the trainer/PPM input. Each row is a label and a value
// selector that writes the model record as it steps.
#include "pages/320x240x16/model_config.h"

#include <cstring>

#include "config/language.h"
#include "config/model.h"
#include "gui/theme.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "protocol/protocol.h"

// ---------------------------------------------------------------- constants
namespace {
constexpr u16 LABEL_X = 8;
constexpr u16 CONTROL_X = 136;
// Twelve bytes hold the longest value number() can print: "-2147483648" is 11 characters, plus the
// terminating NUL.
constexpr int VALUE_LEN = 12;

// Swash rows: label y, label.
struct SwashRow {
    u16 y;
    const char *label;
};
// The order is fixed by PAGE_ModelConfigInit, which picks the callbacks by index: row 0 is the
// type, rows 1 to 3 the inversions, rows 4 to 6 the mixes. A row inserted here shifts the bit
// masks and mix elements computed there.
constexpr SwashRow SWASH_ROWS[] = {
    {40, _tr_noop("SwashType")}, {68, _tr_noop("ELE Inv")}, {90, _tr_noop("AIL Inv")}, {112, _tr_noop("COL Inv")},
    {140, _tr_noop("ELE Mix")}, {162, _tr_noop("AIL Mix")}, {184, _tr_noop("COL Mix")},
};
// The swash mix element of the three mix rows (aileron, elevator, collective order in the record).
constexpr int SWASH_MIX_ELEMENT[] = {1, 0, 2};

constexpr u16 OPTION_Y = 40;
constexpr u16 OPTION_SPACING = 24;

// The channel map stands in two columns of four rows. The X tables have one entry per column, so
// the layout has room for eight channels.
constexpr u16 TRAIN_MAP_Y = 120;
constexpr u16 TRAIN_MAP_SPACING = 20;
constexpr u16 TRAIN_MAP_LABEL_X[2] = {8, 164};
constexpr u16 TRAIN_MAP_VALUE_X[2] = {60, 216};

// ---------------------------------------------------------------- module state
char value_text[MODELCFG_ROWS][VALUE_LEN];
// Static storage keeps the built "PPM1", "PPM2", ... texts valid after PAGE_TrainConfigInit has
// returned.
char label_text[MODELCFG_ROWS][VALUE_LEN];
// The option groups of the protocol shown: the name of group i, its values after it.
const char *const *option_group[NUM_PROTO_OPTS];

// ---------------------------------------------------------------- private helpers
struct modelcfg_obj &gp()
{
    return gui_objs.u.modelcfg;
}

// Finds the row by pointer distance, so obj must be an element of gp().value. The result selects
// the row's own text buffer.
int row_of(guiObject_t *obj)
{
    return (int)((guiTextSelect_t *)obj - gp().value);
}

// Formats into the buffer of obj's row: a single shared buffer would let one row overwrite the
// text another had returned.
const char *number(guiObject_t *obj, int value)
{
    char *buf = value_text[row_of(obj)];
    tfp_snprintf(buf, VALUE_LEN, "%d", value);
    return buf;
}

// row indexes both widget arrays, and through row_of() the text buffer too; it must be unique on
// the page and below MODELCFG_ROWS. data reaches the callbacks unchanged and carries a small
// number, a bit mask or a flag.
void add_row(int row, u16 label_x, u16 y, u16 value_x, u16 value_y, const char *label,
             const char *(*value_cb)(guiObject_t *, int, void *), void (*press_cb)(guiObject_t *, void *),
             void *data)
{
    GUI_CreateLabel(&gp().label[row], label_x, y, nullptr, Display.font[DEFAULT_FONT], label);
    GUI_CreateTextSelect(&gp().value[row], value_x, value_y, TEXTSELECT_96, press_cb, value_cb, data);
}

void start_page(const char *title)
{
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(title);
}

// ---- Swash
const char *swash_type_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    (void)data;
    // A stored type outside the enum is shown as SWASH_TYPE_NONE and stepping starts from there;
    // drawing alone leaves the record as it is.
    int t = Model.swash_type < SWASH_TYPE_LAST ? (int)Model.swash_type : (int)SWASH_TYPE_NONE;
    if (dir)
        Model.swash_type = (SwashType)GUI_TextSelectHelper(t, SWASH_TYPE_NONE, SWASH_TYPE_LAST - 1, dir, 1, 1, nullptr);
    return MIXER_SwashType(Model.swash_type < SWASH_TYPE_LAST ? Model.swash_type : SWASH_TYPE_NONE);
}

// data is the bit mask of the row. XOR flips that one inversion: with mask 2, a record of 1
// becomes 3 and the next press makes it 1 again.
void swash_invert_press_cb(guiObject_t *obj, void *data)
{
    Model.swash_invert ^= (u8)(uintptr_t)data;
    GUI_Redraw(obj);
}

const char *swash_invert_cb(guiObject_t *obj, int dir, void *data)
{
    const u8 bit = (u8)(uintptr_t)data;
    // There are two states, so a step in either direction is the same toggle as a press.
    if (dir)
        swash_invert_press_cb(obj, data);
    return (Model.swash_invert & bit) ? _tr("Inverted") : _tr("Normal");
}

const char *swash_mix_cb(guiObject_t *obj, int dir, void *data)
{
    u8 &mix = Model.swashmix[(uintptr_t)data];
    if (dir)
        mix = (u8)GUI_TextSelectHelper(mix, 0, 100, dir, 1, 5, nullptr);
    return number(obj, mix);
}

// ---- Protocol options
int count_values(const char *const *group)
{
    // group[0] is the name, so counting starts at group[1] and stops at the null pointer: {"A",
    // "x", "y", null} has 2 values.
    int n = 0;
    while (group[1 + n])
        n++;
    return n;
}

// A group of two numbers (not both 0), or of three with a non-zero step, is a range.
bool numeric_group(const char *const *group, int *min, int *max, int *small, int *large)
{
    // min and max are written before the last checks, small and large just on success, so the
    // caller may use the four results only when this returns true. A group of more than three
    // values is a list of choices even if they are numbers.
    const int n = count_values(group);
    if (n < 2)
        return false;
    *min = exact_atoi(group[1]);
    *max = exact_atoi(group[2]);
    if ((*min == 0 && *max == 0) || n > 3)
        return false;
    // An optional third number packs two steps: the low 16 bits are the small one, the high 16
    // bits the large one. 6553610 is 100 * 65536 + 10 and gives 10 and 100; 5 has no high part, so
    // both steps are 5. Without a third number both are 1.
    u32 s = 1;
    if (n == 3) {
        s = (u32)exact_atoi(group[3]);
        if (s == 0)
            return false;
    }
    *small = (int)(s & 0xFFFF);
    *large = s > 0xFFFF ? (int)(s >> 16) : *small;
    return true;
}

const char *option_cb(guiObject_t *obj, int dir, void *data)
{
    // i is at once the row, the group and the index in Model.proto_opts. What the record holds
    // depends on the group: the number itself for a range, the 0-based position of the choice for
    // a list.
    const int i = (int)(uintptr_t)data;
    const char *const *group = option_group[i];
    s16 &value = Model.proto_opts[i];
    int min, max, small, large;
    int changed = 0;
    if (numeric_group(group, &min, &max, &small, &large)) {
        if (dir) {
            // Options are handed to the protocol when a step reports a change; a plain redraw (dir
            // 0) or a step stopped at a limit does not restart anything.
            value = (s16)GUI_TextSelectHelper(value, min, max, dir, small, large, &changed);
            if (changed)
                PROTOCOL_SetOptions();
        }
        return number(obj, value);
    }
    const int n = count_values(group);
    // A name without values gives an empty selector that ignores steps; without this exit the
    // limits below would be 0 and -1.
    if (n == 0)
        return "";
    if (dir) {
        value = (s16)GUI_TextSelectHelper(value, 0, n - 1, dir, 1, 1, &changed);
        if (changed)
            PROTOCOL_SetOptions();
    }
    // Keeps the index inside the group for display: with three choices, 5 shows the third and -1
    // the first. The record is not corrected by this.
    const int shown = value < 0 ? 0 : (value >= n ? n - 1 : value);
    return _tr(group[1 + shown]);
}

// ---- Trainer
int ppm_mode()
{
    // num_ppmin packs two fields: the mode in the top two bits and the channel count in the low
    // six. 0x85 is mode 2 with 5 channels.
    return Model.num_ppmin >> 6;
}

const char *ppm_channels_cb(guiObject_t *obj, int dir, void *data)
{
    (void)data;
    int n = Model.num_ppmin & 0x3F;
    if (dir) {
        n = GUI_TextSelectHelper(n, 1, NUM_PPM_CHANNELS, dir, 1, 1, nullptr);
        // The mode bits are carried over, so changing the count from 5 to 6 turns 0x85 into 0x86.
        Model.num_ppmin = (u8)((Model.num_ppmin & 0xC0) | n);
    }
    return number(obj, n);
}

void train_sw_press_cb(guiObject_t *obj, void *data)
{
    (void)data;
    // With no source selected there is nothing to invert, and the press is ignored.
    if (Model.train_sw & SOURCE_MASK) {
        Model.train_sw ^= SOURCE_INVERT;
        GUI_Redraw(obj);
    }
}

const char *train_sw_cb(guiObject_t *obj, int dir, void *data)
{
    (void)data;
    if (dir)
        Model.train_sw = (u8)INPUT_SelectSource(Model.train_sw, dir, nullptr);
    return INPUT_SourceName(value_text[row_of(obj)], Model.train_sw);
}

// Takes over the source the widget reports, next to stepping in train_sw_cb. The redraw is needed
// because the record changes outside the value callback.
void train_sw_input_cb(guiObject_t *obj, int src, int value, void *data)
{
    (void)value;
    (void)data;
    Model.train_sw = (u8)INPUT_SelectInput(Model.train_sw, (unsigned)src, nullptr);
    GUI_Redraw(obj);
}

const char *pulse_cb(guiObject_t *obj, int dir, void *data)
{
    // data is a flag and is not dereferenced: non-null selects the center width (1000 to 1800),
    // null the delta (100 to 700).
    const bool center = data != nullptr;
    u16 &pw = center ? Model.ppmin_centerpw : Model.ppmin_deltapw;
    if (dir)
        pw = (u16)(center ? GUI_TextSelectHelper(pw, 1000, 1800, dir, 10, 50, nullptr)
                          : GUI_TextSelectHelper(pw, 100, 700, dir, 10, 50, nullptr));
    return number(obj, pw);
}

// One map entry has two readings. In PPM_IN_TRAIN1 it is a 0-based output channel, so 2 shows as
// "Ch3"; otherwise it is an input source number. -1 means unmapped in both.
const char *ppm_map_cb(guiObject_t *obj, int dir, void *data)
{
    s8 &map = Model.ppm_map[(uintptr_t)data];
    char *buf = value_text[row_of(obj)];
    if (ppm_mode() == PPM_IN_TRAIN1) {
        // An output channel the model does not send maps to nothing.
        if (map >= Model.num_channels)
            map = -1;
        if (dir)
            map = (s8)GUI_TextSelectHelper(map, -1, Model.num_channels - 1, dir, 1, 1, nullptr);
        if (map < 0)
            return _tr("None");
        tfp_snprintf(buf, VALUE_LEN, "Ch%d", map + 1);
        return buf;
    }
    // Sources use 0 for none while the record uses -1, so the value is converted here and back
    // after a step.
    unsigned src = map < 0 ? 0 : (unsigned)map;
    if (dir) {
        src = INPUT_SelectAbbrevSource(src, dir) & SOURCE_MASK;
        map = src ? (s8)src : (s8)-1;
    }
    return INPUT_SourceNameAbbrevSwitch(buf, src);
}
}  // namespace

// ---------------------------------------------------------------- public functions

void PAGE_ModelConfigInit(int page)
{
    (void)page;
    // The swash rows apply to helicopters; another model type gets the title and no rows.
    const bool heli = Model.type == MODELTYPE_HELI;
    start_page(heli ? _tr("Helicopter") : _tr("Airplane"));
    if (!heli)
        return;
    for (int i = 0; i < (int)array_size(SWASH_ROWS); i++) {
        const SwashRow &r = SWASH_ROWS[i];
        const char *(*value_cb)(guiObject_t *, int, void *) = nullptr;
        void (*press_cb)(guiObject_t *, void *) = nullptr;
        void *data = nullptr;
        if (i == 0) {
            value_cb = swash_type_cb;
        } else if (i <= 3) {
            value_cb = swash_invert_cb;
            press_cb = swash_invert_press_cb;
            // Rows 1, 2 and 3 get the masks 1, 2 and 4 of swash_invert.
            data = (void *)(uintptr_t)(1u << (i - 1));
        } else {
            value_cb = swash_mix_cb;
            data = (void *)(uintptr_t)SWASH_MIX_ELEMENT[i - 4];
        }
        add_row(i, LABEL_X, r.y, CONTROL_X, (u16)(r.y - 1), _tr(r.label), value_cb, press_cb, data);
    }
}

void PAGE_ModelProtoInit(int page)
{
    (void)page;
    // A protocol number out of range is replaced before it indexes ProtocolNames.
    const int p = Model.protocol < PROTOCOL_COUNT ? (int)Model.protocol : (int)PROTOCOL_NONE;
    start_page(ProtocolNames[p]);
    // Drops the groups of the protocol shown before. The entries point into the protocol's own
    // table, which has to stay valid while the page is shown.
    memset(option_group, 0, sizeof(option_group));
    const char *const *opts = PROTOCOL_GetOptions();
    if (!opts)
        return;
    // The table is a run of groups; a null pointer where a name is expected ends it.
    for (int i = 0; i < NUM_PROTO_OPTS && *opts; i++) {
        option_group[i] = opts;
        const u16 y = (u16)(OPTION_Y + OPTION_SPACING * i);
        // The protocol's own words translate where they are built-in texts ("Telemetry", "On", ...).
        add_row(i, LABEL_X, y, CONTROL_X, y, _tr(opts[0]), option_cb, nullptr, (void *)(uintptr_t)i);
        // Skips the name, the values and the closing null pointer: a group with 2 values takes 4
        // entries.
        opts += 1 + count_values(opts) + 1;
    }
}

void PAGE_TrainConfigInit(int page)
{
    (void)page;
    const int mode = ppm_mode();
    start_page(mode == PPM_IN_TRAIN1   ? _tr("Trainer Cfg (Channel)")
               : mode == PPM_IN_TRAIN2 ? _tr("Trainer Cfg (Stick)")
                                       : _tr("PPMIn Cfg (Extend)"));
    if (mode == PPM_IN_SOURCE) {
        add_row(0, LABEL_X, 40, CONTROL_X, 40, _tr("Num Channels"), ppm_channels_cb, nullptr, nullptr);
    } else {
        // Built without add_row because this selector also takes an input callback.
        GUI_CreateLabel(&gp().label[0], LABEL_X, 40, nullptr, Display.font[DEFAULT_FONT], _tr("Trainer Sw"));
        GUI_CreateTextSource(&gp().value[0], CONTROL_X, 40, TEXTSELECT_96, train_sw_press_cb, train_sw_cb,
                             train_sw_input_cb, nullptr);
    }
    add_row(1, LABEL_X, 60, CONTROL_X, 60, _tr("Center PW"), pulse_cb, nullptr, (void *)1);
    add_row(2, LABEL_X, 80, CONTROL_X, 80, _tr("Delta PW"), pulse_cb, nullptr, nullptr);
    if (mode == PPM_IN_SOURCE)
        return;
    // Rows 0 to 2 are taken, so entry i uses row 3 + i, which must stay below MODELCFG_ROWS. For i
    // = 5 that is row 8, column 1, y = 120 + 20 * 1 = 140, labelled "PPM6".
    for (int i = 0; i < NUM_PPM_CHANNELS; i++) {
        const int col = i / 4;
        const u16 y = (u16)(TRAIN_MAP_Y + TRAIN_MAP_SPACING * (i % 4));
        tfp_snprintf(label_text[3 + i], VALUE_LEN, "PPM%d", i + 1);
        add_row(3 + i, TRAIN_MAP_LABEL_X[col], y, TRAIN_MAP_VALUE_X[col], y, label_text[3 + i], ppm_map_cb, nullptr,
                (void *)(uintptr_t)i);
    }
}
