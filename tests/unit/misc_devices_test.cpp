// Emulated devices: pin wiring, identity bytes, trainer port, printing stubs,
// the file system, the buzzer's sample generator and the Enter-button waits.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>
#include <string>

#include "config/tx.h"
#include "misc.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/host.h"
#include "target/common/emu/sound.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// ---------------------------------------------------------------- pins

struct PinCase {
    const char *name;
    // The result MCU_SetPin must give. Port and pin are compared when it is nonzero, so the
    // refused names carry zeros there as filler.
    int ok;
    u32 port;
    u16 pin;
};

class SetPin : public testing::TestWithParam<PinCase> {};

TEST_P(SetPin, ParsesThePinNameOfTheHardwareFile)
{
    const PinCase &c = GetParam();
    // The record starts with values that no case expects, so a parse that reports success without
    // writing port and pin fails the comparison.
    struct mcu_pin p = {0x12345678u, 0x4321, {0, 0}};
    EXPECT_EQ(MCU_SetPin(&p, c.name), c.ok) << c.name;
    if (c.ok) {
        EXPECT_EQ(p.port, c.port) << c.name;
        EXPECT_EQ(p.pin, c.pin) << c.name;
    }
}

// For ports such as A, B and E the number is a bit position: B12 gives 1 << 12 = 0x1000, and b16
// is refused because the pin mask has 16 bits. After S or F the digits are read as hexadecimal and
// stored as they are, so f20 gives 0x20. Letter case does not matter, and "none" succeeds with
// both fields zero.
INSTANTIATE_TEST_SUITE_P(Names, SetPin,
                         testing::Values(PinCase{"B12", 1, 0xBBBBBBBBu, 0x1000}, PinCase{"b16", 0, 0, 0},
                                         PinCase{"none", 1, 0, 0}, PinCase{"NONE", 1, 0, 0},
                                         PinCase{"S1F", 1, 0xFFFFFFFFu, 0x1F}, PinCase{"f20", 1, 0xFFFFFFFFu, 0x20},
                                         PinCase{"X3", 0, 0, 0}, PinCase{"a0", 1, 0xAAAAAAAAu, 0x0001},
                                         PinCase{"E15", 1, 0xEEEEEEEEu, 0x8000}, PinCase{"g3", 1, 0xABCDEFABu, 0x0008},
                                         PinCase{"C-1", 0, 0, 0}, PinCase{"", 0, 0, 0}));

TEST(SetPinConsole, NamesTheModuleWhoseRecordWasSet)
{
    CaptureStdout();
    EXPECT_EQ(MCU_SetPin(&Transmitter.module_enable[A7105], "C3"), 1);
    // The record is an element of Transmitter.module_enable, unlike the local one in SetPin, and
    // the printed line names its module. C3 is 1 << 3, padded to four hexadecimal digits.
    EXPECT_EQ(GetCapturedStdout(), "Set A7105 Enable: C3 port: cccccccc pin: 0008\n");
}

TEST(SetPinConsole, MultiModuleRecordIsSetSilentlyAndReportsFailure)
{
    CaptureStdout();
    // A result of 0 does not mean an untouched record here: port and pin are written all the same,
    // D4 giving 1 << 4 = 0x0010.
    EXPECT_EQ(MCU_SetPin(&Transmitter.module_enable[MULTIMOD], "D4"), 0);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(Transmitter.module_enable[MULTIMOD].port, 0xDDDDDDDDu);
    EXPECT_EQ(Transmitter.module_enable[MULTIMOD].pin, 0x0010);
}

