// The model file's value and key tables, and the helpers that turn its names and numbers into fields and back.
#include "config/model_file_private.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "config/language.h"
#include "inputs.h"
#include "misc.h"

// ---------------------------------------------------------------- constants
const char *const MODEL_TYPE_VAL[3] = {"heli", "plane", "multi"};
const char *const RADIO_TX_POWER_VAL[TXPOWER_LAST] = {"100uW", "300uW", "1mW", "3mW", "10mW", "30mW", "100mW", "150mW"};
const char *const TIMER_TYPE_VAL[TIMER_LAST] = {_tr_noop("stopwatch"), _tr_noop("stop-prop"), _tr_noop("countdown"),
                                               _tr_noop("cntdn-prop"), _tr_noop("permanent")};

namespace model_ini {

// The position of each name is the number kept in the low four bits of Mixer.flags, so the order
// has to follow the MUX_ values.
const char *const MIXER_MUXTYPE_VAL[MUX_LAST] = {"replace", "multiply", "add", "max", "min", "delay"};
const char *const MIXER_CURVETYPE_VAL[] = {"none", "fixed", "min/max", "zero/max", "greater-than-0", "less-than-0",
                                           "absval", "expo", "deadband", "3point", "5point", "7point", "9point",
                                           "11point", "13point"};
const char *const CHAN_TEMPLATE_VAL[] = {"none", "simple", "expo_dr", "complex", "cyclic1", "cyclic2", "cyclic3"};
const char *const PPMIN_MODE_VAL[] = {"none", "channel", "stick", "extend"};
const char *const SAFETY_VAL[] = {"none", "min", "zero", "max"};
// Only the length is checked, so a new curve type without a name stops the build, but names in the
// wrong order do not.
static_assert(array_size(MIXER_CURVETYPE_VAL) == CURVE_13POINT + 1);
static_assert(array_size(CHAN_TEMPLATE_VAL) == MIXERTEMPLATE_CYC3 + 1);

}  // namespace model_ini

// ---------------------------------------------------------------- types
namespace {

// The kind fills the top three bits of struct_map.offset, and these eight values use them all; a
// ninth would not fit.
enum MapKind { TYPE_U8 = 0, TYPE_U16, TYPE_SOURCE, TYPE_U32, TYPE_S8, TYPE_S16, TYPE_BUTTON, TYPE_S32 };

}  // namespace

// Packs a field's byte offset (low 13 bits) and its kind (top 3 bits) into 16 bits. A TYPE_S16
// field at offset 6 gives 5 << 13 | 6 = 40966; masking with 0x1FFF gives back 6 and shifting right
// by 13 gives 5.
#define MAP(s, f, kind) ((u16)(offsetof(s, f) | ((kind) << 13)))
// Stands in the default column: write_int skips such a key, while assign_int never looks at the
// column and still accepts it.
#define READ_ONLY 0xFFFF

