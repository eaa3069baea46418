#ifndef EMU_KEYS_H
#define EMU_KEYS_H
// The emulator's key table, shared by both hosts: which key presses which
// button, which key moves which stick, knob or switch, and the power keys.
// Key codes are the window toolkit's (ASCII for printing keys, X11 key
// symbols for the others), so a headless script's `key e` does exactly what
// the window's e key does.

#include "common.h"

#define EMU_KEY_LEFT 0xFF51
#define EMU_KEY_UP 0xFF52
#define EMU_KEY_RIGHT 0xFF53
#define EMU_KEY_DOWN 0xFF54
#define EMU_KEY_RETURN 0xFF0D
#define EMU_KEY_ESCAPE 0xFF1B

// Key codes of the 14 buttons in button order, ended by 0.
extern const u16 keymap[15];
// Key hint shown next to each input's read-out, input 1 first.
extern const char *const emu_shortcuts[NUM_INPUTS];

// Index of the button (0..13) of a key, or -1; with Shift a lower-case letter counts as upper case.
int EMU_KeyButton(int key, bool shift);
// A key press as the window reports it: key code, the event's text, Shift state.
void EMU_KeyPress(int key, const char *text, bool shift);
// A key release: clears the button bit of the key, if it is a button.
void EMU_KeyRelease(int key, const char *text, bool shift);
// Puts the sticks and knobs in their start positions for Transmitter.mode.
void set_stick_positions(void);

// Touch panel: a press or drag at window position (x, y), the screen's top at image_ypos.
void EMU_TouchPress(int x, int y, int image_ypos);
// Touch panel released.
void EMU_TouchRelease(void);

#endif
