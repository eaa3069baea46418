// The layout editor driven by the buttons: markers, moving, the add dialog,
// the settings dialog with its source choice and delete, and the way to the
// toggle icons and back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "gui/theme.h"
#include "pages/320x240x16/main_layout.h"
#include "pages/320x240x16/main_page.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "support/page_harness.h"
#include "telemetry.h"

using namespace page_test;

namespace {

// The layout text goes last, so its lines, quick pages included, land in the gui section. The
// telemetry switch decides whether the box sources offer telemetry values.
std::string model_file(const std::string &layout, bool telemetry = true)
{
    return std::string("name=Editor test\nmixermode=Advanced\ntype=plane\n[radio]\nprotocol=DEVO\nnum_channels=6\n"
                       "fixed_id=123456\n[protocol_opts]\nTelemetry=") +
           (telemetry ? "On" : "Off") + "\n[gui-320x240]\n" + layout;
}

class MainLayout : public PageTest {
protected:
    // The model file has to be in place before start() loads it. A failed ASSERT here only leaves
    // this helper, so the calling test still runs on.
    void open_editor(const std::string &layout, bool telemetry = true)
    {
        write_file("models/model1.ini", model_file(layout, telemetry));
        start();
        PAGE_PushByID(PAGEID_MAINCFG, 0);
        run(200);
        ASSERT_EQ(PAGE_GetID(), PAGEID_MAINCFG);
    }
    // Down to the add icon and on to the first marker; exit and down for each further one.
    void select(int idx)
    {
        // The count begins from a freshly opened editor with nothing selected. For idx 2 the
        // presses are down, down, exit, down, exit, down. The exit is needed because the direction
        // buttons move a selected marker instead of stepping to the next one.
        press(BUT_DOWN);
        press(BUT_DOWN);
        for (int i = 0; i < idx; i++) {
            press(BUT_EXIT);
            press(BUT_DOWN);
        }
        ASSERT_EQ(selected(), idx);
    }
    // Index into the element list, or -1 while no element is taken for moving.
    int selected()
    {
        return pagemem.u.layout_page.selected_for_move;
    }
    bool dialog_open()
    {
        return gui_objs.u.mainlayout.dialog.header.flags & OBJFLAG_USED;
    }
    // A reference into the live model, so a test sees at once what a button press stored.
    struct elem &elem(int i)
    {
        return Model.pagecfg2.elem[i];
    }
    // Type and place in one string, such as "Big-box 101,100", so that one comparison checks both.
    // An unused slot gives "empty", which is how the tests see where the list ends.
    std::string pos(int i)
    {
        if (!ELEM_USED(elem(i)))
            return "empty";
        return std::string(GetElemName(ELEM_TYPE(elem(i)))) + " " + std::to_string(ELEM_X(elem(i))) + "," +
               std::to_string(ELEM_Y(elem(i)));
    }
    // The marker texts below the header, in list order.
    std::vector<std::string> markers()
    {
        std::vector<std::string> texts;
        for (const ScreenObject &o : objects()) {
            // The labels of an open dialog follow it in the object list, so stopping here keeps
            // them from being taken for markers.
            if (o.kind == "dialog")
                break;
            if (o.kind == "label" && o.y >= HEADER_Y)
                texts.push_back(o.text);
        }
        return texts;
    }
    // "number source" of each row of the settings dialog.
    std::vector<std::string> dialog_rows()
    {
        std::vector<std::string> rows;
        bool in_dialog = false;
        std::string number;
        for (const ScreenObject &o : objects()) {
            in_dialog |= o.kind == "dialog";
            // Skips everything before the dialog, and the part of the dialog above its first row.
            if (!in_dialog || o.y < 78)
                continue;
            // A row's number label comes before its source selector, so the number is kept until
            // the selector completes the row. A label with no selector after it adds nothing.
            if (o.kind == "label")
                number = o.text;
            else if (o.kind == "textselect")
                rows.push_back(number + " " + o.text);
        }
        return rows;
    }
    // The first object that carries the selected flag, as "kind text", or an empty string when
    // nothing has the focus.
    std::string selected_text()
    {
        for (const ScreenObject &o : objects())
            if (o.flags.find("selected") != std::string::npos)
                return o.kind + " " + o.text;
        return "";
    }
};

}  // namespace

