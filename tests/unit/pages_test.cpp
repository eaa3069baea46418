// The page framework as a pilot meets it: menus, the page stack, quick pages
// and the dialogs, driven by buttons on a whole transmitter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/model.h"
#include "pages/320x240x16/dialogs.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "protocol/protocol.h"
#include "support/page_harness.h"
#include "target/common/emu/emu.h"
#include "telemetry_private.h"

using namespace page_test;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Model 1 with a fixed ID (so it does not bind at power-on) and its safety
// section replaced by the given lines.
std::string quiet_model(std::string s, const std::string &safety = "")
{
    // Keeps the text up to the [safety] section and continues at the bracket of the section after
    // it, so another section has to follow. The lines in safety must each end with a newline, or
    // the next section header would be joined to the last of them.
    s = no_binding(s);
    size_t sec = s.find("[safety]\n");
    size_t end = s.find("\n[", sec + 1);
    return s.substr(0, sec) + "[safety]\n" + safety + s.substr(end + 1);
}

// Adds to PageTest the means to read a menu and a dialog as text, so the tests can compare whole
// lists of rows.
class Pages : public PageTest {
protected:
    // Hides the start_quiet of the base class. The model file has to be edited before start(),
    // which loads it.
    void start_quiet(const std::string &safety = "", bool skip_splash = true)
    {
        edit_file("models/model1.ini", [&](std::string s) { return quiet_model(s, safety); });
        start(skip_splash);
    }
    // The texts of the menu rows shown: "1. Model setup" ...
    std::vector<std::string> menu_rows()
    {
        std::vector<std::string> rows;
        std::string number;
        // A label ending in a dot is taken as a row number and joined to the next button: "1." and
        // "Model setup" give "1. Model setup". The number is cleared after use, so a button
        // without one isn't taken for a row, and neither is a title such as "Main menu".
        for (const ScreenObject &o : objects()) {
            if (o.kind == "label" && !o.text.empty() && o.text.back() == '.')
                number = o.text;
            else if (o.kind == "button" && !number.empty())
                rows.push_back(number + " " + o.text), number.clear();
        }
        return rows;
    }
    // The body text of the dialog shown.
    std::string dialog_text()
    {
        // Asks the dialog's own text callback, so the result is the text as of now. It means
        // something only while a dialog is shown, which the tests check first.
        guiDialog_t &d = gui_objs.dialog.dialog;
        return d.string_cb ? d.string_cb(&d.header, d.cbData) : "";
    }
};

}  // namespace

TEST_F(Pages, EnterOnTheMainPageOpensTheMainMenuAndItsEntriesOpenTheirMenus)
{
    start_quiet();
    EXPECT_EQ(page_line(), "page: 0 \"Main page\" stack 0");
    press(BUT_ENTER);
    EXPECT_EQ(page_line(), "page: 1 \"Main menu\" stack 0 1");
    EXPECT_EQ(menu_rows(), (std::vector<std::string>{"1. Model menu", "2. Transmitter menu", "3. USB", "4. Debuglog"}));
    EXPECT_TRUE(has_object("label", "Main menu"));

    press(BUT_DOWN);
    press(BUT_ENTER);
    EXPECT_EQ(page_line(), "page: 4 \"Transmitter menu\" stack 0 1 4");
    EXPECT_EQ(menu_rows(), (std::vector<std::string>{"1. Transmitter config", "2. Channel monitor",
                                                     "3. Telemetry monitor", "4. Range Test", "5. Input monitor",
                                                     "6. Button monitor"}));
    press(BUT_EXIT);
    EXPECT_EQ(page_line(), "page: 1 \"Main menu\" stack 0 1");
    press(BUT_EXIT);
    EXPECT_EQ(page_line(), "page: 0 \"Main page\" stack 0");
}

// Walks through the page numbers, so a page added to the table is covered without a change here.
TEST_F(Pages, EveryPageOfTheTableCanBeEnteredAndLeft)
{
    start_quiet();
    for (int id = 0; id < PAGEID_LAST; id++) {
        if (id == PAGEID_SPLASH || id == PAGEID_CALIB)
            continue;                      // the splash ends by itself; calibration runs its own loop
        PAGE_ChangeByID((PageID)id, 0);
        run(200);
        EXPECT_EQ(PAGE_GetID(), id) << PAGE_GetName(id);
        // Returning to the main page each time means each page is opened from the same place.
        PAGE_ChangeByID(PAGEID_MAIN, 0);
        run(100);
        EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN) << "leaving " << id;
    }
}

