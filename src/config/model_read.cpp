// Reading a model file into the current model; the model's reset and change detection (see model.h).
#include "config/model_file_private.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "config/language.h"
#include "config/tx.h"
#include "datalog.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "mixer_standard.h"
#include "protocol/protocol.h"
#include "remap_channels.h"
#include "target.h"
#include "telemetry.h"
#include "timer.h"

using namespace model_ini;

// ---------------------------------------------------------------- constants
#define MAX_ICON_NAME (sizeof(Model.icon) - ICON_PREFIX_LEN - 1)   // 14

namespace {

const char SECTION_GUI_PREFIX[] = "gui-";

// The section readers below return 1 for a key taken, 0 for a line refused
// with its own message, and NOT_MINE when the key belongs to no known section
// (the caller then reports the section as unknown).
constexpr int NOT_MINE = -1;

}  // namespace

// ---------------------------------------------------------------- module state
namespace {

u32 crc32;
u8 auto_map;
u8 mixer_skip;                   // a refused mixer's keys are being skipped

}  // namespace

namespace model_ini {

const char *current_file = "";   // file being read, for messages

}  // namespace model_ini

// ---------------------------------------------------------------- private helpers
namespace {

// Copies a name cut to fit its field. The reader strips the spaces around a
// value, so a cut that ends in a space drops it too: the name then reads
// back as written.
void copy_name(char *dst, const char *value, size_t size)
{
    strlcpy(dst, value, size);
    size_t len = strlen(dst);
    while (len > 0 && dst[len - 1] == ' ')
        dst[--len] = 0;
}

// ---------------------------------------------------------------- section handlers
int first_free_mixer(const struct Model *m)
{
    for (int i = 0; i < NUM_MIXERS; i++)
        if (m->mixers[i].src == 0)
            return i;
    return NUM_MIXERS;
}

int handle_mixer(struct Model *m, const char *section, const char *name, const char *value, int value_int)
{
    int idx = first_free_mixer(m);
    if (same(name, "src")) {
        if (idx == NUM_MIXERS) {
            tfp_printf("%s: Only %d mixers are supported\n", section, NUM_MIXERS);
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
    struct Mixer *mix = &m->mixers[idx - 1];
    if (same(name, "dest")) {
        u8 src = get_source(section, value);
        if (src < NUM_INPUTS + 1 || src >= NUM_INPUTS + 1 + NUM_CHANNELS)
            return 0;   // names no output or virtual channel
        mix->dest = (u8)(src - (NUM_INPUTS + 1));
        return 1;
    }
    if (assign_int(mix, _secmixer, NUM_STR_ELEMS(_secmixer), section, name, value))
        return 1;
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
        mix->flags = (u8)((mix->flags & ~0x0f) | i);
        return 1;
    }
    if (same(name, "curvetype")) {
        int i = find_name(MIXER_CURVETYPE_VAL, NUM_STR_ELEMS(MIXER_CURVETYPE_VAL), value, strcasecmp);
        if (i < 0) {
            tfp_printf("%s: Unknown Curve type: %s\n", section, value);
            return 1;
        }
        mix->curve.type = (mix->curve.type & ~0x7fu) | (u32)i;
        return 1;
    }
    if (same(name, "points")) {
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
    int i = find_name(CHAN_TEMPLATE_VAL, NUM_STR_ELEMS(CHAN_TEMPLATE_VAL), value, strcasecmp);
    if (i < 0) {
        tfp_printf("%s: Unknown template: %s\n", section, value);
        return 1;
    }
    m->templates[ch] = (u8)i;
    return 1;
}

int handle_channel(struct Model *m, const char *section, const char *name, const char *value, int value_int)
{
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
        limit->min = (u8)(-value_int);
        return 1;
    }
    if (same(name, "template"))
        return read_template(m, idx - 1, section, value);
    tfp_printf("%s: Unknown key: %s\n", section, name);
    return 0;
}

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
    if (starts_with(name, "map")) {
        int idx = atoi(name + 3);
        if (idx < 1 || idx > NUM_PPM_CHANNELS)
            return 1;
        u8 src = get_source(section, value);
        if ((m->num_ppmin >> 6) == PPM_IN_TRAIN1)
            m->ppm_map[idx - 1] = (s8)(src < NUM_INPUTS + 1 ? -1 : src - (NUM_INPUTS + 1));
        else
            m->ppm_map[idx - 1] = (s8)src;
        return 1;
    }
    return -1;
}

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
        for (int i = MIXER_ADVANCED; i <= (int)MIXER_STANDARD; i++) {
            if (same(value, STDMIXER_ModeName(i))) {
                m->mixer_mode = (MixerMode)i;
                break;
            }
        }
        return 1;
    }
    if (same(name, "icon")) {
        if (!safe_file_name(current_file, name, value))
            return 0;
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
        m->protocol = (Protocols)i;
        PROTOCOL_Load(1);
        return 1;
    }
    if (assign_int(m, _secradio, NUM_STR_ELEMS(_secradio), section, name, value))
        return 1;
    if (same(name, "telemetry"))
        return read_telemetry_type(value);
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
            m->proto_opts[i] = (s16)atoi(value);
            return 1;
        }
        for (int j = 0; j < nvals; j++) {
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
    static const char *const inv_keys[] = {"ele_inv", "ail_inv", "col_inv"};
    for (int i = 0; i < 3; i++) {
        if (same(name, inv_keys[i])) {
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
        for (int id = 1; id <= num; id++) {
            const char *t = TELEMETRY_ShortName(str, id);
            if (t[0] && strcasecmp(t, value) == 0) {
                m->telem_alarm[idx - 1] = (u8)id;
                return 1;
            }
        }
        tfp_printf("%s: Unknown telemetry src: %s\n", section, value);
        return 1;      // this line only: the rest of the model still reads
    }
    if (same(name, "above")) {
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
    int src = -1;
    if (same(name, "auto")) {
        src = 0;
    } else {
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
    if (section[0] == '\0')
        return read_top(m, section, name, value);
    if (same(section, SECTION_RADIO))
        return read_radio(m, section, name, value);
    if (same(section, SECTION_PROTO_OPTS))
        return read_protocol_option(m, name, value);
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
    if (same(section, SECTION_PPMIN))
        return handle_ppmin(m, section, name, value, atoi(value));
    return NOT_MINE;
}

}  // namespace

// The table maintenance drops mixers of channels whose template is None. A
// hand-written file may give a channel mixers without naming its template:
// such a channel becomes Complex, so nothing the user wrote is lost. Files
// this writer produces always name the template, so they read as before.
static void keep_untemplated_mixers(struct Model *m)
{
    for (const struct Mixer &mix : m->mixers) {
        if ((mix.src & 0x7F) && mix.dest < NUM_CHANNELS && m->templates[mix.dest] == MIXERTEMPLATE_NONE)
            m->templates[mix.dest] = MIXERTEMPLATE_COMPLEX;
    }
}

// ---------------------------------------------------------------- public functions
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
    for (int i = 0; i < NUM_MIXERS; i++) {
        Model.mixers[i].scalar = 100;
        Model.mixers[i].flags |= 0x10;
    }
    for (int i = 0; i < NUM_OUT_CHANNELS; i++)
        MIXER_SetDefaultLimit(&Model.limits[i]);
    for (int i = 0; i < NUM_TRIMS; i++)
        Model.trims[i].step = 1;
    for (int i = 0; i < NUM_PPM_CHANNELS; i++)
        Model.ppm_map[i] = -1;
    Model.ppmin_centerpw = 1500;
    Model.ppmin_deltapw = 400;
}

void CONFIG_ParseIconName(char *dst, const char *name)
{
    tfp_snprintf(dst, sizeof(Model.icon), "%s%s", ICON_PREFIX, name);
}

int ini_handler(void *user, const char *section, const char *name, const char *value)
{
    CLOCK_ResetWatchdog();
    int res = read_line(static_cast<struct Model *>(user), section, name, value);
    if (res != NOT_MINE)
        return res;
    tfp_printf("Unknown Section: '%s'\n", section);
    return 0;
}


int CONFIG_MergeModelFile(const char *file, u8 *automap)
{
    auto_map = 0;
    mixer_skip = 0;
    const char *prev_file = current_file;
    current_file = file;
    const int res = CONFIG_IniParse(file, ini_handler, &Model);
    current_file = prev_file;
    keep_untemplated_mixers(&Model);
    MIXER_SetMixers(nullptr, 0);
    *automap = auto_map;
    return res;
}

int CONFIG_ReadModel(u8 model_num)
{
    char file[MODEL_PATH_LEN];
    crc32 = 0;
    Transmitter.current_model = model_num;
    get_model_file(file, model_num);
    clear_model(1);
    u8 automap;
    if (CONFIG_MergeModelFile(file, &automap))
        tfp_printf("Failed to parse Model file: %s\n", file);
    if (!ELEM_USED(Model.pagecfg2.elem[0]))
        CONFIG_ReadLayout("layout/default.ini");
    if (!PROTOCOL_HasPowerAmp(Model.protocol))
        Model.tx_power = TXPOWER_150mW;
    if (automap)
        RemapChannelsForProtocol(EATRG);
    TIMER_Init();
    MIXER_RegisterTrimButtons();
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

int CONFIG_IsModelChanged(void)
{
    return Crc(&Model, sizeof(Model)) != crc32;
}

void CONFIG_ResetModel(void)
{
    u8 model_num = Transmitter.current_model;
    PROTOCOL_DeInit();
    CONFIG_ReadModel(0);
    Transmitter.current_model = model_num;
    tfp_snprintf(Model.name, sizeof(Model.name), "Model%d", model_num);
}

u8 CONFIG_GetCurrentModel(void)
{
    return Transmitter.current_model;
}
