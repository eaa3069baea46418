// The model file: reading, writing and change detection of the current model (see model.h).
#include "config/model.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "config/language.h"
#include "config/save.h"
#include "config/tx.h"
#include "curves.h"
#include "datalog.h"
#include "mixer_standard.h"
#include "pages/320x240x16/main_layout.h"
#include "pages/320x240x16/pages.h"
#include "telemetry.h"
#include "timer.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "remap_channels.h"
#include "target.h"

// ---------------------------------------------------------------- constants
#define NUM_STR_ELEMS(s) ((int)array_size(s))

#define NAME_LEN 32             // room for any source, button, telemetry or page name
#define DLOG_NUM_ITEMS 123
#define NUM_TX_POWER TXPOWER_LAST
#define NUM_LAYOUT_TYPES 9
#define ICON_PREFIX "modelico/"
#define ICON_PREFIX_LEN 9
// The prefix and the terminating zero share the icon field with the name: 24 - 9 - 1 leaves 14
// characters.
#define MAX_ICON_NAME (sizeof(Model.icon) - ICON_PREFIX_LEN - 1)   // 14
// The longest path built here, "models/model255.ini", takes 19 characters and a terminating zero.
#define MODEL_PATH_LEN 24

// Indexed by the stored model type and written to the file as text, so the order here must follow
// the enum. The same holds for the two tables below.
const char *const MODEL_TYPE_VAL[3] = {"heli", "plane", "multi"};
const char *const RADIO_TX_POWER_VAL[TXPOWER_LAST] = {"100uW", "300uW", "1mW", "3mW", "10mW", "30mW", "100mW", "150mW"};
// The names are marked for translation, but the file reader and writer use them untranslated, so a
// model file does not depend on the language in use.
const char *const TIMER_TYPE_VAL[TIMER_LAST] = {_tr_noop("stopwatch"), _tr_noop("stop-prop"), _tr_noop("countdown"), _tr_noop("cntdn-prop"), _tr_noop("permanent")};

