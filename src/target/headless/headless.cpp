// The headless host and its script runner. Script commands run in the main
// context between event-loop passes, from the power-switch check and the sleep,
// once start-up is over (HOST_StartedUp); the commands are in the table below.
// A button key stays down until the firmware has looked at the buttons once
// (a button scan or an event-loop pass), and the next command waits for one
// more look after its release, so every press and release is seen.
//
// Lines come from a script file or, with "-", from standard input as they
// arrive. Console text goes out through write(2) as it is printed, so the
// output of a command is out before the next line is read. While the runner
// waits for the next line of standard input:
//   - on the real clock the firmware runs on: the main thread waits for input
//     only until the next tick flag, exactly as long as its normal sleep, so
//     time passes between lines as it does on the wall clock;
//   - on the manual clock time stands still: the main thread blocks until the
//     line arrives; time passes only through `wait` and the pass a key needs.
// A stop signal (SIGTERM, SIGINT) ends either wait at once and acts as the
// power key; a second one ends the process at once.
#include "target/headless/headless.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/save.h"
#include "misc.h"
#include "mixer.h"
#include "target.h"
#include "telemetry.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/emu_clock.h"
#include "target/common/emu/keys.h"
#include "target/common/emu/ppm_capture.h"
#include "target/common/emu/sound.h"
#include "target/headless/screen_text.h"

