// The model setup page and the pages below it, as a pilot drives them with
// the buttons: the fitted name, the model type and its mixer mode, protocol
// changes, the PPM map, the list page in its modes with loading and copying
// models, templates and icons, and the pictures of every page.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/model_library.h"
#include "gui/theme.h"
#include "misc.h"
#include "mixer.h"
#include "pages/320x240x16/model_loadsave.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "protocol/protocol.h"
#include "screen/lcd.h"
#include "support/page_harness.h"

using namespace page_test;

namespace {

// Source numbers of the sticks (inputs.h names them too, but its button names clash with the harness's).
constexpr u8 SRC_ELE = 2, SRC_THR = 3, SRC_RUD = 4;

// Focus steps from the top of the model setup page to each control.
enum SetupRow { FILE_ROW = 1, NAME_ROW, ICON_ROW, TYPE_ROW, PPM_ROW, PROTO_ROW, NUMCH_ROW, POWER_ROW, FIXED_ROW, BIND_ROW };

class ModelPages : public PageTest {
protected:
    // Model 1 with a fixed ID, so it does not bind at power-on.
    void start_quiet(bool only_three_models = false)
    {
        if (only_three_models) {
            for (int i = 4; i <= 12; i++)
                std::remove((dir + "/filesystem/at9/models/model" + std::to_string(i) + ".ini").c_str());
        }
        PageTest::start_quiet();
    }
    // Main page, main menu, model menu, model setup.
    void open_model_setup()
    {
        press(BUT_ENTER);
        press(BUT_ENTER);
        press(BUT_ENTER);
        ASSERT_EQ(PAGE_GetID(), PAGEID_MODEL);
    }
    void focus(SetupRow row)
    {
        for (int i = 0; i < row; i++)
            press(BUT_DOWN);
    }
    // Enter on a value selector starts editing; the next enter presses it.
    void press_selector()
    {
        press(BUT_ENTER);
        press(BUT_ENTER);
    }
    // The text of the widget of kind at (x, y).
    std::string text_at(const std::string &kind, int x, int y)
    {
        for (const ScreenObject &o : objects())
            if (o.kind == kind && o.x == x && o.y == y)
                return o.text;
        ADD_FAILURE() << "no " << kind << " at " << x << "," << y;
        return "";
    }
    // The texts of the list rows shown (label boxes 184 wide at x 8).
    std::vector<std::string> list_rows()
    {
        std::vector<std::string> rows;
        for (const ScreenObject &o : objects())
            if (o.kind == "label" && o.x == 8 && o.w == 184)
                rows.push_back(o.text);
        return rows;
    }
    // Opens the list page from the model setup page's "File" selector.
    void open_file_action(int steps)
    {
        focus(FILE_ROW);
        for (int i = 0; i < steps; i++)
            press(BUT_RIGHT);
        press_selector();
        ASSERT_EQ(PAGE_GetID(), PAGEID_LOADSAVE);
    }
    static u16 width_of(const std::string &s)
    {
        const u8 font = Display.font[BUTTON_FONT].font ? Display.font[BUTTON_FONT].font : Display.font[DEFAULT_FONT].font;
        const u8 old = LCD_SetFont(font);
        u16 w = 0, h = 0;
        LCD_GetStringDimensions((const u8 *)s.c_str(), &w, &h);
        LCD_SetFont(old);
        return w;
    }
};

// ---------------------------------------------------------------- model setup page
TEST_F(ModelPages, SetupPageShowsEveryRowOfTheShippedModel)
{
    start_quiet();
    open_model_setup();
    EXPECT_EQ(page_line(), "page: 7 \"Model setup\" stack 0 1 3 7");
    for (const char *label : {"File", "Model name", "Model type", "PPM In", "Protocol", "# Channels", "Tx power",
                              "Fixed ID"})
        EXPECT_TRUE(has_object("label", label)) << label;
    EXPECT_EQ(text_at("textselect", 136, 44), "Load...");
    EXPECT_EQ(text_at("button", 136, 64), "Trainer 4ch");
    EXPECT_EQ(text_at("button", 236, 64), "Icon");
    EXPECT_EQ(text_at("textselect", 136, 84), "Airplane");
    EXPECT_EQ(text_at("textselect", 136, 108), "None");
    EXPECT_EQ(text_at("textselect", 136, 128), "DEVO");
    EXPECT_EQ(text_at("textselect", 136, 148), "4");
    EXPECT_EQ(text_at("textselect", 136, 172), "30mW");
    EXPECT_EQ(text_at("button", 136, 192), "123456");
    EXPECT_EQ(text_at("button", 236, 192), "Bind");     // a fixed ID: the button binds
    run(200);
    expect_golden("model_setup_page");
}

TEST_F(ModelPages, LongNameIsCutToFitItsButtonWithTwoDots)
{
    start_quiet();
    strlcpy(Model.name, "Extremely long glider 1", sizeof(Model.name));
    open_model_setup();
    const std::string shown = text_at("button", 136, 64);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 2), "..");
    const std::string kept = shown.substr(0, shown.size() - 2);
    EXPECT_EQ(std::string(Model.name).substr(0, kept.size()), kept);
    // As long as fits: one more character of the name would be too wide.
    EXPECT_LE(width_of(shown), 96 - 2);
    EXPECT_GT(width_of(std::string(Model.name).substr(0, kept.size() + 1) + ".."), 96 - 2);
    EXPECT_STREQ(Model.name, "Extremely long glider 1");

    // A name that fits is shown whole.
    strlcpy(Model.name, "Glider", sizeof(Model.name));
    EXPECT_EQ(text_at("button", 136, 64), "Glider");
}

