// Scrollable lists, scrollbars, dialogs and the on-screen keyboard.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "buttons.h"
#include "gui/dialog.h"
#include "gui/gui_private.h"
#include "gui/keyboard.h"
#include "gui/label.h"
#include "gui/scrollable.h"
#include "support/gui_demo.h"

using namespace gui_test;

namespace {

// A list page: up to 16 rows in view, each one label (selectable or plain).
struct ListPage {
    guiScrollable_t list;
    // make_row indexes this array by relrow without a bounds check, so a list must never show more
    // than 16 rows at once. The tests use a height of 192 with 24-pixel rows, which gives 8.
    guiLabel_t rows[16];
    // A slot holds the text of the absolute row last built into it, and row_of reads the number
    // back from here.
    char text[16][12];
    bool selectable = true;
    int built = 0;          // row callbacks run
};
ListPage *page;

// An empty handler that makes a row selectable: a label created with a press callback can take the
// focus, one created with null can't.
void row_press(guiObject_t *, s8, const void *) {}

// The list calls this for a row that comes into view. absrow is the position in the whole list and
// goes into the text, while relrow is the slot in the window and picks the widget, so the same 16
// labels are reused as the list scrolls.
void make_row(int absrow, int relrow, int y, void *data)
{
    ListPage *p = (ListPage *)data;
    p->built++;
    snprintf(p->text[relrow], sizeof(p->text[relrow]), "Row %d", absrow);
    GUI_CreateLabelBox(&p->rows[relrow], 10, (u16)y, 180, 24, &Display.font[DEFAULT_FONT], nullptr,
                       p->selectable ? row_press : nullptr, p->text[relrow]);
}

// Finds the slot by address, then parses the digits after the four characters "Row ", so "Row 12"
// gives 12. An object that is not one of the rows, null included, gives -1, which matches no real
// row.
int row_of(ListPage *p, guiObject_t *obj)
{
    for (int i = 0; i < 16; i++)
        if (obj == &p->rows[i].header)
            return atoi(p->text[i] + 4);
    return -1;
}

// Walks the next links from head and counts the nodes; a null head gives 0.
int live_objects(guiObject_t *head)
{
    int n = 0;
    for (guiObject_t *o = head; o; o = o->next)
        n++;
    return n;
}

class GuiLists : public GuiTest {
protected:
    // The list keeps a pointer to this page as its callback data, so it is a fixture member that
    // lives for the whole test.
    ListPage lp;
    // The window shows height / 24 rows. items is narrowed to u8, so a count above 255 would wrap
    // around.
    void create(int items, u16 height, bool selectable = true)
    {
        // Must be set before the list is created, because make_row reads it while building the
        // rows.
        lp.selectable = selectable;
        page = &lp;
        GUI_CreateScrollable(&lp.list, 10, 30, 196, height, 24, (u8)items, make_row, nullptr, nullptr, &lp);
    }
};

} // namespace

TEST_F(GuiLists, TwentyRowsShowEightAndScrollOneRowWhenTheFocusLeavesTheWindow)
{
    create(20, 192);
    EXPECT_EQ(0, GUI_ScrollableCurrentRow(&lp.list));
    EXPECT_EQ(8, GUI_ScrollableVisibleRows(&lp.list));
    EXPECT_FALSE(lp.list.scrollbar.header.flags & OBJFLAG_HIDDEN);
    // Nothing has the focus yet, so the first tap lands on row 0 and the eighth on row 7, the last
    // one in view.
    for (int i = 0; i < 8; i++)
        tap(DOWN);
    EXPECT_EQ(7, row_of(&lp, GUI_GetSelected()));
    // Row 8 lies outside the window 0..7, so the window moves by a single row to 1..8 rather than
    // by a page.
    tap(DOWN);
    EXPECT_EQ(1, GUI_ScrollableCurrentRow(&lp.list));
    EXPECT_EQ(8, row_of(&lp, GUI_GetSelected()));
    EXPECT_EQ(5, lp.list.scrollbar.cur_pos);   // 1 + 8 / 2
}