namespace {

// The section names are arrays, not pointers, because sizeof gives their length at compile time.
// The prefix test and the search for the number after a name such as "channel12" both rely on
// that.
const char SECTION_RADIO[] = "radio";
const char SECTION_PROTO_OPTS[] = "protocol_opts";
const char SECTION_MIXER[] = "mixer";
const char SECTION_CHANNEL[] = "channel";
const char SECTION_VIRTUAL[] = "virtchan";
const char SECTION_TRIM[] = "trim";
const char SECTION_SWASH[] = "swash";
const char SECTION_TIMER[] = "timer";
const char SECTION_TELEMALARM[] = "telemalarm";
const char SECTION_DATALOG[] = "datalog";
const char SECTION_SAFETY[] = "safety";
// Sections for other screen sizes share this prefix. They are routed to the layout reader too,
// which takes quickpages from them but no elements.
const char SECTION_GUI_PREFIX[] = "gui-";
const char SECTION_GUI[] = "gui-320x240";
const char SECTION_PPMIN[] = "ppm-in";

// The position is the value kept in the low four bits of a mixer's flags.
const char *const MIXER_MUXTYPE_VAL[MUX_LAST] = {"replace", "multiply", "add", "max", "min", "delay"};
const char *const MIXER_CURVETYPE_VAL[] = {"none", "fixed", "min/max", "zero/max", "greater-than-0", "less-than-0",
                                           "absval", "expo", "deadband", "3point", "5point", "7point", "9point",
                                           "11point", "13point"};
const char *const CHAN_TEMPLATE_VAL[] = {"none", "simple", "expo_dr", "complex", "cyclic1", "cyclic2", "cyclic3"};
// The position is the mode kept in the top two bits of num_ppmin.
const char *const PPMIN_MODE_VAL[] = {"none", "channel", "stick", "extend"};
const char *const SAFETY_VAL[] = {"none", "min", "zero", "max"};
// A curve type or template added to the enum without a name here stops the build, instead of
// shifting or losing names in saved files.
static_assert(array_size(MIXER_CURVETYPE_VAL) == CURVE_13POINT + 1);
static_assert(array_size(CHAN_TEMPLATE_VAL) == MIXERTEMPLATE_CYC3 + 1);

// ---------------------------------------------------------------- key tables
// offset: bits 0..12 byte offset in the sub-record, bits 13..15 storage kind.
struct struct_map {
    // Key as it stands in the file, matched without regard to case.
    const char *str;
    u16 offset;
    // Value at which the writer leaves the key out. The reader does not apply it: an absent key
    // keeps what clear_model put in the field, so the two have to agree.
    u16 defval;
};
// Three bits hold the kind and these eight values use them up; a ninth kind would need another
// layout of offset.
enum MapKind { TYPE_U8 = 0, TYPE_U16, TYPE_SOURCE, TYPE_U32, TYPE_S8, TYPE_S16, TYPE_BUTTON, TYPE_S32 };
// Packs both parts into 16 bits: an s16 field at byte 4 gives 4 | (5 << 13) = 0xA004. Readers
// split it again with & 0x1FFF and >> 13.
#define MAP(s, f, kind) ((u16)(offsetof(s, f) | ((kind) << 13)))
// Stands in defval for keys that the table reader accepts but the table writer skips. Where such a
// key is saved, write_model prints it itself, under its own condition or in its own form.
#define READ_ONLY 0xFFFF

constexpr struct_map _secnone[] = {
    {"permanent_timer", MAP(struct Model, permanent_timer, TYPE_U32), 0},
};
constexpr struct_map _secradio[] = {
    {"num_channels", MAP(struct Model, num_channels, TYPE_U8), 0},
    {"fixed_id", MAP(struct Model, fixed_id, TYPE_U32), 0},
};
// The scalar default of 100 matches what clear_model stores; with different numbers, a scalar
// equal to the default here would be left out and read back as something else.
constexpr struct_map _secmixer[] = {
    {"switch", MAP(struct Mixer, sw, TYPE_SOURCE), 0},
    {"scalar", MAP(struct Mixer, scalar, TYPE_S8), 100},
    {"offset", MAP(struct Mixer, offset, TYPE_S8), 0},
};
// Reading starts from MIXER_SetDefaultLimit, so these defaults must agree with it. "min" is
// missing because its sign is turned around in the file; handle_channel and write_model treat it
// by hand.
constexpr struct_map _seclimit[] = {
    {"safetysw", MAP(struct Limit, safetysw, TYPE_SOURCE), 0},
    {"safetyval", MAP(struct Limit, safetyval, TYPE_S16), 0},
    {"max", MAP(struct Limit, max, TYPE_U8), 150},
    {"speed", MAP(struct Limit, speed, TYPE_U8), 0},
    {"scalar", MAP(struct Limit, servoscale, TYPE_U8), 100},
    {"scalar-", MAP(struct Limit, servoscale_neg, TYPE_U8), 0},
    {"subtrim", MAP(struct Limit, subtrim, TYPE_S16), 0},
};
// "src" is written by hand, since the stick sources 1 to 4 are saved under their stick names.
constexpr struct_map _sectrim[] = {
    {"src", MAP(struct Trim, src, TYPE_SOURCE), READ_ONLY},
    {"pos", MAP(struct Trim, pos, TYPE_BUTTON), 0},
    {"neg", MAP(struct Trim, neg, TYPE_BUTTON), 0},
    {"step", MAP(struct Trim, step, TYPE_U8), 1},
};
// The three amounts are elements of one array, so the offsets are spelled out by adding the index.
// The default of 60 is the one clear_model sets.
constexpr struct_map _secswash[] = {
    {"ail_mix", (u16)((offsetof(struct Model, swashmix) + 0) | (TYPE_U8 << 13)), 60},
    {"ele_mix", (u16)((offsetof(struct Model, swashmix) + 1) | (TYPE_U8 << 13)), 60},
    {"col_mix", (u16)((offsetof(struct Model, swashmix) + 2) | (TYPE_U8 << 13)), 60},
};
// "time" and "val" are read for any timer but saved for certain types alone, so write_model
// decides about them.
constexpr struct_map _sectimer[] = {
    {"time", MAP(struct Timer, timer, TYPE_U16), READ_ONLY},
    {"val", MAP(struct Timer, val, TYPE_U32), READ_ONLY},
    {"src", MAP(struct Timer, src, TYPE_SOURCE), 0},
    {"resetsrc", MAP(struct Timer, resetsrc, TYPE_SOURCE), 0},
};
// The omit value of 0 differs from the 1500 and 400 set by clear_model, so the standard widths do
// get written. "switch" is saved by hand because it depends on the mode.
constexpr struct_map _secppm[] = {
    {"centerpw", MAP(struct Model, ppmin_centerpw, TYPE_U16), 0},
    {"deltapw", MAP(struct Model, ppmin_deltapw, TYPE_U16), 0},
    {"switch", MAP(struct Model, train_sw, TYPE_SOURCE), READ_ONLY},
};
// Mixers, limits, trims and timers are parts of Model, so this bound covers offsets within them as
// well.
static_assert(sizeof(struct Model) < (1 << 13), "offsets must fit 13 bits");

// ---------------------------------------------------------------- module state
u32 crc32;
// Value of the "automap" key. CONFIG_MergeModelFile clears it before parsing and hands it to its
// caller afterwards.
u8 auto_map;
u8 mixer_skip;                   // a refused mixer's keys are being skipped
const char *current_file = "";   // file being read, for messages

// ---------------------------------------------------------------- private helpers
// Names in the file are compared without regard to case: a whole word, or a prefix.
bool same(const char *text, const char *word)
{
    return strcasecmp(text, word) == 0;
}

template <size_t N>
bool starts_with(const char *text, const char (&prefix)[N])
{
    // N counts the terminating zero, so N - 1 characters are compared: "mixer" accepts "Mixer" and
    // "mixer2" alike.
    return strncasecmp(text, prefix, N - 1) == 0;
}

// Number 0 stands for the default model. The buffer must hold MODEL_PATH_LEN bytes.
void get_model_file(char *file, u8 model_num)
{
    if (model_num == 0)
        tfp_snprintf(file, MODEL_PATH_LEN, "models/default.ini");
    else
        tfp_snprintf(file, MODEL_PATH_LEN, "models/model%d.ini", model_num);
}

// Index of the first non-empty table name matching value with cmp, or -1.
template <typename Cmp>
int find_name(const char *const *names, int count, const char *value, Cmp cmp)
{
    // Empty table entries are passed over, so an empty value in the file cannot select one.
    for (int i = 0; i < count; i++)
        if (names[i][0] && cmp(names[i], value) == 0)
            return i;
    return -1;
}

// Name of a stored source byte; a byte outside the numbering reads as "None".
const char *src_name(char *str, unsigned src)
{
    // Bit 7 marks an inverted source and is left out of the range check. Callers add offsets to a
    // stored byte without narrowing the sum, so 240 + 27 = 267 is caught here and does not wrap
    // round to source 11.
    if (src > 0xff || (src & 0x7f) >= NUM_SOURCES)
        src = 0;
    return INPUT_SourceNameReal(str, src);
}

// Turns a source name into its stored byte: the number in the low seven bits, 0x80 added for a
// leading '!'. Source 5 written with '!' becomes 0x85. Source names are tried first, then stick
// names, then aliases. An unknown name is reported and gives 0, the same as "None", so callers
// cannot tell the two apart.
u8 get_source(const char *section, const char *value)
{
    char str[NAME_LEN];
    const char *ptr = value;
    u8 inv = 0;
    if (*ptr == '!') {
        inv = 0x80;
        ptr++;
    }
    for (unsigned i = 0; i < NUM_SOURCES; i++)
        if (mapstrcasecmp(INPUT_SourceNameReal(str, i), ptr) == 0)
            return (u8)(i | inv);
    // The four stick names stand for sources 1 to 4. write_model saves trim sources under these
    // names, so they have to be readable here.
    for (unsigned i = 0; i < 4; i++)
        if (mapstrcasecmp(tx_stick_names[i], ptr) == 0)
            return (u8)((i + 1) | inv);
    // Aliases are numbered from 0 and end with a null pointer; val receives the source an alias
    // stands for.
    unsigned val;
    const char *alias;
    for (unsigned i = 0; (alias = INPUT_MapSourceName(i, &val)) != nullptr; i++)
        if (mapstrcasecmp(alias, ptr) == 0)
            return (u8)(val | inv);
    tfp_printf("%s: Could not parse Source %s\n", section, value);
    return 0;
}

// An unknown name is reported and gives 0, which is also the number of the first button name
// tried.
u8 get_button(const char *section, const char *value)
{
    for (unsigned i = 0; i <= 14; i++)
        if (strcasecmp(INPUT_ButtonName(i), value) == 0)
            return (u8)i;
    tfp_printf("%s: Could not parse Button %s\n", section, value);
    return 0;
}

// Selects both the element type of the output array and the treatment of large numbers: LIST_S8 is
// held to -127..127, LIST_U8 to 0..255, LIST_S16 keeps the low 16 bits.
enum ListKind { LIST_S8, LIST_U8, LIST_S16 };

// Reads up to max numbers into out; *end is where reading stopped. Returns the count stored.
int parse_partial_int_list(const char *ptr, void *out, int max, ListKind kind, const char **end)
{
    // A number ends at a comma or at the end of the text, and one without digits counts as 0:
    // "1,,3" stores 1, 0, 3, and an empty text stores a single 0.
    int count = 0;
    u32 value = 0;   // wraps, so an unclamped s16 keeps the low bits of any number
    s32 mag = 0;     // the same number, held at a ceiling far past every clamp
    bool neg = false;
    while (count < max) {
        char c = *ptr;
        if (c >= '0' && c <= '9') {
            value = value * 10 + (u32)(c - '0');
            // Below this bound one more digit gives at most 999999999, which still fits an s32.
            // Very long digit strings therefore clamp properly instead of overflowing.
            if (mag < 100000000)
                mag = mag * 10 + (c - '0');
        } else if (c == '-') {
            neg = true;
        } else if (c == ',' || c == '\0') {
            // Two forms of the number are at hand: 300 becomes 127 in an s8 list through mag,
            // while 70000 in an s16 list becomes 70000 - 65536 = 4464 through value.
            s32 v = neg ? -mag : mag;
            if (kind == LIST_S8)
                static_cast<s8 *>(out)[count] = (s8)(v > 127 ? 127 : v < -127 ? -127 : v);
            else if (kind == LIST_U8)
                static_cast<u8 *>(out)[count] = (u8)(v > 255 ? 255 : v < 0 ? 0 : v);
            else
                static_cast<s16 *>(out)[count] = (s16)(u16)(neg ? 0u - value : value);
            count++;
            value = 0;
            mag = 0;
            neg = false;
            // Leaving before the pointer moves on keeps *end at the comma that closed the last
            // number. A caller expecting text after a full list must skip that comma itself.
            if (c == '\0' || count == max)
                break;
        } else {
            // Any other character ends the list, and digits gathered since the last comma are
            // dropped. "10,20,Timer1" stores two numbers and leaves *end at the 'T', which is how
            // layout lines find the name behind the coordinates.
            break;
        }
        ptr++;
    }
    if (end)
        *end = ptr;
    return count;
}

int parse_int_list(const char *ptr, void *out, int max, ListKind kind)
{
    return parse_partial_int_list(ptr, out, max, kind, nullptr);
}

// Copies a name cut to fit its field. The reader strips the spaces around a
// value, so a cut that ends in a space drops it too: the name then reads
// back as written.
void copy_name(char *dst, const char *value, size_t size)
{
    // strlcpy keeps at most size - 1 characters and ends them with a zero, so strlen below stays
    // within the field.
    strlcpy(dst, value, size);
    size_t len = strlen(dst);
    // With a field of 6 bytes, "Left wing" is cut to "Left " and then trimmed to "Left".
    while (len > 0 && dst[len - 1] == ' ')
        dst[--len] = 0;
}

// Sets a key of a table on the sub-record ptr; 1 when the key belongs to the table.
int assign_int(void *ptr, const struct_map *map, int count, const char *section, const char *name, const char *value)
{
    for (int i = 0; i < count; i++) {
        if (strcasecmp(name, map[i].str) != 0)
            continue;
        // The low 13 bits of offset locate the field; the top three choose the case below.
        u8 *field = static_cast<u8 *>(ptr) + (map[i].offset & 0x1FFF);
        s32 v = atoi(value);
        switch (map[i].offset >> 13) {
        case TYPE_U8:
        case TYPE_S8: {
            // The number is narrowed without a clamp. For a signed field the byte keeps its
            // meaning: -5 is stored as 0xFB and reads as -5 again.
            u8 b = (u8)v;
            // memcpy is used throughout for field access, since field is a plain byte address
            // without the type or alignment of the member behind it.
            memcpy(field, &b, 1);
            break;
        }
        case TYPE_SOURCE: {
            // An unknown source name stores 0 and the key still counts as taken; get_source has
            // reported it by then.
            u8 b = get_source(section, value);
            memcpy(field, &b, 1);
            break;
        }
        case TYPE_BUTTON: {
            u8 b = get_button(section, value);
            memcpy(field, &b, 1);
            break;
        }
        case TYPE_U16:
        case TYPE_S16: {
            u16 h = (u16)v;
            memcpy(field, &h, 2);
            break;
        }
        // Covers both 32-bit kinds, which differ in meaning but not in the bytes stored.
        default: {
            u32 w = (u32)v;
            memcpy(field, &w, 4);
            break;
        }
        }
        return 1;
    }
    return 0;
}

// Writes the keys of a table whose fields differ from their defaults.
void write_int(FILE *fh, const void *ptr, const struct_map *map, int count)
{
    char str[NAME_LEN];
    for (int i = 0; i < count; i++) {
        // The caller writes these keys itself where they are needed.
        if (map[i].defval == READ_ONLY)
            continue;
        const u8 *field = static_cast<const u8 *>(ptr) + (map[i].offset & 0x1FFF);
        int kind = map[i].offset >> 13;
        s32 v;
        switch (kind) {
        case TYPE_S8:
            v = (s8)field[0];
            break;
        case TYPE_U8:
        case TYPE_SOURCE:
        case TYPE_BUTTON:
            v = field[0];
            break;
        case TYPE_U16: {
            u16 h;
            memcpy(&h, field, 2);
            v = h;
            break;
        }
        case TYPE_S16: {
            s16 h;
            memcpy(&h, field, 2);
            v = h;
            break;
        }
        // A u32 above 2147483647 is printed as a negative number. atoi and the cast in assign_int
        // turn it back into the same bits: 4294967295 is saved as -1 and read as 4294967295.
        default: {
            u32 w;
            memcpy(&w, field, 4);
            v = (s32)w;
            break;
        }
        }
        // The comparison is unsigned, so a negative field cannot match by accident: -100 becomes
        // 4294967196, not 100.
        if ((u32)v == map[i].defval)
            continue;
        // Sources and buttons are saved by name, so the file does not hold their numbers.
        if (kind == TYPE_SOURCE)
            fprintf(fh, "%s=%s\n", map[i].str, src_name(str, (unsigned)v));
        else if (kind == TYPE_BUTTON)
            fprintf(fh, "%s=%s\n", map[i].str, INPUT_ButtonName((unsigned)v));
        else
            fprintf(fh, "%s=%d\n", map[i].str, (int)v);
    }
}

// Option list of the current protocol: name, value strings, null; a null name ends it.
// Returns the position of option idx's name, or -1.
int option_index(const char **opts, int idx)
{
    // With the list "A", "x", "y", null, "B", null, null, option 0 is at position 0 and option 1
    // at position 4. The values of an option start one place after its name.
    int pos = 0;
    for (int i = 0; opts[pos]; i++) {
        if (i == idx)
            return pos;
        pos++;
        while (opts[pos])
            pos++;
        pos++;
    }
    return -1;
}

// Decides whether an option is stored as a plain number or as the position of one of its value
// strings. It is numeric with two or three strings, if exact_atoi does not give 0 for both of the
// first two, nor for the third where there is one. *nvals is set either way. Reader and writer
// both ask here, so a saved option is read back in the same form.
bool option_is_numeric(const char *const *vals, int *nvals)
{
    int n = 0;
    while (vals[n])
        n++;
    *nvals = n;
    if (n < 2 || (exact_atoi(vals[0]) == 0 && exact_atoi(vals[1]) == 0))
        return false;
    return n == 2 || (n == 3 && exact_atoi(vals[2]) != 0);
}

// ---------------------------------------------------------------- section handlers
int first_free_mixer(const struct Model *m)
{
    // A mixer with source 0 is free. The table fills from the front while a file is read, so the
    // entry before the first free one is the mixer started last; handle_mixer depends on that.
    for (int i = 0; i < NUM_MIXERS; i++)
        if (m->mixers[i].src == 0)
            return i;
    return NUM_MIXERS;
}

// Applies one key of a [mixer] section. The sections carry no usable number: a "src" line takes
// the next free entry, and the other keys go to the entry taken last. "src" therefore has to come
// first in a section, as write_mixers puts it.
int handle_mixer(struct Model *m, const char *section, const char *name, const char *value, int value_int)
{
    int idx = first_free_mixer(m);
    if (same(name, "src")) {
        if (idx == NUM_MIXERS) {
            tfp_printf("%s: Only %d mixers are supported\n", section, NUM_MIXERS);
            // Without this mark, the remaining keys of the refused mixer would overwrite the last
            // one accepted.
            mixer_skip = 1;
            return 1;
        }
        mixer_skip = 0;
        u8 src = get_source(section, value);
        // "None" or an unparsable name starts no mixer. "!None" does take the
        // slot, an empty one that ordering the table drops with its keys.
        if (src)
            m->mixers[idx].src = src;
        return 1;
    }
    if (mixer_skip)
        return 1;
    if (idx == 0)
        return 0;   // no mixer started yet: nothing to apply the key to
    // With two mixers started, idx is 2 and the key belongs to mixers[1].
    struct Mixer *mix = &m->mixers[idx - 1];
    if (same(name, "dest")) {
        u8 src = get_source(section, value);
        // Channels follow the inputs in the source numbering. The first one, NUM_INPUTS + 1,
        // becomes dest 0; write_mixers adds the same amount back.
        if (src < NUM_INPUTS + 1 || src >= NUM_INPUTS + 1 + NUM_CHANNELS)
            return 0;   // names no output or virtual channel
        mix->dest = (u8)(src - (NUM_INPUTS + 1));
        return 1;
    }
    if (assign_int(mix, _secmixer, NUM_STR_ELEMS(_secmixer), section, name, value))
        return 1;
    // Bit 0x10 is set beforehand by clear_model, so trims apply unless the file says usetrim=0,
    // which is the one form the writer produces.
    if (same(name, "usetrim")) {
        if (value_int)
            mix->flags |= 0x10;
        else
            mix->flags &= (u8)~0x10;
        return 1;
    }
    if (same(name, "muxtype")) {
        int i = find_name(MIXER_MUXTYPE_VAL, MUX_LAST, value, strcasecmp);
        if (i < 0) {
            tfp_printf("%s: Unknown Mux type: %s\n", section, value);
            return 1;
        }
        // The multiplex type fills the low four bits; the trim flag above them is kept, so the
        // order of the two keys does not matter.
        mix->flags = (u8)((mix->flags & ~0x0f) | i);
        return 1;
    }
    if (same(name, "curvetype")) {
        int i = find_name(MIXER_CURVETYPE_VAL, NUM_STR_ELEMS(MIXER_CURVETYPE_VAL), value, strcasecmp);
        if (i < 0) {
            tfp_printf("%s: Unknown Curve type: %s\n", section, value);
            return 1;
        }
        // Replaces the low seven bits and leaves the higher ones as they are.
        mix->curve.type = (mix->curve.type & ~0x7fu) | (u32)i;
        return 1;
    }
    if (same(name, "points")) {
        // Points beyond those listed keep their value, and numbers past 127 either way are
        // clamped.
        parse_int_list(value, mix->curve.points, MAX_POINTS, LIST_S8);
        return 1;
    }
    if (same(name, "smooth")) {
        if (value_int)
            mix->curve.type |= CURVE_SMOOTHING;
        else
            mix->curve.type &= ~(u32)CURVE_SMOOTHING;
        return 1;
    }
    tfp_printf("%s: Couldn't parse key: %s\n", section, name);
    return 0;
}

// "template" of output or virtual channel ch; an unknown name is reported and the line still counts.
int read_template(struct Model *m, unsigned ch, const char *section, const char *value)
{
    // Outputs and virtual channels share one template array with the outputs in front, so virtual
    // channel 1 arrives here as ch = NUM_OUT_CHANNELS.
    int i = find_name(CHAN_TEMPLATE_VAL, NUM_STR_ELEMS(CHAN_TEMPLATE_VAL), value, strcasecmp);
    if (i < 0) {
        tfp_printf("%s: Unknown template: %s\n", section, value);
        return 1;
    }
    m->templates[ch] = (u8)i;
    return 1;
}

// Applies one key of a [channelN] section to limits[N - 1]. A missing number refuses the line with
// 0; a number above the supported range is reported but returns 1, so surplus channels do not
// count as an error.
int handle_channel(struct Model *m, const char *section, const char *name, const char *value, int value_int)
{
    // sizeof includes the terminating zero, hence the - 1: in "channel12" the number starts at
    // offset 7.
    u8 idx = (u8)atoi(section + sizeof(SECTION_CHANNEL) - 1);
    if (idx == 0) {
        tfp_printf("Unknown Channel: %s\n", section);
        return 0;
    }
    if (idx > NUM_OUT_CHANNELS) {
        tfp_printf("%s: Only %d channels are supported\n", section, NUM_OUT_CHANNELS);
        return 1;
    }
    struct Limit *limit = &m->limits[idx - 1];
    if (same(name, "reverse")) {
        if (value_int)
            limit->flags |= CH_REVERSE;
        else
            limit->flags &= (u8)~CH_REVERSE;
        return 1;
    }
    if (assign_int(limit, _seclimit, NUM_STR_ELEMS(_seclimit), section, name, value))
        return 1;
    // One key carries two things: a number sets the value and switches the failsafe on, while
    // "off" clears the flag and leaves the stored value alone.
    if (same(name, "failsafe")) {
        if (same(value, "off")) {
            limit->flags &= (u8)~CH_FAILSAFE_EN;
        } else {
            limit->failsafe = (s8)value_int;
            limit->flags |= CH_FAILSAFE_EN;
        }
        return 1;
    }
    if (same(name, "min")) {
        // The lower limit is stored as a magnitude: min=-150 in the file becomes 150.
        limit->min = (u8)(-value_int);
        return 1;
    }
    if (same(name, "template"))
        return read_template(m, idx - 1, section, value);
    tfp_printf("%s: Unknown key: %s\n", section, name);
    return 0;
}

// Works like handle_channel, with the name and the template as the two keys a virtual channel has.
// The template goes behind those of the outputs.
int handle_virtchan(struct Model *m, const char *section, const char *name, const char *value)
{
    u8 idx = (u8)atoi(section + sizeof(SECTION_VIRTUAL) - 1);
    if (idx == 0) {
        tfp_printf("Unknown Virtual Channel: %s\n", section);
        return 0;
    }
    if (idx > NUM_VIRT_CHANNELS) {
        tfp_printf("%s: Only %d virtual channels are supported\n", section, NUM_VIRT_CHANNELS);
        return 1;
    }
    if (same(name, "name")) {
        copy_name(m->virtname[idx - 1], value, sizeof(m->virtname[0]));
        return 1;
    }
    if (same(name, "template"))
        return read_template(m, NUM_OUT_CHANNELS + idx - 1, section, value);
    tfp_printf("%s: Unknown key: %s\n", section, name);
    return 0;
}

// Applies one key of a [trimN] section to trims[N - 1], with the same treatment of missing and
// surplus numbers as for channels.
int handle_trim(struct Model *m, const char *section, const char *name, const char *value)
{
    u8 idx = (u8)atoi(section + sizeof(SECTION_TRIM) - 1);
    if (idx == 0) {
        tfp_printf("Unknown Trim: %s\n", section);
        return 0;
    }
    if (idx > NUM_TRIMS) {
        tfp_printf("%s: Only %d trims are supported\n", section, NUM_TRIMS);
        return 1;
    }
    struct Trim *trim = &m->trims[idx - 1];
    if (assign_int(trim, _sectrim, NUM_STR_ELEMS(_sectrim), section, name, value))
        return 1;
    if (same(name, "switch")) {
        char str[NAME_LEN];
        // The switch is matched by its abbreviated name, unlike "src", because the writer saves it
        // that way. A name that matches nothing leaves trim->sw unchanged and prints no message.
        for (unsigned i = 0; i < NUM_SOURCES; i++) {
            if (mapstrcasecmp(INPUT_SourceNameAbbrevSwitchReal(str, i), value) == 0) {
                trim->sw = (u8)i;
                break;
            }
        }
        return 1;
    }
    if (same(name, "value")) {
        parse_int_list(value, trim->value, 3, LIST_S8);
        return 1;
    }
    tfp_printf("%s: Unknown trim setting: %s\n", section, name);
    return 0;
}

// Returns 1 or 0 when the key was taken, -1 to go on to the catch-all.
int handle_ppmin(struct Model *m, const char *section, const char *name, const char *value, int value_int)
{
    // num_ppmin packs the mode into bits 6 and 7 and the channel count into bits 0 to 5. "stick"
    // with 8 channels is (2 << 6) | 8 = 136. Both keys preserve the other's bits, so they may come
    // in either order.
    if (same(name, "num_channels")) {
        m->num_ppmin = (u8)((m->num_ppmin & 0xC0) | (value_int & 0x3F));
        return 1;
    }
    if (same(name, "mode")) {
        int i = find_name(PPMIN_MODE_VAL, NUM_STR_ELEMS(PPMIN_MODE_VAL), value, mapstrcasecmp);
        if (i >= 0)
            m->num_ppmin = (u8)((m->num_ppmin & 0x3F) | (i << 6));
        return 1;
    }
    // The writer leaves out a pulse width of 0 (the key's omit value), so a 0
    // read back means "not given": keep the default instead of a width that
    // would turn into a different value at the next save.
    if ((strcasecmp(name, "centerpw") == 0 || strcasecmp(name, "deltapw") == 0) && value_int == 0)
        return 1;
    if (assign_int(m, _secppm, NUM_STR_ELEMS(_secppm), section, name, value))
        return 1;
    // "map3" sets ppm_map[2]. Numbers outside the table are ignored without a message.
    if (starts_with(name, "map")) {
        int idx = atoi(name + 3);
        if (idx < 1 || idx > NUM_PPM_CHANNELS)
            return 1;
        u8 src = get_source(section, value);
        // The meaning of an entry depends on the mode: in PPM_IN_TRAIN1 it is a channel index with
        // -1 for none, otherwise a source number. The "mode" line must therefore be read before
        // the map lines, which is the order the writer uses.
        if ((m->num_ppmin >> 6) == PPM_IN_TRAIN1)
            m->ppm_map[idx - 1] = (s8)(src < NUM_INPUTS + 1 ? -1 : src - (NUM_INPUTS + 1));
        else
            m->ppm_map[idx - 1] = (s8)src;
        return 1;
    }
    return -1;
}

// Box source of a main-page element: 1..4 timers, 5..62 telemetry, 63.. channel sources.
u8 get_box_source(const char *section, const char *name)
{
    char str[NAME_LEN];
    // Timer and telemetry names are tried before sources; get_source comes last because it prints
    // a message when it finds nothing.
    for (u8 i = 0; i < NUM_TIMERS; i++)
        if (mapstrcasecmp(TIMER_Name(str, i), name) == 0)
            return (u8)(i + 1);
    for (int id = 1; id <= 58; id++) {
        const char *t = TELEMETRY_Name(str, id);
        if (t[0] && mapstrcasecmp(t, name) == 0)
            return (u8)(id + 4);
    }
    u8 src = get_source(section, name);
    // Adding 35 places the channel sources right after the telemetry numbers. Inputs have no box
    // number and give 0.
    return src >= NUM_INPUTS + 1 ? (u8)(src + 35) : 0;
}

// Writes the mixers that feed channel dest, in table order, and adds their count to *written so
// that the caller knows whether a blank separator line is due.
void write_mixers(FILE *fh, const struct Model *m, int dest, int *written)
{
    char str[NAME_LEN];
    for (int i = 0; i < NUM_MIXERS; i++) {
        const struct Mixer *mix = &m->mixers[i];
        // The inversion bit is masked off, so an inverted "None" counts as an empty entry too.
        if (!(mix->src & 0x7f) || mix->dest != dest)
            continue;
        (*written)++;
        fprintf(fh, "[%s]\n", SECTION_MIXER);
        // "src" has to be the first key, since the reader starts a new mixer when it meets it.
        fprintf(fh, "%s=%s\n", "src", src_name(str, mix->src));
        fprintf(fh, "%s=%s\n", "dest", src_name(str, (unsigned)mix->dest + NUM_INPUTS + 1));
        write_int(fh, mix, _secmixer, NUM_STR_ELEMS(_secmixer));
        if (!(mix->flags & 0x10))
            fprintf(fh, "%s=%d\n", "usetrim", 0);
        unsigned mux = mix->flags & 0x0f;
        // MUX_REPLACE is left out, and so is a number that has no name in the table.
        if (mux != MUX_REPLACE && mux < MUX_LAST)
            fprintf(fh, "%s=%s\n", "muxtype", MIXER_MUXTYPE_VAL[mux]);
        unsigned ctype = mix->curve.type & 0x7f;
        if (ctype != CURVE_NONE && ctype <= CURVE_13POINT) {
            fprintf(fh, "%s=%s\n", "curvetype", MIXER_CURVETYPE_VAL[ctype]);
            // The point count depends on the curve type; it is held to the size of the array
            // before the loop reads from it.
            int n = CURVE_NumPoints(&mix->curve);
            if (n > MAX_POINTS)
                n = MAX_POINTS;
            if (n > 0) {
                fprintf(fh, "%s=", "points");
                for (int j = 0; j < n; j++)
                    fprintf(fh, j ? ",%d" : "%d", mix->curve.points[j]);
                fprintf(fh, "\n");
            }
            if (mix->curve.type & CURVE_SMOOTHING)
                fprintf(fh, "%s=%d\n", "smooth", 1);
        }
    }
}

// Writes the main-page elements and quickpages. Numbers that layout_ini_handler shifts or moves
// between fields while reading are turned back here, so a change to one line format has to be made
// in both.
void write_layout(FILE *fh, const struct Model *m)
{
    char str[NAME_LEN];
    fprintf(fh, "[%s]\n", SECTION_GUI);
    for (int i = 0; i < NUM_ELEMS; i++) {
        const struct elem *e = &m->pagecfg2.elem[i];
        // Elements fill the array from the front, so the first unused entry ends the list.
        if (!ELEM_USED(*e))
            break;
        int type = ELEM_TYPE(*e);
        int x = ELEM_X(*e), y = ELEM_Y(*e);
        const char *name = GetElemName(type);
        switch (type) {
        case ELEM_SMALLBOX:
        case ELEM_BIGBOX:
            fprintf(fh, "%s=%d,%d,%s\n", name, x, y, GetBoxSourceReal(str, e->src));
            break;
        case ELEM_TOGGLE:
            // The line has five numbers and then the switch name. For a two-position switch the
            // third extra value is written as 0, whatever is stored.
            fprintf(fh, "%s=%d,%d,%d,%d,%d,%s\n", name, x, y, e->extra[0], e->extra[1],
                    INPUT_NumSwitchPos(e->src) == 2 ? 0 : e->extra[2],
                    (e->src & 0x7f) < NUM_SOURCES ? INPUT_SourceNameAbbrevSwitchReal(str, e->src) : "None");
            break;
        case ELEM_BAR:
            // Bars store channel sources less 27; adding it again gives the number that src_name
            // expects.
            fprintf(fh, "%s=%d,%d,%s\n", name, x, y, src_name(str, (unsigned)e->src + 27));
            break;
        case ELEM_VTRIM:
        case ELEM_HTRIM:
            // For trims the third number is the source itself, not a name.
            fprintf(fh, "%s=%d,%d,%d\n", name, x, y, e->src);
            break;
        case ELEM_MODELICO:
        case ELEM_BATTERY:
        case ELEM_TXPOWER:
            fprintf(fh, "%s=%d,%d\n", name, x, y);
            break;
        default:
            break;
        }
    }
    // Page 0 means that no quickpage is set. The keys count from 1, so entry 0 is saved as
    // "quickpage1".
    for (int i = 0; i < NUM_QUICKPAGES; i++)
        if (m->pagecfg2.quickpage[i])
            fprintf(fh, "%s%d=%s\n", "quickpage", i + 1, PAGE_GetName(m->pagecfg2.quickpage[i]));
}

// Writes the whole model as text, leaving out most values that equal their defaults. Some of the
// order matters to the reader: the protocol comes before its options, "src" opens a mixer, and the
// PPM mode precedes the map. CONFIG_WriteModel turns translation off around this call, so the
// names from other modules come out untranslated.
void write_model(FILE *fh, const struct Model *m)
{
    char str[NAME_LEN];
    // top level
    fprintf(fh, "%s=%s\n", "name", m->name);
    write_int(fh, m, _secnone, NUM_STR_ELEMS(_secnone));
    fprintf(fh, "%s=%s\n", "mixermode", STDMIXER_ModeName(m->mixer_mode));
    // The stored icon is a path, while the file holds the bare name: "modelico/heli.bmp" is saved
    // as "heli.bmp". A text shorter than the prefix is written as it stands.
    if (m->icon[0])
        fprintf(fh, "%s=%s\n", "icon", m->icon + (strlen(m->icon) >= ICON_PREFIX_LEN ? ICON_PREFIX_LEN : 0));
    if (m->type != MODELTYPE_HELI && m->type < array_size(MODEL_TYPE_VAL))
        fprintf(fh, "%s=%s\n", "type", MODEL_TYPE_VAL[m->type]);

    // radio
    fprintf(fh, "[%s]\n", SECTION_RADIO);
    // A number outside the table falls back to the first protocol name, so the lookup stays within
    // the array.
    fprintf(fh, "%s=%s\n", "protocol", m->protocol < PROTOCOL_COUNT ? ProtocolNames[m->protocol] : ProtocolNames[0]);
    write_int(fh, m, _secradio, NUM_STR_ELEMS(_secradio));
    fprintf(fh, "%s=%s\n", "tx_power", RADIO_TX_POWER_VAL[m->tx_power < NUM_TX_POWER ? m->tx_power : TXPOWER_150mW]);
    fprintf(fh, "\n");

    // protocol options
    const char **opts = PROTOCOL_GetOptions();
    // The options belong to the protocol currently loaded. Without any, the whole section is left
    // out.
    if (opts && opts[0]) {
        fprintf(fh, "[%s]\n", SECTION_PROTO_OPTS);
        for (int i = 0; i < NUM_PROTO_OPTS; i++) {
            int pos = option_index(opts, i);
            if (pos < 0)
                break;
            int nvals;
            const char *const *vals = &opts[pos + 1];
            if (option_is_numeric(vals, &nvals))
                fprintf(fh, "%s=%d\n", opts[pos], m->proto_opts[i]);
            else if (m->proto_opts[i] >= 0 && m->proto_opts[i] < nvals)
                fprintf(fh, "%s=%s\n", opts[pos], vals[m->proto_opts[i]]);
        }
        fprintf(fh, "\n");
    }

    // output channels and their mixers
    struct Limit default_limit;
    // The comparison below covers whole structures including any padding, so the bytes that
    // MIXER_SetDefaultLimit does not set must be zero.
    memset(&default_limit, 0, sizeof(default_limit));
    MIXER_SetDefaultLimit(&default_limit);
    for (int i = 0; i < NUM_OUT_CHANNELS; i++) {
        const struct Limit *limit = &m->limits[i];
        int written = 0;
        // The section appears when a limit differs from its default or a template is set. Mixers
        // are written in either case, as each names its destination itself.
        if (memcmp(limit, &default_limit, sizeof(default_limit)) != 0 || m->templates[i] != MIXERTEMPLATE_NONE) {
            fprintf(fh, "[%s%d]\n", SECTION_CHANNEL, i + 1);
            if (limit->flags & CH_REVERSE)
                fprintf(fh, "%s=%d\n", "reverse", 1);
            write_int(fh, limit, _seclimit, NUM_STR_ELEMS(_seclimit));
            if (limit->flags & CH_FAILSAFE_EN)
                fprintf(fh, "%s=%d\n", "failsafe", limit->failsafe);
            // "min" turns its sign here: a stored 150 is saved as -150, and handle_channel negates
            // it again.
            if (limit->min != default_limit.min)
                fprintf(fh, "%s=%d\n", "min", -(int)limit->min);
            if (m->templates[i] != MIXERTEMPLATE_NONE && m->templates[i] < array_size(CHAN_TEMPLATE_VAL))
                fprintf(fh, "%s=%s\n", "template", CHAN_TEMPLATE_VAL[m->templates[i]]);
            write_mixers(fh, m, i, &written);
            fprintf(fh, "\n");
        } else {
            // A channel with default settings and no mixers leaves nothing in the file, not even a
            // blank line.
            write_mixers(fh, m, i, &written);
            if (written)
                fprintf(fh, "\n");
        }
    }

    // virtual channels and their mixers
    for (int i = 0; i < NUM_VIRT_CHANNELS; i++) {
        u8 tmpl = m->templates[NUM_OUT_CHANNELS + i];
        int written = 0;
        if (m->virtname[i][0] || tmpl != MIXERTEMPLATE_NONE) {
            fprintf(fh, "[%s%d]\n", SECTION_VIRTUAL, i + 1);
            // The precision keeps the output within the field even if no terminating zero is found
            // there.
            if (m->virtname[i][0])
                fprintf(fh, "%s=%.*s\n", "name", (int)sizeof(m->virtname[i]), m->virtname[i]);
            if (tmpl != MIXERTEMPLATE_NONE && tmpl < array_size(CHAN_TEMPLATE_VAL))
                fprintf(fh, "%s=%s\n", "template", CHAN_TEMPLATE_VAL[tmpl]);
        }
        write_mixers(fh, m, NUM_OUT_CHANNELS + i, &written);
        if (written)
            fprintf(fh, "\n");
    }

    // PPM input
    unsigned ppm_mode = m->num_ppmin >> 6;
    if (ppm_mode != PPM_IN_OFF) {
        fprintf(fh, "[%s]\n", SECTION_PPMIN);
        fprintf(fh, "%s=%s\n", "mode", PPMIN_MODE_VAL[ppm_mode]);
        fprintf(fh, "%s=%d\n", "num_channels", m->num_ppmin & 0x3F);
        // PPM_IN_SOURCE mode uses neither the switch nor the channel map, so both are left out.
        if (ppm_mode != PPM_IN_SOURCE)
            fprintf(fh, "%s=%s\n", "switch", src_name(str, m->train_sw));
        write_int(fh, m, _secppm, NUM_STR_ELEMS(_secppm));
        if (ppm_mode != PPM_IN_SOURCE) {
            for (int i = 0; i < NUM_PPM_CHANNELS; i++) {
                // -1 marks an input channel that is not mapped; clear_model sets the entries to
                // it, so an absent key reads back as unmapped.
                if (m->ppm_map[i] == -1)
                    continue;
                // In PPM_IN_TRAIN1 mode the entry is a channel index, and adding NUM_INPUTS + 1
                // makes it a source number: index 0 is the first output channel. The other mapped
                // mode stores the source number directly.
                unsigned src = ppm_mode == PPM_IN_TRAIN1 ? (u8)(m->ppm_map[i] + NUM_INPUTS + 1) : (u8)m->ppm_map[i];
                fprintf(fh, "%s%d=%s\n", "map", i + 1, src_name(str, src));
            }
        }
        fprintf(fh, "\n");
    }

    // trims
    for (int i = 0; i < NUM_TRIMS; i++) {
        const struct Trim *trim = &m->trims[i];
        // A trim without a source is not saved, and neither are its other settings.
        if (!trim->src)
            continue;
        fprintf(fh, "[%s%d]\n", SECTION_TRIM, i + 1);
        fprintf(fh, "%s=%s\n", "src",
                (trim->src >= 1 && trim->src <= 4) ? tx_stick_names[trim->src - 1] : src_name(str, trim->src));
        write_int(fh, trim, _sectrim, NUM_STR_ELEMS(_sectrim));
        if (trim->sw)
            fprintf(fh, "%s=%s\n", "switch",
                    (trim->sw & 0x7f) < NUM_SOURCES ? INPUT_SourceNameAbbrevSwitchReal(str, trim->sw) : "None");
        if (trim->value[0] || trim->value[1] || trim->value[2])
            fprintf(fh, "%s=%d,%d,%d\n", "value", trim->value[0], trim->value[1], trim->value[2]);
    }

    // swash
    if (m->swash_type != SWASH_TYPE_NONE) {
        fprintf(fh, "[%s]\n", SECTION_SWASH);
        fprintf(fh, "%s=%s\n", "type", MIXER_SwashType(m->swash_type));
        // Bits 0, 1 and 2 stand for elevator, aileron and collective, in the order of inv_keys in
        // read_swash.
        if (m->swash_invert & 0x01)
            fprintf(fh, "%s=1\n", "ele_inv");
        if (m->swash_invert & 0x02)
            fprintf(fh, "%s=1\n", "ail_inv");
        if (m->swash_invert & 0x04)
            fprintf(fh, "%s=1\n", "col_inv");
        write_int(fh, m, _secswash, NUM_STR_ELEMS(_secswash));
    }

    // timers
    for (int i = 0; i < NUM_TIMERS; i++) {
        const struct Timer *timer = &m->timer[i];
        // A stopwatch without a source is the cleared state of a timer, so nothing needs saving.
        if (!timer->src && timer->type == TIMER_STOPWATCH)
            continue;
        fprintf(fh, "[%s%d]\n", SECTION_TIMER, i + 1);
        if (timer->type != TIMER_STOPWATCH && timer->type < TIMER_LAST)
            fprintf(fh, "%s=%s\n", "type", TIMER_TYPE_VAL[timer->type]);
        // This covers the two source keys; the table marks "time" and "val" as written by hand
        // below.
        write_int(fh, timer, _sectimer, NUM_STR_ELEMS(_sectimer));
        if ((timer->type == TIMER_COUNTDOWN || timer->type == TIMER_COUNTDOWN_PROP) && timer->timer)
            fprintf(fh, "%s=%d\n", "time", timer->timer);
        // The running value is kept in the file for permanent timers alone.
        if (timer->type == TIMER_PERMANENT && timer->val)
            fprintf(fh, "%s=%d\n", "val", (int)timer->val);
    }

    // telemetry alarms
    for (int i = 0; i < NUM_TELEM_ALARMS; i++) {
        // Source 0 means that the alarm is not in use; its limit and direction are then dropped.
        if (!m->telem_alarm[i])
            continue;
        fprintf(fh, "[%s%d]\n", SECTION_TELEMALARM, i + 1);
        fprintf(fh, "%s=%s\n", "source", TELEMETRY_ShortName(str, m->telem_alarm[i]));
        if (m->telem_flags & (1 << i))
            fprintf(fh, "%s=%d\n", "above", 1);
        fprintf(fh, "%s=%d\n", "value", (int)m->telem_alarm_val[i]);
    }

    // data logger
    fprintf(fh, "[%s]\n", SECTION_DATALOG);
    fprintf(fh, "%s=%s\n", "switch", src_name(str, m->datalog.enable));
    fprintf(fh, "%s=%s\n", "rate", DATALOG_RateString(m->datalog.rate));
    // One line is written per logged item. The items form a bit field, eight to a byte: item 10 is
    // bit 2 of source[1].
    for (int i = 0; i < DLOG_NUM_ITEMS; i++)
        if (m->datalog.source[i / 8] & (1 << (i % 8)))
            fprintf(fh, "%s=%s\n", "source", DATALOG_Source(str, i));

    // safety
    fprintf(fh, "[%s]\n", SECTION_SAFETY);
    for (int i = 0; i < NUM_SOURCES; i++) {
        // An absent key reads back as SAFE_NONE from the cleared table. A number past SAFE_MAX has
        // no name and is skipped too.
        if (m->safety[i] == SAFE_NONE || m->safety[i] > SAFE_MAX)
            continue;
        // Entry 0 has no source of its own and is saved as "Auto", which read_safety maps back to
        // 0.
        fprintf(fh, "%s=%s\n", i == 0 ? "Auto" : src_name(str, (unsigned)i), SAFETY_VAL[m->safety[i]]);
    }

    write_layout(fh, m);
}

}  // namespace

