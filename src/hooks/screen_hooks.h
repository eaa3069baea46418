#ifndef SCREEN_HOOKS_H
#define SCREEN_HOOKS_H
// Functions of other modules that screen drawing calls and that have not
// landed yet. They are declared in their own headers (target.h, misc.h,
// target/common/emu/emu.h); screen_hooks.cpp gives each a weak stand-in that
// the real definition replaces once it is linked in.

#include "misc.h"
#include "target.h"
#include "target/common/emu/emu.h"

#endif
