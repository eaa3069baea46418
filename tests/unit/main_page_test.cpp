// The main page as a pilot meets it: the header, every kind of element and
// when it is redrawn, presses on the boxes and the page's own buttons.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "gui/theme.h"
#include "mixer.h"
#include "pages/320x240x16/main_page.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "protocol/protocol.h"
#include "support/page_harness.h"
#include "target/common/emu/emu.h"
#include "telemetry.h"
#include "telemetry_private.h"
#include "timer.h"

using namespace page_test;

namespace {

// A DEVO model that neither binds nor waits for safety, with the given
// layout and any further sections.
std::string model_file(const std::string &layout, const std::string &sections = "", bool telemetry = true)
{
    // The mixer puts the aileron stick on channel 1, which lets the tests drive channel boxes and
    // bars through gui.aileron. trim1 serves the trim elements with source 1. Further sections go
    // before the layout, which has to stay last.
    return std::string("name=Layout test\nmixermode=Advanced\ntype=plane\n[radio]\nprotocol=DEVO\nnum_channels=6\ntx_power=10mW\n"
                       "fixed_id=123456\n[protocol_opts]\nTelemetry=") +
           (telemetry ? "On" : "Off") +
           "\n[channel1]\n[mixer]\nsrc=AIL\ndest=Ch1\n"
           "[trim1]\nsrc=LEFT_V\npos=TRIMLV+\nneg=TRIMLV-\n" +
           sections + "[gui-320x240]\n" + layout;
}

// Compares only the fields that set the look; a difference in another field of the description
// does not count.
bool same_style(const LabelDesc &a, const LabelDesc &b)
{
    return a.font == b.font && a.style == b.style && a.font_color == b.font_color && a.fill_color == b.fill_color &&
           a.outline_color == b.outline_color;
}

class MainPage : public PageTest {
protected:
    void start_with(const std::string &layout, const std::string &sections = "", bool telemetry = true)
    {
        write_file("models/model1.ini", model_file(layout, sections, telemetry));
        start();
        ASSERT_EQ(PAGE_GetID(), PAGEID_MAIN);
        // The telemetry alarm times of an earlier test's power-on are not this one's.
        memset(&telem_alarm, 0, sizeof(telem_alarm));
        run(200);
    }
    // Elements stand here in the order of the layout text, so the index is the line of the layout
    // counted from 0.
    union mainpage_elem &elem(int i)
    {
        return gui_objs.u.mainpage.elem[i];
    }
    // True when the box has the look of the given font, whichever that is. The tests ask for the
    // normal fonts as well as for the negative ones.
    bool negative(int i, int style)
    {
        return same_style(elem(i).box.desc, Display.font[style]);
    }
    // Asks the label's own callback, so the text is the one for the present value even if the
    // screen has not been drawn since. It suits only elements that are labels with a callback.
    std::string text_of(int i)
    {
        guiLabel_t &l = elem(i).box;
        return l.strCallback(&l.header, l.cb_data);
    }
    // Runs one refresh by hand and returns the elements it marked for drawing.
    std::vector<int> redrawn_by_refresh()
    {
        // The order matters: drawing first clears the marks left from before, so what is marked
        // afterwards comes from this one page event.
        GUI_RefreshScreen();
        PAGE_MainEvent();
        std::vector<int> dirty;
        // Slots not in use are passed over. Bars and toggles are read through the same box.header
        // as the labels.
        for (int i = 0; i < NUM_ELEMS; i++)
            if ((elem(i).box.header.flags & OBJFLAG_USED) && GUI_ObjectNeedsRedraw(&elem(i).box.header))
                dirty.push_back(i);
        return dirty;
    }
    // The element objects on the screen, as "kind x y text".
    std::vector<std::string> element_lines()
    {
        std::vector<std::string> lines;
        for (const ScreenObject &o : objects()) {
            if (o.y < HEADER_Y)
                continue;
            lines.push_back(o.kind + " " + std::to_string(o.x) + " " + std::to_string(o.y) + " " + o.text);
        }
        return lines;
    }
};

}  // namespace