// ---------------------------------------------------------------- key tables
namespace model_ini {

constexpr struct_map _secnone[] = {
    {"permanent_timer", MAP(struct Model, permanent_timer, TYPE_U32), 0},
};
constexpr struct_map _secradio[] = {
    {"num_channels", MAP(struct Model, num_channels, TYPE_U8), 0},
    {"fixed_id", MAP(struct Model, fixed_id, TYPE_U32), 0},
};
constexpr struct_map _secmixer[] = {
    {"switch", MAP(struct Mixer, sw, TYPE_SOURCE), 0},
    {"scalar", MAP(struct Mixer, scalar, TYPE_S8), 100},
    {"offset", MAP(struct Mixer, offset, TYPE_S8), 0},
};
// The third column is the value at which write_int leaves the key out, so a limit without a "max"
// line means 150. "min" is not in the table because write_model writes it with its sign turned.
constexpr struct_map _seclimit[] = {
    {"safetysw", MAP(struct Limit, safetysw, TYPE_SOURCE), 0},
    {"safetyval", MAP(struct Limit, safetyval, TYPE_S16), 0},
    {"max", MAP(struct Limit, max, TYPE_U8), 150},
    {"speed", MAP(struct Limit, speed, TYPE_U8), 0},
    {"scalar", MAP(struct Limit, servoscale, TYPE_U8), 100},
    {"scalar-", MAP(struct Limit, servoscale_neg, TYPE_U8), 0},
    {"subtrim", MAP(struct Limit, subtrim, TYPE_S16), 0},
};
// "src" is read only here because write_model writes it itself, using stick names for the first
// four sources.
constexpr struct_map _sectrim[] = {
    {"src", MAP(struct Trim, src, TYPE_SOURCE), READ_ONLY},
    {"pos", MAP(struct Trim, pos, TYPE_BUTTON), 0},
    {"neg", MAP(struct Trim, neg, TYPE_BUTTON), 0},
    {"step", MAP(struct Trim, step, TYPE_U8), 1},
};
// The three keys address consecutive bytes of swashmix, so its elements have to stay one byte
// wide.
constexpr struct_map _secswash[] = {
    {"ail_mix", (u16)((offsetof(struct Model, swashmix) + 0) | (TYPE_U8 << 13)), 60},
    {"ele_mix", (u16)((offsetof(struct Model, swashmix) + 1) | (TYPE_U8 << 13)), 60},
    {"col_mix", (u16)((offsetof(struct Model, swashmix) + 2) | (TYPE_U8 << 13)), 60},
};
// "time" and "val" depend on the timer type, so write_model decides when to write them and the
// table only reads them.
constexpr struct_map _sectimer[] = {
    {"time", MAP(struct Timer, timer, TYPE_U16), READ_ONLY},
    {"val", MAP(struct Timer, val, TYPE_U32), READ_ONLY},
    {"src", MAP(struct Timer, src, TYPE_SOURCE), 0},
    {"resetsrc", MAP(struct Timer, resetsrc, TYPE_SOURCE), 0},
};
constexpr struct_map _secppm[] = {
    {"centerpw", MAP(struct Model, ppmin_centerpw, TYPE_U16), 0},
    {"deltapw", MAP(struct Model, ppmin_deltapw, TYPE_U16), 0},
    {"switch", MAP(struct Model, train_sw, TYPE_SOURCE), READ_ONLY},
};
// A larger offset would spill into the kind bits. Mixer, Limit, Trim and Timer records are members
// of Model, so this one check covers their tables too.
static_assert(sizeof(struct Model) < (1 << 13), "offsets must fit 13 bits");

}  // namespace model_ini

// ---------------------------------------------------------------- private helpers
namespace {

// An unknown name is reported and gives 0, so the caller cannot tell it from button number 0.
u8 get_button(const char *section, const char *value)
{
    for (unsigned i = 0; i <= 14; i++)
        if (strcasecmp(INPUT_ButtonName(i), value) == 0)
            return (u8)i;
    tfp_printf("%s: Could not parse Button %s\n", section, value);
    return 0;
}

}  // namespace

