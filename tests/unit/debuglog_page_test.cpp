// The debug log page: the last console lines, newest first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debuglog.h"
#include "misc.h"
#include "pages/320x240x16/pages.h"
#include "support/page_harness.h"

using namespace page_test;

namespace {

// A test calls power_on() first and open() second. print() can add text while the page is open,
// and rows() returns what the page shows at that moment.
class Debuglog : public PageTest {
protected:
    // Powers on, then empties the console ring and prints text into it.
    void power_on(const std::string &text)
    {
        start_quiet();
        // The ring is cleared after the start, so text printed during power-up cannot push the
        // test's own lines down the list.
        DEBUGLOG_Clear();
        print(text);
    }
    void print(const std::string &text)
    {
        // Standard output is captured around the print to keep the console text out of the test
        // report.
        testing::internal::CaptureStdout();
        tfp_printf("%s", text.c_str());
        testing::internal::GetCapturedStdout();
    }
    void open()
    {
        PAGE_PushByID(PAGEID_DEBUGLOG, 0);
        run(200);
    }
    // The texts of the rows shown.
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        // Rows are told from other labels by their width of 299. Empty rows have that width too,
        // so they stay in the result as empty strings.
        for (const ScreenObject &o : objects())
            if (o.kind == "label" && o.w == 299)
                out.push_back(o.text);
        return out;
    }
};

}  // namespace

TEST_F(Debuglog, ShowsTheLastLinesNewestFirstTenAtATime)
{
    power_on("Start\nBacklight: 5\nContrast: 5\nnum data: 123 data size: 201\n");
    open();
    EXPECT_EQ(page_line(), "page: 6 \"Debuglog\" stack 0 6");
    EXPECT_EQ(rows(), (std::vector<std::string>{"0:num data: 123 data size: 201", "1:Contrast: 5", "2:Backlight: 5",
                                               "3:Start", "", "", "", "", "", ""}));
    ScreenObject first = find_object("label", "1:Contrast: 5");
    EXPECT_EQ(first.x, 5);
    EXPECT_EQ(first.y, 60);
    EXPECT_EQ(first.h, 16);
    expect_golden("debuglog");
}

TEST_F(Debuglog, NewConsoleTextShowsAtTheNextPageTick)
{
    power_on("one\n");
    open();
    // The last line has no newline yet, but it still counts as the newest row.
    print("two\nthree, not yet ended");
    EXPECT_EQ(rows()[0], "0:one") << "the rows change at the page tick, not under their labels";
    run(200);
    EXPECT_EQ(rows()[0], "0:three, not yet ended");
    EXPECT_EQ(rows()[1], "1:two");
    EXPECT_EQ(rows()[2], "2:one");
}

TEST_F(Debuglog, TwoHundredFiftyCharactersLeaveTheNewestCompleteLines)
{
    std::string text;
    for (int i = 0; i < 25; i++)
        text += "line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "..\n";   // 10 characters each
    ASSERT_EQ(text.size(), 250u);
    power_on(text);
    open();
    // The ring keeps 199 characters: lines 06..24, the older ones dropped whole.
    std::vector<std::string> expect;
    for (int i = 24; i >= 15; i--)
        expect.push_back(std::to_string(24 - i) + ":line " + std::to_string(i) + "..");
    EXPECT_EQ(rows(), expect);
    for (int i = 0; i < 10; i++)
        press(BUT_DOWN);    // one row further each: rows 10..19
    EXPECT_EQ(rows().front(), "10:line 14..");
    EXPECT_EQ(rows()[8], "18:line 06..");
    EXPECT_EQ(rows()[9], "") << "no part of line 05";
}

TEST_F(Debuglog, ALineLongerThanTheRingKeepsItsNewestCharacters)
{
    power_on("old line\n" + std::string(300, 'x') + "\n");
    open();
    // The closing newline takes one of the DEBUGLOG_SIZE - 1 characters kept, which leaves room
    // for DEBUGLOG_SIZE - 2 of the x's and nothing of the old line.
    EXPECT_EQ(rows()[0], "0:" + std::string(DEBUGLOG_SIZE - 2, 'x'));
    EXPECT_EQ(rows()[1], "");
}