TEST_F(ModelPages, KeyboardRenamesTheModelAndSavesItAtOnce)
{
    start_quiet();
    open_model_setup();
    focus(NAME_ROW);
    press(BUT_ENTER);
    ASSERT_TRUE(has_object("keyboard", "Trainer 4ch"));
    EXPECT_EQ(PAGE_GetModal(), 1);
    PAGE_ChangeByID(PAGEID_MAIN, 0);        // refused while the keyboard is up
    EXPECT_EQ(PAGE_GetID(), PAGEID_MODEL);

    press(BUT_DOWN);
    press(BUT_DOWN);
    press(BUT_LEFT);                        // from CAPS round to DEL
    long_press(BUT_ENTER);                  // a long enter on DEL empties the text
    ASSERT_TRUE(has_object("keyboard", ""));
    press(BUT_UP);                          // "L", in DEL's column
    press(BUT_ENTER);
    press(BUT_LEFT);                        // "K"
    press(BUT_ENTER);
    ASSERT_TRUE(has_object("keyboard", "lk"));
    EXPECT_EQ(read_file("models/model1.ini").rfind("name=Trainer 4ch\n", 0), 0u);
    press(BUT_DOWN);
    press(BUT_DOWN);                        // DONE, the last key of the bottom row
    press(BUT_ENTER);

    EXPECT_EQ(PAGE_GetModal(), 0);
    EXPECT_EQ(page_line(), "page: 7 \"Model setup\" stack 0 1 3 7");
    EXPECT_STREQ(Model.name, "lk");
    EXPECT_EQ(text_at("button", 136, 64), "lk");
    EXPECT_EQ(selected_text(), "lk");
    EXPECT_EQ(read_file("models/model1.ini").rfind("name=lk\n", 0), 0u);

    // Exit leaves the keyboard without a change.
    press(BUT_ENTER);
    press(BUT_ENTER);                       // types "q"
    ASSERT_TRUE(has_object("keyboard", "lkq"));
    press(BUT_EXIT);
    EXPECT_STREQ(Model.name, "lk");
    EXPECT_EQ(PAGE_GetID(), PAGEID_MODEL);
}

