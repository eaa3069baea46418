// The template editor: loading a channel, keeping the working mixers in step
// with the template, the source rule, the three bodies, the previews, the
// mixer reorder, and what "Ok" stores.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/model.h"
#include "curves.h"
#include "gui/gui.h"
#include "mixer.h"
#include "mixer_pages_util.h"
#include "pages/320x240x16/advanced/mixer_page.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "pages/320x240x16/reorder_list.h"
#include "target/common/emu/emu.h"

using namespace mixer_test;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Drives the template editor through real key, touch and input events. Edits are checked at two
// levels: state() holds the working mixers while the page is open, and model_mixers() reads what
// has reached Model. A test calls start_model first, because the fixture itself does not start the
// page system.
class TemplateEditor : public MixerPageTest {
protected:
    // The template editor of channel ch (0..11: row ch of the list) by its template button.
    void open_template(unsigned ch)
    {
        // open_mixer_list walks by keys from the main page, so this helper suits the first opening
        // only. Tests that are already back on the list press tmpl[ch] directly.
        open_mixer_list();
        press_on(gui_objs.u.advmixer.tmpl[ch], BUT_ENTER);
        // A failed ASSERT returns from this helper only, so the calling test still runs on and may
        // report follow-up failures.
        ASSERT_EQ(PAGE_GetID(), PAGEID_MIXTEMPL);
    }
    // Steps the template selector to t.
    void choose_template(const char *name)
    {
        // shown() returns a std::string, so the comparison is by text and the loop ends without a
        // key press if the name already shows. Going right and then left finds the template from
        // either side of the current one, with seven steps as the bound in each direction.
        for (int i = 0; i < 7 && shown(tmpl().tmpl) != name; i++)
            press_on(tmpl().tmpl, BUT_RIGHT);
        for (int i = 0; i < 7 && shown(tmpl().tmpl) != name; i++)
            press_on(tmpl().tmpl, BUT_LEFT);
        ASSERT_EQ(shown(tmpl().tmpl), name);
    }
    // Picks a source for a focused source selector by moving that input.
    void pick(guiTextSelect_t &sel, u8 src)
    {
        // The selection has to come first, since the moved input is meant for the selector that
        // has the focus. 10000 is full deflection, 100 % in channel units.
        GUI_SetSelected(&sel.header);
        GUI_HandleInput(src, 10000);
    }
    void press_ok() { press_on(gui_objs.page.ok, BUT_ENTER); }
    void press_cancel() { press_on(gui_objs.page.cancel, BUT_ENTER); }
    // The used mixers of channel ch in the model.
    std::vector<struct Mixer> model_mixers(unsigned ch)
    {
        std::vector<struct Mixer> out;
        // Masking with 0x7f drops the SRC_INVERT bit, so only a slot whose source number is 0
        // counts as unused. The result keeps the table's order, which lets tests index rates and
        // mixers by position.
        for (const struct Mixer &m : Model.mixers)
            if ((m.src & 0x7f) && m.dest == ch)
                out.push_back(m);
        return out;
    }
    // Tests the flags instead of searching by text, so it can tell apart widgets that show the
    // same text or none. A widget counts as visible only if it is in use and not hidden.
    bool visible(guiObject_t *obj) { return (obj->flags & OBJFLAG_USED) && !(obj->flags & OBJFLAG_HIDDEN); }
    // Passing &w.header selects the pointer overload above, because that temporary pointer cannot
    // bind to W&. The call therefore does not recurse.
    template <typename W>
    bool visible(W &w) { return visible(&w.header); }
};

}  // namespace

