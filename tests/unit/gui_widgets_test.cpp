// Labels, buttons, images, rectangles and value selectors.
#include <gtest/gtest.h>

#include <string>

#include "buttons.h"
#include "gui/button.h"
#include "gui/gui_private.h"
#include "gui/image.h"
#include "gui/label.h"
#include "gui/rect.h"
#include "gui/textselect.h"
#include "screen/lcd.h"
#include "support/gui_demo.h"

using namespace gui_test;

namespace {

class GuiWidgets : public GuiTest {};

int button_calls;
bool last_was_long;
// Asks for the long-press state inside the callback, while the press that caused it is still the
// current one. The cast holds because the tests attach this handler to buttons alone.
void on_button(guiObject_t *obj, const void *)
{
    button_calls++;
    last_was_long = GUI_IsButtonLongPress((guiButton_t *)obj);
}

int other_long_presses;
// Returns 0 so that the event stays available to other handlers.
u32 other_handler(u32, u32 flags, void *)
{
    if (flags & BUTTON_LONGPRESS)
        other_long_presses++;
    return 0;
}

} // namespace

// ---------------------------------------------------------------- stepping rule
struct StepCase {
    // The sign of dir gives the direction and its size the step: 1 for shortstep, 2 for longstep,
    // 0 for no step. changed is the expected flag, 1 when the result differs from value.
    int value, min, max, dir, shortstep, longstep, expect, changed;
};

class TextSelectHelperSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(TextSelectHelperSteps, StepsClampsAndRounds)
{
    const StepCase &c = GetParam();
    // Starts at neither 0 nor 1, so the helper must write the flag even when nothing changes.
    int changed = -1;
    EXPECT_EQ(c.expect, GUI_TextSelectHelper(c.value, c.min, c.max, c.dir, c.shortstep, c.longstep, &changed));
    EXPECT_EQ(c.changed, changed);
}

// The order is step, clamp, round to a multiple of shortstep. 98 + 5 = 103 is cut to 100; 3 - 5 =
// -2 lies nearer to 0 than to -5; and -5 with a step of 10 lies halfway between -10 and 0 and goes
// to 0.
INSTANTIATE_TEST_SUITE_P(GuiWidgets, TextSelectHelperSteps,
                         ::testing::Values(StepCase{0, 0, 100, 1, 1, 5, 1, 1},        // short step up
                                           StepCase{0, 0, 100, 2, 1, 5, 5, 1},        // long step up
                                           StepCase{98, 0, 100, 2, 1, 5, 100, 1},     // clamped at max
                                           StepCase{100, 0, 100, 1, 1, 5, 100, 0},    // at max: unchanged
                                           StepCase{0, 0, 100, -2, 1, 5, 0, 0},       // at min: unchanged
                                           StepCase{3, -100, 100, -1, 5, 20, 0, 1},   // -2 rounds to 0
                                           StepCase{-10, -100, 100, -1, 5, 20, -15, 1},
                                           StepCase{7, -100, 100, 0, 5, 20, 5, 1},    // dir 0 still rounds
                                           StepCase{-5, -100, 100, 0, 10, 20, 0, 1},  // halfway goes up
                                           StepCase{42, 0, 100, 0, 1, 5, 42, 0}));

// ---------------------------------------------------------------- value selector
TEST_F(GuiWidgets, ShortRightPressStepsOnceOnRelease)
{
    Stepper s;
    guiTextSelect_t select;
    GUI_CreateTextSelect(&select, 10, 10, TEXTSELECT_128, nullptr, step_value, &s);
    GUI_SetSelected(&select.header);
    // The press must not step yet, since it could still turn into a long press with the large
    // step.
    hold(RIGHT);
    EXPECT_EQ(0, s.value);
    let_go(RIGHT);
    EXPECT_EQ(1, s.value);
}

