// The toggle icons: counts per strip, browsing order, and the page that
// chooses a Toggle element's icon for each position of its switch.
#include "pages/320x240x16/toggle_select.h"

#include <cstring>

#include "buttons.h"
#include "config/language.h"
#include "config/model.h"
#include "gui/theme.h"
#include "inputs.h"
#include "misc.h"
#include "pages/320x240x16/main_layout.h"
#include "pages/320x240x16/main_page.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "screen/lcd.h"

// ---------------------------------------------------------------- constants
namespace {
constexpr int NUM_FILES = 4;
constexpr const char *toggle_files[NUM_FILES] = {"media/toggle0.pbm", "media/toggle1.pbm", "media/toggle2.pbm",
                                                 "media/toggle3.pbm"};
constexpr int MAX_ICONS_PER_FILE = 64;      // six bits of the icon index
constexpr int GRID_COLUMNS = 7;
constexpr u8 NO_ELEMENT = 0xFF;     // the page was entered without a toggle

// ---------------------------------------------------------------- module state
u32 count;                  // byte i: icons in strip i
bool counted;               // count is worked out (on first use, once per power-on)
guiObject_t *grid_first;    // the first widget of the icon grid
u8 edit_pos;                // the switch position being edited
int grid_shown;             // icons in the grid
buttonAction_t scroll_action;
char title[24];
char switch_name[24];

// ---------------------------------------------------------------- private helpers
struct toggle_select_page &tp()
{
    return pagemem.u.toggle_select_page;
}

struct toggle_obj &gui()
{
    return gui_objs.u.toggle;
}

struct elem &element(void)
{
    return Model.pagecfg2.elem[tp().tglidx];
}

void find_counts(void)
{
    if (counted)
        return;
    counted = true;
    for (int i = 0; i < NUM_FILES; i++) {
        u16 w, h;
        if (!LCD_ImageDimensions(toggle_files[i], &w, &h))
            continue;
        u32 n = w / TOGGLE_ICON_W;
        if (n > MAX_ICONS_PER_FILE)
            n = MAX_ICONS_PER_FILE;
        count |= n << (8 * i);
    }
}

unsigned icons_in(int file)
{
    find_counts();
    return (count >> (8 * file)) & 0xFF;
}

// The icon after idx in browsing order (strip by strip, empty strips skipped), or -1.
int get_next_icon(int idx)
{
    int file = (idx >> 6) & 3;
    unsigned offset = (unsigned)(idx & 0x3F) + 1;
    while (offset >= icons_in(file)) {
        if (++file >= NUM_FILES)
            return -1;
        offset = 0;
    }
    return (int)offset | file << 6;
}

int scroll_rows(void)
{
    return (TGLICO_Count() + GRID_COLUMNS - 1) / GRID_COLUMNS - 3;
}

bool has_scrollbar(void)
{
    return gui().scrollbar.header.flags & OBJFLAG_USED;
}

// The first icon of scroll position pos: 7 icons a row; past the end, icon 0.
int first_icon_of(int pos)
{
    int idx = 0;
    for (int i = 0; i < GRID_COLUMNS * pos; i++) {
        idx = get_next_icon(idx);
        if (idx < 0)
            return 0;
    }
    return idx;
}

void *data_of(int pos, int idx)
{
    return (void *)(intptr_t)(pos << 8 | idx);
}

int pos_of(const void *data)
{
    return (int)((intptr_t)data >> 8);
}

int idx_of(const void *data)
{
    return (int)((intptr_t)data & 0xFF);
}

void build_page(int pos);

// ---------------------------------------------------------------- widget callbacks
const char *revert_text_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    return _tr("Revert");
}

const char *pos_text_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    static char str[8];
    tfp_snprintf(str, sizeof(str), "%s %d", _tr("Pos"), pos_of(data));
    return str;
}

void revert_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    memcpy(element().extra, tp().tglicons, sizeof(tp().tglicons));
    PAGE_ChangeByID(PAGEID_TGLEDIT, (s8)tp().tglidx);
}

// The icon of a position: the one being edited goes back to none, another one is edited next.
void pos_icon_cb(guiObject_t *obj, s8 press_type, const void *data)
{
    (void)obj;
    if (press_type != -1)
        return;
    const int pos = pos_of(data);
    if (pos == edit_pos)
        element().extra[pos] = 0;
    build_page(pos);
    GUI_SetSelected(&gui().toggleicon[pos].header);
}

