// Source and button numbering, names, selection helpers and input-change detection.
#include "inputs.h"

#include <cstring>

#include "config/model.h"
#include "config/tx.h"
#include "gui/gui.h"
#include "gui/textselect.h"
#include "mixer.h"
#include "misc.h"
#include "target.h"
#include "integer_only.h"

// ---------------------------------------------------------------- constants
const char *const tx_stick_names[4] = {"RIGHT_H", "LEFT_V", "RIGHT_V", "LEFT_H"};

// Indexed by the input number itself, so "None" at 0 keeps AIL at 1.
static const char *const analog_names[NUM_TX_INPUTS + 1] = {
    "None", "AIL", "ELE", "THR", "RUD", "AUX4", "AUX5", "AUX6", "AUX7",
};

// Switch positions 9..27: the switch's name and the position within it.
struct SwitchPosition {
    const char *name;
    u8 pos;
};
// Indexed by source minus INP_SWA0. The positions of one switch must stay adjacent and rise from
// 0, because other code finds the first position by subtracting pos: "SW C" covers 13, 14 and 15,
// and 15 - 2 = 13.
static constexpr SwitchPosition switch_positions[NUM_INPUTS - NUM_TX_INPUTS] = {
    {"SW A", 0}, {"SW A", 1},
    {"SW B", 0}, {"SW B", 1},
    {"SW C", 0}, {"SW C", 1}, {"SW C", 2},
    {"SW D", 0}, {"SW D", 1},
    {"SW E", 0}, {"SW E", 1}, {"SW E", 2},
    {"SW F", 0}, {"SW F", 1},
    {"SW G", 0}, {"SW G", 1}, {"SW G", 2},
    {"SW H", 0}, {"SW H", 1},
};
static_assert(array_size(switch_positions) == INP_SWH1 - INP_SWA0 + 1);

// The empty last entry belongs to BUT_LAST, which INPUT_ButtonName accepts as an index.
static const char *const button_names[BUT_LAST + 1] = {
    "None", "TRIMLV-", "TRIMLV+", "TRIMRV-", "TRIMRV+", "TRIMLH-", "TRIMLH+", "TRIMRH-", "TRIMRH+",
    "Left", "Right", "Down", "Up", "Enter", "Exit", "",
};

// Change detection reports a stick once it moved more than this many steps of 128.
#define ANALOG_CHANGE_STEPS 35

// ---------------------------------------------------------------- module state
static s8 last_analogs[NUM_TX_INPUTS + 1];
// Bit 0 stands for INP_SWA0; a bit is set if its switch position was on at the last check.
static u32 last_switches;
static int last_change;        // what the last check reported, for tests
static s32 last_change_value;

// ---------------------------------------------------------------- private helpers
static bool is_switch_input(unsigned src) { return src >= INP_SWA0 && src <= INP_SWH1; }

// Input 1..27 marked as not existing on this hardware.
static bool is_excluded(unsigned src)
{
    // The range test has to come first, since shifting a 32-bit value by 32 or more is undefined.
    return src >= 1 && src <= NUM_INPUTS && (Transmitter.ignore_src & (1u << src));
}

// Both arguments must be switch inputs, as they index the table unchecked. Inputs 14 and 15 both
// reduce to 13 and match, while 16 is its own first position.
static bool same_switch(unsigned a, unsigned b)
{
    // Same switch = same first position (no reliance on merged string literals).
    return a - switch_positions[a - INP_SWA0].pos == b - switch_positions[b - INP_SWA0].pos;
}

// Builds the text for the four public name functions. The length of str is not checked, so the
// buffer must hold the longest name, the "!" and the terminator. The branches test rising limits
// and each relies on the earlier ones having taken the lower sources, so their order matters.
static char *source_name(char *str, unsigned src, bool use_virtname, bool abbrev_switch)
{
    const char *prefix = (src & SOURCE_INVERT) ? "!" : "";
    unsigned idx = src & SOURCE_MASK;
    // Source 0 gets no prefix, even with the invert bit set.
    if (idx == 0) {
        strcpy(str, "None");
    } else if (idx <= NUM_TX_INPUTS) {
        tfp_sprintf(str, "%s%s", prefix, analog_names[idx]);
    } else if (idx <= NUM_INPUTS) {
        const SwitchPosition &sp = switch_positions[idx - INP_SWA0];
        // Source 15 reads "SW C" when abbreviated and "SW C2" otherwise.
        if (abbrev_switch)
            tfp_sprintf(str, "%s%s", prefix, sp.name);
        else
            tfp_sprintf(str, "%s%s%d", prefix, sp.name, sp.pos);
    } else if (idx < FIRST_VIRT_SOURCE) {
        tfp_sprintf(str, "%s%s%d", prefix, "Ch", (int)(idx - FIRST_CHANNEL_SOURCE + 1));
    } else if (idx < FIRST_PPM_SOURCE) {
        unsigned v = idx - FIRST_VIRT_SOURCE;
        // A virtual channel with an empty stored name falls back to its number, "Virt1" for v = 0.
        if (use_virtname && Model.virtname[v][0]) {
            // The stored name may lack its terminator after a bad edit: copy at most its buffer.
            size_t plen = strlen(prefix);
            memcpy(str, prefix, plen);
            size_t n = strnlen(Model.virtname[v], sizeof(Model.virtname[v]));
            memcpy(str + plen, Model.virtname[v], n);
            str[plen + n] = '\0';
        } else
            tfp_sprintf(str, "%s%s%d", prefix, "Virt", (int)(v + 1));
    } else if (idx < NUM_SOURCES) {
        tfp_sprintf(str, "%s%s%d", prefix, "PPM", (int)(idx - FIRST_PPM_SOURCE + 1));
    } else {
        str[0] = '\0';   // sources 58..127 do not exist
    }
    return str;
}

