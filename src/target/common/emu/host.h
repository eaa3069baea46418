#ifndef HOST_H
#define HOST_H
// The back-end contract between the firmware and the host it runs on (the
// FLTK window or the headless host). The firmware calls these; each host
// implements them. Nothing here may be called from the timer context.

#include "common.h"

// Lets the host handle pending window events without waiting.
void HOST_PollEvents();
// Whether a drawing ended since the last call (LCD_DrawStop); clears the mark.
bool LCD_TakeChanged(void);

#endif
