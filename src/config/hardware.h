#ifndef CONFIG_HARDWARE_H
#define CONFIG_HARDWARE_H
// hardware.ini: transceiver wiring and transmitter id (read only).

#include "common.h"

// Reads hardware.ini into Transmitter; returns the INI reader's result.
int CONFIG_LoadHardware(void);

#endif
