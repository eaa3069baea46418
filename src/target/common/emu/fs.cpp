// The file system: the host directory filesystem/at9 below the working
// directory becomes the current directory, so every file name of the
// system is relative to it.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "misc.h"
#include "target.h"

namespace {
constexpr const char *FS_ROOT = "filesystem/at9";
constexpr int NAME_LEN = 13;            // 12 characters and the terminator
constexpr int MAX_ENTRIES = 1024;

// The host lists a directory in an order of its own (a hash on ext4), which
// differs from machine to machine. The listing is read whole when the
// directory is opened and handed out sorted by name, so every list page
// shows the same order everywhere.
char entries[MAX_ENTRIES][NAME_LEN];
int entry_count;
int entry_next;
bool dir_open;

int by_name(const void *a, const void *b)
{
    return strcmp((const char *)a, (const char *)b);
}
}  // namespace

int FS_Mount(void *, const char *)
{
    tfp_printf("Changing directory to: '%s'\n", FS_ROOT);
    return chdir(FS_ROOT) == 0 ? 1 : 0;
}

void FS_Unmount(void) {}

int FS_OpenDir(const char *path)
{
    FS_CloseDir();
    DIR *dh = opendir(path);
    if (!dh)
        return 0;
    while (struct dirent *de = readdir(dh)) {
        // The host's own "." and ".." are no entries of the file system.
        if (strcmp(de->d_name, ".") == 0 || strcmp(de->d_name, "..") == 0)
            continue;
        if (entry_count == MAX_ENTRIES) {
            tfp_printf("FS_OpenDir: only the first %d entries of '%s' are listed\n", MAX_ENTRIES, path);
            break;
        }
        strlcpy(entries[entry_count++], de->d_name, NAME_LEN);
    }
    closedir(dh);
    qsort(entries, (size_t)entry_count, NAME_LEN, by_name);
    dir_open = true;
    return 1;
}

int FS_ReadDir(char *name)
{
    if (!dir_open || entry_next >= entry_count)
        return 0;
    strlcpy(name, entries[entry_next++], NAME_LEN);
    return 1;
}

void FS_CloseDir(void)
{
    dir_open = false;
    entry_count = 0;
    entry_next = 0;
}

void fempty(FILE *fh)
{
    if (!fh)
        return;
    fflush(fh);
    int fd = fileno(fh);
    struct stat st;
    if (fstat(fd, &st) != 0)
        return;
    // Erase as flash would: same size, all bytes zero.
    if (ftruncate(fd, 0) == 0 && ftruncate(fd, st.st_size) != 0)
        tfp_printf("fempty: could not restore the file size\n");
    fseek(fh, 0, SEEK_SET);
}