TEST_F(Pages, ModelMenuListsItsEntriesByMixerMode)
{
    start_quiet();
    press(BUT_ENTER);
    press(BUT_ENTER);
    EXPECT_EQ(page_line(), "page: 3 \"Model menu\" stack 0 1 3");
    EXPECT_EQ(menu_rows(), (std::vector<std::string>{"1. Model setup", "2. Mixer", "3. Timers", "4. Telemetry config",
                                                     "5. Trims", "6. Datalog", "7. Main page config"}));

    // In standard mixer mode the mixer and trim pages are not offered.
    Model.mixer_mode = MIXER_STANDARD;
    // The menu is opened again so that it builds its rows for the new mode. The rows are numbered
    // anew without gaps: Timers moves from 3 to 2.
    PAGE_ChangeByID(PAGEID_MODELMNU, 0);
    run(100);
    EXPECT_EQ(menu_rows(), (std::vector<std::string>{"1. Model setup", "2. Timers", "3. Telemetry config",
                                                     "4. Datalog", "5. Main page config"}));
}

TEST_F(Pages, AMenuReopensOnTheRowItWasLeftFrom)
{
    start_quiet();
    press(BUT_ENTER);
    press(BUT_ENTER);                      // model menu
    // Two steps down lead from Model setup past Mixer to Timers.
    press(BUT_DOWN);
    press(BUT_DOWN);
    EXPECT_EQ(selected_text(), "Timers");
    press(BUT_ENTER);
    EXPECT_EQ(PAGE_GetID(), PAGEID_TIMER);
    press(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MODELMNU);
    EXPECT_EQ(selected_text(), "Timers");
    // The main menu kept its own row.
    press(BUT_EXIT);
    EXPECT_EQ(selected_text(), "Model menu");
}

// The limit of 6 includes the main page, so five pushes fill the stack. A sixth must change
// nothing but print the error.
TEST_F(Pages, TheStackHoldsFivePagesAboveTheMainPage)
{
    start_quiet();
    const PageID deeper[] = {PAGEID_MENU, PAGEID_MODELMNU, PAGEID_MIXER, PAGEID_MIXTEMPL, PAGEID_EDITCURVE};
    for (PageID id : deeper)
        PAGE_PushByID(id, 0);
    EXPECT_EQ(page_line(), "page: 23 \"\" stack 0 1 3 8 22 23");
    // Started after the pushes that succeed, so the captured text is the message of the refused
    // one alone.
    CaptureStdout();
    PAGE_PushByID(PAGEID_TIMER, 0);
    EXPECT_EQ(GetCapturedStdout(), "ERROR: Page stack limit(6) exceeded\n");
    EXPECT_EQ(page_line(), "page: 23 \"\" stack 0 1 3 8 22 23");

    // Exit goes back one page at a time.
    press(BUT_EXIT);
    EXPECT_EQ(page_line(), "page: 22 \"\" stack 0 1 3 8 22");
    press(BUT_EXIT);
    EXPECT_EQ(page_line(), "page: 8 \"Mixer\" stack 0 1 3 8");
}

TEST_F(Pages, LongExitGoesStraightToTheMainPageFromAnyDepth)
{
    start_quiet();
    // Each round starts on the main page, because the long press of the round before has led back
    // there.
    for (int depth = 1; depth <= 5; depth++) {
        const PageID deeper[] = {PAGEID_MENU, PAGEID_TXMENU, PAGEID_CHANMON, PAGEID_TIMER, PAGEID_TRIM};
        for (int i = 0; i < depth; i++)
            PAGE_PushByID(deeper[i], 0);
        long_press(BUT_EXIT);
        EXPECT_EQ(page_line(), "page: 0 \"Main page\" stack 0") << "depth " << depth;
    }
}

