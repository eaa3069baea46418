// Game controllers and joysticks as the pilot's sticks, fed by SDL's virtual
// devices so no hardware is needed: axes reach the input reader at full
// resolution where the stick mode puts them, buttons flip switches and hold
// buttons, devices come and go with a console line and leave the controls
// where they were, and the mapping read from emulator.ini is the one used.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "config/tx.h"
#include "inputs.h"
#include "mixer.h"
#include "support/control_fixture.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/emu_ini.h"
#include "target/common/emu/keys.h"
#include "target/common/emu/sdl/gamepad.h"
#include "unit/config_test_util.h"

namespace {

// SDL's virtual game controller: axes leftx lefty rightx righty and the two
// triggers (which it reports 0..32767 from raw -32768..32767), buttons as
// the game controller names them.
enum { LEFTX, LEFTY, RIGHTX, RIGHTY, TRIGGER_L, TRIGGER_R };
enum { BUTTON_A = 0, BUTTON_B = 1, DPAD_UP = 11 };

class Gamepad : public testing::Test {
protected:
    void SetUp() override
    {
        control_reset(MODE_2);
        gui.init = 0;
        EMUINI_Defaults(&settings);
        ASSERT_EQ(GAMEPAD_Init(&settings.map), 1);
    }
    void TearDown() override
    {
        if (joy)
            SDL_JoystickClose(joy);
        GAMEPAD_Close();
    }
    // Plugs in a virtual device and lets the emulator open it; returns the console.
    std::string plug(SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER, int axes = 6, int buttons = 15)
    {
        return cfgtest::console_of([&] {
            index = SDL_JoystickAttachVirtual(type, axes, buttons, 0);
            ASSERT_GE(index, 0) << SDL_GetError();
            GAMEPAD_Poll();
            joy = SDL_JoystickOpen(index);   // our own handle, to move its axes
            ASSERT_NE(joy, nullptr);
        });
    }
    std::string unplug()
    {
        return cfgtest::console_of([&] {
            ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
            GAMEPAD_Poll();
        });
    }
    void axis(int a, int raw)
    {
        SDL_JoystickSetVirtualAxis(joy, a, (Sint16)raw);
        GAMEPAD_Poll();
    }
    void button(int b, bool down)
    {
        SDL_JoystickSetVirtualButton(joy, b, down ? 1 : 0);
        GAMEPAD_Poll();
    }
    static s32 function(int input) { return CHAN_ReadInput((int)MIXER_MapChannel(input)); }

    EmuSettings settings;
    SDL_Joystick *joy = nullptr;
    int index = -1;
};

}  // namespace

TEST_F(Gamepad, PluggingAndUnpluggingEachPrintOneLine)
{
    EXPECT_EQ(plug(), "Gamepad connected: Virtual Controller (game controller)\n");
    EXPECT_EQ(GAMEPAD_Count(), 1);
    EXPECT_EQ(GAMEPAD_PollInterval(), 10u);
    EXPECT_EQ(unplug(), "Gamepad disconnected: Virtual Controller\n");
    EXPECT_EQ(GAMEPAD_Count(), 0);
    SDL_JoystickClose(joy);
    joy = nullptr;
    EXPECT_EQ(plug(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 4, 8), "Gamepad connected: Virtual Flight Stick (joystick)\n");
}

struct ModeCase {
    Mode mode;
    int left_vertical;   // the function of the left stick's vertical axis
    int right_vertical;
    int left_horizontal;
    int right_horizontal;
};
class GamepadModes : public Gamepad, public testing::WithParamInterface<ModeCase> {};

TEST_P(GamepadModes, SticksDriveTheFunctionsTheStickModeGivesThem)
{
    const ModeCase &c = GetParam();
    Transmitter.mode = c.mode;
    plug();
    axis(LEFTY, -32768);    // pushed away: full up
    axis(RIGHTY, 16384);    // pulled half way
    axis(LEFTX, -12345);
    axis(RIGHTX, 32767);
    EXPECT_EQ(function(c.left_vertical), 10000);
    EXPECT_EQ(function(c.right_vertical), -5000);
    EXPECT_EQ(function(c.left_horizontal), -3767);
    EXPECT_EQ(function(c.right_horizontal), 10000);
    EXPECT_EQ(CHAN_ReadInput(INP_AUX4), 0);   // the triggers were not touched
}

INSTANTIATE_TEST_SUITE_P(Table, GamepadModes,
                         testing::Values(ModeCase{MODE_1, INP_ELEVATOR, INP_THROTTLE, INP_RUDDER, INP_AILERON},
                                         ModeCase{MODE_2, INP_THROTTLE, INP_ELEVATOR, INP_RUDDER, INP_AILERON},
                                         ModeCase{MODE_3, INP_ELEVATOR, INP_THROTTLE, INP_AILERON, INP_RUDDER},
                                         ModeCase{MODE_4, INP_THROTTLE, INP_ELEVATOR, INP_AILERON, INP_RUDDER}));

