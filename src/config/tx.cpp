// tx.ini: the transmitter's own settings (see tx.h).
#include "config/tx.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "config/hardware.h"
#include "config/language.h"
#include "config/save.h"
#include "config/tx_private.h"
#include "misc.h"
#include "target.h"

// Must match the length of Transmitter's calibration array: it bounds the index accepted when
// reading and the loop that writes the sections.
#define MAX_CALIBRATIONS 8

namespace {

const char FILE_TX[] = "tx.ini";

u8 start_model;     // the model the next load selects in place of tx.ini's, 0 = tx.ini's

const char SECTION_CALIBRATE[] = "calibrate";
const char SECTION_AUTODIMMER[] = "autodimmer";
const char SECTION_COUNTDOWN[] = "countdowntimersettings";
const char SECTION_TELEMETRY[] = "telemetry";

const char TEMP_CELSIUS[] = "celcius";      // spelt as stored in existing files
const char TEMP_FAHRENHEIT[] = "farenheit";
const char LENGTH_METERS[] = "meters";
const char LENGTH_FEET[] = "feet";

// Top-level keys, in file order; each names a field of Transmitter and its width.
enum Width { W8, W16, W32 };
// Field position and size as data, so one loop can read every top-level key and another can write
// them all without code per key.
struct TopKey {
    const char *name;
    size_t offset;
    Width width;
};
// File names and field names differ in places: "brightness" is stored in backlight and "vibration"
// in vibration_state. The width given must equal the field's real size, or store() would overwrite
// its neighbours or leave part of it unset.
constexpr TopKey TOP_KEYS[] = {
    {"current_model", offsetof(struct Transmitter, current_model), W8},
    {"language", offsetof(struct Transmitter, language), W8},
    {"music_shutdown", offsetof(struct Transmitter, music_shutdown), W8},
    {"mode", offsetof(struct Transmitter, mode), W32},
    {"brightness", offsetof(struct Transmitter, backlight), W8},
    {"contrast", offsetof(struct Transmitter, contrast), W8},
    {"volume", offsetof(struct Transmitter, volume), W8},
    {"vibration", offsetof(struct Transmitter, vibration_state), W8},
    {"power_alarm", offsetof(struct Transmitter, power_alarm), W8},
    {"batt_alarm", offsetof(struct Transmitter, batt_alarm), W16},
    {"batt_critical", offsetof(struct Transmitter, batt_critical), W16},
    {"batt_warning_interval", offsetof(struct Transmitter, batt_warning_interval), W16},
    {"splash_delay", offsetof(struct Transmitter, splash_delay), W8},
};
static_assert(array_size(TOP_KEYS) == 13);

// Checksum of Transmitter as it was last loaded or successfully saved by CONFIG_SaveTxIfNeeded,
// which compares against it to detect changes.
u32 crc32;

// Writes value into the field at base + offset, keeping only the low bits that fit: 300 stored as
// W8 becomes 44. memcpy avoids accessing the field through a pointer of another type.
void store(u8 *base, size_t offset, Width w, s32 value)
{
    if (w == W8) {
        u8 v = (u8)value;
        memcpy(base + offset, &v, 1);
    } else if (w == W16) {
        u16 v = (u16)value;
        memcpy(base + offset, &v, 2);
    } else {
        u32 v = (u32)value;
        memcpy(base + offset, &v, 4);
    }
}

// The reverse of store(). One- and two-byte fields are read as unsigned, so 65535 in a W16 field
// comes back as 65535 and not -1.
s32 load(const u8 *base, size_t offset, Width w)
{
    if (w == W8)
        return base[offset];
    if (w == W16) {
        u16 v;
        memcpy(&v, base + offset, 2);
        return v;
    }
    u32 v;
    memcpy(&v, base + offset, 4);
    return (s32)v;
}

}  // namespace

void tx_set_defaults(struct Transmitter *t)
{
    // Zeroes the reserved gap fields too. The checksum covers every byte of the record, so they
    // must have a fixed value.
    memset(t, 0, sizeof(*t));
    t->current_model = 1;
    t->music_shutdown = 0;
    t->mode = MODE_2;
    t->backlight = 5;
    t->contrast = 5;
    t->volume = 10;
    t->vibration_state = 0;
    t->power_alarm = 0;
    t->batt_alarm = 8000;
    t->batt_critical = 7500;
    t->batt_warning_interval = 30;
    t->splash_delay = 35;
    // Times here are in milliseconds: dimming after 20 seconds, pre-alerts from 30 seconds before
    // the end, and beeps 10 seconds apart.
    t->auto_dimmer.timer = 20000;
    t->auto_dimmer.backlight_dim_value = 0;
    t->countdown_timer_settings.prealert_time = 30000;
    t->countdown_timer_settings.prealert_interval = 10000;
    t->countdown_timer_settings.timeup_interval = 10000;
}

