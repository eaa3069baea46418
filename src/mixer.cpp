// The mixer pass and everything around it: inputs and trainer modes, the
// mixer table, trims and their buttons, swash outputs, the output stage and
// the maintenance of the mixer table. Integers only, in the stated order of
// operations: pilots compare these numbers with other radios.
#include "mixer.h"
#include "config/language.h"
#include "mixer_private.h"

#include <cstring>

#include "buttons.h"
#include "config/tx.h"
#include "curves.h"
#include "inputs.h"
#include "misc.h"
#include "target.h"
#include "integer_only.h"

// ---------------------------------------------------------------- constants
#define RAW_CHANNEL(ch) (FIRST_CHANNEL_SOURCE + (ch))   // raw index of output/virtual channel ch (0..21)
// The range of a 16-bit signed value. On the channel scale 10000 is 100 %, so a channel can run to
// about 327 % before clamp16 cuts it.
#define MIXER_MIN_VALUE -32768
#define MIXER_MAX_VALUE 32767
#define TRIM_BEEP_MS 100
// Longer than TRIM_BEEP_MS, so one beep of a held trim button can end before the next starts.
#define TRIM_BEEP_INTERVAL_MS 150
#define TRIM_CENTRE_HZ 3951

// Indexed by template number; the asserts below stop the build when a table and its enum no longer
// have the same length.
static const char *const template_names[] = {
    _tr_noop("None"), _tr_noop("Simple"), _tr_noop("Expo&DR"), _tr_noop("Complex"), _tr_noop("Cyclic1"), _tr_noop("Cyclic2"), _tr_noop("Cyclic3"),
};
static const char *const swash_names[] = {"None", "120", "120X", "140", "90"};
static_assert(array_size(template_names) == MIXERTEMPLATE_CYC3 + 1);
static_assert(array_size(swash_names) == SWASH_TYPE_LAST);

// ---------------------------------------------------------------- module state
volatile s32 Channels[NUM_OUT_CHANNELS];
// Channel entries are not cleared between passes: a channel whose mixers are all switched off
// keeps its last value, and a mixer reading a channel computed later in the table sees the value
// of the previous pass.
static volatile s32 raw[NUM_SOURCES];

static buttonAction_t button_action;
u32 last_trim_music_time;
static u8 trim_of_source[NUM_SOURCES];   // first trim acting on each source, valid during a pass
// Tells get_trim that trim_of_source matches the model. Outside a pass the trims may have been
// edited since the table was built, so they are searched again.
static bool in_pass;

// ---------------------------------------------------------------- private helpers
static s32 clamp16(s32 v)
{
    if (v > MIXER_MAX_VALUE)
        return MIXER_MAX_VALUE;
    if (v < MIXER_MIN_VALUE)
        return MIXER_MIN_VALUE;
    return v;
}

// Value of a source (with inversion bit) in a value array; sources that do not exist read 0.
static s32 source_value(volatile s32 *values, unsigned src)
{
    // The 7-bit source number can reach 127, beyond the end of the array, hence the bound check.
    // Example: 0x83 is source 3 with its value negated.
    unsigned idx = MIXER_SRC(src);
    if (idx >= NUM_SOURCES)
        return 0;
    s32 v = values[idx];
    return MIXER_SRC_IS_INV(src) ? -v : v;
}

// A switch (source with inversion bit) is on when its value is above 0; 0 means always on is the caller's business.
static bool switch_on(volatile s32 *values, unsigned sw) { return source_value(values, sw) > 0; }

// The bits from 6 up hold the trainer mode, the low six the number of PPM channels: 0x48 gives
// mode 1 and 8 channels.
static unsigned trainer_mode(void) { return Model.num_ppmin >> 6; }

static bool trainer_switch_on(volatile s32 *values)
{
    // Source 0 means no switch is assigned, and then trainer control is off even if the inversion
    // bit is set.
    return MIXER_SRC(Model.train_sw) && switch_on(values, Model.train_sw);
}

