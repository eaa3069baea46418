// The demo page with the shipped theme: pictures where the picture is the point.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gui/dialog.h"
#include "gui/keyboard.h"
#include "support/gui_demo.h"
#include "screen_test_util.h"

using namespace gui_test;

namespace {

class GuiDemo : public GuiTest {};

} // namespace

TEST_F(GuiDemo, DemoPageMatchesItsPicture)
{
    DemoPage page;
    BuildDemoPage(&page);
    GUI_RefreshScreen();
    screen_test::expect_matches_golden("gui_demo_page");
}

TEST_F(GuiDemo, DialogOverTheDemoPageMatchesItsPicture)
{
    DemoPage page;
    BuildDemoPage(&page);
    // Painting the page on its own first means the dialog is then drawn over a finished page, so
    // the picture also covers what stays visible around it.
    GUI_RefreshScreen();
    guiDialog_t dialog;
    GUI_CreateDialog(&dialog, 30, 50, 260, 140, "Save model", nullptr, nullptr, dtOkCancel,
                     (void *)"Save the changes\nto this model?");
    GUI_RefreshScreen();
    screen_test::expect_matches_golden("gui_dialog");
}

TEST_F(GuiDemo, KeyboardMatchesItsPicture)
{
    static char text[20] = "Glider";
    guiKeyboard_t kb;
    GUI_CreateKeyboard(&kb, KEYBOARD_ALPHA, text, 16, nullptr, nullptr);
    // Both taps come before the refresh, so the picture shows the keyboard as RIGHT and DOWN leave
    // it, not as it opens.
    tap(RIGHT);
    tap(DOWN);
    GUI_RefreshScreen();
    screen_test::expect_matches_golden("gui_keyboard");
}

// Enter on a focused value selector starts editing mode, in which Up and Down
// step the value: the selector must look different then, or the next Down is
// taken for a move to the next row. Enter ends it and the look goes back.
TEST_F(GuiDemo, SelectorBeingEditedLooksDifferentFromAFocusedOne)
{
    DemoPage page;
    BuildDemoPage(&page);
    tap(DOWN);      // the label, then the 40 % selector
    GUI_RefreshScreen();
    ASSERT_EQ(GUI_GetSelected(), &page.select.header);
    screen_test::expect_matches_golden("gui_select_focused");
    const std::vector<u8> focused(gui.image, gui.image + LCD_WIDTH * LCD_HEIGHT * 3);

    tap(ENTER);
    GUI_RefreshScreen();
    EXPECT_EQ(GUI_GetRemappedButtons(), UP | DOWN);
    screen_test::expect_matches_golden("gui_select_editing");
    const guiBox &b = page.select.header.box;
    int changed = 0;
    for (int y = b.y; y < b.y + b.height; y++)
        for (int x = b.x; x < b.x + b.width; x++)
            for (int c = 0; c < 3; c++)
                changed += focused[3 * (y * LCD_WIDTH + x) + c] != gui.image[3 * (y * LCD_WIDTH + x) + c];
    EXPECT_GT(changed, 3 * 200) << "editing mode is hardly visible";

    tap(DOWN);      // steps the value, as before
    EXPECT_EQ(page.value, 41);
    EXPECT_EQ(GUI_GetSelected(), &page.select.header);
    tap(UP);
    EXPECT_EQ(page.value, 40);
    tap(ENTER);
    GUI_RefreshScreen();
    EXPECT_EQ(GUI_GetRemappedButtons(), 0u);
    EXPECT_TRUE(std::equal(focused.begin(), focused.end(), gui.image)) << "not back to the focused look";
}