TEST_F(ModelPages, AirplaneTypeSwitchesAStandardModeModelToAdvancedAndHelicopterBringsItBack)
{
    start_quiet();
    Model.type = MODELTYPE_HELI;
    Model.mixer_mode = MIXER_STANDARD;
    open_model_setup();
    EXPECT_EQ(text_at("textselect", 136, 84), "Helicopter");
    focus(TYPE_ROW);
    press(BUT_RIGHT);
    EXPECT_EQ(text_at("textselect", 136, 84), "Airplane");
    EXPECT_EQ(Model.type, MODELTYPE_PLANE);
    EXPECT_EQ(Model.mixer_mode, MIXER_ADVANCED);
    // The airplane has no swash page: the press does nothing.
    press_selector();
    EXPECT_EQ(PAGE_GetID(), PAGEID_MODEL);
    press(BUT_LEFT);
    EXPECT_EQ(Model.type, MODELTYPE_HELI);
    EXPECT_EQ(Model.mixer_mode, MIXER_STANDARD);
    press_selector();
    EXPECT_EQ(page_line(), "page: 31 \"\" stack 0 1 3 7 31");
    EXPECT_TRUE(has_object("label", "Helicopter"));
}

TEST_F(ModelPages, ProtocolChangeSetsTheDefaultChannelCountClearsOptionsAndRemapsChannels)
{
    edit_file("models/model1.ini", [](std::string s) {
        s.replace(s.find("Telemetry=On"), 12, "Telemetry=Off");
        return s;
    });
    start_quiet();
    ASSERT_EQ(Model.proto_opts[0], 1);      // DEVO telemetry off
    open_model_setup();
    focus(PROTO_ROW);
    for (int i = 0; i < 5; i++)             // DEVO, WK2801, WK2601, WK2401, DSM2, DSMX
        press(BUT_RIGHT);
    EXPECT_EQ(Model.protocol, PROTOCOL_DSMX);
    EXPECT_EQ(text_at("textselect", 136, 128), "DSMX");
    EXPECT_EQ(Model.num_channels, PROTOCOL_DefaultNumChannels());
    EXPECT_EQ(text_at("textselect", 136, 148), std::to_string(PROTOCOL_DefaultNumChannels()));
    for (s16 o : Model.proto_opts)
        EXPECT_EQ(o, 0);
    EXPECT_EQ(Model.tx_power, TXPOWER_30mW);    // the power chosen before
    // EATRG to TAERG: the throttle mixer of channel 3 now feeds channel 1.
    Mixer m[4];
    ASSERT_EQ(MIXER_GetMixers(0, m, 4), 1u);
    EXPECT_EQ(m[0].src, SRC_THR);
    ASSERT_EQ(MIXER_GetMixers(2, m, 4), 1u);
    EXPECT_EQ(m[0].src, SRC_ELE);
}

TEST_F(ModelPages, UnfittedModulesAreMarkedAndPowerlessModulesShowDefault)
{
    edit_file("hardware.ini", [](std::string s) {
        const std::string key = "enable-A7105=A13";
        s.replace(s.find(key), key.size(), "enable-A7105=None");
        const std::string pa = "has_pa-CC2500=1";
        s.replace(s.find(pa), pa.size(), "has_pa-CC2500=0");
        return s;
    });
    start_quiet();
    open_model_setup();
    focus(PROTO_ROW);
    for (int i = 0; i < 7; i++)             // to Flysky (8), on the A7105
        press(BUT_RIGHT);
    EXPECT_EQ(text_at("textselect", 136, 128), "*Flysky");
    for (int i = 0; i < 4; i++)             // to Frsky (12), on the CC2500 without amplifier
        press(BUT_RIGHT);
    EXPECT_EQ(text_at("textselect", 136, 128), "Frsky");
    EXPECT_EQ(text_at("textselect", 136, 172), "Default");
    EXPECT_EQ(Model.tx_power, TXPOWER_150mW);
}