static bool is_cyclic(unsigned tmpl)
{
    return tmpl == MIXERTEMPLATE_CYC1 || tmpl == MIXERTEMPLATE_CYC2 || tmpl == MIXERTEMPLATE_CYC3;
}

// First trim acting on source s, or NUM_TRIMS.
static unsigned find_trim(unsigned s)
{
    unsigned i = 0;
    // A trim with src 0 is unused. The trim's source goes through the stick mode first: in mode 2
    // a trim on INP_ELEVATOR is found under INP_THROTTLE.
    while (i < NUM_TRIMS && !(Model.trims[i].src && MIXER_MapChannel(Model.trims[i].src) == s))
        i++;
    return i;
}

// During a pass the model cannot change (the main context is suspended), so the
// trim of every source is looked up once per pass instead of once per mixer.
static void build_trim_table(void)
{
    for (unsigned s = 0; s < NUM_SOURCES; s++)
        trim_of_source[s] = NUM_TRIMS;
    // Runs downwards so that the lowest trim is written last and wins, the same answer find_trim
    // gives: with trims 1 and 4 on one source, 1 overwrites 4.
    for (unsigned i = NUM_TRIMS; i-- > 0;) {
        const unsigned s = Model.trims[i].src ? MIXER_MapChannel(Model.trims[i].src) : NUM_SOURCES;
        if (s < NUM_SOURCES)
            trim_of_source[s] = (u8)i;
    }
}

// Effect of the first trim acting on source s, or 0.
static s32 get_trim(unsigned s)
{
    unsigned i;
    if (in_pass)
        i = s < NUM_SOURCES ? trim_of_source[s] : NUM_TRIMS;
    else
        i = find_trim(s);
    return i < NUM_TRIMS ? MIXER_GetTrimValue(i) : 0;
}

static void update_inputs(void)
{
    const unsigned mode = trainer_mode();
    for (unsigned i = 1; i <= NUM_INPUTS; i++) {
        // The switch is read from raw while raw is being refilled, so inputs up to the switch's
        // own number are decided by its value from the previous pass.
        if (mode == PPM_IN_TRAIN2 && trainer_switch_on(raw)) {
            int k = 0;
            while (k < NUM_PPM_CHANNELS && Model.ppm_map[k] != (int)i)
                k++;
            if (k < NUM_PPM_CHANNELS) {
                // Without sync the input keeps its last value; it does not fall back to the local
                // stick, because the continue below skips the read in both cases.
                if (ppmSync)
                    raw[i] = ppmChannels[k];
                continue;
            }
        }
        raw[i] = CHAN_ReadInput(MIXER_MapChannel(i));
    }
    if (mode == PPM_IN_SOURCE && ppmSync) {
        unsigned count = Model.num_ppmin & 0x3f;
        if (count > NUM_PPM_CHANNELS)
            count = NUM_PPM_CHANNELS;   // the capture delivers at most 8 channels
        for (unsigned k = 0; k < count; k++)
            raw[FIRST_PPM_SOURCE + k] = ppmChannels[k];
    }
}

static void run_mixer_table(void)
{
    s32 orig_value[NUM_CHANNELS];
    // Snapshot taken before any mixer runs. MUX_DELAY measures its movement from here, since the
    // channel itself may be rewritten several times during the pass.
    for (unsigned i = 0; i < NUM_CHANNELS; i++)
        orig_value[i] = raw[RAW_CHANNEL(i)];
    for (unsigned i = 0; i < NUM_MIXERS; i++) {
        const struct Mixer *mixer = &Model.mixers[i];
        // The first empty slot ends the table, so a gap would silence all mixers behind it;
        // compact_mixers keeps the used slots together.
        if (!MIXER_SRC(mixer->src))
            break;
        // Checked here as well as in MIXER_ApplyMixer because dest already indexes orig_value in
        // the call.
        if (mixer->dest < NUM_CHANNELS)
            MIXER_ApplyMixer(mixer, raw, &orig_value[mixer->dest]);
    }
}