TEST_F(Gamepad, ReadingsComeOftenWhileInUseAndSeldomWhileStillOrUnplugged)
{
    EXPECT_EQ(GAMEPAD_PollInterval(), 500u);
    plug();
    EXPECT_EQ(GAMEPAD_PollInterval(), 10u);   // just plugged in
    CLOCK_AdvanceMs(999);
    EXPECT_EQ(GAMEPAD_PollInterval(), 10u);
    CLOCK_AdvanceMs(1);
    EXPECT_EQ(GAMEPAD_PollInterval(), 50u);   // a second still
    EXPECT_EQ(GAMEPAD_Poll(), 0);
    EXPECT_EQ(GAMEPAD_PollInterval(), 50u);
    SDL_JoystickSetVirtualAxis(joy, LEFTX, 1000);
    EXPECT_EQ(GAMEPAD_Poll(), 1);
    EXPECT_EQ(GAMEPAD_PollInterval(), 10u);   // moved: in use again
    SDL_JoystickSetVirtualButton(joy, BUTTON_A, 1);
    EXPECT_EQ(GAMEPAD_Poll(), 1);
    unplug();
    EXPECT_EQ(GAMEPAD_PollInterval(), 500u);
}

TEST_F(Gamepad, AnAxisMovesItsControlThroughTheWholeIntegerRange)
{
    plug();
    // Every reading lands on its own value, not on the eleven key steps.
    struct {
        int raw;
        s32 value;
    } cases[] = {{-32768, -10000}, {-32767, -10000}, {-32766, -9999}, {-3277, -1000}, {-4, -1},
                 {0, 0},           {4, 1},           {100, 30},       {12345, 3767}, {32766, 9999}, {32767, 10000}};
    for (const auto &c : cases) {
        axis(RIGHTX, c.raw);
        EXPECT_EQ(CHAN_ReadInput(INP_AILERON), c.value) << c.raw;
        EXPECT_EQ(GAMEPAD_AxisValue(c.raw, false), c.value) << c.raw;
    }
    // A trigger rests at one end: released is the knob's low end, pulled the high end.
    axis(TRIGGER_L, 32767);
    EXPECT_EQ(CHAN_ReadInput(INP_AUX4), 10000);
    axis(TRIGGER_L, 0);   // half way
    EXPECT_NEAR(CHAN_ReadInput(INP_AUX4), 0, 1);
    EXPECT_EQ(GAMEPAD_AxisValue(0, true), -10000);
    EXPECT_EQ(GAMEPAD_AxisValue(16383, true), -1);
    axis(TRIGGER_L, -32768);
    EXPECT_EQ(CHAN_ReadInput(INP_AUX4), -10000);
}

TEST_F(Gamepad, JoystickAxesByFunctionFollowTheStickMode)
{
    plug(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 4, 8);
    axis(2, 32767);   // axis2 = THR
    EXPECT_EQ(CHAN_ReadInput(INP_ELEVATOR), 10000);   // mode 2: the left vertical stick
    Transmitter.mode = MODE_1;
    axis(2, -32768);
    EXPECT_EQ(CHAN_ReadInput(INP_THROTTLE), -10000);  // mode 1: the right vertical stick
    EXPECT_EQ(function(INP_THROTTLE), -10000);
    axis(1, -16384);  // axis1 = !ELE: pushed away is up
    EXPECT_EQ(function(INP_ELEVATOR), 5000);
}

TEST_F(Gamepad, AButtonFlipsItsSwitchAndADpadButtonIsHeldWhileHeld)
{
    plug();
    ASSERT_EQ(CHAN_ReadInput(INP_SWA0), 10000);
    button(BUTTON_A, true);
    EXPECT_EQ(CHAN_ReadInput(INP_SWA1), 10000);
    button(BUTTON_A, false);
    EXPECT_EQ(CHAN_ReadInput(INP_SWA1), 10000);   // a flip, not a hold
    button(BUTTON_A, true);
    button(BUTTON_A, false);
    EXPECT_EQ(CHAN_ReadInput(INP_SWA0), 10000);
    button(BUTTON_B, true);
    EXPECT_EQ(CHAN_ReadInput(INP_SWB1), 10000);

    button(DPAD_UP, true);
    EXPECT_EQ(ScanButtons(), 1u << (BUT_UP - 1));
    button(DPAD_UP, false);
    EXPECT_EQ(ScanButtons(), 0u);
}

TEST_F(Gamepad, UnpluggingLeavesTheControlsWhereTheDeviceLeftThemAndLetsGoOfItsButtons)
{
    plug();
    axis(LEFTY, -20000);
    axis(RIGHTX, 30000);
    axis(TRIGGER_R, 10000);
    button(BUTTON_A, true);
    button(DPAD_UP, true);
    s32 before[NUM_INPUTS];
    for (int i = 0; i < NUM_INPUTS; i++)
        before[i] = CHAN_ReadInput(i + 1);
    ASSERT_NE(before[INP_ELEVATOR - 1], 0);
    ASSERT_EQ(ScanButtons(), 1u << (BUT_UP - 1));

    // SDL reports a departing device's axes centred and its buttons released.
    unplug();
    for (int i = 0; i < NUM_INPUTS; i++)
        EXPECT_EQ(CHAN_ReadInput(i + 1), before[i]) << "input " << i + 1;
    EXPECT_EQ(ScanButtons(), 0u);
    // The keys go on from where the device left the stick.
    EMU_KeyPress('q', "q", false);
    EXPECT_EQ(CHAN_ReadInput(INP_ELEVATOR), 8000);
}

