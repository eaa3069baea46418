#ifndef MIXER_STANDARD_H
#define MIXER_STANDARD_H
// The standard mixer mode: a fixed helicopter layout kept in step with the
// mixer table (its channels, and one mixer per position of each function
// switch).

#include "common.h"

enum FunctionSwitch {
    SWITCHFUNC_FLYMODE = 0,
    SWITCHFUNC_HOLD,
    SWITCHFUNC_GYROSENSE,
    SWITCHFUNC_DREXP_AIL,
    SWITCHFUNC_DREXP_ELE,
    SWITCHFUNC_DREXP_RUD,
    SWITCHFUNC_LAST,
};

// Channels are mixer destinations (0..11 outputs, 12..21 virtual channels);
// switches are source numbers.
struct MappedSimpleChannels {
    u8 aile;
    u8 elev;
    u8 throttle;
    u8 rudd;
    u8 pitch;
    u8 gear;
    u8 aux2;
    u8 actual_aile;
    u8 actual_elev;
    u8 switches[SWITCHFUNC_LAST];
};

// The standard-mode layout of the current model.
extern struct MappedSimpleChannels mapped_std_channels;

// "Advanced" for MIXER_ADVANCED, "Standard" for anything else.
const char *STDMIXER_ModeName(int mode);
// Rebuilds the standard-mode view after a model or template is read (nothing in advanced mode).
void STDMIXER_Preset(void);
// Moves the layout (channels, safety switch, templates, throttle mixers, timer sources) to the protocol's channel order.
void STDMIXER_SetChannelOrderByProtocol(void);
// Reads the function switches back from the mixer table.
void STDMIXER_InitSwitches(void);
// Rewrites the mixers of every function channel: one mixer per position of its switch.
void STDMIXER_SaveSwitches(void);

#endif
