// emulator.ini: the mapping of device axes and buttons and the remembered
// control positions survive a write and a read; saving the positions keeps
// the rest of the pilot's file; bad lines are reported and skipped.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "config_test_util.h"
#include "inputs.h"
#include "target/common/emu/emu_ini.h"

namespace {

using cfgtest::read_file;
using cfgtest::write_file;

// Compares raw bytes rather than target by target, so padding inside the struct would count as
// well. Both sides need fully initialised memory for the result to mean anything.
bool same_mapping(const EmuMapping &a, const EmuMapping &b)
{
    return memcmp(&a, &b, sizeof(a)) == 0;
}

// The std::string is built before buf goes out of scope, so callers hold their own copy. The
// longest names tested here, such as !RIGHT_H with its null, take nine of the 16 bytes.
std::string target_name(EmuTarget t)
{
    char buf[16];
    return EMUINI_TargetName(buf, t);
}

class EmuIni : public testing::Test {
protected:
    cfgtest::ScratchRoot root;
    // Zeroed for each test, so a value found here after a load was put there by that load.
    EmuSettings s{};
};

}  // namespace

TEST_F(EmuIni, DefaultMappingSurvivesWritingAndReading)
{
    EmuSettings defaults;
    EMUINI_Defaults(&defaults);
    ASSERT_EQ(EMUINI_Write(EMUINI_FILE, &defaults), 1);
    ASSERT_EQ(EMUINI_Load(EMUINI_FILE, &s), 1);
    EXPECT_TRUE(same_mapping(s.map, defaults.map));
    // Writing the defaults must not invent positions: an empty mask means no stick or switch was
    // remembered.
    EXPECT_EQ(s.controls.axis_set, 0u);
    EXPECT_EQ(s.controls.sw_set, 0u);
    // The game controller's sticks are the transmitter's, pushed away reads as up.
    EXPECT_EQ(target_name(s.map.pad_axis[1]), "!LEFT_V");
    EXPECT_EQ(target_name(s.map.pad_axis[2]), "RIGHT_H");
    EXPECT_EQ(target_name(s.map.pad_button[0]), "SW A");
    EXPECT_EQ(target_name(s.map.joy_axis[2]), "THR");
}

TEST_F(EmuIni, CustomMappingAndPositionsSurviveWritingAndReading)
{
    EmuSettings out{};
    // A target is a kind, an index and an invert flag; the flag becomes the leading ! in the file,
    // so this one is written as leftx=!RUD.
    out.map.pad_axis[0] = {EMU_TARGET_FUNCTION, INP_RUDDER, 1};
    out.map.pad_axis[5] = {EMU_TARGET_SWITCH, 6, 0};
    // Button targets hold an index one below the BUT_ constant.
    out.map.pad_button[20] = {EMU_TARGET_BUTTON, BUT_EXIT - 1, 0};
    // Index 15 is the last joystick axis; the bad line table expects axis16 to be refused.
    out.map.joy_axis[15] = {EMU_TARGET_AXIS, INP_AUX7, 1};
    out.map.joy_button[31] = {EMU_TARGET_BUTTON, BUT_TRIM_LV_NEG - 1, 0};
    // -10000 and 10000 are the ends of the accepted range, so both limits must survive the round
    // trip.
    out.controls.axis[0] = -10000;
    out.controls.axis[2] = 3767;
    out.controls.axis[7] = 10000;
    out.controls.sw[2] = 2;
    out.controls.sw[7] = 1;
    // Bit n marks axis n as remembered. 0x85 has bits 0, 2 and 7 set, matching the three axes
    // filled above, and 0x84 below has bits 2 and 7 for the two switches.
    out.controls.axis_set = 0x85;
    out.controls.sw_set = 0x84;
    ASSERT_EQ(EMUINI_Write(EMUINI_FILE, &out), 1);
    ASSERT_EQ(EMUINI_Load(EMUINI_FILE, &s), 1);
    EXPECT_TRUE(same_mapping(s.map, out.map));
    // The whole struct is compared, so axes and switches whose bit is clear must still read back
    // as zero.
    EXPECT_EQ(memcmp(&s.controls, &out.controls, sizeof(out.controls)), 0);
    std::string text = read_file(EMUINI_FILE);
    EXPECT_NE(text.find("leftx=!RUD\n"), std::string::npos);
    EXPECT_NE(text.find("button31=TRIMLV-\n"), std::string::npos);
    EXPECT_NE(text.find("RIGHT_V=3767\n"), std::string::npos);
    EXPECT_NE(text.find("SW C=2\n"), std::string::npos);
}