TEST_F(TemplateEditor, OkStoresTheWorkingMixersAndCancelDropsThem)
{
    start_model();
    open_template(0);
    EXPECT_TRUE(has_object("label", "1-ELE"));
    EXPECT_EQ(shown(tmpl().src), "ELE");
    press_on(tmpl().scale[0], BUT_LEFT, 10);
    press_on(tmpl().offset, BUT_RIGHT, 3);
    EXPECT_EQ(shown(tmpl().scale[0]), "90");
    EXPECT_EQ(shown(tmpl().offset), "3");
    press_cancel();
    EXPECT_EQ(PAGE_GetID(), PAGEID_MIXER);
    // One used mixer at 100 shows that the edits to 90 and 3 lived only in the working copy.
    ASSERT_EQ(model_mixers(0).size(), 1u);
    EXPECT_EQ(model_mixers(0)[0].scalar, 100);

    // The editor loads the channel from Model again. Ten steps down therefore give 90 once more;
    // had the cancelled edit survived, they would end at 80.
    press_on(gui_objs.u.advmixer.tmpl[0], BUT_ENTER);
    press_on(tmpl().scale[0], BUT_LEFT, 10);
    press_on(tmpl().offset, BUT_RIGHT, 3);
    press_ok();
    EXPECT_EQ(PAGE_GetID(), PAGEID_MIXER);
    ASSERT_EQ(model_mixers(0).size(), 1u);
    EXPECT_EQ(model_mixers(0)[0].scalar, 90);
    EXPECT_EQ(model_mixers(0)[0].offset, 3);
    // Time has to pass before Channels holds a value computed from the stored mixer: 0 * 90 % + 3
    // % of 10000 = 300.
    run(20);
    EXPECT_EQ(Channels[0], 300);      // sticks centred: only the offset
}

TEST_F(TemplateEditor, ExitLeavesTheEditorWithoutSaving)
{
    start_model();
    open_template(1);
    press_on(tmpl().scale[0], BUT_LEFT);
    press(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MIXER);
    // The single step had made the working scale 99, so 100 here proves that Exit stored nothing.
    EXPECT_EQ(model_mixers(1)[0].scalar, 100);
}

TEST_F(TemplateEditor, SimpleWithAFixedCurveDisablesTheSourceWhichShowsNone)
{
    start_model();
    open_template(0);
    press_on(tmpl().curve[0], BUT_RIGHT);
    EXPECT_EQ(shown(tmpl().curve[0]), "Fixed");
    EXPECT_EQ(shown(tmpl().src), "None");
    // The search is by shown text, so it finds the source selector through its "None"; the
    // template selector shows "Simple" at this point.
    EXPECT_EQ(find_object("textselect", "None").flags, "disabled");
    // Stepping a disabled source changes nothing; the source is kept for when it matters again.
    press_on(tmpl().src, BUT_RIGHT);
    // "None" is only what the selector displays. The working mixer still holds SRC_ELE, which is
    // why stepping the curve back brings "ELE" up again.
    EXPECT_EQ(state().mixer[0].src, SRC_ELE);
    press_on(tmpl().curve[0], BUT_LEFT);
    EXPECT_EQ(shown(tmpl().src), "ELE");
    EXPECT_FALSE(has_object("textselect", "None"));
}

TEST_F(TemplateEditor, TheSourceSelectorStepsPicksAMovedInputAndTogglesInversionOnPress)
{
    start_model();
    open_template(0);
    // One step goes from source 2 (ELE) to source 3 (THR).
    press_on(tmpl().src, BUT_RIGHT);
    EXPECT_EQ(shown(tmpl().src), "THR");
    pick(tmpl().src, SRC_SWB1);
    EXPECT_EQ(shown(tmpl().src), "SW B1");
    // Enter starts editing, a second enter presses the middle: inverted.
    press(BUT_ENTER);
    // The focus stays on the source selector after pick, so plain presses reach it.
    press(BUT_ENTER);
    EXPECT_EQ(shown(tmpl().src), "!SW B1");
    // Inversion is the top bit of the source byte: 12 | 0x80 = 140. Code that compares source
    // numbers has to mask it off first.
    EXPECT_EQ(state().mixer[0].src, SRC_SWB1 | SRC_INVERT);
}