// One element of every kind; a size that does not come from the layout text is a property of the
// type.
TEST_F(MainPage, ShowsEveryKindOfElementAtItsPlaceAndSize)
{
    start_with("Small-box=10,40,Timer1\nBig-box=130,40,Ch1\nToggle=10,90,1,3,0,SW A\nBargraph=60,90,Ch1\n"
               "V-trim=80,90,1\nH-trim=100,90,2\nModel=190,100\nBattery=10,200\nTxPower=60,200\n");
    const std::vector<ScreenObject> all = objects();
    // Finds an object by its exact corner. The "nothing" for an empty place makes a failed
    // comparison say what went wrong.
    auto at = [&](int x, int y) {
        for (const ScreenObject &o : all)
            if (o.x == x && o.y == y && o.y >= HEADER_Y)
                return o.kind + " " + std::to_string(o.w) + "x" + std::to_string(o.h) + " " + o.text;
        return std::string("nothing");
    };
    EXPECT_EQ(at(10, 40), "label 113x24 00:00");
    EXPECT_EQ(at(130, 40), "label 113x39   0%");
    // The number after @ is the offset into the picture strip: icons are 32 wide, so icon 1 starts
    // at 32.
    EXPECT_EQ(at(10, 90), "image 32x31 media/toggle0.pbm@32");
    EXPECT_EQ(at(60, 90), "bargraph 10x59 0");
    EXPECT_EQ(at(80, 90), "bargraph 10x140 0");
    EXPECT_EQ(at(100, 90), "bargraph 125x10 0");
    EXPECT_EQ(at(190, 100), "image 96x96 modelico/plane.pbm@0");
    // The size of this label is left open; only its kind and the voltage in its text are checked.
    EXPECT_EQ(at(10, 200).substr(0, 6), "label ");
    EXPECT_NE(at(10, 200).find(" 9.00V"), std::string::npos);
    EXPECT_NE(at(60, 200).find("10mW"), std::string::npos);
}

TEST_F(MainPage, ALayoutEndsAtItsFirstEmptyElement)
{
    start_with("Small-box=10,40,Timer1\nSmall-box=10,70,Timer2\nSmall-box=10,100,Timer3\nSmall-box=10,130,Timer4\n");
    EXPECT_EQ(element_lines().size(), 4u);
    // Clears the third of four. The fourth is still stored, but nothing behind the gap may be
    // shown.
    memset(&Model.pagecfg2.elem[2], 0, sizeof(struct elem));
    // The objects are made when the page is entered, so a changed layout shows only after the page
    // is opened again.
    PAGE_ChangeByID(PAGEID_MAIN, 0);
    run(200);
    EXPECT_EQ(element_lines(), (std::vector<std::string>{"label 10 40 00:00", "label 10 70 00:00"}));
}

TEST_F(MainPage, HeaderShowsTheModelIconOnlyWithoutAModelElement)
{
    start_with("Model=190,40\n");
    // The icon button is known only by its place in the header, x 32 and y 0.
    auto header_icon = [&] {
        for (const ScreenObject &o : objects())
            if (o.kind == "button" && o.x == 32 && o.y == 0)
                return true;
        return false;
    };
    EXPECT_FALSE(header_icon());
    EXPECT_TRUE(has_object("label", "Layout test"));
    EXPECT_TRUE(has_object("image", "media/bat.pbm@0"));

    // Writes a small box over the Model element in slot 0, which leaves the layout without one, so
    // the header takes over the icon.
    CONFIG_SetElem(&Model.pagecfg2.elem[0], 10, 40, ELEM_SMALLBOX);
    PAGE_ChangeByID(PAGEID_MAIN, 0);
    EXPECT_TRUE(header_icon());
}

TEST_F(MainPage, PowerPictureShowsTheModelsTransmitPower)
{
    start_with("Small-box=10,40,Timer1\n");
    Model.tx_power = TXPOWER_30mW;
    PAGE_ChangeByID(PAGEID_MAIN, 0);
    // The pictures lie side by side, each 48 wide: offset 240 is picture 5, and 336 below is
    // picture 7.
    const ScreenObject pwr = find_object("image", "media/txpower.pbm@240");
    EXPECT_EQ(pwr.x, 225);
    EXPECT_EQ(pwr.w, 48);
    Model.tx_power = TXPOWER_150mW;
    PAGE_ChangeByID(PAGEID_MAIN, 0);
    EXPECT_TRUE(has_object("image", "media/txpower.pbm@336"));
}

