// The demo page with the shipped theme: pictures where the picture is the point.
#include <gtest/gtest.h>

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
