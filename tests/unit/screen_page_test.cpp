// A test page with every shipped font and picture, compared with its reference
// screenshot (tests/golden/screen_testpage.png; CORVANTIS_UPDATE_GOLDEN=1 rewrites it).

#include <gtest/gtest.h>

#include <cstring>

#include "screen/lcd.h"
#include "screen_test_util.h"
#include "support/firmware_reset.h"

using namespace screen_test;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Draws through the LCD functions and compares the whole frame buffer, byte for byte, with a
// stored picture. The fixture resets the firmware and moves the process into filesystem/at9, so
// the relative media and modelico paths reach the shipped files; afterwards it puts back font 0
// and the old folder, because both outlast a single test. The text helper sets font and colour
// before each string, so no string depends on the one before it.
class ScreenPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        char cwd[4096];
        // The folder has to be saved before chdir replaces it; if getcwd fails, TearDown goes to
        // the root folder instead.
        old = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
        ASSERT_EQ(0, chdir((source_dir() + "/filesystem/at9").c_str()));
    }
    void TearDown() override
    {
        LCD_SetFont(0);
        EXPECT_EQ(0, chdir(old.c_str()));
    }
    std::string old;
};

void text(const char *font, u16 color, int x, int y, const char *s)
{
    LCD_SetFont(FONT_GetFromString(font));
    LCD_SetFontColor(color);
    LCD_PrintStringXY(x, y, s);
}

} // namespace

TEST_F(ScreenPage, FontsAndPicturesPage)
{
    // Console output is collected while the page is drawn and must stay empty, so a printed
    // message fails the test even when the picture matches.
    CaptureStdout();
    LCD_DrawImageFromFile(0, 0, "media/backgrnd.pbm");
    LCD_DrawWindowedImageFromFile(0, 4, "media/btn48_24.pbm", 48, 24, 0, 0);
    LCD_DrawWindowedImageFromFile(52, 4, "media/btn48_24.pbm", 48, 24, 0, 24);
    LCD_DrawWindowedImageFromFile(120, 4, "media/txpower.pbm", 48, 24, 6 * 48, 0);
    LCD_DrawImageFromFile(270, 5, "media/bat.pbm");
    text("bold", 0xFFFF, 8, 9, "Ok");
    text("bold", 0xFFFF, 60, 9, "Ok");
    text("medium", 0xFFFF, 176, 8, "Test");

    text("big", 0xFFE0, 4, 36, "12:34 -5.6V");
    text("default", 0xFFFF, 4, 62, "Default: Throttle curve 100% \xC2\xB0");
    text("bold", 0xFFFF, 4, 77, "Bold: Channel 12 failsafe");
    // The escapes are the UTF-8 bytes of three accented letters, two bytes each, which exercises
    // characters beyond ASCII.
    text("narrow", 0xFFFF, 4, 92, "Narrow: Mixer Expo&DR \xC3\xA9\xC3\xBC\xC3\x9F");
    text("small", 0xC618, 4, 108, "Small: Telemetry 3.3V 42C 1500rpm");
    text("tiny", 0xC618, 4, 120, "Tiny: Timer 1 Stopwatch 00:00.0");
    text("micro", 0xC618, 4, 130, "Micro: 100uW 1mW 10mW 150mW");

    // Value selector: arrows either side of a field, one pressed.
    LCD_DrawWindowedImageFromFile(4, 140, "media/arrows16.pbm", 16, 16, 48, 0);
    LCD_DrawWindowedImageFromFile(20, 140, "media/spin64.pbm", 64, 16, 0, 0);
    LCD_DrawWindowedImageFromFile(84, 140, "media/arrows16.pbm", 16, 16, 32, 16);
    text("default", 0xFFFF, 34, 142, "Mode 2");
    LCD_DrawWindowedImageFromFile(104, 140, "media/spinp32.pbm", 32, 16, 0, 0);
    LCD_DrawWindowedImageFromFile(140, 140, "media/btn32_16.pbm", 32, 16, 0, 0);
    LCD_DrawWindowedImageFromFile(176, 140, "media/arrows16.pbm", 64, 16, 0, 0);

    // Model icons side by side, then a row of toggle icons from every strip.
    LCD_DrawWindowedImageFromFile(4, 160, "modelico/heli.pbm", 48, 48, 24, 24);
    LCD_DrawWindowedImageFromFile(56, 160, "modelico/plane.pbm", 48, 48, 24, 24);
    LCD_DrawWindowedImageFromFile(108, 160, "modelico/multi.pbm", 48, 48, 24, 24);
    LCD_DrawWindowedImageFromFile(160, 160, "media/noicon.pbm", 48, 48, 24, 24);
    const char *strips[] = {"media/toggle0.pbm", "media/toggle1.pbm", "media/toggle2.pbm", "media/toggle3.pbm"};
    // The strip changes with every icon and the source column with every fourth: i = 0 to 3 read
    // from x = 32, 4 to 7 from 128, 8 and 9 from 224.
    for (int i = 0; i < 10; i++)
        LCD_DrawWindowedImageFromFile((u16)(4 + 31 * i), 208, strips[i % 4], 31, 31, (u16)(32 * (i / 4 * 3 + 1)), 0);
    LCD_DrawRoundRect(214, 160, 100, 46, 6, 0xFFE0);
    LCD_FillCircle(236, 183, 12, 0xF800);
    LCD_FillTriangle(258, 196, 282, 166, 306, 196, 0x07E0);
    EXPECT_EQ("", GetCapturedStdout());
    expect_matches_golden("screen_testpage");
}

TEST_F(ScreenPage, SplashPicture)
{
    u16 w = 0, h = 0;
    ASSERT_EQ(1, LCD_ImageDimensions("media/splash.pbm", &w, &h));
    // The comparison covers every pixel, so the area around the centred picture needs a known
    // colour too.
    LCD_Clear(0x0000);
    LCD_DrawImageFromFile((u16)((LCD_WIDTH - w) / 2), (u16)((LCD_HEIGHT - h) / 2), "media/splash.pbm");
    expect_matches_golden("screen_splash");
}
