// The transmitter settings and the stick calibration.
//
// The settings are one list of three rows, each a whole screen high, so the
// list scrolls a screen at a time as the focus moves on. Every value selector
// edits a field of Transmitter at once; the file is written when the
// transmitter settings are saved.
//
// The calibration runs a loop of its own inside its init: it takes the
// buttons on the medium tick, draws on the low tick and keeps the smallest
// and largest raw reading of the eight analog inputs until Enter finishes or
// Exit cancels; a cancel puts the old calibration back.
#include "pages/320x240x16/tx_configure.h"

#include <cstring>

#include "buttons.h"
#include "config/language.h"
#include "gui/theme.h"
#include "inputs.h"
#include "misc.h"
#include "music.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "protocol/protocol.h"
#include "timer.h"

// ---------------------------------------------------------------- constants
namespace {
constexpr u16 LIST_X = 0;
constexpr u16 LIST_Y = 32;
constexpr u16 LIST_W = 320;
constexpr u16 LIST_H = 208;
constexpr u8 SCREEN_H = 208;      // one list row is a whole screen
constexpr u8 NUM_SCREENS = 3;
constexpr u16 LABEL_X = 16;
constexpr u16 LABEL_W = 104;
constexpr u16 LABEL_H = 16;
constexpr u16 VALUE_X = 122;

constexpr u8 VIBRATION_MOTOR = 0x01;      // bit of Transmitter.extra_hardware
constexpr u16 RAW_MAX = 0xFFFF;           // the largest reading a calibration field holds

// The edited fields of Transmitter.
enum Field : u8 {
    F_MODE,
    F_POWER_ALARM,
    F_BATT_ALARM,
    F_ALARM_INTERVAL,
    F_VOLUME,
    F_MUSIC_SHUTDOWN,
    F_BACKLIGHT,
    F_DIMMER_TIME,
    F_DIMMER_TARGET,
    F_PREALERT_TIME,
    F_PREALERT_INTERVAL,
    F_TIMEUP_INTERVAL,
    F_TEMP_UNIT,
    F_LENGTH_UNIT,
    F_VIBRATION,
};

// How a value is shown.
enum Look : u8 {
    LOOK_MODE,      // "Mode %d"
    LOOK_MINUTES,   // "%2dmn", "Off" for 0
    LOOK_VOLTS,     // millivolts as "%2d.%02dV"
    LOOK_TIME,      // seconds as a time, "Off" for 0
    LOOK_NUMBER,    // "%d", "Off" for 0
    LOOK_ONOFF,     // "Off", "On"
    LOOK_TEMP,      // "Celsius", "Fahren"
    LOOK_LENGTH,    // "Meter", "Foot"
};

enum Kind : u8 { HEADING, VALUE, CALIBRATE, LANGUAGE };

struct Row {
    u8 screen;
    u8 y;               // screen position of the label
    Kind kind;
    bool motor_only;    // shown only with a vibration motor fitted
    const char *text;
    Field field;
    s32 min, max;
    s32 step, large_step;
    Look look;
};

constexpr Row rows[] = {
    {0, 40, HEADING, false, _tr_noop("Generic settings"), F_MODE, 0, 0, 0, 0, LOOK_NUMBER},
    {0, 74, VALUE, false, _tr_noop("Stick mode"), F_MODE, 1, 4, 1, 1, LOOK_MODE},
    {0, 106, LANGUAGE, false, _tr_noop("Language"), F_MODE, 0, 0, 0, 0, LOOK_NUMBER},
    {0, 138, CALIBRATE, false, _tr_noop("Sticks"), F_MODE, 0, 0, 0, 0, LOOK_NUMBER},

    {1, 40, HEADING, false, _tr_noop("Buzzer settings"), F_MODE, 0, 0, 0, 0, LOOK_NUMBER},
    {1, 59, VALUE, false, _tr_noop("Power On alarm"), F_POWER_ALARM, 0, 60, 1, 5, LOOK_MINUTES},
    {1, 78, VALUE, false, _tr_noop("Battery alarm"), F_BATT_ALARM, 5500, 12000, 50, 500, LOOK_VOLTS},
    {1, 97, VALUE, false, _tr_noop("Alarm interval"), F_ALARM_INTERVAL, 0, 60, 5, 30, LOOK_TIME},
    {1, 116, VALUE, false, _tr_noop("Buzz volume"), F_VOLUME, 0, 10, 1, 1, LOOK_NUMBER},
    {1, 135, VALUE, false, _tr_noop("Power-down alert"), F_MUSIC_SHUTDOWN, 0, 1, 1, 1, LOOK_ONOFF},
    {1, 162, HEADING, false, _tr_noop("LCD settings"), F_MODE, 0, 0, 0, 0, LOOK_NUMBER},
    {1, 181, VALUE, false, _tr_noop("Backlight"), F_BACKLIGHT, 0, 10, 1, 1, LOOK_NUMBER},
    {1, 200, VALUE, false, _tr_noop("Dimmer time"), F_DIMMER_TIME, 0, 120, 5, 10, LOOK_TIME},
    {1, 219, VALUE, false, _tr_noop("Dimmer target"), F_DIMMER_TARGET, 0, 10, 1, 1, LOOK_NUMBER},

    {2, 40, HEADING, false, _tr_noop("Timer settings"), F_MODE, 0, 0, 0, 0, LOOK_NUMBER},
    {2, 59, VALUE, false, _tr_noop("Prealert time"), F_PREALERT_TIME, 0, 60, 5, 10, LOOK_TIME},
    {2, 78, VALUE, false, _tr_noop("Prealert interval"), F_PREALERT_INTERVAL, 0, 60, 1, 5, LOOK_NUMBER},
    {2, 97, VALUE, false, _tr_noop("Timeup interval"), F_TIMEUP_INTERVAL, 0, 60, 1, 5, LOOK_NUMBER},
    {2, 124, HEADING, false, _tr_noop("Telemetry settings"), F_MODE, 0, 0, 0, 0, LOOK_NUMBER},
    {2, 143, VALUE, false, _tr_noop("Temperature"), F_TEMP_UNIT, 0, 1, 1, 1, LOOK_TEMP},
    {2, 162, VALUE, false, _tr_noop("Length"), F_LENGTH_UNIT, 0, 1, 1, 1, LOOK_LENGTH},
    {2, 189, HEADING, true, _tr_noop("Vibration settings"), F_MODE, 0, 0, 0, 0, LOOK_NUMBER},
    {2, 208, VALUE, true, _tr_noop("Vibration:"), F_VIBRATION, 0, 1, 1, 1, LOOK_ONOFF},
};

constexpr bool rows_fit()
{
    int labels[NUM_SCREENS] = {}, values[NUM_SCREENS] = {};
    for (const Row &r : rows) {
        if (r.screen >= NUM_SCREENS)
            return false;
        labels[r.screen]++;
        values[r.screen] += r.kind == VALUE;
    }
    for (int s = 0; s < NUM_SCREENS; s++)
        if (labels[s] > TXCFG_MAX_LABELS || values[s] > TXCFG_MAX_VALUES)
            return false;
    return true;
}
static_assert(rows_fit(), "every screen's widgets fit txconfig_obj");

const char *const MSG_CENTER = _tr_noop("Center all \nsticks and knobs\nthen press ENT");
const char *const MSG_EXTREMES = _tr_noop("Move sticks and knobs\nto max & min positions\nthen press ENT");
const char *const MSG_DONE = _tr_noop("Calibration done.\n \nPress ENT.");

// ---------------------------------------------------------------- module state
int calibrate_state;
guiTextSelect_t *dimmer_target;     // the "Dimmer target" selector while screen 2 is shown
char value_text[24];

// ---------------------------------------------------------------- private helpers
struct tx_configure_page &tp()
{
    return pagemem.u.tx_configure_page;
}

struct txconfig_obj &gp()
{
    return gui_objs.u.txconfig;
}

// A copy of a theme style with its text set to the left of the box.
struct LabelDesc left_aligned(int style)
{
    struct LabelDesc d = Display.font[style];
    d.style = LABEL_LEFT;
    return d;
}

bool row_shown(const Row &r)
{
    return !r.motor_only || (Transmitter.extra_hardware & VIBRATION_MOTOR);
}

const Row &row_of(Field f)
{
    for (const Row &r : rows)
        if (r.kind == VALUE && r.field == f)
            return r;
    return rows[1];
}

// A field's value in the units the page steps it in (seconds for the fields held in milliseconds).
s32 get_value(Field f)
{
    const struct Transmitter &t = Transmitter;
    switch (f) {
    case F_MODE: return (s32)t.mode;
    case F_POWER_ALARM: return t.power_alarm;
    case F_BATT_ALARM: return t.batt_alarm;
    case F_ALARM_INTERVAL: return t.batt_warning_interval;
    case F_VOLUME: return t.volume;
    case F_MUSIC_SHUTDOWN: return t.music_shutdown;
    case F_BACKLIGHT: return t.backlight;
    case F_DIMMER_TIME: return (s32)(t.auto_dimmer.timer / 1000);
    case F_DIMMER_TARGET: return t.auto_dimmer.backlight_dim_value;
    case F_PREALERT_TIME: return (s32)(t.countdown_timer_settings.prealert_time / 1000);
    case F_PREALERT_INTERVAL: return t.countdown_timer_settings.prealert_interval / 1000;
    case F_TIMEUP_INTERVAL: return t.countdown_timer_settings.timeup_interval / 1000;
    case F_TEMP_UNIT: return (t.telem & TELEM_FAHRENHEIT) ? 1 : 0;
    case F_LENGTH_UNIT: return (t.telem & TELEM_FEET) ? 1 : 0;
    case F_VIBRATION: return t.vibration_state;
    }
    return 0;
}

void set_bit(u8 &bits, u8 bit, s32 on)
{
    bits = (u8)(on ? (bits | bit) : (bits & ~bit));
}

void set_value(Field f, s32 v)
{
    struct Transmitter &t = Transmitter;
    switch (f) {
    case F_MODE: t.mode = (Mode)v; break;
    case F_POWER_ALARM: t.power_alarm = (u8)v; break;
    case F_BATT_ALARM: t.batt_alarm = (u16)v; break;
    case F_ALARM_INTERVAL: t.batt_warning_interval = (u16)v; break;
    case F_VOLUME: t.volume = (u8)v; break;
    case F_MUSIC_SHUTDOWN: t.music_shutdown = (u8)v; break;
    case F_BACKLIGHT: t.backlight = (u8)v; break;
    case F_DIMMER_TIME: t.auto_dimmer.timer = (u32)v * 1000; break;
    case F_DIMMER_TARGET: t.auto_dimmer.backlight_dim_value = (u8)v; break;
    case F_PREALERT_TIME: t.countdown_timer_settings.prealert_time = (u32)v * 1000; break;
    case F_PREALERT_INTERVAL: t.countdown_timer_settings.prealert_interval = (u16)(v * 1000); break;
    case F_TIMEUP_INTERVAL: t.countdown_timer_settings.timeup_interval = (u16)(v * 1000); break;
    case F_TEMP_UNIT: set_bit(t.telem, TELEM_FAHRENHEIT, v); break;
    case F_LENGTH_UNIT: set_bit(t.telem, TELEM_FEET, v); break;
    case F_VIBRATION: t.vibration_state = (u8)v; break;
    }
}

const char *show(Look look, s32 v)
{
    char *s = value_text;
    const u32 len = sizeof(value_text);
    if (v == 0 && (look == LOOK_MINUTES || look == LOOK_TIME || look == LOOK_NUMBER)) {
        strlcpy(s, _tr("Off"), len);
        return s;
    }
    switch (look) {
    case LOOK_MODE: tfp_snprintf(s, len, _tr("Mode %d"), (int)v); break;
    case LOOK_MINUTES: tfp_snprintf(s, len, _tr("%2dmn"), (int)v); break;
    case LOOK_VOLTS: tfp_snprintf(s, len, "%2d.%02dV", (int)(v / 1000), (int)(v % 1000 / 10)); break;
    case LOOK_TIME: TIMER_SetString(s, v * 1000); break;
    case LOOK_NUMBER: tfp_snprintf(s, len, "%d", (int)v); break;
    case LOOK_ONOFF: strlcpy(s, v ? _tr("On") : _tr("Off"), len); break;
    case LOOK_TEMP: strlcpy(s, v ? _tr("Fahren") : _tr("Celsius"), len); break;
    case LOOK_LENGTH: strlcpy(s, v ? _tr("Foot") : _tr("Meter"), len); break;
    }
    return s;
}

bool dimmer_on()
{
    return Transmitter.auto_dimmer.timer != 0;
}

// What follows a change of a field besides storing it.
void changed(Field f)
{
    switch (f) {
    case F_VOLUME:
        MUSIC_Play(MUSIC_VOLUME);
        break;
    case F_BACKLIGHT:
        BACKLIGHT_Brightness(Transmitter.backlight);
        break;
    case F_DIMMER_TIME:
        if (dimmer_target)
            GUI_TextSelectEnable(dimmer_target, dimmer_on());
        break;
    default:
        break;
    }
}

const char *value_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    const Field f = (Field)(uintptr_t)data;
    const Row &r = row_of(f);
    // The dimmer target means nothing while the dimmer is off.
    if (dir && !(f == F_DIMMER_TARGET && !dimmer_on())) {
        int moved = 0;
        const s32 v = GUI_TextSelectHelper(get_value(f), r.min, r.max, dir, r.step, r.large_step, &moved);
        if (moved) {
            set_value(f, v);
            changed(f);
        }
    }
    return show(r.look, get_value(f));
}