// ---------------------------------------------------------------- public functions
int mapstrcasecmp(const char *s1, const char *s2)
{
    // Compares names without regard to case and with space and underscore taken as equal, so
    // "Full_Range" in a file matches "full range". Returns 0 for a match, otherwise -1 or 1 from
    // the first characters that differ.
    for (int i = 0;; i++) {
        signed char a = (signed char)s1[i];
        signed char b = (signed char)s2[i];
        // 'a' is 0x61 and 'A' is 0x41, 32 apart; the larger of the two must be at least 0x61 for
        // the pair to count as one letter.
        bool same = a == b || (a > b ? (a >= 0x61 && a - b == 32) : (b >= 0x61 && b - a == 32))
                    || (a == ' ' && b == '_') || (a == '_' && b == ' ');
        if (!same)
            return a < b ? -1 : 1;
        // Both texts end here together, since the characters were just found equal.
        if (a == '\0')
            return 0;
    }
}

// Packs position and type into three bytes, lowest byte first: x in bits 0 to 8, y in bits 9 to
// 17, type in bits 18 to 21. For x = 10, y = 20 and type = 1 the value is 0x4280A, stored as 0x0A,
// 0x28, 0x04. Larger coordinates lose their upper bits. The source and extra fields are left to
// the caller.
void CONFIG_SetElem(struct elem *elem, u16 x, u16 y, unsigned type)
{
    const u32 blob = ((u32)x & 0x1ff) | (((u32)y & 0x1ff) << 9) | ((u32)(type & 0x0f) << 18);
    elem->blob[0] = (u8)blob;
    elem->blob[1] = (u8)(blob >> 8);
    elem->blob[2] = (u8)(blob >> 16);
}

