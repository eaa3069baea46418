// The headless host and its script runner. Script commands run in the main
// context between event-loop passes, from the power-switch check and the sleep:
//   key K | down K | up K | wait MS | screenshot FILE | channels | inputs | power-off
// A button key stays down until the firmware has looked at the buttons once
// (a button scan or an event-loop pass), and the next command waits for one
// more look after its release, so every press and release is seen.
#include "target/headless/headless.h"

#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "misc.h"
#include "mixer.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/emu_clock.h"
#include "target/common/emu/keys.h"
#include "target/common/emu/sound.h"
#include "target/headless/screen_text.h"

// ---------------------------------------------------------------- constants
namespace {
constexpr int LINE_MAX_LEN = 1024;
constexpr int MAX_PRESET_KEYS = 16;
constexpr u32 HOLD_TIMEOUT_MSEC = 200;   // a hold ends even if nothing looks (USB mode)
constexpr u32 SLEEP_MSEC = 100;
constexpr u32 TOUCH_HOLD_MSEC = 110;     // one low-priority tick and a little

struct Key {
    int code;
    char text[4];
    bool shift;
};

struct NamedKey {
    const char *name;
    int code;
    char text;
};
constexpr NamedKey named_keys[] = {
    {"Left", EMU_KEY_LEFT, 0},     {"Right", EMU_KEY_RIGHT, 0}, {"Up", EMU_KEY_UP, 0},
    {"Down", EMU_KEY_DOWN, 0},     {"Return", EMU_KEY_RETURN, '\r'},
    {"Escape", EMU_KEY_ESCAPE, 0x1b},
};

// What the runner waits for before the next command.
enum class Wait { NONE, HOLD, RELEASED, TIMED, DONE };

// ---------------------------------------------------------------- module state
struct Runner {
    FILE *script;
    int line_no;
    char pending[LINE_MAX_LEN];    // a command read ahead during set-up
    bool has_pending;
    Wait wait;
    u32 until;                     // TIMED: clock time to wait for
    u32 scan_mark, pass_mark, hold_since;
    bool release_after_hold;       // `key`: release once the hold is seen
    Key held;
    bool touch_held;               // the held "key" is the touch panel
    Key preset[MAX_PRESET_KEYS];   // `down` keys in force before start-up
    int preset_count;
    bool powered_off;
    bool failed;
    bool running;                  // inside a step (no re-entry from drawing)
    char cwd[PATH_MAX];
};
Runner runner;

// ---------------------------------------------------------------- private helpers

void on_stop_signal(int)
{
    gui.powerdown = 1;
}

bool parse_key(const char *s, Key &k)
{
    k = Key{};
    if (strncmp(s, "Shift+", 6) == 0) {
        k.shift = true;
        s += 6;
    }
    for (const NamedKey &n : named_keys) {
        if (strcmp(s, n.name) == 0) {
            k.code = n.code;
            k.text[0] = n.text;
            return true;
        }
    }
    if (s[0] == 0 || s[1] != 0 || !isprint((unsigned char)s[0]))
        return false;
    char c = s[0];
    // An upper-case letter is typed with Shift; the key code is the lower-case letter.
    if (isupper((unsigned char)c))
        k.shift = true;
    if (k.shift && isalpha((unsigned char)c)) {
        k.code = tolower((unsigned char)c);
        k.text[0] = (char)toupper((unsigned char)c);
    } else {
        k.code = (unsigned char)c;
        k.text[0] = c;
    }
    return true;
}

bool is_button(const Key &k)
{
    int b = get_button((unsigned char)k.text[0], k.shift);
    return b >= 0 || get_button(k.code, k.shift) >= 0;
}

void mark_looks()
{
    runner.scan_mark = HOST_ScanCount();
    runner.pass_mark = HOST_PassCount();
    runner.hold_since = CLOCK_getms();
}

bool firmware_looked()
{
    return HOST_ScanCount() != runner.scan_mark || HOST_PassCount() != runner.pass_mark ||
           CLOCK_getms() - runner.hold_since >= HOLD_TIMEOUT_MSEC;
}

void power_off()
{
    gui.powerdown = 1;
    runner.powered_off = true;
    runner.wait = Wait::DONE;
}

void report(const char *what, const char *arg)
{
    tfp_printf("script: line %d: %s '%s'\n", runner.line_no, what, arg);
    runner.failed = true;
}

// Reads the next line into buf; false at the end of the script.
bool read_line(char *buf)
{
    if (!runner.script)
        return false;
    if (!fgets(buf, LINE_MAX_LEN, runner.script))
        return false;
    runner.line_no++;
    size_t len = strlen(buf);
    if (len && buf[len - 1] != '\n' && !feof(runner.script)) {
        // Too long for a command: skip the rest and let it be reported.
        int c;
        while ((c = fgetc(runner.script)) != EOF && c != '\n') {
        }
    }
    return true;
}

// Splits a line into command and argument in place; false for blank lines and comments.
bool split(char *line, char *&cmd, char *&arg)
{
    char *hash = strchr(line, '#');
    if (hash)
        *hash = 0;
    char *p = line;
    while (isspace((unsigned char)*p))
        p++;
    if (!*p)
        return false;
    cmd = p;
    while (*p && !isspace((unsigned char)*p))
        p++;
    if (*p)
        *p++ = 0;
    while (isspace((unsigned char)*p))
        p++;
    arg = p;
    char *end = arg + strlen(arg);
    while (end > arg && isspace((unsigned char)end[-1]))
        *--end = 0;
    return true;
}

bool parse_ms(const char *s, u32 &ms)
{
    if (!isdigit((unsigned char)s[0]))
        return false;
    errno = 0;
    char *end;
    unsigned long v = strtoul(s, &end, 10);
    if (*end || errno || v > 0x7FFFFFFFul)
        return false;
    ms = (u32)v;
    return true;
}

void print_channels()
{
    char line[16 * NUM_OUT_CHANNELS + 16];
    u32 n = 0;
    n += (u32)snprintf(line + n, sizeof(line) - n, "channels:");
    for (int i = 0; i < NUM_OUT_CHANNELS; i++)
        n += (u32)snprintf(line + n, sizeof(line) - n, " %d", (int)Channels[i]);
    tfp_printf("%s\n", line);
}

void print_inputs()
{
    char line[16 * NUM_INPUTS + 16];
    u32 n = 0;
    n += (u32)snprintf(line + n, sizeof(line) - n, "inputs:");
    for (int i = 1; i <= NUM_INPUTS; i++)
        n += (u32)snprintf(line + n, sizeof(line) - n, " %d", (int)CHAN_ReadInput(i));
    tfp_printf("%s\n", line);
}

void take_screenshot(const char *arg)
{
    char path[PATH_MAX + LINE_MAX_LEN];
    if (arg[0] == '/' || !runner.cwd[0])
        snprintf(path, sizeof(path), "%s", arg);
    else
        snprintf(path, sizeof(path), "%s/%s", runner.cwd, arg);
    if (!HEADLESS_WritePng(path))
        report("cannot write", arg);
}

void press(const Key &k, bool release_after)
{
    EMU_KeyPress(k.code, k.text, k.shift);
    if (!is_button(k)) {
        // Controls move at once; there is nothing to hold.
        if (release_after)
            EMU_KeyRelease(k.code, k.text, k.shift);
        return;
    }
    runner.held = k;
    runner.release_after_hold = release_after;
    mark_looks();
    runner.wait = Wait::HOLD;
}

// Presses the touch panel at a screen point; it is held like a button key.
void touch_press(u16 x, u16 y, bool release_after)
{
    gui.mousex = x;
    gui.mousey = y;
    gui.mouse = 1;
    runner.touch_held = true;
    runner.release_after_hold = release_after;
    mark_looks();
    runner.wait = Wait::HOLD;
}

void touch_release()
{
    gui.mouse = 0;
    runner.touch_held = false;
    mark_looks();
    runner.wait = Wait::RELEASED;
}

bool parse_point(const char *s, u16 &x, u16 &y)
{
    unsigned px, py;
    char rest;
    if (sscanf(s, "%u %u %c", &px, &py, &rest) != 2 || px >= LCD_WIDTH || py >= LCD_HEIGHT)
        return false;
    x = (u16)px;
    y = (u16)py;
    return true;
}

void release(const Key &k)
{
    EMU_KeyRelease(k.code, k.text, k.shift);
    if (is_button(k)) {
        mark_looks();
        runner.wait = Wait::RELEASED;
    }
}

// ---------------------------------------------------------------- commands
// One handler per command; it gets the argument text (trimmed, possibly empty).
// A handler reports a bad argument with report() and may start a wait.

void cmd_key(char *arg)
{
    Key k;
    if (!parse_key(arg, k))
        report("bad key", arg);
    else
        press(k, true);
}

void cmd_down(char *arg)
{
    Key k;
    if (!parse_key(arg, k))
        report("bad key", arg);
    else
        press(k, false);
}

void cmd_up(char *arg)
{
    Key k;
    if (!parse_key(arg, k))
        report("bad key", arg);
    else
        release(k);
}

void cmd_wait(char *arg)
{
    u32 ms;
    if (!parse_ms(arg, ms)) {
        report("bad time", arg);
        return;
    }
    runner.until = CLOCK_getms() + ms;
    runner.wait = Wait::TIMED;
}

void cmd_screenshot(char *arg)
{
    if (!arg[0])
        report("missing file name for", "screenshot");
    else
        take_screenshot(arg);
}

void cmd_channels(char *)
{
    print_channels();
}

void cmd_inputs(char *)
{
    print_inputs();
}

void cmd_power_off(char *)
{
    power_off();
}

void cmd_page(char *)
{
    char line[256];
    SCREEN_PageLine(line, sizeof(line));
    tfp_printf("%s\n", line);
}

void print_line(const char *line, void *)
{
    tfp_printf("%s\n", line);
}

void cmd_objects(char *)
{
    SCREEN_ObjectLines(print_line, nullptr);
}

void cmd_touch(char *arg)
{
    u16 x, y;
    if (!parse_point(arg, x, y))
        report("bad point", arg);
    else
        touch_press(x, y, true);
}

void cmd_touch_down(char *arg)
{
    u16 x, y;
    if (!parse_point(arg, x, y))
        report("bad point", arg);
    else
        touch_press(x, y, false);
}

void cmd_touch_up(char *)
{
    touch_release();
}

struct Command {
    const char *name;
    void (*run)(char *arg);
};
// Adding a command: write its handler above and add its row here.
constexpr Command commands[] = {
    {"key", cmd_key},
    {"down", cmd_down},
    {"up", cmd_up},
    {"wait", cmd_wait},
    {"screenshot", cmd_screenshot},
    {"channels", cmd_channels},
    {"inputs", cmd_inputs},
    {"power-off", cmd_power_off},
    {"page", cmd_page},
    {"objects", cmd_objects},
    {"touch", cmd_touch},
    {"touch-down", cmd_touch_down},
    {"touch-up", cmd_touch_up},
};

// Runs one command line.
void run_command(char *line)
{
    char *cmd, *arg;
    if (!split(line, cmd, arg))
        return;
    for (const Command &c : commands) {
        if (strcmp(cmd, c.name) == 0) {
            c.run(arg);
            return;
        }
    }
    report("unknown command", cmd);
}

// Whether the current wait is over (and what follows from it).
bool wait_over()
{
    switch (runner.wait) {
    case Wait::NONE:
        return true;
    case Wait::DONE:
        return false;
    case Wait::TIMED:
        if (CLOCK_getms() < runner.until)
            return false;
        runner.wait = Wait::NONE;
        return true;
    case Wait::HOLD:
        // A touch is held for a whole page tick, so the pages' own checks see it too.
        if (!firmware_looked() || (runner.touch_held && CLOCK_getms() - runner.hold_since < TOUCH_HOLD_MSEC))
            return false;
        runner.wait = Wait::NONE;
        if (runner.release_after_hold) {
            if (runner.touch_held)
                touch_release();
            else
                release(runner.held);
        }
        return runner.wait == Wait::NONE;
    case Wait::RELEASED:
        if (!firmware_looked())
            return false;
        runner.wait = Wait::NONE;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- host operations

void headless_init_screen()
{
    // Keys held since power-on (`down` lines before any other command).
    for (int i = 0; i < runner.preset_count; i++) {
        const Key &k = runner.preset[i];
        EMU_KeyPress(k.code, k.text, k.shift);
    }
}

// From inside a drawing: no script command may run here.
void headless_poll_events()
{
    SOUND_SilentPump();
}

void headless_check_power()
{
    HEADLESS_Step();
    SOUND_SilentPump();
}

void headless_sleep()
{
    HEADLESS_Step();
    SOUND_SilentPump();
    if (gui.powerdown)
        return;
    u32 ms = SLEEP_MSEC;
    if (runner.wait == Wait::TIMED) {
        u32 now = CLOCK_getms();
        u32 left = runner.until > now ? runner.until - now : 0;
        if (left < ms)
            ms = left;
    }
    CLOCK_SleepUntilReady(ms);
}

void headless_show_screen() {}

int headless_exit_code()
{
    return runner.failed ? 1 : 0;
}

void headless_close()
{
    if (runner.script) {
        fclose(runner.script);
        runner.script = nullptr;
    }
}

const HostBackend headless_host = {
    "headless",
    headless_init_screen,
    headless_poll_events,
    headless_check_power,
    headless_sleep,
    headless_show_screen,
    headless_exit_code,
    headless_close,
    SOUND_SilentOpen,
    SOUND_SilentStart,
    SOUND_SilentStop,
};

}  // namespace

// ---------------------------------------------------------------- public functions

const struct HostBackend *HEADLESS_Host(void)
{
    return &headless_host;
}

void HEADLESS_Reset(void)
{
    headless_close();
    runner = Runner{};
}

int HEADLESS_Setup(const char *script_path)
{
    HEADLESS_Reset();
    if (!getcwd(runner.cwd, sizeof(runner.cwd)))
        runner.cwd[0] = 0;

    struct sigaction sa = {};
    sa.sa_handler = on_stop_signal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    if (!script_path)
        return 1;
    runner.script = fopen(script_path, "r");
    if (!runner.script)
        return 0;
    // `down` lines before the first other command hold their keys from power-on.
    while (read_line(runner.pending)) {
        char copy[LINE_MAX_LEN];
        memcpy(copy, runner.pending, sizeof(copy));
        char *cmd, *arg;
        if (!split(copy, cmd, arg))
            continue;
        Key k;
        if (strcmp(cmd, "down") == 0 && runner.preset_count < MAX_PRESET_KEYS && parse_key(arg, k)) {
            runner.preset[runner.preset_count++] = k;
            continue;
        }
        runner.has_pending = true;
        break;
    }
    return 1;
}

void HEADLESS_Step(void)
{
    if (runner.running || runner.powered_off)
        return;
    runner.running = true;
    while (wait_over()) {
        char line[LINE_MAX_LEN];
        if (runner.has_pending) {
            memcpy(line, runner.pending, sizeof(line));
            runner.has_pending = false;
        } else if (!read_line(line)) {
            // A script powers off at its end; without a script the run goes on.
            if (runner.script)
                power_off();
            break;
        }
        run_command(line);
    }
    runner.running = false;
}

bool HEADLESS_PoweredOff(void)
{
    return runner.powered_off;
}

bool HEADLESS_Failed(void)
{
    return runner.failed;
}
