#ifndef EMU_INI_H
#define EMU_INI_H
// emulator.ini: the window host's own settings, kept in the data folder next
// to filesystem/ (not inside the transmitter's file system): how the axes and
// buttons of game controllers and joysticks drive the emulated controls, and
// where the sticks, knobs and switches stood at the last exit. The headless
// host never reads or writes it.

#include "common.h"
#include "target/common/emu/keys.h"

#define EMUINI_FILE "emulator.ini"

#define EMU_PAD_AXES 6        // game controller axes: leftx lefty rightx righty lefttrigger righttrigger
#define EMU_PAD_BUTTONS 21    // game controller buttons: a b x y back guide start ... touchpad
#define EMU_JOY_AXES 16       // other joysticks: axis0..axis15
#define EMU_JOY_BUTTONS 32    // other joysticks: button0..button31

// What a device axis or button drives.
enum EmuTargetKind {
    EMU_TARGET_NONE = 0,
    EMU_TARGET_AXIS,       // index: the input 1..8 read from that stick axis or knob
    EMU_TARGET_FUNCTION,   // index: INP_AILERON..INP_RUDDER, placed on a stick by the stick mode
    EMU_TARGET_SWITCH,     // index: switch 0 = A .. 7 = H; each press flips it on one position
    EMU_TARGET_BUTTON,     // index: bit 0..13 of the button mask; held while held
};

struct EmuTarget {
    u8 kind;     // EmuTargetKind
    u8 index;
    u8 invert;   // axes: 1 turns the direction round
};

struct EmuMapping {
    struct EmuTarget pad_axis[EMU_PAD_AXES];
    struct EmuTarget pad_button[EMU_PAD_BUTTONS];
    struct EmuTarget joy_axis[EMU_JOY_AXES];
    struct EmuTarget joy_button[EMU_JOY_BUTTONS];
};

struct EmuSettings {
    struct EmuMapping map;
    struct EmuControls controls;   // positions at the last exit (only those found are marked set)
};

// Game controller axis and button names in the order of their indexes.
extern const char *const emu_pad_axis_names[EMU_PAD_AXES];
extern const char *const emu_pad_button_names[EMU_PAD_BUTTONS];

// The default mapping and no remembered positions.
void EMUINI_Defaults(struct EmuSettings *s);
// Reads path into s, starting from the defaults; a section that is present
// replaces its defaults. Bad lines get a console line and are skipped.
// 1 when the file was read, 0 when it does not exist, -1 when it exists
// but cannot be read (s then holds the defaults).
int EMUINI_Load(const char *path, struct EmuSettings *s);
// Writes the whole file (mapping and positions, with its comments); 1 on success.
int EMUINI_Write(const char *path, const struct EmuSettings *s);
// Replaces the [controls] section of path with c and keeps every other line
// as it is (the whole file with the default mapping when path does not
// exist); the old file stays unless the new one was written completely,
// and a file that cannot be read is left alone. 1 on success.
int EMUINI_SaveControls(const char *path, const struct EmuControls *c);
// Name of a target as the file writes it ("!LEFT_V", "SW C", "Enter", "None"); returns str (16 bytes).
const char *EMUINI_TargetName(char *str, struct EmuTarget t);
// Reads a target name (case, spaces and underscores as the model file treats
// them); 0 when it names nothing.
int EMUINI_ParseTarget(const char *name, struct EmuTarget *t);

#endif
