// The reorder page: a caller's list started as the identity order, moved,
// copied, inserted into and removed from, handed back on "Save" and dropped
// on exit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mixer_pages_util.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "pages/320x240x16/reorder_list.h"

using namespace mixer_test;

namespace {

std::vector<std::vector<u8>> returned;     // each call of the return callback, up to the first 0
// Capacity of the open list, set by open(). return_cb needs it because a full list has no 0 to end
// it.
u8 list_max;
char text_buf[16];

// The text stays valid only until the next call, since numbered entries share one buffer. 255 is
// the value the page gives an inserted entry.
const char *item_text(u8 entry)
{
    if (entry == 255)
        return "New";
    snprintf(text_buf, sizeof(text_buf), "Item %d", entry);
    return text_buf;
}

// Copies the list, since the test compares it after the page has closed. {1, 2, 0} is recorded as
// {1, 2}, while a full list ends at list_max.
void return_cb(u8 *list)
{
    std::vector<u8> v;
    for (unsigned i = 0; i < list_max && list[i]; i++)
        v.push_back(list[i]);
    returned.push_back(v);
}

// The page works directly on the list array, so tests can check each move there before anything is
// saved. The 24 bytes leave room beyond the longest list used, which has 12 entries.
class ReorderPage : public MixerPageTest {
protected:
    u8 list[24];
    void SetUp() override
    {
        MixerPageTest::SetUp();
        // The record is global and would otherwise carry the calls of earlier tests into this one.
        returned.clear();
        memset(list, 0xAA, sizeof(list));    // whatever the caller had: the page starts afresh
    }
    void open(u8 count, u8 selected, u8 max_allowed)
    {
        start_model();
        // The same rule the page applies: a capacity below the count is raised to it, so a count
        // of 5 with a capacity of 3 gives 5.
        list_max = max_allowed > count ? max_allowed : count;
        PAGE_ShowReorderList(list, count, selected, max_allowed, item_text, return_cb);
        ASSERT_EQ(PAGE_GetID(), PAGEID_REORDER);
    }
    struct reorder_obj &r() { return gui_objs.u.reorder; }
    void tap(guiButton_t &b) { press_on(b, BUT_ENTER); }
    std::vector<u8> entries(unsigned n) { return std::vector<u8>(list, list + n); }
    void save()
    {
        tap(r().save);
        EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);
    }
};

}  // namespace

TEST_F(ReorderPage, ThreeEntriesWithoutCapacityMoveButCannotBeInsertedOrRemoved)
{
    // A capacity of 0 fixes the length of the list, and the page then leaves out Insert and
    // Remove.
    open(3, 0, 0);
    EXPECT_EQ(entries(3), (std::vector<u8>{1, 2, 3}));
    EXPECT_FALSE(has_object("button", "Insert"));
    EXPECT_FALSE(has_object("button", "Remove"));
    EXPECT_EQ(find_object("button", "Save").x, 220);
    EXPECT_EQ(find_object("button", "Move Up").y, 40);
    EXPECT_EQ(find_object("button", "Move Down").y, 60);
    EXPECT_EQ(find_object("button", "Copy To").y, 110);
    EXPECT_EQ(r().scrollable.item_count, 3);
    EXPECT_EQ(shown(r().value), "Item 1");
    EXPECT_EQ(shown(r().copy), "Item 1");

    tap(r().up);                  // already first
    EXPECT_EQ(entries(3), (std::vector<u8>{1, 2, 3}));
    // The selection travels with the entry: {1, 2, 3} becomes {2, 1, 3}, then {2, 3, 1}. The third
    // press changes nothing, as the entry doesn't wrap to the top.
    tap(r().down);
    tap(r().down);
    tap(r().down);                // already last
    EXPECT_EQ(entries(3), (std::vector<u8>{2, 3, 1}));
    EXPECT_EQ(rl.selected, 2);
    EXPECT_EQ(shown(r().value), "Item 1");
    tap(r().up);
    EXPECT_EQ(entries(3), (std::vector<u8>{2, 1, 3}));
    // Rows show the entries in their new order.
    EXPECT_EQ(find_object("label", "Item 1").y, 64);
    // The selectors stay within the entries.
    press_on(r().value, BUT_RIGHT, 4);
    // Four steps from position 1 would pass the end, so the selector stops at the last index.
    EXPECT_EQ(rl.selected, 2);
    press_on(r().copy, BUT_LEFT, 2);
    EXPECT_EQ(rl.copyto, 0);
    save();
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0], (std::vector<u8>{2, 1, 3}));
}

TEST_F(ReorderPage, CopyToDuplicatesTheCurrentEntryOverTheTarget)
{
    open(4, 1, 0);
    tap(r().apply);               // target is the current entry: nothing
    EXPECT_EQ(entries(4), (std::vector<u8>{1, 2, 3, 4}));
    // The target starts at the current entry, index 1, and two steps bring it to index 3. Applying
    // then overwrites the 4 there with a 2, and the length stays the same.
    press_on(r().copy, BUT_RIGHT, 2);
    EXPECT_EQ(shown(r().copy), "Item 4");
    tap(r().apply);
    EXPECT_EQ(entries(4), (std::vector<u8>{1, 2, 3, 2}));
    save();
    EXPECT_EQ(returned[0], (std::vector<u8>{1, 2, 3, 2}));
}

