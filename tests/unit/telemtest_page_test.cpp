// The telemetry monitor and the telemetry alarm page, fed with values the way
// a protocol stores them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/model.h"
#include "target/common/emu/emu.h"
#include "gui/gui.h"
#include "config/tx.h"
#include "music_private.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "protocol/protocol.h"
#include "support/page_harness.h"
#include "telemetry.h"
#include "telemetry_private.h"

using namespace page_test;

namespace {

// Model n made current, with a fixed ID so that it does not bind at power-on,
// and its telemetry option set to on or off (none: as shipped).
class Telem : public PageTest {
protected:
    // Prepares the model file and the current model, starts the firmware, then stops the protocol
    // and clears what it received. Call it once per SetUp, before opening a page.
    void power_on(int model = 1, const char *telemetry = nullptr)
    {
        const std::string file = "models/model" + std::to_string(model) + ".ini";
        edit_file(file, [&](std::string s) {
            // The header with its newline is 8 characters long, so the new line lands directly
            // below it, inside the radio section. The model file must contain that header.
            s.insert(s.find("[radio]\n") + 8, "fixed_id=123456\n");
            if (telemetry) {
                size_t at = s.find("Telemetry=");
                // Replaces the text up to the end of the line and keeps the newline. The model
                // file needs a Telemetry line, so pass an option only for models that have one.
                s.replace(at, s.find('\n', at) - at, std::string("Telemetry=") + telemetry);
            }
            return s;
        });
        set_tx("current_model", std::to_string(model));
        // Both files must be changed by now, because the start-up reads them.
        start();
        // The emulated radio answers every packet with its own bytes, which
        // the protocol would decode as telemetry; stopped, it keeps its
        // telemetry type and only the values a test stores arrive.
        PROTOCOL_DeInit();
        // The record is cleared field by field and not as a whole, since its capabilities hold the
        // telemetry type that the pages still need.
        Telemetry.gps = gps{};
        for (s32 &v : Telemetry.value)
            v = 0;
        // Without this, values received during start-up would count as fresh and the boxes would
        // not begin as stale.
        for (volatile u32 &u : Telemetry.updated)
            u = 0;
        // The alarm statics live as long as the program: a fresh transmitter has them at zero.
        telem_alarm = telemetry_alarm_state{};
    }
    void open(PageID id)
    {
        PAGE_PushByID(id, 0);
        // Gives the page 200 ms of running firmware, so that its objects exist and show current
        // values before a test looks at them.
        run(200);
    }
    // The value box at (x, y).
    ScreenObject box_at(int x, int y)
    {
        // The position must match exactly and only labels count. A miss is reported without ending
        // the test, and the empty object returned lets the caller's own comparisons fail too.
        for (const ScreenObject &o : objects())
            if (o.kind == "label" && o.x == x && o.y == y)
                return o;
        ADD_FAILURE() << "nothing at " << x << "," << y;
        return ScreenObject{};
    }
    // Texts come in the order of the object list, which on the alarm page runs row by row: source,
    // comparison, limit.
    std::vector<std::string> selector_texts()
    {
        std::vector<std::string> out;
        for (const ScreenObject &o : objects())
            if (o.kind == "textselect")
                out.push_back(o.text);
        return out;
    }
    ScreenObject selected()
    {
        // Flags are one text that may hold several words, hence a search and not a comparison.
        for (const ScreenObject &o : objects())
            if (o.flags.find("selected") != std::string::npos)
                return o;
        ADD_FAILURE() << "nothing selected";
        return ScreenObject{};
    }
};

// Packs a date as the firmware stores it. The year has 6 bits, so 2000 to 2063 fit. No field is
// masked, so one that is too large would spill into its neighbour.
u32 gps_time(u32 year, u32 month, u32 day, u32 h, u32 m, u32 s)
{
    return ((year - 2000) << 26) | (month << 22) | (day << 17) | (h << 12) | (m << 6) | s;
}

}  // namespace