TEST_F(GuiLists, AListWhoseRowsAllFitHidesItsScrollbar)
{
    // Five rows of 24 pixels need 120 of the 192 available.
    create(5, 192);
    EXPECT_EQ(5, GUI_ScrollableVisibleRows(&lp.list));
    EXPECT_TRUE(lp.list.scrollbar.header.flags & OBJFLAG_HIDDEN);
}

TEST_F(GuiLists, PlainRowsKeepTheFocusOnTheListAndDownScrollsOneRowUntilTheEnd)
{
    // With no selectable row, the list object itself takes the focus and the arrow keys scroll it.
    create(12, 192, false);
    EXPECT_EQ(&lp.list.header, GUI_GetSelected());
    // The last possible top row is 12 - 8 = 4, so the fifth tap must leave it at 4 and neither
    // wrap nor hand on the focus.
    for (int expect : {1, 2, 3, 4, 4}) {
        tap(DOWN);
        EXPECT_EQ(expect, GUI_ScrollableCurrentRow(&lp.list));
        EXPECT_EQ(&lp.list.header, GUI_GetSelected());
    }
    tap(UP);
    EXPECT_EQ(3, GUI_ScrollableCurrentRow(&lp.list));
}

TEST_F(GuiLists, AHundredRowsScrollWithOnlyAWindowOfRowWidgetsAlive)
{
    create(100, 192);
    // The first tap focuses row 0, so a hundred taps end on row 99.
    for (int i = 0; i < 100; i++) {
        tap(DOWN);
        // Checked after every tap, so that rows which scroll out are seen to be released as the
        // list moves and not just at the end.
        EXPECT_LE(live_objects(lp.list.head), 8);
    }
    EXPECT_EQ(99, row_of(&lp, GUI_GetSelected()));
    // With row 99 at the bottom of an 8-row window, the top row is 99 - 7 = 92.
    EXPECT_EQ(92, GUI_ScrollableCurrentRow(&lp.list));
    // At the end of the list the scrollbar stands on the last row. The middle-of-window rule used
    // further up would give 92 + 8 / 2 = 96.
    EXPECT_EQ(99, lp.list.scrollbar.cur_pos);
    // Past the last row the focus wraps to the top of the list.
    tap(DOWN);
    EXPECT_EQ(0, row_of(&lp, GUI_GetSelected()));
    EXPECT_EQ(0, GUI_ScrollableCurrentRow(&lp.list));
}

TEST_F(GuiLists, UpFromTheFirstRowWrapsToTheLastRowOfTheList)
{
    create(30, 192);
    tap(DOWN);
    EXPECT_EQ(0, row_of(&lp, GUI_GetSelected()));
    // Going up from row 0 jumps to row 29, and the window follows to its last position, 30 - 8 =
    // 22.
    tap(UP);
    EXPECT_EQ(29, row_of(&lp, GUI_GetSelected()));
    EXPECT_EQ(22, GUI_ScrollableCurrentRow(&lp.list));
}

TEST_F(GuiLists, RowOffsetRemembersAndRestoresThePlaceInTheList)
{
    create(30, 192);
    // Asks for absolute row 12, which is outside the first window 0..7, so the list has to scroll
    // before it can return a live object.
    guiObject_t *obj = GUI_ShowScrollableRowCol(&lp.list, 12, 0);
    ASSERT_NE(nullptr, obj);
    EXPECT_EQ(12, row_of(&lp, obj));
    // An offset packs the top row times 256 plus the index of an object within the window. 5 * 256
    // = 1280 therefore means top row 5, first object.
    GUI_ShowScrollableRowOffset(&lp.list, 5 * 256);
    EXPECT_EQ(5, GUI_ScrollableCurrentRow(&lp.list));
    // The slot with index 2 is the third row in view, absolute row 7 while the top row is 5.
    guiObject_t *third = &lp.rows[2].header;
    EXPECT_EQ(5 * 256 + 2, GUI_ScrollableGetObjRowOffset(&lp.list, third));
    // Scrolls back to the top first, so that the next call has to move the window and can't pass
    // by leaving it in place.
    GUI_ShowScrollableRowOffset(&lp.list, 0);
    // 1282 splits into top row 5 and object 2, so the returned object is row 5 + 2 = 7.
    guiObject_t *again = GUI_ShowScrollableRowOffset(&lp.list, 5 * 256 + 2);
    EXPECT_EQ(5, GUI_ScrollableCurrentRow(&lp.list));
    EXPECT_EQ(7, row_of(&lp, again));
}