TEST_F(TemplateEditor, ExpoAndDRRatesLinkToTheHighRatesCurveUntilUnlinked)
{
    start_model();
    open_template(0);
    choose_template("Expo&DR");
    // Only the high rate without switches.
    EXPECT_FALSE(visible(tmpl().rate[0]));
    EXPECT_FALSE(visible(tmpl().graph[1]));
    // Setting the switch is what creates the second working mixer. It takes over the high rate's
    // source, and its row and preview appear while those of the low rate stay hidden.
    pick(tmpl().sw[0], SRC_SWA1);
    EXPECT_EQ(shown(tmpl().sw[0]), "SW A1");
    EXPECT_EQ(state().num_mixers, 2);
    EXPECT_EQ(state().mixer[1].src, SRC_ELE);
    EXPECT_TRUE(visible(tmpl().rate[0]));
    EXPECT_TRUE(visible(tmpl().linked[0]));
    EXPECT_FALSE(visible(tmpl().curve[1]));
    EXPECT_TRUE(visible(tmpl().scale[1]));
    EXPECT_TRUE(visible(tmpl().graph[1]));
    EXPECT_FALSE(visible(tmpl().graph[2]));

    // Linked: the mid rate takes every change of the high rate's curve.
    press_on(tmpl().curve[0], BUT_RIGHT, 7);
    EXPECT_EQ(shown(tmpl().curve[0]), "EXPO 0");
    EXPECT_EQ(CURVE_TYPE(&state().mixer[1].curve), CURVE_EXPO);
    // Linking copies the whole struct Curve, points included, so the bytes are compared and not
    // just the type.
    EXPECT_EQ(memcmp(&state().mixer[1].curve, &state().mixer[0].curve, sizeof(struct Curve)), 0);

    // Unlinked: the mid rate keeps the copy and shows its own curve selector.
    press_on(tmpl().rate[0], BUT_ENTER);
    // Bit 0 of link_curves belongs to the mid rate and is set while it is linked; rate[0] toggles
    // it.
    EXPECT_EQ(state().link_curves & 1, 0);
    EXPECT_FALSE(visible(tmpl().linked[0]));
    EXPECT_TRUE(visible(tmpl().curve[1]));
    EXPECT_EQ(shown(tmpl().curve[1]), "EXPO 0");
    // This step separates the two curves: the high rate moves on to Deadband while the mid rate
    // must stay at EXPO.
    press_on(tmpl().curve[0], BUT_RIGHT);
    EXPECT_EQ(shown(tmpl().curve[0]), "Deadband");
    EXPECT_EQ(CURVE_TYPE(&state().mixer[1].curve), CURVE_EXPO);
    // Linking again copies the high rate's curve at once.
    press_on(tmpl().rate[0], BUT_ENTER);
    EXPECT_EQ(CURVE_TYPE(&state().mixer[1].curve), CURVE_DEADBAND);

    // Scale is not part of the link. Two steps lower only the mid rate, from 100 to 98.
    press_on(tmpl().scale[1], BUT_LEFT, 2);
    press_ok();
    const std::vector<struct Mixer> saved = model_mixers(0);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(Model.templates[0], MIXERTEMPLATE_EXPO_DR);
    EXPECT_EQ(saved[0].sw, 0);
    EXPECT_EQ(saved[1].sw, SRC_SWA1);
    EXPECT_EQ(saved[1].src, SRC_ELE);
    EXPECT_EQ(saved[1].scalar, 98);
}

TEST_F(TemplateEditor, ExpoAndDROpensWithTheRatesLinkedOnlyWhereTheirCurvesEqualTheHighRates)
{
    start_model();
    MIXER_SetTemplate(1, MIXERTEMPLATE_EXPO_DR);
    // The order is high, mid, low rate; the high rate has no switch, and the other two carry
    // theirs in sw.
    struct Mixer rates[3] = {mixer(SRC_AIL, 1), mixer(SRC_AIL, 1, SRC_SWA1), mixer(SRC_AIL, 1, SRC_SWC2)};
    rates[0].curve.type = CURVE_EXPO;
    rates[0].curve.points[0] = 30;
    rates[1].curve = rates[0].curve;
    // The low rate has the same curve type as the high rate but point 60 instead of 30, so a
    // comparison of types alone would link it by mistake.
    rates[2].curve.type = CURVE_EXPO;
    rates[2].curve.points[0] = 60;
    ASSERT_TRUE(MIXER_SetMixers(rates, 3));
    open_template(1);
    // Mask 3 covers both rates: bit 0 (mid) is set because its curve is equal, bit 1 (low) is
    // clear because its points differ.
    EXPECT_EQ(state().link_curves & 3, 1);
    EXPECT_TRUE(visible(tmpl().linked[0]));
    EXPECT_TRUE(visible(tmpl().curve[2]));
    EXPECT_EQ(shown(tmpl().curve[2]), "EXPO 60");
    EXPECT_EQ(shown(tmpl().sw[1]), "SW C2");
    expect_golden("mixer_template_expo");
}

