#ifndef FLTK_PANEL_H
#define FLTK_PANEL_H
// The transmitter drawn around the screen in the emulator window: two
// gimbals dragged by the mouse, the knobs AUX4..AUX7 as sliders, switches
// A..H as toggles, the eight trim and six navigation buttons, and the 12
// channel outputs as bars. One layout table at zoom 1 places all of it (and
// the screen); every rectangle is that times the zoom. Main thread only;
// the FLTK types stay inside fltk_panel.cpp.

#include "common.h"

// The window at zoom 1.
#define PANEL_WINDOW_W 808
#define PANEL_WINDOW_H 486

struct PanelRect {
    int x, y, w, h;
};

// Where the screen goes at zoom z (window coordinates).
struct PanelRect PANEL_ScreenRect(int z);
// Creates the controls inside the window being built (between its begin and end).
void PANEL_Build(void);
// Places every control for zoom z.
void PANEL_Layout(int z);
// Brings the controls up to date with the control positions, the stick mode
// and the channels, redrawing only what changed, at most 60 times a second.
void PANEL_Update(void);
// Milliseconds until a held-back redraw is due (UINT32_MAX when none is).
u32 PANEL_FrameDue(void);
// Prints "layout: <name> <x> <y> <w> <h>" for the screen and every control at zoom z.
void PANEL_PrintLayout(int z);

#endif