TEST_F(GuiWidgets, HoldingRightTakesOneLargeStepPerLongPressAndNothingOnRelease)
{
    Stepper s;
    guiTextSelect_t select;
    GUI_CreateTextSelect(&select, 10, 10, TEXTSELECT_128, nullptr, step_value, &s);
    GUI_SetSelected(&select.header);
    hold(RIGHT);
    std::vector<int> seen;
    // Drives the clock by hand and compares the value around each handler call, so every step is
    // recorded separately and not just the final sum.
    for (int t = 10; t <= 800; t += 10) {
        CLOCK_AdvanceMs(10);
        int before = s.value;
        BUTTON_Handler();
        if (s.value != before)
            seen.push_back(s.value);
    }
    let_go(RIGHT);
    // Three long presses fall within 800 ms, each adding 5.
    EXPECT_EQ((std::vector<int>{5, 10, 15}), seen);
    // A release treated as a short press would make this 16.
    EXPECT_EQ(15, s.value);
    EXPECT_EQ(0, select.state);
}

TEST_F(GuiWidgets, SelectorStopsAtItsEnds)
{
    Stepper s;
    // Not a multiple of the large step away from the end: the first long press would reach 103 and
    // has to stop at 100.
    s.value = 98;
    guiTextSelect_t select;
    GUI_CreateTextSelect(&select, 10, 10, TEXTSELECT_128, nullptr, step_value, &s);
    GUI_SetSelected(&select.header);
    hold_for(RIGHT, 1500);
    EXPECT_EQ(100, s.value);
    tap(RIGHT);
    EXPECT_EQ(100, s.value);
    // The first left tap reaches 0 and the second must stay there.
    s.value = 1;
    tap(LEFT);
    tap(LEFT);
    EXPECT_EQ(0, s.value);
}

TEST_F(GuiWidgets, EnterStartsEditingModeWhereUpAndDownStepTheValue)
{
    Stepper s;
    s.value = 50;
    guiTextSelect_t select;
    guiLabel_t below;
    GUI_CreateTextSelect(&select, 10, 10, TEXTSELECT_128, middle_press, step_value, &s);
    // A second focusable object. If up or down still moved the focus during editing, it would land
    // here.
    GUI_CreateLabelBox(&below, 10, 40, 50, 20, &Display.font[DEFAULT_FONT], nullptr,
                       [](guiObject_t *, s8, const void *) {}, "x");
    GUI_SetSelected(&select.header);
    EXPECT_EQ(0u, GUI_GetRemappedButtons());
    tap(ENTER);
    EXPECT_EQ(0, s.presses);           // the first enter only starts editing
    EXPECT_EQ(0xC00u, GUI_GetRemappedButtons());
    tap(UP);
    // Up lowers the value and down raises it: 50 goes to 49, then two taps bring it to 51.
    EXPECT_EQ(49, s.value);
    tap(DOWN);
    tap(DOWN);
    EXPECT_EQ(51, s.value);
    EXPECT_EQ(&select.header, GUI_GetSelected());
    tap(ENTER);                        // the press reaches the middle and editing ends
    EXPECT_EQ(1, s.presses);
    EXPECT_EQ(0u, GUI_GetRemappedButtons());
    // With editing over, down is a focus key again and leaves the value alone.
    tap(DOWN);
    EXPECT_EQ(&below.header, GUI_GetSelected());
}

TEST_F(GuiWidgets, ExitReleaseEndsEditingModeAndKeepsTheFocus)
{
    Stepper s;
    guiTextSelect_t select;
    GUI_CreateTextSelect(&select, 10, 10, TEXTSELECT_128, nullptr, step_value, &s);
    GUI_SetSelected(&select.header);
    tap(ENTER);
    EXPECT_EQ(0xC00u, GUI_GetRemappedButtons());
    // The first exit ends editing and leaves the focus in place. Without editing, exit on a
    // focused object drops the focus.
    tap(EXIT);
    EXPECT_EQ(0u, GUI_GetRemappedButtons());
    EXPECT_EQ(&select.header, GUI_GetSelected());
}