// Exactly 1000 mV still counts as no reading; 1001 is the first value shown. Further digits are
// cut and not rounded, so 8999 gives 8.99 and 12345 gives 12.34.
TEST_F(MainPage, VoltageTextShowsHundredthsAboveOneVolt)
{
    struct Case {
        s32 mv;
        const char *text;
    };
    char str[16];
    for (const Case &c : {Case{0, "-.--V"}, Case{1000, "-.--V"}, Case{1001, " 1.00V"}, Case{9000, " 9.00V"},
                          Case{8999, " 8.99V"}, Case{12345, "12.34V"}})
        EXPECT_STREQ(MAINPAGE_VoltageText(str, c.mv), c.text) << c.mv;
}

TEST_F(MainPage, BatteryReadoutFallsAtOnceButRisesOnlyFromTwoSteps)
{
    // Without the theme's battery picture the header shows the voltage.
    edit_file("media/config.ini", [](std::string s) {
        // The setting is 12 characters long and is replaced by one of the same length. If the
        // theme file did not contain it, replace() would throw and the test would fail.
        s.replace(s.find("bat_icon = 1"), 12, "bat_icon = 0");
        return s;
    });
    start_with("Battery=10,200\n");
    guiLabel_t &batt = gui_objs.u.mainpage.batt.label;
    EXPECT_EQ(batt.header.box.x, 275);
    EXPECT_TRUE(has_object("label", " 9.00V"));

    // The emulated battery reads 9000 mV; the page remembers what it last showed.
    struct Case {
        s16 shown;
        u16 alarm;
        s16 after;
        int style;
    };
    for (const Case &c : {Case{8990, 8000, 8990, BATTERY_FONT},      // one step higher: kept
                          Case{8980, 8000, 9000, BATTERY_FONT},      // two steps higher: taken
                          Case{9150, 9100, 9000, BATTALARM_FONT},    // lower: taken at once, below the alarm
                          Case{9000, 9100, 9000, BATTERY_FONT}}) {   // unchanged: not restyled
        // Stands in for an earlier reading, so that a single page event has to decide between this
        // value and the 9000 mV measured now.
        pagemem.u.main_page.battery = c.shown;
        Transmitter.batt_alarm = c.alarm;
        // Back to the normal look before each case, so an alarm look seen afterwards was set by
        // this very event.
        GUI_SetLabelDesc(&batt, &Display.font[BATTERY_FONT]);
        PAGE_MainEvent();
        EXPECT_EQ(pagemem.u.main_page.battery, c.after) << c.shown;
        EXPECT_TRUE(same_style(batt.desc, Display.font[c.style])) << c.shown;
    }
}

// The timer starts at one second and the loop covers two, so zero is passed about halfway and both
// looks are seen.
TEST_F(MainPage, CountdownBoxTurnsNegativeWhenItPassesZeroAndBackOnReset)
{
    start_with("Big-box=10,40,Timer1\n", "[timer1]\ntype=countdown\ntime=1\n");
    EXPECT_EQ(text_of(0), "00:01");
    TIMER_StartStop(0);
    bool seen_negative = false;
    for (int tick = 0; tick < 20; tick++) {
        // What the page sees on the next tick decides the style it then shows.
        const s32 value = TIMER_GetValue(0);
        run(100);
        // Both looks are asked for on each tick, so a box that had neither of them would fail too.
        EXPECT_EQ(negative(0, BIGBOXNEG_FONT), value < 0) << "at " << value << " ms";
        EXPECT_EQ(negative(0, BIGBOX_FONT), value >= 0) << "at " << value << " ms";
        seen_negative |= value < 0;
    }
    // Guards against a timer that never passed zero, with which the checks in the loop would prove
    // only the normal look.
    EXPECT_TRUE(seen_negative);
    // Only the beginning is compared, because the second reached depends on when the last tick
    // fell.
    EXPECT_EQ(text_of(0).substr(0, 4), "-00:");
    TIMER_Reset(0);
    run(100);
    EXPECT_TRUE(negative(0, BIGBOX_FONT));
    EXPECT_EQ(text_of(0), "00:01");
}