class GamepadKinds : public Gamepad, public testing::WithParamInterface<SDL_JoystickType> {};

TEST_P(GamepadKinds, APluggedInDeviceDoesNotPullTheControlsToItsRestingPositions)
{
    EmuControls c{};
    c.axis[INP_ELEVATOR - 1] = 6000;
    c.axis[INP_AILERON - 1] = -2345;
    c.axis[INP_RUDDER - 1] = 2345;
    c.axis_set = (1u << (INP_ELEVATOR - 1)) | (1u << (INP_AILERON - 1)) | (1u << (INP_RUDDER - 1));
    EMU_PutControls(&c);
    plug(GetParam(), 6, 8);
    GAMEPAD_Poll();
    EXPECT_EQ(CHAN_ReadInput(INP_ELEVATOR), 6000);
    EXPECT_EQ(CHAN_ReadInput(INP_AILERON), -2345);
    EXPECT_EQ(CHAN_ReadInput(INP_RUDDER), 2345);
    EXPECT_EQ(CHAN_ReadInput(INP_AUX4), 0);
    axis(0, 1000);    // moved: now it drives
    EXPECT_NE(CHAN_ReadInput(GetParam() == SDL_JOYSTICK_TYPE_GAMECONTROLLER ? INP_RUDDER : INP_AILERON),
              GetParam() == SDL_JOYSTICK_TYPE_GAMECONTROLLER ? 2345 : -2345);
}

INSTANTIATE_TEST_SUITE_P(GameControllerAndJoystick, GamepadKinds,
                         testing::Values(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_JOYSTICK_TYPE_FLIGHT_STICK));

TEST_F(Gamepad, TheLastThingTouchedSetsTheControl)
{
    plug();
    axis(RIGHTY, -12345);                       // !RIGHT_V: 3767
    EXPECT_EQ(CHAN_ReadInput(INP_THROTTLE), 3767);
    EMU_KeyPress('e', "e", false);              // the key: on to the next key step
    EXPECT_EQ(CHAN_ReadInput(INP_THROTTLE), 4000);
    GAMEPAD_Poll();                             // the stick did not move: the key stays
    EXPECT_EQ(CHAN_ReadInput(INP_THROTTLE), 4000);
    axis(RIGHTY, -12346);
    EXPECT_EQ(CHAN_ReadInput(INP_THROTTLE), 3767);
    axis(RIGHTY, -13000);
    EXPECT_EQ(CHAN_ReadInput(INP_THROTTLE), 3967);
}

TEST_F(Gamepad, TheMappingReadFromEmulatorIniIsTheOneUsed)
{
    cfgtest::ScratchRoot root;
    cfgtest::write_file(EMUINI_FILE,
                        "[controller]\n"
                        "leftx = !AUX6\n"
                        "righty = SW C     ; a three-position switch on an axis\n"
                        "a = Enter\n"
                        "b = None\n");
    ASSERT_EQ(EMUINI_Load(EMUINI_FILE, &settings), 1);
    ASSERT_EQ(EMUINI_Write("again.ini", &settings), 1);
    EmuSettings again;
    ASSERT_EQ(EMUINI_Load("again.ini", &again), 1);
    ASSERT_EQ(memcmp(&again.map, &settings.map, sizeof(settings.map)), 0);
    ASSERT_EQ(GAMEPAD_Init(&again.map), 1);

    plug();
    axis(LEFTX, 32767);
    EXPECT_EQ(CHAN_ReadInput(INP_AUX6), -10000);
    EXPECT_EQ(CHAN_ReadInput(INP_RUDDER), 0);     // leftx no longer drives LEFT_H
    for (auto [raw, pos] : {std::pair{-32768, 0}, {0, 1}, {32767, 2}, {-20000, 0}}) {
        axis(RIGHTY, raw);
        EXPECT_EQ(CHAN_ReadInput(INP_SWC0 + pos), 10000) << raw;
    }
    button(BUTTON_A, true);
    EXPECT_EQ(ScanButtons(), 1u << (BUT_ENTER - 1));
    button(BUTTON_A, false);
    button(BUTTON_B, true);
    EXPECT_EQ(CHAN_ReadInput(INP_SWB0), 10000);   // b drives nothing now
    EXPECT_EQ(ScanButtons(), 0u);
}

TEST(GamepadNames, TheFileNamesTheControllerAxesAndButtonsAsSdlDoes)
{
    for (int a = 0; a < EMU_PAD_AXES; a++)
        EXPECT_STREQ(emu_pad_axis_names[a], SDL_GameControllerGetStringForAxis((SDL_GameControllerAxis)a));
    for (int b = 0; b < EMU_PAD_BUTTONS; b++)
        EXPECT_STREQ(emu_pad_button_names[b], SDL_GameControllerGetStringForButton((SDL_GameControllerButton)b));
}
