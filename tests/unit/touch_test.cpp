// The touch panel on the GUI: the handler's press, long-press and release
// timing, the hit-testing of the object list, and each widget's touch.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "autodimmer.h"
#include "config/tx.h"
#include "gui/button.h"
#include "gui/dialog.h"
#include "gui/gui_private.h"
#include "gui/image.h"
#include "gui/keyboard.h"
#include "gui/label.h"
#include "gui/scrollable.h"
#include "gui/textselect.h"
#include "gui/xygraph.h"
#include "support/gui_demo.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "touch.h"
#include "touch_private.h"

using namespace gui_test;

namespace {

// The GUI on the manual clock with an untouched panel; the panel is driven
// the way the window's mouse and the script's touch commands drive it, and
// the handler runs once per 10 ms pass like the event loop.
class TouchTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        gui.mouse = 0;
        touch_panel = {};
    }
    void TearDown() override
    {
        gui.mouse = 0;
        touch_panel = {};
        GuiTest::TearDown();
    }

    // Puts the finger down (or moves it) at (x, y) for one pass.
    static void finger(int x, int y)
    {
        gui.mouse = 1;
        gui.mousex = (u16)x;
        gui.mousey = (u16)y;
        TOUCH_Handler();
        CLOCK_AdvanceMs(10);
    }
    // Keeps it where it is for ms more (one pass every 10 ms).
    static void keep(u32 ms)
    {
        for (u32 t = 10; t <= ms; t += 10) {
            TOUCH_Handler();
            CLOCK_AdvanceMs(10);
        }
    }
    static void lift()
    {
        gui.mouse = 0;
        TOUCH_Handler();
        CLOCK_AdvanceMs(10);
    }
    // A touch at (x, y) held for ms.
    static void touch(int x, int y, u32 ms = 0)
    {
        finger(x, y);
        keep(ms);
        lift();
    }
};

// Press types a label or image got, and the clock time of each.
struct PressLog {
    std::vector<int> types;
    std::vector<u32> times;
};
PressLog press_log[3];

void log_press(guiObject_t *, s8 press_type, const void *data)
{
    PressLog &log = press_log[(intptr_t)data];
    log.types.push_back(press_type);
    log.times.push_back(CLOCK_getms());
}

int button_calls;
void count_button(guiObject_t *, const void *)
{
    button_calls++;
}

// Pixels of a box, to compare two drawings of it.
std::vector<u16> grab(int x, int y, int w, int h)
{
    std::vector<u16> px;
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            px.push_back(pixel(i, j));
    return px;
}

} // namespace

// ---------------------------------------------------------------- the panel handler
class TouchPanel : public TouchTest {
protected:
    void SetUp() override
    {
        TouchTest::SetUp();
        for (PressLog &log : press_log)
            log = {};
        button_calls = 0;
    }
};

TEST_F(TouchPanel, PressOnAButtonFiresItsCallbackOnReleaseAndShowsItPressedMeanwhile)
{
    guiButton_t button;
    GUI_CreateButton(&button, 100, 100, BUTTON_96, nullptr, 0, count_button, nullptr);
    GUI_RefreshScreen();
    const std::vector<u16> normal = grab(100, 100, 96, 24);

    finger(150, 110);
    GUI_RefreshScreen();
    EXPECT_EQ(0, button_calls);
    EXPECT_NE(normal, grab(100, 100, 96, 24));   // the pressed frame

    lift();
    GUI_RefreshScreen();
    EXPECT_EQ(1, button_calls);
    EXPECT_EQ(normal, grab(100, 100, 96, 24));   // released again
    EXPECT_FALSE(GUI_IsButtonLongPress(&button));
}

TEST_F(TouchPanel, LongPressesComeAtTheButtonTimingUntilTheRelease)
{
    guiLabel_t label;
    GUI_CreateLabelBox(&label, 10, 10, 100, 20, &Display.font[DEFAULT_FONT], nullptr, log_press, (const void *)0);
    const u32 start = CLOCK_getms();
    touch(20, 20, 800);
    const std::vector<int> types = {0, 1, 1, 1, -1};
    EXPECT_EQ(types, press_log[0].types);
    // First long press just after 500 ms (at the 10 ms pass resolution), then every 100 ms.
    const std::vector<u32> times = {start, start + 510, start + 610, start + 710, start + 810};
    EXPECT_EQ(times, press_log[0].times);
}