// Puts Model into the state that a model file is read on top of. With full set, everything is
// zeroed first; otherwise mixers, templates, trims and swash type are cleared, while name, icon,
// timers and page layout stay. The defaults below are applied in both cases.
void clear_model(u8 full)
{
    if (full) {
        memset(&Model, 0, sizeof(Model));
    } else {
        memset(Model.mixers, 0, sizeof(Model.mixers));
        memset(Model.templates, 0, sizeof(Model.templates));
        memset(Model.trims, 0, sizeof(Model.trims));
        Model.swash_type = SWASH_TYPE_NONE;
        Model.swash_invert = 0;
    }
    Model.mixer_mode = MIXER_ADVANCED;
    Model.swashmix[0] = 60;
    Model.swashmix[1] = 60;
    Model.swashmix[2] = 60;
    // Free mixers get these values in advance, so a mixer started by a "src" line has them even
    // when the file names neither "scalar" nor "usetrim".
    for (int i = 0; i < NUM_MIXERS; i++) {
        Model.mixers[i].scalar = 100;
        Model.mixers[i].flags |= 0x10;
    }
    for (int i = 0; i < NUM_OUT_CHANNELS; i++)
        MIXER_SetDefaultLimit(&Model.limits[i]);
    for (int i = 0; i < NUM_TRIMS; i++)
        Model.trims[i].step = 1;
    // 0 would be a valid channel index, so the unmapped state needs its own value.
    for (int i = 0; i < NUM_PPM_CHANNELS; i++)
        Model.ppm_map[i] = -1;
    Model.ppmin_centerpw = 1500;
    Model.ppmin_deltapw = 400;
}

