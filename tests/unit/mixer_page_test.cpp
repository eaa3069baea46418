// The channel list of the mixer: its rows, the channels' display names, the
// header icons, naming virtual channels and reordering whole channels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/model.h"
#include "mixer.h"
#include "mixer_pages_util.h"
#include "pages/320x240x16/advanced/mixer_page.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "pages/320x240x16/reorder_list.h"

using namespace mixer_test;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

class MixerList : public MixerPageTest {
protected:
    struct advmixer_obj &list() { return gui_objs.u.advmixer; }
    static std::string name_of(unsigned ch) { return MIXPAGE_ChanNameProtoCB(nullptr, (const void *)(uintptr_t)ch); }
};

}  // namespace

TEST_F(MixerList, WithEightOutputChannelsTheListHasEighteenRowsAndRowEightIsTheFirstVirtualChannel)
{
    start_model([](std::string s) {
        s.replace(s.find("num_channels=4"), strlen("num_channels=4"), "num_channels=8");
        return s;
    });
    open_mixer_list();
    EXPECT_EQ(list().scrollable.item_count, 18);
    GUI_ShowScrollableRowCol(&list().scrollable, 8, 0);
    EXPECT_TRUE(has_object("button", "Ch8"));
    EXPECT_TRUE(has_object("button", "Virt1"));
    // Row 7 (Ch8) stands right above row 8 (Virt1): no unused output channel between them.
    EXPECT_EQ(find_object("button", "Virt1").y - find_object("button", "Ch8").y, 24);
    EXPECT_FALSE(has_object("button", "Ch9"));
    GUI_ShowScrollableRowCol(&list().scrollable, 17, 0);
    EXPECT_TRUE(has_object("button", "Virt10"));
}

TEST_F(MixerList, ChannelDisplayNamesFollowTheProtocolsStickOrderReverseAndSwash)
{
    start_model();
    struct Case {
        const char *what;
        Protocols protocol;
        ModelType type;
        unsigned ch;
        bool reversed;
        const char *name;
    };
    const Case cases[] = {
        {"aileron first, reversed", PROTOCOL_J6PRO, MODELTYPE_PLANE, 0, true, "!1-AIL"},
        {"elevator first", PROTOCOL_DEVO, MODELTYPE_PLANE, 0, false, "1-ELE"},
        {"throttle first, fifth is the gear switch", PROTOCOL_DSM2, MODELTYPE_PLANE, 4, false, "5-SW F"},
        {"past the stick order", PROTOCOL_DEVO, MODELTYPE_PLANE, 5, true, "!Ch6"},
        {"no stick order", PROTOCOL_PPM, MODELTYPE_PLANE, 1, true, "!Ch2"},
        {"reversed beyond the channel count", PROTOCOL_PPM, MODELTYPE_PLANE, 9, true, "Ch10"},
        {"virtual channel without a swash", PROTOCOL_DEVO, MODELTYPE_HELI, 12, false, "Virt1"},
    };
    for (const Case &c : cases) {
        Model.protocol = c.protocol;
        Model.type = c.type;
        Model.num_channels = 6;
        for (struct Limit &l : Model.limits)
            l.flags = 0;
        if (c.ch < NUM_OUT_CHANNELS && c.reversed)
            Model.limits[c.ch].flags = CH_REVERSE;
        EXPECT_EQ(name_of(c.ch), c.name) << c.what;
    }

    // A helicopter with a cyclic output names the swash inputs; an airplane does not.
    Model.protocol = PROTOCOL_DEVO;
    Model.templates[5] = MIXERTEMPLATE_CYC2;
    Model.type = MODELTYPE_HELI;
    EXPECT_EQ(name_of(12), "CYC-AIL");
    EXPECT_EQ(name_of(13), "CYC-ELE");
    EXPECT_EQ(name_of(14), "CYC-COL");
    EXPECT_EQ(name_of(15), "Virt4");
    Model.type = MODELTYPE_PLANE;
    EXPECT_EQ(name_of(12), "Virt1");
    // A named virtual channel shows its name, the plain name callback too.
    strcpy(Model.virtname[1], "Flaps");
    EXPECT_EQ(name_of(13), "Flaps");
    EXPECT_STREQ(MIXPAGE_ChannelNameCB(nullptr, (const void *)13), "Flaps");
    EXPECT_STREQ(MIXPAGE_ChannelNameCB(nullptr, (const void *)0), "Ch1");
}