TEST_F(TouchPanel, LongPressOnAButtonIsMarkedAndTheReleaseStillActs)
{
    guiButton_t button;
    GUI_CreateButton(&button, 100, 100, BUTTON_96, nullptr, 0, count_button, nullptr);
    finger(150, 110);
    keep(600);
    EXPECT_EQ(0, button_calls);
    lift();
    EXPECT_EQ(1, button_calls);
    EXPECT_TRUE(GUI_IsButtonLongPress(&button));
}

namespace {
struct SelectorTouch {
    const char *part;
    int x;              // offset into the 128-wide selector
    u32 hold_ms;
    int value;          // after the touch, from 50
    int middle;         // middle presses seen
};
} // namespace

class TouchPanelSelector : public TouchPanel, public ::testing::WithParamInterface<SelectorTouch> {};

TEST_P(TouchPanelSelector, ArrowsStepOnReleaseOrOnceEveryLongPressAndTheMiddlePresses)
{
    const SelectorTouch &c = GetParam();
    Stepper s;
    s.value = 50;
    guiTextSelect_t select;
    GUI_CreateTextSelect(&select, 40, 100, TEXTSELECT_128, middle_press, step_value, &s);
    touch(40 + c.x, 105, c.hold_ms);
    EXPECT_EQ(c.value, s.value) << c.part;
    EXPECT_EQ(c.middle, s.presses) << c.part;
    EXPECT_EQ(0, select.state) << c.part;
}

INSTANTIATE_TEST_SUITE_P(
    Parts, TouchPanelSelector,
    ::testing::Values(SelectorTouch{"right arrow, short", 120, 0, 51, 0},
                      SelectorTouch{"left arrow, short", 3, 0, 49, 0},
                      SelectorTouch{"right arrow, 800 ms", 120, 800, 65, 0},   // 5 at 510, 610, 710 ms
                      SelectorTouch{"left arrow, 800 ms", 3, 800, 35, 0},
                      SelectorTouch{"left arrow, 400 ms", 3, 400, 49, 0},      // no long press yet
                      SelectorTouch{"middle, short", 64, 0, 50, 1},
                      SelectorTouch{"middle, 800 ms", 64, 800, 50, 1}));

namespace {
struct MissCase {
    const char *what;
    int x, y;
};
} // namespace

class TouchPanelMisses : public TouchPanel, public ::testing::WithParamInterface<MissCase> {};

// Labels, images and graphs take touches only with a press callback.
TEST_P(TouchPanelMisses, TouchOutsideEveryPressableObjectHitsNothing)
{
    const MissCase &c = GetParam();
    guiLabel_t pressable, plain;
    guiImage_t image;
    guiXYGraph_t graph;
    guiButton_t button;
    GUI_CreateLabelBox(&pressable, 10, 10, 100, 20, &Display.font[DEFAULT_FONT], nullptr, log_press, (const void *)0);
    GUI_CreateLabelBox(&plain, 10, 40, 100, 20, &Display.font[DEFAULT_FONT], nullptr, nullptr, "Plain");
    GUI_CreateImageOffset(&image, 10, 70, 48, 22, 0, 0, "media/bat.pbm", nullptr, nullptr);
    GUI_CreateXYGraph(&graph, 200, 10, 100, 100, -100, -100, 100, 100, 0, 0, nullptr, nullptr, nullptr, nullptr);
    GUI_CreateButton(&button, 10, 200, BUTTON_96, nullptr, 0, count_button, nullptr);

    struct touch t = {(u16)c.x, (u16)c.y, 0, 0};
    EXPECT_EQ(0, GUI_CheckTouch(&t, 0)) << c.what;
    GUI_TouchRelease();
    touch(c.x, c.y, 700);
    EXPECT_TRUE(press_log[0].types.empty()) << c.what;
    EXPECT_EQ(0, button_calls) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Points, TouchPanelMisses,
                         ::testing::Values(MissCase{"empty screen", 160, 150},
                                           MissCase{"just right of the label", 110, 15},
                                           MissCase{"just below the label", 50, 30},
                                           MissCase{"label without press callback", 50, 45},
                                           MissCase{"image without press callback", 20, 75},
                                           MissCase{"graph without touch callback", 250, 60},
                                           MissCase{"just left of the button", 9, 210}));

TEST_F(TouchPanel, PressOnTheEdgePixelsOfAnObjectHitsIt)
{
    guiLabel_t label;
    GUI_CreateLabelBox(&label, 10, 10, 100, 20, &Display.font[DEFAULT_FONT], nullptr, log_press, (const void *)0);
    touch(10, 10);
    touch(109, 29);
    EXPECT_EQ(4u, press_log[0].types.size());
}

