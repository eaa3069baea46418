// Crash-safe file replacement (see save.h).
#include "config/save.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "misc.h"

namespace {

// Raised only in fail(), so a save counts once however many later calls report the same failure.
u32 failures;       // saves that failed since the program started

// Syncs the folder holding path so that the rename itself survives a power loss.
void sync_dir(const char *path)
{
    // A bare file name such as "tx.ini" has no slash, so its folder is the current directory, ".".
    // For "template/a.ini" the text is cut at the last slash, leaving "template".
    char dir[SAVE_PATH_LEN];
    strlcpy(dir, path, sizeof(dir));
    char *slash = strrchr(dir, '/');
    if (slash)
        *slash = '\0';
    else
        strlcpy(dir, ".", sizeof(dir));
    int fd = open(dir, O_RDONLY | O_DIRECTORY);
    // Best effort: the rename has already happened by now, so a folder that cannot be opened or
    // synced does not turn the save into a failure.
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Notes why a save failed (errno of the step) and counts the failure; returns 0.
int fail(struct SaveFile *sf, enum SaveStep step, int err)
{
    sf->step = step;
    sf->err = err;
    failures++;
    return 0;
}

}  // namespace

// Removes whatever has the name, then creates it exclusively and wraps the descriptor in a stream.
// The caller owns the returned stream and must close it.
FILE *CONFIG_CreateNewFile(const char *path)
{
    // The result is kept because open() overwrites errno. A name that did not exist is the normal
    // case and counts as no error.
    const int unlink_err = unlink(path) == 0 || errno == ENOENT ? 0 : errno;
    // With O_CREAT, O_EXCL makes the call fail if the name exists again by now, even as a dangling
    // link, so an existing file is never opened.
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        // Still there after a refused removal: the removal's reason tells more.
        if (errno == EEXIST && unlink_err)
            errno = unlink_err;
        return nullptr;
    }
    FILE *fh = fdopen(fd, "w");
    if (!fh) {
        // close() and unlink() may change errno, so the reason fdopen() failed is saved around
        // them.
        const int err = errno;
        close(fd);
        unlink(path);
        errno = err;
    }
    return fh;
}

int CONFIG_SaveBegin(struct SaveFile *sf, const char *path)
{
    sf->fh = nullptr;
    sf->step = SAVE_STEP_NONE;
    sf->err = 0;
    // strlcpy returns the full source length, so a path of 64 or more characters is refused here
    // rather than saved under a shortened name; 63 is the longest that fits.
    if (strlcpy(sf->path, path, sizeof(sf->path)) >= sizeof(sf->path))
        return fail(sf, SAVE_STEP_CREATE, ENAMETOOLONG);
    tfp_snprintf(sf->tmp, sizeof(sf->tmp), "%s%s", path, SAVE_TMP_SUFFIX);
    sf->fh = CONFIG_CreateNewFile(sf->tmp);
    if (!sf->fh)
        return fail(sf, SAVE_STEP_CREATE, errno);
    return 1;
}

// Ends the save that CONFIG_SaveBegin started, and closes the stream on every path that has one.
// The temporary file is removed on failure and renamed away on success.
int CONFIG_SaveCommit(struct SaveFile *sf)
{
    FILE *fh = sf->fh;
    // Cleared first, so a second commit finds no stream and cannot close it twice.
    sf->fh = nullptr;
    // After a failed begin the step is already set and the failure counted, so only 0 is returned.
    if (!fh)
        return sf->step == SAVE_STEP_NONE ? fail(sf, SAVE_STEP_CREATE, EBADF) : 0;
    int err = 0;
    // The order matters: fflush hands the buffered text to the system before fsync forces it to
    // disk. ferror catches earlier failed writes, so callers need not check each fprintf.
    if (fflush(fh) != 0 || ferror(fh) || fsync(fileno(fh)) != 0)
        err = errno ? errno : EIO;
    // The stream is closed even after an error, but the first error is the one reported.
    if (fclose(fh) != 0 && !err)
        err = errno ? errno : EIO;
    if (err) {
        unlink(sf->tmp);
        return fail(sf, SAVE_STEP_WRITE, err);
    }
    // rename swaps the name in one step, so a reader sees either the whole old file or the whole
    // new one.
    if (rename(sf->tmp, sf->path) != 0) {
        err = errno;
        unlink(sf->tmp);
        return fail(sf, SAVE_STEP_REPLACE, err);
    }
    sync_dir(sf->path);
    return 1;
}

void CONFIG_SaveReport(const struct SaveFile *sf)
{
    const char *why = strerror(sf->err);
    switch (sf->step) {
    case SAVE_STEP_CREATE:
        tfp_printf("Couldn't create %s: %s\n", sf->tmp, why);
        break;
    case SAVE_STEP_WRITE:
        tfp_printf("Couldn't write %s: %s\n", sf->tmp, why);
        break;
    case SAVE_STEP_REPLACE:
        tfp_printf("Couldn't replace %s: %s\n", sf->path, why);
        break;
    case SAVE_STEP_NONE:
        break;
    }
}

u32 CONFIG_SaveFailures(void)
{
    return failures;
}
