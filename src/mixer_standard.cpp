// Standard mixer mode: the fixed helicopter layout of a model stored in
// standard mode. The layout's channels follow the protocol's channel order;
// each function channel holds one mixer per position of its function switch,
// the first always on and each later one switched by the next position, so
// that the mixer of the active position replaces the ones before it.
#include "mixer_standard.h"

#include <cstring>
#include <initializer_list>

#include "config/model.h"
#include "inputs.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "timer.h"

// ---------------------------------------------------------------- constants
namespace {
constexpr u8 VIRT1 = NUM_OUT_CHANNELS;          // destination of virtual channel 1
constexpr u8 VIRT10 = NUM_CHANNELS - 1;         // destination of virtual channel 10
constexpr unsigned MAX_FUNC_MIXERS = 4;         // mixers of one function channel: 3 positions and the hold mixer
constexpr unsigned ORDER_CHANNELS = 3;          // channels of the protocol's order that carry sticks here

// Preset function switches, by FunctionSwitch.
constexpr u8 PRESET_SWITCHES[SWITCHFUNC_LAST] = {
    INP_SWD0,   // flight mode
    INP_SWF0,   // throttle hold
    INP_SWE0,   // gyro sensitivity
    INP_SWC0,   // aileron rate
    INP_SWB0,   // elevator rate
    INP_SWD0,   // rudder rate
};
}  // namespace

// ---------------------------------------------------------------- module state
struct MappedSimpleChannels mapped_std_channels;

// ---------------------------------------------------------------- private helpers
namespace {

// The protocol's channel order, or the template order when it has none.
const u8 *channel_order()
{
    const u8 *map = PROTOCOL_ChannelMap(Model.protocol);
    return map ? map : EATRG;
}

bool is_used(const struct Mixer &m)
{
    return MIXER_SRC(m.src) != 0;
}

// One mixer per position of the function's switch on dest; a throttle-hold
// mixer (the last one, when its switch differs from the second's) stays last,
// switched by the hold switch leaving its first position.
void save_switch(int dest, enum FunctionSwitch switch_type, int thold_sw)
{
    const int sw = INPUT_GetFirstSwitch(mapped_std_channels.switches[switch_type] & SOURCE_MASK);
    struct Mixer mixers[MAX_FUNC_MIXERS + 1];
    const unsigned count = MIXER_GetMixers((unsigned)dest, mixers, MAX_FUNC_MIXERS);
    if (count == 0)
        return;

    struct Mixer hold;
    const bool has_hold = thold_sw && count > 2 && mixers[count - 1].sw != mixers[1].sw;
    if (has_hold)
        hold = mixers[count - 1];

    const int positions = INPUT_NumSwitchPos((unsigned)sw);
    const unsigned kept = positions > 1 ? (unsigned)positions : 1;
    mixers[0].sw = 0;
    for (unsigned i = 1; i < kept; i++) {
        if (i >= count)
            mixers[i] = mixers[i - 1];
        mixers[i].sw = (u8)(sw + (int)i);
    }
    unsigned total = kept;
    if (has_hold) {
        hold.sw = (u8)(thold_sw | SOURCE_INVERT);
        mixers[total++] = hold;
    }
    MIXER_SetMixers(mixers, total);
}

}  // namespace

// ---------------------------------------------------------------- public functions

const char *STDMIXER_ModeName(int mode)
{
    return mode == MIXER_ADVANCED ? "Advanced" : "Standard";
}

void STDMIXER_Preset(void)
{
    if (Model.mixer_mode == MIXER_ADVANCED)
        return;
    struct MappedSimpleChannels &m = mapped_std_channels;
    const u8 *order = channel_order();
    m.aile = VIRT1;
    m.elev = VIRT1 + 1;
    m.throttle = 2;
    for (unsigned ch = 0; ch < ORDER_CHANNELS; ch++) {
        if (order[ch] == INP_THROTTLE) {
            m.throttle = (u8)ch;
            break;
        }
    }
    m.rudd = 3;
    m.pitch = VIRT1 + 2;
    m.gear = 4;
    m.aux2 = 6;
    memcpy(m.switches, PRESET_SWITCHES, sizeof(m.switches));
    STDMIXER_InitSwitches();
    STDMIXER_SaveSwitches();
}

