#ifndef GUI_DEMO_H
#define GUI_DEMO_H
// Test support for the GUI toolkit: a fixture that runs the toolkit on the
// headless screen with the shipped file system and theme, button helpers
// that go through the real button handler on the manual clock, and a demo
// page that builds one of every widget.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/bargraph.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/image.h"
#include "gui/label.h"
#include "gui/rect.h"
#include "gui/scrollable.h"
#include "gui/textselect.h"
#include "gui/xygraph.h"

namespace gui_test {

// Navigation buttons as bits of the button mask.
constexpr u32 LEFT = 0x0100, RIGHT = 0x0200, DOWN = 0x0400, UP = 0x0800, ENTER = 0x1000, EXIT = 0x2000;

// Runs in the shipped filesystem/at9 with its theme read, the manual clock,
// a fresh button chain and object list, and the GUI dispatcher registered.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Holds the buttons of mask down for one button-handler pass.
void hold(u32 mask);
// Lets them go for one pass.
void let_go(u32 mask);
// Press and release.
void tap(u32 mask);
// Holds mask for ms milliseconds (one handler pass every 10 ms), then releases it.
void hold_for(u32 mask, u32 ms);

// RGB565 of a screen pixel.
u16 pixel(int x, int y);
// Fills the screen with a colour that no widget draws.
void fill_screen(u16 color);
// Number of pixels that differ from color, inside and outside a box.
int count_changed(u16 color, int x, int y, int w, int h, int *outside);
// Lines printed on the console since the debug log was last cleared, oldest first.
std::vector<std::string> console_lines();

// A value 0..100 behind a value selector, and the presses of its middle.
struct Stepper {
    int value = 0;
    int presses = 0;
    char text[16];
};
// The selector's callbacks, given a Stepper as their data: the value stepped
// by 1 (by 5 on a long press) and shown as a number; a middle press counted.
const char *step_value(guiObject_t *obj, int dir, void *data);
void middle_press(guiObject_t *obj, void *data);

// The demo page: one of every widget, laid out on one screen.
struct DemoPage {
    guiLabel_t title;
    guiLabel_t label;
    guiLabel_t box;
    guiTextSelect_t select;
    guiTextSelect_t press_select;
    guiButton_t button96;
    guiButton_t button48;
    guiBarGraph_t bar_h;
    guiBarGraph_t trim_h;
    guiBarGraph_t bar_v;
    guiBarGraph_t trim_v;
    guiXYGraph_t xy;
    guiImage_t image;
    guiRect_t rect;
    guiScrollable_t list;
    guiLabel_t rows[16];

    int value;              // the selectors' value, 0..100
    int presses;            // button and middle presses seen
    s32 bar_value;          // value shown by the bars and trims
};

// Builds the demo page into page (removing whatever was shown) and focuses the first label.
void BuildDemoPage(DemoPage *page);

} // namespace gui_test

#endif