TEST_F(TemplateEditor, ExpoAndDRWithOnlyTheLowRatesSwitchKeepsTheLowRate)
{
    start_model();
    open_template(0);
    choose_template("Expo&DR");
    // sw[1], rate[1] and curve[2] belong to the low rate. The mid rate has no switch here, so only
    // two mixers are in use.
    pick(tmpl().sw[1], SRC_SWC1);
    press_on(tmpl().rate[1], BUT_ENTER);     // its own curve
    // Unlinking left a copy of the 1-to-1 curve, and one step right from there is Fixed.
    press_on(tmpl().curve[2], BUT_RIGHT);
    EXPECT_EQ(state().num_mixers, 2);
    press_ok();
    const std::vector<struct Mixer> saved = model_mixers(0);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].sw, 0);
    // With no mid rate to store, the low rate follows directly behind the high rate, at index 1.
    EXPECT_EQ(saved[1].sw, SRC_SWC1);
    EXPECT_EQ(saved[1].src, SRC_ELE);
    EXPECT_EQ(CURVE_TYPE(&saved[1].curve), CURVE_FIXED);
    // The low rate acts while its switch is on.
    gui.ail_dr = 1;
    // The fixed curve at scale 100 gives 10000 whatever the stick does. With the switch off again,
    // the high rate follows the centred elevator and gives 0.
    run(20);
    EXPECT_EQ(Channels[0], 10000);
    gui.ail_dr = 0;
    run(20);
    EXPECT_EQ(Channels[0], 0);
}

TEST_F(TemplateEditor, ComplexMixersCannotBeLoweredBelowTheMixerShown)
{
    start_model();
    open_template(0);
    choose_template("Complex");
    EXPECT_EQ(shown(tmpl().nummix), "1");
    press_on(tmpl().nummix, BUT_RIGHT, 2);
    EXPECT_EQ(shown(tmpl().nummix), "3");
    EXPECT_EQ(state().mixer[2].src, 1);       // the new last mixer has a source
    press_on(tmpl().page, BUT_RIGHT, 2);
    EXPECT_EQ(shown(tmpl().page), "3");
    // cur_mixer points into the working array, so the source and curve selectors edit the third
    // mixer in place.
    EXPECT_EQ(state().cur_mixer, &state().mixer[2]);
    EXPECT_EQ(shown(tmpl().src), "AIL");
    // Mixer 3 is on show, so both steps down are refused and the count stays 3. Once the page has
    // gone back to 2, the same two steps lower the count by one and stop at 2.
    press_on(tmpl().nummix, BUT_LEFT, 2);
    EXPECT_EQ(shown(tmpl().nummix), "3");
    press_on(tmpl().page, BUT_LEFT);
    press_on(tmpl().nummix, BUT_LEFT, 2);
    EXPECT_EQ(shown(tmpl().nummix), "2");
    EXPECT_EQ(shown(tmpl().page), "2");
    // The page is bounded by the mixer count, so it cannot step past mixer 2.
    press_on(tmpl().page, BUT_RIGHT);
    EXPECT_EQ(shown(tmpl().page), "2");
}

