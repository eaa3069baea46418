#ifndef INPUTS_H
#define INPUTS_H
// Source and button numbering, names and selection helpers, and the
// input-change detector that lets an editor pick a source by moving it.

#include "common.h"

// Input numbers; they are also the first 28 source numbers.
enum {
    INP_NONE = 0,
    INP_AILERON,
    INP_ELEVATOR,
    INP_THROTTLE,
    INP_RUDDER,
    INP_AUX4,
    INP_AUX5,
    INP_AUX6,
    INP_AUX7,
    INP_SWA0,
    INP_SWA1,
    INP_SWB0,
    INP_SWB1,
    INP_SWC0,
    INP_SWC1,
    INP_SWC2,
    INP_SWD0,
    INP_SWD1,
    INP_SWE0,
    INP_SWE1,
    INP_SWE2,
    INP_SWF0,
    INP_SWF1,
    INP_SWG0,
    INP_SWG1,
    INP_SWG2,
    INP_SWH0,
    INP_SWH1,
    INP_LAST,
};
static_assert(INP_LAST == NUM_INPUTS + 1);

// Button numbers; button b is bit b-1 of the button mask.
enum {
    BUT_NONE = 0,
    BUT_TRIM_LV_NEG,
    BUT_TRIM_LV_POS,
    BUT_TRIM_RV_NEG,
    BUT_TRIM_RV_POS,
    BUT_TRIM_LH_NEG,
    BUT_TRIM_LH_POS,
    BUT_TRIM_RH_NEG,
    BUT_TRIM_RH_POS,
    BUT_LEFT,
    BUT_RIGHT,
    BUT_DOWN,
    BUT_UP,
    BUT_ENTER,
    BUT_EXIT,
    BUT_LAST,
};

#define MAX_SOURCE (NUM_SOURCES - 1)            // 57, the upper bound of every source selector
#define SOURCE_INVERT 0x80
#define SOURCE_MASK 0x7f
#define FIRST_CHANNEL_SOURCE (NUM_INPUTS + 1)                          // 28: Ch1
#define FIRST_VIRT_SOURCE (FIRST_CHANNEL_SOURCE + NUM_OUT_CHANNELS)    // 40: Virt1
#define FIRST_PPM_SOURCE (FIRST_VIRT_SOURCE + NUM_VIRT_CHANNELS)       // 50: PPM1

// Names of the physical stick axes 1..4 (right horizontal, left vertical, right vertical, left horizontal).
extern const char *const tx_stick_names[4];

// Uncalibrated reading of input 1..27 (the calibration page); here the same as CHAN_ReadInput.
s32 CHAN_ReadRawInput(int channel);

// Name of source src, with the model's virtual-channel names; returns str.
char *INPUT_SourceName(char *str, unsigned src);
// Name of source src, virtual channels always "Virt%d" (for the model file); returns str.
char *INPUT_SourceNameReal(char *str, unsigned src);
// As INPUT_SourceName, but a switch position is named by its switch ("SW C"); returns str.
char *INPUT_SourceNameAbbrevSwitch(char *str, unsigned src);
// As INPUT_SourceNameReal, but a switch position is named by its switch; returns str.
char *INPUT_SourceNameAbbrevSwitchReal(char *str, unsigned src);
// Name of button 0..15 ("None" .. "Exit", "" for 15 and anything else).
const char *INPUT_ButtonName(unsigned button);
// Position index (0, 1, 2) of a switch-position input, -1 for anything else.
int INPUT_SwitchPos(unsigned src);
// Number of positions (2 or 3) of the switch of src, 0 when src is not a switch position.
int INPUT_NumSwitchPos(unsigned src);
// First position of the switch that position sw belongs to.
int INPUT_GetFirstSwitch(int sw);
// Steps a source by dir within 0..57, skipping excluded inputs, keeping the inversion bit.
unsigned INPUT_SelectSource(unsigned src, int dir, u8 *changed);
// Steps a source by dir so that a whole switch counts as one step.
unsigned INPUT_SelectAbbrevSource(unsigned src, int dir);
// Moves newval (a step from origval in direction dir) to a whole-switch boundary, skipping excluded inputs.
unsigned INPUT_GetAbbrevSource(unsigned origval, unsigned newval, int dir);
// new_source with the inversion bit of src; changed reports whether the source itself changed.
unsigned INPUT_SelectInput(unsigned src, unsigned new_source, u8 *changed);
// Additional source aliases of this target: none (always null).
const char *INPUT_MapSourceName(unsigned idx, unsigned *val);
// Source number of a name as written in a file ("!" prefix inverts; case, space and underscore
// insensitive; stick axis names accepted), or -1 when nothing matches.
int INPUT_GetSourceFromName(const char *name);
// Reports at most one moved stick or newly-on switch position to the GUI.
void INPUT_CheckChanges(void);

#endif
