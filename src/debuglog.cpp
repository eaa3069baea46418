// Ring of the last console lines. Lines end with a zero byte; when the ring
// is full the oldest whole line is dropped.
#include "debuglog.h"

#include <cstring>

static char logstr[DEBUGLOG_SIZE];
static volatile u16 wptr;
static volatile u16 rptr;
static volatile u32 changed;

static u16 next_pos(u16 p) { return (u16)((p + 1) % DEBUGLOG_SIZE); }
static u16 prev_pos(u16 p) { return (u16)((p + DEBUGLOG_SIZE - 1) % DEBUGLOG_SIZE); }

void DEBUGLOG_Putc(int c)
{
    u16 next = next_pos(wptr);
    if (next == rptr) {
        // Full: drop the oldest line, up to and including its zero byte. A
        // line that fills the whole ring loses its oldest character instead.
        u16 r = rptr;
        while (r != wptr && logstr[r] != 0)
            r = next_pos(r);
        rptr = r != wptr ? next_pos(r) : next_pos(rptr);
    }
    logstr[wptr] = (c == '\n') ? 0 : (char)c;
    wptr = next;
    changed = 1;
}

int DEBUGLOG_BuildIndex(u8 line_pos[DEBUGLOG_LINES])
{
    memset(line_pos, DEBUGLOG_NO_LINE, DEBUGLOG_LINES);
    if (wptr == rptr)
        return 0;
    // Walk back from the newest character. `e` is one past the last text
    // character of the line being looked at; its start is found by walking
    // back to the zero byte that ends the line before it, or to rptr.
    u16 e = wptr;
    if (logstr[prev_pos(e)] == 0)
        e = prev_pos(e);
    int n = 0;
    while (n < DEBUGLOG_LINES) {
        u16 s = e;
        while (s != rptr && logstr[prev_pos(s)] != 0)
            s = prev_pos(s);
        line_pos[n++] = (u8)s;
        if (s == rptr)
            break;
        e = prev_pos(s);
    }
    return n;
}

char *DEBUGLOG_GetLine(u8 pos, char *str, int len)
{
    int i = 0;
    u16 p = pos;
    while (i < len - 1 && p != wptr && logstr[p] != 0) {
        str[i++] = logstr[p];
        p = next_pos(p);
    }
    if (len > 0)
        str[i] = 0;
    return str;
}

int DEBUGLOG_TakeChanged(void)
{
    u32 c = changed;
    changed = 0;
    return c ? 1 : 0;
}

void DEBUGLOG_Clear(void)
{
    wptr = 0;
    rptr = 0;
    changed = 0;
}