// Builds the icon path from a bare file name. dst must have the size of Model.icon; a name too
// long for it is cut, which read_top prevents by checking the length first.
void CONFIG_ParseIconName(char *dst, const char *name)
{
    tfp_snprintf(dst, sizeof(Model.icon), "%s%s", ICON_PREFIX, name);
}

// Handles one line of a layout, either from a "gui-" section of a model file or from a separate
// layout file. Elements are appended to the first unused slot, so the order of the lines is the
// order on the page. Most lines that cannot be used are dropped with 1 as the result, so a bad
// element does not fail the file.
int layout_ini_handler(void *user, const char *section, const char *name, const char *value)
{
    struct Model *m = static_cast<struct Model *>(user);
    CLOCK_ResetWatchdog();
    // This comes before the section check, so quickpages are accepted whatever the screen size in
    // the section name.
    if (starts_with(name, "quickpage")) {
        char c = name[sizeof("quickpage") - 1];
        // One digit is examined: "quickpage2" gives '2' and sets entry 1.
        if (c < '1' || c > '0' + NUM_QUICKPAGES) {
            tfp_printf("%s: Only %d quickpages are supported\n", section, NUM_QUICKPAGES);
            return 1;
        }
        int idx = c - '1';
        int num = PAGE_GetNumPages();
        for (int i = 0; i < num; i++) {
            const char *page = PAGE_GetName(i);
            // Pages without a name cannot be chosen, even by an empty value.
            if (page[0] && mapstrcasecmp(page, value) == 0) {
                m->pagecfg2.quickpage[idx] = (u8)i;
                return 1;
            }
        }
        tfp_printf("%s: Unknown page '%s' for quickpage%d\n", section, value, idx + 1);
        return 1;
    }
    // Elements meant for another screen size are ignored quietly.
    if (strcasecmp(section, SECTION_GUI) != 0)
        return 1;
    int slot = 0;
    while (slot < NUM_ELEMS && ELEM_USED(m->pagecfg2.elem[slot]))
        slot++;
    if (slot == NUM_ELEMS) {
        tfp_printf("No free element available (max = %d)\n", NUM_ELEMS);
        return 1;
    }
    int type;
    for (type = 0; type < NUM_LAYOUT_TYPES; type++)
        if (mapstrcasecmp(GetElemName(type), name) == 0)
            break;
    if (type == NUM_LAYOUT_TYPES)
        return 1;
    s16 num[5] = {0, 0, 0, 0, 0};
    const char *ptr;
    // At most five numbers are taken; ptr is left at the text that follows them. Numbers not given
    // stay 0 from the initialisation above.
    int count = parse_partial_int_list(value, num, 5, LIST_S16, &ptr);
    if (count < 2) {
        tfp_printf("Could not parse coordinates from %s=%s\n", name, value);
        return 1;
    }
    u8 src = 0;
    switch (type) {
    case ELEM_SMALLBOX:
    case ELEM_BIGBOX:
        // Exactly two numbers must stand before the name: in "10,20,Timer1" reading stops at the
        // 'T', and ptr is the source name.
        if (count != 2)
            return 1;
        src = get_box_source(section, ptr);
        break;
    case ELEM_BAR: {
        if (count != 2)
            return 1;
        u8 s = get_source(section, ptr);
        // Bars accept channel sources and store them less 27; an input or an unknown name gives 0.
        // write_layout adds the 27 again.
        src = s >= NUM_INPUTS + 1 ? (u8)(s - 27) : 0;
        break;
    }
    case ELEM_TOGGLE: {
        if (count != 5)
            return 1;
        // When five numbers have been read, ptr still rests on the comma after the fifth.
        if (*ptr == ',')
            ptr++;
        char str[NAME_LEN];
        for (unsigned i = 0; i < NUM_SOURCES; i++) {
            if (mapstrcasecmp(INPUT_SourceNameAbbrevSwitchReal(str, i), ptr) == 0) {
                src = (u8)i;
                break;
            }
        }
        break;
    }
    case ELEM_VTRIM:
    case ELEM_HTRIM:
        // The third number is the trim's source. It is cleared afterwards so that it does not also
        // end up in extra[0].
        src = (u8)num[2];
        num[2] = 0;
        break;
    default:
        break;
    }
    // The slot is first touched here, after the checks, so a rejected line leaves no half-filled
    // element behind.
    struct elem *e = &m->pagecfg2.elem[slot];
    CONFIG_SetElem(e, (u16)num[0], (u16)num[1], type);
    e->src = src;
    e->extra[0] = (u8)num[2];
    e->extra[1] = (u8)num[3];
    e->extra[2] = (u8)num[4];
    return 1;
}

