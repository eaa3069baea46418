#ifndef PPM_CAPTURE_H
#define PPM_CAPTURE_H
// The emulated PPM capture of the trainer port. A trainer student (the
// window's trainer panel, the headless `ppm` command) plugs in and sends
// frames of 1..8 pulse widths in microseconds, again and again, until it is
// unplugged. While the firmware runs the capture (PPMin_Start), every mixer
// pass (PPMin_Update, timer context) takes the latest frame into ppmChannels
// on the channel scale, pw -> (pw - Center PW) x 10000 / Delta PW with the
// model's ppmin_centerpw and ppmin_deltapw, clamped to the mixer's 16-bit
// range, and sets ppmSync and ppmin_num_channels. When no frame has come for
// PPM_CAPTURE_LOSS_MSEC (firmware clock), ppmSync falls back to 0 and the
// mixer holds. The student side is main context only.

#include "common.h"

#define PPM_CAPTURE_MAX_CHANNELS 8
#define PPM_CAPTURE_LOSS_MSEC 100

// Main context: the student sends frames of these n pulse widths (1..8, µs)
// from now on, until the next call or PPMCAPTURE_Unplug. Other n are ignored.
void PPMCAPTURE_Send(const u16 *pw, unsigned n);
// Main context: the student stops sending; the last frame counts for 100 ms more.
void PPMCAPTURE_Unplug(void);
// Whether a student is sending frames.
bool PPMCAPTURE_Plugged(void);
// Whether the firmware runs the capture (between PPMin_Start and PPMin_Stop).
bool PPMCAPTURE_Running(void);
// The channel value a pulse width of pw µs is captured as, with the given
// centre and delta widths; a delta of 0 (only a hand-edited model file) reads 0.
s32 PPMCAPTURE_Value(u16 pw, u16 center, u16 delta);
// Power-on state: no student, capture stopped, no frame (tests).
void PPMCAPTURE_Reset(void);

#endif
