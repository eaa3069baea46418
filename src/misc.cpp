// Small utilities: CRC-32, the shared pseudo-random generator, UTF-8
// decoding and bounded string helpers.
#include "misc.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

// Helpers for checksums, random numbers, text and file names that keep no state except the shared
// generator seed and the tempstring buffer. Both are global, so a new call replaces what the
// previous one left there.
#define LFSR_FEEDBACK 0x80200003u
#define LFSR_INTAP 31

char tempstring[400];
static u32 rand_seed = 0xB2C54A2Fu;

// Works bit by bit, low bit first, without a table. A size of 0 gives 0, the complement of the
// start value.
u32 Crc(const void *buffer, u32 size)
{
    const u8 *p = static_cast<const u8 *>(buffer);
    u32 crc = 0xFFFFFFFFu;
    for (u32 i = 0; i < size; i++) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; bit++)
            crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0);
    }
    return ~crc;
}

// Feeds b in low bit first, one shift per bit. The complement flips the whole word at each shift,
// so a state of 0 does not stay 0.
void update_lfsr(u32 *lfsr, u8 b)
{
    for (int i = 0; i < 8; i++) {
        u32 x = *lfsr;
        u32 bit = (b >> i) & 1;
        *lfsr = (x >> 1) ^ ((x & 1) ? LFSR_FEEDBACK : 0) ^ ~(bit << LFSR_INTAP);
    }
}

u32 rand32_r(u32 *seed, u8 update)
{
    if (!seed)
        seed = &rand_seed;
    update_lfsr(seed, update);
    return *seed;
}

u32 rand32()
{
    return rand32_r(nullptr, 0);
}

// *ch is written only on success. Example: bytes C3 A9 give 3, then 3 * 64 + 0x29 = 233, and the
// result points two bytes on.
const char *utf8_to_u32(const char *str, u32 *ch)
{
    const u8 *s = reinterpret_cast<const u8 *>(str);
    u8 lead = s[0];
    int extra;
    u32 value;
    if (lead < 0x80) {
        extra = 0; value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1; value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2; value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3; value = lead & 0x07;
    } else if ((lead & 0xFC) == 0xF8) {
        extra = 4; value = lead & 0x03;
    } else if ((lead & 0xFE) == 0xFC) {
        extra = 5; value = lead & 0x01;
    } else {
        return nullptr;
    }
    // Continuation bytes are taken as they come; a NUL ends the text early
    // rather than being read past.
    for (int i = 1; i <= extra; i++) {
        if (s[i] == 0)
            return nullptr;
        value = (value << 6) | (s[i] & 0x3F);
    }
    *ch = value;
    return str + 1 + extra;
}

// A result of bufsize or more tells the caller that the copy was cut short.
size_t strlcpy(char *dst, const char *src, size_t bufsize)
{
    size_t len = strlen(src);
    if (bufsize > 0) {
        size_t n = len < bufsize - 1 ? len : bufsize - 1;
        memcpy(dst, src, n);
        dst[n] = 0;
    }
    return len;
}

void tempstring_cpy(const char *src)
{
    strlcpy(tempstring, src, sizeof(tempstring));
}

// Empty text also gives 0, so callers cannot tell a real 0 from bad input.
int exact_atoi(const char *str)
{
    char *end;
    long value = strtol(str, &end, 10);
    if (*end != 0)
        return 0;
    return (int)value;
}

// Any ".." is refused, even inside a name such as "a..b".
int safe_file_name(const char *where, const char *what, const char *name)
{
    if (!strchr(name, '/') && !strchr(name, '\\') && !strstr(name, ".."))
        return 1;
    tfp_printf("%s: Refused %s '%s': a file name may not hold '/', '\\' or '..'\n", where, what, name);
    return 0;
}

int fexists(const char *file)
{
    FILE *fh = fopen(file, "r");
    if (!fh)
        return 0;
    fclose(fh);
    return 1;
}
