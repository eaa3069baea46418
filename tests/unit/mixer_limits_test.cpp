// The output-stage editor: every row edits the model's limit of the channel
// in place, with its range and its text, and "Revert" brings back the limit
// the page was entered with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/model.h"
#include "mixer.h"
#include "mixer_pages_util.h"
#include "pages/320x240x16/advanced/mixer_limits.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "target/common/emu/emu.h"

using namespace mixer_test;

namespace {

// The values index gui_objs.u.advlimit.value, so their order must match the order of the page's
// selectors.
enum Row { REVERSE, FAILSAFE, SAFETY, SAFEVAL, MIN, MAX, SCALENEG, SCALEPOS, SUBTRIM, SPEED };

class OutputStage : public MixerPageTest {
protected:
    // The output stage of channel ch (0..3) from its row of the channel list.
    void open_limits(unsigned ch)
    {
        open_mixer_list();
        // name is indexed from 0, while the label on the page counts from 1: channel 1 here is
        // "2-AIL".
        press_on(gui_objs.u.advmixer.name[ch], BUT_ENTER);
        ASSERT_EQ(PAGE_GetID(), PAGEID_EDITLIMIT);
    }
    guiTextSelect_t &row(Row r) { return gui_objs.u.advlimit.value[r]; }
    std::string text(Row r) { return shown(row(r)); }
    // Enter starts editing a selector; a second enter presses its middle.
    void press_middle(Row r)
    {
        GUI_SetSelected(&row(r).header);
        press(BUT_ENTER);
        press(BUT_ENTER);
    }
    // This returns a reference into the model, so a test sees each edit at once and can also plant
    // a value close to the end of a range.
    struct Limit &limit(unsigned ch) { return Model.limits[ch]; }
};

}  // namespace

TEST_F(OutputStage, ShowsEveryRowWithItsLabelAndValue)
{
    start_model();
    open_limits(1);
    const char *labels[] = {"Reverse", "Fail-safe", "Safety", "Safe Val", "Min Limit",
                            "Max Limit", "Scale-", "Scale+", "Subtrim", "Speed"};
    const char *values[] = {"Normal", "Off", "None", "0", "-150", "150", "100", "100", "0.0", "0"};
    for (int r = 0; r < 10; r++) {
        const ScreenObject l = find_object("label", labels[r]);
        EXPECT_EQ(l.x, 8);
        // Rows are 20 pixels apart from 40, which puts the tenth at 40 + 20 * 9 = 220.
        EXPECT_EQ(l.y, 40 + 20 * r);
        EXPECT_EQ(text((Row)r), values[r]) << labels[r];
        EXPECT_EQ(row((Row)r).header.box.x, 128);
        EXPECT_EQ(row((Row)r).header.box.y, 40 + 20 * r);
    }
    EXPECT_EQ(find_object("label", "2-AIL").x, 40);
    EXPECT_EQ(find_object("button", "Revert").x, 216);
    // The fail-safe selector is drawn disabled while it reads "Off".
    EXPECT_EQ(find_object("textselect", "Off").flags, "disabled");
}

TEST_F(OutputStage, ReverseIsSetByRightClearedByLeftAndToggledByPress)
{
    start_model();
    open_limits(0);
    press_on(row(REVERSE), BUT_RIGHT);
    EXPECT_EQ(text(REVERSE), "Reversed");
    EXPECT_TRUE(limit(0).flags & CH_REVERSE);
    EXPECT_TRUE(has_object("label", "!1-ELE"));
    // Right sets the reverse flag and does not toggle it, so a second step leaves it set.
    press_on(row(REVERSE), BUT_RIGHT);
    EXPECT_EQ(text(REVERSE), "Reversed");
    press_on(row(REVERSE), BUT_LEFT);
    EXPECT_EQ(text(REVERSE), "Normal");
    press_middle(REVERSE);
    EXPECT_EQ(text(REVERSE), "Reversed");
    // The channel follows at once, and the list shows it reversed.
    gui.throttle = 8;     // elevator (channel 1) to 60 %
    // The mixer needs time to run before Channels shows the change. An input of +60 % then comes
    // out as -6000, where 10000 is 100 %.
    run(20);
    EXPECT_EQ(Channels[0], -6000);
    // gui is shared by the tests, so the stick goes back to the centre.
    gui.throttle = 5;
    press(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MIXER);
    EXPECT_TRUE(has_object("button", "!1-ELE"));
}

