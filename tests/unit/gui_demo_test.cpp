// The demo page with the shipped theme: pictures where the picture is the point.
#include <gtest/gtest.h>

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
