// Console printing: the tfp_ family. Console text goes out through write(2)
// (never stdio), so it is safe from the timer context too, and every
// character is also kept in the debug log.
//
// The console never holds the firmware up: text that cannot be written is
// dropped. A closed console (a pipe whose reader has gone; the program
// ignores SIGPIPE) fails at once; a console nobody reads (a full pipe, a
// stopped terminal) is given CONSOLE_STALL_MSEC to take a piece, and once it
// has let one go it gets no further grace until it takes text again.
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "debuglog.h"
#include "misc.h"

namespace {

struct Limited {
    putcf putf;
    void *putp;
    u32 left;      // characters that may still be emitted
    u32 count;
};

void emit(Limited &out, char c)
{
    if (out.left == 0)
        return;
    out.putf(out.putp, c);
    out.left--;
    out.count++;
}

void emit_padded(Limited &out, const char *text, int width, char pad, char sign)
{
    int len = 0;
    while (text[len])
        len++;
    int used = len + (sign ? 1 : 0);
    for (int i = used; i < width; i++)
        emit(out, pad);
    if (sign)
        emit(out, sign);
    for (int i = 0; i < len; i++)
        emit(out, text[i]);
}

// Writes the digits of v in the given base into buf (at least 12 bytes).
void utoa(u32 v, unsigned base, bool upper, char *buf)
{
    char tmp[12];
    int n = 0;
    do {
        unsigned d = v % base;
        tmp[n++] = (char)(d < 10 ? '0' + d : (upper ? 'A' : 'a') + d - 10);
        v /= base;
    } while (v);
    for (int i = 0; i < n; i++)
        buf[i] = tmp[n - 1 - i];
    buf[n] = 0;
}

constexpr int CONSOLE_FD = 1;
constexpr int CONSOLE_STALL_MSEC = 500;

struct Console {
    char buf[256];      // at most PIPE_BUF: a pipe that can take a write takes it whole
    u32 len;
};

volatile bool console_stalled;

long msec_now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

void console_flush(Console &c)
{
    int saved = errno;
    // Ticks interrupt the wait every millisecond: it runs to a fixed end.
    const long give_up = msec_now() + (console_stalled ? 0 : CONSOLE_STALL_MSEC);
    u32 off = 0;
    while (off < c.len) {
        pollfd p = {CONSOLE_FD, POLLOUT, 0};
        long left = give_up - msec_now();
        int r = poll(&p, 1, left > 0 ? (int)left : 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0) {
            console_stalled = true;
            break;
        }
        ssize_t w = write(CONSOLE_FD, c.buf + off, c.len - off);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            break;
        console_stalled = false;
        off += (u32)w;
    }
    c.len = 0;
    errno = saved;
}

void console_putc(void *p, char ch)
{
    Console &c = *static_cast<Console *>(p);
    DEBUGLOG_Putc(ch);
    c.buf[c.len++] = ch;
    if (c.len == sizeof(c.buf))
        console_flush(c);
}

struct StrOut {
    char *s;
};

void string_putc(void *p, char ch)
{
    StrOut &o = *static_cast<StrOut *>(p);
    *o.s++ = ch;
    *o.s = 0;
}

void file_putc(void *p, char ch)
{
    fputc(ch, static_cast<FILE *>(p));
}

}  // namespace

u32 tfp_format(void *putp, putcf putf, u32 buffer_len, const char *fmt, va_list va)
{
    Limited out{putf, putp, buffer_len == TFP_NO_LIMIT ? 0xFFFFFFFFu : (buffer_len ? buffer_len - 1 : 0), 0};
    char digits[12];
    char ch;
    while ((ch = *fmt++) != 0) {
        if (ch != '%') {
            emit(out, ch);
            continue;
        }
        char pad = ' ';
        int width = 0;
        ch = *fmt++;
        if (ch == '0') {
            pad = '0';
            ch = *fmt++;
        }
        while (ch >= '0' && ch <= '9') {
            width = width * 10 + (ch - '0');
            ch = *fmt++;
        }
        if (ch == 'l')
            ch = *fmt++;
        switch (ch) {
        case 0:
            return out.count;
        case 'd': {
            int v = va_arg(va, int);
            char sign = 0;
            u32 mag = (u32)v;
            if (v < 0) {
                sign = '-';
                mag = 0u - (u32)v;
            }
            utoa(mag, 10, false, digits);
            emit_padded(out, digits, width, pad, sign);
            break;
        }
        case 'u':
            utoa(va_arg(va, unsigned), 10, false, digits);
            emit_padded(out, digits, width, pad, 0);
            break;
        case 'x':
        case 'X':
            utoa(va_arg(va, unsigned), 16, ch == 'X', digits);
            emit_padded(out, digits, width, pad, 0);
            break;
        case 'c':
            emit(out, (char)va_arg(va, int));
            break;
        case 's': {
            const char *s = va_arg(va, const char *);
            emit_padded(out, s ? s : "", width, ' ', 0);
            break;
        }
        case '%':
            emit(out, '%');
            break;
        default:
            break;   // unknown conversion: nothing printed, no argument used
        }
    }
    return out.count;
}

void tfp_printf(const char *fmt, ...)
{
    Console c;
    c.len = 0;
    va_list va;
    va_start(va, fmt);
    tfp_format(&c, console_putc, TFP_NO_LIMIT, fmt, va);
    va_end(va);
    console_flush(c);
}

void tfp_sprintf(char *s, const char *fmt, ...)
{
    StrOut o{s};
    *s = 0;
    va_list va;
    va_start(va, fmt);
    tfp_format(&o, string_putc, TFP_NO_LIMIT, fmt, va);
    va_end(va);
}

void tfp_snprintf(char *s, u32 len, const char *fmt, ...)
{
    if (len == 0)
        return;
    StrOut o{s};
    *s = 0;
    va_list va;
    va_start(va, fmt);
    tfp_format(&o, string_putc, len, fmt, va);
    va_end(va);
}

void tfp_fprintf(FILE *fh, const char *fmt, ...)
{
    va_list va;
    va_start(va, fmt);
    tfp_format(fh, file_putc, TFP_NO_LIMIT, fmt, va);
    va_end(va);
}