TEST_F(GuiWidgets, DisabledSelectorIgnoresArrowsButItsMiddlePressStillWorks)
{
    Stepper s;
    s.value = 10;
    guiTextSelect_t select;
    GUI_CreateTextSelect(&select, 10, 10, TEXTSELECT_128, middle_press, step_value, &s);
    GUI_TextSelectEnable(&select, 0);
    EXPECT_FALSE(GUI_IsTextSelectEnabled(&select));
    GUI_SetSelected(&select.header);
    tap(LEFT);
    tap(RIGHT);
    EXPECT_EQ(10, s.value);
    tap(ENTER);
    // As on an enabled selector, the first enter starts editing and the second reaches the middle.
    tap(ENTER);
    EXPECT_EQ(1, s.presses);
}

TEST_F(GuiWidgets, DisabledSelectorDrawsNoArrows)
{
    Stepper s;
    guiTextSelect_t select;
    GUI_CreateTextSelect(&select, 10, 10, TEXTSELECT_128, nullptr, step_value, &s);
    GUI_RefreshScreen();
    // The left arrow is 16 pixels square at (10, 10), so this is a point near its centre.
    const u16 arrow = pixel(18, 18);
    GUI_TextSelectEnable(&select, 0);
    GUI_RefreshScreen();
    const u16 now = pixel(18, 18);
    EXPECT_NE(arrow, now);
    // Paints the bare background over everything, which gives the value that the earlier sample is
    // compared with.
    GUI_DrawBackground(0, 0, 320, 240);
    EXPECT_EQ(pixel(18, 18), now);   // the background shows where the arrow was
}

TEST_F(GuiWidgets, SelectorIsSixteenHighAndItsStripPlusTwoArrowsWide)
{
    struct {
        TextSelectType type;
        int width;
    } cases[] = {{TEXTSELECT_224, 224}, {TEXTSELECT_128, 128}, {TEXTSELECT_96, 96}, {TEXTSELECT_64, 64}};
    // Each total includes two 16-pixel arrows; TEXTSELECT_128, for one, has a 96-pixel strip
    // between them.
    for (auto &c : cases) {
        guiTextSelect_t select;
        GUI_CreateTextSelect(&select, 0, 0, c.type, nullptr, step_value, nullptr);
        EXPECT_EQ(c.width, select.header.box.width);
        EXPECT_EQ(16, select.header.box.height);
        // The selector is local to the loop body, so it has to leave the object list before its
        // storage goes away.
        GUI_RemoveObj(&select.header);
    }
}

TEST_F(GuiWidgets, EnablingThePressSwitchesTheMiddleStrip)
{
    guiTextSelect_t select;
    GUI_CreateTextSelect(&select, 0, 0, TEXTSELECT_128, nullptr, step_value, nullptr);
    // Created without a press callback, so it starts with the plain strip.
    EXPECT_EQ(&image_map[FILE_SPIN96], select.button);
    GUI_TextSelectEnablePress(&select, 1);
    EXPECT_EQ(&image_map[FILE_SPINPRESS96], select.button);
    EXPECT_TRUE(GUI_ObjectNeedsRedraw(&select.header));
}

TEST_F(GuiWidgets, ReleaseInAnUnexpectedStateIsReported)
{
    Stepper s;
    guiTextSelect_t select;
    GUI_CreateTextSelect(&select, 10, 10, TEXTSELECT_128, nullptr, step_value, &s);
    // Forced by hand to a state that the release code does not expect, to reach its error branch.
    select.state = 3;
    struct touch t = {20, 11, 0, 0};
    // The -1 marks a release, and the call must report it as not handled.
    EXPECT_EQ(0, GUI_TouchTextSelect(&select, &t, -1));
    auto lines = console_lines();
    // back() on an empty vector is undefined, so the test stops here if nothing was printed.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("Error: Should not get here", lines.back());
}

