// Weak stand-ins for functions of modules not yet in the build (see
// services_hooks.h). Each gives the neutral answer; the real definitions
// replace them at link time.

#include "hooks/services_hooks.h"

#define WEAK __attribute__((weak))

// ---------------------------------------------------------------- other modules
WEAK void PAGE_Test(void) {}
WEAK void PAGE_ShowLowBattDialog(void) {}
