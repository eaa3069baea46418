// Game controllers and joysticks through SDL: device arrival and departure,
// axis and button events, and the mapping of emulator.ini onto the
// emulated controls. Runs on the main thread only.
#include "target/common/emu/sdl/gamepad.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "target.h"
#include "target/common/emu/keys.h"

// ---------------------------------------------------------------- constants
namespace {

static_assert(SDL_CONTROLLER_AXIS_MAX == EMU_PAD_AXES, "one name per game controller axis");
static_assert(SDL_CONTROLLER_BUTTON_MAX == EMU_PAD_BUTTONS, "one name per game controller button");

constexpr u32 POLL_MS_ACTIVE = 10;         // 100 readings a second while a device is in use
constexpr u32 POLL_MS_STILL = 50;          // a device left alone: its first move is seen within 50 ms
constexpr u32 POLL_MS_IDLE = 500;          // looking for a device being plugged in
constexpr u32 STILL_AFTER_MS = 1000;       // in use until it has not moved for a second
constexpr int NAME_LEN = 64;
constexpr int EVENT_BATCH = 64;
constexpr s32 SDL_AXIS_MAX = 32767;
constexpr s32 SWITCH_THIRD = CHAN_MAX_VALUE / 3;

// ---------------------------------------------------------------- types

struct Device {
    SDL_JoystickID id;           // -1: slot free
    SDL_GameController *pad;     // set for a game controller
    SDL_Joystick *joy;           // set for any other joystick
    char name[NAME_LEN];
    Sint16 last[EMU_JOY_AXES];   // last reading of each axis
    u32 held;                    // button mask bits this device holds down
};

// ---------------------------------------------------------------- module state
bool started;
int changes;             // made by the poll running
u32 last_change_ms;      // clock time of the last change a device made
EmuMapping mapping;
Device devices[GAMEPAD_MAX_DEVICES];
int open_count;

// ---------------------------------------------------------------- private helpers

Device *find(SDL_JoystickID id)
{
    for (Device &d : devices) {
        if (d.id == id && d.id >= 0)
            return &d;
    }
    return nullptr;
}

bool attached(const Device &d)
{
    return d.pad ? SDL_GameControllerGetAttached(d.pad) : SDL_JoystickGetAttached(d.joy);
}

// An axis on the channel scale drives its target.
void drive_axis(const EmuTarget &t, s32 v)
{
    if (t.invert)
        v = -v;
    switch (t.kind) {
    case EMU_TARGET_AXIS:
        EMU_SetAxis(t.index, v);
        break;
    case EMU_TARGET_FUNCTION:
        // The stick that has this function in the current stick mode.
        EMU_SetAxis(MIXER_MapChannel(t.index), v);
        break;
    case EMU_TARGET_SWITCH: {
        // A switch on an axis (as RC simulator cables send them) follows the
        // axis: low half / high half, or thirds for three positions.
        int pos = EMU_SwitchPositions(t.index) == 3 ? (v < -SWITCH_THIRD ? 0 : (v > SWITCH_THIRD ? 2 : 1))
                                                     : (v > 0 ? 1 : 0);
        EMU_SetSwitch(t.index, pos);
        break;
    }
    default:
        break;
    }
}

void drive_button(Device &d, const EmuTarget &t, bool down)
{
    switch (t.kind) {
    case EMU_TARGET_SWITCH:
        if (down)
            EMU_FlipSwitch(t.index);
        break;
    case EMU_TARGET_BUTTON:
        EMU_SetButton(t.index, down);
        if (down)
            d.held |= 1u << t.index;
        else
            d.held &= ~(1u << t.index);
        break;
    default:
        break;
    }
}

void axis_moved(Device &d, int axis, Sint16 raw)
{
    int count = d.pad ? EMU_PAD_AXES : EMU_JOY_AXES;
    // Departing devices report their axes centred: their controls stay put.
    if (axis < 0 || axis >= count || raw == d.last[axis] || !attached(d))
        return;
    d.last[axis] = raw;
    changes++;
    bool trigger = d.pad && (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    const EmuTarget &t = d.pad ? mapping.pad_axis[axis] : mapping.joy_axis[axis];
    drive_axis(t, GAMEPAD_AxisValue(raw, trigger));
}

void button_changed(Device &d, int button, bool down)
{
    int count = d.pad ? EMU_PAD_BUTTONS : EMU_JOY_BUTTONS;
    if (button < 0 || button >= count || (down && !attached(d)))
        return;
    changes++;
    drive_button(d, d.pad ? mapping.pad_button[button] : mapping.joy_button[button], down);
}

void open_device(int index)
{
    Device *slot = nullptr;
    for (Device &d : devices) {
        if (d.id < 0) {
            slot = &d;
            break;
        }
    }
    const char *name = SDL_JoystickNameForIndex(index);
    if (!name)
        name = "unnamed";
    if (!slot) {
        tfp_printf("Gamepad ignored: %s (at most %d at a time)\n", name, GAMEPAD_MAX_DEVICES);
        return;
    }
    Device d = {};
    if (SDL_IsGameController(index)) {
        d.pad = SDL_GameControllerOpen(index);
        if (d.pad)
            d.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(d.pad));
    } else {
        d.joy = SDL_JoystickOpen(index);
        if (d.joy)
            d.id = SDL_JoystickInstanceID(d.joy);
    }
    if (!d.pad && !d.joy) {
        tfp_printf("Gamepad failed: %s: %s\n", name, SDL_GetError());
        return;
    }
    if (find(d.id)) {   // already open (a device announced twice)
        if (d.pad)
            SDL_GameControllerClose(d.pad);
        else
            SDL_JoystickClose(d.joy);
        return;
    }
    strlcpy(d.name, name, sizeof(d.name));
    // Axes count as moved only when they leave where they rest now, so a
    // device plugged in does not pull the controls to its resting positions.
    for (int a = 0; a < EMU_JOY_AXES; a++) {
        if (d.pad)
            d.last[a] = a < EMU_PAD_AXES ? SDL_GameControllerGetAxis(d.pad, (SDL_GameControllerAxis)a) : 0;
        else
            d.last[a] = a < SDL_JoystickNumAxes(d.joy) ? SDL_JoystickGetAxis(d.joy, a) : 0;
    }
    *slot = d;
    open_count++;
    changes++;
    tfp_printf("Gamepad connected: %s (%s)\n", d.name, d.pad ? "game controller" : "joystick");
}

void close_device(Device &d, bool announce)
{
    // Buttons it held are let go; sticks, knobs and switches stay where they are.
    for (int b = 0; b < 32; b++) {
        if (d.held & (1u << b))
            EMU_SetButton(b, false);
    }
    if (announce)
        tfp_printf("Gamepad disconnected: %s\n", d.name);
    if (d.pad)
        SDL_GameControllerClose(d.pad);
    else if (d.joy)
        SDL_JoystickClose(d.joy);
    d = Device{};
    d.id = -1;
    open_count--;
    changes++;
}

void handle(const SDL_Event &e)
{
    Device *d;
    switch (e.type) {
    case SDL_JOYDEVICEADDED:
        open_device(e.jdevice.which);
        break;
    case SDL_JOYDEVICEREMOVED:
        if ((d = find(e.jdevice.which)))
            close_device(*d, true);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if ((d = find(e.caxis.which)) && d->pad)
            axis_moved(*d, e.caxis.axis, e.caxis.value);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if ((d = find(e.cbutton.which)) && d->pad)
            button_changed(*d, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_JOYAXISMOTION:
        if ((d = find(e.jaxis.which)) && !d->pad)
            axis_moved(*d, e.jaxis.axis, e.jaxis.value);
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if ((d = find(e.jbutton.which)) && !d->pad)
            button_changed(*d, e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
        break;
    default:
        break;
    }
}

}  // namespace

// ---------------------------------------------------------------- public functions

s32 GAMEPAD_AxisValue(int raw, bool trigger)
{
    s32 v = trigger ? raw * (CHAN_MAX_VALUE - CHAN_MIN_VALUE) / SDL_AXIS_MAX + CHAN_MIN_VALUE
                    : raw * CHAN_MAX_VALUE / SDL_AXIS_MAX;
    return v < CHAN_MIN_VALUE ? CHAN_MIN_VALUE : (v > CHAN_MAX_VALUE ? CHAN_MAX_VALUE : v);
}

int GAMEPAD_Init(const struct EmuMapping *map)
{
    GAMEPAD_Close();
    mapping = *map;
    for (Device &d : devices) {
        d = Device{};
        d.id = -1;
    }
    open_count = 0;
    // The emulator keeps its own signal handling; devices are read whether
    // or not the window has the focus.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
        tfp_printf("Gamepad support off: %s\n", SDL_GetError());
        return 0;
    }
    SDL_JoystickEventState(SDL_ENABLE);
    SDL_GameControllerEventState(SDL_ENABLE);
    started = true;
    return 1;
}

int GAMEPAD_Poll(void)
{
    if (!started)
        return 0;
    changes = 0;
    SDL_PumpEvents();
    SDL_Event batch[EVENT_BATCH];
    int n;
    while ((n = SDL_PeepEvents(batch, EVENT_BATCH, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
        for (int i = 0; i < n; i++)
            handle(batch[i]);
    }
    if (changes)
        last_change_ms = CLOCK_getms();
    return changes;
}

int GAMEPAD_Count(void)
{
    return open_count;
}

u32 GAMEPAD_PollInterval(void)
{
    if (open_count == 0)
        return POLL_MS_IDLE;
    return CLOCK_getms() - last_change_ms < STILL_AFTER_MS ? POLL_MS_ACTIVE : POLL_MS_STILL;
}

int GAMEPAD_AttachVirtual(void)
{
    if (!started)
        return -1;
    return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                     SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1, 0);
}

void GAMEPAD_Close(void)
{
    if (!started)
        return;
    for (Device &d : devices) {
        if (d.id >= 0)
            close_device(d, false);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
    SDL_Quit();
    started = false;
}
