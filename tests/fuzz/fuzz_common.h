#ifndef FUZZ_COMMON_H
#define FUZZ_COMMON_H
// Shared set-up of the fuzz targets: a private scratch root that the readers
// see as the file system, and a quiet console.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "config/save.h"

namespace fuzz {

inline void enter_scratch_root()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    char tmpl[] = "/tmp/corvantis-fuzz-XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0)
        abort();
    mkdir("models", 0755);
    mkdir("layout", 0755);
    // The console is not what is under test: send it nowhere.
    int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0)
        dup2(null_fd, 1);
}

inline void write_all(const char *path, const uint8_t *data, size_t size)
{
    FILE *fh = fopen(path, "wb");
    if (!fh)
        abort();
    if (size)
        fwrite(data, 1, size, fh);
    fclose(fh);
}

}  // namespace fuzz

#endif
