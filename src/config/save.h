#ifndef CONFIG_SAVE_H
#define CONFIG_SAVE_H
// Saving a file without ever losing the old one: the new text goes to a
// temporary file in the same folder, is flushed and synced, and only then
// renamed over the old file. Any failure leaves the old file as it was.

#include <cstdio>

#include "common.h"

#define SAVE_TMP_SUFFIX ".tmp"
#define SAVE_PATH_LEN 64

struct SaveFile {
    FILE *fh;
    char path[SAVE_PATH_LEN];
    char tmp[SAVE_PATH_LEN + sizeof(SAVE_TMP_SUFFIX)];
};

// Creates the temporary file for path; 0 (and nothing created) on failure.
int CONFIG_SaveBegin(struct SaveFile *sf, const char *path);
// Flushes, syncs and renames the temporary file over path; 0 on failure, the old file kept.
int CONFIG_SaveCommit(struct SaveFile *sf);

#endif
