// The choice of the interface language: "English", then one row per entry of
// the folder "language" whose name begins with "lang", named by the first
// line of its file. Releasing a row selects that language and goes back.
#include "pages/320x240x16/lang_select.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "config/language.h"
#include "config/tx.h"
#include "gui/theme.h"
#include "misc.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"

namespace {
constexpr u16 LIST_X = 60;
constexpr u16 LIST_Y = 40;
constexpr u16 LIST_W = 200;
constexpr u16 LIST_H = 192;
constexpr u8 ROW_H = 24;
constexpr u16 ROW_W = 184;
constexpr int MAX_ROWS = 255;           // the most rows a list holds

// Rows that name a language: "English" and the entries found.
int language_count;
char row_names[LANG_ROWS_ON_SCREEN][sizeof(tempstring)];

// The name of language r into out: the first line of its file without its
// line break and without a UTF-8 byte-order mark; "Unknown" when the file
// cannot be read or its first line is empty or begins with ':'.
void language_name(int r, char *out, size_t len)
{
    if (r == 0) {
        strlcpy(out, "English", len);
        return;
    }
    const char *result = _tr("Unknown");
    char path[32];
    if (CONFIG_LanguagePath((u32)r, path, sizeof(path))) {
        if (FILE *fh = fopen(path, "r")) {
            if (fgets(tempstring, sizeof(tempstring), fh)) {
                size_t n = strlen(tempstring);
                if (n && tempstring[n - 1] == '\n')
                    tempstring[--n] = '\0';
                if (n && tempstring[n - 1] == '\r')
                    tempstring[--n] = '\0';
                const char *line = tempstring;
                if (n && line[0] != ':') {
                    if (strncmp(line, "\xEF\xBB\xBF", 3) == 0)
                        line += 3;
                    if (*line)
                        result = line;
                }
            }
            fclose(fh);
        }
    }
    strlcpy(out, result, len);
}

void row_press(guiObject_t *obj, s8 press_type, const void *data)
{
    (void)obj;
    if (press_type != -1)
        return;
    CONFIG_ReadLang((u32)(uintptr_t)data);
    PAGE_Pop();
}

// The text of row absrow, kept in the buffer of its place on screen.
const char *row_text(guiObject_t *obj, const void *data)
{
    (void)obj;
    const int slot = (int)(uintptr_t)data - GUI_ScrollableCurrentRow(&gui_objs.u.lang.scrollable);
    return slot >= 0 && slot < LANG_ROWS_ON_SCREEN ? row_names[slot] : "";
}

void row_cb(int absrow, int relrow, int y, void *data)
{
    (void)data;
    if (relrow >= LANG_ROWS_ON_SCREEN)
        return;
    struct LabelDesc desc = Display.font[DEFAULT_FONT];
    desc.style = LABEL_LISTBOX;
    const bool language = absrow < language_count;
    row_names[relrow][0] = '\0';
    if (language)
        language_name(absrow, row_names[relrow], sizeof(row_names[relrow]));
    GUI_CreateLabelBox(&gui_objs.u.lang.label[relrow], LIST_X, (u16)y, ROW_W, ROW_H, &desc, row_text,
                       language ? row_press : nullptr, (const void *)(uintptr_t)absrow);
}
}  // namespace

void PAGE_LanguageInit(int page)
{
    (void)page;
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(_tr(PAGE_GetName(PAGEID_LANGUAGE)));
    language_count = 1 + CONFIG_CountLanguages(MAX_ROWS - 1);
    const int rows = language_count > LANG_ROWS_ON_SCREEN ? language_count : LANG_ROWS_ON_SCREEN;
    struct guiScrollable *list = &gui_objs.u.lang.scrollable;
    GUI_CreateScrollable(list, LIST_X, LIST_Y, LIST_W, LIST_H, ROW_H, (u8)rows, row_cb, nullptr, nullptr, nullptr);
    GUI_SetSelected(GUI_ShowScrollableRowCol(list, Transmitter.language, 0));
}
