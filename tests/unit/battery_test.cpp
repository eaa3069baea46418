// Battery monitor thresholds on the fixed 9.0 V reading of this build.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "battery.h"
#include "config/tx.h"
#include "music.h"
#include "music_private.h"
#include "support/firmware_reset.h"
#include "target.h"

namespace {

class BatteryTest : public ::testing::Test {
protected:
    // The critical level really saves the files: keep them in a folder of the test's own.
    void SetUp() override
    {
        char tmpl[] = "/tmp/corvantis-batt-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        mkdir("models", 0755);
        test_reset_firmware();
        Transmitter.batt_alarm = 8000;
        Transmitter.batt_critical = 7500;
        Transmitter.batt_warning_interval = 30;
        ASSERT_EQ(PWR_ReadVoltage(), 9000u);
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir("/"), 0);
        std::string cmd = "rm -rf " + dir;
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    std::string dir;
    // Passes (1-based, 100 ms apart) at which the warning tune was played.
    static std::vector<int> run(int n)
    {
        std::vector<int> at;
        for (int k = 1; k <= n; k++) {
            u32 before = music_play_count(MUSIC_BATT_ALARM);
            CLOCK_AdvanceMs(100);
            BATTERY_Check();
            if (music_play_count(MUSIC_BATT_ALARM) != before)
                at.push_back(k);
        }
        return at;
    }
};

TEST_F(BatteryTest, NoWarningAboveTheThresholds)
{
    EXPECT_TRUE(run(100).empty());
    EXPECT_EQ(BATTERY_Check(), 0);
}

TEST_F(BatteryTest, WarningTunePlaysAtOnceThenEveryInterval)
{
    Transmitter.batt_alarm = 9050;
    EXPECT_EQ(run(700), (std::vector<int>{1, 301, 601}));
    EXPECT_EQ(BATTERY_Check() & BATTERY_WARNING, BATTERY_WARNING);
}

TEST_F(BatteryTest, WarningStopsOnlyOnceTheReadingIsTwoHundredMillivoltsAbove)
{
    Transmitter.batt_alarm = 9050;
    run(1);
    Transmitter.batt_alarm = 8850;      // 9000 is above the level but within the hysteresis
    EXPECT_EQ(run(301), (std::vector<int>{300}));
    Transmitter.batt_alarm = 8799;      // now more than 200 mV above
    EXPECT_TRUE(run(700).empty());
    EXPECT_EQ(BATTERY_Check() & BATTERY_WARNING, 0);
}

TEST_F(BatteryTest, IntervalOffWarnsOnce)
{
    Transmitter.batt_alarm = 9050;
    Transmitter.batt_warning_interval = 0;
    EXPECT_EQ(run(1000), (std::vector<int>{1}));
}

TEST_F(BatteryTest, CriticalLevelIsHandledOnceAndReported)
{
    Transmitter.batt_critical = 9100;
    EXPECT_EQ(BATTERY_Check() & BATTERY_CRITICAL, BATTERY_CRITICAL);
    EXPECT_EQ(access("tx.ini", F_OK), 0);          // the changed settings were saved
    unlink("tx.ini");
    Transmitter.volume = 3;                         // a later change is not saved by the monitor
    EXPECT_EQ(BATTERY_Check() & BATTERY_CRITICAL, BATTERY_CRITICAL);
    EXPECT_NE(access("tx.ini", F_OK), 0);
    Transmitter.batt_critical = 8700;
    EXPECT_EQ(BATTERY_Check() & BATTERY_CRITICAL, 0);
}

}  // namespace