TEST_F(TemplateEditor, ComplexBarShowsTheChannelAsItWouldComeOut)
{
    start_model();
    // The limit is set before the editor opens, so that the editor starts out with 30 in its own
    // copy, state().limit.
    Model.limits[0].max = 30;
    open_template(0);
    choose_template("Complex");
    press_on(tmpl().nummix, BUT_RIGHT);
    press_on(tmpl().page, BUT_RIGHT);
    // Mixer 2: a fixed 40 % added to the channel.
    press_on(tmpl().curve[0], BUT_RIGHT);
    EXPECT_EQ(shown(tmpl().curve[0]), "Fixed");
    // Sixty steps down from 100 leave 40.
    press_on(tmpl().scale[0], BUT_LEFT, 60);
    EXPECT_EQ(shown(tmpl().scale[0]), "40");
    press_on(tmpl().mux, BUT_RIGHT, 2);
    EXPECT_EQ(shown(tmpl().mux), "add");
    // Elevator at 40 %: 4000 + 4000, limited to 30 %.
    gui.throttle = 7;      // mode 2: the left vertical stick is the elevator
    // Calculating the channels and calling the page event by hand updates the bar at once, without
    // running the clock.
    MIXER_CalcChannels();
    PAGE_MixTemplateEvent();
    EXPECT_EQ(find_object("bargraph", "3000").x, 164);
    // The limit exists twice while the editor is open, in Model and in the editor's copy. Both are
    // raised to 150, so 4000 + 4000 = 8000 now passes uncut.
    Model.limits[0].max = 150;
    state().limit.max = 150;
    EXPECT_TRUE(has_object("bargraph", "8000"));
    expect_golden("mixer_template_complex");
    press_ok();
    run(20);
    EXPECT_EQ(Channels[0], 8000);
    // gui is global emulator state outside this fixture, so the stick is put back to its centre
    // value, 5.
    gui.throttle = 5;
}

TEST_F(TemplateEditor, TheTrimToggleBelongsToTheMixerShownAndNeedsATrimOnItsSource)
{
    start_model();
    open_template(0);
    choose_template("Complex");
    // Bit 0x10 of the mixer's flags is what the toggle changes. It is set at the start, and
    // pressing the button clears it and turns the text to "No Trim".
    EXPECT_EQ(state().mixer[0].flags & 0x10, 0x10);
    press_on(tmpl().trim, BUT_ENTER);
    EXPECT_EQ(state().mixer[0].flags & 0x10, 0);
    EXPECT_TRUE(has_object("button", "No Trim"));
    // A switch has no trim, so the button is hidden; choosing the rudder, which has one, brings it
    // back.
    pick(tmpl().src, SRC_SWA1);
    EXPECT_FALSE(visible(tmpl().trim));
    pick(tmpl().src, SRC_RUD);
    EXPECT_TRUE(visible(tmpl().trim));
}

TEST_F(TemplateEditor, AFullMixerTableStoresTheTemplateButKeepsTheChannelsMixers)
{
    start_model();
    // Channel 2 as Complex with mixers up to the table's capacity.
    MIXER_SetTemplate(1, MIXERTEMPLATE_COMPLEX);
    unsigned used = 0;
    for (const struct Mixer &m : Model.mixers)
        used += (m.src & 0x7f) != 0;
    // Filling from index used assumes that the used slots stand at the front of the table.
    // Afterwards every slot is taken, and channel 1 owns exactly one of them.
    for (unsigned i = used; i < NUM_MIXERS; i++)
        Model.mixers[i] = mixer(SRC_AIL, 1);
    MIXER_SetMixers(Model.mixers, 0);
    open_template(0);
    choose_template("Expo&DR");
    pick(tmpl().sw[0], SRC_SWA1);
    pick(tmpl().sw[1], SRC_SWC2);
    // Capturing starts right before the save, so the text checked below comes from that save
    // alone.
    CaptureStdout();
    press_ok();
    const std::string out = GetCapturedStdout();
    // The save needs three slots, for the high rate and two switched rates. The one available is
    // the channel's own, which its new mixers may replace.
    EXPECT_NE(out.find("Need 3 free mixers, but only 1 are available\n"), std::string::npos) << out;
    EXPECT_EQ(Model.templates[0], MIXERTEMPLATE_EXPO_DR);
    const std::vector<struct Mixer> kept = model_mixers(0);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].src, SRC_ELE);
    EXPECT_EQ(kept[0].sw, 0);
}

