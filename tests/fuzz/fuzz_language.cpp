// libFuzzer target: arbitrary bytes as a translation file, loaded as the
// language page loads it; then texts are looked up, and every translation the
// table gives must carry the same format characters as its English text.
#include <sys/stat.h>

#include <cstdint>
#include <cstring>

#include "config/language.h"
#include "fuzz_common.h"

namespace {
// The conversions of s, one after another ("%d%s%%").
void conversions(const char *s, char *out, size_t len)
{
    size_t n = 0;
    for (; *s && n + 3 < len; s++) {
        if (*s != '%')
            continue;
        out[n++] = '%';
        s++;
        while (*s && strchr("-+ #0123456789.hl", *s) && n + 2 < len)
            out[n++] = *s++;
        if (!*s)
            break;
        out[n++] = *s;
    }
    out[n] = '\0';
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::enter_scratch_root();
    mkdir("language", 0755);
    fuzz::write_all("language/langfz.txt", data, size);
    CONFIG_ReadLang(1);
    static const char *const texts[] = {"Model menu", "Mode %d", "%s is %d%%, safe value = %d%%\n", "", "x",
                                        "%d bytes left", "Binding"};
    for (const char *t : texts) {
        const char *tr = _tr(t);
        if (!tr)
            abort();
        char a[64], b[64];
        conversions(t, a, sizeof(a));
        conversions(tr, b, sizeof(b));
        if (tr != t && strcmp(a, b) != 0)
            abort();
    }
    CONFIG_LanguageName();
    CONFIG_ReadLang(0);
    return 0;
}