TEST_F(EmuIni, SavingPositionsKeepsEveryOtherLineOfThePilotsFile)
{
    // The spacing, the trailing comment and the blank line are deliberately irregular: they would
    // be lost if the file were rebuilt from parsed settings instead of copied.
    const std::string head =
        "; my sim cable\n"
        "[controller]\n"
        "leftx = AIL   ; roll\n"
        "a=Enter\n"
        "\n";
    const std::string tail =
        "[joystick]\n"
        "  axis2=!THR\n"
        "; the end";   // no newline at the end
    // The old section sits in the middle, so text on both sides of it has to be carried over.
    write_file(EMUINI_FILE, head + "[controls]\nRIGHT_V=2000\nSW A=1\n\n" + tail);
    EmuControls c{};
    c.axis[1] = -1234;
    c.sw[4] = 2;
    // Neither RIGHT_V nor SW A is marked here, so the old entries for both must vanish instead of
    // being merged with the new ones.
    c.axis_set = 1u << 1;
    c.sw_set = 1u << 4;
    ASSERT_EQ(EMUINI_SaveControls(EMUINI_FILE, &c), 1);
    std::string text = read_file(EMUINI_FILE);
    EXPECT_EQ(text.substr(0, head.size()), head);
    // The tail is matched at the very end, so adding a final newline to the file would fail here.
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(text.find("RIGHT_V=2000"), std::string::npos) << text;
    EXPECT_EQ(text.find(".tmp"), std::string::npos);

    ASSERT_EQ(EMUINI_Load(EMUINI_FILE, &s), 1);
    EXPECT_EQ(s.controls.axis_set, 1u << 1);
    EXPECT_EQ(s.controls.axis[1], -1234);
    EXPECT_EQ(s.controls.sw_set, 1u << 4);
    EXPECT_EQ(s.controls.sw[4], 2);
    EXPECT_EQ(target_name(s.map.pad_axis[0]), "AIL");
    EXPECT_EQ(target_name(s.map.pad_button[0]), "Enter");
    EXPECT_EQ(target_name(s.map.joy_axis[2]), "!THR");
    EXPECT_FALSE(std::filesystem::exists(EMUINI_FILE ".tmp"));

    // Saved again, the file does not grow: the section is replaced, not added.
    ASSERT_EQ(EMUINI_SaveControls(EMUINI_FILE, &c), 1);
    EXPECT_EQ(read_file(EMUINI_FILE), text);
}

TEST_F(EmuIni, ALinkPlantedAsTheTemporaryFileIsNeitherFollowedNorWrittenThrough)
{
    write_file("elsewhere.txt", "not yours\n");
    // The link's target is resolved from the folder holding the link, so it names the file written
    // just above.
    ASSERT_EQ(symlink("elsewhere.txt", EMUINI_FILE ".tmp"), 0);
    EmuSettings defaults;
    EMUINI_Defaults(&defaults);
    ASSERT_EQ(EMUINI_Write(EMUINI_FILE, &defaults), 1);
    EXPECT_EQ(read_file("elsewhere.txt"), "not yours\n");
    EXPECT_NE(read_file(EMUINI_FILE).find("[controller]"), std::string::npos);
    // Renaming the link itself over the settings file would leave a link here.
    EXPECT_FALSE(std::filesystem::is_symlink(EMUINI_FILE));
    // symlink_status looks at the link and not at its target, so even a dangling leftover would be
    // noticed.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(EMUINI_FILE ".tmp")));
}

