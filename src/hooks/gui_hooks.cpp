// Weak neutral stand-ins for the modules the GUI toolkit calls before they are built.
#include "hooks/gui_hooks.h"

__attribute__((weak)) void MUSIC_Play(u16) {}
