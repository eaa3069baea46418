// Toggle icons: where each icon index finds its picture, the browsing order
// across the four strips, and the page that chooses a toggle's icons.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "gui/theme.h"
#include "pages/320x240x16/main_page.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "pages/320x240x16/toggle_select.h"
#include "support/page_harness.h"

using namespace page_test;

namespace {

// A strip of n blank icons in the image format of the pictures.
std::string strip(int icons)
{
    // Each icon is 32 x 31, so n icons give one picture 32 * n wide. P4 packs eight pixels to a
    // byte and pads each row to whole bytes: three icons make 96 pixels, 12 bytes a row and 372
    // bytes in all.
    const int w = 32 * icons, h = 31;
    std::string s = "P4\n#D8E4F0 101C2C\n" + std::to_string(w) + " " + std::to_string(h) + "\n";
    s += std::string((size_t)((w + 7) / 8 * h), '\0');
    return s;
}

// The layout goes last so that its lines fall into the [gui-320x240] section opened just before
// it.
std::string model_file(const std::string &layout)
{
    return "name=Toggle test\nmixermode=Advanced\ntype=plane\n[radio]\nprotocol=DEVO\nnum_channels=6\n"
           "fixed_id=123456\n[gui-320x240]\n" +
           layout;
}

// Tests set the strips first where the counts matter, then start with a layout, open the icon page
// and read back the objects drawn. In a Toggle line the three numbers before the source are the
// icons of positions 0 to 2, which end up in the element's extra[].
class ToggleSelect : public PageTest {
protected:
    // Icons per strip; a negative count removes the strip.
    void use_strips(std::vector<int> counts)
    {
        // counts needs four entries, one for each strip, as it is indexed unchecked. A strip that
        // is already gone is fine, because the result of remove() is ignored.
        for (int i = 0; i < 4; i++) {
            const std::string path = "media/toggle" + std::to_string(i) + ".pbm";
            if (counts[i] < 0)
                remove((dir + "/filesystem/at9/" + path).c_str());
            else
                write_file(path, strip(counts[i]));
        }
    }
    void start_with(const std::string &layout)
    {
        write_file("models/model1.ini", model_file(layout));
        start();
    }
    // The icon page of element idx, as the layout editor opens it.
    void open_icons(int idx)
    {
        // The main page goes onto the stack first, so leaving the icon page has somewhere to
        // return to.
        PAGE_PushByID(PAGEID_MAINCFG, 0);
        TGLICO_Select(nullptr, idx);
        run(200);
        // ASSERT_EQ needs a function returning void, and a failure here ends this helper, not the
        // calling test.
        ASSERT_EQ(PAGE_GetID(), PAGEID_TGLEDIT);
    }
    std::string image(int idx)
    {
        const struct ImageMap m = TGLICO_GetImage(idx);
        return std::string(m.file) + "@" + std::to_string(m.x_off) + " " + std::to_string(m.width) + "x" +
               std::to_string(m.height);
    }
    // The pictures of the icon grid, in order.
    std::vector<std::string> grid()
    {
        // The first grid row is drawn at y 80; the limit keeps out the icons of the positions
        // above it.
        std::vector<std::string> icons;
        for (const ScreenObject &o : objects())
            if (o.kind == "image" && o.y >= 80)
                icons.push_back(o.text);
        return icons;
    }
    std::vector<std::string> position_labels()
    {
        std::vector<std::string> labels;
        for (const ScreenObject &o : objects())
            if (o.kind == "label" && o.text.rfind("Pos ", 0) == 0)
                labels.push_back(o.text);
        return labels;
    }
    // Where the frame around the chosen icon is, "" without one.
    std::string chosen_frame()
    {
        // The frame is told by its width: a 32-pixel icon with one pixel more on either side.
        // Columns are 40 apart, so icon 0 is framed at x 7 and icon 2 at 87.
        for (const ScreenObject &o : objects())
            if (o.kind == "rect" && o.w == 34)
                return std::to_string(o.x) + "," + std::to_string(o.y);
        return "";
    }
    std::string edited_frame()
    {
        // The frame around the position being edited is the rectangle 77 wide; x alone tells the
        // positions apart, 80 for Pos 0 and 160 for Pos 1.
        for (const ScreenObject &o : objects())
            if (o.kind == "rect" && o.w == 77)
                return std::to_string(o.x);
        return "";
    }
    struct elem &elem(int i)
    {
        return Model.pagecfg2.elem[i];
    }
};

}  // namespace

TEST_F(ToggleSelect, IconIndexNamesStripAndPictureOrFallsBackToTheFirstIcon)
{
    use_strips({12, 3, 12, 12});
    start_with("Toggle=10,40,1,3,0,SW A\n");
    // The top two bits choose the strip and the low six the picture: 0x42 is picture 2 of strip 1,
    // at 2 * 32 = 64. 0x45 asks for picture 5 of a strip of three and so falls back.
    EXPECT_EQ(image(0x42), "media/toggle1.pbm@64 32x31");
    EXPECT_EQ(image(0x45), "media/toggle0.pbm@0 32x31");
    EXPECT_EQ(image(0x0B), "media/toggle0.pbm@352 32x31");
    EXPECT_EQ(image(0xC0), "media/toggle3.pbm@0 32x31");
    EXPECT_EQ(TGLICO_Count(), 39);
}

