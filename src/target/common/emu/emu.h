#ifndef EMU_H
#define EMU_H
// The emulator's input and screen state, kept alike by both hosts (window and
// headless): control positions, button mask, power key, touch and the
// 320x240 RGB frame buffer that the pixel writer fills.

#include "common.h"

struct Gui {
    u16 xstart, xend;       // current drawing window
    u16 ystart, yend;
    u16 x, y;               // write position of the next pixel
    s8 dir;                 // row step past xend: +1 top down, -1 bottom up
    u32 buttons;            // bit i set while the key of keymap entry i is held
    int throttle, rudder, elevator, aileron;   // stick positions 0..10, 5 = centre
    int aux2, aux3, aux4, aux5;                // knob positions 0..10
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