TEST_F(GuiLists, RemovingTheListRemovesItsRowsAndItsScrollbar)
{
    guiLabel_t after;
    create(20, 192);
    // Created after the list, so it follows it in the global object list and becomes the head once
    // the list is gone.
    GUI_CreateLabelBox(&after, 0, 0, 10, 10, &Display.font[DEFAULT_FONT], nullptr, nullptr, "");
    // The widgets are storage inside lp, so their flags can still be read after the objects have
    // been removed.
    guiObject_t *row0 = &lp.rows[0].header;
    GUI_RemoveObj(&lp.list.header);
    EXPECT_EQ(nullptr, lp.list.head);
    EXPECT_FALSE(row0->flags & OBJFLAG_USED);
    EXPECT_FALSE(lp.list.scrollbar.header.flags & OBJFLAG_USED);
    EXPECT_EQ(&after.header, objHEAD);
}

TEST_F(GuiLists, ScrollbarThumbTravelsBetweenTheArrows)
{
    guiScrollbar_t bar;
    // Two clearly different colours let a single pixel tell the thumb from the track.
    Display.scrollbar.bg_color = 0x0010;
    Display.scrollbar.fg_color = 0xFFE0;
    // The bar covers y 20..119. With 11 items its positions run from 0 to 10.
    GUI_CreateScrollbar(&bar, 300, 20, 100, 11, nullptr, nullptr, nullptr);
    GUI_RefreshScreen();
    // The track begins below a 16-pixel arrow, at 20 + 16 = 36. The thumb is 10 pixels high, so it
    // covers 36..45 and pixel 46 is already track.
    EXPECT_EQ(0xFFE0, pixel(305, 36));     // thumb at the top of the track
    EXPECT_EQ(0x0010, pixel(305, 46));
    GUI_SetScrollbar(&bar, 10);
    GUI_RefreshScreen();
    EXPECT_EQ(0x0010, pixel(305, 36));
    // The travel is 100 - 42 = 58 pixels: the height less two 16-pixel arrows and the 10-pixel
    // thumb. At position 10 the thumb covers y 94..103, right up to the lower arrow.
    EXPECT_EQ(0xFFE0, pixel(305, 20 + 16 + 58));   // 16 + 10 * (100 - 42) / 10
    EXPECT_EQ(0xFFE0, pixel(305, 103));
}

// ---------------------------------------------------------------- dialogs
namespace {
// The callback delivers a u8, so -1 can only mean that it has not run.
int dialog_state = -1;
int dialog_calls;
void dialog_done(u8 state, void *) { dialog_state = state; dialog_calls++; }
} // namespace

// Puts two focusable labels behind the dialog, so the tests can see whether focus, drawing or key
// presses leak through to the page.
class GuiDialogs : public GuiTest {
protected:
    guiLabel_t labels[2];
    guiDialog_t dialog;
    void SetUp() override
    {
        GuiTest::SetUp();
        // These are globals that outlive the fixture, so each test has to start them afresh.
        dialog_state = -1;
        dialog_calls = 0;
        for (int i = 0; i < 2; i++)
            GUI_CreateLabelBox(&labels[i], 10, (u16)(10 + 30 * i), 100, 20, &Display.font[DEFAULT_FONT], nullptr,
                               row_press, "page");
        // Focuses the second label rather than the first, so a focus that is given back can be
        // told apart from one that merely falls on the first object.
        GUI_SetSelected(&labels[1].header);
    }
    // Opens the dialog over x 30..289 and y 60..189. The pixel tests rely on these bounds.
    void open()
    {
        GUI_CreateDialog(&dialog, 30, 60, 260, 130, "Question", nullptr, dialog_done, dtOkCancel,
                         (void *)"Really?");
    }
};