namespace {
int input_source, input_value;
void take_input(guiObject_t *, int src, int value, void *)
{
    input_source = src;
    input_value = value;
}
} // namespace

TEST_F(GuiWidgets, MovedInputGoesToTheFocusedSourceSelector)
{
    Stepper s;
    guiTextSelect_t select;
    GUI_CreateTextSource(&select, 0, 0, TEXTSELECT_128, nullptr, step_value, take_input, &s);
    GUI_HandleInput(3, 777);
    // Still the initial 0: without a focus the input goes nowhere.
    EXPECT_EQ(0, input_source);
    GUI_SetSelected(&select.header);
    // Clears the redraw flag left by creation and focusing, so the last check shows that the input
    // itself set it.
    GUI_RefreshScreen();
    GUI_HandleInput(3, 777);
    EXPECT_EQ(3, input_source);
    EXPECT_EQ(777, input_value);
    EXPECT_TRUE(GUI_ObjectNeedsRedraw(&select.header));
}

// ---------------------------------------------------------------- buttons
TEST_F(GuiWidgets, EnterOnAButtonCallsItsCallbackOnceOnRelease)
{
    guiButton_t button;
    GUI_CreateButton(&button, 10, 10, BUTTON_96, nullptr, 0, on_button, nullptr);
    EXPECT_EQ(96, button.header.box.width);
    EXPECT_EQ(24, button.header.box.height);
    GUI_SetSelected(&button.header);
    button_calls = 0;
    hold(ENTER);
    // The press alone does nothing; the release decides, and by then it is known whether the press
    // was long.
    EXPECT_EQ(0, button_calls);
    let_go(ENTER);
    EXPECT_EQ(1, button_calls);
    EXPECT_FALSE(last_was_long);
}

TEST_F(GuiWidgets, LongPressOfEnterIsLeftToOtherHandlersAndTheReleaseStillActs)
{
    buttonAction_t other;
    BUTTON_RegisterCallback(&other, ENTER, BUTTON_LONGPRESS, other_handler, nullptr);
    guiButton_t button;
    GUI_CreateButton(&button, 10, 10, BUTTON_48, nullptr, 0, on_button, nullptr);
    GUI_SetSelected(&button.header);
    button_calls = 0;
    other_long_presses = 0;
    hold_for(ENTER, 700);
    // Long presses come at 510 and 610 ms; the next, at 710, falls after the release.
    EXPECT_EQ(2, other_long_presses);
    // The long presses passed on to the other handler do not use up the release, which still calls
    // the button once.
    EXPECT_EQ(1, button_calls);
    EXPECT_TRUE(last_was_long);
}

TEST_F(GuiWidgets, PressedButtonShowsItsPressedFrame)
{
    guiButton_t button;
    GUI_CreateButton(&button, 10, 10, BUTTON_96, nullptr, 0, nullptr, nullptr);
    GUI_RefreshScreen();
    std::vector<u16> normal;
    // Saves the 96 by 24 box row by row. The second loop runs in the same order, so the index i
    // always meets the same pixel.
    for (int y = 10; y < 34; y++)
        for (int x = 10; x < 106; x++)
            normal.push_back(pixel(x, y));
    objTOUCHED = &button.header;    // what enter on the focused button does
    GUI_Redraw(&button);
    GUI_RefreshScreen();
    int differ = 0, i = 0;
    for (int y = 10; y < 34; y++)
        for (int x = 10; x < 106; x++)
            differ += normal[i++] != pixel(x, y);
    // The button has no text callback and the same focus in both drawings, so the difference comes
    // from the frame.
    EXPECT_GT(differ, 20);
}

