#ifndef PROTOCOL_PPMOUT_H
#define PROTOCOL_PPMOUT_H
// Trainer-port state shared by the PPM output and USB HID modules with the
// trainer and USB code of the target layer.

#include "common.h"

namespace trainer {
// Channels carried on the trainer port (and in the USB joystick report).
extern volatile u8 num_channels;
// Trainer port state: 0 while the port sends (no capture running).
extern volatile u8 state;
}  // namespace trainer

#endif