TEST_F(ReorderPage, WithCapacityTenAndTenEntriesNothingCanBeInserted)
{
    open(10, 9, 10);
    EXPECT_TRUE(has_object("button", "Insert"));
    tap(r().insert);
    EXPECT_EQ(rl.count, 10);
    EXPECT_EQ(entries(10), (std::vector<u8>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // The list opens scrolled to the current entry.
    EXPECT_TRUE(has_object("label", "Item 10"));
    EXPECT_FALSE(has_object("label", "Item 1"));
    // Removing makes room again.
    tap(r().remove);
    // Removing 10 moves the selection to 9, the new last entry. The insertion goes before it, so
    // 255 lands between 8 and 9.
    tap(r().insert);
    EXPECT_EQ(entries(10), (std::vector<u8>{1, 2, 3, 4, 5, 6, 7, 8, 255, 9}));
}

TEST_F(ReorderPage, AnInsertedEntryIsANewItemBeforeTheCurrentOne)
{
    open(3, 1, 5);
    EXPECT_EQ(entries(5), (std::vector<u8>{1, 2, 3, 0, 0}));
    tap(r().insert);
    EXPECT_EQ(entries(5), (std::vector<u8>{1, 255, 2, 3, 0}));
    // The index doesn't change, but it now points at the new entry, because the old one moved down
    // by one.
    EXPECT_EQ(rl.selected, 1);
    EXPECT_EQ(shown(r().value), "New");
    EXPECT_TRUE(has_object("label", "New"));
    // This insertion takes the fifth and last place, so the next press must leave the list alone.
    tap(r().insert);
    tap(r().insert);              // full at five
    EXPECT_EQ(entries(5), (std::vector<u8>{1, 255, 255, 2, 3}));
    save();
    EXPECT_EQ(returned[0], (std::vector<u8>{1, 255, 255, 2, 3}));
}

TEST_F(ReorderPage, RemovingTheLastEntrySelectsTheOneBeforeAndOneEntryAlwaysStays)
{
    open(3, 2, 3);
    // The selection was on the last index, 2, which no longer exists, so it steps back to 1. The
    // freed place is filled with 0, which ends the list for the callback.
    tap(r().remove);
    EXPECT_EQ(entries(3), (std::vector<u8>{1, 2, 0}));
    EXPECT_EQ(rl.count, 2);
    EXPECT_EQ(rl.selected, 1);
    EXPECT_EQ(shown(r().value), "Item 2");
    tap(r().remove);
    EXPECT_EQ(entries(3), (std::vector<u8>{1, 0, 0}));
    // Only one entry is left, so the press is ignored and the list can't become empty.
    tap(r().remove);
    EXPECT_EQ(entries(3), (std::vector<u8>{1, 0, 0}));
    EXPECT_EQ(rl.count, 1);
    save();
    EXPECT_EQ(returned[0], (std::vector<u8>{1}));
}

TEST_F(ReorderPage, OneEntryCannotMove)
{
    open(1, 0, 0);
    tap(r().up);
    tap(r().down);
    tap(r().apply);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(shown(r().value), "Item 1");
    save();
    EXPECT_EQ(returned[0], (std::vector<u8>{1}));
}

TEST_F(ReorderPage, ACapacityBelowTheCountIsRaisedToTheCount)
{
    open(5, 0, 3);
    EXPECT_EQ(rl.max, 5);
    EXPECT_EQ(r().scrollable.item_count, 5);
    // The raised capacity leaves no spare place, so five entries stay five.
    tap(r().insert);
    EXPECT_EQ(entries(5), (std::vector<u8>{1, 2, 3, 4, 5}));
}

TEST_F(ReorderPage, ExitCancelsWithoutHandingTheListBack)
{
    open(3, 0, 0);
    tap(r().down);
    press(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);
    // The callback is what hands over the result, so no recorded call means the move was not
    // accepted.
    EXPECT_TRUE(returned.empty());
}

TEST_F(ReorderPage, ChangingTheCurrentEntryScrollsTheListToIt)
{
    open(12, 0, 0);
    EXPECT_EQ(GUI_ScrollableCurrentRow(&r().scrollable), 0);
    // Eight rows fit on the page, so a list of twelve has to scroll before its last entries are
    // seen.
    EXPECT_TRUE(has_object("label", "Item 8"));
    EXPECT_FALSE(has_object("label", "Item 9"));
    // The long press goes to whatever has the focus, so the selector must be given it first.
    // Holding the button repeats the step until the last index, 11.
    GUI_SetSelected(&r().value.header);
    long_press(BUT_RIGHT, 800);
    EXPECT_EQ(rl.selected, 11);
    EXPECT_EQ(shown(r().value), "Item 12");
    EXPECT_TRUE(has_object("label", "Item 12"));
    EXPECT_GT(GUI_ScrollableCurrentRow(&r().scrollable), 0);
}

TEST_F(ReorderPage, AnEntryMovedOutOfViewTakesTheListWithIt)
{
    open(12, 0, 0);
    // Eleven moves take entry 1 from index 0 to index 11. Its label is then on screen only if the
    // list scrolled along, and eleven moves back must return the view to the top row.
    for (int i = 0; i < 11; i++)
        tap(r().down);
    EXPECT_EQ(rl.selected, 11);
    EXPECT_EQ(list[11], 1);
    EXPECT_TRUE(has_object("label", "Item 1"));
    EXPECT_GT(GUI_ScrollableCurrentRow(&r().scrollable), 0);
    for (int i = 0; i < 11; i++)
        tap(r().up);
    EXPECT_EQ(GUI_ScrollableCurrentRow(&r().scrollable), 0);
}
