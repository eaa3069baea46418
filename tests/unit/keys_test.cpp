// The emulator key table shared by both hosts: buttons, control moves,
// power keys, start positions and the touch panel.
#include <gtest/gtest.h>

#include "config/tx.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/keys.h"

namespace {
class Keys : public testing::Test {
protected:
    void SetUp() override { gui = {}; }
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
    gui.elevator = 5;
    EMU_KeyPress('a', "a", false);
    EXPECT_EQ(gui.elevator, 4);
    EXPECT_EQ(gui.buttons, 0u);
}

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
    type('e', 11);
    EXPECT_EQ(gui.throttle, 10);
    gui.throttle = 0;
    type('d');
    EXPECT_EQ(gui.throttle, 0);
}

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
    gui.aileron = 9;
    CLOCK_ResetWatchdog();
    EXPECT_EQ(gui.aileron, 9);
}

TEST_F(Keys, TouchIsClampedToTheScreen)
{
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
    SPITouch_Calibrate(32768, 131072, 10, -5);
    EMU_TouchPress(100, 71 + 50, 71);
    struct touch t = SPITouch_GetCoords();
    EXPECT_EQ(t.x, 60);
    EXPECT_EQ(t.y, 95);
    SPITouch_Calibrate(65536, 65536, 0, 0);
}

TEST(KeyTable, ShortcutHintsFollowTheInputs)
{
    EXPECT_STREQ(emu_shortcuts[0], "r/f");
    EXPECT_STREQ(emu_shortcuts[5], "p/;");
    EXPECT_STREQ(emu_shortcuts[14], "v");
    EXPECT_STREQ(emu_shortcuts[26], ",");
    EXPECT_EQ(keymap[12], 0x0D);
    EXPECT_EQ(keymap[14], 0);
}