// Removes empty slots and slots whose destination takes no mixers; returns the number kept.
static unsigned compact_mixers(void)
{
    // Compacts in place: kept never passes i, so no slot is overwritten before it has been read.
    unsigned kept = 0;
    for (unsigned i = 0; i < NUM_MIXERS; i++) {
        const struct Mixer *m = &Model.mixers[i];
        if (!MIXER_SRC(m->src) || m->dest >= NUM_CHANNELS)
            continue;
        const unsigned tmpl = Model.templates[m->dest];
        // Cyclic channels are written by the swash code after the table has run, so mixers on them
        // would have no effect.
        if (tmpl == MIXERTEMPLATE_NONE || is_cyclic(tmpl))
            continue;
        if (i != kept)
            Model.mixers[kept] = *m;
        kept++;
    }
    // The zeroed tail has source 0, which is the end mark for run_mixer_table.
    if (kept < NUM_MIXERS)
        memset(&Model.mixers[kept], 0, (NUM_MIXERS - kept) * sizeof(struct Mixer));
    return kept;
}

// Stable reordering of the used slots by destination.
static void order_mixers(unsigned used)
{
    // Insertion sort. The strict comparison leaves mixers of one destination in their order, which
    // matters because each works on the result of the one before: an add must stay behind its
    // replace.
    for (unsigned i = 1; i < used; i++) {
        if (Model.mixers[i].dest >= Model.mixers[i - 1].dest)
            continue;
        struct Mixer m = Model.mixers[i];
        unsigned j = i;
        while (j > 0 && Model.mixers[j - 1].dest > m.dest) {
            Model.mixers[j] = Model.mixers[j - 1];
            j--;
        }
        Model.mixers[j] = m;
    }
}

static void trim_beep(unsigned freq, unsigned volume)
{
    SOUND_SetFrequency(freq, volume);
    SOUND_StartWithoutVibrating(TRIM_BEEP_MS, nullptr);
}

// Buttons count from 1, so button 3 gives bit value 4. Number 0 or one out of range gives an empty
// mask and never matches a press.
static u32 button_bit(unsigned button) { return (button >= 1 && button < BUT_LAST) ? 1u << (button - 1) : 0; }

// ---------------------------------------------------------------- evaluation
void MIXER_Init(void)
{
    for (unsigned i = 0; i < NUM_OUT_CHANNELS; i++)
        Channels[i] = 0;
    for (unsigned i = 0; i < NUM_SOURCES; i++)
        raw[i] = 0;
}

void MIXER_CalcChannels(void)
{
    // The emulated capture has no interrupt of its own: it catches up here,
    // right before the pass reads ppmSync and ppmChannels.
    PPMin_Update();
    // Must be complete before in_pass is set, since get_trim then relies on it for every mixer and
    // output.
    build_trim_table();
    in_pass = true;
    update_inputs();
    run_mixer_table();
    // Runs after the whole table because the swash mix reads virtual channels 1 to 3, whose mixers
    // sort behind those of the output channels. The subtraction needs Cyclic1 to Cyclic3 to be
    // numbered directly after Complex, giving 1 to 3.
    for (unsigned i = 0; i < NUM_OUT_CHANNELS; i++) {
        const unsigned tmpl = Model.templates[i];
        if (is_cyclic(tmpl))
            raw[RAW_CHANNEL(i)] = MIXER_CreateCyclicOutput(raw, tmpl - MIXERTEMPLATE_COMPLEX);
    }
    // Each call still sees the channel's previous output in Channels, which the speed limit and
    // the hold on lost trainer sync depend on.
    for (unsigned i = 0; i < NUM_OUT_CHANNELS; i++)
        Channels[i] = MIXER_GetChannel(i, APPLY_ALL);
    in_pass = false;
}

// This is the live array, not a copy; its values change with each pass.
volatile s32 *MIXER_GetInputs(void) { return raw; }

s32 MIXER_GetChannel(unsigned channel, unsigned flags)
{
    const struct Limit *limit = channel < NUM_OUT_CHANNELS ? &Model.limits[channel] : nullptr;
    return MIXER_ApplyLimits(channel, limit, raw, Channels, flags);
}