TEST_F(TouchPanel, DialogBlocksTouchesOnObjectsBeforeIt)
{
    static int closed_with;
    closed_with = -1;
    guiButton_t behind;
    guiLabel_t label;
    guiDialog_t dialog;
    GUI_CreateButton(&behind, 4, 4, BUTTON_96, nullptr, 0, count_button, nullptr);
    GUI_CreateLabelBox(&label, 100, 70, 120, 20, &Display.font[DEFAULT_FONT], nullptr, log_press, (const void *)0);
    GUI_CreateDialog(&dialog, 60, 60, 200, 120, "Title", nullptr, [](u8 state, void *) { closed_with = state; },
                     dtOkCancel, (void *)"Body");
    touch(20, 10);      // the button behind, outside the dialog
    touch(110, 75);     // the label behind the dialog's title bar
    touch(160, 110);    // the dialog's body
    EXPECT_EQ(0, button_calls);
    EXPECT_TRUE(press_log[0].types.empty());
    EXPECT_EQ(-1, closed_with);
    EXPECT_EQ(&dialog.header, GUI_IsModal());

    touch(100, 160);    // Ok: at x 63..158, y 153..176
    EXPECT_EQ(1, closed_with);
    EXPECT_EQ(nullptr, GUI_IsModal());
    touch(20, 10);      // the page takes touches again
    EXPECT_EQ(1, button_calls);
}

TEST_F(TouchPanel, LongPressesStayWithThePressedObjectAndTheReleaseEndsIt)
{
    guiLabel_t a, b;
    GUI_CreateLabelBox(&a, 10, 10, 100, 20, &Display.font[DEFAULT_FONT], nullptr, log_press, (const void *)0);
    GUI_CreateLabelBox(&b, 10, 40, 100, 20, &Display.font[DEFAULT_FONT], nullptr, log_press, (const void *)1);
    finger(20, 20);
    finger(20, 50);     // slid onto the other label
    keep(800);
    lift();
    EXPECT_EQ(std::vector<int>({0, -1}), press_log[0].types);
    EXPECT_TRUE(press_log[1].types.empty());
}

TEST_F(TouchPanel, ObjectRemovedByItsPressGetsNoRelease)
{
    static guiLabel_t label;
    static int calls;
    calls = 0;
    GUI_CreateLabelBox(&label, 10, 10, 100, 20, &Display.font[DEFAULT_FONT], nullptr,
                       [](guiObject_t *, s8, const void *) {
                           calls++;
                           GUI_RemoveAllObjects();
                       },
                       nullptr);
    touch(20, 20, 700);
    EXPECT_EQ(1, calls);
    EXPECT_EQ(nullptr, objTOUCHED);
}

TEST_F(TouchPanel, EnterOnAButtonBeforeTheReleaseTakesTheReleaseAway)
{
    guiButton_t touched, focused;
    GUI_CreateButton(&touched, 10, 10, BUTTON_96, nullptr, 0, count_button, nullptr);
    GUI_CreateButton(&focused, 10, 100, BUTTON_96, nullptr, 0, count_button, nullptr);
    GUI_SetSelected(&focused.header);
    finger(20, 20);
    tap(ENTER);         // presses and releases the focused button
    EXPECT_EQ(1, button_calls);
    lift();             // the touched one was pressed otherwise since: no second call
    EXPECT_EQ(1, button_calls);
}

TEST_F(TouchPanel, TouchWakesADimmedBacklight)
{
    const struct Transmitter saved = Transmitter;
    memset(&Transmitter, 0, sizeof(Transmitter));
    Transmitter.backlight = 5;
    Transmitter.auto_dimmer.timer = 1000;
    Transmitter.auto_dimmer.backlight_dim_value = 1;
    AUTODIMMER_Init();
    testing::internal::CaptureStdout();
    CLOCK_AdvanceMs(1100);
    AUTODIMMER_Update();
    ASSERT_EQ(AUTODIMMER_START, AUTODIMMER_State());
    touch(160, 120);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(AUTODIMMER_STOP, AUTODIMMER_State());
    Transmitter = saved;
}

// ---------------------------------------------------------------- widgets
class GuiTouch : public TouchPanel {};