// A press on the vibration row lets the pilot feel the motor.
void vibration_test_cb(guiObject_t *obj, void *data)
{
    (void)obj;
    (void)data;
    MUSIC_Play(MUSIC_TIMER_WARNING);
}

const char *calibrate_text(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    return _tr("Calibrate");
}

// The language row shows the language in use; a press opens the choice.
const char *language_text(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    return CONFIG_LanguageName();
}

void language_press(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    PAGE_PushByID(PAGEID_LANGUAGE, 0);
}

void calibrate_press(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    tp().enable = 2;
    calibrate_state = CALIB_CENTER;
    PAGE_PushByID(PAGEID_CALIB, 0);
}

// Builds screen `absrow` at list position y.
void screen_cb(int absrow, int relrow, int y, void *data)
{
    (void)relrow;
    (void)data;
    int label = 0, value = 0;
    dimmer_target = nullptr;
    for (const Row &r : rows) {
        if (r.screen != absrow || !row_shown(r))
            continue;
        const u16 ry = (u16)(r.y - LIST_Y + y);
        if (r.kind == HEADING) {
            GUI_CreateLabelBox(&gp().label[label++], LABEL_X, ry, 0, 0, &Display.font[SECTION_FONT], nullptr,
                               nullptr, _tr(r.text));
            continue;
        }
        const struct LabelDesc desc = left_aligned(DEFAULT_FONT);
        GUI_CreateLabelBox(&gp().label[label++], LABEL_X, ry, LABEL_W, LABEL_H, &desc, nullptr, nullptr, _tr(r.text));
        if (r.kind == LANGUAGE) {
            GUI_CreateButton(&gp().language, VALUE_X, (u16)(ry - 4), BUTTON_96, language_text, 0, language_press,
                             nullptr);
            continue;
        }
        if (r.kind == CALIBRATE) {
            GUI_CreateButton(&gp().calibrate, VALUE_X, (u16)(ry - 4), BUTTON_96, calibrate_text, 0,
                             calibrate_press, nullptr);
            continue;
        }
        guiTextSelect_t *sel = &gp().value[value++];
        GUI_CreateTextSelect(sel, VALUE_X, ry, TEXTSELECT_96, r.field == F_VIBRATION ? vibration_test_cb : nullptr,
                             value_cb, (void *)(uintptr_t)r.field);
        if (r.field == F_DIMMER_TARGET) {
            dimmer_target = sel;
            GUI_TextSelectEnable(sel, dimmer_on());
        }
    }
}

