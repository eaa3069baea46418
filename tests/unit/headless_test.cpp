// The headless host and its script runner, on the manual clock: keys held
// for one look of the firmware, exact waits, screenshots, console read-outs,
// errors, the power-off at the end, commands only after start-up, stop
// signals and scripts read from standard input.
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "mixer.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/host.h"
#include "target/headless/headless.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Fixture for one script run: each test gets its own directory, the manual clock and the headless
// host. Tests call start() and then drive the host by hand through ScanButtons,
// PWR_CheckPowerSwitch and PWR_Sleep, the calls in which the script makes progress or has its keys
// seen.
class Script : public testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        char tmpl[] = "/tmp/corvantis_script_XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
        CLOCK_UseManualClock();
        CLOCK_Init();
        HOST_Use(HEADLESS_Host());
    }
    void TearDown() override
    {
        // The runner is reset while the headless host is still selected, and the directory goes
        // last, after the run that may have written into it.
        HEADLESS_Reset();
        HOST_Use(nullptr);
        ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
    }
    // Sets up a run of the script text, up to the end of start-up (or not).
    void start(const std::string &text, bool started_up = true)
    {
        std::string path = dir + "/script";
        FILE *f = fopen(path.c_str(), "w");
        ASSERT_TRUE(f);
        fputs(text.c_str(), f);
        fclose(f);
        // A failed ASSERT in this helper leaves the helper, not the test that called it, so a test
        // can go on after a broken set-up and report further failures.
        ASSERT_EQ(HEADLESS_Setup(path.c_str()), 1);
        LCD_Init();
        if (started_up)
            HOST_StartUpDone();
    }
    // One pass of the main loop as far as the host sees it.
    static void pass()
    {
        // ScanButtons is the look that lets a held key go. Clearing the tick flag before the sleep
        // makes the next tick visible as a new one.
        ScanButtons();
        HOST_PassDone();
        CLOCK_ClearPriorityReady(1 << MEDIUM_PRIORITY);
        PWR_Sleep();
    }
};

}  // namespace

TEST_F(Script, DownLinesBeforeAnyOtherCommandAreHeldFromPowerOn)
{
    start("# held at power-on\ndown Return\n\nwait 10\n");
    // The comment and the empty line do not count as commands, so Return (bit 12) is down at the
    // very first look, with no PWR_CheckPowerSwitch before it.
    EXPECT_EQ(ScanButtons(), 1u << 12);
    EXPECT_EQ(gui.init, 1);
}

TEST_F(Script, KeyHoldsAButtonForOneLookOfTheFirmware)
{
    start("key Up\nwait 50\n");
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, MEDIUM_PRIORITY_MSEC);
    PWR_CheckPowerSwitch();
    EXPECT_EQ(gui.buttons, 1u << 11);
    // A second check without a look in between must not release Up (bit 11). Only after
    // ScanButtons has seen it may the next check drop it and move on to the wait.
    PWR_CheckPowerSwitch();
    EXPECT_EQ(gui.buttons, 1u << 11) << "nothing has looked yet";
    EXPECT_EQ(ScanButtons(), 1u << 11);
    PWR_CheckPowerSwitch();
    EXPECT_EQ(gui.buttons, 0u);
    u32 t = CLOCK_getms();
    EXPECT_FALSE(HEADLESS_PoweredOff());
    pass();
    // Two marks bracket the wait: it cannot have begun before t, which gives the lower bound, and
    // it is running by waited_from, which gives the upper one.
    u32 waited_from = CLOCK_getms();
    while (!HEADLESS_PoweredOff())
        pass();
    EXPECT_GE(CLOCK_getms() - t, 50u);
    // The wait, then time up to the next tick for the pass that takes the shutdown path.
    EXPECT_LE(CLOCK_getms() - waited_from, 50u + MEDIUM_PRIORITY_MSEC);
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
    // The wait, then the next mixer tick, whose pass takes the shutdown path.
    EXPECT_EQ(CLOCK_getms() - t0, 250u + MEDIUM_PRIORITY_MSEC);
    // With a tick every 5 ms, 250 ms hold 250 / 5 = 50 ticks. The tick after the power-off is not
    // counted, because the loop tests gui.powerdown before it looks at the flag.
    EXPECT_EQ(passes, 50) << "the loop wakes with each mixer pass";
}