// Name comparison for files: ASCII case ignored, a space matches an underscore.
static bool name_matches(const char *a, const char *b)
{
    for (;; a++, b++) {
        char ca = *a, cb = *b;
        bool same = ca == cb;
        if (!same) {
            char hi = ca > cb ? ca : cb, lo = ca > cb ? cb : ca;
            // Sorting the pair into hi and lo makes the test work both ways round. The letter
            // range on hi is needed because other characters also lie 32 apart, such as '{' and
            // '['.
            same = (hi >= 'a' && hi <= 'z' && hi - lo == 32) || (hi == '_' && lo == ' ');
        }
        if (!same)
            return false;
        // The characters matched, so a terminator here ends both names; a mere prefix fails on the
        // step before.
        if (ca == '\0')
            return true;
    }
}

// ---------------------------------------------------------------- public functions
s32 CHAN_ReadRawInput(int channel) { return CHAN_ReadInput(channel); }

char *INPUT_SourceName(char *str, unsigned src) { return source_name(str, src, true, false); }
char *INPUT_SourceNameReal(char *str, unsigned src) { return source_name(str, src, false, false); }
char *INPUT_SourceNameAbbrevSwitch(char *str, unsigned src) { return source_name(str, src, true, true); }
char *INPUT_SourceNameAbbrevSwitchReal(char *str, unsigned src) { return source_name(str, src, false, true); }

const char *INPUT_ButtonName(unsigned button)
{
    return button <= BUT_LAST ? button_names[button] : "";
}

int INPUT_SwitchPos(unsigned src)
{
    // The -1 for other sources lets callers cover them with a single pos > 0 test.
    return is_switch_input(src) ? switch_positions[src - INP_SWA0].pos : -1;
}

int INPUT_NumSwitchPos(unsigned src)
{
    if (!is_switch_input(src))
        return 0;
    int count = 0;
    // Starts at the switch's first position whichever one src names. The INP_SWH1 test must
    // precede same_switch, which would otherwise read past the table after the last switch.
    for (unsigned i = src - switch_positions[src - INP_SWA0].pos; i <= INP_SWH1 && same_switch(i, src); i++) {
        if (!is_excluded(i))
            count++;
    }
    return count;
}

int INPUT_GetFirstSwitch(int sw)
{
    int pos = INPUT_SwitchPos(sw);
    // Input 15 gives 13. First positions and sources that are not switches come back unchanged.
    return pos > 0 ? sw - pos : sw;
}

unsigned INPUT_SelectSource(unsigned src, int dir, u8 *changed)
{
    unsigned oldsrc = src & SOURCE_MASK;
    // Passes no changed pointer, because skipping excluded inputs may move the result further; the
    // flag is worked out afterwards.
    int newsrc = GUI_TextSelectHelper(oldsrc, 0, MAX_SOURCE, dir, 1, 1, nullptr);
    int skip = dir ? dir : -1;
    while (is_excluded(newsrc))
        newsrc += skip;   // excluded inputs lie within 1..27, so this ends at 0 or 28 at the latest
    if (changed)
        *changed = (unsigned)newsrc != oldsrc;
    return (unsigned)newsrc | (src & SOURCE_INVERT);
}

unsigned INPUT_SelectAbbrevSource(unsigned src, int dir)
{
    unsigned newsrc = GUI_TextSelectHelper(src, 0, MAX_SOURCE, dir, 1, 1, nullptr);
    return INPUT_GetAbbrevSource(src, newsrc, dir);
}