TEST_F(ModelPages, BindButtonStartsBindingAndShowsTheBindingDialog)
{
    start_quiet();
    open_model_setup();
    focus(BIND_ROW);
    ASSERT_EQ(selected_text(), "Bind");
    press(BUT_ENTER);
    run(300);
    EXPECT_NE(PROTOCOL_Binding(), 0u);
    EXPECT_TRUE(has_object("dialog", "Trainer 4ch"));
}

TEST_F(ModelPages, FixedIdIsTypedOnTheNumberKeyboard)
{
    start_quiet();
    open_model_setup();
    focus(FIXED_ROW);
    press(BUT_ENTER);
    ASSERT_TRUE(has_object("keyboard", "123456"));
    long_press(BUT_ENTER, 600);             // "1" held: a seventh digit is too large, ignored
    EXPECT_TRUE(has_object("keyboard", "123456"));
    press(BUT_DOWN);
    press(BUT_DOWN);
    press(BUT_LEFT);                        // from "7" round to DEL
    long_press(BUT_ENTER);
    ASSERT_TRUE(has_object("keyboard", ""));
    press(BUT_UP);
    press(BUT_UP);                          // "3", in the last column of the top row
    press(BUT_ENTER);
    press(BUT_RIGHT);                       // round to "1"
    press(BUT_ENTER);
    ASSERT_TRUE(has_object("keyboard", "31"));
    press(BUT_DOWN);
    press(BUT_DOWN);
    press(BUT_DOWN);                        // "0"
    press(BUT_RIGHT);                       // DONE
    press(BUT_ENTER);
    EXPECT_EQ(Model.fixed_id, 31u);
    EXPECT_EQ(text_at("button", 136, 192), "31");
    EXPECT_EQ(PAGE_GetModal(), 0);
}

// ---------------------------------------------------------------- trainer, swash, protocol options
TEST_F(ModelPages, ChannelTrainerMapEntryBeyondTheChannelCountShowsNone)
{
    edit_file("models/model1.ini", [](std::string s) {
        s = no_binding(s);
        s.replace(s.find("num_channels=4"), 14, "num_channels=6");
        return s + "[ppm-in]\nmode=channel\nnum_channels=8\nmap1=Ch8\nmap2=Ch2\n";
    });
    start();
    ASSERT_EQ(Model.ppm_map[0], 7);
    open_model_setup();
    EXPECT_EQ(text_at("textselect", 136, 108), "Channel");
    focus(PPM_ROW);
    press_selector();
    EXPECT_TRUE(has_object("label", "Trainer Cfg (Channel)"));
    EXPECT_EQ(text_at("textselect", 60, 120), "None");
    EXPECT_EQ(Model.ppm_map[0], -1);
    EXPECT_EQ(text_at("textselect", 60, 140), "Ch2");
    EXPECT_EQ(text_at("textselect", 136, 40), "None");      // trainer switch
    EXPECT_EQ(text_at("textselect", 136, 60), "1500");
    EXPECT_EQ(text_at("textselect", 136, 80), "400");
    run(200);
    expect_golden("model_trainer_channel");
}