TEST_F(Pages, QuickPagesCycleFromTheMainPageBothWaysSkippingEmptySlots)
{
    start_quiet();
    // A 0 marks an empty slot. Right goes to the first slot in use, Timers, and left to the last,
    // Datalog.
    const u8 slots[4] = {0, PAGEID_TIMER, 0, PAGEID_DATALOG};
    memcpy(Model.pagecfg2.quickpage, slots, 4);

    // The stack stays at 0 alone: a quick page takes the place of the main page and isn't pushed
    // on top of it.
    press(BUT_RIGHT);
    EXPECT_EQ(page_line(), "page: 9 \"Timers\" stack 0");
    press(BUT_EXIT);
    EXPECT_EQ(page_line(), "page: 0 \"Main page\" stack 0");
    press(BUT_LEFT);
    EXPECT_EQ(page_line(), "page: 12 \"Datalog\" stack 0");
    press(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);

    // Going round: main, Timers, Datalog, main; a splash slot is skipped.
    Model.pagecfg2.quickpage[2] = PAGEID_SPLASH;
    // The third slot now holds the splash page, yet the round still goes from Timers straight to
    // Datalog.
    const int right[] = {PAGEID_TIMER, PAGEID_DATALOG, PAGEID_MAIN, PAGEID_TIMER};
    for (int id : right) {
        PAGE_ChangeQuick(1);
        EXPECT_EQ(PAGE_GetID(), id);
    }
    // Starts on Timers, where the round to the right ended, so the first step back is the main
    // page.
    const int left[] = {PAGEID_MAIN, PAGEID_DATALOG, PAGEID_TIMER, PAGEID_MAIN};
    for (int id : left) {
        PAGE_ChangeQuick(-1);
        EXPECT_EQ(PAGE_GetID(), id);
    }
}

TEST_F(Pages, QuickPagesDoNothingWithoutASlot)
{
    start_quiet();
    // Clears the slots, so there is no page to go to whatever the model file had set.
    memset(Model.pagecfg2.quickpage, 0, sizeof(Model.pagecfg2.quickpage));
    EXPECT_EQ(PAGE_QuickPage(0x200, BUTTON_RELEASE, nullptr), 0);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);
}

// The dialog lists at most five inputs here, so seven unsafe ones come as five and then two. OK
// overrides just the inputs that were listed, and the protocol keeps waiting until none is left.
TEST_F(Pages, SevenUnsafeInputsNeedTwoRoundsOfOk)
{
    start_quiet("AIL=max\nELE=max\nTHR=max\nRUD=max\nAUX4=max\nAUX5=max\nAUX6=max\n", false);
    run(300);
    ASSERT_TRUE(PAGE_DialogVisible());
    EXPECT_TRUE(has_object("dialog", "Safety"));
    EXPECT_EQ(dialog_text(), "AIL is 0%, safe value = 100%\nELE is 0%, safe value = 100%\n"
                             "THR is -100%, safe value = 100%\nRUD is 0%, safe value = 100%\n"
                             "AUX4 is 0%, safe value = 100%\n");
    EXPECT_TRUE(PROTOCOL_WaitingForSafe());

    press(BUT_ENTER);
    // The dialog closes on the button and comes back later for the rest, so the clock has to run
    // before it is checked.
    run(200);
    ASSERT_TRUE(PAGE_DialogVisible()) << "the two sources left bring the dialog back";
    EXPECT_EQ(dialog_text(), "AUX5 is 0%, safe value = 100%\nAUX6 is 0%, safe value = 100%\n");
    EXPECT_TRUE(PROTOCOL_WaitingForSafe());

    press(BUT_ENTER);
    run(200);
    EXPECT_FALSE(PAGE_DialogVisible());
    EXPECT_FALSE(PROTOCOL_WaitingForSafe()) << "overriding every source starts the protocol";
}

TEST_F(Pages, SafetyDialogClosesByItselfOnceTheInputIsSafe)
{
    start_quiet("AIL=max\n", false);
    run(300);
    ASSERT_TRUE(PAGE_DialogVisible());
    EXPECT_EQ(dialog_text(), "AIL is 0%, safe value = 100%\n");
    // Moves the stick to the end that reads as the safe value of 100%. No button is pressed, so
    // closing the dialog is up to the safety check itself.
    gui.aileron = 10;
    run(300);
    EXPECT_FALSE(PAGE_DialogVisible());
    EXPECT_FALSE(PROTOCOL_WaitingForSafe());
}

