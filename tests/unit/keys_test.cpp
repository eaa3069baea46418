// The emulator key table shared by both hosts: buttons, control moves,
// power keys, start positions and the touch panel.
#include <gtest/gtest.h>

#include "config/tx.h"
#include "inputs.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/keys.h"

namespace {
// Checks the emulator's input side, where keys, analogue devices and touch all end up in the
// shared gui state. The tests call the EMU_ functions as a host would, then look at gui itself or
// read back through ScanButtons(), CHAN_ReadInput() and SPITouch_GetCoords(). The fixture clears
// gui before a test and drops remembered start controls after it, because both outlive a single
// test. Start positions are applied when the watchdog is reset with gui.init set.
class Keys : public testing::Test {
protected:
    void SetUp() override { gui = {}; }
    void TearDown() override { EMU_SetStartControls(nullptr); }
    // Sends complete key strokes, press and release, without shift. The key code and its text
    // carry the same character, as the key functions take both.
    static void type(char c, int times = 1)
    {
        char text[2] = {c, 0};
        for (int i = 0; i < times; i++) {
            EMU_KeyPress(c, text, false);
            EMU_KeyRelease(c, text, false);
        }
    }
};
}  // namespace

TEST_F(Keys, ShiftAHoldsTheFirstTrimButtonUntilReleased)
{
    EMU_KeyPress('a', "A", true);
    EXPECT_EQ(ScanButtons(), 1u);
    EXPECT_EQ(gui.elevator, 0);
    EMU_KeyRelease('a', "A", true);
    EXPECT_EQ(ScanButtons(), 0u);
}

TEST_F(Keys, LetterWithoutShiftMovesAControlAndPressesNoButton)
{
    // Starting at the centre makes the step visible; at 0 a downward step would be held at the end
    // stop.
    gui.elevator = 5;
    EMU_KeyPress('a', "a", false);
    EXPECT_EQ(gui.elevator, 4);
    EXPECT_EQ(gui.buttons, 0u);
}

