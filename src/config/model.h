#ifndef CONFIG_MODEL_H
#define CONFIG_MODEL_H
// The current model: one global record, edited in place by every subsystem.
// Plain data only; the record is checksummed as a block of bytes, so every
// gap the compiler would leave is an explicit, always-zero `reserved` field.

#include <type_traits>

#include "common.h"
#include "protocol/protocols.h"

#define NUM_MIXERS 88
#define NUM_TRIMS 10
#define NUM_TIMERS 4
#define NUM_TELEM_ALARMS 6
#define NUM_ELEMS 27
#define NUM_QUICKPAGES 4
#define NUM_PROTO_OPTS 4
#define NUM_DATALOG_BYTES 16
#define NUM_STICK_CALIBRATIONS 8
#define MAX_POINTS 13

#define TRIM_ONOFF 191
#define TRIM_TOGGLE 192
#define TRIM_MOMENTARY 193
#define TRIM_SWITCH_TYPES 3

enum ModelType : u32 {
    MODELTYPE_HELI = 0,
    MODELTYPE_PLANE = 1,
    MODELTYPE_MULTI = 2,
};

enum SwashType : u32 {
    SWASH_TYPE_NONE = 0,
    SWASH_TYPE_120,
    SWASH_TYPE_120X,
    SWASH_TYPE_140,
    SWASH_TYPE_90,
    SWASH_TYPE_LAST,
};

enum MixerMode : u32 {
    MIXER_ADVANCED = 1,
    MIXER_STANDARD = 2,
};

enum TemplateType {
    MIXERTEMPLATE_NONE = 0,
    MIXERTEMPLATE_SIMPLE,
    MIXERTEMPLATE_EXPO_DR,
    MIXERTEMPLATE_COMPLEX,
    MIXERTEMPLATE_CYC1,
    MIXERTEMPLATE_CYC2,
    MIXERTEMPLATE_CYC3,
};

enum MuxType {
    MUX_REPLACE = 0,
    MUX_MULTIPLY,
    MUX_ADD,
    MUX_MAX,
    MUX_MIN,
    MUX_DELAY,
    MUX_LAST,
};

enum CurveType {
    CURVE_NONE = 0,
    CURVE_FIXED,
    CURVE_MIN_MAX,
    CURVE_ZERO_MAX,
    CURVE_GT_ZERO,
    CURVE_LT_ZERO,
    CURVE_ABSVAL,
    CURVE_EXPO,
    CURVE_DEADBAND,
    CURVE_3POINT,
    CURVE_5POINT,
    CURVE_7POINT,
    CURVE_9POINT,
    CURVE_11POINT,
    CURVE_13POINT,
};
#define CURVE_SMOOTHING 0x80

enum LimitFlags {
    CH_REVERSE = 0x01,
    CH_FAILSAFE_EN = 0x02,
};

enum TimerType : u32 {
    TIMER_STOPWATCH = 0,
    TIMER_STOPWATCH_PROP,
    TIMER_COUNTDOWN,
    TIMER_COUNTDOWN_PROP,
    TIMER_PERMANENT,
    TIMER_LAST,
};

// The model file's names of the model types, transmitter powers and timer
// types; the pages show the power and timer names as the file spells them.
extern const char *const MODEL_TYPE_VAL[3];
extern const char *const RADIO_TX_POWER_VAL[TXPOWER_LAST];
extern const char *const TIMER_TYPE_VAL[TIMER_LAST];

enum PPMInMode {
    PPM_IN_OFF = 0,
    PPM_IN_TRAIN1 = 1,
    PPM_IN_TRAIN2 = 2,
    PPM_IN_SOURCE = 3,
};

enum Safety {
    SAFE_NONE = 0,
    SAFE_MIN = 1,
    SAFE_ZERO = 2,
    SAFE_MAX = 3,
};

struct Curve {
    u32 type;               // CurveType in bits 0..6, CURVE_SMOOTHING in bit 7
    s8 points[MAX_POINTS];  // percent, -100..100
    u8 reserved[3];
};

struct Mixer {
    struct Curve curve;
    u8 src;                 // source number; low 7 bits 0 = empty slot
    u8 dest;                // 0..11 outputs, 12..21 virtual channels
    u8 sw;                  // enabling switch, 0 = always
    s8 scalar;              // rate in percent
    s8 offset;              // offset in percent
    u8 flags;               // bits 0..3 MuxType, bit 4 apply trim
    u8 reserved[2];
};

struct Limit {
    u8 flags;               // LimitFlags
    u8 safetysw;
    s16 safetyval;
    u8 max;
    u8 min;
    u8 servoscale;
    u8 servoscale_neg;      // 0 = use servoscale for both sides
    s8 failsafe;
    u8 speed;
    s16 subtrim;            // tenths of a percent
};

struct Trim {
    u8 src;
    u8 pos;
    u8 neg;
    u8 step;
    u8 sw;
    s8 value[3];
};

struct Timer {
    u8 src;
    u8 resetsrc;
    u16 timer;              // countdown start in seconds
    u32 val;                // permanent timer value in milliseconds
    TimerType type;
};

struct elem {
    u8 blob[3];             // bits 0..8 x, 9..17 y, 18..21 element type
    u8 src;
    u8 extra[3];
};

struct PageCfg2 {
    struct elem elem[NUM_ELEMS];
    u8 quickpage[NUM_QUICKPAGES];
};

struct datalog {
    u8 enable;
    u8 rate;
    u8 source[NUM_DATALOG_BYTES];
};