void MIXER_ApplyMixer(const struct Mixer *mixer, volatile s32 *values, const s32 *orig_value)
{
    if (!MIXER_SRC(mixer->src) || mixer->dest >= NUM_CHANNELS)
        return;
    // Switch 0 means always on. A mixer that is off leaves the destination alone, so the result of
    // earlier mixers stands.
    if (mixer->sw && !switch_on(values, mixer->sw))
        return;
    const s32 d = values[RAW_CHANNEL(mixer->dest)];
    s32 v = source_value(values, mixer->src);
    v = CURVE_Evaluate(v, &mixer->curve);
    // Scalar and offset are percentages: a source of 10000 with scalar 50 and offset 10 gives 5000
    // + 1000 = 6000.
    v = v * mixer->scalar / 100 + mixer->offset * 100;
    switch (MIXER_MUX(mixer)) {
    case MUX_REPLACE:
        break;
    case MUX_MULTIPLY:
        // Treats 10000 as 1: 5000 times 8000 gives 4000. The product is formed in 64 bits because
        // v has not been clamped yet.
        v = (s32)((s64)d * v / 10000);
        break;
    case MUX_ADD:
        v = v + d;
        break;
    case MUX_MAX:
        v = d > v ? d : v;
        break;
    case MUX_MIN:
        v = d < v ? d : v;
        break;
    // Here v is not a channel value but sets the delay. The destination d, as left by the mixers
    // before this one, is the target, so a delay mixer belongs after those it slows.
    case MUX_DELAY: {
        // p of 1..99 would divide by zero: treated like 0, no delay.
        const s32 p = (v / 100 < 0) ? -(v / 100) : v / 100;
        if (v == 0 || !orig_value || p == 0) {
            v = d;
        } else {
            // The largest move per pass, 1000 / p. With v = 2000, p is 20 and the rate 50, so
            // going from 0 to 10000 takes 200 passes, or one second at 5 ms each.
            const s32 rate = 50000 / (p * 50);
            const s32 o = *orig_value;
            if (d - o > rate)
                v = o + rate;
            else if (d - o < -rate)
                v = o - rate;
            else
                v = d;
        }
        break;
    }
    default:
        break;
    }
    // Trim is added after the mux step, so the mixer's curve and scalar do not change its size. It
    // follows the sign of an inverted source.
    if (MIXER_APPLY_TRIM(mixer)) {
        const s32 trim = get_trim(MIXER_SRC(mixer->src));
        v += MIXER_SRC_IS_INV(mixer->src) ? -trim : trim;
    }
    // Clamping after each mixer bounds the value that later mixers start from.
    values[RAW_CHANNEL(mixer->dest)] = clamp16(v);
}

