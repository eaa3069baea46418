// The debug log: the last 20 console lines, newest first, ten on the screen
// at a time. The page takes the lines from the console ring when it opens,
// scrolls, or sees that text was added.
#include "pages/320x240x16/debuglog_page.h"

#include <cstring>

#include "config/language.h"
#include "gui/theme.h"
#include "misc.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"

// ---------------------------------------------------------------- constants
namespace {
constexpr u16 LIST_X = 0;
constexpr u16 LIST_Y = 40;
constexpr u16 LIST_W = 320;
constexpr u16 LIST_H = 200;
constexpr u8 ROW_H = 20;

// ---------------------------------------------------------------- module state
u8 line_pos[DEBUGLOG_LINES];    // ring offsets of the newest lines, newest first

// ---------------------------------------------------------------- private helpers
struct debuglog_obj &gp()
{
    return gui_objs.u.debuglog;
}

// Copies line r of the index into the text of row label rel. The text is
// taken once, when the index is built: the ring goes on filling (this very
// page's console output among it) and must not change a row under its label.
void fill_row(int rel, int r)
{
    char *s = gp().text[rel];
    const int len = (int)sizeof(gp().text[rel]);
    gp().row_of[rel] = (u8)r;
    if (line_pos[r] == DEBUGLOG_NO_LINE) {
        s[0] = 0;
        return;
    }
    tfp_snprintf(s, (u32)len, "%d:", r);
    const int n = (int)strlen(s);
    DEBUGLOG_GetLine(line_pos[r], s + n, len - n);
}

void row_cb(int absrow, int relrow, int y, void *data)
{
    (void)data;
    if (relrow >= DEBUGLOG_VISIBLE_ROWS)
        return;
    struct LabelDesc left = Display.font[DEFAULT_FONT];
    left.style = LABEL_LEFT;
    fill_row(relrow, absrow);
    GUI_CreateLabelBox(&gp().line[relrow], 5, (u16)y, 299, 16, &left, nullptr, nullptr, gp().text[relrow]);
}
}  // namespace

// ---------------------------------------------------------------- public functions

void PAGE_DebuglogInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(_tr("Debuglog"));
    DEBUGLOG_TakeChanged();
    DEBUGLOG_BuildIndex(line_pos);
    GUI_CreateScrollable(&gp().scrollable, LIST_X, LIST_Y, LIST_W, LIST_H, ROW_H, DEBUGLOG_LINES, row_cb, nullptr,
                         nullptr, nullptr);
}

void PAGE_DebuglogEvent(void)
{
    if (!DEBUGLOG_TakeChanged())
        return;
    DEBUGLOG_BuildIndex(line_pos);
    const int shown = GUI_ScrollableVisibleRows(&gp().scrollable);
    for (int i = 0; i < shown && i < DEBUGLOG_VISIBLE_ROWS; i++) {
        fill_row(i, gp().row_of[i]);
        GUI_Redraw(&gp().line[i]);
    }
}