// Numbers run through a family in list order, whatever stands between its members. V-trim, H-trim
// and V-trim read 1, 2, 3 although they are two types, and the last toggle reads 2 although five
// elements separate it from the first.
TEST_F(MainLayout, MarkersStandForTheElementsNumberedWithinTheirFamilies)
{
    open_editor("Small-box=10,40,Timer1\nV-trim=130,40,1\nBig-box=10,70,Timer2\nH-trim=150,40,2\nV-trim=140,40,3\n"
                "Toggle=10,120,1,3,0,SW A\nBargraph=50,120,Ch1\nBattery=70,200\nTxPower=120,200\nModel=200,60\n"
                "Toggle=10,160,1,3,0,SW B\n");
    EXPECT_EQ(markers(), (std::vector<std::string>{"Timer1", "1", "Timer2", "2", "3", "1", "1", "B: 1", "P: 1",
                                                   "Model", "2"}));
    const ScreenObject model = find_object("label", "Model");
    EXPECT_EQ(model.x, 200);
    EXPECT_EQ(model.w, 96);
    EXPECT_EQ(model.h, 96);
    EXPECT_EQ(find_object("label", "Timer2").h, 39);

    // The two boxes are rows 1 and 2 of the boxes' settings.
    select(2);
    press(BUT_ENTER);
    ASSERT_TRUE(dialog_open());
    EXPECT_EQ(dialog_rows(), (std::vector<std::string>{"1 Timer1", "2 Timer2"}));
    // Element 2 of the layout is the second box, so the dialog opens with the focus on row 2 and
    // not on the first row.
    EXPECT_EQ(selected_text(), "textselect Timer2");
}

TEST_F(MainLayout, TheSelectedElementStandsOutAndShowsItsPlace)
{
    open_editor("Small-box=10,40,Timer1\nSmall-box=10,70,Timer2\n");
    mainlayout_obj &g = gui_objs.u.mainlayout;
    // Until an element is taken, the place selectors are hidden and disabled, so the buttons
    // cannot reach them.
    EXPECT_EQ(g.editelem.header.flags & OBJFLAG_HIDDEN, OBJFLAG_HIDDEN);
    EXPECT_FALSE(GUI_IsTextSelectEnabled(&g.x));

    select(0);
    EXPECT_EQ(g.elem[0].desc.font_color, 0x0000);
    // The selected marker has the inverted fill colour. The cast matters because ~ works on an
    // int: cut back to 16 bits, ~0x4235 is 0xBDCA.
    EXPECT_EQ(g.elem[0].desc.fill_color, (u16)~0x4235);
    EXPECT_EQ(g.elem[1].desc.fill_color, 0x4235);
    EXPECT_FALSE(g.editelem.header.flags & OBJFLAG_HIDDEN);
    EXPECT_TRUE(has_object("textselect", "10"));
    EXPECT_TRUE(has_object("textselect", "40"));

    // Exit ends the move; the next element can be taken, the first looks as before.
    press(BUT_EXIT);
    EXPECT_EQ(selected(), -1);
    EXPECT_EQ(g.elem[0].desc.fill_color, 0x4235);
    EXPECT_FALSE(GUI_IsTextSelectEnabled(&g.x));
    press(BUT_DOWN);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(g.elem[0].desc.fill_color, 0x4235);
    EXPECT_EQ(g.elem[1].desc.fill_color, (u16)~0x4235);
    EXPECT_TRUE(has_object("textselect", "70"));

    // With nothing selected, exit leaves the editor.
    press(BUT_EXIT);
    // The first exit only ends the move of element 1; the second finds nothing selected and goes
    // back to the main page.
    press(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);
}