TEST_F(ModelPages, PpmModeChangeFillsTheMapForTheMode)
{
    start_quiet();
    open_model_setup();
    focus(PPM_ROW);
    press(BUT_RIGHT);                       // Channel: PPM i to output i below the channel count
    EXPECT_EQ(Model.num_ppmin >> 6, 1);
    const s8 channel_map[8] = {0, 1, 2, 3, -1, -1, -1, -1};
    EXPECT_EQ(memcmp(Model.ppm_map, channel_map, 8), 0);
    press(BUT_RIGHT);                       // Stick: PPM 1..4 to the four sticks
    const s8 stick_map[8] = {1, 2, 3, 4, -1, -1, -1, -1};
    EXPECT_EQ(memcmp(Model.ppm_map, stick_map, 8), 0);
    press_selector();
    EXPECT_TRUE(has_object("label", "Trainer Cfg (Stick)"));
    EXPECT_EQ(text_at("textselect", 60, 120), "AIL");
    EXPECT_EQ(text_at("textselect", 216, 120), "None");
    run(200);
    expect_golden("model_trainer_stick");
    press(BUT_EXIT);
    focus(PPM_ROW);
    press(BUT_RIGHT);                       // Extend
    press_selector();
    EXPECT_TRUE(has_object("label", "PPMIn Cfg (Extend)"));
    EXPECT_TRUE(has_object("label", "Num Channels"));
    EXPECT_EQ(text_at("textselect", 136, 40), "8");     // the count the PPM input got when it was switched on
    EXPECT_FALSE(has_object("label", "PPM1"));
    run(200);
    expect_golden("model_trainer_extend");
}

TEST_F(ModelPages, SwashPageEditsTheSwashOfAHelicopter)
{
    start_quiet();
    Model.type = MODELTYPE_HELI;
    Model.swash_type = SWASH_TYPE_120;
    open_model_setup();
    focus(TYPE_ROW);
    press_selector();
    ASSERT_TRUE(has_object("label", "Helicopter"));
    EXPECT_EQ(text_at("textselect", 136, 39), "120");
    EXPECT_EQ(text_at("textselect", 136, 67), "Normal");
    EXPECT_EQ(text_at("textselect", 136, 139), "60");
    press(BUT_DOWN);                        // swash type
    press(BUT_RIGHT);
    EXPECT_EQ(Model.swash_type, SWASH_TYPE_120X);
    press(BUT_DOWN);                        // ELE Inv: enter, enter toggles
    press_selector();
    EXPECT_EQ(Model.swash_invert, 1);
    press(BUT_DOWN);
    press(BUT_RIGHT);                       // AIL Inv by an arrow
    EXPECT_EQ(Model.swash_invert, 3);
    press(BUT_DOWN);
    press(BUT_DOWN);                        // ELE Mix
    press(BUT_LEFT);
    EXPECT_EQ(Model.swashmix[1], 59);
    press(BUT_DOWN);                        // AIL Mix, held: steps of 5
    long_press(BUT_RIGHT, 700);
    EXPECT_EQ(Model.swashmix[0] % 5, 0);
    EXPECT_GT(Model.swashmix[0], 60);
    run(200);
    expect_golden("model_swash_page");
}

TEST_F(ModelPages, ProtocolOptionsPageStepsListAndNumberOptions)
{
    start_quiet();
    open_model_setup();
    focus(PROTO_ROW);
    press_selector();
    ASSERT_EQ(PAGE_GetID(), PAGEID_PROTOCFG);
    EXPECT_TRUE(has_object("label", "DEVO"));
    const char **opts = PROTOCOL_GetOptions();
    ASSERT_NE(opts, nullptr);
    EXPECT_TRUE(has_object("label", opts[0]));
    EXPECT_EQ(text_at("textselect", 136, 40), "On");
    press(BUT_DOWN);
    press(BUT_RIGHT);
    EXPECT_EQ(Model.proto_opts[0], 1);
    EXPECT_EQ(text_at("textselect", 136, 40), "Off");
    run(200);
    expect_golden("model_protocol_options");

    // A numeric option: the AFHDS-2A receiver ID steps by one.
    press(BUT_EXIT);
    Model.protocol = PROTOCOL_AFHDS2A;
    PROTOCOL_Load(1);
    PAGE_PushByID(PAGEID_PROTOCFG, 0);
    opts = PROTOCOL_GetOptions();
    int rx = -1;
    for (int i = 0, g = 0; opts[g] && i < 4; i++) {
        if (std::string(opts[g]) == "RX ID")
            rx = i;
        int n = 1;
        while (opts[g + n])
            n++;
        g += n + 1;
    }
    ASSERT_GE(rx, 0);
    Model.proto_opts[rx] = 0;
    EXPECT_EQ(text_at("textselect", 136, 40 + 24 * rx), "0");
    for (int i = 0; i <= rx; i++)
        press(BUT_DOWN);
    press(BUT_LEFT);
    EXPECT_EQ(Model.proto_opts[rx], -1);
    EXPECT_EQ(text_at("textselect", 136, 40 + 24 * rx), "-1");
}