TEST_F(ToggleSelect, AMissingStripCountsNoIconsAndIsSkippedWhenBrowsing)
{
    use_strips({2, -1, 1, 3});
    start_with("Toggle=10,40,1,3,0,SW A\n");
    EXPECT_EQ(TGLICO_Count(), 6);
    EXPECT_EQ(image(0x40), "media/toggle0.pbm@0 32x31");
    open_icons(0);
    // Browsing goes straight from the last icon of strip 0 to strip 2, with no gap or fallback
    // picture for the missing strip.
    EXPECT_EQ(grid(), (std::vector<std::string>{"media/toggle0.pbm@0", "media/toggle0.pbm@32", "media/toggle2.pbm@0",
                                                "media/toggle3.pbm@0", "media/toggle3.pbm@32",
                                                "media/toggle3.pbm@64"}));
    EXPECT_FALSE(has_object("scrollbar", ""));
}

TEST_F(ToggleSelect, WithoutAnyStripTheGridHoldsOnlyTheFirstIcon)
{
    use_strips({-1, -1, -1, -1});
    start_with("Toggle=10,40,1,3,0,SW A\n");
    EXPECT_EQ(TGLICO_Count(), 0);
    open_icons(0);
    EXPECT_EQ(grid(), std::vector<std::string>{"media/toggle0.pbm@0"});
}

// The grid shows four rows of seven. Positions are the rows needed less four, plus one: 35 icons
// fill five rows and give 2, while 36 start a sixth and give 3.
struct ScrollCase {
    int icons;
    int positions;                  // 0: no scroll bar
};

class ToggleSelectScroll : public ToggleSelect, public testing::WithParamInterface<ScrollCase> {};