TEST_F(MainLayout, ButtonsMoveByOneAndByTenWhenHeld)
{
    open_editor("Big-box=100,100,Timer1\n");
    select(0);
    press(BUT_RIGHT);
    // Each press changes the model right away; there is no separate step that saves the place.
    EXPECT_EQ(pos(0), "Big-box 101,100");
    press(BUT_DOWN);
    EXPECT_EQ(pos(0), "Big-box 101,101");
    long_press(BUT_LEFT, 550);      // one step on the press, ten on the long press
    // Traced from 101: the press itself gives 100, the one long-press step within 550 ms gives 90.
    EXPECT_EQ(pos(0), "Big-box 90,101");
    long_press(BUT_UP, 550);
    EXPECT_EQ(pos(0), "Big-box 90,90");
    EXPECT_TRUE(has_object("textselect", "90"));
    // The marker on the screen has to follow the stored place, not just the numbers in the
    // selectors.
    EXPECT_EQ(find_object("label", "Timer1").x, 90);
}

// The presses are held longer than the way to the edge needs, so the limit and not the timing
// decides where the element ends.
TEST_F(MainLayout, MovingStopsAtTheRightEdgeAndBelowTheHeader)
{
    open_editor("Big-box=190,60,Timer1\nToggle=10,150,1,3,0,SW A\n");
    select(0);
    long_press(BUT_RIGHT, 1500);
    // The last step is cut to what still fits: 190, 191, 201, and then 207 instead of 211.
    EXPECT_EQ(pos(0), "Big-box 207,60");      // 320 - 113
    long_press(BUT_UP, 1500);
    // The header takes the top 32 pixels, so upward the element ends at 32 and not at 0.
    EXPECT_EQ(pos(0), "Big-box 207,32");
    press(BUT_UP);
    EXPECT_EQ(pos(0), "Big-box 207,32");
    long_press(BUT_DOWN, 3000);
    EXPECT_EQ(pos(0), "Big-box 207,201");     // 240 - 39
    press(BUT_EXIT);
    press(BUT_DOWN);
    // The limit depends on the element's own width. The toggle is 32 wide and gets as far as 288,
    // where the 113 wide box had to stop at 207.
    long_press(BUT_RIGHT, 4000);
    EXPECT_EQ(pos(1), "Toggle 288,150");      // 320 - 32
}

struct AddCase {
    int steps;                      // right presses on the type selector
    const char *added;              // type and place; none for TxPower, sized to its text
};

class MainLayoutAdd : public MainLayout, public testing::WithParamInterface<AddCase> {};

// The place is (320 - width) / 2 across and 32 + (208 - height) / 2 down, both rounded down. A
// Small-box of 113x24 gives 103 and 32 + 92 = 124.
TEST_P(MainLayoutAdd, AddPutsTheChosenTypeInTheMiddleBelowTheHeader)
{
    const AddCase &c = GetParam();
    open_editor("Small-box=10,40,Timer1\n");
    press(BUT_DOWN);                // the add icon
    press(BUT_ENTER);
    ASSERT_TRUE(dialog_open());
    EXPECT_EQ(selected_text(), "button Add");
    // The dialog opens on the Add button, so the way is up to the type, right to the wanted one,
    // and down again to Add.
    press(BUT_UP);                  // the type
    for (int i = 0; i < c.steps; i++)
        press(BUT_RIGHT);
    press(BUT_DOWN);
    press(BUT_ENTER);
    EXPECT_FALSE(dialog_open());
    if (c.added) {
        EXPECT_EQ(pos(1), c.added);
    } else {
        EXPECT_EQ(ELEM_TYPE(elem(1)), ELEM_TXPOWER);
        // The height of this element comes from its text, so the expected place is worked out from
        // the marker that was drawn. 208 is the screen height of 240 less the header.
        EXPECT_EQ(ELEM_Y(elem(1)), (unsigned)(208 - find_object("label", "P: 1").h) / 2 + 32);
    }
    // A new element starts without a source and is selected at once, ready to be moved. Slot 2
    // must stay empty, so that one press on Add adds one element.
    EXPECT_EQ(elem(1).src, 0);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(pos(2), "empty");
}