TEST_F(GuiDialogs, OkCancelDialogOpensWithCancelFocused)
{
    open();
    // but2 is Cancel, so pressing enter without moving first does not confirm.
    EXPECT_EQ(&dialog.but2.header, GUI_GetSelected());
    EXPECT_EQ(&dialog.header, GUI_IsModal());
}

TEST_F(GuiDialogs, DownCyclesOnlyThroughTheDialogsButtons)
{
    open();
    // From the last button the focus wraps to but1 and skips both page labels, although they stand
    // earlier in the same object list.
    tap(DOWN);
    EXPECT_EQ(&dialog.but1.header, GUI_GetSelected());
    tap(DOWN);
    EXPECT_EQ(&dialog.but2.header, GUI_GetSelected());
    tap(UP);
    EXPECT_EQ(&dialog.but1.header, GUI_GetSelected());
}

TEST_F(GuiDialogs, ExitClosesTheDialogAsCancelled)
{
    open();
    tap(EXIT);
    // Cancelling reports 0, which differs from the initial -1, so this also shows that the
    // callback ran.
    EXPECT_EQ(0, dialog_state);
    EXPECT_EQ(nullptr, GUI_IsModal());
    EXPECT_EQ(&labels[1].header, GUI_GetSelected());
}

TEST_F(GuiDialogs, OkClosesWithStateOneAndGivesTheFocusBack)
{
    open();
    // Moves from Cancel, which has the focus at first, to Ok.
    tap(UP);
    tap(ENTER);
    EXPECT_EQ(1, dialog_state);
    // A tap is a press and a release, and the two together must report the result once.
    EXPECT_EQ(1, dialog_calls);
    EXPECT_EQ(&labels[1].header, GUI_GetSelected());
    EXPECT_FALSE(dialog.but1.header.flags & OBJFLAG_USED);
    // The label is the last object again, so the dialog and its buttons have all been unlinked.
    EXPECT_EQ(nullptr, labels[1].header.next);
}

TEST_F(GuiDialogs, TrimButtonsAreFrozenWhileADialogIsOpen)
{
    int trims = 0;
    buttonAction_t trim;
    // A lambda without captures converts to the plain function pointer needed here; the counter
    // travels through the data argument instead.
    BUTTON_RegisterCallback(&trim, 0x01, BUTTON_PRESS, [](u32, u32, void *d) -> u32 {
        ++*(int *)d;
        return 1;
    }, &trims);
    open();
    tap(0x01);
    EXPECT_EQ(0, trims);
    // Closes the dialog, after which the same registration works again without being renewed.
    tap(EXIT);
    tap(0x01);
    EXPECT_EQ(1, trims);
}

TEST_F(GuiDialogs, RefreshWithAPendingRedrawUnderADialogDrawsOnlyFromTheDialogOn)
{
    open();
    // Draws everything once, so that the redraw flags seen later come from this test's own
    // requests.
    GUI_RefreshScreen();
    // Any pixel that still has this colour after the next refresh was not painted by it.
    fill_screen(0x0841);
    GUI_Redraw(&labels[0]);
    GUI_Redraw(&dialog.but1);
    // With a modal object open this request must not turn into a full redraw. The refresh takes it
    // back to REDRAW_ONLY_DIRTY and draws the dirty objects from the dialog on.
    FullRedraw = REDRAW_IF_NOT_MODAL;
    GUI_RefreshScreen();
    EXPECT_EQ(REDRAW_ONLY_DIRTY, FullRedraw);
    EXPECT_EQ(0x0841, pixel(20, 15));           // the page label stayed as it was
    // The label keeps its flag, so its redraw is postponed and not lost.
    EXPECT_TRUE(GUI_ObjectNeedsRedraw(&labels[0].header));
    EXPECT_NE(0x0841, pixel(80, 175));          // the Ok button was drawn
}