s32 MIXER_ApplyLimits(unsigned channel, const struct Limit *limit, volatile s32 *values, volatile s32 *channels,
                      unsigned flags)
{
    // In this mode the captured channel replaces the output as it is: neither trim nor the steps
    // below act on it. Without sync the last output is held.
    if (channel < NUM_OUT_CHANNELS && trainer_mode() == PPM_IN_TRAIN1 && trainer_switch_on(values)) {
        for (unsigned k = 0; k < NUM_PPM_CHANNELS; k++) {
            if (Model.ppm_map[k] == (int)channel)
                return ppmSync ? ppmChannels[k] : Channels[channel];
        }
    }
    if (channel >= NUM_CHANNELS)
        return 0;
    // This is a trim placed on the channel itself; trims on a mixer's source were already added in
    // MIXER_ApplyMixer.
    s32 v = values[RAW_CHANNEL(channel)] + get_trim(RAW_CHANNEL(channel));
    if (channel >= NUM_OUT_CHANNELS || !limit)
        return v;

    bool safety = false;
    // The safety value replaces the mixer result but still goes through scale, reverse, subtrim
    // and limits when flags asks for them. It skips the speed limit, so it takes effect at once.
    if ((flags & APPLY_SAFETY) && limit->safetysw && switch_on(values, limit->safetysw)) {
        v = limit->safetyval * 100;
        safety = true;
    }
    if (flags & APPLY_SCALAR) {
        // A negative scale of 0 means that servoscale serves both directions.
        if (v < 0 && limit->servoscale_neg)
            v = v * limit->servoscale_neg / 100;
        else
            v = v * limit->servoscale / 100;
    }
    if ((flags & APPLY_REVERSE) && (limit->flags & CH_REVERSE))
        v = -v;
    // Added after the reversal, so its direction does not depend on CH_REVERSE. One unit is 0.1 %:
    // 55 adds 550.
    if (flags & APPLY_SUBTRIM)
        v += limit->subtrim * 10;
    if ((flags & APPLY_SPEED) && channels && limit->speed && !safety) {
        // The largest change per call: speed 60 gives 10000 * 5 / 100 = 500. It is measured from
        // the last final output, not from the last mixer result.
        const s32 rate = ((limit->speed * 10000) / 60) * 5 / 100;
        const s32 previous = channels[channel];
        if (v - previous > rate)
            v = previous + rate;
        else if (v - previous < -rate)
            v = previous - rate;
    }
    // Comes last so that no earlier step can push the output past its end points. Both are stored
    // as positive percentages: min 150 stops at -15000.
    if (flags & APPLY_LIMITS) {
        if (v > limit->max * 100)
            v = limit->max * 100;
        else if (v < -limit->min * 100)
            v = -limit->min * 100;
    } else {
        v = clamp16(v);
    }
    return v;
}

s32 MIXER_CreateCyclicOutput(volatile s32 *values, unsigned cycnum)
{
    if (cycnum < 1 || cycnum > 3)
        return 0;
    // Without a swash type, outputs 1 to 3 are plain copies of virtual channels 1 to 3, and
    // neither inversion nor swashmix applies.
    if (Model.swash_type == SWASH_TYPE_NONE)
        return values[FIRST_VIRT_SOURCE - 1 + cycnum];
    s32 a = values[FIRST_VIRT_SOURCE];
    s32 e = values[FIRST_VIRT_SOURCE + 1];
    s32 c = values[FIRST_VIRT_SOURCE + 2];
    // The bit order differs from the channel order: bit 0 negates virtual channel 2, bit 1 channel
    // 1 and bit 2 channel 3.
    if (Model.swash_invert & 0x01)
        e = -e;
    if (Model.swash_invert & 0x02)
        a = -a;
    if (Model.swash_invert & 0x04)
        c = -c;
    switch (Model.swash_type) {
    case SWASH_TYPE_120:
    case SWASH_TYPE_120X:
    case SWASH_TYPE_140:
    case SWASH_TYPE_90:
        a = Model.swashmix[0] * a / 100;
        e = Model.swashmix[1] * e / 100;
        c = Model.swashmix[2] * c / 100;
        break;
    default:
        break;
    }
    switch (Model.swash_type) {
    case SWASH_TYPE_120:
        // With a = 0, e = 4000 and c = 5000 the three outputs are 1000, 7000 and 7000. The 140
        // type adds all of e to outputs 2 and 3, the 90 type none of it.
        return cycnum == 1 ? c - e : cycnum == 2 ? c + a + e / 2 : c - a + e / 2;
    case SWASH_TYPE_120X:
        return cycnum == 1 ? c - a : cycnum == 2 ? c + e + a / 2 : c - e + a / 2;
    case SWASH_TYPE_140:
        return cycnum == 1 ? c - e : cycnum == 2 ? c + a + e : c - a + e;
    case SWASH_TYPE_90:
        return cycnum == 1 ? c - e : cycnum == 2 ? c + a : c - a;
    default:
        return cycnum == 1 ? a : cycnum == 2 ? e : c;
    }
}