TEST_F(MainPage, TelemetryBoxWarnsWhileNothingArrivesAndRecoversWithTheNextNewValue)
{
    start_with("Small-box=10,40,TelemV1\n");
    // Only with telemetry on in the protocol does the box's source have values to show.
    ASSERT_EQ(PROTOCOL_GetTelemetryState(), PROTO_TELEM_ON);
    // The emulated radio hears its own packets as telemetry: stop it, so
    // only what the test stores arrives, and let the last frames age.
    PROTOCOL_DeInit();
    run(11000);
    EXPECT_TRUE(negative(0, SMALLBOXNEG_FONT)) << "no telemetry";

    // Stored in tenths of a volt: 72 is shown as 7.2V. The first value after the silence brings
    // back the normal look by itself.
    TELEMETRY_StoreValue(TELEM_DEVO_VOLT1, 72);
    run(100);
    EXPECT_TRUE(negative(0, SMALLBOX_FONT));
    EXPECT_EQ(text_of(0), "7.2V");

    // Telemetry goes stale within two ageing periods.
    run(11000);
    EXPECT_TRUE(negative(0, SMALLBOXNEG_FONT));
    // The same value again is not enough; a new one is.
    TELEMETRY_StoreValue(TELEM_DEVO_VOLT1, 72);
    run(100);
    EXPECT_TRUE(negative(0, SMALLBOXNEG_FONT));
    // 71 differs from the stored 72, and that difference is what counts as news from the receiver.
    TELEMETRY_StoreValue(TELEM_DEVO_VOLT1, 71);
    run(100);
    EXPECT_TRUE(negative(0, SMALLBOX_FONT));
    EXPECT_EQ(text_of(0), "7.1V");
}

// The alarm is set at 80, so 75 must still look normal.
TEST_F(MainPage, TelemetryBoxInAlarmWarnsAndKeepsShowingTheValue)
{
    start_with("Small-box=10,40,TelemV1\n", "[telemalarm1]\nsource=Volt1\nvalue=80\n");
    PROTOCOL_DeInit();
    TELEMETRY_StoreValue(TELEM_DEVO_VOLT1, 75);
    run(1000);
    EXPECT_TRUE(negative(0, SMALLBOX_FONT));
    // Ten new values, 100 ms apart and all above 80, give the alarm a second to go off while the
    // telemetry stays fresh.
    for (s32 v = 81; v <= 90; v++) {
        TELEMETRY_StoreValue(TELEM_DEVO_VOLT1, v);
        run(100);
    }
    // Makes sure that the alarm is what causes the warning look checked next.
    ASSERT_TRUE(TELEMETRY_HasAlarm(TELEM_DEVO_VOLT1));
    EXPECT_TRUE(negative(0, SMALLBOXNEG_FONT));
    EXPECT_EQ(text_of(0), "9.0V");
}

TEST_F(MainPage, ToggleShowsTheIconOfItsSwitchPositionAndHidesWithoutOne)
{
    // SW C has three positions, its middle one without an icon; SW A has two,
    // and a third icon stored for it is never used; AIL is on above centre.
    start_with("Toggle=10,40,1,0,3,SW C\nToggle=50,40,4,0,9,SW A\nToggle=90,40,5,6,0,AIL\n");
    struct Case {
        int swc, swa, aileron;
        std::string c, a, ail;      // the icon shown, "" when hidden
    };
    const std::string t0 = "media/toggle0.pbm@";
    // Icon n starts at 32 times n: icon 3 of SW C is @96 and icon 6 of AIL is @192. The stick is
    // centred at 5, which still counts as off, so 5 and 2 show icon 5 and only 8 shows icon 6.
    for (const Case &k : {Case{0, 0, 5, t0 + "32", t0 + "128", t0 + "160"},
                          Case{1, 1, 8, "", "", t0 + "192"},
                          Case{2, 0, 2, t0 + "96", t0 + "128", t0 + "160"}}) {
        gui.ail_dr = k.swc;
        gui.rud_dr = k.swa;
        gui.aileron = k.aileron;
        run(200);
        // An empty string means that no image stands at this x, which is how a hidden toggle shows
        // up here.
        auto shown = [&](int x) {
            for (const ScreenObject &o : objects())
                if (o.kind == "image" && o.x == x && o.y == 40)
                    return o.text;
            return std::string();
        };
        EXPECT_EQ(shown(10), k.c) << "SW C " << k.swc;
        EXPECT_EQ(shown(50), k.a) << "SW A " << k.swa;
        EXPECT_EQ(shown(90), k.ail) << "AIL " << k.aileron;
    }
}

