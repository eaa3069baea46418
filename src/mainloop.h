#ifndef MAINLOOP_H
#define MAINLOOP_H
// Start-up, the event loop of the main context and the power-off path.
//
// Init and EventLoop are the only firmware functions without a module
// prefix: they are the two steps every port of this firmware names the same
// way (the hardware bring-up and one pass of the main context), and tools and
// notes refer to them by these names. Everything else here is MAINLOOP_.

#include "common.h"

// Brings up the hardware layer in its fixed order and prints "Start".
void Init(void);
// One pass of the main context: power switch, buttons, inputs, and on a
// low-priority tick the pages, protocol dialogs, timers, alarms, battery,
// dimmer, logger and the screen refresh.
void EventLoop(void);
// Start-up up to the first drawn screen (USB mode does not return).
void MAINLOOP_StartUp(void);
// The main context after start-up: runs the event loop forever.
[[noreturn]] void MAINLOOP_Run(void);
// The whole firmware: start-up, then the event loop. Never returns.
[[noreturn]] void MAINLOOP_Main(void);

#endif