TEST_F(Telem, DevoMonitorShowsEveryValueAndStaleOnesNegative)
{
    power_on();
    open(PAGEID_TELEMMON);
    EXPECT_EQ(TELEMETRY_Type(), TELEM_DEVO);
    EXPECT_EQ(box_at(15, 40).text, "Temp1:");
    EXPECT_EQ(box_at(15, 40).w, 40);
    EXPECT_EQ(box_at(15, 140).text, "Latitude:");
    EXPECT_EQ(box_at(15, 140).w, 65);
    EXPECT_EQ(box_at(85, 140).w, 190);
    EXPECT_EQ(box_at(60, 40).flags, "negative") << "nothing received yet";

    TELEMETRY_StoreValue(TELEM_DEVO_TEMP1, 45);
    TELEMETRY_StoreValue(TELEM_DEVO_VOLT1, 123);
    TELEMETRY_StoreValue(TELEM_DEVO_RPM1, 3000);
    TELEMETRY_StoreValue(TELEM_GPS_LAT, -48123456);
    // The packed time is unsigned, but the store takes an s32. 2024 gives 24 << 26, which is still
    // below the sign bit; that bit is used from 2032 on.
    TELEMETRY_StoreValue(TELEM_GPS_TIME, (s32)gps_time(2024, 5, 17, 13, 45, 12));
    // Storing only changes the record; the boxes follow when the page next runs.
    run(200);
    EXPECT_EQ(box_at(60, 40).text, "25C");
    EXPECT_EQ(box_at(60, 40).flags, "-");
    EXPECT_EQ(box_at(160, 40).text, "12.3V");
    EXPECT_EQ(box_at(260, 40).text, "3000");
    EXPECT_EQ(box_at(85, 220).text, "13:45:12 2024-05-17");
    // Nothing was stored for this box, so it stays negative while its neighbours turn normal.
    EXPECT_EQ(box_at(60, 60).flags, "negative");
    expect_golden("telemetry_devo");

    // Fresh for at least 5 and at most 10 seconds.
    run(10000);
    // About 10.2 s have passed since the values were stored, more than the longest time one can
    // stay fresh.
    EXPECT_EQ(box_at(60, 40).flags, "negative");
}

TEST_F(Telem, ANewValueInTheNormalStyleIsDrawnAsAFullRedrawWouldDrawIt)
{
    // Copies the whole picture at three bytes per pixel, so a later redraw cannot alter a frame
    // already taken.
    const auto frame = [] { return std::vector<u8>(gui.image, gui.image + 3 * LCD_WIDTH * LCD_HEIGHT); };
    power_on();
    open(PAGEID_TELEMMON);
    TELEMETRY_StoreValue(TELEM_DEVO_TEMP1, 45);
    run(200);
    // Pending drawing has to reach the image before it is copied.
    GUI_RefreshScreen();
    ASSERT_EQ(box_at(60, 40).text, "25C");
    const std::vector<u8> before = frame();

    TELEMETRY_StoreValue(TELEM_DEVO_TEMP1, 47);     // fresh all along: only the value changes
    run(200);
    GUI_RefreshScreen();
    EXPECT_EQ(box_at(60, 40).text, "27C");
    EXPECT_EQ(box_at(60, 40).flags, "-");
    const std::vector<u8> drawn = frame();
    // Proves that the picture really changed, so the comparison below is not made between two old
    // frames.
    EXPECT_NE(drawn, before) << "the new value was not drawn";
    // Draws everything from scratch as the reference. Leftover pixels of the old 25C under the new
    // 27C would make the two frames differ.
    GUI_RedrawAllObjects();
    GUI_RefreshScreen();
    EXPECT_EQ(drawn, frame()) << "the screen differs from a full redraw";
}