// Nine steps give the same result as none, since the selector goes round to its first type after
// TxPower at step 8.
INSTANTIATE_TEST_SUITE_P(Types, MainLayoutAdd,
                         testing::Values(AddCase{0, "Small-box 103,124"}, AddCase{1, "Big-box 103,116"},
                                         AddCase{2, "Toggle 144,120"}, AddCase{4, "V-trim 155,66"},
                                         AddCase{6, "Model 112,88"}, AddCase{8, nullptr}, AddCase{9, "Small-box 103,124"}));

// Fills each slot of the list first, with toggles ten pixels apart, so that Add finds no free one.
TEST_F(MainLayout, ATwentyEighthElementIsNotAdded)
{
    std::string layout;
    for (int i = 0; i < NUM_ELEMS; i++)
        layout += "Toggle=" + std::to_string(10 + 10 * i) + ",50,1,3,0,SW A\n";
    open_editor(layout);
    const PageCfg2 before = Model.pagecfg2;
    press(BUT_DOWN);
    press(BUT_ENTER);
    press(BUT_ENTER);               // Add
    // Comparing the whole structure also catches a write to a neighbouring field, which a look at
    // the last element would miss.
    EXPECT_EQ(memcmp(&before, &Model.pagecfg2, sizeof(before)), 0);
}

TEST_F(MainLayout, QuickPageChoiceSkipsPagesThatCannotBeQuickPages)
{
    open_editor("Small-box=10,40,Timer1\n");
    // Set straight in the model before the dialog is opened, so the selector starts from this
    // page.
    Model.pagecfg2.quickpage[0] = PAGEID_BTNMON;
    press(BUT_DOWN);
    press(BUT_ENTER);
    press(BUT_DOWN);                // Load
    press(BUT_DOWN);                // Menu 1
    EXPECT_EQ(selected_text(), "textselect Button monitor");
    // Up past the splash page and the pages without a name to store.
    press(BUT_RIGHT);
    EXPECT_EQ(Model.pagecfg2.quickpage[0], PAGEID_LANGUAGE);
    press(BUT_RIGHT);
    // The language page is the last choice and the selector does not go round, so a second press
    // changes nothing.
    EXPECT_EQ(Model.pagecfg2.quickpage[0], PAGEID_LANGUAGE);
    press(BUT_LEFT);
    EXPECT_EQ(Model.pagecfg2.quickpage[0], PAGEID_BTNMON);
    // Changed while the dialog is open: the next press steps from the value in the model, not from
    // one the dialog remembers. The main page is the first choice, so left keeps it and right
    // gives the menu.
    Model.pagecfg2.quickpage[0] = PAGEID_MAIN;
    press(BUT_LEFT);
    EXPECT_EQ(Model.pagecfg2.quickpage[0], PAGEID_MAIN);
    press(BUT_RIGHT);
    EXPECT_EQ(Model.pagecfg2.quickpage[0], PAGEID_MENU);
    EXPECT_TRUE(has_object("textselect", "Main menu"));
}

