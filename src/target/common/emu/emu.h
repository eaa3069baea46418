#ifndef EMU_H
#define EMU_H
// The emulator's input and screen state, kept alike by both hosts (window and
// headless): control positions, button mask, power key, touch and the
// 320x240 RGB frame buffer that the pixel writer fills.

#include "common.h"

// An axis field (the sticks and knobs below) holds either a key position
// 0..10 in steps of 2000 on the channel scale, or, once an analogue device
// has moved it, EMU_AXIS_ANALOG plus the distance 0..20000 from the low end:
// every value the input reader can give, kept in one aligned word so the
// tick never sees half a move.
#define EMU_AXIS_STEPS 10              // key positions 0..10, 5 = centre
#define EMU_AXIS_ANALOG 0x10000        // flag of an analogue axis position
#define EMU_AXIS_SPAN 20000            // analogue positions 0..20000
#define NUM_EMU_AXES 8                 // inputs 1..8 read an axis field
#define NUM_EMU_SWITCHES 8             // switches A..H

struct Gui {
    u16 xstart, xend;       // current drawing window
    u16 ystart, yend;
    u16 x, y;               // write position of the next pixel
    s8 dir;                 // row step past xend: +1 top down, -1 bottom up
    u32 buttons;            // bit i set while the key of keymap entry i is held
    int throttle, rudder, elevator, aileron;   // stick positions (see EMU_AXIS_ANALOG)
    int aux2, aux3, aux4, aux5;                // knob positions
    int aux6, aux7;                            // spare positions; no input reads them
    int rud_dr, ail_dr, ele_dr;                // switch counters 0..5 of A, C, B
    int dr;                                    // spare switch counter
    int gear, mix, fmod, hold, trn;            // switch counters of D, E, F, G, H
    u8 powerdown;           // set by the power key, never cleared
    u8 mouse;               // 1 while the touch panel is pressed
    u16 mousex, mousey;
    void *raw[NUM_INPUTS];  // read-out widgets of inputs 1..27 (window host only)
    void *final[NUM_OUT_CHANNELS];
    u32 last_redraw;
    u8 image[LCD_WIDTH * LCD_HEIGHT * 3];
    u8 init;                // 1 until the start positions have been applied
};

extern struct Gui gui;

#endif
