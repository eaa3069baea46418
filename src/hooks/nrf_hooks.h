#ifndef HOOKS_NRF_HOOKS_H
#define HOOKS_NRF_HOOKS_H
// Sound events the nRF24L01 protocol family plays (MUSIC_Play with
// MUSIC_TELEMALARM1 and MUSIC_DONE_BINDING) before the music module is on
// main: the stand-in declared for telemetry serves here too. When music.h
// lands this header includes it instead.

#include "hooks/telem_hooks.h"

#endif