// The bit is one below the button number: Enter is button 13 and bit 12.
struct ButtonCase {
    int key;
    const char *text;
    bool shift;
    int bit;
};
class ButtonKeys : public testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonKeys, PressTheirButtonBit)
{
    const ButtonCase &c = GetParam();
    // The parameterised class does not derive from Keys, so the case has to clear the shared state
    // itself.
    gui = {};
    EMU_KeyPress(c.key, c.text, c.shift);
    EXPECT_EQ(gui.buttons, 1u << c.bit);
    EMU_KeyRelease(c.key, c.text, c.shift);
    EXPECT_EQ(gui.buttons, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, ButtonKeys,
                         testing::Values(ButtonCase{'q', "Q", true, 1}, ButtonCase{'d', "D", true, 2},
                                         ButtonCase{'e', "E", true, 3}, ButtonCase{'s', "S", true, 4},
                                         ButtonCase{'w', "W", true, 5}, ButtonCase{'f', "F", true, 6},
                                         ButtonCase{'r', "R", true, 7}, ButtonCase{EMU_KEY_LEFT, "", false, 8},
                                         ButtonCase{EMU_KEY_RIGHT, "", false, 9}, ButtonCase{EMU_KEY_DOWN, "", false, 10},
                                         ButtonCase{EMU_KEY_UP, "", false, 11}, ButtonCase{EMU_KEY_RETURN, "\r", false, 12},
                                         ButtonCase{EMU_KEY_ESCAPE, "\x1b", false, 13}));

TEST_F(Keys, StickPositionStopsAtItsEnds)
{
    gui.throttle = 5;
    // Five of the eleven strokes reach the end and the other six change nothing, so the position
    // neither wraps nor overshoots.
    type('e', 11);
    EXPECT_EQ(gui.throttle, 10);
    gui.throttle = 0;
    type('d');
    EXPECT_EQ(gui.throttle, 0);
}

// The pointer to member lets one test body work on whichever gui position the case names.
struct ControlCase {
    char up, down;
    int Gui::*field;
};
class ControlKeys : public testing::TestWithParam<ControlCase> {};

TEST_P(ControlKeys, MoveTheirPositionOneStep)
{
    const ControlCase &c = GetParam();
    gui = {};
    gui.*c.field = 5;
    char up[2] = {c.up, 0}, down[2] = {c.down, 0};
    EMU_KeyPress(c.up, up, false);
    EXPECT_EQ(gui.*c.field, 6);
    // Two steps down from 6 end at 4, so the down key works on both sides of the starting
    // position.
    EMU_KeyPress(c.down, down, false);
    EMU_KeyPress(c.down, down, false);
    EXPECT_EQ(gui.*c.field, 4);
}

INSTANTIATE_TEST_SUITE_P(Table, ControlKeys,
                         testing::Values(ControlCase{'r', 'f', &Gui::aileron}, ControlCase{'q', 'a', &Gui::elevator},
                                         ControlCase{'e', 'd', &Gui::throttle}, ControlCase{'w', 's', &Gui::rudder},
                                         ControlCase{'o', 'l', &Gui::aux2}, ControlCase{'p', ';', &Gui::aux3},
                                         ControlCase{'t', 'g', &Gui::aux4}, ControlCase{'y', 'h', &Gui::aux5}));

TEST_F(Keys, SwitchKeysCountModuloSix)
{
    type('v', 3);
    EXPECT_EQ(gui.ail_dr, 3);
    type('x', 3);
    EXPECT_EQ(gui.rud_dr, 3);
    // Seven strokes give 7 % 6 = 1. Wrapping at 6 does not disturb the switches, as it is a
    // multiple of both 2 and 3: the step from 5 to 0 moves a three-position switch from position 2
    // to 0.
    type('z', 7);
    EXPECT_EQ(gui.gear, 1);
    type('c');
    type('b');
    type('n');
    type('m');
    type(',');
    EXPECT_EQ(gui.ele_dr + gui.mix + gui.fmod + gui.hold + gui.trn, 5);
}

TEST_F(Keys, BackslashAndApostropheSwitchThePowerOff)
{
    EMU_KeyPress('\\', "\\", false);
    EXPECT_EQ(gui.powerdown, 1);
    // Cleared in between so that the apostrophe has to set the flag by itself.
    gui.powerdown = 0;
    EMU_KeyPress('\'', "'", false);
    EXPECT_EQ(gui.powerdown, 1);
}

TEST_F(Keys, UnknownKeyChangesNothing)
{
    Gui before = gui;
    EMU_KeyPress('k', "k", false);
    EXPECT_EQ(memcmp(&before, &gui, sizeof(gui)), 0);
}

TEST_F(Keys, StartPositionsPutTheThrottleStickAtTheBottom)
{
    Transmitter.mode = MODE_2;
    set_stick_positions();
    // In mode 2 the throttle function lies on the axis held in gui.elevator, so that field goes to
    // the bottom while gui.throttle is centred. Mode 1 swaps the two.
    EXPECT_EQ(gui.elevator, 0);
    EXPECT_EQ(gui.throttle, 5);
    EXPECT_EQ(gui.aux7, 5);
    Transmitter.mode = MODE_1;
    set_stick_positions();
    EXPECT_EQ(gui.throttle, 0);
    EXPECT_EQ(gui.elevator, 5);
    EXPECT_EQ(gui.rud_dr, 0);
}

TEST_F(Keys, WatchdogResetAppliesStartPositionsOnce)
{
    Transmitter.mode = MODE_2;
    gui.init = 1;
    CLOCK_ResetWatchdog();
    EXPECT_EQ(gui.init, 0);
    EXPECT_EQ(gui.aileron, 5);
    // The first reset cleared gui.init, so a position changed afterwards must survive later
    // resets.
    gui.aileron = 9;
    CLOCK_ResetWatchdog();
    EXPECT_EQ(gui.aileron, 9);
}

TEST_F(Keys, TouchIsClampedToTheScreen)
{
    // The third argument is an offset taken from y: 10 - 71 is negative and becomes 0, while x =
    // 500 is limited to 319.
    EMU_TouchPress(500, 10, 71);
    EXPECT_EQ(SPITouch_IRQ(), 1);
    struct touch t = SPITouch_GetCoords();
    EXPECT_EQ(t.x, 319);
    EXPECT_EQ(t.y, 0);
    EMU_TouchRelease();
    EXPECT_EQ(SPITouch_IRQ(), 0);
}

TEST_F(Keys, TouchFollowsTheCalibration)
{
    // The scales are fixed point with 65536 as 1.0, and the offsets are added after scaling: x =
    // 100 * 0.5 + 10 = 60 and y = 50 * 2 - 5 = 95.
    SPITouch_Calibrate(32768, 131072, 10, -5);
    EMU_TouchPress(100, 71 + 50, 71);
    struct touch t = SPITouch_GetCoords();
    EXPECT_EQ(t.x, 60);
    EXPECT_EQ(t.y, 95);
    // Back to scale 1 and no offset, because the fixture does not reset the calibration and later
    // touch tests would inherit it.
    SPITouch_Calibrate(65536, 65536, 0, 0);
}

TEST(KeyTable, ShortcutHintsFollowTheInputs)
{
    // Hints are indexed by input number minus one. Entry 14 is thus SW C2 and entry 26 is SW H1,
    // the last positions of their switches.
    EXPECT_STREQ(emu_shortcuts[0], "r/f");
    EXPECT_STREQ(emu_shortcuts[5], "p/;");
    EXPECT_STREQ(emu_shortcuts[14], "v");
    EXPECT_STREQ(emu_shortcuts[26], ",");
    // keymap is indexed by button bit, so 12 is Enter; index 14 lies past the last button, bit 13,
    // and holds 0.
    EXPECT_EQ(keymap[12], 0x0D);
    EXPECT_EQ(keymap[14], 0);
}

// ---------------------------------------------------------------- analogue axes and remembered positions

struct AxisCase {
    s32 value;       // set as an analogue device does
    s32 reads;       // what the input reader gives
    s32 after_up;    // after the up key
    s32 after_down;  // after the down key (from the analogue value again)
};
class AnalogueAxis : public testing::TestWithParam<AxisCase> {};

TEST_P(AnalogueAxis, ReadsEveryValueAndAKeyGoesOnToTheNextKeyStep)
{
    const AxisCase &c = GetParam();
    gui = {};
    EMU_SetAxis(INP_THROTTLE, c.value);
    EXPECT_EQ(CHAN_ReadInput(INP_THROTTLE), c.reads);
    EMU_KeyPress('e', "e", false);
    EXPECT_EQ(CHAN_ReadInput(INP_THROTTLE), c.after_up);
    // The up key has replaced the analogue value with a key position, so the value is set again
    // before the down key is tried.
    EMU_SetAxis(INP_THROTTLE, c.value);
    EMU_KeyPress('d', "d", false);
    EXPECT_EQ(CHAN_ReadInput(INP_THROTTLE), c.after_down);
    EXPECT_EQ(CHAN_ReadInput(INP_RUDDER), -10000);   // no other axis moved
}

// Keys move to the next multiple of 2000 in their direction, so 3767 goes to 4000 or 2000, while
// 4000 itself goes a full step either way. The cases -1 and 1 guard against rounding toward zero,
// which would treat both as the centre.
INSTANTIATE_TEST_SUITE_P(Table, AnalogueAxis,
                         testing::Values(AxisCase{3767, 3767, 4000, 2000}, AxisCase{-1, -1, 0, -2000},
                                         AxisCase{1, 1, 2000, 0}, AxisCase{-9999, -9999, -8000, -10000},
                                         AxisCase{9999, 9999, 10000, 8000}, AxisCase{4000, 4000, 6000, 2000},
                                         AxisCase{-10000, -10000, -8000, -10000}, AxisCase{10000, 10000, 10000, 8000},
                                         AxisCase{12000, 10000, 10000, 8000}, AxisCase{-32768, -10000, -8000, -10000}));

TEST_F(Keys, AnalogueValueOnTheKeyGridIsKeptAsItsKeyPosition)
{
    EMU_SetAxis(INP_AUX5, 2000);
    // 2000 is a multiple of the key step and becomes position 2000 / 2000 + 5 = 6. A value off
    // that grid, such as -9998, is kept exactly and carries the EMU_AXIS_ANALOG flag in the same
    // field.
    EXPECT_EQ(gui.aux3, 6);
    EMU_SetAxis(INP_AILERON, -10000);
    EXPECT_EQ(gui.aileron, 0);
    EMU_SetAxis(INP_AILERON, -9998);
    EXPECT_NE(gui.aileron & EMU_AXIS_ANALOG, 0);
    EXPECT_EQ(CHAN_ReadInput(INP_AILERON), -9998);
    // Axis numbers run from 1 to 8, so 0 and 9 are ignored and the last axis keeps its cleared
    // position.
    EMU_SetAxis(0, 5000);
    EMU_SetAxis(9, 5000);
    EXPECT_EQ(CHAN_ReadInput(INP_AUX7), -10000);
}

TEST_F(Keys, DeviceSwitchesAndButtonsActLikeTheirKeys)
{
    // Switches are numbered from 0 for A to 7 for H. A flip adds one to the counter, so two flips
    // select position 2.
    EMU_FlipSwitch(2);          // switch C, as 'v'
    EMU_FlipSwitch(2);
    EXPECT_EQ(CHAN_ReadInput(INP_SWC2), 10000);
    EMU_SetSwitch(0, 1);
    EXPECT_EQ(CHAN_ReadInput(INP_SWA1), 10000);
    EMU_SetSwitch(6, 7);        // clamped to the last of three positions
    EXPECT_EQ(CHAN_ReadInput(INP_SWG2), 10000);
    EMU_SetButton(12, true);
    EXPECT_EQ(ScanButtons(), 1u << 12);
    EMU_SetButton(12, false);
    EMU_SetButton(14, true);    // there is no button 15
    EXPECT_EQ(ScanButtons(), 0u);
}

TEST_F(Keys, RememberedControlsTakeOverTheStartPositionsWhereTheyAreGiven)
{
    Transmitter.mode = MODE_2;
    EmuControls c{};
    c.axis[INP_ELEVATOR - 1] = 3767;   // the mode-2 throttle stick, not at the bottom
    c.axis[INP_AUX6 - 1] = -10000;
    c.sw[0] = 1;
    c.sw[4] = 2;
    // A remembered value counts when its bit is set here. Axis bits and indexes are the input
    // number minus one, switch bits the switch number.
    c.axis_set = (1u << (INP_ELEVATOR - 1)) | (1u << (INP_AUX6 - 1));
    c.sw_set = (1u << 0) | (1u << 4);
    EMU_SetStartControls(&c);
    c.axis[INP_ELEVATOR - 1] = 0;      // a copy is kept
    gui.init = 1;
    CLOCK_ResetWatchdog();
    EXPECT_EQ(CHAN_ReadInput(INP_ELEVATOR), 3767);
    EXPECT_EQ(CHAN_ReadInput(INP_AUX6), -10000);
    EXPECT_EQ(CHAN_ReadInput(INP_SWA1), 10000);
    EXPECT_EQ(CHAN_ReadInput(INP_SWE2), 10000);
    EXPECT_EQ(CHAN_ReadInput(INP_THROTTLE), 0);      // not given: the default
    EXPECT_EQ(CHAN_ReadInput(INP_SWB0), 10000);

    EmuControls now;
    EMU_GetControls(&now);
    // Reading the controls marks all eight axes and all eight switches as given, so the result can
    // be used as start controls as it stands.
    EXPECT_EQ(now.axis_set, 0xFFu);
    EXPECT_EQ(now.sw_set, 0xFFu);
    EXPECT_EQ(now.axis[INP_ELEVATOR - 1], 3767);
    EXPECT_EQ(now.axis[INP_THROTTLE - 1], 0);
    EXPECT_EQ(now.sw[4], 2);

    // Without remembered controls the mode-2 default returns, which puts this stick at the bottom.
    EMU_SetStartControls(nullptr);
    set_stick_positions();
    EXPECT_EQ(CHAN_ReadInput(INP_ELEVATOR), -10000);
}

TEST_F(Keys, SavedSwitchPositionsAreTheSwitchesPositionsNotTheirCounters)
{
    type('v', 4);   // counter 4: position 1 of three
    type('x', 3);   // counter 3: position 1 of two
    EmuControls c;
    EMU_GetControls(&c);
    EXPECT_EQ(c.sw[2], 1);
    EXPECT_EQ(c.sw[0], 1);
    gui = {};
    EMU_PutControls(&c);
    EXPECT_EQ(CHAN_ReadInput(INP_SWC1), 10000);
    EXPECT_EQ(CHAN_ReadInput(INP_SWA1), 10000);
    // The restored counter is 1, the saved position, so one more stroke makes it 2 and selects the
    // last position.
    type('v');      // and the key goes on from there as before
    EXPECT_EQ(CHAN_ReadInput(INP_SWC2), 10000);
}
