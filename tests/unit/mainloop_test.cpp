// Start-up order, the event loop and the power-off path, on the manual clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <string>

#include "config/tx.h"
#include "mainloop.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/emu_clock.h"
#include "target/common/emu/host.h"
#include "target/common/emu/sound.h"
#include "target/headless/headless.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// A host whose exit code tells how long the shutdown took, in tenths of a second.
u32 shutdown_started;
void nothing() {}
// Waits on the manual clock, so a wait moves the time on without the test really taking that long.
void sleep_host() { CLOCK_SleepUntilReady(100); }
// Whole tenths, rounded down: 700 ms give 7. The unit keeps the number within the eight bits of an
// exit code.
int elapsed_exit_code() { return (int)((CLOCK_getms() - shutdown_started) / 100); }
int no_sound() { return 0; }
const HostBackend timing_host = {"timing", nothing, nothing, nothing, sleep_host, nothing, elapsed_exit_code, nothing,
                                 no_sound, no_sound, nothing};

class Firmware : public testing::Test {
protected:
    char old[PATH_MAX];
    std::string dir;
    void SetUp() override
    {
        ASSERT_TRUE(getcwd(old, sizeof(old)));
        // mkdtemp writes the final name over the Xs, so this has to be an array and not a pointer
        // to a literal.
        char tmpl[] = "/tmp/corvantis_main_XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        CLOCK_UseManualClock();
        HOST_Use(&timing_host);
        // The settings are global and would otherwise carry over from the test before.
        Transmitter = {};
    }
    // The script takes over from the timing host, so exit codes no longer stand for a time.
    void write_script(const char *text)
    {
        FILE *f = fopen("script", "w");
        ASSERT_TRUE(f);
        fputs(text, f);
        fclose(f);
        ASSERT_EQ(HEADLESS_Setup("script"), 1);
        HOST_Use(HEADLESS_Host());
    }
    void TearDown() override
    {
        HEADLESS_Reset();
        HOST_Use(nullptr);
        // Leaves the temporary directory before it is deleted; old holds the place the test
        // program started from.
        ASSERT_EQ(chdir(old), 0);
        ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
    }
};

}  // namespace

TEST_F(Firmware, StartUpPrintsStartFirstAndMountsTheFileSystem)
{
    ASSERT_EQ(system("mkdir -p filesystem/at9"), 0);
    CaptureStdout();
    MAINLOOP_StartUp();
    std::string out = GetCapturedStdout();
    // rfind with position 0 looks only at the very beginning, so this checks a prefix.
    EXPECT_EQ(out.rfind("Start\nBacklight: 1\nChanging directory to: 'filesystem/at9'\n", 0), 0u) << out;
    // Then the settings loaded from the file system are applied.
    std::string applied = "Backlight: " + std::to_string(Transmitter.backlight) + "\nContrast: " +
                          std::to_string(Transmitter.contrast) + "\n";
    // The search starts at 40, past the "Backlight: 1" line printed before the settings were
    // loaded, which could otherwise match by mistake.
    EXPECT_NE(out.find(applied, 40), std::string::npos) << out;
    char cwd[PATH_MAX];
    ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
    // The text compared is 14 characters long, hence the cut.
    EXPECT_EQ(std::string(cwd).substr(std::string(cwd).size() - 14), "filesystem/at9");
}

TEST_F(Firmware, StartUpWaitsForTheFirstLowPriorityTick)
{
    ASSERT_EQ(system("mkdir -p filesystem/at9"), 0);
    CaptureStdout();
    MAINLOOP_StartUp();
    GetCapturedStdout();
    // 100 ms and 20 medium runs mean one run every 5 ms. The 3 says that the medium flag (1) and
    // the low one are both still waiting for the event loop.
    EXPECT_EQ(CLOCK_getms(), 100u);
    EXPECT_EQ(CLOCK_GetStats().medium_runs, 20u) << "the mixer has settled the channels";
    EXPECT_EQ(priority_ready, 3);
}

// The directory is left out on purpose, so the change to it fails.
TEST_F(Firmware, MissingFileSystemGoesToUsbModeUntilPowerOff)
{
    // The script's power key comes while USB mode waits; the clock runs on meanwhile.
    write_script("wait 300\npower-off\n");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            MAINLOOP_StartUp();
        },
        testing::ExitedWithCode(0), "Changing directory to: 'filesystem/at9'");
}

TEST_F(Firmware, EventLoopClearsTheMediumFlagAndHandlesTheLowTick)
{
    ASSERT_EQ(system("mkdir -p filesystem/at9"), 0);
    CaptureStdout();
    MAINLOOP_StartUp();
    GetCapturedStdout();
    u32 passes = HOST_PassCount();
    EventLoop();
    EXPECT_EQ(priority_ready, 0);
    // One call is one pass and clears both flags that start-up left set.
    EXPECT_EQ(HOST_PassCount(), passes + 1);
    CLOCK_AdvanceMs(5);
    EXPECT_EQ(priority_ready, 1);
    EventLoop();
    EXPECT_EQ(priority_ready, 0);
}

TEST_F(Firmware, PowerOffWithoutShutdownTuneExitsAtOnce)
{
    Transmitter.music_shutdown = 0;
    gui.powerdown = 1;
    shutdown_started = CLOCK_getms();
    // Exit code 0 here means that less than a tenth of a second went by, not merely that the
    // program ended well.
    EXPECT_EXIT(EventLoop(), testing::ExitedWithCode(0), "");
}

TEST_F(Firmware, PowerOffWithShutdownTuneWaitsSevenHundredMilliseconds)
{
    Transmitter.music_shutdown = 1;
    gui.powerdown = 1;
    shutdown_started = CLOCK_getms();
    // The code 7 is the time waited for the tune, 700 ms in tenths.
    EXPECT_EXIT(EventLoop(), testing::ExitedWithCode(7), "");
}

// A stop request that comes before start-up is the power switch off at power-on.
TEST_F(Firmware, PowerSwitchOffAtPowerOnShutsDownBeforeAnything)
{
    ASSERT_EQ(system("mkdir -p filesystem/at9"), 0);
    write_script("wait 100\n");
    // The signal is raised inside the child, so the test program itself is not stopped. The
    // pattern covers the whole output, which shows that the directory was never changed.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            raise(SIGTERM);
            MAINLOOP_StartUp();
        },
        testing::ExitedWithCode(0), "^Start\nBacklight: 1\n$");
}

TEST_F(Firmware, EnterHeldAtPowerOnGoesToUsbModeWithoutTouchingTheFiles)
{
    ASSERT_EQ(system("mkdir -p filesystem/at9"), 0);
    // The key is down from the first moment and is never released; the later power-off ends USB
    // mode and with it the child.
    write_script("down Return\nwait 200\npower-off\n");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            MAINLOOP_StartUp();
        },
        testing::ExitedWithCode(0), "^Start\nBacklight: 1\n$");
}