TEST_F(EmuIni, PositionsAreAddedToAFileWithoutThemAndAMissingFileGetsTheDefaults)
{
    write_file(EMUINI_FILE, "[controller]\nlefty=LEFT_V");
    EmuControls c{};
    c.axis[3] = 10000;
    c.axis_set = 1u << 3;
    ASSERT_EQ(EMUINI_SaveControls(EMUINI_FILE, &c), 1);
    // The last line had no newline, so saving must end it before adding a blank line and the
    // section; otherwise the header would run on from LEFT_V. rfind from position 0 tests for a
    // prefix.
    EXPECT_EQ(read_file(EMUINI_FILE).rfind("[controller]\nlefty=LEFT_V\n\n[controls]\n", 0), 0u);
    ASSERT_EQ(EMUINI_Load(EMUINI_FILE, &s), 1);
    EXPECT_EQ(s.controls.axis[3], 10000);
    // The default for this axis is !LEFT_V, so the plain name proves the line came from the file.
    EXPECT_EQ(target_name(s.map.pad_axis[1]), "LEFT_V");

    ASSERT_EQ(EMUINI_SaveControls("new.ini", &c), 1);
    ASSERT_EQ(EMUINI_Load("new.ini", &s), 1);
    EmuSettings defaults;
    EMUINI_Defaults(&defaults);
    EXPECT_TRUE(same_mapping(s.map, defaults.map));
    EXPECT_EQ(s.controls.axis[3], 10000);
}

TEST_F(EmuIni, ASectionInTheFileReplacesItsDefaultsAndAMissingOneKeepsThem)
{
    write_file(EMUINI_FILE, "[controller]\nrighttrigger=AUX7\n");
    ASSERT_EQ(EMUINI_Load(EMUINI_FILE, &s), 1);
    EmuSettings defaults;
    EMUINI_Defaults(&defaults);
    // The loop stops before the last axis, righttrigger at index 5, which is the one the file
    // maps.
    for (int i = 0; i < EMU_PAD_AXES - 1; i++)
        EXPECT_EQ(s.map.pad_axis[i].kind, EMU_TARGET_NONE) << i;
    EXPECT_EQ(target_name(s.map.pad_axis[5]), "AUX7");
    EXPECT_EQ(s.map.pad_button[0].kind, EMU_TARGET_NONE);
    EXPECT_EQ(memcmp(s.map.joy_axis, defaults.map.joy_axis, sizeof(s.map.joy_axis)), 0);
    EXPECT_EQ(memcmp(s.map.joy_button, defaults.map.joy_button, sizeof(s.map.joy_button)), 0);
    // Loading returns 0 for an absent file and still fills in the defaults, overwriting what the
    // previous load left in s.
    EXPECT_EQ(EMUINI_Load("absent.ini", &s), 0);
    EXPECT_TRUE(same_mapping(s.map, defaults.map));
}

TEST_F(EmuIni, AFileThatCannotBeReadIsLeftAloneAndNotReplacedByTheDefaults)
{
    write_file("plain", "not a folder\n");
    EmuControls c{};
    c.axis_set = 1;
    // A path that runs through a regular file fails differently from a missing file, hence -1 and
    // not 0. The defaults are filled in all the same, but saving must refuse.
    EXPECT_EQ(EMUINI_Load("plain/" EMUINI_FILE, &s), -1);
    EmuSettings defaults;
    EMUINI_Defaults(&defaults);
    EXPECT_TRUE(same_mapping(s.map, defaults.map));
    EXPECT_EQ(EMUINI_SaveControls("plain/" EMUINI_FILE, &c), 0);
    EXPECT_EQ(read_file("plain"), "not a folder\n");

    // A directory under the settings file's name exists but cannot be read as text, so saving must
    // not mistake it for a missing file.
    std::filesystem::create_directory(EMUINI_FILE);
    EXPECT_EQ(EMUINI_SaveControls(EMUINI_FILE, &c), 0);
    EXPECT_TRUE(std::filesystem::is_directory(EMUINI_FILE));
    EXPECT_FALSE(std::filesystem::exists(EMUINI_FILE ".tmp"));
}

struct BadLine {
    const char *section;
    const char *line;
    // The complete expected output, newline included; any additional message fails the comparison.
    const char *console;
};

