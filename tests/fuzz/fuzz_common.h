#ifndef FUZZ_COMMON_H
#define FUZZ_COMMON_H
// Shared set-up of the fuzz targets: a private scratch root that the readers
// see as the file system, and a quiet console. The scratch root becomes the
// working directory, so before that the corpus folders and files named on
// the command line are made absolute, and crash reproducers are written to
// the folder the run started in.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
    mkdir("media", 0755);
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

// Rewrites the command line before libFuzzer reads it (see above).
inline void absolute_args(int *argc, char ***argv)
{
    static std::vector<std::string> args;
    static std::vector<char *> ptrs;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof(cwd)))
        return;
    bool has_prefix = false;
    args.push_back((*argv)[0]);
    for (int i = 1; i < *argc; i++) {
        const char *a = (*argv)[i];
        if (strncmp(a, "-artifact_prefix=", 17) == 0)
            has_prefix = true;
        args.push_back(a[0] == '-' || a[0] == '/' ? std::string(a) : std::string(cwd) + "/" + a);
    }
    if (!has_prefix)
        args.insert(args.begin() + 1, std::string("-artifact_prefix=") + cwd + "/");
    for (std::string &s : args)
        ptrs.push_back(s.data());
    ptrs.push_back(nullptr);
    *argc = (int)args.size();
    *argv = ptrs.data();
}

}  // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::absolute_args(argc, argv);
    fuzz::enter_scratch_root();
    return 0;
}

#endif
