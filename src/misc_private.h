#ifndef MISC_PRIVATE_H
#define MISC_PRIVATE_H
// State of the shared pseudo-random generator, shared with its tests.

#include "misc.h"

#define RAND32_START_SEED 0xB2C54A2Fu

// The state of rand32; RAND32_START_SEED at power-on.
extern u32 rand_seed;

#endif
