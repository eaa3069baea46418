// Neutral stand-ins for host functions until the hosts provide them.
#include "target/common/emu/host.h"

__attribute__((weak)) void HOST_PollEvents() {}
