// Button events: press, long press with repeat, release, the handler chain and its priorities.
#include <string>
#include <vector>

#include "support/control_fixture.h"

namespace {

struct Event {
    u32 buttons;
    u32 flags;
    u32 ms;
    bool operator==(const Event &o) const { return buttons == o.buttons && flags == o.flags && ms == o.ms; }
};

// Sits in the same namespace as Event so that GoogleTest finds it by argument lookup and prints
// readable values when a comparison fails; the masks come out in decimal.
std::ostream &operator<<(std::ostream &os, const Event &e)
{
    return os << "{" << e.buttons << ", " << e.flags << ", " << e.ms << "}";
}

// A handler that records its events and consumes them when told to.
struct Recorder {
    std::vector<Event> events;
    // What cb returns: nonzero takes the event, so handlers further down the chain do not see it;
    // zero passes it on.
    u32 consume = 1;
    // Clock value that recorded times are counted from. Tests that leave it at 0 check only event
    // counts and flags.
    u32 start = 0;
    buttonAction_t action{};
    static u32 cb(u32 buttons, u32 flags, void *data)
    {
        auto *r = static_cast<Recorder *>(data);
        r->events.push_back({buttons, flags, CLOCK_getms() - r->start});
        return r->consume;
    }
    // Hands over the address of action and, as callback data, of the Recorder itself, so a
    // Recorder must stay where it is while it is registered.
    void reg(u32 mask, u32 flags) { BUTTON_RegisterCallback(&action, mask, flags, cb, this); }
};

// Button numbers count from 1 while event masks count bits from 0, hence the minus one.
constexpr u32 UP = 1u << (BUT_UP - 1);
constexpr u32 DOWN = 1u << (BUT_DOWN - 1);
constexpr u32 ENTER = 1u << (BUT_ENTER - 1);
constexpr u32 ALL_EVENTS = BUTTON_PRESS | BUTTON_RELEASE | BUTTON_LONGPRESS;

class ButtonsTest : public ControlTest {
protected:
    u32 start = 0;
    void SetUp() override
    {
        ControlTest::SetUp();
        CLOCK_AdvanceMs(1000);
        start = CLOCK_getms();
    }
    // Runs the handler every 10 ms (an event-loop pass) for ms milliseconds with buttons held.
    void hold(u32 buttons, u32 ms)
    {
        gui.buttons = buttons;
        // The handler runs before the clock moves: hold(UP, 300) makes passes at 0, 10 .. 290 and
        // leaves the clock at 300, so a following hold(0, 10) sees the release at 300.
        for (u32 t = 0; t < ms; t += 10) {
            BUTTON_Handler();
            CLOCK_AdvanceMs(10);
        }
    }
};

TEST_F(ButtonsTest, ShortPressGivesPressAndRelease)
{
    Recorder r;
    r.start = start;
    r.reg(BUTTON_NAVIGATION_MASK, ALL_EVENTS);
    hold(UP, 300);
    hold(0, 20);
    const std::vector<Event> expected = {{UP, BUTTON_PRESS, 0}, {UP, BUTTON_RELEASE, 300}};
    EXPECT_EQ(r.events, expected);
}

TEST_F(ButtonsTest, HeldButtonRepeatsLongPressEveryHundredMilliseconds)
{
    Recorder r;
    r.start = start;
    r.reg(BUTTON_NAVIGATION_MASK, ALL_EVENTS);
    // A long press falls due after 500 and then after each further 100, while passes come at
    // multiples of 10. The pass at 500 is not yet late enough, so the first comes at 510, then 610
    // and 710; the release pass is at 800.
    hold(UP, 800);
    hold(0, 10);
    const std::vector<Event> expected = {
        {UP, BUTTON_PRESS, 0},          {UP, BUTTON_LONGPRESS, 510}, {UP, BUTTON_LONGPRESS, 610},
        {UP, BUTTON_LONGPRESS, 710},    {UP, BUTTON_RELEASE | BUTTON_HAD_LONGPRESS, 800},
    };
    EXPECT_EQ(r.events, expected);
}

TEST_F(ButtonsTest, SlowPassesGiveOneLongPressEachAndKeepTheSchedule)
{
    Recorder r;
    r.start = start;
    r.reg(UP, ALL_EVENTS);
    gui.buttons = UP;
    BUTTON_Handler();
    // One late pass skips over several due times, yet each pass delivers one event and moves the
    // due time on by 100 from the old one, not from now: 500, 600, 700, 800. That is why the pass
    // at 751 fires too.
    CLOCK_AdvanceMs(750);
    BUTTON_Handler();   // at 750: due since 501
    BUTTON_Handler();   // still at 750: the next is due after 600
    CLOCK_AdvanceMs(1);
    BUTTON_Handler();
    ASSERT_EQ(r.events.size(), 4u);
    EXPECT_EQ(r.events[1].flags, (u32)BUTTON_LONGPRESS);
    EXPECT_EQ(r.events[2].ms, 750u);
    EXPECT_EQ(r.events[3].ms, 751u);
}

TEST_F(ButtonsTest, SecondButtonDuringLongPressIsNotPressed)
{
    Recorder r;
    r.start = start;
    r.reg(BUTTON_NAVIGATION_MASK, ALL_EVENTS);
    hold(UP, 600);              // press at 0, long presses at 510
    hold(UP | DOWN, 200);       // no press for Down; long presses go on for Up except on the change
    hold(UP, 100);              // Down released
    hold(0, 10);
    // Down's release carries BUTTON_HAD_LONGPRESS though the long presses were reported for Up
    // alone: the flag belongs to the hold as a whole. Up's next long press, due after 800, comes
    // at 810.
    std::vector<Event> expected = {
        {UP, BUTTON_PRESS, 0},
        {UP, BUTTON_LONGPRESS, 510},
        {UP, BUTTON_LONGPRESS, 610},
        {UP, BUTTON_LONGPRESS, 710},
        {DOWN, BUTTON_RELEASE | BUTTON_HAD_LONGPRESS, 800},
        {UP, BUTTON_LONGPRESS, 810},
        {UP, BUTTON_RELEASE | BUTTON_HAD_LONGPRESS, 900},
    };
    EXPECT_EQ(r.events, expected);
}

TEST_F(ButtonsTest, InterruptedLongPressStopsUntilRelease)
{
    Recorder r;
    r.start = start;
    r.reg(UP, ALL_EVENTS);
    hold(UP, 550);
    // Only further repeats stop: the release at 1050 still carries BUTTON_HAD_LONGPRESS for the
    // long press at 510.
    BUTTON_InterruptLongPress();
    hold(UP, 500);
    hold(0, 10);
    const std::vector<Event> expected = {
        {UP, BUTTON_PRESS, 0}, {UP, BUTTON_LONGPRESS, 510}, {UP, BUTTON_RELEASE | BUTTON_HAD_LONGPRESS, 1050}};
    EXPECT_EQ(r.events, expected);
    // The next hold starts over.
    r.events.clear();
    // 520 ms is just long enough: the last pass is 510 ms after the press, the first one past the
    // 500 ms limit.
    hold(UP, 520);
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_EQ(r.events[1].flags, (u32)BUTTON_LONGPRESS);
}

TEST_F(ButtonsTest, PriorityHandlerIsAskedFirst)
{
    Recorder tail, head;
    tail.reg(ENTER, ALL_EVENTS);
    head.reg(ENTER, ALL_EVENTS | BUTTON_PRIORITY);
    hold(ENTER, 10);
    hold(0, 10);
    EXPECT_EQ(head.events.size(), 2u);
    EXPECT_TRUE(tail.events.empty());
}

TEST_F(ButtonsTest, SecondHandlerForTheSameButtonWarnsAndQueuesBehind)
{
    Recorder first, second;
    first.reg(ENTER, BUTTON_PRESS);
    testing::internal::CaptureStdout();
    // Overlaps first in both a button (ENTER) and an event (press). The warning prints the whole
    // new mask in hex, ENTER | UP = 0x1800, and the flags press | release = 3.
    second.reg(ENTER | UP, BUTTON_PRESS | BUTTON_RELEASE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: Button 00001800 with flags 3 is already assigned\n");
    hold(ENTER, 10);
    EXPECT_EQ(first.events.size(), 1u);
    EXPECT_TRUE(second.events.empty());
    // A priority registration warns about nothing.
    Recorder third;
    testing::internal::CaptureStdout();
    third.reg(ENTER, BUTTON_PRESS | BUTTON_PRIORITY);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ButtonsTest, HandlersOfOtherButtonsOrEventsDoNotWarn)
{
    Recorder first, second, third;
    first.reg(ENTER, BUTTON_PRESS);
    testing::internal::CaptureStdout();
    // A clash needs a shared button and a shared event: second shares only the press, third only
    // the button.
    second.reg(UP, BUTTON_PRESS);
    third.reg(ENTER, BUTTON_LONGPRESS);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ButtonsTest, HandlerThatDeclinesThePressDoesNotGetTheRelease)
{
    Recorder head, tail;
    // The release goes to whoever consumed the press. head declines, so tail gets both events
    // although head is asked first.
    head.consume = 0;
    head.reg(ENTER, ALL_EVENTS | BUTTON_PRIORITY);
    tail.reg(ENTER, ALL_EVENTS);
    hold(ENTER, 10);
    hold(0, 10);
    ASSERT_EQ(head.events.size(), 1u);
    EXPECT_EQ(head.events[0].flags, (u32)BUTTON_PRESS);
    ASSERT_EQ(tail.events.size(), 2u);
    EXPECT_EQ(tail.events[1].flags, (u32)BUTTON_RELEASE);
}

TEST_F(ButtonsTest, UnconsumedPressLeavesTheReleaseWithNobody)
{
    Recorder only;
    only.consume = 0;
    only.reg(ENTER, ALL_EVENTS);
    hold(ENTER, 10);
    hold(0, 10);
    ASSERT_EQ(only.events.size(), 1u);
}

TEST_F(ButtonsTest, ReRegisteringMovesTheHandlerAndUnregisteringRemovesIt)
{
    Recorder a, b;
    a.reg(ENTER, BUTTON_PRESS);
    b.reg(UP, BUTTON_PRESS);
    a.reg(ENTER, BUTTON_PRESS | BUTTON_PRIORITY);   // unlinked first, then put at the head
    hold(ENTER, 10);
    hold(0, 10);
    EXPECT_EQ(a.events.size(), 1u);
    BUTTON_UnregisterCallback(&a.action);
    BUTTON_UnregisterCallback(&a.action);   // not in the chain: nothing happens
    // b is registered for UP alone, yet the combined press reaches it: one matching button is
    // enough.
    hold(ENTER | UP, 10);
    EXPECT_EQ(a.events.size(), 1u);
    EXPECT_EQ(b.events.size(), 1u);
}

// A handler that unregisters itself from inside its callback.
u32 leave_cb(u32, u32, void *data)
{
    BUTTON_UnregisterCallback(static_cast<buttonAction_t *>(data));
    // Zero passes the press on, so the walk has to continue past an entry that has just been
    // unlinked.
    return 0;
}

TEST_F(ButtonsTest, CallbackMayUnregisterItselfDuringTheWalk)
{
    buttonAction_t leaver{};
    Recorder after;
    BUTTON_RegisterCallback(&leaver, ENTER, BUTTON_PRESS | BUTTON_PRIORITY, leave_cb, &leaver);
    after.reg(ENTER, BUTTON_PRESS);
    hold(ENTER, 10);
    EXPECT_EQ(after.events.size(), 1u);
    hold(0, 10);
    hold(ENTER, 10);
    EXPECT_EQ(after.events.size(), 2u);
}

TEST_F(ButtonsTest, ButtonsPressedTogetherGiveOneEvent)
{
    Recorder r;
    r.start = start;
    r.reg(0xFFFFFFFF, ALL_EVENTS);
    // Both bits change within one pass, so they share one press event and one release event.
    hold(UP | DOWN, 10);
    hold(0, 10);
    const std::vector<Event> expected = {{UP | DOWN, BUTTON_PRESS, 0}, {UP | DOWN, BUTTON_RELEASE, 10}};
    EXPECT_EQ(r.events, expected);
}

}  // namespace
