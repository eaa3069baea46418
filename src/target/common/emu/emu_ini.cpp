// emulator.ini: gamepad and joystick mapping and the remembered control
// positions of the window host. Read with the system's INI reader; the
// positions are saved by rewriting only their own section, so the pilot's
// mapping, comments and layout of the file stay as they were.
#include "target/common/emu/emu_ini.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/ini.h"
#include "config/model.h"
#include "config/save.h"
#include "inputs.h"
#include "misc.h"

// ---------------------------------------------------------------- constants
const char *const emu_pad_axis_names[EMU_PAD_AXES] = {
    "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger",
};
// A name's place is its index in pad_button, and EMUINI_Defaults uses these numbers directly, for
// example 11 to 14 for the d-pad. Reordering the list changes the default mapping.
const char *const emu_pad_button_names[EMU_PAD_BUTTONS] = {
    "a",      "b",      "x",       "y",       "back",     "guide",   "start",
    "leftstick", "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft",
    "dpright", "misc1", "paddle1", "paddle2", "paddle3", "paddle4", "touchpad",
};

namespace {

constexpr const char *SECTION_PAD = "controller";
constexpr const char *SECTION_JOY = "joystick";
constexpr const char *SECTION_CONTROLS = "controls";
// Size of the buffer that EMUINI_TargetName writes to; every caller must provide this many bytes.
constexpr int NAME_LEN = 16;
// Button targets hold a bit number 0..13, one less than the number INPUT_ButtonName takes.
constexpr int NUM_BUTTON_BITS = 14;
constexpr int LINE_LEN = INI_MAX_LINE;

// Names of the [controls] keys: the eight axes by place, then the switches.
constexpr const char *axis_keys[NUM_EMU_AXES] = {
    "RIGHT_H", "LEFT_V", "RIGHT_V", "LEFT_H", "AUX4", "AUX5", "AUX6", "AUX7",
};
constexpr const char *switch_keys[NUM_EMU_SWITCHES] = {
    "SW A", "SW B", "SW C", "SW D", "SW E", "SW F", "SW G", "SW H",
};
// The place in this list plus INP_AILERON is the input number, so the order must match the inputs
// from INP_AILERON to INP_RUDDER.
constexpr const char *function_names[4] = {"AIL", "ELE", "THR", "RUD"};

constexpr const char *file_head =
    "; Corvantis emulator settings, read by the window at start. The window keeps\n"
    "; the control positions in [controls] when it closes; --reset-controls starts\n"
    "; from the defaults instead.\n"
    ";\n"
    "; Each line names what an axis or button drives:\n"
    ";   sticks by place: RIGHT_H LEFT_V RIGHT_V LEFT_H, or by function: AIL ELE THR RUD\n"
    ";     (placed on a stick by the transmitter's stick mode); knobs AUX4 AUX5 AUX6 AUX7;\n"
    ";     a leading ! turns the direction round;\n"
    ";   switches SW A .. SW H: each press flips the switch on by one position;\n"
    ";   buttons TRIMLV- TRIMLV+ TRIMRV- TRIMRV+ TRIMLH- TRIMLH+ TRIMRH- TRIMRH+\n"
    ";     Left Right Down Up Enter Exit: held while held;\n"
    ";   None, or no line: nothing.\n";

constexpr const char *pad_head =
    "; Game controllers, by axis and button name: leftx lefty rightx righty\n"
    "; lefttrigger righttrigger; a b x y back guide start leftstick rightstick\n"
    "; leftshoulder rightshoulder dpup dpdown dpleft dpright misc1 paddle1..paddle4 touchpad.\n";

constexpr const char *joy_head =
    "; Other joysticks, by number from 0: axis0..axis15, button0..button31.\n";

// Written again at each save, because EMUINI_SaveControls drops the old section whole. Comments
// added by hand inside [controls] are therefore lost.
constexpr const char *controls_head = "; Positions at the last exit: sticks and knobs -10000..10000, switches 0, 1 (or 2).\n";

// Handed to load_handler for one load. The flags remember whether a mapping section has already
// delivered a line, so that its defaults are cleared just once.
struct LoadState {
    EmuSettings *s;
    bool pad_seen;
    bool joy_seen;
};

// ---------------------------------------------------------------- private helpers

bool same(const char *a, const char *b)
{
    return mapstrcasecmp(a, b) == 0;
}

// A whole decimal number within lo..hi.
bool parse_int(const char *text, long lo, long hi, long *out)
{
    // strtol would read an empty text as 0 with nothing left over, so it is refused beforehand.
    if (!*text)
        return false;
    char *end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number.
    errno = 0;
    long v = strtol(text, &end, 10);
    // A character left after the digits, as in "12x", also makes the text invalid. On failure out
    // is not written.
    if (errno || *end || v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

// Index of name in names (as the file compares names), or -1.
int find_name(const char *name, const char *const *names, int count)
{
    for (int i = 0; i < count; i++) {
        if (same(name, names[i]))
            return i;
    }
    return -1;
}

// "axis3" / "button12" with a number below count, or -1.
int numbered(const char *name, const char *prefix, int count)
{
    // With count 16, "axis3" gives 3, while "axis16" is out of range and a bare "axis" has an
    // empty number, so both give -1.
    size_t n = strlen(prefix);
    if (strncasecmp(name, prefix, n) != 0)
        return -1;
    long v;
    return parse_int(name + n, 0, count - 1, &v) ? (int)v : -1;
}

void set_target(EmuTarget *t, u8 kind, u8 index, u8 invert = 0)
{
    t->kind = kind;
    t->index = index;
    t->invert = invert;
}

bool map_line(EmuTarget *slot, const char *section, const char *value)
{
    // Parsed into a local first, so a value that cannot be read leaves the slot as it was.
    EmuTarget t;
    if (!EMUINI_ParseTarget(value, &t)) {
        tfp_printf("%s: %s: Could not parse control %s\n", EMUINI_FILE, section, value);
        return false;
    }
    *slot = t;
    return true;
}

// Stores a position together with its bit in axis_set or sw_set, which marks it as known;
// write_controls writes only marked entries. A value out of range is refused, not clamped, and
// changes neither.
bool controls_line(EmuControls *c, const char *name, const char *value)
{
    long v;
    int i = find_name(name, axis_keys, NUM_EMU_AXES);
    if (i >= 0) {
        if (!parse_int(value, CHAN_MIN_VALUE, CHAN_MAX_VALUE, &v)) {
            tfp_printf("%s: %s: Could not parse position %s=%s\n", EMUINI_FILE, SECTION_CONTROLS, name, value);
            return false;
        }
        c->axis[i] = (s32)v;
        c->axis_set |= 1u << i;
        return true;
    }
    i = find_name(name, switch_keys, NUM_EMU_SWITCHES);
    if (i >= 0) {
        // The limit depends on the switch: one with three positions takes 0..2, one with two takes
        // 0..1.
        if (!parse_int(value, 0, EMU_SwitchPositions(i) - 1, &v)) {
            tfp_printf("%s: %s: Could not parse position %s=%s\n", EMUINI_FILE, SECTION_CONTROLS, name, value);
            return false;
        }
        c->sw[i] = (int)v;
        c->sw_set |= 1u << i;
        return true;
    }
    tfp_printf("%s: %s: Unknown key: %s\n", EMUINI_FILE, SECTION_CONTROLS, name);
    return false;
}

// Called by the INI reader for each name and value. Returns 1 for a line that was used and 0 after
// printing why it was not; EMUINI_Load does not look at the reader's result, so a bad line does
// not make the load fail.
int load_handler(void *user, const char *section, const char *name, const char *value)
{
    LoadState *st = static_cast<LoadState *>(user);
    EmuMapping &m = st->s->map;
    if (same(section, SECTION_PAD)) {
        // Cleared at the first line only, or each line would wipe the ones before it. A section
        // that delivers no line keeps its defaults, and so does the controller mapping when the
        // file only has [joystick].
        if (!st->pad_seen) {
            // The file's section replaces the default controller mapping.
            memset(m.pad_axis, 0, sizeof(m.pad_axis));
            memset(m.pad_button, 0, sizeof(m.pad_button));
            st->pad_seen = true;
        }
        int i = find_name(name, emu_pad_axis_names, EMU_PAD_AXES);
        if (i >= 0)
            return map_line(&m.pad_axis[i], section, value);
        i = find_name(name, emu_pad_button_names, EMU_PAD_BUTTONS);
        if (i >= 0)
            return map_line(&m.pad_button[i], section, value);
    } else if (same(section, SECTION_JOY)) {
        // The same one-time clearing as for the controller, kept separate so that each section
        // replaces only its own defaults.
        if (!st->joy_seen) {
            memset(m.joy_axis, 0, sizeof(m.joy_axis));
            memset(m.joy_button, 0, sizeof(m.joy_button));
            st->joy_seen = true;
        }
        int i = numbered(name, "axis", EMU_JOY_AXES);
        if (i >= 0)
            return map_line(&m.joy_axis[i], section, value);
        i = numbered(name, "button", EMU_JOY_BUTTONS);
        if (i >= 0)
            return map_line(&m.joy_button[i], section, value);
    } else if (same(section, SECTION_CONTROLS)) {
        return controls_line(&st->s->controls, name, value);
    } else {
        tfp_printf("%s: Unknown section: %s\n", EMUINI_FILE, section);
        return 0;
    }
    tfp_printf("%s: %s: Unknown key: %s\n", EMUINI_FILE, section, name);
    return 0;
}

// Targets of kind none are left out. That reads back correctly because a section in the file
// replaces the defaults, so a missing line means nothing is mapped.
void write_target(FILE *f, const char *key, EmuTarget t)
{
    char name[NAME_LEN];
    if (t.kind != EMU_TARGET_NONE)
        fprintf(f, "%s=%s\n", key, EMUINI_TargetName(name, t));
}

// Starts directly with the header, so the caller must have ended the line before it.
void write_controls(FILE *f, const EmuControls *c)
{
    fprintf(f, "[%s]\n%s", SECTION_CONTROLS, controls_head);
    for (int i = 0; i < NUM_EMU_AXES; i++) {
        if (c->axis_set & (1u << i))
            fprintf(f, "%s=%d\n", axis_keys[i], (int)c->axis[i]);
    }
    for (int i = 0; i < NUM_EMU_SWITCHES; i++) {
        if (c->sw_set & (1u << i))
            fprintf(f, "%s=%d\n", switch_keys[i], c->sw[i]);
    }
}

// Produces a complete new file; every comment in it comes from the fixed head texts.
void write_all(FILE *f, const EmuSettings *s)
{
    char key[NAME_LEN];
    fprintf(f, "%s\n[%s]\n%s", file_head, SECTION_PAD, pad_head);
    for (int i = 0; i < EMU_PAD_AXES; i++)
        write_target(f, emu_pad_axis_names[i], s->map.pad_axis[i]);
    for (int i = 0; i < EMU_PAD_BUTTONS; i++)
        write_target(f, emu_pad_button_names[i], s->map.pad_button[i]);
    fprintf(f, "\n[%s]\n%s", SECTION_JOY, joy_head);
    for (int i = 0; i < EMU_JOY_AXES; i++) {
        snprintf(key, sizeof(key), "axis%d", i);
        write_target(f, key, s->map.joy_axis[i]);
    }
    for (int i = 0; i < EMU_JOY_BUTTONS; i++) {
        snprintf(key, sizeof(key), "button%d", i);
        write_target(f, key, s->map.joy_button[i]);
    }
    fprintf(f, "\n");
    write_controls(f, &s->controls);
}

// Writes a file through a temporary one in the same folder, renamed over
// path only when everything reached the disk.
class SafeWrite {
public:
    // If the temporary file cannot be created, file() returns null, which callers must check
    // before writing.
    explicit SafeWrite(const char *path)
    {
        strlcpy(path_, path, sizeof(path_));
        // tmp_ is 8 bytes longer than path_, enough for ".tmp" and its terminator after the
        // longest path.
        snprintf(tmp_, sizeof(tmp_), "%s.tmp", path);
        f_ = CONFIG_CreateNewFile(tmp_);
    }
    ~SafeWrite()
    {
        // f_ is still set only when commit was not called. Leaving early therefore discards the
        // temporary file and keeps the old one in place.
        if (f_) {
            fclose(f_);
            unlink(tmp_);
        }
    }
    FILE *file() { return f_; }
    bool commit()
    {
        if (!f_)
            return false;
        // The order matters: fflush hands the buffered text to the system, then fsync puts it on
        // disk. Renaming before that could leave a cut file under the real name after a crash.
        bool ok = !ferror(f_) && fflush(f_) == 0 && fsync(fileno(f_)) == 0;
        // fclose comes first in the expression so that the file is closed even when an earlier
        // step failed.
        ok = fclose(f_) == 0 && ok;
        // Keeps the destructor from closing the file a second time.
        f_ = nullptr;
        if (ok && rename(tmp_, path_) == 0)
            return true;
        unlink(tmp_);
        return false;
    }

private:
    FILE *f_ = nullptr;
    char path_[PATH_MAX];
    char tmp_[PATH_MAX + 8];
};

// Whether a line (leading whitespace skipped) is a section header, and
// whether that section is [controls].
bool section_header(const char *line, bool *is_controls)
{
    while (*line == ' ' || *line == '\t')
        line++;
    if (*line != '[')
        return false;
    // A line without the closing bracket is ordinary text; is_controls is written only when the
    // result is true.
    const char *end = strchr(line, ']');
    if (!end)
        return false;
    char name[INI_MAX_SECTION];
    // The length between the brackets: for "[controls]" the closing one is at offset 9, which
    // gives 8 characters.
    size_t n = (size_t)(end - line - 1);
    if (n >= sizeof(name))
        n = sizeof(name) - 1;
    memcpy(name, line + 1, n);
    name[n] = 0;
    *is_controls = same(name, SECTION_CONTROLS);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- public functions

void EMUINI_Defaults(struct EmuSettings *s)
{
    *s = {};
    EmuMapping &m = s->map;
    // A game controller's sticks are the transmitter's sticks; the stick
    // mode decides what they do. Pushing a stick away reads as up.
    set_target(&m.pad_axis[0], EMU_TARGET_AXIS, INP_RUDDER);
    set_target(&m.pad_axis[1], EMU_TARGET_AXIS, INP_ELEVATOR, 1);
    set_target(&m.pad_axis[2], EMU_TARGET_AXIS, INP_AILERON);
    set_target(&m.pad_axis[3], EMU_TARGET_AXIS, INP_THROTTLE, 1);
    set_target(&m.pad_axis[4], EMU_TARGET_AXIS, INP_AUX4);
    set_target(&m.pad_axis[5], EMU_TARGET_AXIS, INP_AUX5);
    // Pairs of button index and switch number: a, b, x, y flip SW A to SW D, the shoulder buttons
    // SW E and SW F, back SW G and start SW H.
    const u8 pad_switches[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {9, 4}, {10, 5}, {4, 6}, {6, 7}};
    for (const auto &p : pad_switches)
        set_target(&m.pad_button[p[0]], EMU_TARGET_SWITCH, p[1]);
    // The d-pad moves through the pages like the arrow keys.
    set_target(&m.pad_button[11], EMU_TARGET_BUTTON, BUT_UP - 1);
    // BUT_ numbers count from 1 and target indices from 0, hence the minus 1.
    set_target(&m.pad_button[12], EMU_TARGET_BUTTON, BUT_DOWN - 1);
    set_target(&m.pad_button[13], EMU_TARGET_BUTTON, BUT_LEFT - 1);
    set_target(&m.pad_button[14], EMU_TARGET_BUTTON, BUT_RIGHT - 1);
    // Flight sticks and RC simulator cables list their axes by function.
    set_target(&m.joy_axis[0], EMU_TARGET_FUNCTION, INP_AILERON);
    set_target(&m.joy_axis[1], EMU_TARGET_FUNCTION, INP_ELEVATOR, 1);
    set_target(&m.joy_axis[2], EMU_TARGET_FUNCTION, INP_THROTTLE);
    set_target(&m.joy_axis[3], EMU_TARGET_FUNCTION, INP_RUDDER);
    // Joystick axes 4..7 drive the four knobs in order, which relies on the inputs from INP_AUX4
    // on being consecutive.
    for (int i = 0; i < 4; i++)
        set_target(&m.joy_axis[4 + i], EMU_TARGET_AXIS, (u8)(INP_AUX4 + i));
    for (int i = 0; i < NUM_EMU_SWITCHES; i++)
        set_target(&m.joy_button[i], EMU_TARGET_SWITCH, (u8)i);
}

// Returns 1 when the file was read, 0 when there is none and -1 when it exists but cannot be
// opened. In the last two cases s holds the defaults.
int EMUINI_Load(const char *path, struct EmuSettings *s)
{
    // Must come before parsing: the file only overrides what it names, and the handler clears
    // these defaults section by section.
    EMUINI_Defaults(s);
    FILE *f = fopen(path, "r");
    if (!f)
        return errno == ENOENT ? 0 : -1;
    LoadState st = {s, false, false};
    ini_parse_file(f, load_handler, &st);
    fclose(f);
    return 1;
}

// Replaces the whole file, hand-written comments included, so EMUINI_SaveControls uses it only
// when no file exists yet. Returns non-zero on success.
int EMUINI_Write(const char *path, const struct EmuSettings *s)
{
    SafeWrite w(path);
    if (!w.file())
        return 0;
    write_all(w.file(), s);
    return w.commit();
}

// Copies the old file line by line into a temporary one, swapping in the new [controls] section on
// the way. Returns 0 on failure, with the old file left in place.
int EMUINI_SaveControls(const char *path, const struct EmuControls *c)
{
    FILE *in = fopen(path, "r");
    // A file that exists but cannot be opened must not be taken for a missing one, or the pilot's
    // mapping would be replaced by the defaults.
    if (!in && errno != ENOENT)
        return 0;
    if (!in) {
        EmuSettings s;
        EMUINI_Defaults(&s);
        s.controls = *c;
        return EMUINI_Write(path, &s);
    }
    SafeWrite w(path);
    if (!w.file()) {
        fclose(in);
        return 0;
    }
    FILE *out = w.file();
    char line[LINE_LEN];
    // fgets hands over a very long line in pieces. Only a piece that begins a line may count as a
    // header, so a [ in the middle of a long line does not start a section.
    bool at_line_start = true;
    bool skipping = false;
    bool written = false;
    bool ends_in_newline = true;
    while (fgets(line, sizeof(line), in)) {
        bool is_controls = false;
        if (at_line_start && section_header(line, &is_controls)) {
            // Each header decides anew: [controls] starts the skipping and any other section ends
            // it. A second [controls] section is dropped as well, since written is already true by
            // then.
            skipping = is_controls;
            if (is_controls && !written) {
                // The new positions take the place of the first [controls] section.
                write_controls(out, c);
                fputs("\n", out);
                written = true;
            }
        }
        size_t n = strlen(line);
        at_line_start = n > 0 && line[n - 1] == '\n';
        if (!skipping) {
            fputs(line, out);
            ends_in_newline = at_line_start;
        }
    }
    // After a read error the copy is incomplete, so the function returns without commit and the
    // destructor of w removes the temporary file.
    bool read_ok = !ferror(in);
    fclose(in);
    if (!read_ok)
        return 0;
    if (!written) {
        // If the last line had no newline, the first one ends it and the second leaves a blank
        // line before the new section.
        fputs(ends_in_newline ? "\n" : "\n\n", out);
        write_controls(out, c);
    }
    return w.commit();
}

// Writes the name EMUINI_ParseTarget reads back: an axis target with index 2 and invert set gives
// "!LEFT_V". An unknown kind or an index out of range gives "None". str must hold NAME_LEN bytes
// and is also the return value.
const char *EMUINI_TargetName(char *str, struct EmuTarget t)
{
    const char *prefix = t.invert ? "!" : "";
    switch (t.kind) {
    case EMU_TARGET_AXIS:
        if (t.index >= 1 && t.index <= NUM_EMU_AXES) {
            snprintf(str, NAME_LEN, "%s%s", prefix, axis_keys[t.index - 1]);
            return str;
        }
        break;
    case EMU_TARGET_FUNCTION:
        if (t.index >= INP_AILERON && t.index <= INP_RUDDER) {
            snprintf(str, NAME_LEN, "%s%s", prefix, function_names[t.index - 1]);
            return str;
        }
        break;
    case EMU_TARGET_SWITCH:
        // Switch and button indices count from 0, unlike the axis and function ones. The prefix is
        // not used for either, as they have no direction.
        if (t.index < NUM_EMU_SWITCHES) {
            strlcpy(str, switch_keys[t.index], NAME_LEN);
            return str;
        }
        break;
    case EMU_TARGET_BUTTON:
        if (t.index < NUM_BUTTON_BITS) {
            strlcpy(str, INPUT_ButtonName(t.index + 1), NAME_LEN);
            return str;
        }
        break;
    default:
        break;
    }
    strlcpy(str, "None", NAME_LEN);
    return str;
}

// Returns 1 with t filled, or 0 with t untouched. Names are tried as stick or knob, function,
// none, switch and button, in that order.
int EMUINI_ParseTarget(const char *name, struct EmuTarget *t)
{
    u8 invert = 0;
    if (name[0] == '!') {
        invert = 1;
        name++;
    }
    int i = find_name(name, axis_keys, NUM_EMU_AXES);
    if (i >= 0) {
        // Inputs are numbered from 1 and the key list from 0: "LEFT_V" is found at 1 and stored as
        // 2.
        set_target(t, EMU_TARGET_AXIS, (u8)(i + 1), invert);
        return 1;
    }
    i = find_name(name, function_names, 4);
    if (i >= 0) {
        set_target(t, EMU_TARGET_FUNCTION, (u8)(INP_AILERON + i), invert);
        return 1;
    }
    if (invert)
        return 0;   // only sticks and knobs have a direction
    // An explicit "None" is a valid target, so it returns 1 and prints no message in map_line.
    if (same(name, "None")) {
        set_target(t, EMU_TARGET_NONE, 0);
        return 1;
    }
    i = find_name(name, switch_keys, NUM_EMU_SWITCHES);
    if (i >= 0) {
        set_target(t, EMU_TARGET_SWITCH, (u8)i);
        return 1;
    }
    // The names come from INPUT_ButtonName in both directions, so what EMUINI_TargetName writes
    // for a button is what is compared here.
    for (int b = 0; b < NUM_BUTTON_BITS; b++) {
        if (same(name, INPUT_ButtonName(b + 1))) {
            set_target(t, EMU_TARGET_BUTTON, (u8)b);
            return 1;
        }
    }
    return 0;
}