void grid_icon_cb(guiObject_t *obj, s8 press_type, const void *data)
{
    (void)obj;
    if (press_type != -1)
        return;
    const int pos = pos_of(data);
    const int idx = idx_of(data);
    element().extra[pos] = (u8)idx;
    build_page(pos);
    for (int k = 0; k < grid_shown; k++) {
        if (idx_of(gui().symbolicon[k].cb_data) == idx) {
            GUI_SetSelected(&gui().symbolicon[k].header);
            break;
        }
    }
}

// The grid from icon idx on: up to 28 icons, the chosen one framed.
void show_grid(int idx)
{
    const u8 chosen = element().extra[edit_pos];
    grid_first = nullptr;
    grid_shown = 0;
    struct LabelDesc outline = {0, LABEL_TRANSPARENT, 0, 0, Display.font[DEFAULT_FONT].font_color};
    for (int k = 0; k < TOGGLE_GRID_ICONS && idx >= 0; k++) {
        const u16 x = (u16)(8 + 40 * (k % GRID_COLUMNS)), y = (u16)(80 + 40 * (k / GRID_COLUMNS));
        // The frame goes first, so the icon drawn over it leaves a one-pixel outline.
        if (idx == chosen) {
            guiObject_t *frame = GUI_CreateRect(&gui().symbolframe, (u16)(x - 1), (u16)(y - 1), TOGGLE_ICON_W + 2,
                                                TOGGLE_ICON_H + 2, &outline);
            if (!grid_first)
                grid_first = frame;
        }
        const struct ImageMap map = TGLICO_GetImage(idx);
        guiObject_t *icon = GUI_CreateImageOffset(&gui().symbolicon[k], x, y, TOGGLE_ICON_W, TOGGLE_ICON_H,
                                                  map.x_off, map.y_off, map.file, grid_icon_cb,
                                                  data_of(edit_pos, idx));
        if (!grid_first)
            grid_first = icon;
        grid_shown++;
        idx = get_next_icon(idx);
    }
}

int scroll_cb(guiObject_t *parent, u8 pos, s8 dir, void *data)
{
    (void)parent;
    (void)data;
    const int next = pos + (dir > 0 ? 1 : -1);
    if (next < 0 || next >= GUI_GetScrollbarNumItems(&gui().scrollbar))
        return -1;
    if (grid_first)
        GUI_RemoveHierObjects(grid_first);
    show_grid(first_icon_of(next));
    return next;
}

int grid_index(const guiObject_t *obj)
{
    for (int k = 0; k < grid_shown; k++)
        if (obj == &gui().symbolicon[k].header)
            return k;
    return -1;
}

// Up on the first icon and down on the last scroll the grid by a row, so
// the buttons reach every icon as the scroll bar does.
u32 scroll_keys_cb(u32 buttons, u32 flags, void *data)
{
    (void)data;
    if (!has_scrollbar() || GUI_IsModal() || GUI_GetRemappedButtons())
        return 0;
    const int k = grid_index(GUI_GetSelected());
    const bool down = buttons & PAGE_BUT_DOWN;
    const int pos = gui().scrollbar.cur_pos;
    const int rows = GUI_GetScrollbarNumItems(&gui().scrollbar);
    if (k < 0 || (down ? (k != grid_shown - 1 || pos + 1 >= rows) : (k != 0 || pos == 0)))
        return 0;
    if (flags & BUTTON_PRESS)
        return 1;
    const int first_before = first_icon_of(pos);
    const int next = scroll_cb(nullptr, (u8)pos, down ? 1 : -1, nullptr);
    if (next < 0)
        return 1;
    GUI_SetScrollbar(&gui().scrollbar, (u8)next);
    // The icon next in browsing order takes the focus.
    int target = -1;
    if (down) {
        int idx = first_before;
        for (int i = 0; i < k + 1 && idx >= 0; i++)
            idx = get_next_icon(idx);
        for (int j = 0; j < grid_shown; j++)
            if (idx_of(gui().symbolicon[j].cb_data) == idx)
                target = j;
    } else {
        target = GRID_COLUMNS - 1 < grid_shown ? GRID_COLUMNS - 1 : grid_shown - 1;
    }
    if (target >= 0)
        GUI_SetSelected(&gui().symbolicon[target].header);
    return 1;
}

