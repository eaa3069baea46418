// The trim list and the trim editor: the step selector's order and texts, the
// switch-type steps, the editor's selectors and what Ok and exit store.
#include <gtest/gtest.h>

#include <string>

#include "config/model.h"
#include "config/tx.h"
#include "pages/320x240x16/pages.h"
#include "support/page_harness.h"
#include "target/common/emu/emu.h"

using namespace page_test;

namespace {

// Step codes of the switch types.
constexpr u8 ONOFF = 191;
// These codes lie above the step sizes, which run from 1 (0.1) to 190 (100), yet the selector
// shows the three switch types first. Its position therefore does not follow the numeric code.
constexpr u8 TOGGLE = 192;
constexpr u8 MOMENTARY = 193;
// Editor rows.
constexpr int SRC_Y = 80;
constexpr int STEP_Y = 104;
constexpr int NEG_Y = 128;
constexpr int POS_Y = 152;
constexpr int SW_Y = 176;

// Fixture that drives both pages through key presses and reads the result from the drawn objects,
// found by kind and position. Model.trims is set before a page opens and compared afterwards.
class TrimPage : public PageTest {
protected:
    void open_list()
    {
        PAGE_PushByID(PAGEID_TRIM, 0);
        run(100);
    }
    // The editor is pushed on top of the list, as it is when opened from a row, so leaving it
    // takes one Exit to the list and a second to close that. trim is the zero-based index into
    // Model.trims.
    void open_editor(int trim)
    {
        PAGE_PushByID(PAGEID_TRIM, 0);
        PAGE_PushByID(PAGEID_TRIMEDIT, trim);
        run(100);
    }
    ScreenObject at(const std::string &kind, int x, int y)
    {
        for (const ScreenObject &o : objects())
            if (o.kind == kind && o.x == x && o.y == y)
                return o;
        // Stands for "no such object". The text "-" makes a comparison with a real text fail and
        // also lets a test check that a position is empty.
        return ScreenObject{"-", 0, 0, 0, 0, "-", "-"};
    }
    std::string text_at(const std::string &kind, int x, int y) { return at(kind, x, y).text; }
    // A selector that is not found has the flags "-" and so reads as enabled.
    bool disabled(int y) { return at("textselect", 160, y).flags.find("disabled") != std::string::npos; }
    // Moves the focus down to the selector at (x, y).
    void focus_select(int x, int y)
    {
        // Moves down only, at most 16 presses, so a row that cannot be reached ends in the
        // assertion below rather than in an endless loop. The tests visit the editor's rows from
        // top to bottom.
        for (int i = 0; i < 16 && at("textselect", x, y).flags.find("selected") == std::string::npos; i++)
            press(BUT_DOWN);
        // A fatal assertion in a helper leaves just the helper; the calling test goes on and
        // reports its own mismatches too.
        ASSERT_NE(at("textselect", x, y).flags.find("selected"), std::string::npos) << x << "," << y;
    }
    void focus_editor(int y) { focus_select(160, y); }
};

}  // namespace

TEST_F(TrimPage, ListShowsColumnTitlesAndSevenOfTheTenTrims)
{
    start_quiet();
    open_list();
    EXPECT_EQ(page_line(), "page: 11 \"Trims\" stack 0 11");
    const struct {
        const char *text;
        int x, w;
    } titles[] = {{"Input", 4, 64}, {"Trim -", 72, 64}, {"Trim +", 134, 64}, {"Trim Step", 196, 108}};
    for (const auto &t : titles) {
        ScreenObject o = at("label", t.x, 40);
        EXPECT_EQ(o.text, t.text);
        EXPECT_EQ(o.w, t.w);
        EXPECT_EQ(o.h, 15);
    }
    // Model 1: LEFT_V is the throttle in mode 2.
    EXPECT_EQ(text_at("button", 4, 64), "THR");
    EXPECT_EQ(text_at("label", 78, 64), "TRIMLV-");
    EXPECT_EQ(text_at("label", 140, 64), "TRIMLV+");
    EXPECT_EQ(text_at("textselect", 202, 64), "0.1");
    // Rows are 24 pixels apart starting at y 64, so y 136 is Model.trims[3] and y 208 is the
    // seventh and last visible row.
    EXPECT_EQ(text_at("button", 4, 136), "AIL");
    EXPECT_EQ(text_at("button", 4, 208), "None");
    // There is no button at the eighth position, so at() returns its placeholder text.
    EXPECT_EQ(text_at("button", 4, 232), "-") << "seven rows on screen";
    EXPECT_EQ(selected_text(), "THR");
}

