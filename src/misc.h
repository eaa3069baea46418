#ifndef MISC_H
#define MISC_H
// Small utilities every module uses: console printing, CRC-32, the shared
// pseudo-random generator, UTF-8 decoding and bounded string helpers.

#include <cstdarg>
#include <cstdio>

#include "common.h"

#define TFP_NO_LIMIT 0x80000000u

typedef void (*putcf)(void *putp, char c);

// Common formatting engine: emits through putf, at most buffer_len-1 characters (TFP_NO_LIMIT = none); returns the count.
u32 tfp_format(void *putp, putcf putf, u32 buffer_len, const char *fmt, va_list va);
// Formats to the console (write(2), safe in any context); every character also goes to the debug log.
void tfp_printf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Formats into s without a length limit, keeping s NUL-terminated.
void tfp_sprintf(char *s, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// Formats into s, writing at most len-1 characters and a NUL.
void tfp_snprintf(char *s, u32 len, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
// Formats into an open file.
void tfp_fprintf(FILE *fh, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

// CRC-32 (IEEE 802.3, reflected 0xEDB88320, init 0xFFFFFFFF, final complement).
u32 Crc(const void *buffer, u32 size);
// Steps the LFSR *lfsr once with the 8 bits of b.
void update_lfsr(u32 *lfsr, u8 b);
// Steps *seed (or the shared state when seed is null) with update; returns the new state.
u32 rand32_r(u32 *seed, u8 update);
// Next value of the shared generator.
u32 rand32();
// Decodes one UTF-8 sequence into *ch; returns the position after it, or null for a bad lead byte.
const char *utf8_to_u32(const char *str, u32 *ch);
// Copies at most bufsize-1 characters, always terminating when bufsize > 0; returns strlen(src).
size_t strlcpy(char *dst, const char *src, size_t bufsize);
// strlcpy into tempstring.
void tempstring_cpy(const char *src);
// Decimal value of str, or 0 when anything follows the number.
int exact_atoi(const char *str);
// 1 when the file can be opened for reading.
int fexists(const char *file);
// The rule for a name read from a file that becomes part of a path (a font,
// picture, sound, icon, template, layout or model name): it may not hold
// '/', '\\' or "..", so the path stays inside its folder of the file system.
// 1 when name keeps to it; otherwise prints
// "<where>: Refused <what> '<name>': ..." and returns 0.
int safe_file_name(const char *where, const char *what, const char *name);

#endif
