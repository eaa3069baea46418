// The emulator's entry: reads the options, picks the host and starts the
// firmware. Run with --help for the options and the keys.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/tx.h"
#include "mainloop.h"
#include "misc.h"
#include "target.h"
#include "target/common/emu/data_folder.h"
#include "target/common/emu/emu_clock.h"
#include "target/common/emu/fltk/fltk_host.h"
#include "target/common/emu/host.h"
#include "target/common/emu/radio_bus.h"
#include "target/common/emu/sound.h"
#include "target/headless/headless.h"

namespace {

// The upper limit is tied to two other places: HELP spells out 1..255 as text, and main casts the
// number to u8 for CONFIG_SetStartModel, so a larger limit would need both changed.
constexpr int MAX_MODEL = 255;

// Filled by parse and checked by main, which also refuses combinations that do not fit together.
// The strings point into argv and are not copied; null means the option was not given.
struct Options {
    bool help = false;
    bool headless = false;
    // Takes precedence over tick_clock when both are given, because main tests it first.
    bool manual_clock = false;
    bool tick_clock = false;
    // 0 means no --model was given; parse_model refuses 0, so the two cases cannot be confused.
    int model = 0;
    const char *data = nullptr;
    const char *script = nullptr;
    const char *radio_log = nullptr;
    const char *sound_log = nullptr;
    // Kept as text until main converts it, so that an absent option stays distinct from a bad
    // number and the message can quote what was typed.
    const char *zoom = nullptr;
    bool reset_controls = false;
    bool log_touch = false;
    bool virtual_gamepad = false;
    bool print_layout = false;
};

// The name console lines start with: the installed command's, or the build target's.
const char *prog = "emu_at9";

// The usage lines after "usage: <prog> ", each indented under the first.
const char *const USAGE[] = {
    "[--headless] [--data DIR] [--model N] [--script FILE] [--radio-log FILE]",
    "[--sound-log FILE] [--manual-clock] [--tick-clock] [--zoom N] [--reset-controls]",
    "[--log-touch] [--virtual-gamepad] [--print-layout] [--help]",
};

const char HELP[] =
    "\n"
    "The Corvantis firmware on an emulated AT9 transmitter.\n"
    "\n"
    "  --headless         no window and no audio; the screen is kept in memory\n"
    "  --data DIR         the folder that holds filesystem/at9 (default: the current folder;\n"
    "                     installed: $CORVANTIS_DATA or ~/.local/share/corvantis, where the\n"
    "                     shipped files the folder lacks are copied in)\n"
    "  --model N          start with model N (1..255) as if tx.ini named it; tx.ini is left as it is\n"
    "  --script FILE      (headless) run a script of commands, one a line: key K, down K, up K,\n"
    "                     wait MS, screenshot FILE, channels, inputs, page, objects, touch X Y,\n"
    "                     touch-down X Y, touch-up, telemetry ID VALUE, telemetry gps FIELD VALUE,\n"
    "                     ppm PW1 .. PWn (a trainer student's frame, 1 to 8 pulse widths in us),\n"
    "                     ppm off, power-off\n"
    "  --radio-log FILE   write every transaction on the emulated radio bus to FILE\n"
    "  --sound-log FILE   write every tone the buzzer starts to FILE\n"
    "  --manual-clock     (headless, for tests) time passes only while the script waits\n"
    "  --tick-clock       wake the timer thread every millisecond, as the transmitter's timer\n"
    "                     interrupt does, instead of only when something is due (the same ticks\n"
    "                     at the same times; for comparison, and a fallback)\n"
    "  --zoom N           (window) every screen pixel as N x N window pixels, 1 to 4\n"
    "  --reset-controls   (window) start with the controls in their default positions\n"
    "  --log-touch        (window) print each press of the touch panel (the mouse)\n"
    "  --virtual-gamepad  (window) plug in a virtual game controller that holds still, to try or\n"
    "                     measure the gamepad path without a device\n"
    "  --print-layout     (window) once shown, print 'layout: <name> <x> <y> <w> <h>' for the\n"
    "                     screen and every control, in window pixels (again after a zoom change)\n"
    "  --help             this text\n"
    "\n"
    "Keys of the window:\n"
    "  Shift+A/Q Shift+D/E Shift+S/W Shift+F/R   trims (left vertical, right vertical,\n"
    "                                            left horizontal, right horizontal) - / +\n"
    "  Left Right Up Down Return Escape          the navigation buttons; Return is Enter, Escape is Exit\n"
    "  r/f q/a e/d w/s                           right H, left V, right V, left H stick up / down\n"
    "  o/l p/; t/g y/h                           knobs AUX4..AUX7 up / down\n"
    "  x c v z b n m ,                           switches A..H (each press moves to the next position)\n"
    "  \\ or '                                    switch off: saves what changed and exits\n"
    "  F12                                       screenshot into the data folder\n"
    "  F2, F3                                    telemetry panel, trainer panel\n"
    "  Ctrl+plus, Ctrl+minus                     zoom in and out\n"
    "Hold Return while starting for USB mode. Radio protocols run 1000 times slower than on air;\n"
    "--manual-clock runs them as fast as the machine allows.\n";

// Prints the first usage line after the program name and the others under it. The indent is
// measured from the real prefix, so it follows whichever name prog holds: "usage: emu_at9 " gives
// 15 spaces, "usage: corvantis " gives 17.
void usage()
{
    char indent[32];
    tfp_snprintf(indent, sizeof(indent), "usage: %s ", prog);
    // Overwrites only the characters before the terminator, so the string keeps its length and
    // becomes pure blanks.
    memset(indent, ' ', strlen(indent));
    tfp_printf("usage: %s %s\n", prog, USAGE[0]);
    for (size_t i = 1; i < sizeof(USAGE) / sizeof(USAGE[0]); i++)
        tfp_printf("%s%s\n", indent, USAGE[i]);
}

// Accepts a decimal number from 1 to MAX_MODEL with nothing after it; on failure *model is left
// untouched.
bool parse_model(const char *text, int *model)
{
    char *end = nullptr;
    long n = strtol(text, &end, 10);
    // An empty text is caught by the first test, trailing characters as in "12x" by the second. A
    // number too big for long is clamped by strtol to LONG_MAX and so fails the range test.
    if (!*text || *end || n < 1 || n > MAX_MODEL)
        return false;
    *model = (int)n;
    return true;
}

// Walks the arguments once, setting flags directly and letting options with a value share one step
// at the end of the loop. Returns false after printing the reason at the first bad argument. A
// repeated option keeps its last value.
bool parse(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        // Where the next argument is to be stored; it stays null for plain flags, which take no
        // value.
        const char **value = nullptr;
        // Holds the text of --model for this round only, since the option ends up as a number and
        // not as a string in Options.
        const char *model = nullptr;
        if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0)
            o.help = true;
        else if (strcmp(a, "--headless") == 0)
            o.headless = true;
        else if (strcmp(a, "--manual-clock") == 0)
            o.manual_clock = true;
        else if (strcmp(a, "--tick-clock") == 0)
            o.tick_clock = true;
        else if (strcmp(a, "--data") == 0)
            value = &o.data;
        else if (strcmp(a, "--model") == 0)
            value = &model;
        else if (strcmp(a, "--script") == 0)
            value = &o.script;
        else if (strcmp(a, "--radio-log") == 0)
            value = &o.radio_log;
        else if (strcmp(a, "--sound-log") == 0)
            value = &o.sound_log;
        else if (strcmp(a, "--zoom") == 0)
            value = &o.zoom;
        else if (strcmp(a, "--reset-controls") == 0)
            o.reset_controls = true;
        else if (strcmp(a, "--log-touch") == 0)
            o.log_touch = true;
        else if (strcmp(a, "--virtual-gamepad") == 0)
            o.virtual_gamepad = true;
        else if (strcmp(a, "--print-layout") == 0)
            o.print_layout = true;
        else {
            tfp_printf("%s: unknown option '%s'\n", prog, a);
            return false;
        }
        // The following argument is taken as the value whatever it looks like, and advancing i
        // keeps the loop from reading it as an option. With "--zoom 2", i moves from "--zoom" to
        // "2" and the next round starts after it.
        if (value) {
            if (i + 1 >= argc) {
                tfp_printf("%s: %s needs a value\n", prog, a);
                return false;
            }
            *value = argv[++i];
        }
        // Runs after the value has been fetched: "--model 300" first sets model to "300", then
        // parse_model refuses it because 300 is above 255.
        if (model && !parse_model(model, &o.model)) {
            tfp_printf("%s: --model needs a model number from 1 to %d, not '%s'\n", prog, MAX_MODEL, model);
            return false;
        }
    }
    return true;
}