// Selector positions: On/Off, Toggle, Momentary, then the step sizes 0.1 to
// 9.9 and 10 to 100; stepping stops at both ends.
TEST_F(TrimPage, StepSelectorRunsFromOnOffThroughTheSwitchTypesToTheSizes)
{
    // Codes 1 to 99 are tenths, so 15 is 1.5 and one step right gives 1.6. From 100 on the size is
    // the code minus 90: 100 shows 10, 143 shows 53 and 190 shows 100. The rows cover both ends,
    // the seam between switch types and sizes, and the seam between tenths and whole numbers.
    const struct {
        u8 step;
        int dir;        // -1 left, 1 right, 2 held right
        u8 after;
        const char *shown;
    } cases[] = {
        {ONOFF, -1, ONOFF, "On/Off"},
        {ONOFF, 1, TOGGLE, "Toggle"},
        {TOGGLE, 1, MOMENTARY, "Momentary"},
        {MOMENTARY, 1, 1, "0.1"},
        {1, -1, MOMENTARY, "Momentary"},
        {MOMENTARY, -1, TOGGLE, "Toggle"},
        {TOGGLE, -1, ONOFF, "On/Off"},
        {98, 1, 99, "9.9"},
        {99, 1, 100, "10"},
        {100, -1, 99, "9.9"},
        {189, 1, 190, "100"},
        {190, 1, 190, "100"},
        {15, 1, 16, "1.6"},
        {142, 1, 143, "53"},
    };
    start_quiet();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c.step << " dir " << c.dir);
        Model.trims[0].step = c.step;
        open_list();
        focus_select(202, 64);
        press(c.dir < 0 ? BUT_LEFT : BUT_RIGHT);
        EXPECT_EQ(Model.trims[0].step, c.after);
        EXPECT_EQ(text_at("textselect", 202, 64), c.shown);
        // Closes the list so that the next case opens it afresh with its own step and the page
        // stack does not grow.
        press(BUT_EXIT);
    }
}

TEST_F(TrimPage, HoldingTheStepSelectorMovesFivePositionsAtATime)
{
    start_quiet();
    Model.trims[0].step = 1;
    open_list();
    focus_select(202, 64);
    long_press(BUT_RIGHT, 550);     // one long-press event
    EXPECT_EQ(Model.trims[0].step, 6);
    // Written while the list is open: the selector has to start from the model's present value.
    // Step 2 is position 4, counting On/Off as 0, so five to the left would pass the start and is
    // held at On/Off. Starting from the earlier 6 would end at 0.1 instead.
    Model.trims[0].step = 2;
    long_press(BUT_LEFT, 550);
    EXPECT_EQ(Model.trims[0].step, ONOFF) << "stops at the first position";
}

TEST_F(TrimPage, ListShowsNoneUnderTrimMinusForToggleAndMomentaryAndFollowsTheStep)
{
    start_quiet();
    Model.trims[0].step = ONOFF;
    Model.trims[1].step = TOGGLE;
    Model.trims[2].step = MOMENTARY;
    open_list();
    EXPECT_EQ(text_at("label", 78, 64), "TRIMLV-");
    EXPECT_EQ(text_at("label", 78, 88), "None");
    EXPECT_EQ(text_at("label", 78, 112), "None");
    // Trim + keeps its button for a toggle; just the Trim - column changes to None.
    EXPECT_EQ(text_at("label", 140, 88), "TRIMRV+");

    // The label follows the step at once; the stored button is kept.
    focus_select(202, 64);
    press(BUT_RIGHT);
    EXPECT_EQ(Model.trims[0].step, TOGGLE);
    EXPECT_EQ(text_at("label", 78, 64), "None");
    // None is a matter of display. Because neg still holds button 1, stepping back to On/Off below
    // brings TRIMLV- back.
    EXPECT_EQ(Model.trims[0].neg, 1);
    expect_golden("trim_page_list");
    press(BUT_LEFT);
    EXPECT_EQ(text_at("label", 78, 64), "TRIMLV-");
}

TEST_F(TrimPage, ListRowButtonOpensTheEditorOfItsTrim)
{
    start_quiet();
    open_list();
    for (int i = 0; i < 6; i++)
        press(BUT_DOWN);    // button, step, button, step, button, step: trim 4's button
    EXPECT_EQ(selected_text(), "AIL");
    press(BUT_ENTER);
    // The stack shows the editor (28) lying on the list (11), which is why one Exit returns to the
    // list.
    EXPECT_EQ(page_line(), "page: 28 \"\" stack 0 11 28");
    EXPECT_EQ(text_at("textselect", 160, SRC_Y), "AIL");
    EXPECT_EQ(text_at("textselect", 160, NEG_Y), "TRIMRH-");
    press(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_TRIM);
    EXPECT_EQ(selected_text(), "AIL") << "the list reopens at its row";
}