TEST_F(OutputStage, FailSafeIsOffUntilPressedAndThenStepsWithinItsRange)
{
    start_model();
    open_limits(0);
    // While fail-safe is off, a step neither switches it on nor changes the stored value.
    press_on(row(FAILSAFE), BUT_RIGHT);
    EXPECT_EQ(text(FAILSAFE), "Off");
    EXPECT_EQ(limit(0).failsafe, 0);
    press_middle(FAILSAFE);
    EXPECT_TRUE(limit(0).flags & CH_FAILSAFE_EN);
    EXPECT_EQ(text(FAILSAFE), "0");
    // The button is held long enough to pass 125 steps, so the value comes to rest on the upper
    // end of its range.
    long_press(BUT_RIGHT, 3200);
    EXPECT_EQ(text(FAILSAFE), "125");
    press_middle(FAILSAFE);
    EXPECT_EQ(text(FAILSAFE), "Off");
    // Switching off clears the flag but keeps the number, so the text "Off" comes from the flag
    // and not from a zero value.
    EXPECT_EQ(limit(0).failsafe, 125);
}

TEST_F(OutputStage, SafeValueNeedsASafetySwitchAndIsClearedWithIt)
{
    start_model();
    open_limits(2);
    // Without a safety switch the safe value is locked, and the step leaves it at 0.
    press_on(row(SAFEVAL), BUT_RIGHT);
    EXPECT_EQ(text(SAFEVAL), "0");
    GUI_SetSelected(&row(SAFETY).header);
    // A moved input is taken over by the selected source field, which spares stepping through the
    // list.
    GUI_HandleInput(SRC_SWD1, 10000);
    EXPECT_EQ(text(SAFETY), "SW D1");
    // Pressing the middle inverts the switch, shown by the "!", and keeps the same source.
    press_middle(SAFETY);
    EXPECT_EQ(text(SAFETY), "!SW D1");
    press_on(row(SAFEVAL), BUT_LEFT, 3);
    EXPECT_EQ(text(SAFEVAL), "-3");
    EXPECT_EQ(limit(2).safetyval, -3);
    // Back to no switch: the safe value goes with it.
    for (int i = 0; i < 20 && limit(2).safetysw & 0x7f; i++)
        press_on(row(SAFETY), BUT_LEFT);
    EXPECT_EQ(text(SAFETY), "None");
    // The loop above masks out the inversion bit with 0x7f and stops after 20 steps at most. This
    // compares the whole field, so the inversion must be gone as well.
    EXPECT_EQ(limit(2).safetysw, 0);
    EXPECT_EQ(limit(2).safetyval, 0);
    EXPECT_EQ(find_object("textselect", "0").flags, "disabled");
}

TEST_F(OutputStage, EndPointsAreStoredPositiveAndTheMinimumShownNegative)
{
    start_model();
    open_limits(0);
    // Right raises the value shown, so the stored one falls: 50 steps take -150 to -100, kept as
    // 100.
    press_on(row(MIN), BUT_RIGHT, 50);
    EXPECT_EQ(text(MIN), "-100");
    EXPECT_EQ(limit(0).min, 100);
    press_on(row(MAX), BUT_LEFT, 20);
    EXPECT_EQ(limit(0).max, 130);
    // Each within 0..250.
    limit(0).min = 2;
    // Three steps from 2 would pass zero, but the value stops there and cannot turn into a
    // positive minimum.
    press_on(row(MIN), BUT_RIGHT, 3);
    EXPECT_EQ(text(MIN), "0");
    limit(0).max = 249;
    press_on(row(MAX), BUT_RIGHT, 3);
    EXPECT_EQ(text(MAX), "250");
    // The range checks left the minimum at 0, which would cut off the whole negative half, so wide
    // end points are put back before the output is measured.
    limit(0).min = 100;
    limit(0).max = 130;
    gui.throttle = 0;     // elevator fully down: -100 %
    run(20);
    EXPECT_EQ(Channels[0], -10000);
    gui.throttle = 5;
}