// A path given on the command line, made absolute against the folder the run started in.
const char *absolute(const char *path, char *buf, size_t len)
{
    // An absolute path is returned as it is, and so is a relative one if the current folder cannot
    // be resolved. realpath may write up to PATH_MAX bytes, so buf must be at least that large.
    if (path[0] == '/' || !realpath(".", buf))
        return path;
    // Appends the path to the folder name in place: started in /home/u, "radio.log" becomes
    // "/home/u/radio.log". The result lives in the caller's buffer.
    size_t n = strlen(buf);
    snprintf(buf + n, len - n, "/%s", path);
    return buf;
}

// The data folder in use (the current folder), as the console names it.
const char *data_folder(char *buf, size_t len)
{
    return getcwd(buf, len) ? buf : ".";
}

// Makes the default data folder of an installed program the current folder; 0 (said on the console) when it cannot.
bool use_default_data_folder()
{
    char dir[PATH_MAX];
    if (!DATAFOLDER_Default(dir, sizeof(dir))) {
        tfp_printf("%s: no data folder: set CORVANTIS_DATA or HOME, or use --data DIR\n", prog);
        return false;
    }
    // The folder must exist before it can be entered, so chdir is tried only when DATAFOLDER_Make
    // succeeds.
    if (!DATAFOLDER_Make(dir) || chdir(dir) != 0) {
        tfp_printf("%s: cannot use data folder '%s'\n", prog, dir);
        return false;
    }
    return true;
}