TEST_F(MainPage, BarsTrimsAndChannelBoxesFollowTheirValues)
{
    start_with("Bargraph=10,40,Ch1\nV-trim=30,40,1\nSmall-box=60,40,Ch1\n");
    // The emulated stick is centred at 5 and each step is worth 20%. So 10 gives 100%, or 10000 on
    // the bar, and 4 further down gives -20%, or -2000.
    gui.aileron = 10;
    // The trim bar shows a hundred times the trim value, so 20 becomes 2000.
    Model.trims[0].value[0] = 20;
    run(200);
    EXPECT_TRUE(has_object("bargraph", "10000"));
    EXPECT_TRUE(has_object("bargraph", "2000"));
    EXPECT_EQ(text_of(2), "100%");
    gui.aileron = 4;
    run(200);
    EXPECT_TRUE(has_object("bargraph", "-2000"));
    EXPECT_EQ(text_of(2), "-20%");
}

TEST_F(MainPage, OnlyElementsWhoseValueChangedAreRedrawn)
{
    start_with("Big-box=10,40,Timer1\nSmall-box=10,90,Ch1\nBargraph=150,40,Ch1\nV-trim=170,40,1\n"
               "Toggle=190,40,1,3,0,SW A\nModel=210,100\nBattery=10,200\n");
    // Nothing has changed since the last run, so not one element may be marked.
    EXPECT_EQ(redrawn_by_refresh(), std::vector<int>{});

    Model.trims[0].value[0] = 5;
    EXPECT_EQ(redrawn_by_refresh(), std::vector<int>{3});
    gui.rud_dr = 1;
    // No time passes here, so the new switch position has to be brought into the mixer by hand
    // before the page can see it.
    MIXER_CalcChannels();
    EXPECT_EQ(redrawn_by_refresh(), std::vector<int>{4});
    // A change is reported once; the event before has already remembered the new position.
    EXPECT_EQ(redrawn_by_refresh(), std::vector<int>{});

    // A running stopwatch is redrawn only when its second changes.
    TIMER_StartStop(0);
    int redraws = 0;
    for (int tick = 0; tick < 30; tick++) {
        run(100);
        // What the page last remembered, read before the refresh by hand replaces it.
        const s32 before = pagemem.u.main_page.elem[0];
        const std::vector<int> dirty = redrawn_by_refresh();
        // Whole seconds are compared: from 950 to 1050 the division goes from 0 to 1 and a redraw
        // is due, from 1050 to 1150 it is not.
        const bool new_second = TIMER_GetValue(0) / 1000 != before / 1000;
        EXPECT_EQ(dirty == std::vector<int>{0}, new_second) << TIMER_GetValue(0);
        redraws += new_second;
    }
    // Three seconds of running pass two or three changes of the second, depending on where the
    // first and the last tick fall.
    EXPECT_GE(redraws, 2);
    EXPECT_LE(redraws, 3);
}

// The short and the long press of a button are different commands: a short enter opens the menu on
// top of the main page, a long exit resets the timers and stays.
TEST_F(MainPage, EnterOpensTheMainMenuAndALongExitResetsTheTimers)
{
    start_with("Big-box=10,40,Timer1\n", "[timer1]\ntype=countdown\ntime=60\n");
    press(BUT_ENTER);
    EXPECT_EQ(page_line(), "page: 1 \"Main menu\" stack 0 1");
    press(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);

    TIMER_StartStop(0);
    run(3000);
    // Three seconds have run, and the limit leaves one second of room for the delay of start and
    // update.
    EXPECT_LT(TIMER_GetValue(0), 58000);
    long_press(BUT_EXIT);
    EXPECT_EQ(TIMER_GetValue(0), 60000);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);

    // A long enter opens nothing.
    long_press(BUT_ENTER);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);
}

// Right belongs to quickpage1 and left to quickpage2. Both are named in the layout section, after
// the elements.
TEST_F(MainPage, LeftAndRightGoToTheQuickPagesOfTheLayout)
{
    start_with("Big-box=10,40,Timer1\nquickpage1=Timers\nquickpage2=Channel monitor\n");
    press(BUT_RIGHT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_TIMER);
    // The quick pages are reached from the main page, so the test has to go back before it tries
    // the other side.
    press(BUT_EXIT);
    press(BUT_LEFT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_CHANMON);
}

