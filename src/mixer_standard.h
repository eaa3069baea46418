#ifndef MIXER_STANDARD_H
#define MIXER_STANDARD_H
// The template ("standard") mixer mode: the mode names and the preset that
// follows a model load.

#include "common.h"

// "Advanced" for MIXER_ADVANCED, "Standard" for anything else.
const char *STDMIXER_ModeName(int mode);
// Rebuilds the standard-mode view after a model or template is read.
void STDMIXER_Preset(void);

#endif
