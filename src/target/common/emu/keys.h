#ifndef EMU_KEYS_H
#define EMU_KEYS_H
// The emulator's key table, shared by both hosts: which key presses which
// button, which key moves which stick, knob or switch, and the power keys.
// Key codes are the window toolkit's (ASCII for printing keys, X11 key
// symbols for the others), so a headless script's `key e` does exactly what
// the window's e key does.

#include "common.h"
#include "target/common/emu/emu.h"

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
int get_button(int key, bool shift);
// A key press as the window reports it: key code, the event's text, Shift state.
void EMU_KeyPress(int key, const char *text, bool shift);
// A key release: clears the button bit of the key, if it is a button.
void EMU_KeyRelease(int key, const char *text, bool shift);
// Puts the sticks and knobs in their start positions for Transmitter.mode,
// then the controls given to EMU_SetStartControls, if any.
void set_stick_positions(void);

// Moves axis `input` (1..8) to `value` on the channel scale (clamped to
// -10000..10000), as an analogue device does; a value on the key grid is
// kept as its key position.
void EMU_SetAxis(int input, s32 value);
// Flips switch sw (0 = A .. 7 = H) on by one position, as its key does.
void EMU_FlipSwitch(int sw);
// Puts switch sw (0 = A .. 7 = H) in position pos (0..1 or 0..2).
void EMU_SetSwitch(int sw, int pos);
// Number of positions (2 or 3) of switch sw (0 = A .. 7 = H).
int EMU_SwitchPositions(int sw);
// Holds (down) or lets go of the button of bit `bit` (0..13) of the button mask.
void EMU_SetButton(int bit, bool down);

// Positions of every stick, knob and switch, as emulator.ini keeps them.
struct EmuControls {
    s32 axis[NUM_EMU_AXES];      // inputs 1..8 on the channel scale
    int sw[NUM_EMU_SWITCHES];    // switch positions of A..H (0..1 or 0..2)
    u32 axis_set;                // bit i: axis[i] holds a position
    u32 sw_set;                  // bit i: sw[i] holds a position
};
// The current positions of all controls.
void EMU_GetControls(struct EmuControls *c);
// Puts the given controls in place (only the entries marked as set).
void EMU_PutControls(const struct EmuControls *c);
// Controls that the start positions take over (a copy is kept); null forgets them.
void EMU_SetStartControls(const struct EmuControls *c);

// Touch panel: a press or drag at window position (x, y), the screen's top at image_ypos.
void EMU_TouchPress(int x, int y, int image_ypos);
// Touch panel released.
void EMU_TouchRelease(void);

#endif