TEST(PinName, IsPortLetterAndBitNumber)
{
    char str[16];
    struct mcu_pin p = {0xCCCCCCCCu, 0x0008, {0, 0}};
    EXPECT_STREQ(MCU_GetPinName(str, &p), "C3");
    // 0x0018 has bits 3 and 4 set, so no single bit number describes it and the name falls back to
    // "None".
    p.pin = 0x0018;
    EXPECT_STREQ(MCU_GetPinName(str, &p), "None");
    p = {0xBBBBBBBBu, 0x1000, {0, 0}};
    EXPECT_STREQ(MCU_GetPinName(str, &p), "B12");
    // One bit is set this time, but the port value matches no port letter, which gives "None" as
    // well.
    p = {0x12345678u, 0x0001, {0, 0}};
    EXPECT_STREQ(MCU_GetPinName(str, &p), "None");
}

TEST(Modules, DefaultWiringPutsTheCyrfOnB12WithAmplifier)
{
    // Clearing the global first means the values checked below can come from nowhere but
    // MCU_InitModules.
    Transmitter = {};
    MCU_InitModules();
    EXPECT_EQ(Transmitter.module_enable[CYRF6936].port, 0xBBBBBBBBu);
    EXPECT_EQ(Transmitter.module_enable[CYRF6936].pin, 0x1000);
    EXPECT_EQ(Transmitter.module_poweramp, 1);
}

// ---------------------------------------------------------------- identity

namespace {
// Independent model of the generator step.
u32 lfsr_step(u32 x, u8 b)
{
    // The bits of b enter lowest first, one per round, and an input bit of 1 flips the new top bit
    // relative to an input of 0. From x = 0 with b = 0 the first round gives 0xFFFFFFFF, and the
    // second gives 0x7FFFFFFF ^ 0x80200003 ^ 0xFFFFFFFF = 0x00200003.
    for (int i = 0; i < 8; i++) {
        u32 in = (b >> i) & 1;
        x = (x >> 1) ^ ((x & 1) ? 0x80200003u : 0) ^ (in ? 0x7FFFFFFFu : 0xFFFFFFFFu);
    }
    return x;
}
}  // namespace

TEST(SerialNumber, WithoutTxidIsTheProcessorSerial)
{
    // Zero selects the processor serial. Transmitter is shared by the tests, so the value is set
    // here instead of assumed.
    Transmitter.txid = 0;
    u8 id[12];
    MCU_SerialNumber(id, 12);
    const u8 expect[12] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    EXPECT_EQ(memcmp(id, expect, 12), 0);
}

TEST(SerialNumber, FromTxidIsWordsTwoToFourOfTheSeededGenerator)
{
    Transmitter.txid = 0x12345678u;
    u32 x = 0x4D3AB5D0u;
    // The txid is mixed in low byte first, 0x12345678 entering as 78, 56, 34, 12. Another byte
    // order would give a different serial.
    for (u8 b : {0x78, 0x56, 0x34, 0x12})
        x = lfsr_step(x, b);
    // The generator then runs on with zero input for four words. The first is dropped and the
    // other three become the id, low byte first: byte 5 is bits 8 to 15 of w[2].
    u32 w[4];
    for (u32 &v : w)
        v = x = lfsr_step(x, 0);
    u8 expect[12];
    for (int i = 0; i < 12; i++)
        expect[i] = (u8)(w[1 + i / 4] >> (8 * (i % 4)));

    // The request is for 16 bytes but the id has 12, so the filler at index 12 shows whether
    // anything was written past the id.
    u8 id[16];
    memset(id, 0xEE, sizeof(id));
    MCU_SerialNumber(id, 16);
    EXPECT_EQ(memcmp(id, expect, 12), 0);
    EXPECT_EQ(id[12], 0xEE) << "never more than 12 bytes";

    // A shorter request gets the first bytes of the same id, and the fifth byte guards the end of
    // the four asked for.
    u8 short_id[5] = {0, 0, 0, 0, 0x5A};
    MCU_SerialNumber(short_id, 4);
    EXPECT_EQ(memcmp(short_id, expect, 4), 0);
    EXPECT_EQ(short_id[4], 0x5A);
    Transmitter.txid = 0;
}