TEST_F(MixerList, RowsShowTemplateSourceAndTheExpoRatesSwitches)
{
    start_model();
    // Channel 2 as Expo&DR with two rates on SW A1 and SW C2; channel 3 a fixed value.
    MIXER_SetTemplate(1, MIXERTEMPLATE_EXPO_DR);
    struct Mixer rates[3] = {mixer(1, 1), mixer(1, 1, SRC_SWA1), mixer(1, 1, SRC_SWC2)};
    ASSERT_TRUE(MIXER_SetMixers(rates, 3));
    struct Mixer fixed = mixer(3, 2);
    fixed.curve.type = CURVE_FIXED;
    ASSERT_TRUE(MIXER_SetMixers(&fixed, 1));
    open_mixer_list();

    EXPECT_EQ(find_object("button", "Expo&DR").y, 68);
    const ScreenObject sw1 = find_object("label", "SW A1");
    EXPECT_EQ(sw1.x, 200);
    EXPECT_EQ(sw1.y, 68);
    EXPECT_EQ(find_object("label", "SW C2").x, 252);
    EXPECT_EQ(find_object("label", "AIL").x, 68);
    // The fixed channel's row has its template but no source.
    EXPECT_FALSE(has_object("label", "THR"));
    EXPECT_TRUE(has_object("label", "RUD"));
    expect_golden("mixer_channel_list");
}

TEST_F(MixerList, TheNameAndTemplateButtonsOpenTheOutputStageAndTheTemplateEditor)
{
    start_model();
    open_mixer_list();
    press(BUT_ENTER);     // 1-ELE, focused on entry
    EXPECT_EQ(page_line(), "page: 21 \"\" stack 0 1 3 8 21");
    EXPECT_TRUE(has_object("label", "1-ELE"));
    press(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MIXER);
    // The list reopens on the row it was left from.
    EXPECT_EQ(find_object("button", "1-ELE").flags, "selected");
    press(BUT_DOWN);      // its template
    press(BUT_ENTER);
    EXPECT_EQ(page_line(), "page: 22 \"\" stack 0 1 3 8 22");
    EXPECT_EQ(state().channel, 0);
    EXPECT_TRUE(has_object("textselect", "Simple"));
}

TEST_F(MixerList, TheHeaderIconsOpenTheChannelMonitorAndTheChannelReorder)
{
    start_model();
    open_mixer_list();
    press_on(list().testico, BUT_ENTER);
    EXPECT_EQ(page_line(), "page: 15 \"Channel monitor\" stack 0 1 3 8 15");
    press(BUT_EXIT);
    ASSERT_EQ(PAGE_GetID(), PAGEID_MIXER);
    press_on(list().reorderico, BUT_ENTER);
    EXPECT_EQ(page_line(), "page: 25 \"\" stack 0 1 3 8 25");
    // All 22 channels by display name, no inserting or removing.
    EXPECT_EQ(rl.count, 22);
    EXPECT_EQ(gui_objs.u.reorder.scrollable.item_count, 22);
    EXPECT_TRUE(has_object("label", "1-ELE"));
    EXPECT_TRUE(has_object("label", "Ch8"));
    EXPECT_FALSE(has_object("button", "Insert"));
    EXPECT_FALSE(has_object("button", "Remove"));
}

TEST_F(MixerList, AVirtualChannelIsNamedThroughTheKeyboardWhichHoldsThePage)
{
    start_model();
    open_mixer_list();
    GUI_ShowScrollableRowCol(&list().scrollable, 4, 0);
    for (int i = 0; i < 8; i++)
        press(BUT_DOWN);
    ASSERT_EQ(find_object("button", "Virt1").flags, "selected");

    press(BUT_ENTER);
    ASSERT_TRUE(has_object("keyboard", "Virt1"));
    EXPECT_EQ(PAGE_GetModal(), 1);
    // Exit leaves the keyboard without storing anything, and stays on the list.
    press(BUT_EXIT);
    EXPECT_FALSE(has_object("keyboard", "Virt1"));
    EXPECT_EQ(PAGE_GetModal(), 0);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MIXER);
    EXPECT_STREQ(Model.virtname[0], "");

    // Again: type "q" (the first key) and confirm with DONE (up, right, right).
    GUI_SetSelected(&list().name[4].header);
    press(BUT_ENTER);
    press(BUT_ENTER);
    press(BUT_UP);
    press(BUT_RIGHT);
    press(BUT_RIGHT);
    press(BUT_ENTER);
    EXPECT_EQ(PAGE_GetModal(), 0);
    EXPECT_STREQ(Model.virtname[0], "Virt1q");
    run(200);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MIXER);
    EXPECT_FALSE(has_object("keyboard", "Virt1q"));
    EXPECT_TRUE(has_object("button", "Virt1q"));

    // A name is edited from the name itself, at most nine characters.
    GUI_SetSelected(&list().name[4].header);
    press(BUT_ENTER);
    EXPECT_TRUE(has_object("keyboard", "Virt1q"));
    for (int i = 0; i < 5; i++)
        press(BUT_ENTER);
    EXPECT_TRUE(has_object("keyboard", "Virt1qqqq"));
}