// ---------------------------------------------------------------- calibration
const char *calibrate_msg(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    switch (calibrate_state) {
    case CALIB_CENTER: return _tr(MSG_CENTER);
    case CALIB_EXTREMES: return _tr(MSG_EXTREMES);
    default: return _tr(MSG_DONE);
    }
}

// A raw reading as the calibration fields hold it. Readings of this build's
// emulated inputs are signed; one below 0 is kept as 0, so the smallest and
// largest readings stay comparable with the fields' start values.
u16 field_reading(int input)
{
    const s32 raw = CHAN_ReadRawInput(input);
    return (u16)(raw < 0 ? 0 : raw > RAW_MAX ? RAW_MAX : raw);
}

void track_extremes()
{
    for (int i = 0; i < NUM_STICK_CALIBRATIONS; i++) {
        struct StickCalibration &c = Transmitter.calibration[i];
        const u16 v = field_reading(i + 1);
        if (v > c.max)
            c.max = v;
        else if (v < c.min)
            c.min = v;
    }
}

unsigned _action_cb_calibrate(u32 button, unsigned flags, void *data)
{
    (void)data;
    if (!(button & (PAGE_BUT_ENTER | PAGE_BUT_EXIT)))
        return 0;
    if (!(flags & BUTTON_RELEASE))
        return 1;
    if (button & PAGE_BUT_EXIT) {
        calibrate_state = calibrate_state == CALIB_DONE ? CALIB_FINISHED : CALIB_CANCELLED;
        return 1;
    }
    switch (calibrate_state) {
    case CALIB_CENTER:
        for (int i = 0; i < NUM_STICK_CALIBRATIONS; i++) {
            struct StickCalibration &c = Transmitter.calibration[i];
            c.zero = field_reading(i + 1);
            c.max = 0;
            c.min = RAW_MAX;
        }
        calibrate_state = CALIB_EXTREMES;
        GUI_Redraw(&gui_objs.u.calibrate.msg);
        break;
    case CALIB_EXTREMES:
        for (int i = 0; i < NUM_STICK_CALIBRATIONS; i++) {
            const struct StickCalibration &c = Transmitter.calibration[i];
            tfp_printf("Input %d: Max: %d Min: %d Zero: %d\n", i + 1, c.max, c.min, c.zero);
        }
        GUI_DrawBackground(0, 0, LCD_WIDTH, LCD_HEIGHT);
        calibrate_state = CALIB_DONE;
        GUI_Redraw(&gui_objs.u.calibrate.msg);
        break;
    case CALIB_DONE:
        calibrate_state = CALIB_FINISHED;
        break;
    default:
        break;
    }
    return 1;
}

