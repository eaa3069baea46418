#ifndef CONFIG_INI_H
#define CONFIG_INI_H
// Line-oriented INI reader: splits each line into section, name and value and
// hands them to a caller-supplied handler. No state between calls, no heap.

#include <cstdio>

// Handler result: 1 = line accepted, -1 = stop after this line (counts as an
// error), anything else = line in error, reading goes on.
typedef int (*ini_handler_fn)(void *user, const char *section, const char *name, const char *value);

#define INI_MAX_LINE 200
#define INI_MAX_SECTION 50

// Reads an open file to its end (or until the handler stops); 0 or the number of the first bad line.
int ini_parse_file(FILE *file, ini_handler_fn handler, void *user);
// Opens filename and parses it; -1 when it cannot be opened, else as ini_parse_file.
int ini_parse(const char *filename, ini_handler_fn handler, void *user);

#endif
