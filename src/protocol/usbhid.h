#ifndef PROTOCOL_USBHID_H
#define PROTOCOL_USBHID_H
// USB joystick module: what it shares with the USB code of the target layer.

#include "common.h"

#define USBHID_REPORT_LEN 9

// 1 when the last report has left the USB endpoint and the next may be written.
extern volatile u8 PrevXferComplete;

#endif
