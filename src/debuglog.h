#ifndef DEBUGLOG_H
#define DEBUGLOG_H
// The last console lines, kept in a small ring for the debug-log page.

#include "common.h"

#define DEBUGLOG_SIZE 200
#define DEBUGLOG_LINES 20
#define DEBUGLOG_NO_LINE 255

// Adds one console character; a newline ends the line. Safe in any context (no locks, no allocation).
void DEBUGLOG_Putc(int c);
// Fills line_pos with the ring offsets of the newest lines, newest first (DEBUGLOG_NO_LINE = none); returns the count.
int DEBUGLOG_BuildIndex(u8 line_pos[DEBUGLOG_LINES]);
// Copies the line starting at ring offset pos into str (at most len-1 characters); returns str.
char *DEBUGLOG_GetLine(u8 pos, char *str, int len);
// Returns 1 (and clears the flag) when text was added since the last call.
int DEBUGLOG_TakeChanged(void);
// Empties the ring (start-up and tests).
void DEBUGLOG_Clear(void);

#endif