bool calibration_over()
{
    return calibrate_state == CALIB_FINISHED || calibrate_state == CALIB_CANCELLED;
}

// The calibration's own loop: buttons on the medium tick, the screen on the
// low tick, the extremes on every pass. It waits for the next tick as the
// main loop does, so the host (window, script runner) gets its turn.
void calibrate_loop()
{
    // The page opens from inside the button handler, on the release of the
    // button that opened it; a first pass here takes that release, so a
    // press that follows at once is seen as a new press.
    BUTTON_Handler();
    while (!calibration_over()) {
        CLOCK_ResetWatchdog();
        if (PWR_CheckPowerSwitch()) {
            // Powered off mid-way: cancel, so the event loop's own power-off
            // path saves everything else with the old calibration.
            calibrate_state = CALIB_CANCELLED;
            break;
        }
        if (priority_ready & (1 << MEDIUM_PRIORITY)) {
            BUTTON_Handler();
            CLOCK_ClearPriorityReady(1 << MEDIUM_PRIORITY);
        }
        if (priority_ready & (1 << LOW_PRIORITY)) {
            GUI_RefreshScreen();
            CLOCK_ClearPriorityReady((1 << MEDIUM_PRIORITY) | (1 << LOW_PRIORITY));
        }
        track_extremes();
        if (!calibration_over())
            PWR_Sleep();
    }
}
}  // namespace

