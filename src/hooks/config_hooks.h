#ifndef CONFIG_HOOKS_H
#define CONFIG_HOOKS_H
// Functions of other modules the configuration files call that have not landed yet.
// Each has a weak stand-in in config_hooks.cpp; the real definition wins once it exists.
// The utilities of misc.h need no declaration here, only their stand-ins.

#endif