// Copies the shipped files the data folder lacks into it, and says how many.
void fill_data_folder(const char *shipped)
{
    // "." is the data folder only once use_default_data_folder has changed into it, so this must
    // run after that call.
    struct DataFill fill = DATAFOLDER_Fill(shipped, ".");
    if (fill.copied)
        tfp_printf("%s: copied %u shipped file%s into the data folder\n", prog, fill.copied, fill.copied == 1 ? "" : "s");
}

// Says why the transmitter will start in USB mode when the data folder holds no file system.
void check_file_system()
{
    struct stat st;
    // The path is relative, so the check is meaningful only after the data folder is current and
    // filled. It only prints a notice; the choice of USB mode is made in MAINLOOP_StartUp, when
    // FS_Mount fails or Enter is held.
    if (stat("filesystem/at9", &st) == 0 && S_ISDIR(st.st_mode))
        return;
    char cwd[PATH_MAX];
    tfp_printf("%s: %s holds no filesystem/at9: the transmitter starts in USB mode "
               "(use --data DIR, or scripts/run, which sets up a data folder)\n",
               prog, data_folder(cwd, sizeof(cwd)));
}

}  // namespace

// Exit status is 2 for a bad command line or an unusable folder or script, and 0 for --help.
int main(int argc, char **argv)
{
    // An installed program has its shipped file system beside it.
    char shipped[PATH_MAX];
    // Settled before parsing, because parse and usage already print prog in their messages.
    const bool installed = DATAFOLDER_Installed(shipped, sizeof(shipped));
    if (installed)
        prog = "corvantis";
    Options opt;
    // Parsing comes before the help test, so --help together with an unknown option reports the
    // error and returns 2.
    if (!parse(argc, argv, opt)) {
        usage();
        return 2;
    }
    if (opt.help) {
        usage();
        tfp_printf("%s", HELP);
        return 0;
    }
    if (opt.script && !opt.headless) {
        tfp_printf("%s: --script needs --headless\n", prog);
        return 2;
    }
    // 0 stands for no --zoom. A typed 0 is refused below, so further down 0 can only mean that the
    // window picks FLTK_ZOOM_FIT.
    int zoom = 0;
    if (opt.zoom) {
        zoom = exact_atoi(opt.zoom);
        if (zoom < 1 || zoom > 4) {
            tfp_printf("%s: --zoom takes 1 to 4, not '%s'\n", prog, opt.zoom);
            return 2;
        }
    }
    if (opt.headless && (opt.zoom || opt.reset_controls || opt.log_touch || opt.virtual_gamepad || opt.print_layout)) {
        tfp_printf("%s: --zoom, --reset-controls, --log-touch, --virtual-gamepad and --print-layout need the window\n",
                   prog);
        return 2;
    }

    // Paths given on the command line are relative to where we were started.
    if (!HEADLESS_Setup(opt.script)) {
        tfp_printf("%s: cannot open script '%s'\n", prog, opt.script);
        return 2;
    }
    char path[PATH_MAX];
    if (opt.radio_log)
        RADIOLOG_Open(absolute(opt.radio_log, path, sizeof(path)));
    if (opt.sound_log)
        SOUND_OpenLog(absolute(opt.sound_log, path, sizeof(path)));
    // --data names the folder to use as it is; without it an installed
    // program uses its own data folder, filled from the shipped files, and
    // one run from its build tree the current folder.
    if (opt.data && chdir(opt.data) != 0) {
        tfp_printf("%s: cannot use data folder '%s'\n", prog, opt.data);
        return 2;
    }
    // An explicit --data folder is never filled with shipped files, even for an installed program.
    const bool fill = installed && !opt.data;
    if (fill && !use_default_data_folder())
        return 2;
    char cwd[PATH_MAX];
    tfp_printf("%s: data folder %s\n", prog, data_folder(cwd, sizeof(cwd)));
    if (fill)
        fill_data_folder(shipped);
    check_file_system();
    // The cast to u8 loses nothing, as parse_model has limited the number to 1..255.
    if (opt.model)
        CONFIG_SetStartModel((u8)opt.model);

    if (opt.manual_clock)
        CLOCK_UseManualClock();
    else if (!opt.tick_clock)
        CLOCK_SetKind(CLOCK_QUIET);   // the real clock sleeps until something is due
    // The values are matched to the fields of FltkOptions by position, so their order must follow
    // that struct.
    FltkOptions window = {zoom ? zoom : FLTK_ZOOM_FIT, opt.reset_controls, opt.log_touch, opt.virtual_gamepad,
                          opt.print_layout};
    FLTK_Configure(&window);
    // The host has to be chosen before the firmware starts, because start-up and the event loop
    // call HOST_ functions.
    HOST_Use(opt.headless ? HEADLESS_Host() : FLTK_Host());
    // Never returns, so main needs no return statement here and its local buffers and window
    // options stay alive for the whole run.
    MAINLOOP_Main();
}