TEST_F(TemplateEditor, TheTemplateChoiceDependsOnTheModelType)
{
    start_model();
    open_template(0);
    // Five steps from Simple end at Complex on an airplane, while the same five reach Cyclic3 on a
    // helicopter. The selector stops at its last choice and does not wrap.
    press_on(tmpl().tmpl, BUT_RIGHT, 5);
    EXPECT_EQ(shown(tmpl().tmpl), "Complex");
    press_cancel();
    Model.type = MODELTYPE_HELI;
    press_on(gui_objs.u.advmixer.tmpl[0], BUT_ENTER);
    press_on(tmpl().tmpl, BUT_RIGHT, 5);
    EXPECT_EQ(shown(tmpl().tmpl), "Cyclic3");
    // A cyclic template has no body and stores no mixers.
    EXPECT_EQ(state().num_mixers, 0);
    EXPECT_FALSE(has_object("label", "Src"));
    press_ok();
    EXPECT_EQ(Model.templates[0], MIXERTEMPLATE_CYC3);
    // The channel had one Simple mixer before; storing a cyclic template removes it.
    EXPECT_TRUE(model_mixers(0).empty());
    // Opened on an airplane, a cyclic template becomes None.
    Model.type = MODELTYPE_PLANE;
    press_on(gui_objs.u.advmixer.tmpl[0], BUT_ENTER);
    // Model still holds the cyclic template here, since only the editor's working choice has
    // become None.
    EXPECT_EQ(shown(tmpl().tmpl), "None");
}

TEST_F(TemplateEditor, PreviewsAreRedrawnOnlyWhenAnInputMoved)
{
    start_model();
    open_template(0);
    run(300);
    // Drawing the screen clears the pending redraws. The ASSERT below makes sure of this, as the
    // later checks would mean nothing if the graph were already marked.
    GUI_RefreshScreen();
    ASSERT_FALSE(GUI_ObjectNeedsRedraw(&tmpl().graph[0].header));
    PAGE_MixTemplateEvent();
    EXPECT_FALSE(GUI_ObjectNeedsRedraw(&tmpl().graph[0].header));
    // Each stick step away from 5 is worth 2000, so 8 gives (8 - 5) * 2000 = 6000. With a 1-to-1
    // curve, scale 100 and no offset, y equals x.
    gui.throttle = 8;
    MIXER_CalcChannels();
    PAGE_MixTemplateEvent();
    EXPECT_TRUE(GUI_ObjectNeedsRedraw(&tmpl().graph[0].header));
    // The marker stands at the elevator's value, on the curve.
    s32 x = 0, y = 0;
    ASSERT_TRUE(tmpl().graph[0].point_cb(&x, &y, 0, tmpl().graph[0].cb_data));
    EXPECT_EQ(x, 6000);
    EXPECT_EQ(y, 6000);
    // Index 1 returns false, which ends the list of markers: this preview has just one.
    EXPECT_FALSE(tmpl().graph[0].point_cb(&x, &y, 1, tmpl().graph[0].cb_data));
    gui.throttle = 5;
}

TEST_F(TemplateEditor, PreviewDrawsTheMixerWithInvertedSourceScaleAndOffsetClamped)
{
    start_model();
    open_template(0);
    press_on(tmpl().offset, BUT_RIGHT, 10);     // +10 %
    guiXYGraph_t &g = tmpl().graph[0];
    // 5000 at 100 % plus the offset of 1000 gives 6000. With the source inverted below, -5000 +
    // 1000 gives -4000.
    EXPECT_EQ(g.CallBack(5000, g.cb_data), 6000);
    state().mixer[0].src |= SRC_INVERT;
    EXPECT_EQ(g.CallBack(5000, g.cb_data), -4000);
    state().mixer[0].scalar = 125;
    // Inverted, -10000 becomes 10000; times 1.25 plus 1000 that is 13500, which is cut to 12500.
    // The graph's y range ends at the same value, so a clamped curve still fits.
    EXPECT_EQ(g.CallBack(-10000, g.cb_data), 12500);
    EXPECT_EQ(g.min_y, -12500);
    EXPECT_EQ(g.max_y, 12500);
    EXPECT_EQ(g.grid_y, 2500);
}