// Stores one key of tx.ini into the record passed as user, matching names in any case. Returns 1
// when the key is dealt with and 0, after a console line, when it is unknown. Keys that never
// appear leave their fields untouched, which is why the defaults are set beforehand.
int tx_ini_handler(void *user, const char *section, const char *name, const char *value)
{
    struct Transmitter *t = static_cast<struct Transmitter *>(user);
    // atoi gives 0 for text that is not a number. The telemetry keys hold words and compare value
    // itself instead.
    s32 value_int = atoi(value);

    // An empty section means the key stands before the first section header. An unmatched name
    // falls through to the message at the end.
    if (section[0] == '\0') {
        for (const TopKey &k : TOP_KEYS) {
            if (strcasecmp(name, k.name) == 0) {
                store(reinterpret_cast<u8 *>(t), k.offset, k.width, value_int);
                return 1;
            }
        }
    }
    // The section name must have something after the prefix: "calibrate3" gives idx 3 and fills
    // calibration[2], while a bare "calibrate" ends up as unknown.
    if (strncasecmp(section, SECTION_CALIBRATE, sizeof(SECTION_CALIBRATE) - 1) == 0
        && strlen(section) > sizeof(SECTION_CALIBRATE) - 1) {
        u8 idx = (u8)atoi(section + sizeof(SECTION_CALIBRATE) - 1);
        // Sections are numbered from 1, so 0 means a suffix without a usable number; it must be
        // rejected before idx - 1 is used as an array index.
        if (idx == 0) {
            tfp_printf("%s: Unknown Calibration\n", section);
            return 0;
        }
        // Returns 1, unlike the case above: a section beyond the supported count is reported but
        // its keys count as handled.
        if (idx > MAX_CALIBRATIONS) {
            tfp_printf("%s: Only %d calibrations are supported\n", section, MAX_CALIBRATIONS);
            return 1;
        }
        struct StickCalibration *cal = &t->calibration[idx - 1];
        if (strcasecmp("max", name) == 0) {
            cal->max = (u16)value_int;
            return 1;
        }
        if (strcasecmp("min", name) == 0) {
            cal->min = (u16)value_int;
            return 1;
        }
        if (strcasecmp("zero", name) == 0) {
            cal->zero = (u16)value_int;
            return 1;
        }
    }
    if (strcasecmp(section, SECTION_AUTODIMMER) == 0) {
        if (strcasecmp("timer", name) == 0) {
            t->auto_dimmer.timer = (u32)value_int;
            return 1;
        }
        if (strcasecmp("dimvalue", name) == 0) {
            t->auto_dimmer.backlight_dim_value = (u8)value_int;
            return 1;
        }
    }
    if (strcasecmp(section, SECTION_COUNTDOWN) == 0) {
        if (strcasecmp("prealerttime", name) == 0) {
            t->countdown_timer_settings.prealert_time = (u32)value_int;
            return 1;
        }
        if (strcasecmp("prealertinterval", name) == 0) {
            t->countdown_timer_settings.prealert_interval = (u16)value_int;
            return 1;
        }
        if (strcasecmp("timeupinterval", name) == 0) {
            t->countdown_timer_settings.timeup_interval = (u16)value_int;
            return 1;
        }
    }
    if (strcasecmp(section, SECTION_TELEMETRY) == 0) {
        // Only the Fahrenheit word sets a bit; any other value leaves it as it was. Celsius
        // therefore relies on telem starting at zero from tx_set_defaults, and "length" works the
        // same way with feet.
        if (strcasecmp("temp", name) == 0) {
            if (strcasecmp(value, TEMP_FAHRENHEIT) == 0)
                t->telem |= TELEM_FAHRENHEIT;
            return 1;
        }
        if (strcasecmp("length", name) == 0) {
            if (strcasecmp(value, LENGTH_FEET) == 0)
                t->telem |= TELEM_FEET;
            return 1;
        }
    }
    tfp_printf("Unknown values section: %s key: %s\n", section, name);
    return 0;
}