namespace {
int kb_done;
void keyboard_done(guiObject_t *obj, void *)
{
    kb_done++;
    GUI_RemoveObj(obj);
}
// Centre of a key's cell: row r of the layout, x inside it.
constexpr int key_y(int row)
{
    return 30 + 52 * row + 26;
}
} // namespace

TEST_F(GuiTouch, KeyboardTypesTheTouchedKeysAndLeavesOnDone)
{
    kb_done = 0;
    guiLabel_t behind;
    GUI_CreateLabelBox(&behind, 0, 0, 320, 240, &Display.font[DEFAULT_FONT], nullptr, log_press, (const void *)0);
    guiKeyboard_t kb;
    char text[16] = "";
    s32 result = -1;
    GUI_CreateKeyboard(&kb, KEYBOARD_ALPHA, text, 10, keyboard_done, &result);
    GUI_RefreshScreen();
    touch(48, key_y(0));        // W: row 0 keys are 32 wide from x 0
    EXPECT_EQ('W', kb.lastchar);
    touch(20, key_y(2));        // CAPS at x 0..43
    touch(60, key_y(2));        // Z: row 2 letters from x 48
    touch(150, key_y(3));       // space at x 50..268
    touch(160, 10);             // the text field: no key
    touch(46, key_y(2));        // between CAPS and Z: no key
    EXPECT_STREQ("wZ ", text);
    EXPECT_TRUE(press_log[0].types.empty());    // nothing behind the keyboard is touched
    EXPECT_EQ(0, kb_done);
    touch(300, key_y(3));       // DONE at x 269..318
    EXPECT_EQ(1, kb_done);
    EXPECT_EQ(1, result);
    EXPECT_EQ(nullptr, GUI_IsModal());
}

TEST_F(GuiTouch, HoldingAKeyRepeatsItAndHoldingDelEmptiesTheText)
{
    guiKeyboard_t kb;
    char text[16] = "";
    s32 result = -1;
    GUI_CreateKeyboard(&kb, KEYBOARD_ALPHA, text, 10, keyboard_done, &result);
    touch(16, key_y(0), 700);   // Q, then two long presses
    EXPECT_STREQ("qqq", text);
    touch(300, key_y(2));       // DEL at x 275..318
    EXPECT_STREQ("qq", text);
    touch(300, key_y(2), 520);
    EXPECT_STREQ("", text);
    touch(20, key_y(2), 800);   // CAPS acts once per touch
    EXPECT_EQ(1, kb.flags & 1);
}

TEST_F(GuiTouch, NumericKeyboardTakesTouchedDigits)
{
    guiKeyboard_t kb;
    char text[8] = "";
    s32 result = -1;
    GUI_CreateKeyboard(&kb, KEYBOARD_NUM, text, 255, keyboard_done, &result);
    touch(112 + 40, key_y(0));  // 2: the three digits from x 112
    touch(112 + 48, key_y(1));  // 5
    touch(112 + 80, key_y(1));  // 6 would make 256
    EXPECT_STREQ("25", text);
}

namespace {
struct ListPage {
    guiScrollable_t list;
    guiLabel_t rows[10];
    int touched_row = -1;
};
ListPage *list_page;

void list_row(int absrow, int relrow, int y, void *data)
{
    ListPage *p = (ListPage *)data;
    GUI_CreateLabelBox(&p->rows[relrow], 10, (u16)y, 200, 24, &Display.font[DEFAULT_FONT], nullptr,
                       [](guiObject_t *obj, s8 press_type, const void *row) {
                           if (press_type == 0)
                               list_page->touched_row = (int)(intptr_t)row;
                           (void)obj;
                       },
                       (const void *)(intptr_t)absrow);
}
} // namespace

class GuiTouchList : public GuiTouch {
protected:
    ListPage page;
    void SetUp() override
    {
        GuiTouch::SetUp();
        list_page = &page;
        // 20 rows of 24 pixels in 192: rows 0..7 shown, the scrollbar at x 210..225.
        GUI_CreateScrollable(&page.list, 10, 20, 216, 192, 24, 20, list_row, nullptr, nullptr, &page);
    }
};

TEST_F(GuiTouchList, TouchReachesTheRowUnderThePoint)
{
    touch(50, 20 + 2 * 24 + 5);
    EXPECT_EQ(2, page.touched_row);
}