TEST_F(TemplateEditor, ThePagePressReordersTheMixersAndTheMixerShownFollowsItsMixer)
{
    start_model();
    MIXER_SetTemplate(0, MIXERTEMPLATE_COMPLEX);
    struct Mixer three[3] = {mixer(SRC_AIL, 0), mixer(SRC_ELE, 0), mixer(SRC_THR, 0)};
    ASSERT_TRUE(MIXER_SetMixers(three, 3));
    open_template(0);
    press_on(tmpl().page, BUT_RIGHT);
    EXPECT_EQ(shown(tmpl().src), "ELE");
    press(BUT_ENTER);
    // The first enter starts editing the page selector and the second one presses it, which opens
    // the reorder page.
    press(BUT_ENTER);
    ASSERT_EQ(PAGE_GetID(), PAGEID_REORDER);
    EXPECT_TRUE(has_object("label", "Mixer 1"));
    EXPECT_TRUE(has_object("label", "Mixer 3"));
    EXPECT_EQ(shown(gui_objs.u.reorder.value), "Mixer 2");
    // The new entry goes in before the selected Mixer 2. That mixer, ELE, becomes number 3, and
    // the page shown moves from 2 to 3 with it.
    press_on(gui_objs.u.reorder.insert, BUT_ENTER);
    EXPECT_TRUE(has_object("label", "New"));
    press_on(gui_objs.u.reorder.save, BUT_ENTER);
    ASSERT_EQ(PAGE_GetID(), PAGEID_MIXTEMPL);
    EXPECT_EQ(shown(tmpl().nummix), "4");
    EXPECT_EQ(shown(tmpl().page), "3");
    EXPECT_EQ(shown(tmpl().src), "ELE");
    // An inserted mixer gets source 1, so it counts as used and is stored, but its scale of 0
    // keeps it from adding anything until it is edited.
    EXPECT_EQ(state().mixer[1].src, 1);
    EXPECT_EQ(state().mixer[1].scalar, 0);
    EXPECT_EQ(state().mixer[1].dest, 0);
    press_ok();
    const std::vector<struct Mixer> saved = model_mixers(0);
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_EQ(saved[0].src, SRC_AIL);
    EXPECT_EQ(saved[1].src, SRC_AIL);
    EXPECT_EQ(saved[2].src, SRC_ELE);
    EXPECT_EQ(saved[3].src, SRC_THR);
}

TEST_F(TemplateEditor, TheCurveSelectorPressOpensTheCurveEditorOnlyForAnEditableCurve)
{
    start_model();
    open_template(0);
    press_on(tmpl().curve[0], BUT_ENTER, 2);    // 1-to-1 has nothing to edit
    EXPECT_EQ(PAGE_GetID(), PAGEID_MIXTEMPL);
    press_on(tmpl().curve[0], BUT_RIGHT, 9);
    EXPECT_EQ(shown(tmpl().curve[0]), "3 Point");
    press(BUT_ENTER);
    press(BUT_ENTER);
    // The template editor (22) stays on the stack below the curve editor (23), so leaving the
    // curve returns to it.
    EXPECT_EQ(page_line(), "page: 23 \"\" stack 0 1 3 8 22 23");
    // The curve editor works on the working mixer's curve, not on the one in Model.
    EXPECT_EQ(state().edit.curveptr, &state().mixer[0].curve);
}