TEST_F(GuiDialogs, AFullRedrawUnderADialogKeepsThePageBackgroundAroundIt)
{
    open();
    fill_screen(0x0841);
    GUI_DrawScreen();
    // The body colour is the one that would spread over the page if the background were drawn with
    // the dialog's style.
    const u16 body = Display.font[DIALOGBODY_FONT].fill_color;
    EXPECT_EQ(body, pixel(32, 100));
    EXPECT_NE(body, pixel(5, 230)) << "the page around the dialog took the dialog's colour";
    EXPECT_NE(body, pixel(300, 20));
}

TEST_F(GuiDialogs, DialogShowsTitleBarBodyAndText)
{
    open();
    GUI_RefreshScreen();
    EXPECT_EQ(Display.font[DIALOGTITLE_FONT].fill_color, pixel(32, 62));
    EXPECT_EQ(Display.font[DIALOGBODY_FONT].fill_color, pixel(32, 100));
    int text = 0;
    // Counts the pixels in the text colour inside the body. The low threshold proves that text was
    // drawn without tying the test to exact glyph shapes.
    for (int y = 84; y < 160; y++)
        for (int x = 40; x < 280; x++)
            text += pixel(x, y) == Display.font[DIALOGBODY_FONT].font_color;
    EXPECT_GT(text, 10);
}

// ---------------------------------------------------------------- keyboard
namespace {
int kb_done;
// Removes the keyboard from inside its own callback, so these tests also cover a keyboard that is
// gone by the time the callback returns.
void keyboard_done(guiObject_t *obj, void *)
{
    kb_done++;
    GUI_RemoveObj(obj);
}
} // namespace

class GuiKeyboard : public GuiTest {
protected:
    guiKeyboard_t kb;
    char text[32] = "";
    // Starts at a value that differs from both outcomes, 1 for DONE and 0 for EXIT.
    s32 result = -1;
    void SetUp() override
    {
        GuiTest::SetUp();
        kb_done = 0;
    }
    // Makes n complete taps, each with its own release, which is not the same as holding the key.
    void press(u32 b, int n = 1)
    {
        for (int i = 0; i < n; i++)
            tap(b);
    }
};

TEST_F(GuiKeyboard, FirstRightHighlightsWAndLeftFromQWrapsToP)
{
    GUI_CreateKeyboard(&kb, KEYBOARD_ALPHA, text, 20, keyboard_done, &result);
    EXPECT_EQ('Q', kb.lastchar);
    tap(RIGHT);
    EXPECT_EQ('W', kb.lastchar);
    // The first tap goes from W back to Q, the second wraps from the start of the row to its end.
    tap(LEFT);
    tap(LEFT);
    EXPECT_EQ('P', kb.lastchar);
}

TEST_F(GuiKeyboard, TypesAStringWithCapitalsAndSymbols)
{
    GUI_CreateKeyboard(&kb, KEYBOARD_ALPHA, text, 20, keyboard_done, &result);
    GUI_RefreshScreen();
    // Q is highlighted from the start, so enter types it without any movement, in lower case until
    // CAPS is used.
    tap(ENTER);                 // q
    press(DOWN, 2);             // row 2: CAPS
    EXPECT_EQ(9, kb.lastchar);
    tap(ENTER);                 // capitals on
    // Returns from CAPS to Q, from where one step right reaches W.
    press(UP, 2);
    press(RIGHT, 1);            // W
    tap(ENTER);
    press(DOWN, 3);             // row 3 from column 1: space
    EXPECT_EQ(' ', kb.lastchar);
    tap(ENTER);
    tap(LEFT);                  // ".?123"
    tap(ENTER);
    GUI_RefreshScreen();        // the mixed layout is drawn
    EXPECT_EQ(KEYBOARD_SPECIAL, kb.type);
    EXPECT_EQ(2, kb.lastchar);  // the highlight moved to "ABC"
    press(UP, 3);               // row 0 of the mixed layout, column 1: "2"
    tap(ENTER);
    tap(DOWN);                  // row 1 column 1: "/"
    tap(ENTER);
    EXPECT_STREQ("qW 2/", text);
    press(DOWN, 2);             // row 3: "ABC", space, DONE from column 1
    // Steps from space to DONE, whose key code is 6.
    tap(RIGHT);
    EXPECT_EQ(6, kb.lastchar);
    tap(ENTER);
    EXPECT_EQ(1, kb_done);
    EXPECT_EQ(1, result);
}

