#ifndef CONFIG_SAVE_H
#define CONFIG_SAVE_H
// Saving a file without ever losing the old one: the new text goes to a
// temporary file in the same folder, is flushed and synced, and only then
// renamed over the old file. Any failure leaves the old file as it was.

#include <cstdio>

#include "common.h"

#define SAVE_TMP_SUFFIX ".tmp"
#define SAVE_PATH_LEN 64

// The step of a save that failed.
enum SaveStep {
    SAVE_STEP_NONE = 0,
    SAVE_STEP_CREATE,       // creating the temporary file
    SAVE_STEP_WRITE,        // writing, flushing or syncing it
    SAVE_STEP_REPLACE,      // renaming it over the old file
};

struct SaveFile {
    FILE *fh;
    char path[SAVE_PATH_LEN];
    char tmp[SAVE_PATH_LEN + sizeof(SAVE_TMP_SUFFIX)];
    enum SaveStep step;     // where the save failed
    int err;                // and the system's error number there
};

// Opens path for writing as a new file of our own: whatever stands under that
// name (a stale temporary file, or a link planted to a file elsewhere) is
// removed first, and the create neither follows a link nor opens an existing
// file. nullptr on failure, with errno set.
FILE *CONFIG_CreateNewFile(const char *path);
// Creates the temporary file for path as a new file (a stale one is removed
// first; links are never followed); 0 (and nothing created) on failure.
int CONFIG_SaveBegin(struct SaveFile *sf, const char *path);
// Flushes, syncs and renames the temporary file over path; 0 on failure, the old file kept.
int CONFIG_SaveCommit(struct SaveFile *sf);
// Prints why the save failed, one line with the system's error text.
void CONFIG_SaveReport(const struct SaveFile *sf);
// Number of saves that failed since the program started.
u32 CONFIG_SaveFailures(void);

#endif
