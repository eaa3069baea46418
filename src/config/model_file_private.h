#ifndef CONFIG_MODEL_FILE_PRIVATE_H
#define CONFIG_MODEL_FILE_PRIVATE_H
// What the files of the model file module share: section names, value and key tables, line helpers.
// Pages and other modules use config/model.h.

#include <cstddef>
#include <cstdio>
#include <strings.h>

#include "config/model.h"

// ---------------------------------------------------------------- constants
#define NUM_STR_ELEMS(s) ((int)array_size(s))

#define NAME_LEN 32             // room for any source, button, telemetry or page name
#define DLOG_NUM_ITEMS 123
#define NUM_TX_POWER TXPOWER_LAST
#define ICON_PREFIX "modelico/"
#define ICON_PREFIX_LEN 9
#define MODEL_PATH_LEN 24

namespace model_ini {

inline constexpr char SECTION_RADIO[] = "radio";
inline constexpr char SECTION_PROTO_OPTS[] = "protocol_opts";
inline constexpr char SECTION_MIXER[] = "mixer";
inline constexpr char SECTION_CHANNEL[] = "channel";
inline constexpr char SECTION_VIRTUAL[] = "virtchan";
inline constexpr char SECTION_TRIM[] = "trim";
inline constexpr char SECTION_SWASH[] = "swash";
inline constexpr char SECTION_TIMER[] = "timer";
inline constexpr char SECTION_TELEMALARM[] = "telemalarm";
inline constexpr char SECTION_DATALOG[] = "datalog";
inline constexpr char SECTION_SAFETY[] = "safety";
inline constexpr char SECTION_PPMIN[] = "ppm-in";

// Value names of the model's enumerations (model_tables.cpp; the bounds are checked against the definitions).
extern const char *const MIXER_MUXTYPE_VAL[MUX_LAST];
extern const char *const MIXER_CURVETYPE_VAL[CURVE_13POINT + 1];
extern const char *const CHAN_TEMPLATE_VAL[MIXERTEMPLATE_CYC3 + 1];
extern const char *const PPMIN_MODE_VAL[PPM_IN_SOURCE + 1];
extern const char *const SAFETY_VAL[SAFE_MAX + 1];

// ---------------------------------------------------------------- types
// offset: bits 0..12 byte offset in the sub-record, bits 13..15 storage kind.
struct struct_map {
    const char *str;
    u16 offset;
    u16 defval;
};

// Numeric keys of each section, with their defaults (model_tables.cpp).
extern const struct_map _secnone[1];
extern const struct_map _secradio[2];
extern const struct_map _secmixer[3];
extern const struct_map _seclimit[7];
extern const struct_map _sectrim[4];
extern const struct_map _secswash[3];
extern const struct_map _sectimer[4];
extern const struct_map _secppm[3];

enum ListKind { LIST_S8, LIST_U8, LIST_S16 };

// ---------------------------------------------------------------- module state
extern const char *current_file;   // file being read, for messages

// ---------------------------------------------------------------- helpers
// Names in the file are compared without regard to case: a whole word, or a prefix.
inline bool same(const char *text, const char *word)
{
    return strcasecmp(text, word) == 0;
}

template <size_t N>
bool starts_with(const char *text, const char (&prefix)[N])
{
    return strncasecmp(text, prefix, N - 1) == 0;
}

// Index of the first non-empty table name matching value with cmp, or -1.
template <typename Cmp>
int find_name(const char *const *names, int count, const char *value, Cmp cmp)
{
    for (int i = 0; i < count; i++)
        if (names[i][0] && cmp(names[i], value) == 0)
            return i;
    return -1;
}

// Path of model model_num's file ("models/default.ini" for 0).
void get_model_file(char *file, u8 model_num);
// Name of a stored source byte; a byte outside the numbering reads as "None".
const char *src_name(char *str, unsigned src);
// Source byte of a name ("!" inverts); an unknown name is reported and reads as none.
u8 get_source(const char *section, const char *value);
// Reads up to max numbers into out; *end is where reading stopped. Returns the count stored.
int parse_partial_int_list(const char *ptr, void *out, int max, ListKind kind, const char **end);
// The same, for a value that is only the list.
int parse_int_list(const char *ptr, void *out, int max, ListKind kind);
// Sets a key of a table on the sub-record ptr; 1 when the key belongs to the table.
int assign_int(void *ptr, const struct_map *map, int count, const char *section, const char *name, const char *value);
// Writes the keys of a table whose fields differ from their defaults.
void write_int(FILE *fh, const void *ptr, const struct_map *map, int count);
// Position of option idx's name in the current protocol's option list, or -1.
int option_index(const char **opts, int idx);
// Whether an option's value strings are a numeric range; *nvals gets their count.
bool option_is_numeric(const char *const *vals, int *nvals);

// Telemetry names (model_telemetry.cpp).
// A box source as written: a telemetry value without a name in the type in force is none.
u8 box_source_written(u8 src);
// Short name of an alarm's value as written, empty when the reader would not take it back.
const char *alarm_source_written(char *str, u8 id);
// [radio] "telemetry": the type the file's names are written under, for a protocol that sets none.
void write_telemetry_type(FILE *fh, const struct Model *m);
// Reads [radio] "telemetry"; an unknown type is reported. Returns 1.
int read_telemetry_type(const char *value);

// Writes the layout section of m (model_layout.cpp).
void write_layout(FILE *fh, const struct Model *m);

}  // namespace model_ini

#endif
