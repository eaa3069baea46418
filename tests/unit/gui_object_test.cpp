// The object system: focus movement, modal confinement, hidden objects,
// incremental and full redraws, and the button dispatcher.
#include <gtest/gtest.h>

#include "buttons.h"
#include "gui/gui_private.h"
#include "gui/label.h"
#include "gui/rect.h"
#include "support/gui_demo.h"

using namespace gui_test;

namespace {

// Indexed by the label number that make_labels passes as callback data.
int presses[4];
// Counts the call with press type -1, the release, so one tap counts once however many calls it
// causes. data is the index itself stored in a pointer, not an address to read from.
void count_label_press(guiObject_t *, s8 press_type, const void *data)
{
    if (press_type == -1)
        presses[(intptr_t)data]++;
}

// Rectangles that count their drawings (the callback runs after each drawing).
int draws[4];
// Shares the index-in-a-pointer scheme of count_label_press, here for the rectangles.
void count_draw(guiObject_t *, const void *data)
{
    draws[(intptr_t)data]++;
}

class GuiObjects : public GuiTest {
protected:
    // The counters are globals and would otherwise carry over from the previous test.
    void SetUp() override
    {
        GuiTest::SetUp();
        memset(presses, 0, sizeof(presses));
        memset(draws, 0, sizeof(draws));
    }

    guiLabel_t labels[3];
    guiRect_t rects[3];

    // Creates the labels in index order, which is also the order in which the focus visits them.
    // They are 30 pixels apart and 20 high, so they never overlap.
    void make_labels()
    {
        for (intptr_t i = 0; i < 3; i++)
            GUI_CreateLabelBox(&labels[i], 10, (u16)(10 + 30 * i), 100, 20, &Display.font[DEFAULT_FONT], nullptr,
                               count_label_press, (const void *)i);
    }
    guiObject_t *make_rect(int i, u16 x, u16 y, u16 w, u16 h)
    {
        // Fill and outline share one colour, so every pixel of the box is 0x001F and a test can
        // sample any point.
        struct LabelDesc desc = {};
        desc.fill_color = 0x001F;
        desc.outline_color = 0x001F;
        guiObject_t *obj = GUI_CreateRect(&rects[i], x, y, w, h, &desc);
        // Hooked up right after creation and before any refresh, so the first drawing is counted
        // too.
        rects[i].CallBack = count_draw;
        rects[i].cbData = (const void *)(intptr_t)i;
        return obj;
    }
};

// A page handler behind the GUI: counts the exit presses that reach it.
int page_exits;
// Registered for presses and releases but counts presses alone, so one tap that gets through adds
// 1.
u32 page_handler(u32 buttons, u32 flags, void *)
{
    if ((buttons & EXIT) && (flags & BUTTON_PRESS))
        page_exits++;
    return 1;
}

} // namespace

TEST_F(GuiObjects, DownMovesTheFocusThroughSelectableObjectsInListOrderAndWraps)
{
    make_labels();
    // The first label appears again at the end: the fourth tap has to wrap.
    guiObject_t *expect[] = {&labels[0].header, &labels[1].header, &labels[2].header, &labels[0].header};
    EXPECT_EQ(nullptr, GUI_GetSelected());
    for (guiObject_t *obj : expect) {
        tap(DOWN);
        EXPECT_EQ(obj, GUI_GetSelected());
    }
}

TEST_F(GuiObjects, UpWithoutFocusSelectsTheFirstAndThenWrapsToTheLast)
{
    make_labels();
    // Without a focus, up behaves like down and takes the first object. Wrapping to the last
    // starts with the second tap.
    tap(UP);
    EXPECT_EQ(&labels[0].header, GUI_GetSelected());
    tap(UP);
    EXPECT_EQ(&labels[2].header, GUI_GetSelected());
    tap(UP);
    EXPECT_EQ(&labels[1].header, GUI_GetSelected());
}

TEST_F(GuiObjects, UpAndDownActOnReleaseNotOnPress)
{
    make_labels();
    // The press alone must change nothing, because a hold still has to be told from a tap.
    hold(DOWN);
    EXPECT_EQ(nullptr, GUI_GetSelected());
    let_go(DOWN);
    EXPECT_EQ(&labels[0].header, GUI_GetSelected());
}

TEST_F(GuiObjects, HoldingDownMovesOnEveryLongPressAndOnRelease)
{
    make_labels();
    // Stands last in the list, so the wrap from the third label to the first has to pass over an
    // object that can't take the focus.
    guiRect_t unselectable;
    struct LabelDesc desc = {};
    GUI_CreateRect(&unselectable, 0, 0, 1, 1, &desc);
    // Long presses at 510, 610 and 710 ms, then the release: four moves.
    hold_for(DOWN, 800);
    // The four moves are labels 0, 1, 2 and then 0 again after the wrap.
    EXPECT_EQ(&labels[0].header, GUI_GetSelected());
}

