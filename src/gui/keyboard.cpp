// The on-screen keyboard: four rows of keys walked with the navigation
// buttons, enter types the highlighted key into the caller's buffer.
#include <cstdlib>
#include <cstring>

#include "gui/keyboard.h"

#include "config/language.h"
#include "gui/gui_private.h"
#include "misc.h"

// Key codes of the special keys.
enum {
    // Key codes share the row strings with printable characters, so each must be non-zero (0 ends
    // a row) and differ from every character key.
    KEY_SPECIAL = 1,    // ".?123": to the mixed layout
    KEY_ALPHA = 2,      // "ABC": back to the letters
    KEY_DONE = 6,
    KEY_DEL = 8,
    KEY_CAPS = 9,
    // This is the space character's own code, so typing it needs no special case; only its cell
    // and its empty label are special.
    KEY_SPACE = 32,
};

#define NUM_ROWS 4
#define ROW_TOP 30
#define ROW_HEIGHT 52
#define CHAR_KEY_WIDTH 32
// While this flag is clear, letters are shown and typed in lower case, although the layouts and
// lastchar hold upper case throughout.
#define KB_FLAG_CAPS 0x01
#define KB_FLAG_NAVIGATED 0x02

static const char alpha_rows[NUM_ROWS][12] = {
    "QWERTYUIOP",
    "ASDFGHJKL",
    {KEY_CAPS, 'Z', 'X', 'C', 'V', 'B', 'N', 'M', KEY_DEL, 0},
    {KEY_SPECIAL, KEY_SPACE, KEY_DONE, 0},
};
static const char numpad_rows[NUM_ROWS][12] = {
    "123",
    "456",
    {'7', '8', '9', KEY_DEL, 0},
    {'0', KEY_DONE, 0},
};
static const char mixed_rows[NUM_ROWS][12] = {
    "1234567890",
    "-/:#()$&@\"",
    {'.', ',', '?', '!', '\'', KEY_DEL, 0},
    {KEY_ALPHA, KEY_SPACE, KEY_DONE, 0},
};
// Indexed by kb->type, so the order here must follow the KeyboardType values.
static const char (*const layouts[3])[12] = {alpha_rows, numpad_rows, mixed_rows};

// ---------------------------------------------------------------- geometry
static const char *row_keys(const guiKeyboard_t *kb, int row)
{
    return layouts[kb->type][row];
}

// Counts special keys too; it is at least 2 for every row above, so the modulo in navigate_item
// never divides by zero.
static int row_len(const guiKeyboard_t *kb, int row)
{
    return (int)strlen(row_keys(kb, row));
}

static bool is_special(char key)
{
    return key == KEY_SPECIAL || key == KEY_ALPHA || key == KEY_DONE || key == KEY_DEL || key == KEY_CAPS ||
           key == KEY_SPACE;
}

// The cell of key col of a row: x and width (the row gives y).
static void key_cell(const guiKeyboard_t *kb, int row, int col, int *x, int *w)
{
    const char *keys = row_keys(kb, row);
    switch (keys[col]) {
    case KEY_SPECIAL:
    case KEY_ALPHA: *x = 0; *w = 50; return;
    case KEY_SPACE: *x = 50; *w = 219; return;
    case KEY_DONE: *x = 269; *w = 50; return;
    case KEY_CAPS: *x = 0; *w = 44; return;
    case KEY_DEL: *x = 275; *w = 44; return;
    default: break;
    }
    // Character keys are centred as a group.
    int first = -1, count = 0;
    // Leaving special keys out of the group keeps the letters centred between CAPS and DEL. In the
    // Z row first is 1 and count 7, so on a 320-pixel-wide screen Z starts at (320 - 224) / 2 = 48
    // and M ends at 272, just short of DEL at 275.
    for (int i = 0; keys[i]; i++) {
        if (is_special(keys[i]))
            continue;
        if (first < 0)
            first = i;
        count++;
    }
    *x = (col - first) * CHAR_KEY_WIDTH + (LCD_WIDTH - count * CHAR_KEY_WIDTH) / 2;
    *w = CHAR_KEY_WIDTH;
}