// The list must stay without gaps, because the first empty slot ends a layout. Elements 1 and 2
// therefore move to slots 0 and 1.
TEST_F(MainLayout, DeletingTheFirstOfThreeMovesTheOthersDown)
{
    open_editor("Small-box=10,40,Timer1\nBig-box=10,70,Timer2\nSmall-box=10,120,Timer3\n");
    select(0);
    press(BUT_ENTER);
    press(BUT_DOWN);
    EXPECT_EQ(selected_text(), "button Delete");
    press(BUT_ENTER);
    EXPECT_EQ(pos(0), "Big-box 10,70");
    EXPECT_EQ(pos(1), "Small-box 10,120");
    EXPECT_EQ(pos(2), "empty");
    // The sources move along with the types and places: Timer2 is source 2 and Timer3 source 3.
    EXPECT_EQ(elem(0).src, 2);
    EXPECT_EQ(elem(1).src, 3);
    // The dialog is built again, the first remaining box selected.
    ASSERT_TRUE(dialog_open());
    EXPECT_EQ(dialog_rows(), (std::vector<std::string>{"1 Timer2", "2 Timer3"}));
    EXPECT_EQ(selected(), 0);
    press(BUT_EXIT);
    EXPECT_FALSE(dialog_open());
    EXPECT_EQ(markers(), (std::vector<std::string>{"Timer2", "Timer3"}));
    EXPECT_EQ(selected(), 0);
}

// The dialog lists one family. With its only Model element gone it has no row left, so it closes
// instead of being built again.
TEST_F(MainLayout, DeletingTheLastOfAFamilyClosesTheDialog)
{
    open_editor("Small-box=10,40,Timer1\nModel=150,60\n");
    select(1);
    press(BUT_ENTER);
    // A Model element has no source to choose, so the focus starts on its Delete button.
    EXPECT_EQ(selected_text(), "button Delete");
    press(BUT_ENTER);
    EXPECT_FALSE(dialog_open());
    EXPECT_EQ(pos(1), "empty");
    EXPECT_EQ(markers(), std::vector<std::string>{"Timer1"});
}

// One step through the box sources: the source to start from, the button pressed and the number
// expected afterwards.
struct SourceCase {
    bool telemetry;
    const char *from;
    int button;
    int to;                         // box source; -1: the protocol's last telemetry value
};

class MainLayoutBoxSource : public MainLayout, public testing::WithParamInterface<SourceCase> {};

TEST_P(MainLayoutBoxSource, BoxSourceSkipsTelemetryTheProtocolCannotDeliver)
{
    const SourceCase &c = GetParam();
    open_editor(std::string("Small-box=10,40,") + c.from + "\n", c.telemetry);
    select(0);
    press(BUT_ENTER);
    press(c.button);
    // Telemetry sources begin at 5, right after the four timers, so the last one the protocol
    // delivers is 4 plus their number.
    EXPECT_EQ(elem(0).src, c.to < 0 ? 4 + TELEMETRY_GetNumTelemSrc() : c.to);
}

// Without telemetry Timer4 (4) and Ch1 (63) are neighbours in both directions. With it, right from
// Timer4 gives 5, and right from TelemRPM2 jumps to 63 over the numbers this protocol does not
// use.
INSTANTIATE_TEST_SUITE_P(Steps, MainLayoutBoxSource,
                         testing::Values(SourceCase{false, "Timer4", BUT_RIGHT, 63},
                                         SourceCase{false, "Ch1", BUT_LEFT, 4},
                                         SourceCase{true, "Timer4", BUT_RIGHT, 5},
                                         SourceCase{true, "TelemRPM2", BUT_RIGHT, 63},
                                         SourceCase{true, "Ch1", BUT_LEFT, -1},
                                         SourceCase{true, "Ch2", BUT_LEFT, 63}));

TEST_F(MainLayout, EachFamilyChoosesItsOwnKindOfSource)
{
    open_editor("Bargraph=10,40,Ch1\nV-trim=40,40,1\nToggle=60,40,1,3,0,SW A\nBattery=100,200\n");
    struct Case {
        int idx, presses;
        const char *shown;
    };
    // The battery has no source, so the press on right leaves it at "None" and the stored number
    // at 0.
    for (const Case &c : {Case{0, 1, "Ch2"}, Case{1, 1, "Trim2"}, Case{2, 1, "SW B"}, Case{3, 1, "None"}}) {
        select(c.idx);
        press(BUT_ENTER);
        for (int i = 0; i < c.presses; i++)
            press(BUT_RIGHT);
        EXPECT_EQ(selected_text(), std::string("textselect ") + c.shown) << c.idx;
        press(BUT_EXIT);            // the dialog
        // Opens the editor afresh, because select() counts its presses from a page with nothing
        // selected.
        PAGE_ChangeByID(PAGEID_MAINCFG, 0);
    }
    EXPECT_EQ(elem(0).src, 2);
    EXPECT_EQ(elem(1).src, 2);
    EXPECT_EQ(elem(2).src, 11);     // SW B0
    EXPECT_EQ(elem(3).src, 0);
}

