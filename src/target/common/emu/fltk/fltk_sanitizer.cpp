// Under the leak checker: the font library the window toolkit loads keeps its
// caches until the process ends by design; those are not leaks of ours.
// (Read by the sanitizer runtime only; without it this is never called.)
extern "C" const char *__lsan_default_suppressions();

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