TEST(TxName, IsCutToTheBuffer)
{
    u8 buf[16];
    // A nonzero filler makes sure the terminating NUL found below was written by TxName.
    memset(buf, 0x7F, sizeof(buf));
    TxName(buf, 16);
    EXPECT_STREQ((char *)buf, "DO9-Zav");
    memset(buf, 0x7F, sizeof(buf));
    // The length counts the NUL: 4 leaves room for "DO9" and the terminator, and buf[4] stays as
    // it was. With a length of 1 just the NUL fits.
    TxName(buf, 4);
    EXPECT_STREQ((char *)buf, "DO9");
    EXPECT_EQ(buf[4], 0x7F);
    TxName(buf, 1);
    EXPECT_EQ(buf[0], 0);
    EXPECT_STREQ(BOOTLOADER_Read(BL_ID), "DO9-Zav");
    EXPECT_STREQ(BOOTLOADER_Read(1), "");
}

// ---------------------------------------------------------------- printing devices

TEST(Devices, PrintTheirSettingsOnTheConsole)
{
    CaptureStdout();
    BACKLIGHT_Brightness(7);
    LCD_Contrast(3);
    VIDEO_SetChannel(2);
    VIDEO_Enable(1);
    VIDEO_Enable(0);
    VIDEO_Brightness(-4);
    VIDEO_Contrast(9);
    EXPECT_EQ(GetCapturedStdout(),
              "Backlight: 7\nContrast: 3\nVideo Channel: 2\nVideo Enable: On\nVideo Enable: Off\n"
              "Video Brightness: -4\nVideo Contrast: 9\n");
    EXPECT_EQ(PWR_ReadVoltage(), 9000u);
    EXPECT_EQ(SPIFlash_ReadID(), 0x12345678u);
}

TEST(Devices, PpmOutputPrintsThePulseTrainUpToItsEnd)
{
    // The 0 ends the train, so 1234 must not appear in the output. The numbers are printed with at
    // least four digits, which turns 990 into 0990.
    volatile u16 pulses[] = {1500, 990, 2000, 0, 1234};
    CaptureStdout();
    PPM_Enable(400, pulses);
    EXPECT_EQ(GetCapturedStdout(), "PPM: low=400 1500 0990 2000 \n");
}

// ---------------------------------------------------------------- file system