// ---------------------------------------------------------------- building the page
void build_page(int pos)
{
    struct elem &e = element();
    const unsigned src = e.src & SOURCE_MASK;
    edit_pos = (u8)pos;
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(INPUT_SourceNameAbbrevSwitch(title, src));
    toggle_obj &g = gui();
    GUI_CreateButton(&g.revert, 216, 4, BUTTON_96, revert_text_cb, 0, revert_cb, nullptr);

    // The position being edited is framed; the default style's outline is the
    // page colour, so the frame takes the style's text colour to be seen.
    struct LabelDesc frame = Display.font[DEFAULT_FONT];
    frame.style = LABEL_TRANSPARENT;
    frame.outline_color = frame.font_color;
    GUI_CreateRect(&g.toggleframe, (u16)(80 * pos + 80), 39, 77, 33, &frame);
    GUI_CreateLabelBox(&g.switchbox, 4, 47, 70, 22, &Display.font[NORMALBOX_FONT], nullptr, nullptr,
                       INPUT_SourceNameAbbrevSwitch(switch_name, e.src));

    int positions = INPUT_NumSwitchPos(src);
    if (positions < 2)
        positions = 2;
    for (int q = 0; q < positions && q < 3; q++) {
        GUI_CreateLabelBox(&g.togglelabel[q], (u16)(94 + 80 * q), 50, 0, 0, &Display.font[DEFAULT_FONT], pos_text_cb,
                           nullptr, data_of(q, 0));
        const struct ImageMap map = TGLICO_GetImage(e.extra[q]);
        GUI_CreateImageOffset(&g.toggleicon[q], (u16)(124 + 80 * q), 40, TOGGLE_ICON_W, TOGGLE_ICON_H, map.x_off,
                              map.y_off, map.file, pos_icon_cb, data_of(q, 0));
    }

    const int rows = scroll_rows();
    if (rows > 1)
        GUI_CreateScrollbar(&g.scrollbar, 304, 80, 160, (u8)rows, nullptr, scroll_cb, nullptr);
    show_grid(0);
}
}  // namespace

// ---------------------------------------------------------------- public functions

struct ImageMap TGLICO_GetImage(int idx)
{
    int file = (idx >> 6) & 3;
    unsigned icon = (unsigned)idx & 0x3F;
    if (icon >= icons_in(file)) {
        file = 0;
        icon = 0;
    }
    return {toggle_files[file], TOGGLE_ICON_W, TOGGLE_ICON_H, (u16)(TOGGLE_ICON_W * icon), 0};
}

void TGLICO_Select(guiObject_t *obj, int idx)
{
    (void)obj;
    if (idx >= 0 && idx < NUM_ELEMS && Model.pagecfg2.elem[idx].src)
        PAGE_PushByID(PAGEID_TGLEDIT, idx);
}

int TGLICO_Count(void)
{
    int total = 0;
    for (int i = 0; i < NUM_FILES; i++)
        total += (int)icons_in(i);
    return total;
}

void PAGE_ToggleEditInit(int page)
{
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    grid_first = nullptr;
    grid_shown = 0;
    const bool toggle = page >= 0 && page < NUM_ELEMS && ELEM_USED(Model.pagecfg2.elem[page]) &&
                        ELEM_TYPE(Model.pagecfg2.elem[page]) == ELEM_TOGGLE && Model.pagecfg2.elem[page].src;
    // Entered without a toggle (as a quick page), there is nothing to choose.
    if (!toggle) {
        tp().tglidx = NO_ELEMENT;
        PAGE_ShowHeader(GetElemName(ELEM_TOGGLE));
        return;
    }
    tp().tglidx = (u8)page;
    memcpy(tp().tglicons, Model.pagecfg2.elem[page].extra, sizeof(tp().tglicons));
    BUTTON_RegisterCallback(&scroll_action, PAGE_BUT_UP | PAGE_BUT_DOWN,
                            BUTTON_PRESS | BUTTON_RELEASE | BUTTON_LONGPRESS | BUTTON_PRIORITY, scroll_keys_cb,
                            nullptr);
    build_page(0);
}

void PAGE_ToggleEditExit(void)
{
    BUTTON_UnregisterCallback(&scroll_action);
    if (tp().tglidx != NO_ELEMENT && PAGE_GetCurrentID() == PAGEID_MAINCFG)
        PAGE_MainLayoutRestoreDialog(tp().tglidx);
}

void PAGE_ToggleEditPowerOn(void)
{
    count = 0;
    counted = false;
}
