// Model timers and the inactivity alarm.

#include "timer.h"
#include "timer_private.h"

#include <cstdlib>

#include "config/model.h"
#include "config/tx.h"
#include "misc.h"
#include "mixer.h"
#include "music.h"
#include "protocol/protocol.h"
#include "target.h"

// Each running timer gains the clock time since its last advance, and the inactivity alarm runs on
// the same pass. TIMER_Update drives both: it takes the running state or rate from the timer's
// source, advances the value, sounding countdown alarms on the way, and applies the reset source
// last. State, value and last clock time sit in parallel arrays indexed by timer. Settings are
// read from Model on every pass, so TIMER_Reset must follow a model load to bring the arrays in
// line.
#define PERMANENT_TIMER_MAX 359999899     // 99:59:59.9
#define SOURCE_ON_THRESHOLD -9000
#define UNTOUCHED_LIMIT 999
#define INACTIVITY_REPEAT_MS 2000

struct InactivityAlarm inactivity;

namespace {

u8 timer_state[NUM_TIMERS];     // 1 = running
s32 timer_val[NUM_TIMERS];      // milliseconds
s32 last_time[NUM_TIMERS];      // clock time of the last advance

bool is_proportional(TimerType type)
{
    return type == TIMER_STOPWATCH_PROP || type == TIMER_COUNTDOWN_PROP;
}

bool is_countdown(TimerType type)
{
    return type == TIMER_COUNTDOWN || type == TIMER_COUNTDOWN_PROP;
}

// Inputs read the mixer's input array, channels their value with the safety
// override; PPM inputs read the input array too (as channels they would not exist).
s32 source_value(u8 src)
{
    // The low seven bits select the source and bit 7 inverts it: a reading of -10000 becomes
    // 10000, which counts as on.
    s32 v = MIXER_GetSourceVal(src & 0x7F, APPLY_SAFETY);
    return (src & 0x80) ? -v : v;
}

bool source_on(u8 src)
{
    return source_value(src) > SOURCE_ON_THRESHOLD;
}

// v is the value before this step and d the time about to be taken off, so a sound plays only on
// the step that crosses its mark. With a 10000 ms interval, v = 20050 and d = 100 cross 20000 and
// warn once; the next step starts at 19950 and stays quiet.
void countdown_alarms(u8 i, s32 v, s32 d)
{
    const CountDownTimerSettings &cfg = Transmitter.countdown_timer_settings;
    s32 p = (s32)cfg.prealert_time;
    s32 iv = cfg.prealert_interval;
    s32 u = cfg.timeup_interval;
    if (p && iv && iv < v && v < p + 1000) {
        s32 w = (v / iv) * iv;
        if (v > w && v - d <= w)
            MUSIC_Play(MUSIC_TIMER_WARNING);
    }
    if (v < 0 && u) {
        // Division truncates toward zero, so one interval is subtracted first to get the next
        // multiple below v: with u = 5000, v = -4950 gives -5000.
        s32 w = ((v - u) / u) * u;
        if (v > w && v - d <= w)
            MUSIC_Play(MUSIC_ALARM1 + i);
    }
    if (v >= 0 && v < d)
        MUSIC_Play(MUSIC_ALARM1 + i);
}

void advance(u8 i, s32 t, s32 rate)
{
    const Timer &cfg = Model.timer[i];
    s32 d = t - last_time[i];
    // The 64-bit product keeps a long gap times the rate from overflowing.
    if (is_proportional(cfg.type))
        d = (s32)((s64)d * rate / 100);
    switch (cfg.type) {
    case TIMER_PERMANENT:
        timer_val[i] += d;
        if (timer_val[i] > PERMANENT_TIMER_MAX)
            timer_val[i] = 0;
        // The model's copy follows the running value because TIMER_Reset reloads a permanent timer
        // from it.
        Model.timer[i].val = (u32)timer_val[i];
        break;
    case TIMER_STOPWATCH:
    case TIMER_STOPWATCH_PROP:
        timer_val[i] += d;
        break;
    case TIMER_COUNTDOWN:
    case TIMER_COUNTDOWN_PROP:
        countdown_alarms(i, timer_val[i], d);
        timer_val[i] -= d;
        break;
    default:
        break;
    }
    // Moves on even at rate 0, so time spent at zero throttle is not added later.
    last_time[i] = t;
}

}  // namespace

void TIMER_Init(void)
{
    for (u8 i = 0; i < NUM_TIMERS; i++)
        TIMER_Reset(i);
}