// ---------------------------------------------------------------- the list page
TEST_F(ModelPages, LoadListShowsTheModelsThenEmptyRows)
{
    start_quiet(true);
    open_model_setup();
    open_file_action(0);
    EXPECT_TRUE(has_object("label", "Load Model"));
    EXPECT_EQ(list_rows(), (std::vector<std::string>{"1: Trainer 4ch", "2: Sport 6ch", "3: Heli 120 CCPM", "", "",
                                                     "", "", ""}));
    EXPECT_EQ(selected_text(), "1: Trainer 4ch");
    EXPECT_TRUE(has_object("image", "modelico/plane.pbm@0"));
    EXPECT_TRUE(has_object("button", "Ok"));
    press(BUT_DOWN);
    press(BUT_DOWN);
    EXPECT_EQ(selected_text(), "3: Heli 120 CCPM");
    EXPECT_TRUE(has_object("image", "modelico/heli.pbm@0"));
    run(200);
    expect_golden("model_list_load");
}

TEST_F(ModelPages, LoadingTheCurrentModelOnlyGoesBack)
{
    start_quiet(true);
    Model.num_channels = 5;                 // an unsaved change
    const std::string file = read_file("models/model1.ini");
    open_model_setup();
    open_file_action(0);
    EXPECT_EQ(selected_text(), "1: Trainer 4ch (unsaved)");
    press(BUT_ENTER);
    EXPECT_EQ(page_line(), "page: 7 \"Model setup\" stack 0 1 3 7");
    EXPECT_EQ(Model.num_channels, 5);       // not read again
    EXPECT_EQ(read_file("models/model1.ini"), file);    // not saved
    EXPECT_EQ(CONFIG_GetCurrentModel(), 1);
}

TEST_F(ModelPages, LoadingAnotherModelSavesTheCurrentOneAndStartsTheNewOne)
{
    start_quiet(true);
    Model.num_channels = 5;
    open_model_setup();
    open_file_action(0);
    press(BUT_DOWN);
    press(BUT_ENTER);                       // 2: Sport 6ch
    EXPECT_EQ(page_line(), "page: 7 \"Model setup\" stack 0 1 3 7");
    EXPECT_EQ(CONFIG_GetCurrentModel(), 2);
    EXPECT_STREQ(Model.name, "Sport 6ch");
    EXPECT_EQ(Model.protocol, PROTOCOL_DSMX);
    EXPECT_NE(read_file("models/model1.ini").find("num_channels=5\n"), std::string::npos);
    EXPECT_NE(read_file("tx.ini").find("current_model=2"), std::string::npos);
    EXPECT_EQ(text_at("button", 136, 64), "Sport 6ch");
}

