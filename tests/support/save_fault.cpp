// Faults of the crash-safe save (see save_fault.h). A temporary file of a save
// is one whose name ends in the save's suffix; every other file goes through
// untouched.
#include "support/save_fault.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "config/save.h"

extern "C" {
int __real_open(const char *path, int flags, ...);
int __real_fsync(int fd);
int __real_rename(const char *from, const char *to);
int __wrap_open(const char *path, int flags, ...);
int __wrap_fsync(int fd);
int __wrap_rename(const char *from, const char *to);
}

namespace {

int fault = -1;         // -1: not yet taken from the environment
int temporary_fd = -1;  // descriptor of the temporary file opened last

SaveFault current_fault()
{
    if (fault < 0) {
        fault = SAVE_FAULT_NONE;
        const char *env = getenv("CORVANTIS_SAVE_FAULT");
        if (env && strcmp(env, "create") == 0)
            fault = SAVE_FAULT_CREATE;
        else if (env && strcmp(env, "write") == 0)
            fault = SAVE_FAULT_WRITE;
        else if (env && strcmp(env, "stop") == 0)
            fault = SAVE_FAULT_STOP;
    }
    return (SaveFault)fault;
}

bool is_temporary(const char *path)
{
    size_t n = strlen(path);
    size_t s = strlen(SAVE_TMP_SUFFIX);
    return n >= s && strcmp(path + n - s, SAVE_TMP_SUFFIX) == 0;
}

}  // namespace

void test_save_fault(enum SaveFault f)
{
    fault = f;
}

int __wrap_open(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list ap;
        va_start(ap, flags);
        mode = (mode_t)va_arg(ap, int);
        va_end(ap);
    }
    if (!is_temporary(path))
        return __real_open(path, flags, mode);
    if (current_fault() == SAVE_FAULT_CREATE) {
        errno = EIO;
        return -1;
    }
    int fd = __real_open(path, flags, mode);
    temporary_fd = fd;
    return fd;
}

int __wrap_fsync(int fd)
{
    if (fd >= 0 && fd == temporary_fd && current_fault() == SAVE_FAULT_WRITE) {
        errno = ENOSPC;
        return -1;
    }
    return __real_fsync(fd);
}

int __wrap_rename(const char *from, const char *to)
{
    // As if the power went off between writing the new file and replacing the old one.
    if (is_temporary(from) && current_fault() == SAVE_FAULT_STOP)
        _exit(3);
    return __real_rename(from, to);
}
