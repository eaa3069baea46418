// The screen as text: the page line and the object lines of the headless
// `page` and `objects` commands (and of the page tests).
#include "target/headless/screen_text.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "gui/gui.h"
#include "gui/label.h"
#include "gui/theme.h"
#include "ui.h"

namespace {
// Room for the fixed fields plus TEXT_LEN characters of object text, even if each one doubles when
// escaped: 2 * 400 = 800.
constexpr int LINE_LEN = 1024;
constexpr int TEXT_LEN = 400;

// Appends text to out with \ " and line breaks escaped; keeps out terminated.
void append_escaped(char *out, int len, const char *text)
{
    // The loop stops at len - 3 because one character can take two bytes and the terminator needs
    // another. Text that does not fit is dropped without splitting an escape pair.
    int n = (int)strlen(out);
    for (const char *p = text; *p && n < len - 3; p++) {
        if (*p == '\\' || *p == '"') {
            out[n++] = '\\';
            out[n++] = *p;
        } else if (*p == '\n') {
            out[n++] = '\\';
            out[n++] = 'n';
        } else {
            out[n++] = *p;
        }
    }
    out[n] = 0;
}

constexpr u8 OBJ_NEGATIVE = 0x80;   // a label in one of the theme's negative box styles

// Whether obj is a label drawn in a negative style (an alarm, a stale value, a
// held button): what a pilot notices first, so a test can see it too.
bool negative_label(guiObject_t *obj)
{
    if (strcmp(GUI_ObjectKind(obj), "label") != 0)
        return false;
    const struct LabelDesc &d = ((guiLabel_t *)obj)->desc;
    for (int style : {BIGBOXNEG_FONT, SMALLBOXNEG_FONT, NORMALBOXNEG_FONT}) {
        const struct LabelDesc &n = Display.font[style];
        if (d.font == n.font && d.font_color == n.font_color && d.fill_color == n.fill_color &&
            d.outline_color == n.outline_color)
            return true;
    }
    return false;
}

void flag_names(u8 f, char *out, int len)
{
    static const struct { u8 bit; const char *name; } names[] = {
        {GUI_OBJ_SELECTED, "selected"}, {GUI_OBJ_DISABLED, "disabled"}, {GUI_OBJ_MODAL, "modal"},
        {GUI_OBJ_EDITING, "editing"}, {OBJ_NEGATIVE, "negative"}};
    out[0] = 0;
    int n = 0;
    for (const auto &nm : names) {
        if (f & nm.bit)
            n += snprintf(out + n, (size_t)(len - n), "%s%s", n ? "," : "", nm.name);
    }
    if (!n)
        snprintf(out, (size_t)len, "-");
}

// Packs the caller's callback and its data into the single pointer that GUI_WalkObjects hands on
// to describe.
struct LineSink {
    void (*cb)(const char *line, void *data);
    void *data;
};

void describe(guiObject_t *obj, void *data)
{
    const LineSink *sink = (const LineSink *)data;
    char text[TEXT_LEN];
    GUI_ObjectText(obj, text, sizeof(text));
    char flags[32];
    flag_names((u8)(GUI_ObjectFlags(obj) | (negative_label(obj) ? OBJ_NEGATIVE : 0)), flags, sizeof(flags));
    const struct guiBox box = GUI_ObjectArea(obj);
    char line[LINE_LEN];
    snprintf(line, sizeof(line), "object: %s %d %d %d %d %s \"", GUI_ObjectKind(obj), box.x, box.y, box.width,
             box.height, flags);
    append_escaped(line, sizeof(line) - 1, text);
    strcat(line, "\"");
    sink->cb(line, sink->data);
}
}  // namespace

void SCREEN_PageLine(char *buf, int len)
{
    const int id = PAGE_GetID();
    int n = snprintf(buf, (size_t)len, "page: %d \"%s\" stack", id, PAGE_GetName(id));
    u8 stack[8];
    // snprintf returns the length it wanted, so n can pass len. The loop then ends before len - n
    // turns negative and becomes a huge size.
    const int depth = PAGE_GetStack(stack);
    for (int i = 0; i < depth && n < len; i++)
        n += snprintf(buf + n, (size_t)(len - n), " %d", stack[i]);
}

void SCREEN_ObjectLines(void (*cb)(const char *line, void *data), void *data)
{
    LineSink sink = {cb, data};
    GUI_WalkObjects(describe, &sink);
}
