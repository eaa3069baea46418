#ifndef MIXER_PRIVATE_H
#define MIXER_PRIVATE_H
// Module state of the mixer shared with its tests.

#include "mixer.h"

// Clock time of the last trim beep away from the centre (beeps are at least 150 ms apart).
extern u32 last_trim_music_time;

#endif