TEST_P(ToggleSelectScroll, TheScrollBarComesWithTheTwentyNinthIcon)
{
    const ScrollCase &c = GetParam();
    // The first two strips hold 24 icons and the third takes the rest, so 29 icons become 12, 12
    // and 5.
    use_strips({12, 12, c.icons - 24, -1});
    start_with("Toggle=10,40,1,3,0,SW A\n");
    open_icons(0);
    EXPECT_EQ(grid().size(), 28u);
    guiScrollbar_t &bar = gui_objs.u.toggle.scrollbar;
    if (c.positions) {
        ASSERT_TRUE(bar.header.flags & OBJFLAG_USED);
        EXPECT_EQ(GUI_GetScrollbarNumItems(&bar), c.positions);
        EXPECT_EQ(bar.header.box.x, 304);
        EXPECT_EQ(bar.header.box.height, 160);
    } else {
        EXPECT_FALSE(bar.header.flags & OBJFLAG_USED);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, ToggleSelectScroll,
                         testing::Values(ScrollCase{28, 0}, ScrollCase{29, 2}, ScrollCase{35, 2}, ScrollCase{36, 3}));

TEST_F(ToggleSelect, ScrollingShowsTheGridSevenIconsOnAndStopsAtTheEnds)
{
    use_strips({12, 12, 12, 12});
    start_with("Toggle=10,40,1,3,0,SW A\n");
    open_icons(0);
    guiScrollbar_t &bar = gui_objs.u.toggle.scrollbar;
    ASSERT_EQ(GUI_GetScrollbarNumItems(&bar), 4);
    // The callback gets the position and a direction and returns the new position, or -1 if it
    // can't move. Even a step of 2 moves a single row, and it starts from the position passed in,
    // not from the bar's own.
    EXPECT_EQ(bar.callback(bar.parent, 0, -2, bar.cb_data), -1);
    EXPECT_EQ(bar.callback(bar.parent, 0, 2, bar.cb_data), 1);
    EXPECT_EQ(grid().front(), "media/toggle0.pbm@224");     // icon 7
    EXPECT_EQ(bar.callback(bar.parent, 3, 2, bar.cb_data), -1);
    EXPECT_EQ(bar.callback(bar.parent, 3, -2, bar.cb_data), 2);
    EXPECT_EQ(grid().front(), "media/toggle1.pbm@64");      // icon 14
    EXPECT_EQ(grid().size(), 28u);
    EXPECT_EQ(grid().back(), "media/toggle3.pbm@160");     // icon 41
}

TEST_F(ToggleSelect, ButtonsScrollTheGridOnFromItsLastIcon)
{
    use_strips({12, 12, 12, 12});
    start_with("Toggle=10,40,1,3,0,SW A\n");
    open_icons(0);
    // Revert, the two position icons, then the grid.
    for (int i = 0; i < 3 + 28; i++)
        press(BUT_DOWN);
    EXPECT_EQ(selected_text(), "media/toggle2.pbm@96");     // the 28th icon
    press(BUT_DOWN);
    EXPECT_EQ(selected_text(), "media/toggle2.pbm@128");
    EXPECT_EQ(gui_objs.u.toggle.scrollbar.cur_pos, 1);
    EXPECT_EQ(grid().front(), "media/toggle0.pbm@224");
    // From icon 28, 21 presses up reach icon 7, the first one shown; one more has to scroll back.
    for (int i = 0; i < 21; i++)
        press(BUT_UP);
    EXPECT_EQ(selected_text(), "media/toggle0.pbm@224");
    press(BUT_UP);
    EXPECT_EQ(selected_text(), "media/toggle0.pbm@192");
    EXPECT_EQ(gui_objs.u.toggle.scrollbar.cur_pos, 0);
}

TEST_F(ToggleSelect, PositionsFollowTheSwitchAndTwoForAnythingElse)
{
    struct Case {
        const char *source;
        std::vector<std::string> labels;
    };
    start_with("Toggle=10,40,1,3,0,SW A\nToggle=50,40,1,2,3,SW C\nToggle=90,40,1,3,0,AIL\n");
    const std::vector<Case> cases = {{"SW A", {"Pos 0", "Pos 1"}},
                                     {"SW C", {"Pos 0", "Pos 1", "Pos 2"}},
                                     {"AIL", {"Pos 0", "Pos 1"}}};
    for (size_t i = 0; i < cases.size(); i++) {
        open_icons((int)i);
        EXPECT_EQ(position_labels(), cases[i].labels) << cases[i].source;
        EXPECT_TRUE(has_object("label", cases[i].source));
        EXPECT_EQ(find_object("label", cases[i].source).x, 40);     // the title
        // Back to the main page, since the next round opens the icon page from there again.
        long_press(BUT_EXIT);
        ASSERT_EQ(PAGE_GetID(), PAGEID_MAIN);
    }
}

TEST_F(ToggleSelect, ChoosingAnIconStoresItForThePositionAndFramesIt)
{
    start_with("Toggle=10,40,1,3,0,SW A\n");
    open_icons(0);
    EXPECT_EQ(edited_frame(), "80");
    EXPECT_EQ(chosen_frame(), "47,79");             // icon 1 in the first row
    // Revert, Pos 0, Pos 1, then the third icon of the grid.
    for (int i = 0; i < 6; i++)
        press(BUT_DOWN);
    press(BUT_ENTER);
    EXPECT_EQ(elem(0).extra[0], 2);
    EXPECT_EQ(chosen_frame(), "87,79");
    EXPECT_EQ(selected_text(), "media/toggle0.pbm@64");

    // Pos 1's icon turns to that position; pressing it again clears it.
    for (int i = 0; i < 3; i++)
        press(BUT_UP);
    ASSERT_EQ(selected_text(), "media/toggle0.pbm@96");     // Pos 1 shows icon 3
    press(BUT_ENTER);
    EXPECT_EQ(edited_frame(), "160");
    EXPECT_EQ(chosen_frame(), "127,79");
    // Icon 3 is already chosen for Pos 1, so this second press on the position sets it to 0 and
    // leaves Pos 0 alone.
    press(BUT_ENTER);
    EXPECT_EQ(elem(0).extra[1], 0);
    EXPECT_EQ(chosen_frame(), "7,79");              // icon 0: none
    EXPECT_EQ(elem(0).extra[0], 2);
}

TEST_F(ToggleSelect, RevertRestoresTheIconsTheElementHadOnEntry)
{
    start_with("Toggle=10,40,1,3,0,SW A\n");
    open_icons(0);
    // Three presses reach Pos 1 and five more reach icon 4.
    for (int i = 0; i < 8; i++)
        press(BUT_DOWN);
    press(BUT_ENTER);
    EXPECT_EQ(elem(0).extra[0], 4);
    press(BUT_UP);
    while (selected_text() != "Revert")
        press(BUT_UP);
    press(BUT_ENTER);
    EXPECT_EQ(elem(0).extra[0], 1);
    EXPECT_EQ(elem(0).extra[1], 3);
    // Revert keeps the icon page open, with the page stack unchanged.
    EXPECT_EQ(page_line(), "page: 29 \"\" stack 0 13 29");
}

TEST_F(ToggleSelect, AsAQuickPageWithoutAToggleItChangesNothing)
{
    start_with("Small-box=10,40,Timer1\n");
    // The page is opened without TGLICO_Select and the layout has no toggle, so comparing the
    // whole configuration shows that the key presses wrote nothing to any element.
    const PageCfg2 before = Model.pagecfg2;
    PAGE_ChangeByID(PAGEID_TGLEDIT, 0);
    run(200);
    press(BUT_DOWN);
    press(BUT_ENTER);
    EXPECT_EQ(memcmp(&before, &Model.pagecfg2, sizeof(before)), 0);
    EXPECT_TRUE(has_object("label", "Toggle"));
}

TEST_F(ToggleSelect, IconPageLooksAsDrawn)
{
    start_with("Toggle=10,40,1,2,3,SW C\n");
    open_icons(0);
    // Three presses pass Revert and Pos 0 and stop on Pos 1, so the picture is taken with a
    // position other than the initial one being edited.
    press(BUT_DOWN);
    press(BUT_DOWN);
    press(BUT_DOWN);
    press(BUT_ENTER);               // edit position 1
    expect_golden("toggle_select_page");
}