void TIMER_Reset(u8 i)
{
    if (i >= NUM_TIMERS)
        return;
    const Timer &cfg = Model.timer[i];
    if (is_proportional(cfg.type)) {
        timer_state[i] = 1;
        last_time[i] = (s32)CLOCK_getms();
    } else {
        timer_state[i] = 0;
    }
    if (is_countdown(cfg.type))
        timer_val[i] = cfg.timer * 1000;
    else if (cfg.type == TIMER_PERMANENT)
        timer_val[i] = (s32)cfg.val;
    else
        timer_val[i] = 0;
}

void TIMER_StartStop(u8 i)
{
    if (i >= NUM_TIMERS || is_proportional(Model.timer[i].type))
        return;
    // For a timer with a source this lasts only until the next TIMER_Update, which sets the state
    // from the source again.
    timer_state[i] = !timer_state[i];
    if (timer_state[i])
        last_time[i] = (s32)CLOCK_getms();
}

s32 TIMER_GetValue(u8 i)
{
    return i < NUM_TIMERS ? timer_val[i] : 0;
}

void TIMER_SetValue(u8 i, s32 value)
{
    if (i < NUM_TIMERS && Model.timer[i].type == TIMER_PERMANENT)
        timer_val[i] = value;
}

void TIMER_Update(void)
{
    s32 t = (s32)CLOCK_getms();
    if (PROTOCOL_WaitingForSafe()) {
        // Not armed yet: no time passes for the timers, so none catches up later.
        for (u8 i = 0; i < NUM_TIMERS; i++)
            last_time[i] = t;
        return;
    }
    if (Transmitter.power_alarm)
        TIMER_Power();
    for (u8 i = 0; i < NUM_TIMERS; i++) {
        const Timer &cfg = Model.timer[i];
        bool prop = is_proportional(cfg.type);
        // A proportional timer without a source stays running at rate 0, so its value stands
        // still.
        s32 rate = 0;
        if (cfg.src) {
            s32 v = source_value(cfg.src);
            if (prop) {
                // The sign is dropped: 5000 and -5000 both give 50 percent.
                rate = abs(v) / 100;
                if (rate > 100)
                    rate = 100;
            } else {
                u8 on = v > SOURCE_ON_THRESHOLD;
                if (on != timer_state[i]) {
                    timer_state[i] = on;
                    // Restarting the clock here leaves out the time the timer was stopped.
                    if (on)
                        last_time[i] = t;
                }
            }
        }
        if (timer_state[i])
            advance(i, t, rate);
        // Runs after the advance and on every pass while the source is on, holding a stopwatch at
        // 0 or a countdown at its full time.
        if (cfg.resetsrc && source_on(cfg.resetsrc))
            TIMER_Reset(i);
    }
}

void TIMER_Power(void)
{
    u32 now = CLOCK_getms();
    u32 alarm_after = Transmitter.power_alarm * 60000u;
    bool mode24 = Transmitter.mode == MODE_2 || Transmitter.mode == MODE_4;
    int ele_axis = mode24 ? 3 : 2;
    int thr_axis = mode24 ? 2 : 3;
    if (!inactivity.timer)
        inactivity.timer = now + alarm_after;
    s32 ele = CHAN_ReadInput(ele_axis);
    s32 ail = CHAN_ReadInput(1);
    s32 rud = CHAN_ReadInput(4);
    u32 thr = (u32)abs(CHAN_ReadInput(thr_axis));
    // Throttle is judged by its change since the last check, so it may rest at any position; the
    // other axes must stay near zero.
    s32 thr_change = (s32)thr - (s32)inactivity.throttle;
    bool untouched = abs(ele) <= UNTOUCHED_LIMIT && abs(ail) <= UNTOUCHED_LIMIT && abs(rud) <= UNTOUCHED_LIMIT &&
                     abs(thr_change) <= UNTOUCHED_LIMIT && ScanButtons() == 0;
    if (untouched) {
        if (now > inactivity.timer) {
            MUSIC_Play(MUSIC_SHUTDOWN);
            inactivity.timer = now + INACTIVITY_REPEAT_MS;
        }
    } else {
        inactivity.timer = now + alarm_after;
    }
    inactivity.throttle = thr;
}

const char *TIMER_SetString(char *str, s32 time)
{
    const char *sign = time < 0 ? "-" : "";
    // Negating as unsigned also handles the most negative s32, which has no positive counterpart.
    u32 a = time < 0 ? 0u - (u32)time : (u32)time;
    int h = (int)(a / 3600000);
    int m = (int)(a / 60000 % 60);
    int s = (int)(a / 1000 % 60);
    if (h > 0)
        tfp_sprintf(str, "%s%02d:%02d:%02d", sign, h, m, s);
    else
        tfp_sprintf(str, "%s%02d:%02d", sign, m, s);
    return str;
}

const char *TIMER_Name(char *str, u8 timer)
{
    tfp_sprintf(str, "%s%d", "Timer", timer + 1);
    return str;
}
