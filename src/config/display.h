#ifndef CONFIG_DISPLAY_H
#define CONFIG_DISPLAY_H
// The display theme file media/config.ini: fonts and colours of the text
// styles, the focus frame, keyboard, list, scrollbar, graph and trim colours.

#include "common.h"

// Sets the theme defaults and reads media/config.ini into Display; the low byte of the reader's result.
u8 CONFIG_ReadDisplay(void);
// RGB565 of a 24-bit hexadecimal colour text ("FF0000", "0xff0000").
u16 CONFIG_GetColor(const char *value);

#endif