TEST_F(TemplateEditor, TouchingAPreviewOpensTheCurveEditorForAnEditableCurve)
{
    start_model();
    open_template(0);
    // (236, 130) is the centre of the preview box: 176 + 120 / 2 and 55 + 150 / 2.
    touch(236, 130);           // the Simple preview, its curve 1-to-1: nothing to edit
    EXPECT_EQ(PAGE_GetID(), PAGEID_MIXTEMPL);
    press_on(tmpl().curve[0], BUT_RIGHT, 7);
    EXPECT_EQ(shown(tmpl().curve[0]), "EXPO 0");
    touch(236, 130);
    EXPECT_EQ(page_line(), "page: 23 \"\" stack 0 1 3 8 22 23");
    EXPECT_TRUE(has_object("textselect", "Symmetric"));
    // Letting time pass shows that the touch does not also close the page it has just opened.
    run(200);
    EXPECT_EQ(PAGE_GetID(), PAGEID_EDITCURVE);
}

TEST_F(TemplateEditor, SimpleShowsSourceCurveScaleAndOffsetBesideItsPreviewAndNoneShowsNoBody)
{
    start_model();
    open_template(0);
    const struct {
        const char *label;
        int y;
    } rows[] = {{"Src", 60}, {"Curve", 100}, {"Scale", 140}, {"Offset", 180}};
    for (const auto &r : rows) {
        const ScreenObject l = find_object("label", r.label);
        EXPECT_EQ(l.x, 4);
        EXPECT_EQ(l.y, r.y);
    }
    EXPECT_EQ(tmpl().src.header.box.x, 56);
    EXPECT_EQ(tmpl().offset.header.box.y, 180);
    const guiBox &g = tmpl().graph[0].header.box;
    EXPECT_EQ(g.x, 176);
    EXPECT_EQ(g.y, 55);
    EXPECT_EQ(g.width, 120);
    EXPECT_EQ(g.height, 150);
    EXPECT_EQ(find_object("textselect", "Simple").x, 56);
    EXPECT_EQ(find_object("button", "Cancel").x, 160);
    EXPECT_EQ(find_object("button", "Ok").x, 264);
    // The golden picture has to be taken before the template changes to None, which removes the
    // whole body.
    expect_golden("mixer_template_simple");
    choose_template("None");
    EXPECT_FALSE(has_object("label", "Src"));
    EXPECT_TRUE(has_object("button", "Ok"));
}

TEST_F(TemplateEditor, EnteredAsAQuickPageTheMixerEditorsShowNothingAndChangeNothing)
{
    start_model();
    // A reorder session that was cancelled leaves nothing behind.
    open_mixer_list();
    press_on(gui_objs.u.advmixer.reorderico, BUT_ENTER);
    ASSERT_EQ(PAGE_GetID(), PAGEID_REORDER);
    press(BUT_EXIT);
    press_on(gui_objs.u.advmixer.tmpl[0], BUT_ENTER);
    ASSERT_EQ(PAGE_GetID(), PAGEID_MIXTEMPL);
    // A long exit goes straight to the main page, past the list, so the template editor is left
    // without Ok or Cancel.
    long_press(BUT_EXIT);
    ASSERT_EQ(PAGE_GetID(), PAGEID_MAIN);

    const struct Model before = Model;
    for (PageID id : {PAGEID_MIXTEMPL, PAGEID_EDITCURVE, PAGEID_REORDER}) {
        // The pages are entered directly, without the editor that normally prepares their data, so
        // they must cope with having no channel, curve or list to work on.
        PAGE_ChangeByID(id, 0);
        ASSERT_EQ(PAGE_GetID(), id);
        run(300);
        for (int b : {BUT_ENTER, BUT_RIGHT, BUT_DOWN, BUT_ENTER, BUT_RIGHT, BUT_LEFT, BUT_ENTER})
            press(b);
        // The reorder page still builds its controls, with an empty list, and is left through its
        // save button. The two editors create no objects and are left with exit.
        if (id == PAGEID_REORDER) {
            EXPECT_EQ(gui_objs.u.reorder.scrollable.item_count, 0);
            press_on(gui_objs.u.reorder.save, BUT_ENTER);
        } else {
            EXPECT_TRUE(objects().empty()) << id;
            press(BUT_EXIT);
        }
        // Each round has to end on the main page, because the next one starts from there.
        EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN) << id;
    }
    EXPECT_EQ(memcmp(&before, &Model, sizeof(Model)), 0);
}