unsigned MIXER_MapChannel(unsigned channel)
{
    // Mode 4 makes both swaps and mode 1 neither. Each swap undoes itself, so mapping a number
    // twice returns the original.
    const bool swap_1_4 = Transmitter.mode == MODE_3 || Transmitter.mode == MODE_4;
    const bool swap_2_3 = Transmitter.mode == MODE_2 || Transmitter.mode == MODE_4;
    switch (channel) {
    case INP_AILERON:  return swap_1_4 ? (unsigned)INP_RUDDER : channel;
    case INP_RUDDER:   return swap_1_4 ? (unsigned)INP_AILERON : channel;
    case INP_ELEVATOR: return swap_2_3 ? (unsigned)INP_THROTTLE : channel;
    case INP_THROTTLE: return swap_2_3 ? (unsigned)INP_ELEVATOR : channel;
    default:           return channel;
    }
}

s32 MIXER_GetSourceVal(unsigned idx, unsigned opts)
{
    if (idx >= FIRST_CHANNEL_SOURCE && idx < FIRST_PPM_SOURCE)
        return MIXER_GetChannel(idx - FIRST_CHANNEL_SOURCE, opts);
    return idx < NUM_SOURCES ? raw[idx] : 0;
}

int MIXER_SourceAsBoolean(unsigned src)
{
    if (!src)
        return 0;
    s32 v = MIXER_GetSourceVal(MIXER_SRC(src), APPLY_SAFETY);
    if (MIXER_SRC_IS_INV(src))
        v = -v;
    // The same as v > -9000, unlike switch_on, which needs a value above 0. Inversion negates the
    // value, not the answer, so a source at 0 counts as on both ways.
    return v + 10000 > 1000;
}

int MIXER_GetCachedInputs(s32 *cache, unsigned threshold)
{
    int changed = 0;
    // Entries are indexed by source number from 1, so cache needs NUM_INPUTS + 1 elements; element
    // 0 is not touched.
    for (unsigned i = 1; i <= NUM_INPUTS; i++) {
        const s32 v = raw[i];
        const s32 diff = v - cache[i];
        if ((u32)(diff < 0 ? -diff : diff) > threshold) {
            // Updated only past the threshold, so a slow drift adds up until it is reported.
            cache[i] = v;
            changed = 1;
        }
    }
    return changed;
}

// ---------------------------------------------------------------- trims
s8 *MIXER_GetTrim(unsigned i)
{
    // An index out of range falls back to trim 0, so callers get a valid pointer.
    struct Trim *trim = &Model.trims[i < NUM_TRIMS ? i : 0];
    const unsigned sw = trim->sw;
    if (sw) {
        // The switch positions are consecutive sources, and the first one that is on picks its own
        // value. If none is on, value[0] is used.
        for (unsigned p = 0; p < 3; p++) {
            if (sw + p < NUM_SOURCES && raw[sw + p] > 0)
                return &trim->value[p];
        }
    }
    return &trim->value[0];
}

s32 MIXER_GetTrimValue(unsigned i)
{
    if (i >= NUM_TRIMS)
        return 0;
    const s32 v = *MIXER_GetTrim(i);
    const s32 step = Model.trims[i].step;
    // Small steps shrink the effect of the stored value instead of the click: at value 100, step 1
    // gives 1000 and step 5 gives 5000. From step 10 up the value counts in full, 10000.
    return step <= 9 ? v * step * 10 : v * 100;
}

int MIXER_SourceHasTrim(unsigned src) { return find_trim(src) < NUM_TRIMS; }

void MIXER_RegisterTrimButtons(void)
{
    // The same record is reused for every model, so the old registration is removed before the new
    // button mask is set.
    BUTTON_UnregisterCallback(&button_action);
    u32 mask = 0;
    for (unsigned i = 0; i < NUM_TRIMS; i++)
        mask |= button_bit(Model.trims[i].pos) | button_bit(Model.trims[i].neg);
    BUTTON_RegisterCallback(&button_action, mask, BUTTON_PRESS | BUTTON_RELEASE | BUTTON_LONGPRESS, MIXER_UpdateTrim,
                            nullptr);
}