TEST_F(Pages, BindingDialogClosedWithOkStaysClosedWhileBinding)
{
    // Model 1 without its fixed ID binds for a while at power-on.
    edit_file("models/model1.ini", binds_at_start);
    start(false);
    run(300);
    ASSERT_TRUE(PAGE_DialogVisible());
    EXPECT_TRUE(has_object("dialog", "Trainer 4ch"));
    EXPECT_NE(dialog_text().find("Binding will end in "), std::string::npos) << dialog_text();
    press(BUT_ENTER);
    run(1000);
    EXPECT_NE(PROTOCOL_Binding(), 0u) << "binding goes on";
    EXPECT_FALSE(PAGE_DialogVisible());
}

TEST_F(Pages, PermanentTimerResetAsksFirstAndResetsOnOk)
{
    start_quiet();
    // Any value other than 0 will do. It has to survive the cancelled dialog and be gone after the
    // confirmed one.
    Model.timer[2].val = 123456;
    // The timer index travels inside the pointer argument. Index 2 is shown to the pilot as timer
    // 3.
    PAGE_ShowResetPermTimerDialog(nullptr, (void *)2);
    run(100);
    EXPECT_TRUE(has_object("dialog", "Reset Permanent Timer?"));
    EXPECT_EQ(dialog_text(), "Do you really want\nto reset the\n permanent timer 3?");
    press(BUT_EXIT);                       // cancel
    EXPECT_FALSE(PAGE_DialogVisible());
    EXPECT_EQ(Model.timer[2].val, 123456u);

    PAGE_ShowResetPermTimerDialog(nullptr, (void *)2);
    run(100);
    // The dialog opens with Cancel selected, so pressing Enter straight away would not reset the
    // timer.
    press(BUT_UP);                         // from Cancel to OK
    press(BUT_ENTER);
    EXPECT_FALSE(PAGE_DialogVisible());
    EXPECT_EQ(Model.timer[2].val, 0u);
}

TEST_F(Pages, OneDialogAtATime)
{
    start_quiet();
    // The first dialog has to keep the screen. The two requested after it, a warning and a timer
    // reset, must be dropped and not replace it.
    PAGE_ShowLowBattDialog();
    run(100);
    EXPECT_TRUE(has_object("dialog", "Low Battery"));
    PAGE_ShowWarning("Other", "text");
    PAGE_ShowResetPermTimerDialog(nullptr, nullptr);
    run(100);
    EXPECT_TRUE(has_object("dialog", "Low Battery"));
    EXPECT_FALSE(has_object("dialog", "Other"));
    // A page change is refused while the dialog is open.
    PAGE_PushByID(PAGEID_MENU, 0);
    EXPECT_EQ(page_line(), "page: 0 \"Main page\" stack 0");
}

TEST_F(Pages, EnterOrExitOnTheTelemetryMonitorSilencesTheAlarm)
{
    start_quiet();
    press(BUT_ENTER);
    press(BUT_DOWN);
    press(BUT_ENTER);                      // transmitter menu
    // Two steps down lead to the third row, Telemetry monitor.
    press(BUT_DOWN);
    press(BUT_DOWN);
    press(BUT_ENTER);
    ASSERT_EQ(PAGE_GetID(), PAGEID_TELEMMON);
    // State 1 is set by hand to stand for a sounding alarm. The button has to turn it into 2,
    // silenced.
    telem_alarm.alarm_state[0] = 1;
    press(BUT_ENTER);
    EXPECT_EQ(telem_alarm.alarm_state[0], 2);
    // A second alarm is used for Exit, which must silence it and still leave the page.
    telem_alarm.alarm_state[1] = 1;
    press(BUT_EXIT);
    EXPECT_EQ(telem_alarm.alarm_state[1], 2);
    EXPECT_EQ(PAGE_GetID(), PAGEID_TXMENU);
}

TEST_F(Pages, TelemetryStateTextTellsWhyThereIsNone)
{
    start_quiet();
    char str[40];
    // With no protocol selected there can be no telemetry. The function then returns 0 and writes
    // the reason into the caller's buffer.
    Model.protocol = PROTOCOL_NONE;
    EXPECT_EQ(PAGE_TelemStateCheck(str, sizeof(str)), 0);
    EXPECT_STREQ(str, "Telemetry is not supported");
}