TEST_F(MainPage, ATouchOnATimerBoxStartsOrStopsItAndALongOneResetsIt)
{
    start_with("Big-box=10,40,Timer1\n", "[timer1]\ntype=countdown\ntime=60\n");
    // The point lies inside the box, which reaches from 10,40 over 113x39 pixels.
    touch(50, 50);
    run(2000);
    EXPECT_LT(TIMER_GetValue(0), 59000);
    touch(50, 50);
    run(200);
    // After the second touch the value must stand still; one more second of clock time shows that
    // it does.
    const s32 stopped = TIMER_GetValue(0);
    run(1000);
    EXPECT_EQ(TIMER_GetValue(0), stopped);
    touch(50, 50);
    run(1000);
    EXPECT_LT(TIMER_GetValue(0), stopped) << "started again";

    // A long press resets the timer, and its release does not start it.
    touch_down(50, 50);
    // Long enough to count as a long press while the finger is still down.
    run(700);
    touch_up();
    EXPECT_EQ(TIMER_GetValue(0), 60000);
    run(1000);
    EXPECT_EQ(TIMER_GetValue(0), 60000);
    EXPECT_EQ(text_of(0), "01:00");
    // Only the release of the long press was ignored; the next touch starts the timer as usual.
    touch(50, 50);
    run(1000);
    EXPECT_LT(TIMER_GetValue(0), 60000);
}

TEST_F(MainPage, TouchesOpenTheTelemetryMonitorTheModelListAndTheMixer)
{
    struct Case {
        int x, y;
        int page;
    };
    start_with("Small-box=10,40,TelemV1\nSmall-box=10,70,Ch1\nModel=190,60\n");
    // The points hit, in turn, the telemetry box, the model name in the header, the model picture
    // and the channel box. A channel box has no page of its own, so the last touch stays on the
    // main page.
    for (const Case &c : {Case{20, 50, PAGEID_TELEMMON}, Case{150, 15, PAGEID_LOADSAVE}, Case{230, 100, PAGEID_MIXER},
                          Case{20, 80, PAGEID_MAIN}}) {
        touch(c.x, c.y);
        EXPECT_EQ(PAGE_GetID(), c.page) << c.x << "," << c.y;
        // A long exit leads back to the main page from wherever the touch went, so each case
        // starts from the same place.
        long_press(BUT_EXIT);
        ASSERT_EQ(PAGE_GetID(), PAGEID_MAIN);
    }
}

// Each shipped layout on the shipped model that uses it, as the pilot sees it
// at power-on; telemetry values as a receiver would send them.
struct ShippedLayout {
    const char *layout;
    int model;
};

class MainPageLayouts : public MainPage, public testing::WithParamInterface<ShippedLayout> {};

TEST_P(MainPageLayouts, ShippedLayoutLooksAsDrawn)
{
    const ShippedLayout &c = GetParam();
    // The choice of model has to be stored before start(), which loads it.
    set_tx("current_model", std::to_string(c.model));
    start();
    ASSERT_EQ(PAGE_GetID(), PAGEID_MAIN);
    memset(&telem_alarm, 0, sizeof(telem_alarm));
    // Puts the shipped layout in place of the one loaded with the model; 1 means that the file was
    // read.
    ASSERT_EQ(CONFIG_ReadLayout((std::string("layout/") + c.layout + ".ini").c_str()), 1);
    // Without this the emulated radio would hear its own packets and replace the values stored
    // below, and the picture would not be the same each time.
    PROTOCOL_DeInit();
    TELEMETRY_StoreValue(TELEM_DEVO_VOLT1, 112);
    TELEMETRY_StoreValue(TELEM_DEVO_VOLT2, 50);
    TELEMETRY_StoreValue(TELEM_DEVO_TEMP1, 34);
    TELEMETRY_StoreValue(TELEM_DEVO_RPM1, 1500);
    // Builds the page again from the layout just read; the objects on the screen still belong to
    // the old one.
    PAGE_ChangeByID(PAGEID_MAIN, 0);
    run(300);
    expect_golden(std::string("main_page_") + c.layout);
}

// Names each test after its layout. GoogleTest accepts only letters, digits and underscores there,
// and each name only once, so a new layout file has to be named to suit.
INSTANTIATE_TEST_SUITE_P(Shipped, MainPageLayouts,
                         testing::Values(ShippedLayout{"default", 11}, ShippedLayout{"telem", 1},
                                         ShippedLayout{"sticks", 7}, ShippedLayout{"heli", 3},
                                         ShippedLayout{"multi", 9}),
                         [](const testing::TestParamInfo<ShippedLayout> &info) { return std::string(info.param.layout); });