// Makes each switch count as one entry when stepping. Going up from 13 to 14 lands on position 1
// of 3, so 2 is added and the result is 16, the next switch. Going down from 16 to 15 lands on
// position 2, so 2 is taken off and the result is 13.
unsigned INPUT_GetAbbrevSource(unsigned origval, unsigned newval, int dir)
{
    // An unchanged value, as at the end of the range, is returned as it is, even in the middle of
    // a switch.
    if (newval == origval || newval == 0)
        return newval;
    int skip = dir > 0 ? 1 : -1;
    for (;;) {
        int pos = INPUT_SwitchPos(newval);
        if (pos > 0 && dir > 0) {
            // With excluded positions the counted positions may not reach past this one;
            // never step back then, or a wholly excluded switch would be visited forever.
            int count = INPUT_NumSwitchPos(newval);
            if (count > pos)
                newval += count - pos;
        } else if (pos > 0) {
            newval -= pos;
        }
        if (!is_excluded(newval))
            return newval;
        // The neighbour may be in the middle of another switch, so the loop aligns it again before
        // accepting it.
        newval += skip;
    }
}

unsigned INPUT_SelectInput(unsigned src, unsigned new_source, u8 *changed)
{
    if (changed)
        *changed = new_source != (src & SOURCE_MASK);
    // Keeps the inversion of src; new_source is expected without the invert bit, as the comparison
    // above strips it from src alone.
    return new_source | (src & SOURCE_INVERT);
}

// Returning null for index 0 ends the alias search in INPUT_GetSourceFromName before val is read.
const char *INPUT_MapSourceName(unsigned, unsigned *) { return nullptr; }

// Tries the built-in source names first, then the stick names, then aliases, and returns -1 if
// none match. A leading "!" is cut off and comes back as the invert bit.
int INPUT_GetSourceFromName(const char *name)
{
    unsigned invert = 0;
    if (name[0] == '!') {
        invert = SOURCE_INVERT;
        name++;
    }
    char buf[20];
    for (unsigned i = 0; i < NUM_SOURCES; i++) {
        // Uses the real names, so "Virt1" is found even when the model gives that channel a name
        // of its own.
        if (name_matches(name, INPUT_SourceNameReal(buf, i)))
            return i | invert;
    }
    for (unsigned i = 0; i < array_size(tx_stick_names); i++) {
        if (name_matches(name, tx_stick_names[i]))
            return (i + 1) | invert;
    }
    unsigned val;
    const char *alias;
    for (unsigned i = 0; (alias = INPUT_MapSourceName(i, &val)) != nullptr; i++) {
        if (name_matches(name, alias))
            return val | invert;
    }
    return -1;
}

// Reports at most one change per call, the first found, with sticks looked at before switches.
void INPUT_CheckChanges(void)
{
    int changed_input = 0;
    s32 changed_value = 0;
    for (int i = 1; i <= NUM_TX_INPUTS; i++) {
        s32 v = CHAN_ReadInput(i);
        s8 r = (s8)(v >> 7);
        // The reference moves just when a change is reported, so slow travel adds up over several
        // calls. From a reference of 0, a reading of 4607 (step 35) is ignored and 4608 (step 36)
        // counts.
        if (!changed_input && (r - last_analogs[i] > ANALOG_CHANGE_STEPS || last_analogs[i] - r > ANALOG_CHANGE_STEPS)) {
            changed_input = MIXER_MapChannel(i);
            changed_value = v;
            last_analogs[i] = r;
        }
    }
    for (int i = INP_SWA0; i <= INP_SWH1; i++) {
        bool on = CHAN_ReadInput(i) > 0;
        u32 bit = 1u << (i - INP_SWA0);
        // Only turning on is reported. The bits below are updated in any case, so a switch turned
        // on together with an earlier change is not reported by the next call.
        if (!changed_input && on && !(last_switches & bit)) {
            changed_input = i;
            changed_value = CHAN_MAX_VALUE;
        }
        if (on)
            last_switches |= bit;
        else
            last_switches &= ~bit;
    }
    // Overwritten on every check, so INPUT_LastChange gives 0 once a check finds nothing.
    last_change = changed_input;
    last_change_value = changed_value;
    if (changed_input)
        GUI_HandleInput(changed_input, changed_value);
}

int INPUT_LastChange(s32 *value)
{
    if (value)
        *value = last_change_value;
    return last_change;
}

// Sets the references to centred sticks and switches off. A switch that is already on, or a stick
// far from centre, therefore counts as a change again at the next check.
void INPUT_ResetChanges(void)
{
    memset(last_analogs, 0, sizeof(last_analogs));
    last_switches = 0;
    last_change = 0;
    last_change_value = 0;
}