TEST_F(GuiWidgets, ButtonSizesFollowTheirStrips)
{
    EXPECT_EQ(280, GUI_ButtonWidth(BUTTON_MENUITEM));
    EXPECT_EQ(24, GUI_ButtonHeight(BUTTON_MENUITEM));
    EXPECT_EQ(32, GUI_ButtonWidth(BUTTON_32x16));
    EXPECT_EQ(16, GUI_ButtonHeight(BUTTON_32x16));
    // This type yields a width of 0, so a caller can't count on every type having a size.
    EXPECT_EQ(0, GUI_ButtonWidth(BUTTON_DEVO10));
}

// ---------------------------------------------------------------- labels
TEST_F(GuiWidgets, LabelWithoutWidthDrawsWithoutABoxSizedToItsText)
{
    struct LabelDesc desc = Display.font[SMALLBOX_FONT];
    // Asks for a box on purpose. With a width of 0 there is nothing to box, so creation has to
    // replace the style.
    desc.style = LABEL_BOX;
    guiLabel_t label;
    GUI_CreateLabelBox(&label, 10, 10, 0, 20, &desc, nullptr, nullptr, "Text");
    EXPECT_EQ(LABEL_NO_BOX, label.desc.style);
}

TEST_F(GuiWidgets, LabelWithoutFontTakesTheDefaultStylesFont)
{
    // All zero, and font number 0 means that no font was chosen.
    struct LabelDesc desc = {};
    guiLabel_t label;
    GUI_CreateLabelBox(&label, 10, 10, 50, 20, &desc, nullptr, nullptr, "Text");
    EXPECT_EQ(Display.font[DEFAULT_FONT].font, label.desc.font);
    EXPECT_NE(0, label.desc.font);
}

TEST_F(GuiWidgets, FocusedLabelDrawsItsTextInverted)
{
    // For the two styles without a fill, the expected 0xFFFF is the text colour 0x0000 with every
    // bit flipped. The filled style expects 0x0000.
    struct Case {
        LabelType style;
        u16 expect;
    } cases[] = {{LABEL_NO_BOX, 0xFFFF}, {LABEL_CENTER, 0xFFFF}, {LABEL_FILL, 0x0000}};
    for (auto &c : cases) {
        struct LabelDesc desc = {};
        desc.font = Display.font[DEFAULT_FONT].font;
        desc.style = c.style;
        desc.font_color = 0x0000;
        desc.fill_color = 0x07E0;
        desc.outline_color = 0x07E0;
        // Repainted for each case so that no text from the previous style is counted. The fill
        // colour equals neither expected value.
        fill_screen(0x0841);
        GUI_DrawLabelHelper(10, 10, 60, 20, "III", &desc, 1);
        int text = 0;
        for (int y = 10; y < 30; y++)
            for (int x = 10; x < 70; x++)
                text += pixel(x, y) == c.expect;
        EXPECT_GT(text, 5) << "style " << c.style;
    }
}

TEST_F(GuiWidgets, CentredTextWiderThanItsBoxStartsOnePixelInside)
{
    struct LabelDesc desc = {};
    desc.font = Display.font[DEFAULT_FONT].font;
    desc.style = LABEL_FILL;
    desc.font_color = 0xFFFF;
    desc.fill_color = 0x0000;
    desc.outline_color = 0x0000;
    fill_screen(0x0841);
    // The box is 10 pixels wide, far too narrow for the text. Centring by the plain formula would
    // start it left of the box.
    GUI_DrawLabelHelper(100, 10, 10, 20, "MMMMMMMM", &desc, 0);
    // Text starts at x + 1 and runs out of the box to the right.
    int first_x = 1000;
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 320; x++)
            if (pixel(x, y) == 0xFFFF && x < first_x)
                first_x = x;
    // Accepts 101 or 102, which leaves room for a blank first column in the glyph.
    EXPECT_GE(first_x, 101);
    EXPECT_LE(first_x, 102);
    int beyond = 0;
    // Looks to the right of the box, which ends at x 109: the text is not clipped there.
    for (int y = 10; y < 30; y++)
        for (int x = 110; x < 200; x++)
            beyond += pixel(x, y) == 0xFFFF;
    EXPECT_GT(beyond, 0);
}