// Looks in the current layout only. No key occurs twice in a layout, so a code identifies one
// cell; when it is absent, row and col stay unset and callers must test the result first.
static bool find_key(const guiKeyboard_t *kb, u8 key, int *row, int *col)
{
    for (int r = 0; r < NUM_ROWS; r++) {
        const char *keys = row_keys(kb, r);
        for (int c = 0; keys[c]; c++) {
            if ((u8)keys[c] == key) {
                *row = r;
                *col = c;
                return true;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------- drawing
static const char *key_label(const guiKeyboard_t *kb, char key, char *buf)
{
    switch (key) {
    case KEY_SPECIAL: return ".?123";
    case KEY_ALPHA: return "ABC";
    case KEY_DONE: return _tr("DONE");
    case KEY_DEL: return _tr("DEL");
    case KEY_CAPS: return _tr("CAPS");
    case KEY_SPACE: return "";
    default: break;
    }
    // Only the label changes case. The key code stays upper case, so the highlight survives a CAPS
    // toggle.
    buf[0] = (!(kb->flags & KB_FLAG_CAPS) && key >= 'A' && key <= 'Z') ? (char)(key - 'A' + 'a') : key;
    buf[1] = '\0';
    return buf;
}

static void kb_draw_key(const guiKeyboard_t *kb, int row, int col, bool highlighted)
{
    const char key = row_keys(kb, row)[col];
    u16 fg, bg;
    switch (key) {
    case KEY_CAPS:
    case KEY_DEL:
    case KEY_SPECIAL:
    case KEY_ALPHA:
        fg = Display.keyboard.fg_key2;
        bg = Display.keyboard.bg_key2;
        break;
    case KEY_DONE:
        fg = Display.keyboard.fg_key3;
        bg = Display.keyboard.bg_key3;
        break;
    default:
        fg = Display.keyboard.fg_key1;
        bg = Display.keyboard.bg_key1;
        break;
    }
    // Highlighting swaps the two colours, and the key is filled again each time, so drawing it
    // once more with the other state is enough to move the highlight.
    if (highlighted) {
        const u16 t = fg;
        fg = bg;
        bg = t;
    }
    int x, w;
    key_cell(kb, row, col, &x, &w);
    const int y = ROW_TOP + ROW_HEIGHT * row;
    // The margins leave a gap between neighbouring keys: a 32 by 52 character cell gets a 26 by 38
    // key. Touches use the full cell, not this smaller shape.
    const int kx = x + 3, ky = y + 7, kw = w - 6, kh = ROW_HEIGHT - 14;
    LCD_FillRoundRect((u16)kx, (u16)ky, (u16)kw, (u16)kh, 3, bg);

    char buf[2];
    const char *label = key_label(kb, key, buf);
    u16 tw, th;
    // Measuring also selects the font that the print below relies on.
    gui_text_size(Display.keyboard.font, label, &tw, &th);
    LCD_SetFontColor(fg);
    LCD_PrintStringXY((unsigned)(kx + (kw - tw) / 2), (unsigned)(ky + (kh - th) / 2), label);
}

static void kb_draw_keys(guiKeyboard_t *kb)
{
    for (int r = 0; r < NUM_ROWS; r++) {
        const char *keys = row_keys(kb, r);
        for (int c = 0; keys[c]; c++)
            kb_draw_key(kb, r, c, (u8)keys[c] == kb->lastchar);
    }
}

static void kb_draw_text(const guiKeyboard_t *kb)
{
    // Repainting the whole field first wipes characters that a deletion or a shorter text would
    // leave behind.
    LCD_FillRoundRect(5, 2, 310, 24, 3, 0xFFFF);
    u16 w, h;
    LCD_SetFont(gui_font(Display.keyboard.font));
    LCD_GetCharDimensions('A', &w, &h);
    LCD_SetFontColor(0x0000);
    LCD_PrintStringXY(7, (unsigned)((24 - h) / 2 + 2), kb->text);
}

void GUI_DrawKeyboard(guiKeyboard_t *kb)
{
    LCD_Clear(Display.keyboard.fill_color);
    // A layout switch moves the highlight to the new layout's switch key.
    if (kb->lastchar == KEY_SPECIAL || kb->lastchar == KEY_ALPHA)
        kb->lastchar = kb->type == KEYBOARD_SPECIAL ? KEY_ALPHA : KEY_SPECIAL;
    // Must follow the highlight change above, because the keys are compared with lastchar as they
    // are drawn.
    kb_draw_keys(kb);
    kb_draw_text(kb);
}

// ---------------------------------------------------------------- typing
static void kb_update_string(guiKeyboard_t *kb, u8 key)
{
    const size_t len = strlen(kb->text);
    if (key == KEY_DEL) {
        if (len)
            kb->text[len - 1] = '\0';
    } else if (kb->type == KEYBOARD_NUM) {
        // On the number pad max_size is the largest value, not a length. With max_size 100 and
        // "10" in the buffer, key 5 gives 105 and is dropped, while key 0 gives 100 and is kept.
        // The 64-bit product cannot overflow.
        const s64 value = (s64)atoi(kb->text) * 10 + (key - '0');
        if (value > kb->max_size)
            return;
        // Writing the number afresh drops a leading zero: "0" followed by 5 becomes "5".
        tfp_sprintf(kb->text, "%d", (int)value);
    } else {
        // Here max_size counts characters, so the caller's buffer needs max_size + 1 bytes to hold
        // the terminator.
        if ((s64)len >= kb->max_size) {
            MUSIC_Play(MUSIC_MAXLEN);
            return;
        }
        char c = (char)key;
        if (!(kb->flags & KB_FLAG_CAPS) && c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
        kb->text[len] = c;
        kb->text[len + 1] = '\0';
    }
    kb_draw_text(kb);
}

static void navigate_item(guiKeyboard_t *kb, int dx, int dy)
{
    MUSIC_Play(MUSIC_KEY_PRESSING);
    int old_row, old_col;
    // Looked up before lastchar changes. It fails between a layout switch and the next redraw,
    // when lastchar is still a switch key that the new layout lacks; then there is no old key to
    // repaint.
    const bool had_old = find_key(kb, kb->lastchar, &old_row, &old_col);
    if (!(kb->flags & KB_FLAG_NAVIGATED)) {
        kb->flags |= KB_FLAG_NAVIGATED;
        kb->lastchar = (u8)row_keys(kb, 0)[0];
        kb->last_row = kb->last_col = 0;
        if (had_old)
            kb_draw_key(kb, old_row, old_col, false);
        kb_draw_key(kb, 0, 0, true);
        return;
    }
    int row = kb->last_row;
    int col;
    if (dx) {
        // Adding n before the modulo makes a step left from column 0 wrap to the last key.
        const int n = row_len(kb, row);
        if (row < NUM_ROWS - 1 || kb->type == KEYBOARD_NUM) {
            // Move from the column shown (a short row shows a reduced column).
            const int from = kb->last_col < n ? kb->last_col : n - 1;
            col = (from + dx + n) % n;
            kb->last_col = (u8)col;
        } else {
            // The bottom row moves from the highlighted key and keeps the remembered column.
            int from = 0, r;
            // Starting from the remembered column would go wrong after a touch, which does not
            // store it for this row. The fallback serves when the highlighted key is not in this
            // row of the current layout.
            if (!find_key(kb, kb->lastchar, &r, &from) || r != row)
                from = kb->last_col < n ? kb->last_col : n - 1;
            col = (from + dx + n) % n;
        }
    } else {
        // Vertical moves leave last_col alone, so a short row does not lose the column: from P
        // (column 9) down shows L (column 8), and up returns to P.
        row = (kb->last_row + dy + NUM_ROWS) % NUM_ROWS;
        kb->last_row = (u8)row;
        const int n = row_len(kb, row);
        col = kb->last_col < n ? kb->last_col : n - 1;
    }
    if (had_old)
        kb_draw_key(kb, old_row, old_col, false);
    kb->lastchar = (u8)row_keys(kb, row)[col];
    kb_draw_key(kb, row, col, true);
}

// Without a CallBack the keyboard cannot be left and this does nothing. Result 0 is always stored,
// but 1 replaces only a value of zero or less, so a positive value set by the caller survives
// DONE.
static void leave_keyboard(guiKeyboard_t *kb, s32 result)
{
    if (!kb->CallBack)
        return;
    if (kb->cb_data && (result == 0 || *kb->cb_data <= 0))
        *kb->cb_data = result;
    BUTTON_UnregisterCallback(&kb->action);
    // Comes last, and no caller touches kb after it returns, so the callback may dispose of the
    // record.
    kb->CallBack(&kb->header, kb->cb_data);
}

// Enter on the highlighted key (also a touch on it).
static void press_key(guiKeyboard_t *kb)
{
    switch (kb->lastchar) {
    case KEY_CAPS:
        kb->flags ^= KB_FLAG_CAPS;
        kb_draw_keys(kb);
        break;
    case KEY_SPECIAL:
    case KEY_ALPHA:
        kb->type = kb->type == KEYBOARD_ALPHA ? KEYBOARD_SPECIAL : KEYBOARD_ALPHA;
        // The new layout is painted at the next refresh by GUI_DrawKeyboard, which also moves
        // lastchar to the matching switch key.
        OBJ_SET_DIRTY(&kb->header);
        break;
    case KEY_DONE:
        leave_keyboard(kb, 1);
        break;
    default:
        kb_update_string(kb, kb->lastchar);
        break;
    }
}

// Holding DEL empties the whole text.
static void clear_text(guiKeyboard_t *kb)
{
    kb->text[0] = '\0';
    kb_draw_text(kb);
}

static u32 press_cb(u32 buttons, u32 flags, void *data)
{
    guiKeyboard_t *kb = (guiKeyboard_t *)data;
    if (!(flags & (BUTTON_PRESS | BUTTON_LONGPRESS)) || (flags & BUTTON_RELEASE))
        return 1;
    // Tested before the chain below, where a held enter would reach press_key and delete one
    // character only.
    if ((buttons & GUI_BUT_ENTER) && (flags & BUTTON_LONGPRESS) && kb->lastchar == KEY_DEL) {
        clear_text(kb);
        return 1;
    }
    if (buttons & GUI_BUT_EXIT) {
        leave_keyboard(kb, 0);
    } else if (buttons & GUI_BUT_RIGHT) {
        navigate_item(kb, 1, 0);
    } else if (buttons & GUI_BUT_LEFT) {
        navigate_item(kb, -1, 0);
    } else if (buttons & GUI_BUT_UP) {
        navigate_item(kb, 0, -1);
    } else if (buttons & GUI_BUT_DOWN) {
        navigate_item(kb, 0, 1);
    } else if (buttons & GUI_BUT_ENTER) {
        press_key(kb);
    }
    return 1;
}

// ---------------------------------------------------------------- touch
// The key whose cell holds a point; false above the keys (the text field) and between cells.
static bool key_at(const guiKeyboard_t *kb, int px, int py, int *row, int *col)
{
    // This range check must precede the division, which rounds towards zero: y 10 would give -20 /
    // 52 = 0 and hit the top row. Inside the range, y 100 gives 70 / 52 = 1, the second row.
    if (py < ROW_TOP || py >= ROW_TOP + NUM_ROWS * ROW_HEIGHT)
        return false;
    const int r = (py - ROW_TOP) / ROW_HEIGHT;
    const char *keys = row_keys(kb, r);
    for (int c = 0; keys[c]; c++) {
        int x, w;
        key_cell(kb, r, c, &x, &w);
        if (px >= x && px < x + w) {
            *row = r;
            *col = c;
            return true;
        }
    }
    return false;
}

// Moves the highlight to a touched key, as navigation would have.
static void highlight_key(guiKeyboard_t *kb, int row, int col)
{
    MUSIC_Play(MUSIC_KEY_PRESSING);
    int old_row, old_col;
    // The old key is repainted before the new one, so touching the key already highlighted still
    // ends with it highlighted.
    if (find_key(kb, kb->lastchar, &old_row, &old_col))
        kb_draw_key(kb, old_row, old_col, false);
    kb->flags |= KB_FLAG_NAVIGATED;
    kb->last_row = (u8)row;
    // Like navigation, the bottom row of the letters and the mixed keys keeps the remembered column.
    if (row < NUM_ROWS - 1 || kb->type == KEYBOARD_NUM)
        kb->last_col = (u8)col;
    kb->lastchar = (u8)row_keys(kb, row)[col];
    kb_draw_key(kb, row, col, true);
}

u8 GUI_TouchKeyboard(guiKeyboard_t *kb, struct touch *coords, s8 press_type)
{
    int row, col;
    // A release is turned away before coords is read.
    if (press_type < 0 || !key_at(kb, coords->x, coords->y, &row, &col))
        return 0;
    // Read before press_key can switch the layout. On a long press after a switch and redraw, the
    // other switch key lies under the same point and is highlighted, so comparing with lastchar
    // alone would not stop it.
    const u8 key = (u8)row_keys(kb, row)[col];
    if (press_type == 0) {
        highlight_key(kb, row, col);
        press_key(kb);
        return 1;
    }
    // Holding a key repeats typing, as holding enter does; holding DEL empties the text.
    // The keys that switch or leave act once per touch.
    if (key != kb->lastchar || key == KEY_CAPS || key == KEY_SPECIAL || key == KEY_ALPHA || key == KEY_DONE)
        return 0;
    if (key == KEY_DEL)
        clear_text(kb);
    else
        kb_update_string(kb, key);
    return 1;
}

// The text is edited in place in the caller's buffer, which must hold a terminated string and
// outlive the keyboard. Leaving with the exit button does not restore the earlier text; only the 0
// in cb_data tells the caller.
guiObject_t *GUI_CreateKeyboard(guiKeyboard_t *keyboard, enum KeyboardType type, char *text, s32 max_size,
                                void (*CallBack)(guiObject_t *obj, void *data), s32 *cb_data)
{
    guiObject_t *obj = &keyboard->header;
    // Must come before connect_object, whose list link and flags it would otherwise wipe. The box
    // stays all zero, which is why the descriptor sets covers_screen.
    memset(keyboard, 0, sizeof(*keyboard));
    obj->Type = Keyboard;
    obj->flags |= OBJFLAG_MODAL;
    connect_object(obj);
    keyboard->type = type;
    keyboard->text = text;
    keyboard->max_size = max_size;
    keyboard->CallBack = CallBack;
    keyboard->cb_data = cb_data;
    keyboard->flags = KB_FLAG_NAVIGATED;
    keyboard->last_row = 0;
    keyboard->last_col = 0;
    keyboard->lastchar = (u8)layouts[type][0][0];
    // Registered once all fields are set, since press_cb works on them through the keyboard
    // pointer.
    BUTTON_RegisterCallback(&keyboard->action, GUI_NAV_BUTTONS, BUTTON_PRESS | BUTTON_LONGPRESS | BUTTON_PRIORITY,
                            press_cb, keyboard);
    return obj;
}

// ---------------------------------------------------------------- descriptor
static void keyboard_draw(guiObject_t *obj)
{
    GUI_DrawKeyboard((guiKeyboard_t *)obj);
}

static void keyboard_remove(guiObject_t *obj)
{
    // Serves removal while the keyboard is still open, when the registered action would otherwise
    // keep pointing into a removed record.
    BUTTON_UnregisterCallback(&((guiKeyboard_t *)obj)->action);
}

static u8 keyboard_touch(guiObject_t *obj, struct touch *coords, s8 press_type)
{
    return GUI_TouchKeyboard((guiKeyboard_t *)obj, coords, press_type);
}

static void keyboard_text(guiObject_t *obj, char *buf, int len)
{
    gui_copy_text(buf, len, ((guiKeyboard_t *)obj)->text);
}

// The keyboard paints the whole screen, so it takes touches anywhere.
constexpr guiWidget gui_keyboard_widget = {
    .kind = "keyboard",
    .draw = keyboard_draw,
    .button = nullptr,
    .touchable = nullptr,
    .touch = keyboard_touch,
    .remove = keyboard_remove,
    .text = keyboard_text,
    .disabled = nullptr,
    .covers_screen = true,
};
