#ifndef GAMEPAD_H
#define GAMEPAD_H
// Game controllers and joysticks as the pilot's sticks, through SDL's
// joystick and game controller subsystems only (no SDL window, no SDL
// audio). Devices come and go while the emulator runs; a moved axis sets its
// control to the full resolution of the input reader, a pressed button flips
// a switch or holds a button, all as emulator.ini maps them. The last thing
// touched, device or key, sets a control. Main context only: the window host
// polls it from its event loop, never the tick.

#include "common.h"
#include "target/common/emu/emu_ini.h"

#define GAMEPAD_MAX_DEVICES 4

// Starts SDL's joystick subsystems with a copy of map. Devices already
// plugged in are opened by the first poll. 0 when SDL cannot start (one
// console line says why); the emulator then runs on without devices.
int GAMEPAD_Init(const struct EmuMapping *map);
// Opens arriving devices, closes departed ones (their controls stay where
// they were) and applies what moved since the last poll. Returns the number
// of changes made (arrivals, departures, moved controls, pressed buttons).
int GAMEPAD_Poll(void);
// Number of devices open.
int GAMEPAD_Count(void);
// Milliseconds until the next poll is due: 10 while a device is in use
// (it changed something within the last second), 50 while devices are
// connected but still, 500 with none (enough to notice one plugged in).
u32 GAMEPAD_PollInterval(void);
// Plugs in SDL's virtual game controller, so runs without hardware can be
// tested and measured; its device index, or -1.
int GAMEPAD_AttachVirtual(void);
// Closes every device and shuts SDL down.
void GAMEPAD_Close(void);

// An axis reading of SDL (-32768..32767; triggers 0..32767) on the channel
// scale -10000..10000, both ends reached.
s32 GAMEPAD_AxisValue(int raw, bool trigger);

#endif