TEST_F(Script, ControlKeysMoveAtOnceAndShiftLettersPressTrims)
{
    start("key e\nkey e\nkey Shift+a\nkey ;\n");
    gui.throttle = 5;
    gui.aux3 = 5;
    // One check runs both e lines, taking throttle from 5 to 7, and then presses the trim button,
    // bit 0. That button is held for a look, so aux3 is tested only after two passes.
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
    // Built with snprintf: GCC 12 at -O3 warns falsely on string appends here.
    char inputs[16 * NUM_INPUTS + 16];
    int n = snprintf(inputs, sizeof(inputs), "inputs:");
    for (int i = 1; i <= NUM_INPUTS; i++)
        n += snprintf(inputs + n, sizeof(inputs) - (size_t)n, " %d", (int)CHAN_ReadInput(i));
    snprintf(inputs + n, sizeof(inputs) - (size_t)n, "\n");
    EXPECT_NE(out.find(inputs), std::string::npos) << out;
    // Channels is global and outlives the fixture, so the values are put back for the tests that
    // follow.
    Channels[0] = 0;
    Channels[11] = 0;
}

TEST_F(Script, UnknownCommandIsReportedSkippedAndFailsTheRun)
{
    start("wiggle 3\npower-off\n");
    CaptureStdout();
    PWR_CheckPowerSwitch();
    // Equality, not a search: the report must be the whole output. The same check goes on to the
    // power-off line, yet the run keeps its failure and ends with exit code 1.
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
    // Drawing comes after start(), which initialises the screen, and before PWR_Sleep, which runs
    // the screenshot line.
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
    // A row holds three bytes for each pixel, so x = 10 starts at byte 30. 0xF800 is full red in
    // RGB565: 31 shifted left by 3 gives 0xF8. Byte 31 is the green of the same pixel, byte 27 the
    // red of its left neighbour.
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
    // The directory changes between the set-up and the command, so a path resolved only when the
    // command runs would put the file under filesystem/at9.
    ASSERT_EQ(chdir("filesystem/at9"), 0);
    PWR_Sleep();
    EXPECT_EQ(access((dir + "/rel.png").c_str(), R_OK), 0);
    // Back out before TearDown deletes dir; otherwise later tests would run in a directory that is
    // gone.
    ASSERT_EQ(chdir(old), 0);
}

TEST_F(Script, CommandsWaitUntilStartUpIsOver)
{
    start("channels\n", false);
    CaptureStdout();
    // Both calls that can run commands are tried, and neither may print before HOST_StartUpDone.
    PWR_CheckPowerSwitch();
    PWR_Sleep();
    EXPECT_EQ(GetCapturedStdout(), "") << "start-up is still going on";
    HOST_StartUpDone();
    CaptureStdout();
    PWR_CheckPowerSwitch();
    EXPECT_EQ(GetCapturedStdout().rfind("channels:", 0), 0u);
}

// Regression: after a power-off the sleep used to return at once, so on the
// manual clock no time passed, no tick flag came and the loop spun for ever.
TEST_F(Script, PowerOffLetsTimePassUntilTheNextPassCanTakeTheShutdownPath)
{
    // Three ways to the end: a power-off line, the plain end of a script after a key, and a
    // power-off right behind a held trim button.
    for (const char *script : {"power-off\n", "key Left\n", "key Shift+W\npower-off\n"}) {
        start(script);
        CLOCK_SetMsecCallback(MEDIUM_PRIORITY, MEDIUM_PRIORITY_MSEC);
        int sleeps = 0;
        // The limit of 100 turns a loop that never sees the power go down into a failed assertion
        // instead of a hang.
        while (!gui.powerdown && sleeps < 100) {
            pass();
            sleeps++;
        }
        ASSERT_EQ(gui.powerdown, 1) << script;
        // With the power already down and no tick pending, a single sleep must still advance the
        // clock to the next tick and raise its flag, within one tick period.
        CLOCK_ClearPriorityReady(1 << MEDIUM_PRIORITY);
        u32 t = CLOCK_getms();
        PWR_Sleep();
        EXPECT_NE(priority_ready, 0) << script << ": the event loop must get its pass";
        EXPECT_LE(CLOCK_getms() - t, (u32)MEDIUM_PRIORITY_MSEC) << script;
        HEADLESS_Reset();
    }
}

TEST_F(Script, StopSignalIsThePowerKeyEvenWhenItComesBeforeTheScreen)
{
    start("wait 100000\n", false);
    // The signal has to be remembered apart from gui.powerdown, since the LCD_Init below clears
    // that field; the next PWR_CheckPowerSwitch must bring it back. The long wait in the script
    // must not delay the stop.
    raise(SIGTERM);
    LCD_Init();     // clears the emulated power switch
    EXPECT_EQ(gui.powerdown, 0);
    EXPECT_NE(PWR_CheckPowerSwitch(), 0);
    HOST_StartUpDone();
    PWR_Sleep();
    EXPECT_TRUE(HEADLESS_PoweredOff()) << "the script stops with the power";
}

