// Standard mixer mode.
#include "mixer_standard.h"

#include "config/model.h"

struct MappedSimpleChannels mapped_std_channels;

const char *STDMIXER_ModeName(int mode)
{
    return mode == MIXER_ADVANCED ? "Advanced" : "Standard";
}

void STDMIXER_Preset(void) {}