// ---------------------------------------------------------------- public functions

void PAGE_TxConfigureInit(int page)
{
    (void)page;
    tp().enable = 0;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    dimmer_target = nullptr;
    PAGE_ShowHeader(_tr(PAGE_GetName(PAGEID_TXCFG)));
    GUI_CreateScrollable(&gp().scrollable, LIST_X, LIST_Y, LIST_W, LIST_H, SCREEN_H, NUM_SCREENS, screen_cb,
                         nullptr, nullptr, nullptr);
}

void PAGE_CalibInit(int page)
{
    (void)page;
    // Whoever opens the page starts a fresh calibration.
    calibrate_state = CALIB_CENTER;
    PROTOCOL_DeInit();
    PAGE_SetActionCB(_action_cb_calibrate);
    GUI_CreateLabelBox(&gui_objs.u.calibrate.msg, 1, 40, 0, 0, &Display.font[NARROW_FONT], calibrate_msg, nullptr,
                       nullptr);
    memcpy(tp().calibration, Transmitter.calibration, sizeof(tp().calibration));
    calibrate_loop();
    if (calibrate_state == CALIB_CANCELLED)
        memcpy(Transmitter.calibration, tp().calibration, sizeof(Transmitter.calibration));
    // The radio was stopped for the calibration: start it again as a model
    // load does, behind the safety check (sticks may have been left anywhere).
    PROTOCOL_Init(0);
    PAGE_Pop();
}
