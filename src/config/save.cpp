// Crash-safe file replacement (see save.h).
#include "config/save.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "misc.h"

namespace {

// Syncs the folder holding path so that the rename itself survives a power loss.
void sync_dir(const char *path)
{
    char dir[SAVE_PATH_LEN];
    strlcpy(dir, path, sizeof(dir));
    char *slash = strrchr(dir, '/');
    if (slash)
        *slash = '\0';
    else
        strlcpy(dir, ".", sizeof(dir));
    int fd = open(dir, O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace

int CONFIG_SaveBegin(struct SaveFile *sf, const char *path)
{
    sf->fh = nullptr;
    if (strlcpy(sf->path, path, sizeof(sf->path)) >= sizeof(sf->path))
        return 0;
    tfp_snprintf(sf->tmp, sizeof(sf->tmp), "%s%s", path, SAVE_TMP_SUFFIX);
    sf->fh = fopen(sf->tmp, "w");
    return sf->fh != nullptr;
}

int CONFIG_SaveCommit(struct SaveFile *sf)
{
    FILE *fh = sf->fh;
    sf->fh = nullptr;
    if (!fh)
        return 0;
    bool ok = fflush(fh) == 0 && !ferror(fh) && fsync(fileno(fh)) == 0;
    if (fclose(fh) != 0)
        ok = false;
    if (ok && rename(sf->tmp, sf->path) == 0) {
        sync_dir(sf->path);
        return 1;
    }
    remove(sf->tmp);
    return 0;
}
