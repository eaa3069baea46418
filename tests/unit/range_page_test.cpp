// The range test: the power drops to its lowest level while it runs and
// always comes back.
#include <gtest/gtest.h>

#include <string>

#include "config/model.h"
#include "pages/320x240x16/pages.h"
#include "pages/320x240x16/range_page.h"
#include "support/page_harness.h"

using namespace page_test;

namespace {

class Range : public PageTest {
protected:
    // Writes the wanted power into the model file, replacing the whole tx_power line up to its
    // newline. This must come before start(), so that the model is loaded with that power.
    void open(const std::string &power = "30mW")
    {
        edit_file("models/model1.ini", [&](std::string s) {
            s = no_binding(s);
            size_t at = s.find("tx_power=");
            return s.replace(at, s.find('\n', at) - at, "tx_power=" + power);
        });
        start();
        PAGE_PushByID(PAGEID_RANGE, 0);
        run(200);
    }
    // Counts on the focus a newly opened page has: one Down reaches the button. Call it once after
    // each opening; to stop the test, Enter alone is enough.
    void start_test()
    {
        press(BUT_DOWN);        // the button
        press(BUT_ENTER);
    }
};

}  // namespace

TEST_F(Range, StartingDropsThePowerToTheLowestAndStoppingRestoresIt)
{
    open();
    ScreenObject button = find_object("button", "Start test");
    EXPECT_EQ(button.x, 34);
    EXPECT_EQ(button.y, 40);
    EXPECT_EQ(button.w, 96);
    start_test();
    EXPECT_EQ(Model.tx_power, TXPOWER_100uW);
    EXPECT_TRUE(has_object("button", "Stop test"));
    ScreenObject label = find_object("label", "Power reduced to 100uW from 30mW.");
    EXPECT_EQ(label.x, 34);
    EXPECT_EQ(label.y, 70);
    expect_golden("range_test_running");

    press(BUT_ENTER);       // the button keeps the focus
    EXPECT_EQ(Model.tx_power, TXPOWER_30mW);
    EXPECT_TRUE(has_object("button", "Start test"));
    EXPECT_FALSE(has_object("label", "Power reduced to 100uW from 30mW."));
}

TEST_F(Range, NoTestIsOfferedAtTheLowestPowerOrWithoutAPowerAmplifier)
{
    for (int way = 0; way < 2; way++) {
        SCOPED_TRACE(way);
        if (way == 1)
            edit_file("hardware.ini", [](std::string s) {
                // 17 is the length of the searched text, so only that setting changes.
                size_t at = s.find("has_pa-CYRF6936=1");
                return s.replace(at, 17, "has_pa-CYRF6936=0");
            });
        open(way == 0 ? "100uW" : "30mW");
        ScreenObject label = find_object("label", "No range test possible.");
        EXPECT_EQ(label.x, 34);
        EXPECT_EQ(label.y, 70);
        EXPECT_FALSE(has_object("button", "Start test"));
        // With no button to press, the test is started directly to show that the function itself
        // refuses too.
        RANGE_test(1);
        // In the second pass the model is expected to hold 150mW and not the 30mW from the file,
        // and RANGE_test must leave that as it is.
        EXPECT_EQ(Model.tx_power, way == 0 ? TXPOWER_100uW : TXPOWER_150mW) << "nothing to reduce";
        // Each pass needs a fresh start with its own files. The SetUp after the last pass is
        // matched by the TearDown that the framework runs.
        TearDown();
        SetUp();
    }
}

TEST_F(Range, LeavingThePageOrSavingBeforePowerOffRestoresThePower)
{
    open("100mW");
    start_test();
    ASSERT_EQ(Model.tx_power, TXPOWER_100uW);
    press(BUT_EXIT);
    EXPECT_EQ(page_line(), "page: 0 \"Main page\" stack 0");
    EXPECT_EQ(Model.tx_power, TXPOWER_100mW);

    // Opens the page again in the same session, now to check the second way out.
    PAGE_PushByID(PAGEID_RANGE, 0);
    run(200);
    start_test();
    ASSERT_EQ(Model.tx_power, TXPOWER_100uW);
    PAGE_Test();            // what power-off runs before it saves
    EXPECT_EQ(Model.tx_power, TXPOWER_100mW);
    // The page stays open here, so its button has to show that the test has ended.
    EXPECT_TRUE(has_object("button", "Start test"));
}
