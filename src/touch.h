#ifndef TOUCH_H
#define TOUCH_H
// The touch panel: its press state becomes press, long-press and release
// touches for the GUI, timed like the buttons' long press and repeat.

#include "common.h"

// On every event-loop pass: a new press touches the GUI at its point; a press
// held past the long-press delay touches again as a long press at every
// repeat; the release ends the touch.
void TOUCH_Handler(void);

#endif
