// Test support for the GUI toolkit: fixture, button helpers and the demo page.
#include "gui_demo.h"

#include <unistd.h>

#include <cstring>

#include "buttons.h"
#include "config/display.h"
#include "debuglog.h"
#include "gui/gui_private.h"
#include "support/firmware_reset.h"
#include "target.h"
#include "target/common/emu/emu.h"

namespace gui_test {

namespace {
// Where the process stood before SetUp; TearDown goes back there.
std::string old_cwd;
}

void GuiTest::SetUp()
{
    char cwd[4096];
    old_cwd = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
    // Theme and pictures are opened by relative paths such as media/bat.pbm, so the working
    // directory must be the filesystem folder. A failure here ends SetUp and skips the test body,
    // but TearDown still runs.
    ASSERT_EQ(0, chdir(CORVANTIS_SOURCE_DIR "/filesystem/at9"));
    test_reset_firmware();
    // After the reset, which empties the font table and would otherwise undo what the theme set
    // up. The button dispatcher is switched on next for the same reason: the reset turns it off.
    CONFIG_ReadDisplay();
    GUI_HandleButtons(1);
    DEBUGLOG_Clear();
}

void GuiTest::TearDown()
{
    // The widget records of a test body are gone by now: forget them, walk nothing.
    BUTTON_Reset();
    test_reset_gui();
    if (chdir(old_cwd.c_str()) != 0) {
    }
}

void hold(u32 mask)
{
    // Adds to the buttons already down, so chords can be built up by several calls. The handler
    // runs at once, without moving the clock.
    gui.buttons |= mask;
    BUTTON_Handler();
}

void let_go(u32 mask)
{
    gui.buttons &= ~mask;
    BUTTON_Handler();
}

// Moves the clock 20 ms in all, so the press, the release and the next tap each have their own
// time.
void tap(u32 mask)
{
    hold(mask);
    CLOCK_AdvanceMs(10);
    let_go(mask);
    CLOCK_AdvanceMs(10);
}

void hold_for(u32 mask, u32 ms)
{
    hold(mask);
    // The handler runs every 10 ms, and a remainder is dropped: for 25 ms it runs at 0, 10 and 20,
    // and the release comes at 20.
    for (u32 t = 10; t <= ms; t += 10) {
        CLOCK_AdvanceMs(10);
        BUTTON_Handler();
    }
    let_go(mask);
    CLOCK_AdvanceMs(10);
}

// Packs the three bytes of a pixel, red first, into 5-6-5 bits: FF 80 08 becomes 0xFC01. The
// coordinates are not checked and must lie on the screen.
u16 pixel(int x, int y)
{
    const u8 *p = gui.image + 3 * (y * LCD_WIDTH + x);
    return (u16)(((p[0] & 0xF8) << 8) | ((p[1] & 0xFC) << 3) | (p[2] >> 3));
}

// The inverse of pixel(): the low bits of each byte stay zero, so every 16-bit colour reads back
// exactly. 0x1234 is stored as 10 44 A0.
void fill_screen(u16 color)
{
    for (int i = 0; i < LCD_WIDTH * LCD_HEIGHT; i++) {
        gui.image[3 * i] = (u8)((color >> 8) & 0xF8);
        gui.image[3 * i + 1] = (u8)((color >> 3) & 0xFC);
        gui.image[3 * i + 2] = (u8)((color << 3) & 0xF8);
    }
}

// Meant for use after fill_screen with the same colour. Something drawn in that very colour is not
// counted. The right and bottom edges of the rectangle are exclusive; outside may be null.
int count_changed(u16 color, int x, int y, int w, int h, int *outside)
{
    int in = 0, out = 0;
    for (int j = 0; j < LCD_HEIGHT; j++) {
        for (int i = 0; i < LCD_WIDTH; i++) {
            if (pixel(i, j) == color)
                continue;
            if (i >= x && i < x + w && j >= y && j < y + h)
                in++;
            else
                out++;
        }
    }
    if (outside)
        *outside = out;
    return in;
}

std::vector<std::string> console_lines()
{
    u8 pos[DEBUGLOG_LINES];
    int n = DEBUGLOG_BuildIndex(pos);
    std::vector<std::string> lines;
    // Walks the index from its last entry to its first, so the result is in the reverse of index
    // order. Each line is copied into a string before buf goes away.
    for (int i = n - 1; i >= 0; i--) {
        char buf[DEBUGLOG_SIZE + 1];
        lines.push_back(DEBUGLOG_GetLine(pos[i], buf, sizeof(buf)));
    }
    return lines;
}

const char *step_value(guiObject_t *, int dir, void *data)
{
    Stepper *s = (Stepper *)data;
    s->value = GUI_TextSelectHelper(s->value, 0, 100, dir, 1, 5, nullptr);
    snprintf(s->text, sizeof(s->text), "%d", s->value);
    // The text lives in the Stepper, so several can be shown at once, and each must outlive its
    // widget.
    return s->text;
}

void middle_press(guiObject_t *, void *data)
{
    ((Stepper *)data)->presses++;
}

// ---------------------------------------------------------------- demo page
namespace {

// The page built last, for callbacks that are given no page as data: row_text, label_press and
// demo_row.
DemoPage *demo;

const char *select_text(guiObject_t *, int dir, void *data)
{
    DemoPage *p = (DemoPage *)data;
    p->value = GUI_TextSelectHelper(p->value, 0, 100, dir, 1, 5, nullptr);
    static char buf[16];
    snprintf(buf, sizeof(buf), "%d%%", p->value);
    return buf;
}

const char *mode_text(guiObject_t *, int dir, void *data)
{
    static const char *const modes[] = {"Expo", "Linear", "Curve"};
    DemoPage *p = (DemoPage *)data;
    // Static, not part of the page: rebuilding the page keeps the mode chosen before, while value
    // starts at 40 again.
    static int mode;
    mode = GUI_TextSelectHelper(mode, 0, 2, dir, 1, 1, nullptr);
    (void)p;
    return modes[mode];
}

void count_press(guiObject_t *, void *data)
{
    ((DemoPage *)data)->presses++;
}

void button_press(guiObject_t *, const void *data)
{
    ((DemoPage *)data)->presses++;
}

void label_press(guiObject_t *, s8 press_type, const void *)
{
    // Other press types are ignored, so a press reported in several steps adds at most one.
    if (press_type == -1 && demo)
        demo->presses++;
}

const char *str_press(guiObject_t *, const void *) { return "Press"; }
const char *str_ok(guiObject_t *, const void *) { return "Ok"; }

s32 bar_value(void *data)
{
    return ((DemoPage *)data)->bar_value;
}

s32 neg_value(void *data)
{
    return -((DemoPage *)data)->bar_value;
}

// An expo-like curve: y = x^3 / 10000^2 blended with x.
s32 curve(s32 x, void *)
{
    // Widened to 64 bits before multiplying, and divided between steps. For 5000 the cube term is
    // 1250 and the result 3125; 0 and both ends, -10000 and 10000, map to themselves.
    s64 cube = (s64)x * x / 10000 * x / 10000;
    return (s32)((x + cube) / 2);
}

u8 curve_points(s32 *x, s32 *y, u8 pos, void *)
{
    static const s32 xs[] = {-10000, -5000, 0, 5000, 10000};
    // Returning 0 tells the graph there are no more points; x and y are then left untouched. The y
    // values come from curve(), so the points sit on the drawn line.
    if (pos >= 5)
        return 0;
    *x = xs[pos];
    *y = curve(xs[pos], nullptr);
    return 1;
}

const char *row_text(guiObject_t *obj, const void *)
{
    static char buf[16];
    // The label's place in demo->rows gives its visible row, and the list's first row is added:
    // the third label with cur_row 5 reads "Row 7". The object must therefore be an element of
    // that array.
    snprintf(buf, sizeof(buf), "Row %d", (int)(((guiLabel_t *)obj - demo->rows) + demo->list.cur_row));
    return buf;
}

void demo_row(int absrow, int relrow, int y, void *)
{
    (void)absrow;
    // A copy, so the list style does not leak into the shared theme.
    struct LabelDesc desc = Display.font[DEFAULT_FONT];
    desc.style = LABEL_LISTBOX;
    GUI_CreateLabelBox(&demo->rows[relrow], 202, (u16)y, 100, 24, &desc, row_text, label_press, nullptr);
}

} // namespace

void BuildDemoPage(DemoPage *page)
{
    // Must precede the memset: the page may be the one on show, and wiping its widgets while they
    // are still linked would break the object list.
    GUI_RemoveAllObjects();
    memset(page, 0, sizeof(*page));
    // Set before the list is created, because its row callback reaches the page through this
    // pointer.
    demo = page;
    page->value = 40;
    page->bar_value = 6000;

    GUI_CreateLabelBox(&page->title, 4, 2, 192, 22, &Display.font[TITLE_FONT], nullptr, nullptr, "Toolkit demo");
    GUI_CreateLabelBox(&page->label, 4, 28, 92, 18, &Display.font[DEFAULT_FONT], nullptr, label_press, "Label");
    GUI_CreateLabelBox(&page->box, 100, 28, 92, 18, &Display.font[SMALLBOX_FONT], nullptr, nullptr, "12.5V");
    GUI_CreateTextSelect(&page->select, 4, 50, TEXTSELECT_128, nullptr, select_text, page);
    GUI_CreateTextSelect(&page->press_select, 4, 70, TEXTSELECT_96, count_press, mode_text, page);
    GUI_CreateButton(&page->button96, 4, 92, BUTTON_96, str_press, 0, button_press, page);
    GUI_CreateButton(&page->button48, 104, 92, BUTTON_48, str_ok, 0, button_press, page);
    GUI_CreateBarGraph(&page->bar_h, 4, 122, 120, 12, -10000, 10000, BAR_HORIZONTAL, bar_value, page);
    GUI_CreateBarGraph(&page->trim_h, 4, 138, 120, 12, -10000, 10000, TRIM_HORIZONTAL, neg_value, page);
    GUI_CreateXYGraph(&page->xy, 4, 154, 100, 80, -10000, -10000, 10000, 10000, 2500, 2500, curve, curve_points,
                      nullptr, page);
    GUI_CreateBarGraph(&page->bar_v, 110, 154, 12, 80, -10000, 10000, BAR_VERTICAL, neg_value, page);
    GUI_CreateBarGraph(&page->trim_v, 126, 154, 12, 80, -10000, 10000, TRIM_VERTICAL, bar_value, page);
    GUI_CreateImageOffset(&page->image, 144, 122, 48, 22, 0, 0, "media/bat.pbm", nullptr, nullptr);
    struct LabelDesc frame = Display.font[DEFAULT_FONT];
    frame.style = LABEL_TRANSPARENT;
    frame.outline_color = Display.font[SMALLBOX_FONT].outline_color;
    GUI_CreateRect(&page->rect, 144, 154, 48, 80, &frame);
    // The height of 192 holds eight rows of 24 pixels, so the 20 rows have to scroll.
    GUI_CreateScrollable(&page->list, 200, 28, 120, 192, 24, 20, demo_row, nullptr, nullptr, page);
    // Gives the page a fixed starting focus, on a widget that has a press callback.
    GUI_SetSelected(&page->label.header);
}

} // namespace gui_test
