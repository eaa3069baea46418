// Weak stand-ins for functions of other modules (see config_hooks.h).
#include "hooks/config_hooks.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "misc.h"

#define WEAK __attribute__((weak))

