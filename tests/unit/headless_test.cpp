// The headless host and its script runner, on the manual clock: keys held
// for one look of the firmware, exact waits, screenshots, console read-outs,
// errors and the power-off at the end.
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mixer.h"
#include "support/firmware_reset.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/host.h"
#include "target/headless/headless.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

class Script : public testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        char tmpl[] = "/tmp/corvantis_script_XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
        test_reset_firmware();
        CLOCK_Init();
        HOST_Use(HEADLESS_Host());
    }
    void TearDown() override
    {
        HEADLESS_Reset();
        HOST_Use(nullptr);
        ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
    }
    void start(const char *text)
    {
        std::string path = dir + "/script";
        FILE *f = fopen(path.c_str(), "w");
        ASSERT_TRUE(f);
        fputs(text, f);
        fclose(f);
        ASSERT_EQ(HEADLESS_Setup(path.c_str()), 1);
        LCD_Init();
    }
    // One pass of the main loop as far as the host sees it.
    static void pass()
    {
        ScanButtons();
        MCU_PassDone();
        PWR_Sleep();
    }
};

}  // namespace

TEST_F(Script, DownLinesBeforeAnyOtherCommandAreHeldFromPowerOn)
{
    start("# held at power-on\ndown Return\n\nwait 10\n");
    EXPECT_EQ(ScanButtons(), 1u << 12);
    EXPECT_EQ(gui.init, 1);
}

TEST_F(Script, KeyHoldsAButtonForOneLookOfTheFirmware)
{
    start("key Up\nwait 50\n");
    PWR_CheckPowerSwitch();
    EXPECT_EQ(gui.buttons, 1u << 11);
    PWR_CheckPowerSwitch();
    EXPECT_EQ(gui.buttons, 1u << 11) << "nothing has looked yet";
    EXPECT_EQ(ScanButtons(), 1u << 11);
    PWR_CheckPowerSwitch();
    EXPECT_EQ(gui.buttons, 0u);
    u32 t = CLOCK_getms();
    EXPECT_FALSE(HEADLESS_PoweredOff());
    pass();
    u32 waited_from = CLOCK_getms();
    while (!HEADLESS_PoweredOff())
        pass();
    EXPECT_GE(CLOCK_getms() - t, 50u);
    EXPECT_LE(CLOCK_getms() - waited_from, 50u);
    EXPECT_EQ(gui.powerdown, 1) << "the end of the script powers off";
}

TEST_F(Script, WaitLetsExactlyThatMuchTimePass)
{
    start("wait 250\npower-off\n");
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, 5);
    u32 t0 = CLOCK_getms();
    int passes = 0;
    while (!gui.powerdown) {
        if (priority_ready) {
            CLOCK_ClearPriorityReady(1);
            passes++;
        }
        PWR_Sleep();
    }
    EXPECT_EQ(CLOCK_getms() - t0, 250u);
    EXPECT_EQ(passes, 50) << "the loop wakes with each mixer pass";
}

TEST_F(Script, ControlKeysMoveAtOnceAndShiftLettersPressTrims)
{
    start("key e\nkey e\nkey Shift+a\nkey ;\n");
    gui.throttle = 5;
    gui.aux3 = 5;
    PWR_CheckPowerSwitch();
    EXPECT_EQ(gui.throttle, 7);
    EXPECT_EQ(gui.buttons, 1u);
    pass();
    pass();
    EXPECT_EQ(gui.aux3, 4);
}

TEST_F(Script, ChannelsAndInputsArePrintedOnOneLine)
{
    start("channels\ninputs\n");
    Channels[0] = 1234;
    Channels[11] = -10000;
    CaptureStdout();
    PWR_CheckPowerSwitch();
    std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("channels: 1234 0 0 0 0 0 0 0 0 0 0 -10000\n"), std::string::npos) << out;
    std::string inputs = "inputs:";
    for (int i = 1; i <= NUM_INPUTS; i++)
        inputs.append(" ").append(std::to_string(CHAN_ReadInput(i)));
    EXPECT_NE(out.find(inputs + "\n"), std::string::npos) << out;
    Channels[0] = 0;
    Channels[11] = 0;
}

TEST_F(Script, UnknownCommandIsReportedSkippedAndFailsTheRun)
{
    start("wiggle 3\npower-off\n");
    CaptureStdout();
    PWR_CheckPowerSwitch();
    EXPECT_EQ(GetCapturedStdout(), "script: line 1: unknown command 'wiggle'\n");
    EXPECT_TRUE(HEADLESS_Failed());
    EXPECT_TRUE(HEADLESS_PoweredOff());
    EXPECT_EQ(HEADLESS_Host()->exit_code(), 1);
}

TEST_F(Script, BadArgumentsAreReportedWithTheirLine)
{
    start("key Hyper\nwait soon\nwait 5\n");
    CaptureStdout();
    PWR_CheckPowerSwitch();
    EXPECT_EQ(GetCapturedStdout(), "script: line 1: bad key 'Hyper'\nscript: line 2: bad time 'soon'\n");
}

TEST_F(Script, PowerOffStopsTheScript)
{
    start("power-off\nwiggle\n");
    PWR_CheckPowerSwitch();
    PWR_Sleep();
    EXPECT_EQ(gui.powerdown, 1);
    EXPECT_FALSE(HEADLESS_Failed());
}

TEST_F(Script, ScreenshotWritesTheFrameBufferAsPng)
{
    std::string png_path = dir + "/shot.png";
    start(("screenshot " + png_path + "\n").c_str());
    LCD_DrawStart(10, 20, 10, 20, DRAW_NWSE);
    LCD_DrawPixel(0xF800);
    LCD_DrawStop();
    PWR_Sleep();
    ASSERT_FALSE(HEADLESS_Failed());

    FILE *f = fopen(png_path.c_str(), "rb");
    ASSERT_TRUE(f);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    EXPECT_EQ(png_get_image_width(png, info), 320u);
    EXPECT_EQ(png_get_image_height(png, info), 240u);
    png_bytepp rows = png_get_rows(png, info);
    EXPECT_EQ(rows[20][30], 0xF8);
    EXPECT_EQ(rows[20][31], 0);
    EXPECT_EQ(rows[20][27], 0);
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(f);
}

TEST_F(Script, ScreenshotPathsAreRelativeToWhereTheRunStarted)
{
    char old[PATH_MAX];
    ASSERT_TRUE(getcwd(old, sizeof(old)));
    ASSERT_EQ(chdir(dir.c_str()), 0);
    start("screenshot rel.png\n");
    ASSERT_EQ(system("mkdir -p filesystem/at9"), 0);
    ASSERT_EQ(chdir("filesystem/at9"), 0);
    PWR_Sleep();
    EXPECT_EQ(access((dir + "/rel.png").c_str(), R_OK), 0);
    ASSERT_EQ(chdir(old), 0);
}