u32 MIXER_UpdateTrim(u32 buttons, u32 flags, void *data)
{
    (void)data;
    // A long press moves nine times as far as a single press.
    const s32 base = (flags & BUTTON_LONGPRESS) ? 9 : 1;
    const unsigned volume = Transmitter.volume * 10;
    for (unsigned i = 0; i < NUM_TRIMS; i++) {
        struct Trim *trim = &Model.trims[i];
        const u32 neg = button_bit(trim->neg), pos = button_bit(trim->pos);
        if (!(buttons & (neg | pos)))
            continue;
        // If both buttons are in the mask, down wins.
        const bool down = (buttons & neg) != 0;
        s8 *value = MIXER_GetTrim(i);

        if (trim->step > TRIM_ONOFF - 1) {
            // The two buttons act as a switch.
            if (flags & BUTTON_PRESS) {
                // Momentary gives 100 while held and -100 on release, and on/off takes its side
                // from the button. Other switch steps toggle on either button, and a value that is
                // not yet at an end goes to -100 first.
                if (trim->step == TRIM_MOMENTARY)
                    *value = 100;
                else if (trim->step == TRIM_ONOFF)
                    *value = down ? -100 : 100;
                else
                    *value = (*value == -100) ? 100 : -100;
            } else if ((flags & BUTTON_RELEASE) && trim->step == TRIM_MOMENTARY) {
                *value = -100;
            }
            continue;
        }
        // A click was already counted on the press.
        if (flags & BUTTON_RELEASE)
            continue;

        s32 step;
        // Steps from 100 move by step - 90, short or long: 100 gives 10. Steps 11 to 99 move by
        // tenths: 25 gives 2, or 22 on a long press. Steps up to 10 move by 1 or 9, and
        // MIXER_GetTrimValue scales the effect.
        if (trim->step >= 100)
            step = trim->step - 90;
        else if (trim->step > 10)
            step = trim->step * base / 10;
        else
            step = base;
        if (down)
            step = -step;

        const s32 old = *value;
        s32 nv = old + step;
        bool at_end = true;
        // From 5 a step of -9 ends at 0 instead of -4. Starting at 0 neither test holds, so the
        // next press leaves the centre again.
        if ((old > 0 && nv <= 0) || (old < 0 && nv >= 0))
            nv = 0;   // a held button stops at centre
        else if (nv > 100)
            nv = 100;
        else if (nv < -100)
            nv = -100;
        else
            at_end = false;
        if (at_end && (flags & BUTTON_LONGPRESS))
            BUTTON_InterruptLongPress();
        *value = (s8)nv;

        if (trim->value[0] == 0) {
            trim_beep(TRIM_CENTRE_HZ, volume);
        } else {
            const u32 now = CLOCK_getms();
            // The unsigned difference stays right when the millisecond clock wraps around.
            if (now - last_trim_music_time >= TRIM_BEEP_INTERVAL_MS) {
                last_trim_music_time = now;
                const s32 mag = nv < 0 ? -nv : nv;
                const s32 oldmag = old < 0 ? -old : old;
                unsigned freq;
                // Large steps sound the distance from centre, 1500 Hz at 50; small ones only the
                // direction, 1300 Hz outwards and 1000 Hz inwards.
                if (step > 8 || step < -8)
                    freq = 1000 + mag * 10;
                else
                    freq = mag > oldmag ? 1300 : 1000;
                trim_beep(freq, volume);
            }
        }
    }
    return 1;
}

// ---------------------------------------------------------------- mixer table
unsigned MIXER_GetMixers(unsigned ch, struct Mixer *mixers, unsigned count)
{
    unsigned n = 0;
    for (unsigned i = 0; i < NUM_MIXERS && n < count; i++) {
        if (MIXER_SRC(Model.mixers[i].src) && Model.mixers[i].dest == ch)
            mixers[n++] = Model.mixers[i];
    }
    return n;
}