TEST_F(GuiObjects, ExitDropsTheFocusAndOnlyTheNextExitReachesThePage)
{
    buttonAction_t page;
    BUTTON_RegisterCallback(&page, EXIT, BUTTON_PRESS | BUTTON_RELEASE, page_handler, nullptr);
    make_labels();
    GUI_SetSelected(&labels[1].header);
    page_exits = 0;
    // The GUI uses up this exit to drop the focus, and neither its press nor its release may reach
    // the page handler.
    tap(EXIT);
    EXPECT_EQ(nullptr, GUI_GetSelected());
    EXPECT_EQ(0, page_exits);
    tap(EXIT);
    EXPECT_EQ(1, page_exits);
}

TEST_F(GuiObjects, EnterPressesTheFocusedLabelOnce)
{
    make_labels();
    GUI_SetSelected(&labels[2].header);
    // Cleared after the focus was set, so that the tap alone is counted.
    presses[2] = 0;
    tap(ENTER);
    EXPECT_EQ(1, presses[2]);
}

TEST_F(GuiObjects, HiddenObjectKeepsItsPlaceButIsSkippedAndNotPressed)
{
    make_labels();
    GUI_SetHidden(&labels[1].header, 1);
    // The two taps visit label 0 and then label 2, passing over the hidden one.
    tap(DOWN);
    tap(DOWN);
    EXPECT_EQ(&labels[2].header, GUI_GetSelected());
    // Even when focused directly, a hidden object takes no press.
    GUI_SetSelected(&labels[1].header);
    presses[1] = 0;
    tap(ENTER);
    EXPECT_EQ(0, presses[1]);
    // Hiding does not unlink the object, so it returns to the same place in the order when shown
    // again.
    EXPECT_EQ(&labels[1].header, objHEAD->next);
}

TEST_F(GuiObjects, HiddenObjectIsNotDrawnAndItsAreaIsRestoredFromTheBackground)
{
    make_rect(0, 40, 40, 30, 20);
    GUI_DrawScreen();
    EXPECT_EQ(1, draws[0]);
    EXPECT_EQ(0x001F, pixel(50, 50));
    GUI_SetHidden(&rects[0].header, 1);
    GUI_RefreshScreen();
    // The count stays at 1: the refresh repaired the area without calling the object's own
    // drawing.
    EXPECT_EQ(1, draws[0]);
    // The box now shows the background image again, like the rest of the screen.
    int outside = 0;
    // Every one of the 76800 pixels differs from the rectangle's colour, so nothing of it is left.
    EXPECT_EQ(320 * 240, count_changed(0x001F, 0, 0, 320, 240, &outside));
    GUI_DrawScreen();
    EXPECT_EQ(1, draws[0]);
}

TEST_F(GuiObjects, DirtyObjectRedrawsOnlyItsBox)
{
    make_rect(0, 10, 10, 20, 20);
    make_rect(1, 100, 100, 30, 10);
    // The first refresh draws both new objects and leaves neither dirty.
    GUI_RefreshScreen();
    EXPECT_EQ(1, draws[0]);
    EXPECT_EQ(1, draws[1]);
    // Overwrites the screen behind the GUI's back, so anything drawn afterwards shows as a changed
    // pixel.
    fill_screen(0x0841);
    GUI_Redraw(&rects[1]);
    GUI_RefreshScreen();
    EXPECT_EQ(1, draws[0]);
    EXPECT_EQ(2, draws[1]);
    int outside = 0;
    // All 300 pixels of the dirty box changed, and the outside count shows that nothing else did.
    EXPECT_EQ(30 * 10, count_changed(0x0841, 100, 100, 30, 10, &outside));
    EXPECT_EQ(0, outside);
}

TEST_F(GuiObjects, FullRedrawPaintsTheScreenOnce)
{
    make_rect(0, 10, 10, 20, 20);
    make_rect(1, 100, 100, 30, 10);
    guiLabel_t label;
    GUI_CreateLabelBox(&label, 50, 50, 60, 20, &Display.font[TITLE_FONT], nullptr, nullptr, "Title");
    GUI_RefreshScreen();
    GUI_RemoveObj(&rects[1].header);      // requests a redraw of the rest
    fill_screen(0x0841);
    GUI_RefreshScreen();
    // One drawing for each of the two refreshes. A third would mean that the full redraw painted
    // the object twice.
    EXPECT_EQ(2, draws[0]);
    EXPECT_EQ(1, draws[1]);
    // Everything was repainted: no pixel kept the fill.
    int outside = 0;
    EXPECT_EQ(320 * 240, count_changed(0x0841, 0, 0, 320, 240, &outside));
}

TEST_F(GuiObjects, RemovingTheFocusLeavesNoFocusAndRemovingTheLastRequestsAFullRedraw)
{
    make_labels();
    GUI_SetSelected(&labels[1].header);
    GUI_RemoveObj(&labels[1].header);
    EXPECT_EQ(nullptr, GUI_GetSelected());
    // While objects remain, a removal asks for a redraw that an open modal object can hold back.
    // Once the list is empty the request becomes unconditional.
    EXPECT_EQ(REDRAW_IF_NOT_MODAL, FullRedraw);
    GUI_RemoveObj(&labels[0].header);
    GUI_RemoveObj(&labels[2].header);
    EXPECT_TRUE(GUI_IsEmpty());
    EXPECT_EQ(REDRAW_EVERYTHING, FullRedraw);
}

