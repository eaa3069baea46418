#ifndef HOOKS_PROTOFW_HOOKS_H
#define HOOKS_PROTOFW_HOOKS_H
// Calls from the protocol framework and the radio drivers into modules that
// are not in this tree yet. Each has a weak neutral definition in
// protofw_hooks.cpp; the module's own definition replaces it when it lands.
// Functions already declared by the shared headers (target.h, misc.h) are
// only defined there, not declared again.

#include "common.h"

#endif