TEST_F(TrimPage, EditorDisablesTrimMinusAndSwitchByTheStep)
{
    // Trim - can be set for On/Off and for step sizes, the switch for step sizes alone. 5 and 150
    // stand for the tenths and the whole-number sizes.
    const struct {
        u8 step;
        bool neg_enabled, sw_enabled;
    } cases[] = {
        {ONOFF, true, false}, {TOGGLE, false, false}, {MOMENTARY, false, false}, {5, true, true}, {150, true, true},
    };
    start_quiet();
    Model.trims[0].sw = 10;     // SWA1
    for (const auto &c : cases) {
        SCOPED_TRACE((int)c.step);
        Model.trims[0].step = c.step;
        open_editor(0);
        EXPECT_EQ(disabled(NEG_Y), !c.neg_enabled);
        EXPECT_EQ(disabled(SW_Y), !c.sw_enabled);
        EXPECT_FALSE(disabled(POS_Y));
        EXPECT_EQ(text_at("textselect", 160, NEG_Y), c.neg_enabled ? "TRIMLV-" : "None");
        EXPECT_EQ(text_at("textselect", 160, SW_Y), c.sw_enabled ? "SW A1" : "None");
        if (!c.sw_enabled) {
            // Tries both ways of choosing a switch, stepping and moving one; the disabled selector
            // has to ignore them.
            focus_editor(SW_Y);
            press(BUT_RIGHT);
            gui.rud_dr = 0;
            run(200);
            EXPECT_EQ(text_at("textselect", 160, SW_Y), "None") << "does not change";
        }
        // The first Exit closes the editor and the second the list. The stored switch and button
        // must survive although the editor showed None for them.
        press(BUT_EXIT);
        press(BUT_EXIT);
        EXPECT_EQ(Model.trims[0].sw, 10);
        EXPECT_EQ(Model.trims[0].neg, 1);
    }
}

TEST_F(TrimPage, EditorStepSelectorEnablesItsNeighboursAsItMoves)
{
    start_quiet();
    Model.trims[0].step = MOMENTARY;
    open_editor(0);
    focus_editor(STEP_Y);
    EXPECT_TRUE(disabled(NEG_Y));
    press(BUT_RIGHT);   // 0.1
    EXPECT_FALSE(disabled(NEG_Y));
    EXPECT_FALSE(disabled(SW_Y));
    // Three steps back from 0.1 pass Momentary and Toggle and end at On/Off, where Trim - is
    // enabled but the switch is not.
    press(BUT_LEFT);
    press(BUT_LEFT);
    press(BUT_LEFT);    // On/Off
    EXPECT_EQ(text_at("textselect", 160, STEP_Y), "On/Off");
    EXPECT_FALSE(disabled(NEG_Y));
    EXPECT_TRUE(disabled(SW_Y));
    EXPECT_EQ(Model.trims[0].step, MOMENTARY) << "the editor works on a copy";
}

TEST_F(TrimPage, EditorWithoutOkLeavesTheTrimUnchanged)
{
    start_quiet();
    // A copy of the whole struct, so the comparison at the end also notices a change to a field
    // that has no selector here.
    const struct Trim before = Model.trims[0];
    open_editor(0);
    focus_editor(SRC_Y);
    press(BUT_RIGHT);
    focus_editor(STEP_Y);
    press(BUT_RIGHT);
    focus_editor(NEG_Y);
    press(BUT_RIGHT);
    focus_editor(POS_Y);
    press(BUT_LEFT);
    focus_editor(SW_Y);
    press(BUT_RIGHT);
    press(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_TRIM);
    EXPECT_EQ(memcmp(&before, &Model.trims[0], sizeof(before)), 0);
}