void STDMIXER_InitSwitches(void)
{
    struct MappedSimpleChannels &m = mapped_std_channels;
    const struct Limit *thr = MIXER_GetLimit(m.throttle);
    if (thr && thr->safetysw)
        m.switches[SWITCHFUNC_HOLD] = thr->safetysw & SOURCE_MASK;

    bool gyro = false, rudd = false, aile = false, elev = false, flymode = false;
    for (const struct Mixer &mix : Model.mixers) {
        if (gyro && rudd && aile && elev && flymode)
            break;
        if (!is_used(mix) || MIXER_MUX(&mix) != MUX_REPLACE || !mix.sw)
            continue;
        // Each function takes the switch of its first mixer; a mixer sets at most one.
        if (!gyro && (mix.dest == m.gear || mix.dest == m.aux2)) {
            m.switches[SWITCHFUNC_GYROSENSE] = mix.sw;
            gyro = true;
        } else if (!rudd && mix.dest == m.rudd) {
            m.switches[SWITCHFUNC_DREXP_RUD] = mix.sw;
            rudd = true;
        } else if (!aile && mix.dest == m.aile) {
            m.switches[SWITCHFUNC_DREXP_AIL] = mix.sw;
            aile = true;
        } else if (!elev && mix.dest == m.elev) {
            m.switches[SWITCHFUNC_DREXP_ELE] = mix.sw;
            elev = true;
        } else if (!flymode && mix.dest == m.pitch) {
            m.switches[SWITCHFUNC_FLYMODE] = mix.sw;
            flymode = true;
        }
    }
}

void STDMIXER_SaveSwitches(void)
{
    const struct MappedSimpleChannels &m = mapped_std_channels;
    save_switch(m.gear, SWITCHFUNC_GYROSENSE, 0);
    save_switch(m.aux2, SWITCHFUNC_GYROSENSE, 0);
    save_switch(m.aile, SWITCHFUNC_DREXP_AIL, 0);
    save_switch(m.elev, SWITCHFUNC_DREXP_ELE, 0);
    save_switch(m.rudd, SWITCHFUNC_DREXP_RUD, 0);
    save_switch(m.throttle, SWITCHFUNC_FLYMODE, 0);
    save_switch(m.pitch, SWITCHFUNC_FLYMODE,
                INPUT_GetFirstSwitch(m.switches[SWITCHFUNC_HOLD] & SOURCE_MASK));
}

void STDMIXER_SetChannelOrderByProtocol(void)
{
    struct MappedSimpleChannels &m = mapped_std_channels;
    const u8 *order = channel_order();

    // The safety switch of the stick channels travels with the throttle.
    u8 safetysw = 0;
    s16 safetyval = 0;
    int thr = -1, ail = -1, ele = -1;
    for (unsigned ch = 0; ch < ORDER_CHANNELS; ch++) {
        if (Model.limits[ch].safetysw) {
            safetysw = Model.limits[ch].safetysw;
            safetyval = Model.limits[ch].safetyval;
        }
        switch (order[ch]) {
        case INP_THROTTLE: thr = (int)ch; break;
        case INP_AILERON: ail = (int)ch; break;
        case INP_ELEVATOR: ele = (int)ch; break;
        default: break;
        }
    }
    if (thr >= 0)
        m.throttle = (u8)thr;
    if (ail >= 0)
        m.aile = m.actual_aile = (u8)ail;
    if (ele >= 0)
        m.elev = m.actual_elev = (u8)ele;
    if (struct Limit *l = MIXER_GetLimit(m.throttle)) {
        l->safetysw = safetysw;
        l->safetyval = safetyval;
    }
    for (int ch : {ail, ele}) {
        if (ch >= 0) {
            Model.limits[ch].safetysw = 0;
            Model.limits[ch].safetyval = 0;
        }
    }

    // The swash outputs land on the protocol's aileron and elevator channels.
    MIXER_SetTemplate(m.throttle, MIXERTEMPLATE_COMPLEX);
    if (ail >= 0)
        MIXER_SetTemplate((unsigned)ail, MIXERTEMPLATE_CYC1);
    if (ele >= 0)
        MIXER_SetTemplate((unsigned)ele, MIXERTEMPLATE_CYC2);

    for (struct Mixer &mix : Model.mixers) {
        if (!mix.src)
            continue;
        if (mix.dest == VIRT10)
            mix.src = 0;
        else if (MIXER_MUX(&mix) == MUX_REPLACE && mix.src == INP_THROTTLE && mix.dest < NUM_OUT_CHANNELS)
            mix.dest = m.throttle;
    }
    MIXER_SetTemplate(VIRT10, MIXERTEMPLATE_NONE);
    // The table stays compact and grouped by destination: the mixer pass stops at the first empty slot.
    MIXER_SetMixers(nullptr, 0);

    m.aile = VIRT1;
    m.elev = VIRT1 + 1;

    for (u8 i = 0; i < NUM_TIMERS; i++) {
        if (Model.timer[i].src)
            Model.timer[i].src = (u8)(m.throttle + FIRST_CHANNEL_SOURCE);
        TIMER_Reset(i);
    }
}
