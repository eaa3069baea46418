// The installed program's data folder (see data_folder.h). Filling works on
// folder handles (openat and friends) so that no name inside the data folder
// is ever looked up through a link: a link planted there, to a folder or a
// file elsewhere, is never followed, and a file is only ever created new.
#include "target/common/emu/data_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "misc.h"

#ifndef CORVANTIS_SHARE_FROM_BIN
#define CORVANTIS_SHARE_FROM_BIN "../share/corvantis"
#endif

namespace {

constexpr const char *DEFAULT_DATA = "/.local/share/corvantis";
constexpr const char *NEW_SUFFIX = ".tmp";  // as the saves name their temporary files
constexpr int MAX_DEPTH = 16;               // the shipped tree is three folders deep
constexpr size_t COPY_BUF = 16384;

// Where the walk is: the path below the data folder, for the console.
struct Walk {
    char rel[PATH_MAX];
    struct DataFill count;
};

// Appends name to w->rel for the time of one step; returns the old length, or
// -1 when the path would be too long (the step is then skipped and counted).
int enter(Walk *w, const char *name)
{
    size_t n = strlen(w->rel);
    int len = snprintf(w->rel + n, sizeof(w->rel) - n, "%s%s", n ? "/" : "", name);
    if (len < 0 || (size_t)len >= sizeof(w->rel) - n) {
        w->rel[n] = '\0';
        tfp_printf("corvantis: cannot copy %s/%s: %s\n", w->rel, name, strerror(ENAMETOOLONG));
        w->count.failed++;
        return -1;
    }
    return (int)n;
}

void leave(Walk *w, int old)
{
    w->rel[old] = '\0';
}

void report(Walk *w, int err)
{
    tfp_printf("corvantis: cannot copy %s: %s\n", w->rel, strerror(err));
    w->count.failed++;
}

// Writes all of buf to fd; 0 or the error.
int write_all(int fd, const char *buf, size_t len)
{
    while (len) {
        ssize_t n = write(fd, buf, len);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        buf += n;
        len -= (size_t)n;
    }
    return 0;
}

// Copies the open file in to a new file tmp in folder dst; 0 or the error (tmp removed again).
int copy_into_new(int in, int dst, const char *tmp)
{
    // A file left under the temporary name (a stopped run, or a planted link)
    // is removed, never opened: the create below makes a new file or fails.
    if (unlinkat(dst, tmp, 0) != 0 && errno != ENOENT)
        return errno;
    int out = openat(dst, tmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (out < 0)
        return errno;
    static char buf[COPY_BUF];
    int err = 0;
    for (;;) {
        ssize_t n = read(in, buf, sizeof(buf));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err = errno;
            break;
        }
        if (n == 0)
            break;
        if ((err = write_all(out, buf, (size_t)n)) != 0)
            break;
    }
    if (!err && fsync(out) != 0)
        err = errno;
    if (close(out) != 0 && !err)
        err = errno;
    if (err)
        unlinkat(dst, tmp, 0);
    return err;
}

// Gives the finished file tmp its name, unless that name has come to exist
// meanwhile; 0, EEXIST (tmp removed, the other file kept) or the error.
int publish(int dst, const char *tmp, const char *name)
{
    // Neither step replaces anything: the rename is told not to, and a hard
    // link fails when the name exists, whatever stands there. The link is for
    // file systems that cannot rename so.
    if (renameat2(dst, tmp, dst, name, RENAME_NOREPLACE) == 0)
        return 0;
    int err = errno;
    if (err == EINVAL || err == ENOSYS || err == ENOTSUP)
        err = linkat(dst, tmp, dst, name, 0) == 0 ? 0 : errno;
    unlinkat(dst, tmp, 0);
    return err;
}

// Copies file name of folder src into folder dst when dst has no such name.
void copy_file(Walk *w, int src, int dst, const char *name)
{
    struct stat st;
    if (fstatat(dst, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
        return;             // the pilot's own (or something in its place): kept
    if (errno != ENOENT)
        return report(w, errno);
    char tmp[NAME_MAX + 8];
    if (snprintf(tmp, sizeof(tmp), "%s%s", name, NEW_SUFFIX) >= (int)sizeof(tmp))
        return report(w, ENAMETOOLONG);
    int in = openat(src, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return report(w, errno);
    int err = copy_into_new(in, dst, tmp);
    close(in);
    if (!err)
        err = publish(dst, tmp, name);
    if (err == EEXIST)
        return;
    if (err)
        return report(w, err);
    w->count.copied++;
}

// Opens the folder name of dst, making it when it is missing; -1 (and one
// console line) when something else stands there, a link included.
int open_folder(Walk *w, int dst, const char *name)
{
    if (mkdirat(dst, name, 0777) != 0 && errno != EEXIST) {
        report(w, errno);
        return -1;
    }
    int fd = openat(dst, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOTDIR) {
            tfp_printf("corvantis: not copying into %s: it is a link or a file, not a folder\n", w->rel);
            w->count.failed++;
        } else {
            report(w, errno);
        }
    }
    return fd;
}

// Copies what folder src holds into folder dst (both open; src is closed here).
void copy_tree(Walk *w, int src, int dst, int depth)
{
    DIR *dir = fdopendir(src);
    if (!dir) {
        report(w, errno);
        close(src);
        return;
    }
    while (struct dirent *e = readdir(dir)) {
        const char *name = e->d_name;
        if (!strcmp(name, ".") || !strcmp(name, ".."))
            continue;
        struct stat st;
        if (fstatat(src, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        int old = enter(w, name);
        if (old < 0)
            continue;
        if (S_ISREG(st.st_mode)) {
            copy_file(w, src, dst, name);
        } else if (S_ISDIR(st.st_mode) && depth < MAX_DEPTH) {
            int sub_src = openat(src, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub_src < 0) {
                report(w, errno);
            } else {
                int sub_dst = open_folder(w, dst, name);
                if (sub_dst >= 0) {
                    copy_tree(w, sub_src, sub_dst, depth + 1);
                    close(sub_dst);
                } else {
                    close(sub_src);
                }
            }
        }
        leave(w, old);
    }
    closedir(dir);
}

}  // namespace

int DATAFOLDER_FindShipped(const char *exe, char *buf, size_t len)
{
    const char *slash = strrchr(exe, '/');
    if (!slash)
        return 0;
    int n = snprintf(buf, len, "%.*s/%s", (int)(slash - exe), exe, CORVANTIS_SHARE_FROM_BIN);
    if (n < 0 || (size_t)n >= len)
        return 0;
    char fs[PATH_MAX];
    if (snprintf(fs, sizeof(fs), "%s/filesystem/at9", buf) >= (int)sizeof(fs))
        return 0;
    struct stat st;
    return stat(fs, &st) == 0 && S_ISDIR(st.st_mode);
}

int DATAFOLDER_Installed(char *buf, size_t len)
{
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0)
        return 0;
    exe[n] = '\0';
    return DATAFOLDER_FindShipped(exe, buf, len);
}

int DATAFOLDER_Default(char *buf, size_t len)
{
    const char *data = getenv("CORVANTIS_DATA");
    if (data && *data)
        return strlcpy(buf, data, len) < len;
    const char *home = getenv("HOME");
    if (!home || !*home)
        return 0;
    int n = snprintf(buf, len, "%s%s", home, DEFAULT_DATA);
    return n > 0 && (size_t)n < len;
}

int DATAFOLDER_Make(const char *dir)
{
    char path[PATH_MAX];
    if (strlcpy(path, dir, sizeof(path)) >= sizeof(path))
        return 0;
    // Each parent in turn, then the folder itself.
    for (char *p = path + 1; *p; p++) {
        if (*p != '/')
            continue;
        *p = '\0';
        if (mkdir(path, 0777) != 0 && errno != EEXIST)
            return 0;
        *p = '/';
    }
    if (mkdir(path, 0777) != 0 && errno != EEXIST)
        return 0;
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

struct DataFill DATAFOLDER_Fill(const char *shipped, const char *data)
{
    Walk w;
    w.rel[0] = '\0';
    w.count = {0, 0};
    int src = open(shipped, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (src < 0) {
        tfp_printf("corvantis: cannot read the shipped files in %s: %s\n", shipped, strerror(errno));
        w.count.failed++;
        return w.count;
    }
    // The data folder itself is the one the pilot named (the environment or
    // the home folder): reached as named, links and all.
    int dst = open(data, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dst < 0) {
        tfp_printf("corvantis: cannot use data folder '%s': %s\n", data, strerror(errno));
        w.count.failed++;
        close(src);
        return w.count;
    }
    copy_tree(&w, src, dst, 0);
    close(dst);
    return w.count;
}