// Each step may override the one before: defaults, module wiring, hardware.ini, then tx.ini.
// Moving the defaults later would wipe what the others set, as they clear the whole record.
void CONFIG_LoadTx(void)
{
    tx_set_defaults(&Transmitter);
    MCU_InitModules();
    CONFIG_LoadHardware();
    CONFIG_IniParse(FILE_TX, tx_ini_handler, &Transmitter);
    // A start option counts as read from the file: it alone never rewrites tx.ini.
    if (start_model) {
        Transmitter.current_model = start_model;
        // Used up by this load, so a later reload goes back to the model named in tx.ini.
        start_model = 0;
    }
    // Taken last, so everything set above counts as unchanged and the next save point writes
    // nothing.
    crc32 = Crc(&Transmitter, sizeof(Transmitter));
}

void CONFIG_SetStartModel(u8 model_num)
{
    start_model = model_num;
}

// Writes the whole file afresh through the temporary file of CONFIG_SaveBegin, in the form
// tx_ini_handler reads back. It does not touch the stored checksum; CONFIG_SaveTxIfNeeded does
// that.
int CONFIG_WriteTx(void)
{
    struct SaveFile sf;
    if (!CONFIG_SaveBegin(&sf, FILE_TX)) {
        tfp_printf("Couldn't open %s\n", FILE_TX);
        CONFIG_SaveReport(&sf);
        return 0;
    }
    FILE *fh = sf.fh;
    const struct Transmitter *t = &Transmitter;
    // Paired with the call that passes 1 below. The failed begin returns before this point and the
    // commit comes after the pair, so no return leaves it at 0.
    CONFIG_EnableLanguage(0);
    // These must come before any section header, since the handler looks up top-level keys only
    // while the section is empty.
    for (const TopKey &k : TOP_KEYS)
        fprintf(fh, "%s=%d\n", k.name, (int)load(reinterpret_cast<const u8 *>(t), k.offset, k.width));
    for (int i = 0; i < MAX_CALIBRATIONS; i++) {
        // Written from 1 to 8 to match the handler, which subtracts 1: calibration[0] goes to
        // "calibrate1".
        fprintf(fh, "[%s%d]\n", SECTION_CALIBRATE, i + 1);
        fprintf(fh, "  %s=%d\n", "max", t->calibration[i].max);
        fprintf(fh, "  %s=%d\n", "min", t->calibration[i].min);
        fprintf(fh, "  %s=%d\n", "zero", t->calibration[i].zero);
    }
    fprintf(fh, "[%s]\n", SECTION_AUTODIMMER);
    fprintf(fh, "%s=%u\n", "timer", (unsigned)t->auto_dimmer.timer);
    fprintf(fh, "%s=%u\n", "dimvalue", (unsigned)t->auto_dimmer.backlight_dim_value);
    fprintf(fh, "[%s]\n", SECTION_COUNTDOWN);
    fprintf(fh, "%s=%u\n", "prealerttime", (unsigned)t->countdown_timer_settings.prealert_time);
    fprintf(fh, "%s=%u\n", "prealertinterval", (unsigned)t->countdown_timer_settings.prealert_interval);
    fprintf(fh, "%s=%u\n", "timeupinterval", (unsigned)t->countdown_timer_settings.timeup_interval);
    fprintf(fh, "[%s]\n", SECTION_TELEMETRY);
    // Both units are always written as words, using the same constants the handler compares with,
    // so changing a spelling would stop existing files from being understood.
    fprintf(fh, "%s=%s\n", "temp", (t->telem & TELEM_FAHRENHEIT) ? TEMP_FAHRENHEIT : TEMP_CELSIUS);
    fprintf(fh, "%s=%s\n", "length", (t->telem & TELEM_FEET) ? LENGTH_FEET : LENGTH_METERS);
    CONFIG_EnableLanguage(1);
    // Write errors from the fprintf calls above surface here, and tx.ini is replaced only if there
    // were none.
    if (!CONFIG_SaveCommit(&sf)) {
        tfp_printf("Couldn't open %s\n", FILE_TX);
        CONFIG_SaveReport(&sf);
        return 0;
    }
    return 1;
}

int CONFIG_IsTxChanged(void)
{
    return Crc(&Transmitter, sizeof(Transmitter)) != crc32;
}

void CONFIG_SaveTxIfNeeded(void)
{
    // Compares content rather than tracking edits, so a setting changed and then put back causes
    // no write.
    u32 newcrc = Crc(&Transmitter, sizeof(Transmitter));
    if (newcrc == crc32)
        return;
    // The checksum is only taken once the file is really written, so a failed
    // save is tried again at the next save point.
    if (CONFIG_WriteTx())
        crc32 = newcrc;
}