TEST_F(Script, OverlongLineIsReportedAndItsRestDropped)
{
    start("x" + std::string(3000, 'a') + "\nchannels\n");
    CaptureStdout();
    PWR_CheckPowerSwitch();
    std::string out = GetCapturedStdout();
    EXPECT_EQ(out.rfind("script: line 1: unknown command 'xaaa", 0), 0u) << out.substr(0, 80);
    EXPECT_NE(out.find("\nchannels:"), std::string::npos) << "the next line runs";
    // Were the tail of the 3001-character line read as a line of its own, it would be reported as
    // unknown under number 2. That number belongs to channels, which succeeds.
    EXPECT_EQ(out.find("script: line 2"), std::string::npos);
}

// Standard input as the script: on the manual clock the runner waits for each
// line with the clock standing still, and the end of the input powers off.
class StdinScript : public Script {
protected:
    int saved_stdin = -1;
    int feed = -1;
    void SetUp() override
    {
        Script::SetUp();
        int p[2];
        ASSERT_EQ(pipe(p), 0);
        // The real standard input is kept in saved_stdin and the read end of the pipe takes its
        // place. The test keeps the write end as feed; closing it is what the runner sees as the
        // end of the input.
        saved_stdin = dup(STDIN_FILENO);
        dup2(p[0], STDIN_FILENO);
        close(p[0]);
        feed = p[1];
    }
    void TearDown() override
    {
        // A feed of -1 means the test has closed the pipe itself; closing again could hit a
        // descriptor reused by something else.
        if (feed >= 0)
            close(feed);
        dup2(saved_stdin, STDIN_FILENO);
        close(saved_stdin);
        Script::TearDown();
    }
    void send(const std::string &text) { ASSERT_EQ(write(feed, text.data(), text.size()), (ssize_t)text.size()); }
};

TEST_F(StdinScript, LinesRunAsTheyArriveWhileTheManualClockStandsStill)
{
    send("down Return\nchannels\n");
    ASSERT_EQ(HEADLESS_Setup("-"), 1);
    LCD_Init();
    EXPECT_EQ(ScanButtons(), 1u << 12) << "down lines before the first other one are held from power-on";
    HOST_StartUpDone();
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, MEDIUM_PRIORITY_MSEC);
    u32 t0 = CLOCK_getms();
    // This thread sleeps in real time, since the manual clock stands still during the wait.
    // Closing feed after the last line ends the input, which powers off once the wait of 30 is
    // over.
    std::thread later([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        send("inputs\nwait 30\n");
        close(feed);
        feed = -1;
    });
    CaptureStdout();
    auto real0 = std::chrono::steady_clock::now();
    PWR_CheckPowerSwitch();     // channels, then waits for the next lines
    auto real = std::chrono::steady_clock::now() - real0;
    // Joining first makes the thread's change to feed visible here and in TearDown.
    later.join();
    EXPECT_EQ(CLOCK_getms(), t0) << "no time passes while a line is on its way";
    // The lines come after 150 ms of real time; the bound of 100 leaves room for the thread
    // starting before real0 is taken.
    EXPECT_GE(real, std::chrono::milliseconds(100));
    while (!HEADLESS_PoweredOff())
        pass();
    std::string out = GetCapturedStdout();
    EXPECT_EQ(out.rfind("channels:", 0), 0u) << out;
    EXPECT_NE(out.find("\ninputs:"), std::string::npos) << out;
    // The wait, then the end of the input and the pass that takes the shutdown path.
    EXPECT_GE(CLOCK_getms() - t0, 30u);
    EXPECT_LE(CLOCK_getms() - t0, 30u + MEDIUM_PRIORITY_MSEC);
    EXPECT_EQ(gui.powerdown, 1);
}

TEST_F(StdinScript, StopSignalEndsTheWaitForTheNextLine)
{
    send("channels\n");
    ASSERT_EQ(HEADLESS_Setup("-"), 1);
    LCD_Init();
    HOST_StartUpDone();
    std::thread later([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The pipe stays open and silent, so the signal alone can end the blocked check. It is
        // sent to the process, and either thread may be the one that handles it.
        kill(getpid(), SIGTERM);
    });
    CaptureStdout();
    PWR_CheckPowerSwitch();
    GetCapturedStdout();
    later.join();
    EXPECT_EQ(gui.powerdown, 1);
    EXPECT_TRUE(HEADLESS_PoweredOff());
}