namespace {

// The section readers below return 1 for a key taken, 0 for a line refused
// with its own message, and NOT_MINE when the key belongs to no known section
// (the caller then reports the section as unknown).
constexpr int NOT_MINE = -1;

// The top section: name, numeric keys, mixer mode, icon, type, template, automap.
int read_top(struct Model *m, const char *section, const char *name, const char *value)
{
    if (same(name, "name")) {
        copy_name(m->name, value, sizeof(m->name) - 1);
        return 1;
    }
    if (assign_int(m, _secnone, NUM_STR_ELEMS(_secnone), section, name, value))
        return 1;
    if (same(name, "mixermode")) {
        // The mode names come from the mixer module, so both modes are asked for theirs. An
        // unknown name leaves the mode as it was.
        for (int i = MIXER_ADVANCED; i <= (int)MIXER_STANDARD; i++) {
            if (same(value, STDMIXER_ModeName(i))) {
                m->mixer_mode = (MixerMode)i;
                break;
            }
        }
        return 1;
    }
    if (same(name, "icon")) {
        // The value becomes part of a path, so it is checked as a file name before it is used.
        if (!safe_file_name(current_file, name, value))
            return 0;
        // A longer name would be cut by CONFIG_ParseIconName and point to another file, so it is
        // refused instead.
        if (strlen(value) > MAX_ICON_NAME) {
            tfp_printf("%s: Refused %s '%s': a file name may have at most %d characters\n", current_file, name,
                       value, (int)MAX_ICON_NAME);
            return 0;
        }
        CONFIG_ParseIconName(m->icon, value);
        return 1;
    }
    if (same(name, "type")) {
        int i = find_name(MODEL_TYPE_VAL, NUM_STR_ELEMS(MODEL_TYPE_VAL), value, strcasecmp);
        if (i < 0)
            return 0;
        m->type = (ModelType)i;
        return 1;
    }
    // The key is accepted without effect at the top level.
    if (same(name, "template"))
        return 1;
    if (same(name, "automap")) {
        auto_map = (u8)atoi(value);
        return 1;
    }
    return NOT_MINE;
}

// [radio]: the protocol (loaded at once, so that its options can be read), numeric keys, power.
int read_radio(struct Model *m, const char *section, const char *name, const char *value)
{
    if (same(name, "protocol")) {
        int i = find_name(ProtocolNames, PROTOCOL_COUNT, value, strcasecmp);
        if (i < 0) {
            tfp_printf("Unknown protocol: %s\n", value);
            return 1;
        }
        // The number has to be in place before PROTOCOL_Load runs. An unknown name returns earlier
        // and leaves the protocol already set in force.
        m->protocol = (Protocols)i;
        PROTOCOL_Load(1);
        return 1;
    }
    if (assign_int(m, _secradio, NUM_STR_ELEMS(_secradio), section, name, value))
        return 1;
    if (same(name, "tx_power")) {
        int i = find_name(RADIO_TX_POWER_VAL, NUM_TX_POWER, value, strcasecmp);
        if (i < 0) {
            tfp_printf("Unknown Tx power: %s\n", value);
            return 1;
        }
        m->tx_power = (TxPower)i;
        return 1;
    }
    tfp_printf("Unknown Radio Key: %s\n", name);
    return 0;
}

// [protocol_opts]: an option of the loaded protocol by name; a number or one of its value strings.
int read_protocol_option(struct Model *m, const char *name, const char *value)
{
    const char **opts = PROTOCOL_GetOptions();
    // For a protocol without options the lines are accepted and ignored; an option name that a
    // protocol does not have gives 0 further down.
    if (!opts || !opts[0])
        return 1;
    for (int i = 0; i < NUM_PROTO_OPTS; i++) {
        int pos = option_index(opts, i);
        if (pos < 0)
            break;
        if (mapstrcasecmp(opts[pos], name) != 0)
            continue;
        int nvals;
        const char *const *vals = &opts[pos + 1];
        if (option_is_numeric(vals, &nvals)) {
            // Numeric options store the number itself, without a range check here.
            m->proto_opts[i] = (s16)atoi(value);
            return 1;
        }
        for (int j = 0; j < nvals; j++) {
            // Other options store the position of the matching string, so the second value is
            // saved in the model as 1.
            if (mapstrcasecmp(vals[j], value) == 0) {
                m->proto_opts[i] = (s16)j;
                return 1;
            }
        }
        tfp_printf("Unknown protocol option '%s' for '%s'\n", value, opts[pos]);
        return 1;
    }
    return 0;
}

// [swash]: the swash type, the three inversions and the mix amounts.
int read_swash(struct Model *m, const char *section, const char *name, const char *value)
{
    if (same(name, "type")) {
        for (unsigned i = SWASH_TYPE_NONE; i < SWASH_TYPE_LAST; i++) {
            if (same(value, MIXER_SwashType(i))) {
                m->swash_type = (SwashType)i;
                return 1;
            }
        }
        tfp_printf("%s: Unknown swash_type: %s\n", section, value);
        return 1;
    }
    // The order gives the bit: "col_inv" is entry 2 and sets 1 << 2 = 0x04, the mask write_model
    // tests.
    static const char *const inv_keys[] = {"ele_inv", "ail_inv", "col_inv"};
    for (int i = 0; i < 3; i++) {
        if (same(name, inv_keys[i])) {
            // A value of 0 leaves the bit as it is; the bits start out cleared by clear_model.
            if (atoi(value))
                m->swash_invert |= (u8)(1 << i);
            return 1;
        }
    }
    if (assign_int(m, _secswash, NUM_STR_ELEMS(_secswash), section, name, value))
        return 1;
    return NOT_MINE;
}

// [timerN]: the type and the numeric keys of timer N.
int read_timer(struct Model *m, const char *section, const char *name, const char *value)
{
    // "timer2" addresses timer[1]. A missing number yields 0 and refuses the line.
    u8 idx = (u8)atoi(section + sizeof(SECTION_TIMER) - 1);
    if (idx == 0) {
        tfp_printf("Unknown Timer: %s\n", section);
        return 0;
    }
    if (idx > NUM_TIMERS) {
        tfp_printf("%s: Only %d timers are supported\n", section, NUM_TIMERS);
        return 1;
    }
    struct Timer *timer = &m->timer[idx - 1];
    if (same(name, "type")) {
        int i = find_name(TIMER_TYPE_VAL, TIMER_LAST, value, strcasecmp);
        if (i < 0) {
            tfp_printf("%s: Unknown timer type: %s\n", section, value);
            return 1;
        }
        timer->type = (TimerType)i;
        return 1;
    }
    // "time" and "val" are taken here too: their READ_ONLY mark concerns the writer, not the
    // reader.
    if (assign_int(timer, _sectimer, NUM_STR_ELEMS(_sectimer), section, name, value))
        return 1;
    return NOT_MINE;
}

// [telemalarmN]: the telemetry value alarm N watches, its direction and its limit.
int read_telem_alarm(struct Model *m, const char *section, const char *name, const char *value)
{
    u8 idx = (u8)atoi(section + sizeof(SECTION_TELEMALARM) - 1);
    if (idx == 0) {
        tfp_printf("Unknown Telem-alarm: %s\n", section);
        return 0;
    }
    if (idx > NUM_TELEM_ALARMS) {
        tfp_printf("%s: Only %d telemetry alarms are supported\n", section, NUM_TELEM_ALARMS);
        return 1;
    }
    if (same(name, "source")) {
        char str[NAME_LEN];
        int num = TELEMETRY_GetNumTelemSrc();
        // Telemetry numbers start at 1, since 0 in telem_alarm means that the alarm is unused.
        for (int id = 1; id <= num; id++) {
            const char *t = TELEMETRY_ShortName(str, id);
            if (t[0] && strcasecmp(t, value) == 0) {
                m->telem_alarm[idx - 1] = (u8)id;
                return 1;
            }
        }
        tfp_printf("%s: Unknown telemetry src: %s\n", section, value);
        return 0;
    }
    if (same(name, "above")) {
        // The directions share one field with a bit per alarm: alarm 3 uses 1 << 2 = 0x04.
        if (atoi(value))
            m->telem_flags |= (u8)(1 << (idx - 1));
        else
            m->telem_flags &= (u8)~(1 << (idx - 1));
        return 1;
    }
    if (same(name, "value")) {
        m->telem_alarm_val[idx - 1] = atoi(value);
        return 1;
    }
    return NOT_MINE;
}

// [datalog]: the enable switch, the rate and one logged item per "source" line; unknown keys are ignored.
int read_datalog(struct Model *m, const char *section, const char *name, const char *value)
{
    if (same(name, "switch")) {
        m->datalog.enable = get_source(section, value);
    } else if (same(name, "rate")) {
        // The loop covers the five rates; a name that matches none keeps the rate set before.
        for (int i = 0; i < 5; i++) {
            if (mapstrcasecmp(DATALOG_RateString(i), value) == 0) {
                m->datalog.rate = (u8)i;
                break;
            }
        }
    } else if (same(name, "source")) {
        char str[NAME_LEN];
        for (int i = 0; i < DLOG_NUM_ITEMS; i++) {
            const char *item = DATALOG_Source(str, i);
            if (item[0] && mapstrcasecmp(item, value) == 0) {
                // Lines add up, since a bit is set and the others are left alone; the bits of
                // earlier lines survive.
                m->datalog.source[i / 8] |= (u8)(1 << (i % 8));
                break;
            }
        }
    }
    return 1;
}

// [safety]: "auto" (the throttle check) or a source name, with its safe position.
int read_safety(struct Model *m, const char *section, const char *name, const char *value)
{
    // In this section the key itself is the source name. -1 stands for no usable source, as 0 is
    // taken by "auto".
    int src = -1;
    if (same(name, "auto")) {
        src = 0;
    } else {
        // An unknown name gives 0 here and must not be mistaken for the "auto" entry, hence the
        // test for a nonzero result.
        u8 s = get_source(section, name);
        if (s && !(s & 0x80))   // the table holds no entries for inverted sources
            src = s;
    }
    if (src >= 0) {
        int i = find_name(SAFETY_VAL, NUM_STR_ELEMS(SAFETY_VAL), value, strcasecmp);
        if (i >= 0) {
            m->safety[src] = (u8)i;
            return 1;
        }
    }
    return NOT_MINE;
}

// Hands a line to the reader of its section.
int read_line(struct Model *m, const char *section, const char *name, const char *value)
{
    // Lines ahead of the first section header arrive with an empty section name.
    if (section[0] == '\0')
        return read_top(m, section, name, value);
    if (same(section, SECTION_RADIO))
        return read_radio(m, section, name, value);
    if (same(section, SECTION_PROTO_OPTS))
        return read_protocol_option(m, name, value);
    // Numbered sections are matched by prefix and the others as whole words. No prefix tested here
    // begins another section's name, so the order of the tests does not affect the result.
    if (starts_with(section, SECTION_MIXER))
        return handle_mixer(m, section, name, value, atoi(value));
    if (starts_with(section, SECTION_CHANNEL))
        return handle_channel(m, section, name, value, atoi(value));
    if (starts_with(section, SECTION_VIRTUAL))
        return handle_virtchan(m, section, name, value);
    if (starts_with(section, SECTION_TRIM))
        return handle_trim(m, section, name, value);
    if (same(section, SECTION_SWASH))
        return read_swash(m, section, name, value);
    if (starts_with(section, SECTION_TIMER))
        return read_timer(m, section, name, value);
    if (starts_with(section, SECTION_TELEMALARM))
        return read_telem_alarm(m, section, name, value);
    if (same(section, SECTION_DATALOG))
        return read_datalog(m, section, name, value);
    if (starts_with(section, SECTION_SAFETY))
        return read_safety(m, section, name, value);
    if (starts_with(section, SECTION_GUI_PREFIX))
        return layout_ini_handler(m, section, name, value);
    // handle_ppmin returns -1 for an unknown key, the same value as NOT_MINE, so it is reported
    // like one from the other readers.
    if (same(section, SECTION_PPMIN))
        return handle_ppmin(m, section, name, value, atoi(value));
    return NOT_MINE;
}

}  // namespace