TEST_F(OutputStage, TheNegativeScaleFollowsThePositiveOneOnceSetEqualToIt)
{
    start_model();
    open_limits(0);
    press_on(row(SCALENEG), BUT_LEFT, 2);
    EXPECT_EQ(text(SCALENEG), "98");
    EXPECT_EQ(limit(0).servoscale_neg, 98);
    press_on(row(SCALENEG), BUT_RIGHT, 2);
    EXPECT_EQ(text(SCALENEG), "100");
    // A negative scale equal to the positive one is stored as 0, which means "same as the positive
    // scale". That is why three steps on Scale+ below move both rows to 103.
    EXPECT_EQ(limit(0).servoscale_neg, 0);
    press_on(row(SCALEPOS), BUT_RIGHT, 3);
    EXPECT_EQ(limit(0).servoscale, 103);
    EXPECT_EQ(text(SCALENEG), "103");
    EXPECT_EQ(limit(0).servoscale_neg, 0);
    // A different negative scale stays put.
    press_on(row(SCALENEG), BUT_RIGHT);
    // The negative scale was stepped from the shared 103 to 104 and now holds a number of its own,
    // so lowering the positive one to 102 leaves it alone.
    press_on(row(SCALEPOS), BUT_LEFT);
    EXPECT_EQ(text(SCALENEG), "104");
    EXPECT_EQ(text(SCALEPOS), "102");
    limit(0).servoscale = 1;
    limit(0).servoscale_neg = 0;
    // The positive scale stops at 1 and does not reach 0.
    press_on(row(SCALEPOS), BUT_LEFT);
    EXPECT_EQ(text(SCALEPOS), "1");
}

TEST_F(OutputStage, SubtrimIsShownInTenthsAndSpeedStepsWithinItsRange)
{
    start_model();
    open_limits(0);
    const struct {
        s16 subtrim;
        const char *text;
    } cases[] = {{0, "0.0"}, {5, "0.5"}, {-5, "-0.5"}, {-25, "-2.5"}, {123, "12.3"}, {-500, "-50.0"}, {500, "50.0"}};
    // The field counts tenths. For -5 the whole part is 0 and has no sign of its own, so the minus
    // must be added separately to give -0.5.
    for (const auto &c : cases) {
        limit(0).subtrim = c.subtrim;
        EXPECT_EQ(text(SUBTRIM), c.text);
    }
    limit(0).subtrim = 499;
    press_on(row(SUBTRIM), BUT_RIGHT, 2);
    EXPECT_EQ(limit(0).subtrim, 500);
    limit(0).subtrim = -25;
    run(20);
    // -25 tenths are -2.5 %, and at 100 units per percent the centred channel gives -250.
    EXPECT_EQ(Channels[0], -250);
    press_on(row(SPEED), BUT_RIGHT, 3);
    EXPECT_EQ(text(SPEED), "3");
    limit(0).speed = 249;
    // Two steps from 249 would give 251, so the speed stops at its upper end of 250.
    press_on(row(SPEED), BUT_RIGHT, 2);
    EXPECT_EQ(limit(0).speed, 250);
}

TEST_F(OutputStage, RevertRestoresTheLimitTheEditorWasEnteredWith)
{
    start_model();
    // A maximum other than the default of 150 shows that "Revert" restores the limit on entry and
    // not the default one.
    limit(0).max = 120;
    open_limits(0);
    // This has to be a copy, since limit(0) refers to the very record the page is about to change.
    const struct Limit before = limit(0);
    press_on(row(REVERSE), BUT_RIGHT);
    press_middle(FAILSAFE);
    GUI_SetSelected(&row(SAFETY).header);
    GUI_HandleInput(SRC_SWA1, 10000);
    press_on(row(MAX), BUT_RIGHT, 4);
    press_on(row(SPEED), BUT_RIGHT);
    // Without a real difference at this point, the equality after "Revert" would prove nothing.
    EXPECT_NE(memcmp(&before, &limit(0), sizeof(before)), 0);
    expect_golden("mixer_output_stage");
    press_on(gui_objs.u.advlimit.revert, BUT_ENTER);
    EXPECT_EQ(memcmp(&before, &limit(0), sizeof(before)), 0);
    // The rows must follow the restored record as well, so their texts are checked after the
    // bytes.
    EXPECT_EQ(text(REVERSE), "Normal");
    EXPECT_EQ(text(FAILSAFE), "Off");
    EXPECT_EQ(text(SAFETY), "None");
    EXPECT_EQ(text(MAX), "120");
    EXPECT_EQ(find_object("textselect", "Off").flags, "disabled");
}