TEST_F(GuiObjects, RemoveHierObjectsTakesTheObjectAndEverythingAfterIt)
{
    make_labels();
    // Never created, so the list does not contain it and the call must leave all three labels
    // linked.
    guiLabel_t other;
    GUI_RemoveHierObjects(&other.header);     // not in the list: nothing
    EXPECT_EQ(&labels[2].header, labels[1].header.next);
    GUI_RemoveHierObjects(&labels[1].header);
    EXPECT_EQ(&labels[0].header, objHEAD);
    EXPECT_EQ(nullptr, labels[0].header.next);
    // Everything behind the given object goes too, not just the object itself.
    EXPECT_FALSE(labels[2].header.flags & OBJFLAG_USED);
}

TEST_F(GuiObjects, UnselectableFocusIsDropped)
{
    make_labels();
    GUI_SetSelected(&labels[0].header);
    GUI_SetSelectable(&labels[0].header, 0);
    EXPECT_EQ(nullptr, GUI_GetSelected());
    // Label 0 can no longer be selected, so the search from the start finds label 1.
    tap(DOWN);
    EXPECT_EQ(&labels[1].header, GUI_GetSelected());
}

namespace {
// Keeps the raw pointers in order, null included, because losing the focus is reported as null.
std::vector<guiObject_t *> notified;
void on_select(guiObject_t *obj) { notified.push_back(obj); }
}

TEST_F(GuiObjects, SelectionNotifyHearsEveryFocusChangeIncludingNone)
{
    make_labels();
    notified.clear();
    GUI_SelectionNotify(on_select);
    tap(DOWN);
    GUI_SetSelected(&labels[0].header);   // the focus already: no change
    tap(EXIT);
    // Stops here on a wrong count, because the lines below index both entries.
    ASSERT_EQ(2u, notified.size());
    EXPECT_EQ(&labels[0].header, notified[0]);
    EXPECT_EQ(nullptr, notified[1]);
}

TEST_F(GuiObjects, FocusFrameIsSelectWidthNestedRectanglesInsideTheBox)
{
    Display.select_width = 2;
    Display.select_color = 0xFFE0;
    make_rect(0, 40, 40, 30, 20);
    // A plain rectangle is not selectable, so the flag is set by hand to let it take the focus.
    rects[0].header.flags |= OBJFLAG_SELECTABLE;
    GUI_SetSelected(&rects[0].header);
    GUI_RefreshScreen();
    // The box covers x 40..69 and y 40..59. With a width of 2 the frame takes the outermost two
    // pixels on each side, so 42..67 by 42..57 keeps the fill.
    EXPECT_EQ(0xFFE0, pixel(40, 40));
    EXPECT_EQ(0xFFE0, pixel(41, 41));
    EXPECT_EQ(0xFFE0, pixel(69, 59));
    EXPECT_EQ(0xFFE0, pixel(68, 58));
    EXPECT_EQ(0x001F, pixel(42, 42));
    EXPECT_EQ(0x001F, pixel(67, 57));
    EXPECT_NE(0xFFE0, pixel(39, 39));
}

TEST_F(GuiObjects, ObjectsWithoutAnImplementationAreNeitherDrawnNorPressed)
{
    // A label's storage posing as another type. The object is filled in and linked by hand because
    // no create function is used for it.
    guiLabel_t fake;
    memset(&fake, 0, sizeof(fake));
    fake.header.box = {20, 20, 40, 40};
    fake.header.Type = CheckBox;
    fake.header.flags = OBJFLAG_SELECTABLE;
    // Links the object into the list, so that the refresh really comes across it.
    connect_object(&fake.header);
    fill_screen(0x0841);
    GUI_RefreshScreen();
    EXPECT_EQ(0x0841, pixel(40, 40));
    EXPECT_EQ(0, GUI_ObjButton(&fake.header, ENTER, BUTTON_PRESS));
}

TEST_F(GuiObjects, ModalObjectIsTheFirstVisibleModalObject)
{
    make_labels();
    EXPECT_EQ(nullptr, GUI_IsModal());
    // Two modal objects at once show that the first in list order wins.
    labels[1].header.flags |= OBJFLAG_MODAL;
    labels[2].header.flags |= OBJFLAG_MODAL;
    EXPECT_EQ(&labels[1].header, GUI_IsModal());
    // A hidden modal object no longer confines the focus, so the next one takes over.
    GUI_SetHidden(&labels[1].header, 1);
    EXPECT_EQ(&labels[2].header, GUI_IsModal());
    // Focus moves only from the modal object on.
    tap(DOWN);
    EXPECT_EQ(&labels[2].header, GUI_GetSelected());
    // Label 2 is the last object and the only one within the modal range, so the focus wraps onto
    // itself and never reaches label 0.
    tap(DOWN);
    EXPECT_EQ(&labels[2].header, GUI_GetSelected());
}