// Callback for a line of a model file; user is the Model being filled. It passes the line to
// read_line and reports as unknown whatever no reader claimed, which includes unknown keys in some
// known sections.
int ini_handler(void *user, const char *section, const char *name, const char *value)
{
    // The watchdog is reset at each line, because reading a long file with its many name searches
    // takes time.
    CLOCK_ResetWatchdog();
    int res = read_line(static_cast<struct Model *>(user), section, name, value);
    if (res != NOT_MINE)
        return res;
    tfp_printf("Unknown Section: '%s'\n", section);
    return 0;
}

// The table maintenance drops mixers of channels whose template is None. A
// hand-written file may give a channel mixers without naming its template:
// such a channel becomes Complex, so nothing the user wrote is lost. Files
// this writer produces always name the template, so they read as before.
static void keep_untemplated_mixers(struct Model *m)
{
    for (const struct Mixer &mix : m->mixers) {
        // dest is checked against the channel count before it is used as an index into the
        // templates.
        if ((mix.src & 0x7F) && mix.dest < NUM_CHANNELS && m->templates[mix.dest] == MIXERTEMPLATE_NONE)
            m->templates[mix.dest] = MIXERTEMPLATE_COMPLEX;
    }
}

// Reads a model file on top of what Model holds; keys that are absent keep their present values,
// so a caller wanting a fresh model clears it first. The file's "automap" value goes to *automap,
// 0 when it is not given. Returns the parser's result, where nonzero means failure.
int CONFIG_MergeModelFile(const char *file, u8 *automap)
{
    auto_map = 0;
    // A skip left over from a previous file would otherwise swallow keys in this one.
    mixer_skip = 0;
    const char *prev_file = current_file;
    current_file = file;
    const int res = CONFIG_IniParse(file, ini_handler, &Model);
    current_file = prev_file;
    // This must run before MIXER_SetMixers puts the table in order, or mixers of channels without
    // a template would already be gone.
    keep_untemplated_mixers(&Model);
    MIXER_SetMixers(nullptr, 0);
    *automap = auto_map;
    return res;
}

