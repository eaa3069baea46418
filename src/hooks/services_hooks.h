#ifndef SERVICES_HOOKS_H
#define SERVICES_HOOKS_H
// Functions of other modules that the timers, the music player, the data
// logger and the battery monitor call before those modules are in the build.
// Each has a weak neutral definition in services_hooks.cpp; the module's own
// definition replaces it as soon as it is linked.

#include "common.h"

// ---------------------------------------------------------------- pages
// Leaves and re-enters the range test page if it is shown (restores the power).
void PAGE_Test(void);
// Shows the low-battery warning.
void PAGE_ShowLowBattDialog(void);

#endif