// Top row of the text a box shows in white, or -1.
static int top_text_row(int x, int y, int w, int h)
{
    // Goes row by row from the top, so the first hit is the topmost. It relies on white being the
    // text colour and appearing nowhere else in the box.
    for (int r = y; r < y + h; r++)
        for (int c = x; c < x + w; c++)
            if (pixel(c, r) == 0xFFFF)
                return r;
    return -1;
}

// The narrow style's extra line of offset goes by the font number the style
// names, so a style without a font (0) matches a narrow style without one.
TEST_F(GuiWidgets, NarrowOffsetComparesTheStylesOwnFontNumber)
{
    struct LabelDesc desc = {};
    desc.style = LABEL_FILL;
    desc.font_color = 0xFFFF;
    const u8 def = Display.font[DEFAULT_FONT].font;
    // With a default font of 0 the three cases below would no longer be distinct.
    ASSERT_NE(0, def);
    struct Case {
        u8 narrow_font;     // the narrow style's font number
        u8 desc_font;       // the font number of the drawn style
        int shift;          // expected extra offset against a plain drawing
    } cases[] = {
        {0, 0, 1},          // both unset: the style is the narrow one's
        {def, 0, 0},        // narrow names the default font, the style names none
        {def, def, 1},
    };
    for (auto &c : cases) {
        // Measures the text's normal position first, so the expected value is a shift and does not
        // depend on the font's metrics.
        Display.font[NARROW_FONT].font = 0xEE;  // no style uses this: a plain drawing
        desc.font = def;
        fill_screen(0x0000);
        GUI_DrawLabelHelper(10, 10, 60, 30, "III", &desc, 0);
        const int plain = top_text_row(10, 10, 60, 30);
        ASSERT_GE(plain, 0);
        Display.font[NARROW_FONT].font = c.narrow_font;
        // A style with font 0 is drawn in the default font, so its glyphs match the plain drawing
        // and any difference is the offset. That is why narrow = default with style = 0 expects no
        // shift: the fonts drawn are equal but the numbers are not.
        desc.font = c.desc_font;
        fill_screen(0x0000);
        GUI_DrawLabelHelper(10, 10, 60, 30, "III", &desc, 0);
        EXPECT_EQ(plain + c.shift, top_text_row(10, 10, 60, 30))
            << "narrow " << (int)c.narrow_font << " style " << (int)c.desc_font;
    }
}

TEST_F(GuiWidgets, ListBoxLabelUsesTheListColours)
{
    Display.listbox.bg_color = 0x0010;
    Display.listbox.fg_color = 0x0400;
    // Copied from the default style, whose own colours must be ignored in favour of the list's.
    struct LabelDesc desc = Display.font[DEFAULT_FONT];
    desc.style = LABEL_LISTBOX;
    GUI_DrawLabelHelper(10, 10, 60, 20, "", &desc, 0);
    EXPECT_EQ(0x0010, pixel(11, 11));
    GUI_DrawLabelHelper(10, 10, 60, 20, "", &desc, 1);
    // The selected state, passed as the last argument, swaps the background for the list's
    // foreground colour.
    EXPECT_EQ(0x0400, pixel(11, 11));
}

TEST_F(GuiWidgets, ChangingALabelsStyleMarksItDirtyOnlyWhenItDiffers)
{
    guiLabel_t label;
    GUI_CreateLabelBox(&label, 10, 10, 50, 20, &Display.font[DEFAULT_FONT], nullptr, nullptr, "x");
    // A new label is dirty, so it has to be drawn once before the flag can say anything about the
    // style change.
    GUI_RefreshScreen();
    struct LabelDesc same = label.desc;
    GUI_SetLabelDesc(&label, &same);
    EXPECT_FALSE(GUI_ObjectNeedsRedraw(&label.header));
    // Flipping every bit gives a different colour whatever the default is.
    same.font_color ^= 0xFFFF;
    GUI_SetLabelDesc(&label, &same);
    EXPECT_TRUE(GUI_ObjectNeedsRedraw(&label.header));
}