TEST_F(Telem, DsmAndFrskyMonitorsUseTheirOwnLayouts)
{
    struct Case {
        int model;
        int type;
        std::vector<std::pair<int, s32>> values;
        std::vector<std::tuple<int, int, std::string, std::string>> boxes;   // x, y, text, flags
        std::string golden;
    };
    // Some boxes belong to values that are not stored, such as the plain 0 in the DSM layout and
    // 0d in the FrSky one. They must show their zero text in the negative style.
    const std::vector<Case> cases = {
        {5, TELEM_DSM,
         {{TELEM_DSM_FLOG_FADESA, 3}, {TELEM_DSM_FLOG_VOLT1, 487}, {TELEM_DSM_FLOG_RPM1, 2500},
          {TELEM_DSM_FLOG_TEMP1, 31}, {TELEM_GPS_ALT, 123456}},
         {{15, 40, "FadesA:", "-"}, {60, 40, "3", "-"}, {215, 40, "RxV:", "-"}, {260, 40, "4.87V", "-"},
          {260, 80, "2500", "-"}, {260, 100, "31C", "-"}, {160, 40, "0", "negative"}, {85, 180, " 123.456m", "-"}},
         "telemetry_dsm"},
        {6, TELEM_FRSKY,
         {{TELEM_FRSKY_RSSI, 72}, {TELEM_FRSKY_VOLT1, 502}, {TELEM_FRSKY_CELL1, 412}, {TELEM_FRSKY_ALTITUDE, 12345},
          {TELEM_FRSKY_LQI, 100}, {TELEM_GPS_SPEED, 10000}},
         {{15, 40, "RSSI:", "-"}, {60, 40, "72d", "-"}, {160, 40, "5.02V", "-"}, {185, 40, "C1:", "-"},
          {228, 40, "4.12V", "-"}, {260, 200, "123m", "-"}, {275, 40, "LQI:", "-"}, {275, 60, "100", "-"},
          {275, 100, "0d", "negative"}, {60, 200, "36.000km/h", "-"}},
         "telemetry_frsky"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        power_on(c.model);
        open(PAGEID_TELEMMON);
        EXPECT_EQ(TELEMETRY_Type(), c.type);
        for (const auto &[id, v] : c.values)
            TELEMETRY_StoreValue(id, v);
        // All values are stored first and then shown by the same page run, well within the time
        // they stay fresh.
        run(200);
        for (const auto &[x, y, text, flags] : c.boxes) {
            SCOPED_TRACE(text);
            ScreenObject o = box_at(x, y);
            EXPECT_EQ(o.text, text);
            EXPECT_EQ(o.flags, flags);
        }
        expect_golden(c.golden);
        // Ends this run and prepares a new one, as each model needs its own power-on. The last
        // SetUp leaves a fixture for the framework's own final TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(Telem, AnAlarmedValueBlinksAtAQuarterOfTheTickRate)
{
    power_on();
    Model.telem_alarm[0] = TELEM_DEVO_VOLT1;
    Model.telem_alarm_val[0] = 100;     // alarm above 10.0 V
    open(PAGEID_TELEMMON);
    TELEMETRY_StoreValue(TELEM_DEVO_VOLT1, 123);
    // Each 100 ms step examines one of the six alarms, so alarm 0 has its turn within 600 ms. The
    // loop allows a full second and stops as soon as the alarm sounds.
    for (int i = 0; i < 10 && !TELEMETRY_HasAlarm(TELEM_DEVO_VOLT1); i++)
        run(100);
    ASSERT_TRUE(TELEMETRY_HasAlarm(TELEM_DEVO_VOLT1));
    std::string pattern;
    for (int tick = 0; tick < 12; tick++) {
        run(100);
        TELEMETRY_StoreValue(TELEM_DEVO_VOLT1, 123);     // still arriving
        pattern += box_at(160, 40).flags == "negative" ? 'N' : '-';
    }
    const size_t first = pattern.find('N');
    ASSERT_NE(first, std::string::npos) << pattern;
    // With one negative tick in four, the first N is at index 3 at the latest, and 3 + 9 = 12 is
    // exactly the length recorded. The nine characters span two full periods.
    EXPECT_EQ(pattern.substr(first, 9), "N---N---N") << pattern;
    EXPECT_EQ(box_at(160, 80).flags, "negative") << "a stale value stays negative";
}

TEST_F(Telem, AnAlarmOfTheLastThreeBringsUpTheMonitorButNotOverTheAlarmPage)
{
    for (PageID shown : {PAGEID_MAIN, PAGEID_TELEMCFG}) {
        SCOPED_TRACE(shown);
        power_on();
        // Index 3 is the first of the last three alarms, which the pages and tunes count as alarm
        // 4.
        Model.telem_alarm[3] = TELEM_DEVO_TEMP1;
        Model.telem_alarm_val[3] = 60;      // above 40 C (stored + 20)
        if (shown != PAGEID_MAIN)
            open(shown);
        // Taken just before the value is stored, so tunes played earlier do not count.
        const u32 sounds = music_play_count(MUSIC_TELEMALARM4);
        TELEMETRY_StoreValue(TELEM_DEVO_TEMP1, 70);
        // 1500 ms are 15 alarm steps, at least two turns for each of the six alarms. The stored 70
        // means 50 C, above the limit of 40 C.
        run(1500);
        EXPECT_GT(music_play_count(MUSIC_TELEMALARM4), sounds);
        // From the main page the alarm switches to the monitor; the alarm page stays open, so that
        // editing is not interrupted.
        EXPECT_EQ(PAGE_GetID(), shown == PAGEID_MAIN ? PAGEID_TELEMMON : PAGEID_TELEMCFG);
        TearDown();
        SetUp();
    }
}

TEST_F(Telem, WithoutTelemetryBothPagesSayWhy)
{
    struct Case {
        int model;
        const char *option;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {1, "Off", "Telemetry is turned off"},
        {4, nullptr, "Telemetry is not supported"},
    };
    // Each reason is checked on both pages, since either can be opened without telemetry.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        power_on(c.model, c.option);
        for (PageID id : {PAGEID_TELEMMON, PAGEID_TELEMCFG}) {
            open(id);
            ScreenObject msg = find_object("label", c.reason);
            EXPECT_EQ(msg.x, 20);
            EXPECT_EQ(msg.y, 80);
            EXPECT_EQ(msg.w, 280);
            EXPECT_EQ(msg.h, 100);
            // With no telemetry the alarm page must offer nothing to edit, so not one selector may
            // exist.
            EXPECT_TRUE(selector_texts().empty());
            // Goes back before the next page is opened, so the two do not pile up on the page
            // stack.
            PAGE_Pop();
        }
        TearDown();
        SetUp();
    }
}

TEST_F(Telem, AlarmPageShowsSixRowsOfSourceComparisonAndLimit)
{
    power_on();
    Model.telem_alarm[1] = TELEM_DEVO_VOLT2;
    Model.telem_alarm_val[1] = 105;
    // Bit 1 belongs to the alarm at index 1, which turns its comparison into "<=" and leaves the
    // other five at ">".
    Model.telem_flags = 0x02;
    open(PAGEID_TELEMCFG);
    // Six rows of three texts. A row without a source shows dashes for its limit, as there is no
    // unit or range to format it with.
    EXPECT_EQ(selector_texts(), (std::vector<std::string>{"None", ">", "----", "Volt2", "<=", "10.5V", "None", ">",
                                                         "----", "None", ">", "----", "None", ">", "----", "None", ">",
                                                         "----"}));
    ScreenObject name = find_object("label", "Alarm2");
    EXPECT_EQ(name.x, 10);
    EXPECT_EQ(name.y, 95);
    ScreenObject limit = find_object("textselect", "10.5V");
    EXPECT_EQ(limit.x, 235);
    EXPECT_EQ(limit.w, 64);
    EXPECT_EQ(find_object("textselect", "Volt2").w, 96);
    expect_golden("telemetry_alarms");
}

TEST_F(Telem, AlarmSourceStepsPastValuesWithoutARange)
{
    power_on(5);                            // DSM: 58 values, Jc.Stat and Jc.Off have none
    open(PAGEID_TELEMCFG);
    press(BUT_DOWN);                        // alarm 1's value
    struct Case {
        u8 from;
        int button;
        std::string shown;
    };
    // Each row presses once from a given source. At either end the source stays where it is: left
    // from None, right from the last value. A value without a range is skipped in both directions.
    const std::vector<Case> cases = {
        {0, BUT_RIGHT, "FadesA"},
        {1, BUT_LEFT, "None"},
        {0, BUT_LEFT, "None"},
        {TELEM_DSM_GFORCE_ZMIN, BUT_RIGHT, "Jc.THR"},       // past Jc.Stat
        {TELEM_DSM_JETCAT_THROTTLE, BUT_LEFT, "g min Z"},
        {TELEM_DSM_JETCAT_TEMPEGT, BUT_RIGHT, "RxCap.A"},   // past Jc.Off
        {TELEM_DSM_ESC_OUTPUT, BUT_RIGHT, "ESC.PWR"},       // the last stays
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        // Written straight into the model, so a row does not depend on where the one before it
        // ended.
        Model.telem_alarm[0] = c.from;
        press(c.button);
        EXPECT_EQ(selected().text, c.shown);
    }
}

TEST_F(Telem, AlarmLimitStepsFollowTheValuesRange)
{
    struct Case {
        int model;
        u8 id;
        s32 from;
        int button;
        bool long_press;
        s32 to;
    };
    // The step depends on the direction as well as the value: from 1000, left goes to 999 but
    // right to 1010. A result past a limit is held there: 30500 + 500 would be 31000 and becomes
    // 30600. Off the grid, 487 + 10 = 497 becomes 500.
    const std::vector<Case> cases = {
        {1, TELEM_DEVO_VOLT1, 100, BUT_RIGHT, false, 101},      // 2..999: 1 and 10
        {1, TELEM_DEVO_VOLT1, 100, BUT_RIGHT, true, 110},
        {1, TELEM_DEVO_VOLT1, 2, BUT_LEFT, false, 2},
        {1, TELEM_DEVO_TEMP1, 0, BUT_LEFT, true, -10},          // -20..220
        {1, TELEM_DEVO_RPM1, 1000, BUT_RIGHT, false, 1050},     // minimum 120: 50 and 500
        {1, TELEM_DEVO_RPM1, 1000, BUT_LEFT, true, 500},
        {1, TELEM_DEVO_RPM1, 30500, BUT_RIGHT, true, 30600},
        {5, TELEM_DSM_FLOG_VOLT2, 480, BUT_RIGHT, false, 490},  // maximum 6000: 10 and 100
        {5, TELEM_DSM_FLOG_VOLT2, 487, BUT_RIGHT, false, 500},  // rounded to the step
        {5, TELEM_DSM_FLOG_VOLT2, 480, BUT_LEFT, true, 380},
        {6, TELEM_FRSKY_RSSI, 500, BUT_RIGHT, false, 501},      // maximum 60000: 1 and 10 ...
        {6, TELEM_FRSKY_RSSI, 1000, BUT_LEFT, false, 999},
        {6, TELEM_FRSKY_RSSI, 1000, BUT_RIGHT, false, 1010},    // ... 10 and 100 from 1000 up ...
        {6, TELEM_FRSKY_RSSI, 10000, BUT_LEFT, false, 9990},
        {6, TELEM_FRSKY_RSSI, 10000, BUT_RIGHT, false, 10100},  // ... 100 and 1000 from 10000 up
        {6, TELEM_FRSKY_RSSI, 20000, BUT_RIGHT, true, 21000},
        {6, TELEM_FRSKY_ALTITUDE, -50000, BUT_LEFT, false, -50000},
    };
    int model = 0;
    for (size_t i = 0; i < cases.size(); i++) {
        const Case &c = cases[i];
        SCOPED_TRACE(i);
        // Rows of the same model stand together and share one power-on. The check on 0 skips the
        // restart before the first row, when the fixture is still new.
        if (c.model != model) {
            if (model) {
                TearDown();
                SetUp();
            }
            model = c.model;
            power_on(model);
            open(PAGEID_TELEMCFG);
            // The three presses pass the source and the comparison and stop on the limit.
            for (int k = 0; k < 3; k++)     // alarm 1's limit
                press(BUT_DOWN);
        }
        // Source and limit are set while the page is open, so the press must work from the model's
        // current values.
        Model.telem_alarm[0] = c.id;
        Model.telem_alarm_val[0] = c.from;
        if (c.long_press)
            long_press(c.button, 550);      // one large step
        else
            press(c.button);
        EXPECT_EQ(Model.telem_alarm_val[0], c.to);
    }
}

TEST_F(Telem, ComparisonStepsAgainstTheButtonResetsTheAlarmAndPlaysItsSound)
{
    power_on();
    Model.telem_alarm[2] = TELEM_DEVO_VOLT1;
    Model.telem_alarm_val[2] = 100;
    open(PAGEID_TELEMCFG);
    TELEMETRY_StoreValue(TELEM_DEVO_VOLT1, 123);
    // Long enough for alarm index 2 to be examined and start sounding, as 123 is above 100.
    run(1500);
    ASSERT_TRUE(TELEMETRY_HasAlarm(TELEM_DEVO_VOLT1));
    // Two rows of three selectors make six presses, and two more reach the second selector of the
    // third row.
    for (int k = 0; k < 8; k++)             // alarm 3's comparison
        press(BUT_DOWN);
    EXPECT_EQ(selected().y, 120);
    EXPECT_EQ(selected().text, ">");
    press(BUT_RIGHT);
    EXPECT_EQ(selected().text, ">") << "right steps towards \">\"";
    press(BUT_LEFT);
    EXPECT_EQ(selected().text, "<=");
    // Index 2 is bit 2, so 0x04, and no other alarm's comparison may have changed.
    EXPECT_EQ(Model.telem_flags, 0x04);
    EXPECT_FALSE(TELEMETRY_HasAlarm(TELEM_DEVO_VOLT1)) << "a changed comparison starts the alarm over";

    // The alarm itself played this tune earlier, so only the difference tells what the button
    // does.
    const u32 sounds = music_play_count(MUSIC_TELEMALARM3);
    press(BUT_ENTER);                       // editing mode
    press(BUT_ENTER);                       // the press
    EXPECT_EQ(music_play_count(MUSIC_TELEMALARM3), sounds + 1);
}
