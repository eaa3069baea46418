// Standard mixer mode: mode names; the preset comes with the standard-mode pages.
#include "mixer_standard.h"

#include "config/model.h"

const char *STDMIXER_ModeName(int mode)
{
    return mode == MIXER_ADVANCED ? "Advanced" : "Standard";
}

void STDMIXER_Preset(void) {}