struct Model {
    u32 fixed_id;
    ModelType type;
    Protocols protocol;
    s16 proto_opts[NUM_PROTO_OPTS];
    u8 num_channels;
    u8 num_ppmin;           // bits 7..6 PPMInMode, bits 5..0 channel count
    u16 ppmin_centerpw;
    u16 ppmin_deltapw;
    u8 train_sw;
    u8 reserved0;
    TxPower tx_power;
    SwashType swash_type;
    u8 swash_invert;
    u8 swashmix[3];
    char name[24];
    char icon[24];
    char virtname[NUM_VIRT_CHANNELS][10];
    u8 templates[NUM_CHANNELS];
    u8 safety[NUM_SOURCES];
    u8 telem_alarm[NUM_TELEM_ALARMS];
    u8 reserved1[2];
    s32 telem_alarm_val[NUM_TELEM_ALARMS];
    u8 telem_flags;
    u8 reserved2[3];
    MixerMode mixer_mode;
    s8 ppm_map[NUM_PPM_CHANNELS];
    u32 permanent_timer;
    struct Trim trims[NUM_TRIMS];
    struct Mixer mixers[NUM_MIXERS];
    struct Limit limits[NUM_OUT_CHANNELS];
    struct Timer timer[NUM_TIMERS];
    struct PageCfg2 pagecfg2;
    struct datalog datalog;
    u8 reserved3[1];
};

// No hidden padding anywhere: an unedited record always has the same bytes.
static_assert(std::is_standard_layout_v<Model> && std::is_trivially_copyable_v<Model>);
static_assert(std::has_unique_object_representations_v<Curve>);
static_assert(std::has_unique_object_representations_v<Mixer>);
static_assert(std::has_unique_object_representations_v<Limit>);
static_assert(std::has_unique_object_representations_v<Trim>);
static_assert(std::has_unique_object_representations_v<Timer>);
static_assert(std::has_unique_object_representations_v<PageCfg2>);
static_assert(std::has_unique_object_representations_v<Model>);
static_assert(NUM_SOURCES == 58 && NUM_CHANNELS == 22);
static_assert(array_size(Model{}.mixers) == 88 && array_size(Model{}.trims) == 10);
static_assert(array_size(Model{}.pagecfg2.elem) == 27 && array_size(Model{}.safety) == 58);

extern struct Model Model;

// Resets Model to its defaults; full != 0 zeroes the whole record first.
void clear_model(u8 full);

// Layout element types, in the order of their names in the layout file.
enum ElemType {
    ELEM_SMALLBOX = 0,
    ELEM_BIGBOX,
    ELEM_TOGGLE,
    ELEM_BAR,
    ELEM_VTRIM,
    ELEM_HTRIM,
    ELEM_MODELICO,
    ELEM_BATTERY,
    ELEM_TXPOWER,
    ELEM_LAST,
};

// Element type (bits 18..21), x (bits 0..8) and y (bits 9..17) of a packed layout position.
#define ELEM_X(e) (((e).blob[0] | ((e).blob[1] << 8)) & 0x1ff)
#define ELEM_Y(e) ((((e).blob[1] | ((e).blob[2] << 8)) >> 1) & 0x1ff)
#define ELEM_TYPE(e) (((e).blob[2] >> 2) & 0x0f)
#define ELEM_USED(e) (ELEM_X(e) != 0 || ELEM_Y(e) != 0)
// Box sources (struct elem src of Small-box and Big-box): 0 none, then the
// timers, the telemetry values and the channel sources.
#define BOX_FIRST_TIMER 1
#define BOX_FIRST_TELEM (BOX_FIRST_TIMER + NUM_TIMERS)       // 5: telemetry id 1
#define BOX_NUM_TELEM 58
#define BOX_FIRST_CHANNEL (BOX_FIRST_TELEM + BOX_NUM_TELEM)  // 63: source Ch1
#define BOX_LAST (BOX_FIRST_CHANNEL + NUM_CHANNELS - 1)      // 84: source Virt10
#define BOX_SOURCE_OFFSET 35                                  // box source - source number
static_assert(BOX_FIRST_CHANNEL - BOX_SOURCE_OFFSET == 28 && BOX_LAST == 84);

// Packs position and type into a layout element (its source and icons stay).
void CONFIG_SetElem(struct elem *elem, u16 x, u16 y, unsigned type);

// Loads model model_num (0 = models/default.ini) into Model and makes it current; always 1.
int CONFIG_ReadModel(u8 model_num);
// Writes Model to the file of model_num (crash-safe); 1 on success, 0 when it could not be written.
int CONFIG_WriteModel(u8 model_num);
// 1 when Model differs from what was last read.
int CONFIG_IsModelChanged(void);
// Writes the current model when it changed; always 1.
int CONFIG_SaveModelIfNeeded(void);
// Reloads the default model into the current model number (unsaved, named "Model%d").
void CONFIG_ResetModel(void);
// Number of the loaded model.
u8 CONFIG_GetCurrentModel(void);
// Merges file's keys into Model with the model line handler, nothing cleared first (templates); the
// table is kept in order; *automap gets the file's "automap". The INI reader's result (0: all lines read).
int CONFIG_MergeModelFile(const char *file, u8 *automap);
// Replaces the main-page layout by the one in filename; 0 when the file is missing or has a bad line.
int CONFIG_ReadLayout(const char *filename);
// Writes "modelico/" + name into the 24-byte icon field dst.
void CONFIG_ParseIconName(char *dst, const char *name);
// Model line handler (user = a Model record); also used for templates.
int ini_handler(void *user, const char *section, const char *name, const char *value);
// Layout line handler (user = a Model record); always 1.
int layout_ini_handler(void *user, const char *section, const char *name, const char *value);
// Compares like strcasecmp, also treating a space and an underscore as equal.
int mapstrcasecmp(const char *s1, const char *s2);

#endif