TEST_F(ModelPages, CopyToModelFourMakesTheCopyCurrent)
{
    start_quiet();
    Model.num_channels = 6;
    open_model_setup();
    open_file_action(1);
    EXPECT_TRUE(has_object("label", "Save Model as..."));
    EXPECT_EQ(selected_text(), "1: Trainer 4ch (unsaved)");
    for (int i = 0; i < 3; i++)
        press(BUT_DOWN);
    EXPECT_EQ(selected_text(), "4: Quadcopter");
    EXPECT_TRUE(has_object("image", "modelico/multi.pbm@0"));
    run(200);
    expect_golden("model_list_save");
    press(BUT_ENTER);
    EXPECT_EQ(page_line(), "page: 7 \"Model setup\" stack 0 1 3 7");
    EXPECT_EQ(CONFIG_GetCurrentModel(), 4);
    EXPECT_STREQ(Model.name, "Trainer 4ch");
    EXPECT_EQ(Model.num_channels, 6);
    EXPECT_FALSE(CONFIG_IsModelChanged());
    const std::string copy = read_file("models/model4.ini");
    EXPECT_EQ(copy.rfind("name=Trainer 4ch\n", 0), 0u) << copy;
    EXPECT_NE(read_file("models/model1.ini").find("num_channels=4\n"), std::string::npos);
}

TEST_F(ModelPages, CopyToOffersTheNextFreeNumberForANewModel)
{
    start_quiet(true);
    open_model_setup();
    open_file_action(1);
    EXPECT_EQ(list_rows(), (std::vector<std::string>{"1: Trainer 4ch", "2: Sport 6ch", "3: Heli 120 CCPM",
                                                     "4: NONE", "", "", "", ""}));
    for (int i = 0; i < 3; i++)
        press(BUT_DOWN);
    EXPECT_TRUE(has_object("image", "media/noicon.pbm@0"));
    press(BUT_ENTER);
    EXPECT_EQ(CONFIG_GetCurrentModel(), 4);
    EXPECT_NE(read_file("models/model4.ini").find("name=Trainer 4ch\n"), std::string::npos);
}

TEST_F(ModelPages, TemplateListAppliesTheChosenTemplate)
{
    // One template, so the picture does not depend on the host's directory order.
    std::system(("rm -f '" + dir + "/filesystem/at9/template/'*.ini").c_str());
    write_file("template/x.ini", "template=Test plane\n[channel1]\ntemplate=simple\n[mixer]\nsrc=RUD\ndest=Ch1\n");
    start_quiet();
    open_model_setup();
    open_file_action(2);
    EXPECT_TRUE(has_object("label", "Load Model Template"));
    EXPECT_FALSE(has_object("button", "Ok"));
    EXPECT_EQ(list_rows(), (std::vector<std::string>{"1: Test plane", "", "", "", "", "", "", ""}));
    EXPECT_EQ(selected_text(), "1: Test plane");
    run(200);
    expect_golden("model_list_template");
    press(BUT_ENTER);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MODEL);
    Mixer m[4];
    ASSERT_EQ(MIXER_GetMixers(0, m, 4), 1u);
    EXPECT_EQ(m[0].src, SRC_RUD);
    EXPECT_EQ(MIXER_GetMixers(1, m, 4), 0u);
    EXPECT_STREQ(Model.name, "Trainer 4ch");
    EXPECT_TRUE(CONFIG_IsModelChanged());
}

TEST_F(ModelPages, IconListPreviewsAndStoresTheChosenIcon)
{
    start_quiet();
    open_model_setup();
    focus(ICON_ROW);
    press(BUT_ENTER);
    EXPECT_TRUE(has_object("label", "Select Icon"));
    EXPECT_EQ(selected_text(), "Default");
    EXPECT_TRUE(has_object("image", "modelico/plane.pbm@0"));
    const std::vector<std::string> rows = list_rows();
    ASSERT_GE(rows.size(), 2u);
    press(BUT_DOWN);
    const std::string chosen = selected_text();
    EXPECT_TRUE(has_object("image", "modelico/" + chosen + "@0"));
    press(BUT_ENTER);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MODEL);
    EXPECT_EQ(std::string(Model.icon), "modelico/" + chosen);
    EXPECT_STREQ(CONFIG_GetCurrentIcon(), Model.icon);
    // Back on the list, the model's icon is selected; "Default" clears it.
    focus(ICON_ROW);
    press(BUT_ENTER);
    EXPECT_EQ(selected_text(), chosen);
    press(BUT_UP);
    EXPECT_EQ(selected_text(), "Default");
    press(BUT_ENTER);
    EXPECT_STREQ(Model.icon, "");
}

