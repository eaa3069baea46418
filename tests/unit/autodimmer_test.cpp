// Backlight dimmer on the manual clock; the backlight reports itself on the console.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "autodimmer.h"
#include "config/tx.h"
#include "support/firmware_reset.h"
#include "target.h"

namespace {

// Checks when the dimmer lowers the backlight and when it restores it, using the console line that
// a backlight change prints. run() moves the manual clock in 100 ms steps with an update after
// each, press() reports activity, and both return what was printed. Tests alter the Transmitter
// settings after AUTODIMMER_Init, so the dimmer has to read them on each update.
class AutodimmerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        Transmitter.backlight = 5;
        Transmitter.auto_dimmer.timer = 20000;
        Transmitter.auto_dimmer.backlight_dim_value = 1;
        AUTODIMMER_Init();
    }
    // Runs n low-priority passes, 100 ms apart; returns the console text.
    static std::string run(int n)
    {
        testing::internal::CaptureStdout();
        for (int k = 0; k < n; k++) {
            CLOCK_AdvanceMs(100);
            AUTODIMMER_Update();
        }
        return testing::internal::GetCapturedStdout();
    }
    static std::string press()
    {
        testing::internal::CaptureStdout();
        AUTODIMMER_Check();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(AutodimmerTest, DimsTwentySecondsAfterTheLastPressAndWakesOnTheNext)
{
    // 199 passes are 19900 ms, just short of the 20000 ms timer; the next pass reaches it.
    EXPECT_EQ(run(199), "");
    EXPECT_EQ(run(1), "Backlight: 1\n");
    EXPECT_EQ(AUTODIMMER_State(), AUTODIMMER_START);
    // Once dimmed, further passes must not print again.
    EXPECT_EQ(run(300), "");
    EXPECT_EQ(press(), "Backlight: 5\n");
    EXPECT_EQ(AUTODIMMER_State(), AUTODIMMER_STOP);
    EXPECT_EQ(run(199), "");
    EXPECT_EQ(run(1), "Backlight: 1\n");
}

TEST_F(AutodimmerTest, PressesKeepTheBacklightOn)
{
    for (int i = 0; i < 5; i++) {
        // Each 15 s stretch stays below the timer, though together they last 75 s.
        EXPECT_EQ(run(150), "");
        EXPECT_EQ(press(), "");     // not dimmed: nothing to restore
    }
}

TEST_F(AutodimmerTest, DimLevelNotBelowTheBacklightNeverDims)
{
    // Equal levels count as nothing to dim, just like a higher one.
    Transmitter.auto_dimmer.backlight_dim_value = 5;
    EXPECT_EQ(run(500), "");
    Transmitter.auto_dimmer.backlight_dim_value = 9;
    EXPECT_EQ(run(500), "");
}

TEST_F(AutodimmerTest, TimerZeroSwitchesTheDimmerOff)
{
    Transmitter.auto_dimmer.timer = 0;
    EXPECT_EQ(run(3000), "");
}

}  // namespace
