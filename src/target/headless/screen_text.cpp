// The screen as text: the page line and the object lines of the headless
// `page` and `objects` commands (and of the page tests).
#include "target/headless/screen_text.h"

#include <cstdio>
#include <cstring>

#include "gui/bargraph.h"
#include "gui/button.h"
#include "gui/dialog.h"
#include "gui/gui.h"
#include "gui/gui_private.h"
#include "gui/image.h"
#include "gui/keyboard.h"
#include "gui/label.h"
#include "gui/scrollable.h"
#include "gui/textselect.h"
#include "misc.h"
#include "pages/320x240x16/pages.h"

namespace {
constexpr int LINE_LEN = 1024;
constexpr int TEXT_LEN = 400;

// Appends text to out with \ " and line breaks escaped; keeps out terminated.
void append_escaped(char *out, int len, const char *text)
{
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

const char *kind_of(const guiObject_t *obj)
{
    switch (obj->Type) {
    case Button: return "button";
    case Label: return "label";
    case Image: return "image";
    case Dialog: return "dialog";
    case XYGraph: return "xygraph";
    case BarGraph: return "bargraph";
    case TextSelect: return "textselect";
    case Keyboard: return "keyboard";
    case Scrollbar: return "scrollbar";
    case Scrollable: return "scrollable";
    case Rect: return "rect";
    default: return "unknown";
    }
}

void text_of(guiObject_t *obj, char *buf, int len)
{
    const char *t = "";
    buf[0] = 0;
    switch (obj->Type) {
    case Label: {
        guiLabel_t *l = (guiLabel_t *)obj;
        t = l->strCallback ? l->strCallback(obj, l->cb_data) : (const char *)l->cb_data;
        break;
    }
    case Button: {
        guiButton_t *b = (guiButton_t *)obj;
        if (b->strCallback)
            t = b->strCallback(obj, b->cb_data);
        break;
    }
    case TextSelect: {
        guiTextSelect_t *sel = (guiTextSelect_t *)obj;
        if (sel->ValueCB)
            t = sel->ValueCB(obj, 0, sel->cb_data);
        break;
    }
    case Dialog:
        t = ((guiDialog_t *)obj)->title;
        break;
    case Image: {
        guiImage_t *im = (guiImage_t *)obj;
        snprintf(buf, (size_t)len, "%s@%d", im->file ? im->file : "", im->x_off);
        return;
    }
    case BarGraph: {
        guiBarGraph_t *g = (guiBarGraph_t *)obj;
        snprintf(buf, (size_t)len, "%d", g->CallBack ? (int)g->CallBack(g->cb_data) : 0);
        return;
    }
    case Keyboard:
        t = ((guiKeyboard_t *)obj)->text;
        break;
    default:
        break;
    }
    strlcpy(buf, t ? t : "", (size_t)len);
}

u8 flags_of(guiObject_t *obj)
{
    u8 f = 0;
    if (obj == GUI_GetSelected())
        f |= 1;
    if ((obj->Type == TextSelect && !GUI_IsTextSelectEnabled((guiTextSelect_t *)obj)) ||
        (obj->Type == Button && !(((guiButton_t *)obj)->flags & 1)))
        f |= 2;
    if (obj->flags & OBJFLAG_MODAL)
        f |= 4;
    return f;
}

// Visits the drawn objects in list order, a list's rows right after it.
void walk(guiObject_t *head, void (*cb)(guiObject_t *obj, void *data), void *data)
{
    for (guiObject_t *o = head; o; o = o->next) {
        if (o->flags & OBJFLAG_HIDDEN)
            continue;
        cb(o, data);
        if (o->Type == Scrollable)
            walk(((guiScrollable_t *)o)->head, cb, data);
    }
}

struct LineSink {
    void (*cb)(const char *line, void *data);
    void *data;
};

void describe(guiObject_t *obj, void *data)
{
    const LineSink *sink = (const LineSink *)data;
    char text[TEXT_LEN];
    text_of(obj, text, sizeof(text));
    char flags[32] = "";
    const u8 f = flags_of(obj);
    const char *names[] = {"selected", "disabled", "modal"};
    for (int i = 0; i < 3; i++) {
        if (f & (1 << i)) {
            if (flags[0])
                strcat(flags, ",");
            strcat(flags, names[i]);
        }
    }
    char line[LINE_LEN];
    snprintf(line, sizeof(line), "object: %s %d %d %d %d %s \"", kind_of(obj), obj->box.x, obj->box.y,
             obj->box.width, obj->box.height, flags[0] ? flags : "-");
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
    const int depth = PAGE_GetStack(stack);
    for (int i = 0; i < depth && n < len; i++)
        n += snprintf(buf + n, (size_t)(len - n), " %d", stack[i]);
}

void SCREEN_ObjectLines(void (*cb)(const char *line, void *data), void *data)
{
    LineSink sink = {cb, data};
    walk(objHEAD, describe, &sink);
}