TEST_F(ModelPages, IconListPicture)
{
    // One icon file, so the picture does not depend on the host's directory order.
    const std::string icons = dir + "/filesystem/at9/modelico/";
    std::system(("mv '" + icons + "plane.pbm' '" + dir + "/' && rm -f '" + icons + "'*.pbm && mv '" + dir +
                 "/plane.pbm' '" + icons + "'").c_str());
    start_quiet();
    PAGE_PushByID(PAGEID_LOADSAVE, LOAD_ICON);
    EXPECT_EQ(list_rows(), (std::vector<std::string>{"Default", "plane.pbm", "", "", "", "", "", ""}));
    EXPECT_TRUE(has_object("image", "modelico/plane.pbm@0"));
    run(200);
    expect_golden("model_list_icon");
    // A missing icon file shows the missing-icon picture.
    Model.type = MODELTYPE_HELI;
    PAGE_ChangeByID(PAGEID_LOADSAVE, LOAD_ICON);
    EXPECT_TRUE(has_object("image", "media/noicon.pbm@0"));
}

// Regression: every shipped layout was listed as "NONE".
TEST_F(ModelPages, LayoutListNamesEveryShippedLayout)
{
    start_quiet(true);
    PAGE_PushByID(PAGEID_LOADSAVE, LOAD_LAYOUT);
    std::vector<std::string> layouts;
    for (const std::string &row : list_rows())
        if (row.find("(M)") == std::string::npos && !row.empty())
            layouts.push_back(row.substr(row.find(": ") + 2));
    std::sort(layouts.begin(), layouts.end());
    EXPECT_EQ(layouts, (std::vector<std::string>{"Default", "Heli", "Multi", "Sticks", "Telemetry"}));
}

TEST_F(ModelPages, LayoutListShowsLayoutFilesThenModelsAndReadsTheLayout)
{
    // One layout file, so the picture does not depend on the host's directory order.
    std::system(("rm -f '" + dir + "/filesystem/at9/layout/'*.ini").c_str());
    write_file("layout/default.ini", "name=Two boxes\n[gui-320x240]\nBig-box=25,40,Timer1\nBig-box=25,100,Timer2\n");
    start_quiet(true);
    PAGE_PushByID(PAGEID_LOADSAVE, LOAD_LAYOUT);
    EXPECT_TRUE(has_object("label", "Load Layout"));
    EXPECT_EQ(list_rows(), (std::vector<std::string>{"1: Two boxes", "1: Trainer 4ch(M)", "2: Sport 6ch(M)",
                                                     "3: Heli 120 CCPM(M)", "", "", "", ""}));
    EXPECT_EQ(selected_text(), "1: Two boxes");
    EXPECT_FALSE(has_object("image", "modelico/plane.pbm@0"));
    run(200);
    expect_golden("model_list_layout");
    press(BUT_ENTER);
    EXPECT_EQ(ELEM_X(Model.pagecfg2.elem[1]), 25);
    EXPECT_EQ(ELEM_Y(Model.pagecfg2.elem[1]), 100);
    EXPECT_FALSE(ELEM_USED(Model.pagecfg2.elem[2]));

    // A model's layout: the heli's toggles come with it.
    PAGE_PushByID(PAGEID_LOADSAVE, LOAD_LAYOUT);
    for (int i = 0; i < 3; i++)
        press(BUT_DOWN);
    EXPECT_EQ(selected_text(), "3: Heli 120 CCPM(M)");
    press(BUT_ENTER);
    int toggles = 0;
    for (const elem &e : Model.pagecfg2.elem)
        toggles += ELEM_USED(e) && ELEM_TYPE(e) == 2;
    EXPECT_EQ(toggles, 2);
}

}  // namespace