namespace {
// The file functions are used with relative paths, so each test gets a fresh current directory of
// its own and cannot touch the source tree or another test's files.
class TempDir : public testing::Test {
protected:
    char old[PATH_MAX];
    std::string dir;
    void SetUp() override
    {
        // The old directory has to be stored before the chdir below, since TearDown needs it to
        // get back.
        ASSERT_TRUE(getcwd(old, sizeof(old)));
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/corvantis_fs_XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override
    {
        // A test that failed half way through a listing may have left it open. Closing it and
        // leaving the directory come before the removal.
        FS_CloseDir();
        ASSERT_EQ(chdir(old), 0);
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
};
}  // namespace

TEST_F(TempDir, MountFailsWithoutTheFileSystemFolder)
{
    CaptureStdout();
    EXPECT_EQ(FS_Mount(nullptr, ""), 0);
    // The path is printed before the change of directory is tried, so the message appears even
    // though mounting fails.
    EXPECT_EQ(GetCapturedStdout(), "Changing directory to: 'filesystem/at9'\n");
}

TEST_F(TempDir, MountMakesTheFileSystemTheCurrentDirectory)
{
    ASSERT_EQ(system("mkdir -p filesystem/at9/models && touch filesystem/at9/tx.ini"), 0);
    CaptureStdout();
    EXPECT_EQ(FS_Mount(nullptr, ""), 1);
    GetCapturedStdout();
    // The bare name is found because mounting changed the current directory to filesystem/at9.
    EXPECT_EQ(fexists("tx.ini"), 1);
}

TEST_F(TempDir, DirectoryListingGivesEveryEntryCutToTwelveCharactersInNameOrder)
{
    ASSERT_EQ(system("mkdir -p d/sub && touch d/model1.ini d/averyveryverylongname.ini d/Zed d/model10.ini"), 0);
    ASSERT_EQ(FS_OpenDir("d"), 1);
    std::vector<std::string> names;
    // A name takes at most 12 characters and a NUL, 13 bytes in all. The eight bytes behind them
    // are filler, and name[13] shows any overrun.
    char name[13 + 8];
    memset(name, 0x55, sizeof(name));
    while (FS_ReadDir(name)) {
        EXPECT_EQ(name[13], 0x55);
        names.push_back(name);
    }
    FS_CloseDir();
    // The order is by character code: "Zed" sorts before the lower-case names, and model1.ini
    // before model10.ini because '.' is below '0'. Directories such as sub are listed too, but "."
    // and ".." are not.
    EXPECT_EQ(names, (std::vector<std::string>{"Zed", "averyveryver", "model1.ini", "model10.ini", "sub"}));
    EXPECT_EQ(FS_OpenDir("missing"), 0);
    EXPECT_EQ(FS_ReadDir(name), 0);
}

TEST_F(TempDir, EmptyingAFileKeepsItsSizeWithZeroBytes)
{
    FILE *fh = fopen("datalog.bin", "w+");
    ASSERT_TRUE(fh);
    fputs("some logged data", fh);
    // The text is 16 bytes long. fempty overwrites them with zeros and goes back to the start, so
    // the X replaces byte 0 and the file keeps 16 bytes.
    fempty(fh);
    EXPECT_EQ(ftell(fh), 0);
    fputc('X', fh);
    fclose(fh);
    fh = fopen("datalog.bin", "rb");
    char buf[32];
    size_t n = fread(buf, 1, sizeof(buf), fh);
    fclose(fh);
    ASSERT_EQ(n, 16u);
    EXPECT_EQ(buf[0], 'X');
    for (size_t i = 1; i < n; i++)
        EXPECT_EQ(buf[i], 0) << i;
}

// ---------------------------------------------------------------- sound

namespace {
// SOUND_Start takes next_note as a plain function, so the count of notes still to come has to live
// outside it.
u16 notes_left;
u16 next_note()
{
    if (notes_left == 0)
        return 0;
    notes_left--;
    // The tone is set before the length is returned, so the new note plays at 2000 Hz. The return
    // value is its length in milliseconds, and 0 ends the tune.
    SOUND_SetFrequency(2000, 100);
    return 10;
}
}  // namespace

TEST(Sound, ToneTableHoldsOnePeriodAtTheVolume)
{
    SOUND_Init();
    SOUND_SetFrequency(1000, 50);
    // Output runs at 44100 frames a second, and 44100 / 1000 rounds down to 44 samples for one
    // period.
    EXPECT_EQ(paData.table_size, 44);
    float peak = 0;
    for (int i = 0; i < 44; i++)
        peak = std::max(peak, paData.sine[i]);
    EXPECT_NEAR(peak, 0.5f, 1e-6);
    // A frequency of 0 has no period to divide out, so a fixed table of 250 entries stands for
    // silence, and the volume of 80 has no effect on the sample checked.
    SOUND_SetFrequency(0, 80);
    EXPECT_EQ(paData.table_size, 250);
    EXPECT_EQ(paData.sine[60], 0.0f);
}

TEST(Sound, ToneBelowTheTableStaysInsideIt)
{
    SOUND_SetFrequency(100, 100);
    // One period at 100 Hz would need 441 samples, so the size is held at SOUND_TABLE_MAX.
    EXPECT_EQ(paData.table_size, SOUND_TABLE_MAX);
}

TEST(Sound, OutputAsksForTheNextNoteWhenOneEndsAndCompletesAtTheEnd)
{
    HOST_Use(nullptr);
    SOUND_Init();
    ASSERT_EQ(paData.enable, 1);
    SOUND_SetFrequency(1000, 100);
    notes_left = 1;
    SOUND_Start(20, next_note);
    // 20 ms at 44100 frames a second is 882 frames. The 10 ms that next_note returns make 441.
    EXPECT_EQ(paData.duration, 882);
    static float buf[2 * 2000];
    EXPECT_EQ(SOUND_FillBuffer(buf, 882), 0);
    // A frame is two floats, left then right, so these are both halves of frame 11, a quarter of
    // the way through the 44-sample period.
    EXPECT_EQ(buf[22], buf[23]) << "both stereo channels";
    EXPECT_EQ(SOUND_FillBuffer(buf, 441), 0);
    EXPECT_EQ(paData.table_size, 22) << "second note's frequency";
    // The second note is used up and next_note now returns 0, so this call reports the end and its
    // last frame is silent.
    EXPECT_EQ(SOUND_FillBuffer(buf, 441), 1);
    EXPECT_EQ(buf[2 * 440], 0.0f);
}

TEST(Sound, NoteOfZeroLengthEndsAtOnce)
{
    HOST_Use(nullptr);
    SOUND_Init();
    SOUND_SetFrequency(1000, 100);
    notes_left = 0;
    // With no frames to play, next_note is asked at once. It returns 0 because notes_left is 0,
    // and the first buffer already reports completion.
    SOUND_Start(0, next_note);
    float buf[2 * 8];
    EXPECT_EQ(SOUND_FillBuffer(buf, 8), 1);
    EXPECT_EQ(buf[0], 0.0f);
}

TEST(Sound, SilentOutputPlaysATuneInClockTime)
{
    CLOCK_UseManualClock();
    HOST_Use(nullptr);
    SOUND_Init();
    SOUND_SetFrequency(1000, 100);
    notes_left = 2;
    SOUND_Start(10, next_note);
    EXPECT_TRUE(SOUND_SilentActive());
    // Three notes of 10 ms end at 10, 20 and 30 ms. At 25 ms a single poll has to catch up over
    // two note ends and leave the third playing, and at 35 ms the tune is over.
    CLOCK_AdvanceMs(25);
    HOST_PollEvents();
    EXPECT_EQ(notes_left, 0) << "both further notes started";
    EXPECT_TRUE(SOUND_SilentActive());
    CLOCK_AdvanceMs(10);
    HOST_PollEvents();
    EXPECT_FALSE(SOUND_SilentActive());
}

// ---------------------------------------------------------------- button waits and USB mode

TEST(Waits, PressWaitReturnsWhenEnterIsDown)
{
    CLOCK_UseManualClock();
    HOST_Use(nullptr);
    gui = {};
    // The button is set before the wait begins because wait_press blocks this thread, and nothing
    // here could press it later.
    gui.buttons = 0x1000;
    CaptureStdout();
    wait_press();
    gui.buttons = 0;
    wait_release();
    EXPECT_EQ(GetCapturedStdout(), "Wait Press\nPressed\nWait Release\nReleased\n");
}

TEST(Waits, PowerSwitchEndsAWaitWithShutdown)
{
    CLOCK_UseManualClock();
    HOST_Use(nullptr);
    gui = {};
    gui.powerdown = 1;
    // EXPECT_EXIT runs the call in a child process, so the shutdown ends that child and not the
    // test program. The buttons are zero, which leaves the power switch as the way out.
    EXPECT_EXIT(wait_press(), testing::ExitedWithCode(0), "");
}

TEST(UsbMode, WaitsForThePowerSwitchThenShutsDown)
{
    CLOCK_UseManualClock();
    HOST_Use(nullptr);
    gui = {};
    gui.powerdown = 1;
    // The switch is already down on entry, so USB_Connect finds it while waiting and exits with
    // code 0.
    EXPECT_EXIT(USB_Connect(), testing::ExitedWithCode(0), "");
}