// Makes model_num the current model: defaults first, then the file, then the corrections that
// depend on what was read, and finally timers, trim buttons, PPM input and the standard mixer. A
// file that fails to parse is reported, but loading goes on with whatever was read, and the result
// is still 1.
int CONFIG_ReadModel(u8 model_num)
{
    char file[MODEL_PATH_LEN];
    crc32 = 0;
    Transmitter.current_model = model_num;
    get_model_file(file, model_num);
    // The writer leaves out values equal to their defaults, so those have to be in place before
    // parsing; settings of the previous model would show through otherwise.
    clear_model(1);
    u8 automap;
    if (CONFIG_MergeModelFile(file, &automap))
        tfp_printf("Failed to parse Model file: %s\n", file);
    // A used first element means that the file brought its own layout. Otherwise the default one
    // is loaded, which also replaces any quickpages read so far.
    if (!ELEM_USED(Model.pagecfg2.elem[0]))
        CONFIG_ReadLayout("layout/default.ini");
    if (!PROTOCOL_HasPowerAmp(Model.protocol))
        Model.tx_power = TXPOWER_150mW;
    if (automap)
        RemapChannelsForProtocol(EATRG);
    TIMER_Init();
    MIXER_RegisterTrimButtons();
    // Taken after the corrections above, so that they do not count as changes by the user. The
    // name given just below comes later: a model without one differs from this sum and will be
    // saved with its new name.
    crc32 = Crc(&Model, sizeof(Model));
    if (Model.name[0] == '\0')
        tfp_snprintf(Model.name, sizeof(Model.name), "Model%d", model_num);
    if ((Model.num_ppmin >> 6) == PPM_IN_OFF)
        PPMin_Stop();
    else
        PPMin_Start();
    STDMIXER_Preset();
    return 1;
}

// Writes Model to the file of model_num and returns 1 when the save was committed. A failure at
// the start or at the commit is printed, handed to CONFIG_SaveReport and returned as 0.
int CONFIG_WriteModel(u8 model_num)
{
    char file[MODEL_PATH_LEN];
    get_model_file(file, model_num);
    struct SaveFile sf;
    if (!CONFIG_SaveBegin(&sf, file)) {
        tfp_printf("Couldn't open file: %s\n", file);
        CONFIG_SaveReport(&sf);
        return 0;
    }
    // Names are fetched through other modules while writing. Translation is off during that time
    // so that the file can be read back under any language, and it is switched on again before the
    // commit can fail and return.
    CONFIG_EnableLanguage(0);
    write_model(sf.fh, &Model);
    CONFIG_EnableLanguage(1);
    if (!CONFIG_SaveCommit(&sf)) {
        tfp_printf("Couldn't open file: %s\n", file);
        CONFIG_SaveReport(&sf);
        return 0;
    }
    return 1;
}

// Compares the checksum of the whole structure with the one CONFIG_ReadModel stored, so a change
// to any byte of Model counts, wherever it was made.
int CONFIG_IsModelChanged(void)
{
    return Crc(&Model, sizeof(Model)) != crc32;
}

// Saves under the current model number when something has changed. The result is 1 in either case
// and does not tell whether a write took place or succeeded.
int CONFIG_SaveModelIfNeeded(void)
{
    if (CONFIG_IsModelChanged())
        CONFIG_WriteModel(Transmitter.current_model);
    return 1;
}

// Replaces the current model with the default one while keeping its number. The file of that
// number is not written here.
void CONFIG_ResetModel(void)
{
    // CONFIG_ReadModel(0) sets current_model to 0, so the number is kept aside; without restoring
    // it, the next save would go to the default file.
    u8 model_num = Transmitter.current_model;
    PROTOCOL_DeInit();
    CONFIG_ReadModel(0);
    Transmitter.current_model = model_num;
    // Replaces the name from the default file: resetting model 3 gives "Model3".
    tfp_snprintf(Model.name, sizeof(Model.name), "Model%d", model_num);
}

u8 CONFIG_GetCurrentModel(void)
{
    return Transmitter.current_model;
}

// Replaces the page layout in Model with the one in filename and returns 1 on success. Mixers,
// channels and other settings are not touched, as the layout handler writes to pagecfg2 alone.
int CONFIG_ReadLayout(const char *filename)
{
    // The handler appends to the first unused slot, so the old elements must go first. They are
    // lost even when the file then fails to parse.
    memset(&Model.pagecfg2, 0, sizeof(Model.pagecfg2));
    const char *prev_file = current_file;
    current_file = filename;
    int res = CONFIG_IniParse(filename, layout_ini_handler, &Model);
    current_file = prev_file;
    if (res) {
        tfp_printf("Failed to parse Layout file: %s\n", filename);
        return 0;
    }
    return 1;
}
