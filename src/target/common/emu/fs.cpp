// The file system: the host directory filesystem/at9 below the working
// directory becomes the current directory, so every file name of the
// system is relative to it.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "misc.h"
#include "target.h"

namespace {
constexpr const char *FS_ROOT = "filesystem/at9";
DIR *dh;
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
    dh = opendir(path);
    return dh ? 1 : 0;
}

int FS_ReadDir(char *name)
{
    if (!dh)
        return 0;
    while (struct dirent *de = readdir(dh)) {
        // The host's own "." and ".." are no entries of the file system.
        if (strcmp(de->d_name, ".") == 0 || strcmp(de->d_name, "..") == 0)
            continue;
        strlcpy(name, de->d_name, 13);
        return 1;
    }
    return 0;
}

void FS_CloseDir(void)
{
    if (dh) {
        closedir(dh);
        dh = nullptr;
    }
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