// ---------------------------------------------------------------- constants
namespace {
constexpr int LINE_MAX_LEN = 1024;
constexpr int MAX_PRESET_KEYS = 16;
constexpr u32 HOLD_TIMEOUT_MSEC = 200;   // a hold ends even if nothing looks (USB mode)
constexpr u32 SLEEP_MSEC = 100;
constexpr u32 BUSY_MSEC = 200;           // after a command every tick flag wakes the loop this long
constexpr u32 TOUCH_HOLD_MSEC = 110;     // one low-priority tick and a little
constexpr int EXIT_SCRIPT_ERROR = 1;
constexpr int EXIT_SAVE_FAILED = 4;       // a file could not be saved during the run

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

// What reading the next line gave.
enum class Got { LINE, NOT_YET, END };

// Where the lines come from: a file, or standard input read as it arrives.
struct Source {
    int fd = -1;
    bool stream;                   // standard input
    bool eof;
    bool skipping;                 // inside an over-long line: drop the rest of it
    u32 len;
    char buf[LINE_MAX_LEN];
};

// ---------------------------------------------------------------- module state
struct Runner {
    Source src;
    int line_no;
    char pending[LINE_MAX_LEN];    // a command read ahead during set-up
    bool has_pending;
    Wait wait;
    u32 until;                     // TIMED: clock time to wait for
    u32 scan_mark, pass_mark, hold_since;
    u32 command_at;                // clock time of the last command
    bool release_after_hold;       // `key`: release once the hold is seen
    Key held;
    bool touch_held;               // the held "key" is the touch panel
    Key preset[MAX_PRESET_KEYS];   // `down` keys in force before start-up
    int preset_count;
    bool powered_off;
    bool failed;
    bool running;                  // inside a step (no re-entry from drawing)
    u32 save_failures;             // failed saves before the run
    char cwd[PATH_MAX];
};
Runner runner;

// A stop signal arrived. It stays set: the power switch is cleared when the
// screen is created, and the request must survive that.
volatile sig_atomic_t stop_signal;
// Written by the signal handler, so that a wait for input ends at once.
int signal_pipe[2] = {-1, -1};

// ---------------------------------------------------------------- private helpers

void on_stop_signal(int sig)
{
    int saved = errno;
    if (stop_signal) {
        // Asked twice: end now, the way the signal ends a program by default.
        signal(sig, SIG_DFL);
        raise(sig);
    }
    stop_signal = 1;
    gui.powerdown = 1;
    if (signal_pipe[1] >= 0) {
        const char c = 1;
        ssize_t w = write(signal_pipe[1], &c, 1);
        (void)w;
    }
    errno = saved;
}

void apply_stop_signal()
{
    if (stop_signal)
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
    int b = EMU_KeyButton((unsigned char)k.text[0], k.shift);
    return b >= 0 || EMU_KeyButton(k.code, k.shift) >= 0;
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

// Moves the first whole line of the buffer into out (NUL-terminated); false
// when the buffer holds none yet. A line too long for a command is cut: its
// start is returned (and reported as a bad command), the rest dropped.
bool take_buffered(Source &src, char *out)
{
    for (;;) {
        char *nl = static_cast<char *>(memchr(src.buf, '\n', src.len));
        u32 n;
        if (nl)
            n = (u32)(nl - src.buf) + 1;
        else if (src.len == LINE_MAX_LEN - 1 || (src.eof && src.len))
            n = src.len;    // a full buffer without a line end, or the last line
        else
            return false;
        bool drop = src.skipping;
        // A piece cut off before its line end: the rest up to the end is dropped.
        src.skipping = !nl && !src.eof;
        if (!drop) {
            memcpy(out, src.buf, n);
            out[n] = 0;
        }
        memmove(src.buf, src.buf + n, src.len - n);
        src.len -= n;
        if (!drop)
            return true;
    }
}

// Reads what has arrived; with block, waits until something does, the input
// ends or a stop signal comes.
void fill(Source &src, bool block)
{
    if (src.eof || src.fd < 0)
        return;
    if (src.stream) {
        pollfd p[2] = {{src.fd, POLLIN, 0}, {signal_pipe[0], POLLIN, 0}};
        if (poll(p, signal_pipe[0] >= 0 ? 2 : 1, block && !stop_signal ? -1 : 0) <= 0 || !p[0].revents)
            return;
    }
    ssize_t n = read(src.fd, src.buf + src.len, LINE_MAX_LEN - 1 - src.len);
    if (n > 0)
        src.len += (u32)n;
    else if (n == 0 || (errno != EINTR && errno != EAGAIN))
        src.eof = true;
}

// The next line of the script into buf.
Got read_line(char *buf, bool block)
{
    Source &src = runner.src;
    if (src.fd < 0)
        return Got::END;
    for (;;) {
        if (take_buffered(src, buf)) {
            runner.line_no++;
            return Got::LINE;
        }
        if (src.eof)
            return Got::END;
        u32 had = src.len;
        fill(src, block);
        if (src.len == had && !src.eof)
            return Got::NOT_YET;
    }
}

// Whether the runner has nothing to do until a line of standard input arrives.
bool waiting_for_input()
{
    return runner.src.stream && !runner.src.eof && !runner.has_pending && runner.wait == Wait::NONE &&
           !runner.powered_off && HOST_StartedUp();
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

// `telemetry ID VALUE` or `telemetry gps FIELD VALUE`: a value arrives as if
// from the receiver, through the same store-and-mark path as the protocols.
struct GpsField {
    const char *name;
    int id;
};
constexpr GpsField gps_fields[] = {
    {"lat", TELEM_GPS_LAT},     {"long", TELEM_GPS_LONG},         {"alt", TELEM_GPS_ALT},
    {"speed", TELEM_GPS_SPEED}, {"time", TELEM_GPS_TIME},         {"satcount", TELEM_GPS_SATCOUNT},
    {"heading", TELEM_GPS_HEADING},
};

// A decimal value of 32 bits, signed or unsigned (a packed GPS time needs all 32).
bool parse_value(const char *s, long long &value)
{
    errno = 0;
    char *end;
    long long v = strtoll(s, &end, 10);
    if (end == s || *end || errno || v < INT32_MIN || v > (long long)UINT32_MAX)
        return false;
    value = v;
    return true;
}

long long clamp(long long v, long long lo, long long hi) { return v < lo ? lo : v > hi ? hi : v; }

// The value as stored: held to the range the telemetry value can hold. A value
// with limits in its telemetry table keeps to them (widened to take 0, which a
// sensor sends before it has a reading); a GPS field keeps to its width; any
// other value to 32 signed bits.
s32 telemetry_clamp(int id, long long v)
{
    switch (id) {
    case TELEM_GPS_SPEED:
    case TELEM_GPS_TIME: return (s32)(u32)v;
    case TELEM_GPS_SATCOUNT: return (s32)clamp(v, 0, UINT8_MAX);
    case TELEM_GPS_HEADING: return (s32)clamp(v, 0, UINT16_MAX);
    default: break;
    }
    const s32 lo = TELEMETRY_GetMinValue(id), hi = TELEMETRY_GetMaxValue(id);
    if (hi > lo)
        return (s32)clamp(v, lo < 0 ? lo : 0, hi > 0 ? hi : 0);
    return (s32)clamp(v, INT32_MIN, INT32_MAX);
}

void cmd_telemetry(char *arg)
{
    char first[16], second[32], third[32], extra;
    const int n = sscanf(arg, "%15s %31s %31s %c", first, second, third, &extra);
    int id = -1;
    const char *value_text = "";
    if (n == 3 && strcmp(first, "gps") == 0) {
        for (const GpsField &f : gps_fields)
            if (strcmp(second, f.name) == 0)
                id = f.id;
        value_text = third;
    } else if (n == 2 && isdigit((unsigned char)first[0])) {
        char *end;
        const long v = strtol(first, &end, 10);
        if (!*end && v > 0 && v <= TELEM_GPS_HEADING)
            id = (int)v;
        value_text = second;
    }
    long long value;
    if (id < 0 || !parse_value(value_text, value) || !TELEMETRY_StoreValue(id, telemetry_clamp(id, value)))
        report("bad telemetry", arg);
}

// `ppm PW1 ... PWn` (1..8 pulse widths in microseconds): a trainer student
// plugged into the trainer port sends this frame, again and again, until the
// next `ppm` line; `ppm off` unplugs it (the capture then loses the signal).
bool parse_pulses(const char *s, u16 *pw, unsigned &n)
{
    n = 0;
    while (*s) {
        if (n == PPM_CAPTURE_MAX_CHANNELS || !isdigit((unsigned char)*s))
            return false;
        errno = 0;
        char *end;
        const unsigned long v = strtoul(s, &end, 10);
        if (errno || v > 0xFFFFul || (*end && !isspace((unsigned char)*end)))
            return false;
        pw[n++] = (u16)v;
        s = end;
        while (isspace((unsigned char)*s))
            s++;
    }
    return n > 0;
}

void cmd_ppm(char *arg)
{
    if (strcmp(arg, "off") == 0) {
        PPMCAPTURE_Unplug();
        return;
    }
    u16 pw[PPM_CAPTURE_MAX_CHANNELS];
    unsigned n;
    if (!parse_pulses(arg, pw, n))
        report("bad ppm frame", arg);
    else
        PPMCAPTURE_Send(pw, n);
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
    {"telemetry", cmd_telemetry},
    {"ppm", cmd_ppm},
};

// Runs one command line.
void run_command(char *line)
{
    char *cmd, *arg;
    if (!split(line, cmd, arg))
        return;
    runner.command_at = CLOCK_getms();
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

// Whether the event loop should run on every tick flag: while a key or the
// touch panel is held or a hold waits to be seen, for a moment after a
// command (so that what it moved is looked at on the passes that follow),
// and with the power off. Otherwise nothing can change between page ticks
// and the loop sleeps until the low-priority flag, as the window does.
bool every_pass()
{
    return gui.buttons || gui.mouse || gui.powerdown || runner.wait == Wait::HOLD ||
           runner.wait == Wait::RELEASED || CLOCK_getms() - runner.command_at < BUSY_MSEC;
}

void headless_sleep()
{
    HEADLESS_Step();
    SOUND_SilentPump();
    u32 ms = SLEEP_MSEC;
    if (runner.wait == Wait::TIMED && !gui.powerdown) {
        u32 now = CLOCK_getms();
        u32 left = runner.until > now ? runner.until - now : 0;
        if (left < ms)
            ms = left;
    }
    // With the power switched off time still passes up to the next tick
    // flag: the event loop must run to take the shutdown path.
    const u8 flags = every_pass() ? (1 << MEDIUM_PRIORITY) | (1 << LOW_PRIORITY) : (1 << LOW_PRIORITY);
    if (waiting_for_input())
        CLOCK_SleepUntilFlagsOrFd(flags, runner.src.fd, ms);
    else
        CLOCK_SleepUntilFlags(flags, ms);
}

void headless_show_screen() {}

int headless_exit_code()
{
    // Automation must notice a lost save before anything else.
    if (CONFIG_SaveFailures() != runner.save_failures)
        return EXIT_SAVE_FAILED;
    return runner.failed ? EXIT_SCRIPT_ERROR : 0;
}

void headless_close()
{
    if (runner.src.fd > STDIN_FILENO)
        close(runner.src.fd);
    runner.src.fd = -1;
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
    runner.save_failures = CONFIG_SaveFailures();
    stop_signal = 0;
}

int HEADLESS_Setup(const char *script_path)
{
    HEADLESS_Reset();
    if (!getcwd(runner.cwd, sizeof(runner.cwd)))
        runner.cwd[0] = 0;

    if (signal_pipe[0] < 0 && pipe2(signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
        signal_pipe[0] = signal_pipe[1] = -1;
    char drained[16];
    while (signal_pipe[0] >= 0 && read(signal_pipe[0], drained, sizeof(drained)) > 0) {
    }
    struct sigaction sa = {};
    sa.sa_handler = on_stop_signal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A console whose reader has gone must not end the firmware (nor its save).
    signal(SIGPIPE, SIG_IGN);

    if (!script_path)
        return 1;
    if (strcmp(script_path, "-") == 0) {
        runner.src.fd = STDIN_FILENO;
        runner.src.stream = true;
    } else {
        runner.src.fd = open(script_path, O_RDONLY | O_CLOEXEC);
        if (runner.src.fd < 0)
            return 0;
    }
    // `down` lines before the first other command hold their keys from
    // power-on; standard input is waited for up to the first other line.
    while (read_line(runner.pending, true) == Got::LINE) {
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
    apply_stop_signal();
    if (runner.running || runner.powered_off || !HOST_StartedUp())
        return;
    runner.running = true;
    // On the manual clock nothing happens while a line is on its way, so
    // the runner waits for it; on the real clock the firmware goes on.
    const bool block = runner.src.stream && CLOCK_IsManual();
    while (wait_over()) {
        if (stop_signal) {
            power_off();
            break;
        }
        char line[LINE_MAX_LEN];
        if (runner.has_pending) {
            memcpy(line, runner.pending, sizeof(line));
            runner.has_pending = false;
        } else {
            Got got = read_line(line, block);
            if (got == Got::NOT_YET) {
                if (stop_signal)
                    continue;
                break;
            }
            if (got == Got::END) {
                // A script powers off at its end; without a script the run goes on.
                if (runner.src.fd >= 0)
                    power_off();
                break;
            }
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
