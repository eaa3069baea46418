// The key table and the control moves shared by the window and the headless
// host, plus the button scan and touch panel that read the emulator's state.
#include "target/common/emu/keys.h"

#include "config/tx.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/host.h"

// ---------------------------------------------------------------- constants
const u16 keymap[15] = {
    'A', 'Q', 'D', 'E', 'S', 'W', 'F', 'R',
    EMU_KEY_LEFT, EMU_KEY_RIGHT, EMU_KEY_DOWN, EMU_KEY_UP, 0x0D, EMU_KEY_ESCAPE, 0,
};

const char *const emu_shortcuts[NUM_INPUTS] = {
    "r/f", "q/a", "e/d", "w/s", "o/l", "p/;", "t/g", "y/h",
    "x", "x", "c", "c", "v", "v", "v", "z", "z",
    "b", "b", "b", "n", "n", "m", "m", "m", ",", ",",
};

namespace {

// UP and DOWN stop at the ends of the range while CYCLE wraps round, so an axis needs two keys and
// a switch only one.
enum class Move { UP, DOWN, CYCLE };

struct ControlKey {
    char key;
    // A member pointer lets one table serve all these controls: gui.*field is the counter that the
    // key changes.
    int Gui::*field;
    Move move;
};

// Keys without Shift: sticks and knobs step 0..10, switches count modulo 6.
constexpr ControlKey control_keys[] = {
    {'r', &Gui::aileron, Move::UP},  {'f', &Gui::aileron, Move::DOWN},
    {'q', &Gui::elevator, Move::UP}, {'a', &Gui::elevator, Move::DOWN},
    {'e', &Gui::throttle, Move::UP}, {'d', &Gui::throttle, Move::DOWN},
    {'w', &Gui::rudder, Move::UP},   {'s', &Gui::rudder, Move::DOWN},
    {'o', &Gui::aux2, Move::UP},     {'l', &Gui::aux2, Move::DOWN},
    {'p', &Gui::aux3, Move::UP},     {';', &Gui::aux3, Move::DOWN},
    {'t', &Gui::aux4, Move::UP},     {'g', &Gui::aux4, Move::DOWN},
    {'y', &Gui::aux5, Move::UP},     {'h', &Gui::aux5, Move::DOWN},
    {'x', &Gui::rud_dr, Move::CYCLE}, {'c', &Gui::ele_dr, Move::CYCLE},
    {'v', &Gui::ail_dr, Move::CYCLE}, {'z', &Gui::gear, Move::CYCLE},
    {'b', &Gui::mix, Move::CYCLE},    {'n', &Gui::fmod, Move::CYCLE},
    {'m', &Gui::hold, Move::CYCLE},   {',', &Gui::trn, Move::CYCLE},
};

constexpr int POS_MAX = EMU_AXIS_STEPS;
// 6 is the smallest common multiple of 2 and 3, so a counter taken modulo its switch's position
// count stays in step across the wrap: from 5 to 0, a two-way switch goes from 1 to 0 and a
// three-way one from 2 to 0.
constexpr int SWITCH_COUNT = 6;
constexpr s32 KEY_STEP = EMU_AXIS_SPAN / EMU_AXIS_STEPS;   // 2000 on the channel scale

// The axis field of inputs 1..8 and the counter of switches A..H.
constexpr int Gui::*axis_fields[NUM_EMU_AXES] = {
    &Gui::aileron, &Gui::elevator, &Gui::throttle, &Gui::rudder,
    &Gui::aux2,    &Gui::aux3,     &Gui::aux4,     &Gui::aux5,
};
constexpr int Gui::*switch_fields[NUM_EMU_SWITCHES] = {
    &Gui::rud_dr, &Gui::ele_dr, &Gui::ail_dr, &Gui::gear, &Gui::mix, &Gui::fmod, &Gui::hold, &Gui::trn,
};
// Indexed like switch_fields, so the two tables must be changed together.
constexpr int switch_positions[NUM_EMU_SWITCHES] = {2, 2, 3, 2, 3, 2, 3, 2};

EmuControls start_controls;
bool have_start_controls;

struct EmuTouchCalibration {
    s32 xscale, yscale, xoffset, yoffset;
};
// The scales are fixed point with 65536 as 1.0, so these start values leave a touch position
// unchanged.
EmuTouchCalibration calibration = {65536, 65536, 0, 0};

u32 scan_count;

// Tries the event's text first, then the key code. Missing or empty text gives 0, which get_button
// cannot find because 0 ends keymap, so the key code then decides.
int find_button(int key, const char *text, bool shift)
{
    int b = get_button(text ? (u8)text[0] : 0, shift);
    if (b < 0)
        b = get_button(key, shift);
    return b;
}

// Matches on the key code alone, and only the first matching entry acts; a key without an entry
// changes nothing. Letters here are lower case, while those in keymap are upper case, which keeps
// the two sets apart.
void move_control(int key)
{
    for (const ControlKey &c : control_keys) {
        if (c.key != key)
            continue;
        int &v = gui.*c.field;
        if (c.move != Move::CYCLE && (v & EMU_AXIS_ANALOG)) {
            // From an analogue position a key goes to the next key step
            // above or below it.
            int a = v & ~EMU_AXIS_ANALOG;
            // With a = 4500 and KEY_STEP 2000, below is 2 and above is 3, so UP goes to 3 and DOWN
            // to 2. Rounding both the same way would make one direction skip a step. The result
            // carries no analogue flag, so the next key press counts normally.
            int below = a / KEY_STEP;
            int above = (a + KEY_STEP - 1) / KEY_STEP;
            v = c.move == Move::UP ? below + 1 : above - 1;
            v = v < 0 ? 0 : (v > POS_MAX ? POS_MAX : v);
            return;
        }
        switch (c.move) {
        case Move::UP:
            if (v < POS_MAX)
                v++;
            break;
        case Move::DOWN:
            if (v > 0)
                v--;
            break;
        case Move::CYCLE:
            v = (v + 1) % SWITCH_COUNT;
            break;
        }
        return;
    }
}

// A signed 32-bit product that wraps like the hardware's instead of overflowing.
s32 mul32(s32 a, s32 b)
{
    // Unsigned arithmetic wraps by definition, whereas overflow in a signed product is undefined
    // behaviour.
    return (s32)((u32)a * (u32)b);
}

int clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace

// ---------------------------------------------------------------- public functions

int get_button(int key, bool shift)
{
    // With Shift, 'a' (97) becomes 'A' (65) and can match a button. Without it, 97 misses the
    // table, and EMU_KeyPress can pass the key on to move_control.
    if (shift && key > 96)
        key -= 32;
    for (int i = 0; keymap[i]; i++) {
        if (keymap[i] == key)
            return i;
    }
    return -1;
}

void EMU_KeyPress(int key, const char *text, bool shift)
{
    int b = find_button(key, text, shift);
    if (b >= 0) {
        gui.buttons |= 1u << b;
        return;
    }
    if (text && (text[0] == '\\' || text[0] == '\'')) {
        // Only recorded here: PWR_CheckPowerSwitch returns the mark to its caller, and releasing
        // the key does not take it back.
        gui.powerdown = 1;
        return;
    }
    move_control(key);
}

// Only buttons have a held state. Sticks, knobs and switches keep the position that the press gave
// them, so their releases do nothing.
void EMU_KeyRelease(int key, const char *text, bool shift)
{
    int b = find_button(key, text, shift);
    if (b >= 0)
        gui.buttons &= ~(1u << b);
}

// CLOCK_ResetWatchdog calls this once after LCD_Init has set gui.init, so start controls must be
// handed over before that to take part in it.
void set_stick_positions(void)
{
    gui.throttle = 5;
    gui.rudder = 5;
    gui.elevator = 5;
    gui.aileron = 5;
    // The non-centring throttle stick starts at the bottom.
    if (Transmitter.mode == MODE_1 || Transmitter.mode == MODE_3)
        gui.throttle = 0;
    else if (Transmitter.mode == MODE_2 || Transmitter.mode == MODE_4)
        gui.elevator = 0;
    gui.aux2 = gui.aux3 = gui.aux4 = gui.aux5 = gui.aux6 = gui.aux7 = 5;
    // Comes last so that the given positions win over the defaults above; entries not marked as
    // set keep those defaults.
    if (have_start_controls)
        EMU_PutControls(&start_controls);
}

void EMU_SetAxis(int input, s32 value)
{
    if (input < 1 || input > NUM_EMU_AXES)
        return;
    value = clamp(value, CHAN_MIN_VALUE, CHAN_MAX_VALUE);
    s32 a = value - CHAN_MIN_VALUE;
    // One field holds two encodings: a multiple of KEY_STEP is kept as its step number, anything
    // else as the raw offset with a flag. Value 2000 gives a = 12000 and pos 6; value 1000 gives a
    // = 11000, which is stored flagged. Without the flag, move_control would take 11000 for a step
    // far beyond POS_MAX.
    int pos = a % KEY_STEP == 0 ? a / KEY_STEP : (EMU_AXIS_ANALOG | a);
    gui.*axis_fields[input - 1] = pos;   // one store: the tick sees the old or the new position
}

void EMU_FlipSwitch(int sw)
{
    if (sw < 0 || sw >= NUM_EMU_SWITCHES)
        return;
    int &v = gui.*switch_fields[sw];
    v = (v + 1) % SWITCH_COUNT;
}

void EMU_SetSwitch(int sw, int pos)
{
    if (sw < 0 || sw >= NUM_EMU_SWITCHES)
        return;
    // The limit is the switch's own position count, so pos 5 on a two-way switch gives 1.
    gui.*switch_fields[sw] = clamp(pos, 0, switch_positions[sw] - 1);
}

int EMU_SwitchPositions(int sw)
{
    return sw >= 0 && sw < NUM_EMU_SWITCHES ? switch_positions[sw] : 0;
}

void EMU_SetButton(int bit, bool down)
{
    // The subtraction leaves out the terminating 0, so the 15 entries allow bits 0 to 13.
    if (bit < 0 || bit >= (int)(sizeof(keymap) / sizeof(keymap[0])) - 1)
        return;
    if (down)
        gui.buttons |= 1u << bit;
    else
        gui.buttons &= ~(1u << bit);
}

void EMU_GetControls(struct EmuControls *c)
{
    *c = {};
    // Inputs count from 1 and the array from 0; EMU_PutControls applies the same shift on the way
    // back.
    for (int i = 0; i < NUM_EMU_AXES; i++)
        c->axis[i] = CHAN_ReadInput(i + 1);
    for (int i = 0; i < NUM_EMU_SWITCHES; i++) {
        // The counter may be beyond the switch's range: 4 on a three-way switch is position 1. A
        // C++ remainder keeps the sign of the dividend, so a negative one is moved back into
        // range.
        int n = gui.*switch_fields[i] % switch_positions[i];
        c->sw[i] = n < 0 ? n + switch_positions[i] : n;
    }
    c->axis_set = (1u << NUM_EMU_AXES) - 1;
    c->sw_set = (1u << NUM_EMU_SWITCHES) - 1;
}

void EMU_PutControls(const struct EmuControls *c)
{
    for (int i = 0; i < NUM_EMU_AXES; i++) {
        if (c->axis_set & (1u << i))
            EMU_SetAxis(i + 1, c->axis[i]);
    }
    for (int i = 0; i < NUM_EMU_SWITCHES; i++) {
        if (c->sw_set & (1u << i))
            EMU_SetSwitch(i, c->sw[i]);
    }
}

void EMU_SetStartControls(const struct EmuControls *c)
{
    have_start_controls = c != nullptr;
    if (c)
        start_controls = *c;
}

void EMU_TouchPress(int x, int y, int image_ypos)
{
    // Clamped before calibration, so a drag that leaves the image counts as a touch on its nearest
    // edge.
    x = clamp(x, 0, LCD_WIDTH - 1);
    y = clamp(y - image_ypos, 0, LCD_HEIGHT - 1);
    gui.mouse = 1;
    // The scale applies before the offset: with xscale 32768 and xoffset 10, x = 100 gives 50 + 10
    // = 60.
    gui.mousex = (u16)(mul32(x, calibration.xscale) / 65536 + calibration.xoffset);
    gui.mousey = (u16)(mul32(y, calibration.yscale) / 65536 + calibration.yoffset);
}

void EMU_TouchRelease(void)
{
    gui.mouse = 0;
}

u32 ScanButtons(void)
{
    // Counted even when no button is held, because a scan that finds nothing is still a look at
    // the buttons.
    scan_count++;
    return gui.buttons;
}

u32 HOST_ScanCount(void)
{
    return scan_count;
}

void Initialize_ButtonMatrix(void) {}

void SPITouch_Init(void) {}

int SPITouch_IRQ(void)
{
    return gui.mouse;
}

struct touch SPITouch_GetCoords(void)
{
    struct touch t = {};
    t.x = gui.mousex;
    t.y = gui.mousey;
    return t;
}

void SPITouch_Calibrate(s32 xscale, s32 yscale, s32 xoffset, s32 yoffset)
{
    calibration = {xscale, yscale, xoffset, yoffset};
}
