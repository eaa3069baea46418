#ifndef SCREEN_TEXT_H
#define SCREEN_TEXT_H
// The screen as text, for scripts, tests and bug reports: the page shown
// with the page stack, and one line per drawn GUI object.

#include "common.h"

// "page: <id> \"<name>\" stack <id> <id> ..." (the stack from the bottom).
void SCREEN_PageLine(char *buf, int len);
// Calls cb with one line per drawn object, in list order:
// "object: <kind> <x> <y> <w> <h> <flags> \"<text>\"".
void SCREEN_ObjectLines(void (*cb)(const char *line, void *data), void *data);

#endif
