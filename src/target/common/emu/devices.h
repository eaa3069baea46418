#ifndef EMU_DEVICES_H
#define EMU_DEVICES_H
// What the emulated serial port and USB joystick were last handed by the
// firmware, kept the way a logic analyser on the wires would see it. Written
// from whichever context sends (the protocol timer included): plain memory,
// no locks, no allocation.

#include "common.h"

#define DEVICE_RECORD_LEN 64

struct DeviceRecord {
    u8 data[DEVICE_RECORD_LEN];   // the last block handed over (cut at DEVICE_RECORD_LEN bytes)
    u16 len;                      // its length as handed over
    u32 count;                    // blocks handed over since power-on
};

extern struct DeviceRecord uart_sent;     // UART_Send
extern struct DeviceRecord hid_written;   // HID_Write

#endif
