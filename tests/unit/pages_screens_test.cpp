// The splash and USB pages, and the look of the menus and dialogs against
// their reference pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/model.h"
#include "config/tx.h"
#include "pages/320x240x16/dialogs.h"
#include "pages/320x240x16/pages.h"
#include "support/page_harness.h"
#include "target/common/emu/emu.h"

using namespace page_test;

namespace {

// The delay is written to the transmitter settings before the start, because the splash page uses
// it from power-on. The unit is a tenth of a second, so "30" means 3 s. Passing false to
// start_quiet keeps the splash page in the start.
class Splash : public PageTest {
protected:
    void start_with_delay(const std::string &delay)
    {
        set_tx("splash_delay", delay);
        start_quiet(false);
    }
};

class Usb : public PageTest {};
class Looks : public PageTest {};

}  // namespace

TEST_F(Splash, ShowsThePictureCentredWithTheVersionBelowUntilTheDelayIsOver)
{
    start_with_delay("30");
    run(200);
    EXPECT_EQ(page_line(), "page: 20 \"Welcome\" stack 0");
    // The shipped picture is 256 x 96: centred, the version 5 pixels below its left edge.
    ScreenObject pic = find_object("image", "media/splash.pbm@0");
    // On the 320 x 240 screen the picture starts at (320 - 256) / 2 = 32 and (240 - 96) / 2 = 72.
    // The version then stands at y = 72 + 96 + 5 = 173.
    EXPECT_EQ(pic.x, 32);
    EXPECT_EQ(pic.y, 72);
    EXPECT_EQ(pic.w, 256);
    EXPECT_EQ(pic.h, 96);
    ScreenObject version = find_object("label", "emu_at9-test");
    EXPECT_EQ(version.x, 32);
    EXPECT_EQ(version.y, 173);
    expect_golden("pages_splash");

    // Together with the first 200 ms this makes 2800 ms, just short of the delay. The next run
    // passes 3000 ms.
    run(2600);
    EXPECT_EQ(PAGE_GetID(), PAGEID_SPLASH) << "3 s delay, 2.8 s after power-on";
    run(400);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);
}

TEST_F(Splash, DelayZeroGoesStraightToTheMainPage)
{
    start_with_delay("0");
    EXPECT_EQ(page_line(), "page: 0 \"Main page\" stack 0");
}

TEST_F(Splash, ANavigationButtonOrATouchEndsItEarly)
{
    for (int way = 0; way < 3; way++) {
        SCOPED_TRACE(way);
        // With a delay of 10 s the page can't end by itself within the half second each pass
        // takes.
        start_with_delay("100");
        run(300);
        ASSERT_EQ(PAGE_GetID(), PAGEID_SPLASH);
        if (way == 0)
            press(BUT_EXIT);
        else if (way == 1)
            press(BUT_TRIM_LV_POS);     // a trim button is not a navigation button
        else
            touch(10, 10);
        run(200);
        EXPECT_EQ(PAGE_GetID(), way == 1 ? PAGEID_SPLASH : PAGEID_MAIN);
        // Each pass needs a newly started transmitter. The last SetUp is matched by the TearDown
        // that GoogleTest calls after the test.
        TearDown();
        SetUp();
    }
}

TEST_F(Splash, WithoutAPictureTheVersionStandsBelowTheScreenCentre)
{
    // Has to happen before the start, while the picture hasn't been loaded yet. The image object
    // still exists but has no width, so the version lands 5 pixels below the centre, at 120 + 5 =
    // 125.
    ASSERT_EQ(remove((dir + "/filesystem/at9/media/splash.pbm").c_str()), 0);
    start_with_delay("30");
    run(200);
    ScreenObject pic = find_object("image", "media/splash.pbm@0");
    EXPECT_EQ(pic.x, 160);
    EXPECT_EQ(pic.y, 120);
    EXPECT_EQ(pic.w, 0);
    ScreenObject version = find_object("label", "emu_at9-test");
    EXPECT_EQ(version.x, 160);
    EXPECT_EQ(version.y, 125);
}

TEST_F(Usb, EnterSwitchesTheFileSystemOnUntilEnterIsPressedAgain)
{
    start_quiet();
    PAGE_PushByID(PAGEID_MENU, 0);
    PAGE_PushByID(PAGEID_USB, 0);
    run(100);
    const std::string off = "Corvantis FW version:\nemu_at9-test\n\nUSB Filesystem is currently ... Off\n"
                            "Press 'Ent' to turn USB Filesystem On";
    EXPECT_TRUE(has_object("label", off));
    EXPECT_TRUE(has_object("label", "corvantis.org"));
    expect_golden("pages_usb");

    // Pressing shows nothing new (the release acts: tests/system/pages_usb.sh).
    button_down(BUT_ENTER);
    EXPECT_TRUE(has_object("label", off));
    // Set directly and without a further run(), since this test isn't about what the release does.
    gui.buttons = 0;
}

TEST_F(Looks, MenusAndDialogsMatchTheirPictures)
{
    start_quiet();
    PAGE_PushByID(PAGEID_MENU, 0);
    run(200);
    expect_golden("pages_main_menu");
    PAGE_PushByID(PAGEID_MODELMNU, 0);
    run(200);
    expect_golden("pages_model_menu");
    // Goes back to the main menu first, so the transmitter menu is opened from there and not on
    // top of the model menu.
    press(BUT_EXIT);
    PAGE_PushByID(PAGEID_TXMENU, 0);
    run(200);
    expect_golden("pages_tx_menu");
}

TEST_F(Looks, SafetyDialogMatchesItsPicture)
{
    edit_file("models/model1.ini", [](std::string s) {
        // Without this the model would bind at power-on and could show the binding dialog instead.
        s = no_binding(s);
        // The 8 is the length of "Auto=min", which the new text repeats before adding two more
        // unsafe inputs. The line has to be in the file, or replace throws.
        return s.replace(s.find("Auto=min"), 8, "Auto=min\nAIL=max\nAUX4=min");
    });
    start(false);
    run(300);
    ASSERT_TRUE(PAGE_DialogVisible());
    expect_golden("pages_safety_dialog");
}

TEST_F(Looks, BindingDialogMatchesItsPicture)
{
    edit_file("models/model1.ini", binds_at_start);
    start(false);
    run(1000);
    ASSERT_TRUE(PAGE_DialogVisible());
    expect_golden("pages_binding_dialog");
}