class EmuIniBadLine : public EmuIni, public testing::WithParamInterface<BadLine> {};

TEST_P(EmuIniBadLine, IsReportedAndSkippedAndTheLinesAroundItAreKept)
{
    const BadLine &b = GetParam();
    // For controller and controls rows the section appears twice. Opening it again must not clear
    // what was read before, or leftx=AUX4 would be lost.
    write_file(EMUINI_FILE, std::string("[controller]\nleftx=AUX4\n[") + b.section + "]\n" + b.line +
                                "\n[controls]\nAUX5=-5000\n");
    std::string console = cfgtest::console_of([&] { EXPECT_EQ(EMUINI_Load(EMUINI_FILE, &s), 1); });
    EXPECT_EQ(console, b.console);
    EXPECT_EQ(target_name(s.map.pad_axis[0]), "AUX4");
    // Exactly bit 5 is expected, so an out-of-range value such as RIGHT_V=10001 must be dropped,
    // not clamped and stored.
    EXPECT_EQ(s.controls.axis_set, 1u << 5);
    EXPECT_EQ(s.controls.axis[5], -5000);
    EXPECT_EQ(s.controls.sw_set, 0u);
}

// Some rows sit just past a limit: SW C accepts 2 but not 3, while SW A already refuses 2. axis1x
// must not pass as axis1 with its tail ignored, and an unknown section gives one message with none
// for the x=1 inside it.
INSTANTIATE_TEST_SUITE_P(
    Table, EmuIniBadLine,
    testing::Values(BadLine{"controller", "lefty=SW Q", "emulator.ini: controller: Could not parse control SW Q\n"},
                    BadLine{"controller", "a=!SW A", "emulator.ini: controller: Could not parse control !SW A\n"},
                    BadLine{"controller", "kazoo=AIL", "emulator.ini: controller: Unknown key: kazoo\n"},
                    BadLine{"joystick", "axis16=AIL", "emulator.ini: joystick: Unknown key: axis16\n"},
                    BadLine{"joystick", "axis1x=AIL", "emulator.ini: joystick: Unknown key: axis1x\n"},
                    BadLine{"controls", "RIGHT_V=10001", "emulator.ini: controls: Could not parse position RIGHT_V=10001\n"},
                    BadLine{"controls", "RIGHT_V=12ab", "emulator.ini: controls: Could not parse position RIGHT_V=12ab\n"},
                    BadLine{"controls", "SW C=3", "emulator.ini: controls: Could not parse position SW C=3\n"},
                    BadLine{"controls", "SW A=2", "emulator.ini: controls: Could not parse position SW A=2\n"},
                    BadLine{"controls", "aux9=0", "emulator.ini: controls: Unknown key: aux9\n"},
                    BadLine{"gadgets", "x=1", "emulator.ini: Unknown section: gadgets\n"}));

TEST(EmuIniNames, TargetsReadAsTheModelFileReadsNamesAndNamesWriteBack)
{
    // Input may vary in case and use a space or an underscore, while output has one fixed
    // spelling. LEFT is a button here, distinct from the stick axis left_v.
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {"left_v", "LEFT_V"},  {"!Right H", "!RIGHT_H"}, {"thr", "THR"},       {"!ail", "!AIL"},
        {"sw_c", "SW C"},      {"Sw h", "SW H"},         {"aux5", "AUX5"},     {"enter", "Enter"},
        {"trimrh+", "TRIMRH+"}, {"none", "None"},        {"LEFT", "Left"},
    };
    for (const Case &c : cases) {
        EmuTarget t{};
        ASSERT_EQ(EMUINI_ParseTarget(c.in, &t), 1) << c.in;
        EXPECT_EQ(target_name(t), c.out) << c.in;
    }
    EmuTarget t{};
    // Inversion is refused for buttons and for None, and a lone ! has nothing to invert. An empty
    // name is an error, unlike the word none, which parses as a target.
    for (const char *bad : {"", "!", "!None", "!Enter", "SW I", "AUX3", "Ch1"})
        EXPECT_EQ(EMUINI_ParseTarget(bad, &t), 0) << bad;
}