namespace model_ini {

void get_model_file(char *file, u8 model_num)
{
    if (model_num == 0)
        tfp_snprintf(file, MODEL_PATH_LEN, "models/default.ini");
    else
        tfp_snprintf(file, MODEL_PATH_LEN, "models/model%d.ini", model_num);
}

// Name of a stored source byte; a byte outside the numbering reads as "None".
const char *src_name(char *str, unsigned src)
{
    // The low seven bits number the source and 0x80 marks it inverted, so 0x83 is checked as 3 but
    // passed on whole. The parameter is wider than a byte so that a sum such as dest + NUM_INPUTS
    // + 1 is seen as too large instead of wrapping to another source.
    if (src > 0xff || (src & 0x7f) >= NUM_SOURCES)
        src = 0;
    return INPUT_SourceNameReal(str, src);
}

u8 get_source(const char *section, const char *value)
{
    char str[NAME_LEN];
    const char *ptr = value;
    u8 inv = 0;
    // A leading "!" becomes bit 0x80 of the result: if the rest of the name matches source 5, the
    // result is 0x85.
    if (*ptr == '!') {
        inv = 0x80;
        ptr++;
    }
    for (unsigned i = 0; i < NUM_SOURCES; i++)
        if (mapstrcasecmp(INPUT_SourceNameReal(str, i), ptr) == 0)
            return (u8)(i | inv);
    // Stick names are a second spelling of sources 1 to 4, hence i + 1. They are tried only after
    // the regular names, so a regular name wins when both match.
    for (unsigned i = 0; i < 4; i++)
        if (mapstrcasecmp(tx_stick_names[i], ptr) == 0)
            return (u8)((i + 1) | inv);
    unsigned val;
    const char *alias;
    for (unsigned i = 0; (alias = INPUT_MapSourceName(i, &val)) != nullptr; i++)
        if (mapstrcasecmp(alias, ptr) == 0)
            return (u8)(val | inv);
    tfp_printf("%s: Could not parse Source %s\n", section, value);
    return 0;
}

// Reads up to max numbers into out; *end is where reading stopped. Returns the count stored.
int parse_partial_int_list(const char *ptr, void *out, int max, ListKind kind, const char **end)
{
    int count = 0;
    u32 value = 0;   // wraps, so an unclamped s16 keeps the low bits of any number
    s32 mag = 0;     // the same number, held at a ceiling far past every clamp
    bool neg = false;
    // A number is stored only when a comma or the end of the string closes it. "10,20x" stores 10,
    // drops the unfinished 20 and stops at the x with a count of 1; an empty string stores a
    // single 0.
    while (count < max) {
        char c = *ptr;
        if (c >= '0' && c <= '9') {
            value = value * 10 + (u32)(c - '0');
            // Digits stop counting once mag has nine of them, so it never exceeds 999999999 and
            // cannot overflow an s32.
            if (mag < 100000000)
                mag = mag * 10 + (c - '0');
        } else if (c == '-') {
            neg = true;
        } else if (c == ',' || c == '\0') {
            s32 v = neg ? -mag : mag;
            // The byte kinds clamp: -200 becomes -127 as LIST_S8, and 300 becomes 255 as LIST_U8.
            // The s16 kind wraps instead, so 70000 is stored as 4464.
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
            // Leaves before ptr moves on, so *end points at the separator itself: with max 2,
            // "1,2,3" ends at the second comma.
            if (c == '\0' || count == max)
                break;
        } else {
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

// Sets a key of a table on the sub-record ptr; 1 when the key belongs to the table.
int assign_int(void *ptr, const struct_map *map, int count, const char *section, const char *name, const char *value)
{
    for (int i = 0; i < count; i++) {
        if (strcasecmp(name, map[i].str) != 0)
            continue;
        // ptr must be the record type the table was built from, since the offset is applied
        // without any check.
        u8 *field = static_cast<u8 *>(ptr) + (map[i].offset & 0x1FFF);
        s32 v = atoi(value);
        switch (map[i].offset >> 13) {
        case TYPE_U8:
        case TYPE_S8: {
            // Signed and unsigned bytes share this case because the cast keeps the low eight bits:
            // -5 is stored as 0xFB, which write_int turns back into -5.
            u8 b = (u8)v;
            memcpy(field, &b, 1);
            break;
        }
        case TYPE_SOURCE: {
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
            // Copying bytes avoids any demand on the alignment or type of the field.
            memcpy(field, &h, 2);
            break;
        }
        default: {
            u32 w = (u32)v;
            memcpy(field, &w, 4);
            break;
        }
        }
        // The result says only that the key is known; a source or button name that could not be
        // parsed still returns 1, with 0 stored.
        return 1;
    }
    return 0;
}

// Writes the keys of a table whose fields differ from their defaults.
void write_int(FILE *fh, const void *ptr, const struct_map *map, int count)
{
    char str[NAME_LEN];
    for (int i = 0; i < count; i++) {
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
        default: {
            u32 w;
            memcpy(&w, field, 4);
            // An unsigned value above 2147483647 is printed as negative: 4000000000 becomes
            // -294967296, and the cast in assign_int restores the same 32 bits.
            v = (s32)w;
            break;
        }
        }
        if ((u32)v == map[i].defval)
            continue;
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
    int pos = 0;
    for (int i = 0; opts[pos]; i++) {
        if (i == idx)
            return pos;
        // Steps over the name first, then over its values and their closing null. For A, x, y,
        // null, B, z, null, null, index 1 gives position 4 and index 2 gives -1.
        pos++;
        while (opts[pos])
            pos++;
        pos++;
    }
    return -1;
}

bool option_is_numeric(const char *const *vals, int *nvals)
{
    int n = 0;
    while (vals[n])
        n++;
    *nvals = n;
    // *nvals is already set at this point because write_model needs the count for options that are
    // not numeric as well. Two leading zeros from exact_atoi mean the values are names.
    if (n < 2 || (exact_atoi(vals[0]) == 0 && exact_atoi(vals[1]) == 0))
        return false;
    // Two values, or three with a nonzero third, make the option a plain number; with four or more
    // the stored value is a position in the list.
    return n == 2 || (n == 3 && exact_atoi(vals[2]) != 0);
}

}  // namespace model_ini

// ---------------------------------------------------------------- public functions
int mapstrcasecmp(const char *s1, const char *s2)
{
    for (int i = 0;; i++) {
        signed char a = (signed char)s1[i];
        signed char b = (signed char)s2[i];
        // Upper and lower case differ by 32. The 0x61 bound also keeps a space (32) from matching
        // the terminator (0), which would let the loop run past the end of the shorter string.
        bool same = a == b || (a > b ? (a >= 0x61 && a - b == 32) : (b >= 0x61 && b - a == 32))
                    || (a == ' ' && b == '_') || (a == '_' && b == ' ');
        if (!same)
            return a < b ? -1 : 1;
        if (a == '\0')
            return 0;
    }
}