TEST_F(MixerList, AVirtualChannelTakenByTheSwashIsALabelThatCannotBePressed)
{
    start_model([](std::string s) {
        s.replace(s.find("type=plane"), strlen("type=plane"), "type=heli");
        s.replace(s.find("[channel4]\ntemplate=simple"), strlen("[channel4]\ntemplate=simple"),
                  "[channel4]\ntemplate=cyclic1");
        return s;
    });
    open_mixer_list();
    GUI_ShowScrollableRowCol(&list().scrollable, 7, 0);
    const ScreenObject cyc = find_object("label", "CYC-AIL");
    EXPECT_EQ(cyc.x, 4);
    EXPECT_EQ(cyc.w, 64);
    EXPECT_EQ(cyc.h, 18);
    EXPECT_FALSE(has_object("button", "CYC-AIL"));
    EXPECT_TRUE(has_object("button", "Virt4"));
}

TEST_F(MixerList, ReorderingChannelsMovesMixersLimitsTemplatesAndNames)
{
    start_model();
    Model.limits[0].max = 120;
    Model.limits[1].flags = CH_REVERSE;
    MIXER_SetTemplate(12, MIXERTEMPLATE_SIMPLE);
    strcpy(Model.virtname[0], "Flaps");
    struct Mixer virt = mixer(SRC_AUX4, 12);
    ASSERT_TRUE(MIXER_SetMixers(&virt, 1));
    open_mixer_list();
    press_on(list().reorderico, BUT_ENTER);
    ASSERT_EQ(PAGE_GetID(), PAGEID_REORDER);
    struct reorder_obj &r = gui_objs.u.reorder;

    // Channel 1 down one place; then Virt1 copied onto the new first position.
    press_on(r.down, BUT_ENTER);
    press_on(r.value, BUT_RIGHT, 11);
    EXPECT_EQ(shown(r.value), "Flaps");
    EXPECT_EQ(shown(r.copy), "!2-AIL");
    press_on(r.apply, BUT_ENTER);
    EXPECT_EQ(rl.list[0], 13);
    EXPECT_EQ(rl.list[1], 1);
    expect_golden("mixer_channel_reorder");
    press_on(r.save, BUT_ENTER);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MIXER);

    // Position 0 now holds Virt1's mixer, template and a default limit;
    // position 1 old channel 1 (ELE) with its limit; the table is sorted.
    const struct Mixer *m = Model.mixers;
    ASSERT_EQ(m[0].src, SRC_AUX4);
    EXPECT_EQ(m[0].dest, 0);
    EXPECT_EQ(m[1].src, SRC_ELE);
    EXPECT_EQ(m[1].dest, 1);
    EXPECT_EQ(m[2].src, SRC_THR);
    EXPECT_EQ(m[2].dest, 2);
    EXPECT_EQ(m[3].src, SRC_RUD);
    EXPECT_EQ(m[3].dest, 3);
    EXPECT_EQ(m[4].src, SRC_AUX4);
    EXPECT_EQ(m[4].dest, 12);
    EXPECT_EQ(m[5].src, 0);
    EXPECT_EQ(Model.limits[0].max, 150);
    EXPECT_EQ(Model.limits[0].flags, 0);
    EXPECT_EQ(Model.limits[1].max, 120);
    EXPECT_EQ(Model.templates[0], MIXERTEMPLATE_SIMPLE);
    EXPECT_STREQ(Model.virtname[0], "Flaps");
    // Old channel 2 (AIL, reversed) is gone.
    for (const struct Mixer &x : Model.mixers)
        EXPECT_NE(x.src, SRC_AIL);
    for (const struct Limit &l : Model.limits)
        EXPECT_FALSE(l.flags & CH_REVERSE);
}

TEST_F(MixerList, AChannelReorderTheMixerTableCannotHoldChangesNothing)
{
    start_model();
    MIXER_SetTemplate(0, MIXERTEMPLATE_COMPLEX);
    struct Mixer many[10];
    for (struct Mixer &x : many)
        x = mixer(SRC_AIL, 0);
    ASSERT_TRUE(MIXER_SetMixers(many, 10));
    open_mixer_list();
    press_on(list().reorderico, BUT_ENTER);
    ASSERT_EQ(PAGE_GetID(), PAGEID_REORDER);
    // Channel 1 (ten mixers) onto nine places: 90 mixers plus the others.
    for (unsigned j = 1; j < 9; j++)
        rl.list[j] = 1;
    struct Model before = Model;
    CaptureStdout();
    press_on(gui_objs.u.reorder.save, BUT_ENTER);
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("Need 90 free mixers, but only 88 are available\n"), std::string::npos) << out;
    EXPECT_EQ(memcmp(&before, &Model, sizeof(Model)), 0);
}