// ---------------------------------------------------------------- images and rectangles
TEST_F(GuiWidgets, ReplacingAnImageWithASmallerOneRestoresTheUncoveredPartsAndShrinksTheBox)
{
    GUI_DrawBackground(0, 0, 320, 240);
    // Both points lie inside the 96 by 96 image at (20, 20) but outside the 48 by 22 one that
    // replaces it, one below it and one to its right.
    const u16 bg_below = pixel(30, 100), bg_right = pixel(100, 30);
    guiImage_t image;
    GUI_CreateImageOffset(&image, 20, 20, 96, 96, 0, 0, "media/noicon.pbm", nullptr, nullptr);
    GUI_RefreshScreen();
    const u16 big_below = pixel(30, 100), big_right = pixel(100, 30);
    // If the first image looked like the background at both points, the checks at the end would
    // prove nothing.
    ASSERT_TRUE(big_below != bg_below || big_right != bg_right);
    GUI_ReplaceImage(&image, "media/bat.pbm", 0, 0);
    // The box shrinks with the image, so later redraws cover the smaller area.
    EXPECT_EQ(48, image.header.box.width);
    EXPECT_EQ(22, image.header.box.height);
    // Both uncovered strips show the background again at once.
    EXPECT_EQ(bg_below, pixel(30, 100));
    EXPECT_EQ(bg_right, pixel(100, 30));
}

TEST_F(GuiWidgets, ChangingToTheSameImageDoesNothing)
{
    guiImage_t image;
    const char *file = "media/bat.pbm";
    GUI_CreateImageOffset(&image, 20, 20, 48, 22, 0, 0, file, nullptr, nullptr);
    GUI_RefreshScreen();
    GUI_ChangeImage(&image, file, 0, 0);
    EXPECT_FALSE(GUI_ObjectNeedsRedraw(&image.header));
    // Same file, but a different offset within it, which counts as a change.
    GUI_ChangeImage(&image, file, 0, 22);
    EXPECT_TRUE(GUI_ObjectNeedsRedraw(&image.header));
}

TEST_F(GuiWidgets, ImageIsSelectableOnlyWithACallback)
{
    guiImage_t plain, pressable;
    GUI_CreateImageOffset(&plain, 0, 0, 48, 22, 0, 0, "media/bat.pbm", nullptr, nullptr);
    // The callback does nothing; its presence alone makes the image selectable.
    GUI_CreateImageOffset(&pressable, 0, 30, 48, 22, 0, 0, "media/bat.pbm",
                          [](guiObject_t *, s8, const void *) {}, nullptr);
    EXPECT_FALSE(GUI_IsSelectable(&plain.header));
    EXPECT_TRUE(GUI_IsSelectable(&pressable.header));
}

TEST_F(GuiWidgets, RectangleFillsItsBoxAndOutlinesOnlyWhenColoursDiffer)
{
    struct LabelDesc desc = {};
    desc.fill_color = 0x001F;
    desc.outline_color = 0x001F;
    guiRect_t rect;
    GUI_CreateRect(&rect, 10, 10, 20, 10, &desc);
    GUI_RefreshScreen();
    // With equal colours the corner looks the same as the inside.
    EXPECT_EQ(0x001F, pixel(10, 10));
    EXPECT_EQ(0x001F, pixel(15, 15));
    desc.outline_color = 0xF800;
    guiRect_t outlined;
    GUI_CreateRect(&outlined, 40, 10, 20, 10, &desc);
    GUI_RefreshScreen();
    // The corner of the second box shows the outline, and the point five pixels in shows that the
    // fill is kept.
    EXPECT_EQ(0xF800, pixel(40, 10));
    EXPECT_EQ(0x001F, pixel(45, 15));
}
