// The build's version text.
#include "version.h"

#ifndef CORVANTIS_REVISION
#define CORVANTIS_REVISION "unknown"
#endif

char CorvantisVersion[33] = "emu_at9-" CORVANTIS_REVISION;