int MIXER_SetMixers(const struct Mixer *mixers, unsigned count)
{
    // The mixers passed in must share one destination and must not lie in the model's own table,
    // whose slots are cleared and moved before they are read.
    if (count > 0) {
        const unsigned d = mixers[0].dest;
        unsigned others = 0;
        for (unsigned i = 0; i < NUM_MIXERS; i++) {
            if (MIXER_SRC(Model.mixers[i].src) && Model.mixers[i].dest != d)
                others++;
        }
        // Tested before anything is changed, so a refused call leaves the table as it was.
        if (count + others > NUM_MIXERS) {
            tfp_printf("Need %d free mixers, but only %d are available\n", (int)count, (int)(NUM_MIXERS - others));
            return 0;
        }
        for (unsigned i = 0; i < NUM_MIXERS; i++) {
            if (MIXER_SRC(Model.mixers[i].src) && Model.mixers[i].dest == d)
                Model.mixers[i].src = 0;
        }
    }
    // Drops the slots just freed, and also the mixers of channels whose template is now none or
    // cyclic, so templates must be set before this call.
    unsigned pos = compact_mixers();
    for (unsigned i = 0; i < count && pos < NUM_MIXERS; i++) {
        struct Mixer m = mixers[i];
        if (!MIXER_SRC(m.src) && CURVE_TYPE(&m.curve) == CURVE_FIXED)
            m.src = 1;   // a fixed value needs no input, but the slot must count as used
        if (!MIXER_SRC(m.src))
            continue;
        // Only the Complex template keeps the caller's choice of trim; mixers of the others get it
        // switched on.
        if (m.dest >= NUM_CHANNELS || Model.templates[m.dest] != MIXERTEMPLATE_COMPLEX)
            m.flags |= MIXER_TRIM_FLAG;
        Model.mixers[pos++] = m;
    }
    // New mixers were appended at the end; sorting moves them to their channel's place in the
    // order given.
    order_mixers(pos);
    return 1;
}

unsigned MIXER_GetTemplate(unsigned ch) { return ch < NUM_CHANNELS ? Model.templates[ch] : (unsigned)MIXERTEMPLATE_NONE; }

void MIXER_SetTemplate(unsigned ch, unsigned value)
{
    // The channel's mixers stay in the table until the next MIXER_SetMixers call compacts it.
    if (ch < NUM_CHANNELS)
        Model.templates[ch] = value;
}

struct Limit *MIXER_GetLimit(unsigned ch) { return ch < NUM_OUT_CHANNELS ? &Model.limits[ch] : nullptr; }

void MIXER_SetLimit(unsigned ch, const struct Limit *limit)
{
    if (ch < NUM_OUT_CHANNELS)
        Model.limits[ch] = *limit;
}

void MIXER_InitMixer(struct Mixer *mixer, unsigned ch)
{
    // Sources count from 1, as 0 marks an empty slot.
    mixer->src = ch + 1;
    mixer->dest = ch;
    mixer->scalar = 100;
    mixer->offset = 0;
    mixer->sw = 0;
    // Keeps the smoothing bit already in the record. The flags field is not set here either, so
    // mux and trim choice stay the caller's.
    mixer->curve.type = (mixer->curve.type & CURVE_SMOOTHING) | CURVE_EXPO;
    memset(mixer->curve.points, 0, sizeof(mixer->curve.points));
}

void MIXER_SetDefaultLimit(struct Limit *limit)
{
    // Sets these four fields only; reverse, safety, subtrim and speed keep what the record held.
    limit->max = 150;
    limit->min = 150;
    limit->servoscale = 100;
    limit->servoscale_neg = 0;
}

// Gives direct access to the table. After emptying or moving slots, call MIXER_SetMixers with
// count 0 to close gaps and restore the order.
struct Mixer *MIXER_GetAllMixers(void) { return Model.mixers; }
struct Trim *MIXER_GetAllTrims(void) { return Model.trims; }

const char *MIXER_TemplateName(unsigned tmpl)
{
    return tmpl < array_size(template_names) ? _tr(template_names[tmpl]) : _tr("Unknown");
}

const char *MIXER_SwashType(unsigned type) { return type < array_size(swash_names) ? swash_names[type] : ""; }
