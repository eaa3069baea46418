// The data logger page: what switches logging on, how often, the space left,
// and the items logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/model.h"
#include "datalog.h"
#include "pages/320x240x16/pages.h"
#include "support/page_harness.h"
#include "target/common/emu/emu.h"

using namespace page_test;

namespace {

// Source numbers (inputs.h clashes with the harness's button names).
constexpr u8 SRC_AIL = 1;
constexpr u8 SRC_SWA0 = 9;
constexpr u8 SRC_SWA1 = 10;
constexpr u8 SRC_INVERT = 0x80;

class Datalog : public PageTest {
protected:
    void open()
    {
        start_quiet();
        PAGE_PushByID(PAGEID_DATALOG, 0);
        run(200);
    }
    // Each row shown as "left | right" item names.
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        for (const ScreenObject &o : objects()) {
            if (o.kind != "label" || o.w != 80 || o.y < 100)
                continue;
            if (o.x == 37 || out.empty() || out.back().find('|') != std::string::npos) {
                out.push_back(o.x == 37 ? o.text : " | " + o.text);
            } else {
                out.back() += " | " + o.text;
            }
        }
        return out;
    }
    ScreenObject marker_at(int x, int y)
    {
        for (const ScreenObject &o : objects())
            if (o.kind == "label" && o.x == x && o.y == y && o.w == 16)
                return o;
        ADD_FAILURE() << "no marker at " << x << "," << y;
        return ScreenObject{};
    }
    bool selected(int item)
    {
        return Model.datalog.source[item / 8] & (1 << (item % 8));
    }
};

}  // namespace

TEST_F(Datalog, PageShowsEnableRateFreeSpaceAndBothColumnsOfItems)
{
    open();
    EXPECT_EQ(find_object("textselect", "None").x, 90);
    EXPECT_EQ(find_object("textselect", "1 sec").y, 60);
    ScreenObject space = find_object("label", "65536 bytes left");
    EXPECT_EQ(space.x, 196);
    EXPECT_EQ(space.w, 96);
    EXPECT_EQ(find_object("button", "Reset").x, 244);
    EXPECT_EQ(find_object("button", "All").x, 170);
    EXPECT_EQ(find_object("button", "None").y, 80);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Timer1 | Ch1", "Timer2 | Ch2", "Timer3 | Ch3", "Timer4 | Ch4",
                                               "TelemV1 | Ch5", "TelemV2 | Ch6", "TelemV3 | Ch7"}));
    EXPECT_EQ(marker_at(17, 100).flags, "selected") << "the list opens on its first marker";
    EXPECT_EQ(marker_at(172, 100).flags, "-");
    expect_golden("datalog");
}

TEST_F(Datalog, LeftColumnGoesOnWithInputsAfterTheTelemetryValues)
{
    open();
    // DEVO: 9 telemetry values, so 40 rows; inputs from row 13, the right column ends at row 33.
    auto down_until = [&](const std::string &last_row) {
        for (int i = 0; i < 100 && (rows().empty() || rows().back() != last_row); i++)
            press(BUT_DOWN);
        return rows();
    };
    std::vector<std::string> r = down_until("AIL | Virt2");
    EXPECT_EQ(r.back(), "AIL | Virt2") << "row 13: items 62 and 102";
    r = down_until("SW H1");
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[0], "SW F0 | GPS Time") << "row 33, the last of the right column";
    EXPECT_EQ(r[1], "SW F1");
    EXPECT_EQ(r[6], "SW H1") << "row 39, the last input";
}