TEST_F(MainLayout, ToggleSettingsReopenAfterTheIconPage)
{
    open_editor("Toggle=10,40,1,3,0,SW A\nToggle=60,40,1,3,0,None\n");
    select(0);
    press(BUT_ENTER);
    press(BUT_DOWN);
    EXPECT_EQ(selected_text(), "button Edit");
    press(BUT_ENTER);
    // The icon page (29) lies on top of the editor (13) and does not replace it, which is why exit
    // leads back to the editor.
    EXPECT_EQ(page_line(), "page: 29 \"\" stack 0 13 29");
    EXPECT_TRUE(has_object("label", "SW A"));
    press(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAINCFG);
    // The editor page is built anew on the way back, yet it must come up with the same element
    // selected and its dialog open.
    ASSERT_TRUE(dialog_open());
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(selected_text(), "textselect SW A");

    // Without a source there is no icon page to go to.
    for (int i = 0; i < 4; i++)
        press(BUT_DOWN);
    EXPECT_EQ(selected_text(), "button Edit");
    EXPECT_EQ(elem(1).src, 0);
    press(BUT_ENTER);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAINCFG);
    EXPECT_TRUE(dialog_open());
}

TEST_F(MainLayout, OkClosesTheDialogWithTheElementStillSelected)
{
    open_editor("Small-box=10,40,Timer1\nSmall-box=10,70,Timer2\n");
    select(1);
    press(BUT_ENTER);
    press(BUT_RIGHT);               // Timer2 -> Timer3
    // At most four steps, so a missing Ok button fails the check below instead of looping for
    // ever.
    for (int i = 0; i < 4 && selected_text() != "button Ok"; i++)
        press(BUT_DOWN);
    ASSERT_EQ(selected_text(), "button Ok");
    press(BUT_ENTER);
    EXPECT_FALSE(dialog_open());
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(markers(), (std::vector<std::string>{"Timer1", "Timer3"}));
    // Shows that the buttons are back to moving the element: right changes its x from 10 to 11 and
    // no longer its source.
    press(BUT_RIGHT);
    EXPECT_EQ(pos(1), "Small-box 11,70");
}

TEST_F(MainLayout, EditorAndItsDialogsLookAsDrawn)
{
    open_editor("Model=190,40\nBig-box=22,40,Timer1\nSmall-box=22,84,Timer2\nToggle=22,124,1,3,0,SW A\n"
                "Toggle=62,124,1,3,0,SW B\nBargraph=110,124,Ch1\nBattery=283,33\nV-trim=4,50,1\nV-trim=306,50,2\n"
                "H-trim=24,222,3\nH-trim=171,222,4\n");
    select(1);
    expect_golden("main_layout_selected");
    press(BUT_ENTER);
    expect_golden("main_layout_settings");
    press(BUT_EXIT);
    // Each round starts from a fresh page, so the earlier selection neither shows in the next
    // picture nor upsets the count in select().
    PAGE_ChangeByID(PAGEID_MAINCFG, 0);
    select(3);
    press(BUT_ENTER);
    expect_golden("main_layout_toggle_settings");
    press(BUT_EXIT);
    PAGE_ChangeByID(PAGEID_MAINCFG, 0);
    press(BUT_DOWN);
    press(BUT_ENTER);
    expect_golden("main_layout_add");
}