// Ok stores the copy and registers the trim buttons again: the trim then
// moves with its new buttons.
TEST_F(TrimPage, EditorOkStoresTheTrimAndItsNewButtonsMoveIt)
{
    start_quiet();
    open_editor(0);
    focus_editor(STEP_Y);
    for (int i = 0; i < 4; i++)
        press(BUT_RIGHT);   // 0.1 -> 0.5
    // The buttons are numbered in selector order: six steps take 1 to 7 here and 2 to 8 in the
    // next selector, the values checked after Ok.
    focus_editor(NEG_Y);
    for (int i = 0; i < 6; i++)
        press(BUT_RIGHT);   // TRIMLV- -> TRIMRH-
    focus_editor(POS_Y);
    for (int i = 0; i < 6; i++)
        press(BUT_RIGHT);   // TRIMLV+ -> TRIMRH+
    EXPECT_EQ(text_at("textselect", 160, NEG_Y), "TRIMRH-");
    EXPECT_EQ(text_at("textselect", 160, POS_Y), "TRIMRH+");
    // Up to the Ok button, over the top of the page.
    for (int i = 0; i < 6 && selected_text() != "Ok"; i++)
        press(BUT_UP);
    ASSERT_EQ(selected_text(), "Ok");
    press(BUT_ENTER);
    EXPECT_EQ(PAGE_GetID(), PAGEID_TRIM);
    EXPECT_EQ(Model.trims[0].step, 5);
    EXPECT_EQ(Model.trims[0].neg, 7);
    EXPECT_EQ(Model.trims[0].pos, 8);
    EXPECT_EQ(text_at("label", 78, 64), "TRIMRH-");

    // A long Exit leaves the pages for the main page, where the trim buttons are tried.
    long_press(BUT_EXIT);
    ASSERT_EQ(PAGE_GetID(), PAGEID_MAIN);
    // Read just before the press, so the test does not depend on the trim's starting value. One
    // press adds 1 to the stored value even though the step is 0.5.
    const s8 value = Model.trims[0].value[0];
    press(BUT_TRIM_RH_POS);
    EXPECT_EQ(Model.trims[0].value[0], value + 1) << "the new button moves trim 1";
    press(BUT_TRIM_LV_POS);
    EXPECT_EQ(Model.trims[0].value[0], value + 1) << "the old one no longer does";
}

TEST_F(TrimPage, EditorPicksTheInputByMovingItAndTheSwitchByMovingASwitch)
{
    start_quiet();
    // A step size is needed here, since the switch selector is disabled for the switch types.
    Model.trims[4].step = 10;
    open_editor(4);
    EXPECT_EQ(text_at("textselect", 160, SRC_Y), "None");
    focus_editor(SRC_Y);
    gui.rudder = 9;     // LEFT_H, the rudder in mode 2
    run(200);
    EXPECT_EQ(text_at("textselect", 160, SRC_Y), "RUD");

    focus_editor(SW_Y);
    gui.elevator = 1;   // a stick does not pick a switch
    run(200);
    EXPECT_EQ(text_at("textselect", 160, SW_Y), "None");
    gui.ail_dr = 2;     // switch C to its third position
    run(200);
    EXPECT_EQ(text_at("textselect", 160, SW_Y), "SW C") << "shown by its switch";
    // From switch C's third position the next entry is the first position of switch D, stored as
    // 16 below.
    press(BUT_RIGHT);
    EXPECT_EQ(text_at("textselect", 160, SW_Y), "SW D0") << "stepping shows the position";

    for (int i = 0; i < 8 && selected_text() != "Ok"; i++)
        press(BUT_UP);
    press(BUT_ENTER);
    EXPECT_EQ(Model.trims[4].src, 4);
    EXPECT_EQ(Model.trims[4].sw, 16);
}

TEST_F(TrimPage, ButtonSelectorsStopAtTheEndsAndSkipButtonsTheTransmitterLacks)
{
    start_quiet();
    // Bit n stands for button n, so bits 2, 3 and 14 are missing. This differs from gui.buttons,
    // where button n uses bit n - 1.
    Transmitter.ignore_buttons = (1u << 2) | (1u << 3) | (1u << 14);
    Model.trims[5].neg = 1;
    Model.trims[5].pos = 13;
    open_editor(5);
    focus_editor(NEG_Y);
    // Position 0 is None and the lower end, so the second Left changes nothing. Two steps right
    // then go from 0 to 1 and from 1 over 2 and 3 to 4.
    press(BUT_LEFT);
    EXPECT_EQ(text_at("textselect", 160, NEG_Y), "None");
    press(BUT_LEFT);
    EXPECT_EQ(text_at("textselect", 160, NEG_Y), "None");
    press(BUT_RIGHT);
    press(BUT_RIGHT);
    EXPECT_EQ(text_at("textselect", 160, NEG_Y), "TRIMRV+") << "past buttons 2 and 3";
    focus_editor(POS_Y);
    press(BUT_RIGHT);
    EXPECT_EQ(text_at("textselect", 160, POS_Y), "Enter") << "button 14 is missing: nothing further";
    // Cleared with the editor still open: the selector looks at the mask on the next press, so 13
    // can now move to 14, the last button.
    Transmitter.ignore_buttons = 0;
    press(BUT_RIGHT);
    EXPECT_EQ(text_at("textselect", 160, POS_Y), "Exit");
    press(BUT_RIGHT);
    EXPECT_EQ(text_at("textselect", 160, POS_Y), "Exit");
}

TEST_F(TrimPage, EditorLooksAsThePilotExpects)
{
    start_quiet();
    Model.trims[1].step = ONOFF;
    open_editor(1);
    focus_editor(STEP_Y);
    // Shows the On/Off layout, with Trim - enabled and the switch selector disabled.
    expect_golden("trim_page_editor");
}