TEST_F(GuiTouchList, ScrollbarArrowsScrollTheListARowPerTouchAndAWindowPerLongPress)
{
    touch(215, 20 + 192 - 5);                   // down arrow
    EXPECT_EQ(1, GUI_ScrollableCurrentRow(&page.list));
    touch(215, 20 + 192 - 5, 600);              // one long press: a window less one row
    EXPECT_EQ(8, GUI_ScrollableCurrentRow(&page.list));
    touch(215, 20 + 192 - 5, 900);              // stops with the last row at the bottom
    EXPECT_EQ(12, GUI_ScrollableCurrentRow(&page.list));
    touch(215, 25);                             // up arrow
    EXPECT_EQ(11, GUI_ScrollableCurrentRow(&page.list));
    touch(50, 20 + 5);
    EXPECT_EQ(11, page.touched_row);            // the rows shown are the rows touched
}

TEST_F(GuiTouchList, TrackPagesTowardsTheTouchedSideOfTheThumb)
{
    touch(215, 180);                            // below the thumb at the top
    EXPECT_EQ(7, GUI_ScrollableCurrentRow(&page.list));
    touch(215, 40);                             // above the thumb
    EXPECT_EQ(0, GUI_ScrollableCurrentRow(&page.list));
}

TEST_F(GuiTouchList, FocusInTheListMovesToTheRowsShownWhenTheListScrolls)
{
    guiObject_t *first = GUI_GetNextSelectable(nullptr);
    GUI_SetSelected(first);
    touch(215, 20 + 192 - 5);
    ASSERT_NE(nullptr, GUI_GetSelected());
    EXPECT_EQ(256 * 1 + 0, GUI_ScrollableGetObjRowOffset(&page.list, GUI_GetSelected()));   // row 1, first place
    tap(DOWN);          // the focus goes on from the window shown
    EXPECT_EQ(1, GUI_ScrollableCurrentRow(&page.list));
}

namespace {
int bar_dirs[8];
int bar_calls;
int bar_cb(guiObject_t *, u8 pos, s8 dir, void *)
{
    if (bar_calls < 8)
        bar_dirs[bar_calls] = dir;
    bar_calls++;
    return pos + dir;
}
} // namespace

TEST_F(GuiTouch, ScrollbarAsksItsCallbackSmallStepsOnReleaseLargeOnLongPress)
{
    bar_calls = 0;
    guiScrollbar_t bar;
    GUI_CreateScrollbar(&bar, 300, 20, 200, 50, nullptr, bar_cb, nullptr);
    GUI_SetScrollbar(&bar, 10);
    touch(305, 30);             // up: -1 on release
    touch(305, 210, 700);       // down: +2 on each of two long presses, nothing on release
    ASSERT_EQ(3, bar_calls);
    EXPECT_EQ(-1, bar_dirs[0]);
    EXPECT_EQ(2, bar_dirs[1]);
    EXPECT_EQ(2, bar_dirs[2]);
    EXPECT_EQ(13, bar.cur_pos);
    EXPECT_EQ(10, bar.state);   // both arrows idle again
}

namespace {
s32 picked_x, picked_y;
int picks;
u8 pick(s32 x, s32 y, void *)
{
    picked_x = x;
    picked_y = y;
    picks++;
    return 1;
}
} // namespace

TEST_F(GuiTouch, XYGraphTurnsTheTouchedPointIntoValuesWhileTheFingerDrags)
{
    picks = 0;
    guiXYGraph_t graph;
    // 200 x 200 pixels for 0..199: one value per pixel, y rising upwards.
    GUI_CreateXYGraph(&graph, 0, 20, 200, 200, 0, 0, 199, 199, 0, 0, nullptr, nullptr, pick, nullptr);
    GUI_RefreshScreen();
    finger(50, 119);
    EXPECT_EQ(50, picked_x);
    EXPECT_EQ(100, picked_y);
    EXPECT_TRUE(GUI_ObjectNeedsRedraw(&graph.header));
    finger(80, 60);
    keep(500);                  // the first long press picks where the finger is now
    EXPECT_EQ(80, picked_x);
    EXPECT_EQ(159, picked_y);
    lift();
    EXPECT_EQ(2, picks);
}

TEST_F(GuiTouch, ImageWithAPressCallbackGetsThePressTypes)
{
    guiImage_t image;
    GUI_CreateImageOffset(&image, 10, 70, 48, 22, 0, 0, "media/bat.pbm", log_press, (const void *)2);
    touch(20, 75, 600);
    EXPECT_EQ(std::vector<int>({0, 1, -1}), press_log[2].types);
}