TEST_F(Datalog, AMarkerPressTogglesItsItemUnlessLoggingIsOn)
{
    open();
    const u32 remaining = DATALOG_Remaining();
    press(BUT_ENTER);               // Timer1
    EXPECT_TRUE(selected(DLOG_TIMERS));
    EXPECT_EQ(marker_at(17, 100).flags, "selected,negative");
    press(BUT_DOWN);                // Ch1
    press(BUT_ENTER);
    EXPECT_TRUE(selected(DLOG_CHANNELS));
    EXPECT_EQ(DATALOG_GetSize(Model.datalog.source), 3) << "a timer and a channel";

    // Logging on (switch A in position 0, as it starts): the selection stays.
    Model.datalog.enable = SRC_SWA0;
    press(BUT_ENTER);
    EXPECT_TRUE(selected(DLOG_CHANNELS));
    press(BUT_UP);
    press(BUT_ENTER);
    EXPECT_TRUE(selected(DLOG_TIMERS));
    // Its first record comes 4 s after the selection changed, after a header.
    run(4500);
    EXPECT_EQ(DATALOG_Remaining(), remaining - DATALOG_HEADER_SIZE - 4);
}

TEST_F(Datalog, AllAndNoneSelectEveryItemOnlyWhileLoggingIsOff)
{
    open();
    press(BUT_UP);                  // from the first marker back to None
    press(BUT_ENTER);
    for (u8 b : Model.datalog.source)
        EXPECT_EQ(b, 0);
    press(BUT_UP);
    press(BUT_ENTER);               // All
    for (u8 b : Model.datalog.source)
        EXPECT_EQ(b, 0xFF);
    EXPECT_EQ(marker_at(17, 100).flags, "negative");
    EXPECT_EQ(marker_at(172, 160).flags, "negative");
    EXPECT_EQ(DATALOG_GetSize(Model.datalog.source), 201);

    Model.datalog.enable = SRC_SWA0;
    press(BUT_DOWN);
    press(BUT_ENTER);               // None, refused
    for (u8 b : Model.datalog.source)
        EXPECT_EQ(b, 0xFF);
    Model.datalog.enable = SRC_SWA1;
    press(BUT_ENTER);
    for (u8 b : Model.datalog.source)
        EXPECT_EQ(b, 0);
    EXPECT_EQ(marker_at(17, 100).flags, "-");
}

TEST_F(Datalog, EnableAndRateSelectorsAndTheFreeSpaceFollowTheLogger)
{
    open();
    DATALOG_ApplyMask(DLOG_CHANNELS, 1);
    for (int i = 0; i < 5; i++)
        press(BUT_UP);              // from the first marker: None, All, rate, Reset, enable
    ASSERT_EQ(find_object("textselect", "None").flags, "selected");
    press(BUT_RIGHT);
    EXPECT_EQ(find_object("textselect", "AIL").flags, "selected");
    press(BUT_ENTER);               // editing mode
    press(BUT_ENTER);               // a press inverts the source
    EXPECT_EQ(Model.datalog.enable, SRC_INVERT | SRC_AIL);
    EXPECT_TRUE(has_object("textselect", "!AIL"));
    // Picking by moving: the switch A toggled becomes the source, its inversion kept.
    gui.rud_dr++;
    run(200);
    EXPECT_EQ(Model.datalog.enable, SRC_INVERT | SRC_SWA1);
    press(BUT_ENTER);
    press(BUT_ENTER);               // inverted back
    EXPECT_EQ(Model.datalog.enable, SRC_SWA1) << "on, since switch A is in position 1";

    press(BUT_DOWN);
    press(BUT_DOWN);                // rate
    press(BUT_RIGHT);
    EXPECT_EQ(find_object("textselect", "5 sec").flags, "selected");
    for (int i = 0; i < 3; i++)
        press(BUT_RIGHT);
    EXPECT_EQ(find_object("textselect", "60 sec").flags, "selected");
    EXPECT_EQ(Model.datalog.rate, 4);
    const u32 full = DATALOG_Remaining();
    // A header and the first record 4 s after the last change, the next one a minute
    // later; the label looks again within 5 s.
    run(10000);
    EXPECT_EQ(DATALOG_Remaining(), full - DATALOG_HEADER_SIZE - 2) << "a record: 0xFF and Ch1";
    EXPECT_TRUE(has_object("label", std::to_string(full - DATALOG_HEADER_SIZE - 2) + " bytes left"));

    press(BUT_UP);                  // Reset
    EXPECT_EQ(find_object("button", "Reset").flags, "selected");
    press(BUT_ENTER);
    EXPECT_TRUE(has_object("label", "65536 bytes left"));
}