TEST_F(GuiKeyboard, ExitLeavesWithResultZero)
{
    // A value that EXIT can't produce, so the 0 below must have been written by the keyboard.
    result = 5;
    GUI_CreateKeyboard(&kb, KEYBOARD_ALPHA, text, 20, keyboard_done, &result);
    tap(EXIT);
    EXPECT_EQ(1, kb_done);
    EXPECT_EQ(0, result);
}

TEST_F(GuiKeyboard, TextStopsAtItsLengthLimit)
{
    GUI_CreateKeyboard(&kb, KEYBOARD_ALPHA, text, 3, keyboard_done, &result);
    // Five presses against a limit of 3: the last two must be ignored without disturbing the text.
    for (int i = 0; i < 5; i++)
        tap(ENTER);
    EXPECT_STREQ("qqq", text);
}

TEST_F(GuiKeyboard, NumericKeyboardKeepsTheValueWithinMaxSize)
{
    // For the numeric layout this argument is the largest value allowed, not a text length as it
    // is for KEYBOARD_ALPHA.
    GUI_CreateKeyboard(&kb, KEYBOARD_NUM, text, 255, keyboard_done, &result);
    tap(RIGHT);
    tap(ENTER);                 // 2
    press(DOWN, 1);
    press(RIGHT, 1);            // 6? row 1 column 2
    tap(LEFT);                  // 5
    tap(ENTER);
    tap(RIGHT);                 // 6
    tap(ENTER);
    // Adding the 6 would make 256, which is above 255, so the key is refused and "25" stays.
    EXPECT_STREQ("25", text);
}

TEST_F(GuiKeyboard, NumericKeyboardDropsLeadingZeros)
{
    GUI_CreateKeyboard(&kb, KEYBOARD_NUM, text, 255, keyboard_done, &result);
    // Straight down from the first key, "1", through rows 1 and 2 to "0".
    press(DOWN, 3);             // row 3: "0", DONE
    EXPECT_EQ('0', kb.lastchar);
    tap(ENTER);
    EXPECT_STREQ("0", text);
    press(UP, 1);               // row 2 column 0: 7
    EXPECT_EQ('7', kb.lastchar);
    tap(ENTER);
    // The 7 replaces the lone zero; plain appending would give "07".
    EXPECT_STREQ("7", text);
}

TEST_F(GuiKeyboard, HoldingEnterOnDelEmptiesTheText)
{
    strcpy(text, "model");
    GUI_CreateKeyboard(&kb, KEYBOARD_ALPHA, text, 20, keyboard_done, &result);
    press(DOWN, 2);
    tap(LEFT);                  // DEL (CAPS wraps to the last key)
    EXPECT_EQ(8, kb.lastchar);
    tap(ENTER);
    EXPECT_STREQ("mode", text);
    // Just long enough for one long press. Four characters are left, so single deletions on the
    // long press and on the release could not empty the text.
    hold_for(ENTER, 520);
    EXPECT_STREQ("", text);
}

TEST_F(GuiKeyboard, KeyboardCoversTheScreenInItsColours)
{
    GUI_CreateKeyboard(&kb, KEYBOARD_ALPHA, text, 20, keyboard_done, &result);
    GUI_RefreshScreen();
    EXPECT_EQ(Display.keyboard.fill_color, pixel(0, 239));
    EXPECT_EQ(0xFFFF, pixel(100, 10));                  // the text field
    // The highlighted key has the text colour as its background, so this pixel near the key's
    // corner shows fg_key1.
    EXPECT_EQ(Display.keyboard.fg_key1, pixel(6, 44));    // Q is highlighted: its colours swapped
    EXPECT_EQ(Display.keyboard.bg_key1, pixel(38, 44));   // W is not
}
