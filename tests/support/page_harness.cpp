// The page test harness (see page_harness.h).
#include "page_harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "buttons.h"
#include "gui/gui.h"
#include "gui/gui_private.h"
#include "mainloop.h"
#include "misc.h"
#include "pages/320x240x16/pages.h"
#include "pages/320x240x16/dialogs.h"
#include "support/firmware_reset.h"
#include "unit/screen_test_util.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/emu_clock.h"
#include "target/common/emu/host.h"
#include "target/headless/headless.h"
#include "target/headless/screen_text.h"
#include "version.h"

namespace page_test {

// Boots a whole transmitter inside the test process from a scratch copy of the file system, then
// drives it and reads its screen back. SetUp makes the copy, the file helpers change it, and
// start() moves into it and runs the firmware's start-up, so edits meant for start-up come before
// that call. The button and touch helpers change the emulated inputs and then call run(), which
// moves the manual clock and the event loop. The object queries all parse the text lines from
// object_lines(). TearDown releases the inputs and deletes the copy.
std::string no_binding(std::string model)
{
    if (model.find("\nfixed_id=") != std::string::npos)
        return model;       // the shipped model 1 has its fixed ID already
    const std::string key = "num_channels=4\n";
    const size_t at = model.find(key);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no_binding: no 'num_channels=4' line in the model";
        return model;
    }
    // The key includes its newline, so the insertion point is the start of the next line and the
    // ID gets a line of its own.
    return model.insert(at + key.size(), "fixed_id=123456\n");
}

std::string binds_at_start(std::string model)
{
    const size_t at = model.find("\nfixed_id=");
    if (at == std::string::npos)
        return model;
    // Keeps the newline before the ID and removes the one after it: in "a\nfixed_id=7\nb" at is 1,
    // so 11 characters go from index 2 and "a\nb" remains. Without a final newline the count is
    // huge and erase stops at the end of the text.
    return model.erase(at + 1, model.find('\n', at + 1) - at);
}

namespace {
constexpr u32 PASS_MS = 10;     // long enough for at least one event-loop pass
constexpr u32 SPLASH_MAX_MS = 10000;
constexpr u32 TOUCH_HOLD_MS = 110;

std::string fs_path(const std::string &dir, const std::string &path)
{
    return dir + "/filesystem/at9/" + path;
}

void collect(const char *line, void *data)
{
    ((std::vector<std::string> *)data)->push_back(line);
}

// Reads the escaped text of an `objects` line back.
std::string unescape(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            // Takes both characters of the pair at once, so an escaped backslash followed by n
            // gives a backslash and an n, not a line break.
            char c = s[++i];
            out += c == 'n' ? '\n' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}
}  // namespace

void PageTest::SetUp()
{
    char cwd[4096];
    old_cwd = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
    char tmpl[] = "/tmp/corvantis_page_XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = tmpl;
    started = false;
    std::string cmd = "cp -r '" + screen_test::source_dir() + "/filesystem' '" + dir + "/'";
    ASSERT_EQ(system(cmd.c_str()), 0);
}

void PageTest::TearDown()
{
    HEADLESS_Reset();
    HOST_Use(nullptr);
    test_reset_gui();
    BUTTON_Reset();
    gui.buttons = 0;
    gui.mouse = 0;
    // Leaves the scratch folder before it is deleted; otherwise the next SetUp would ask for a
    // working directory that no longer exists.
    EXPECT_EQ(chdir(old_cwd.c_str()), 0);
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
}

void PageTest::write_file(const std::string &path, const std::string &contents)
{
    std::ofstream f(fs_path(dir, path), std::ios::binary);
    ASSERT_TRUE(f.good()) << path;
    f << contents;
}

std::string PageTest::read_file(const std::string &path) const
{
    std::ifstream f(fs_path(dir, path), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void PageTest::edit_file(const std::string &path, const std::function<std::string(std::string)> &edit)
{
    write_file(path, edit(read_file(path)));
}

void PageTest::set_tx(const std::string &key, const std::string &value)
{
    edit_file("tx.ini", [&](std::string s) {
        const std::string line = key + "=";
        size_t at = s.rfind("\n" + line, std::string::npos);
        // The first line has no newline before it, so the rfind above cannot see it and it is
        // checked separately. For other lines at++ steps from the newline to the key.
        if (s.compare(0, line.size(), line) == 0)
            at = 0;
        else if (at != std::string::npos)
            at++;
        // A missing key goes at the front of the file, which keeps it above any section header.
        if (at == std::string::npos)
            return line + value + "\n" + s;
        size_t end = s.find('\n', at);
        return s.substr(0, at) + line + value + (end == std::string::npos ? "" : s.substr(end));
    });
}

void PageTest::start(bool skip_splash)
{
    // Relative paths opened from here on resolve inside the scratch copy.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    test_reset_firmware();
    strlcpy(CorvantisVersion, "emu_at9-test", sizeof(CorvantisVersion));
    ASSERT_EQ(HEADLESS_Setup(nullptr), 1);
    HOST_Use(HEADLESS_Host());
    testing::internal::CaptureStdout();
    MAINLOOP_StartUp();
    started = true;
    if (skip_splash) {
        // A start-up dialog (binding, safety) holds the splash page: answer it
        // with OK as a pilot would.
        for (u32 t = 0; t < SPLASH_MAX_MS && PAGE_GetID() == PAGEID_SPLASH; t += PASS_MS) {
            // A press runs two passes of its own, so a round with a dialog takes 30 ms of clock
            // time while t grows by 10.
            if (PAGE_DialogVisible())
                press(BUT_ENTER);
            run(PASS_MS);
        }
        ASSERT_NE(PAGE_GetID(), PAGEID_SPLASH) << "still on the splash page";
    }
    testing::internal::GetCapturedStdout();
}

void PageTest::start_quiet(bool skip_splash)
{
    edit_file("models/model1.ini", no_binding);
    start(skip_splash);
}

void PageTest::run(u32 ms)
{
    const u32 end = CLOCK_getms() + ms;
    // The signed difference survives the wrap of the millisecond counter: from 0xFFFFFFFA, 10 ms
    // end at 4, and the first difference is -10, so the loop still runs.
    while ((s32)(CLOCK_getms() - end) < 0) {
        // Pending work runs before time moves on. Work raised by the very last millisecond waits
        // for the next run().
        if (priority_ready)
            EventLoop();
        else
            CLOCK_AdvanceMs(1);
    }
}

void PageTest::button_down(int b)
{
    // Button numbers start at 1: BUT_ENTER is 13 and sets bit 12, 0x1000. Other held buttons stay
    // down.
    gui.buttons |= 1u << (b - 1);
    run(PASS_MS);
}

void PageTest::button_up(int b)
{
    gui.buttons &= ~(1u << (b - 1));
    run(PASS_MS);
}

void PageTest::press(int b)
{
    button_down(b);
    button_up(b);
}

void PageTest::long_press(int b, u32 hold_ms)
{
    // Sets the bit directly because button_down would add its own pass to hold_ms.
    gui.buttons |= 1u << (b - 1);
    run(hold_ms);
    button_up(b);
}

void PageTest::touch_down(int x, int y)
{
    gui.mousex = (u16)x;
    gui.mousey = (u16)y;
    gui.mouse = 1;
    run(PASS_MS);
}

void PageTest::touch_up()
{
    gui.mouse = 0;
    run(PASS_MS);
}

void PageTest::touch(int x, int y)
{
    // As the `touch` command: held over a whole page tick.
    touch_down(x, y);
    run(TOUCH_HOLD_MS);
    touch_up();
}

std::string PageTest::page_line() const
{
    char line[256];
    SCREEN_PageLine(line, sizeof(line));
    return line;
}

std::vector<std::string> PageTest::object_lines() const
{
    std::vector<std::string> lines;
    SCREEN_ObjectLines(collect, &lines);
    return lines;
}

std::vector<ScreenObject> PageTest::objects() const
{
    std::vector<ScreenObject> out;
    for (const std::string &line : object_lines()) {
        ScreenObject o{};
        char kind[32], flags[64];
        int text_at = 0;
        // %n is not counted in the result, so six fields make a good line; text_at stays 0 if the
        // opening quote is missing. The widths 31 and 63 leave room for the terminator.
        if (sscanf(line.c_str(), "object: %31s %d %d %d %d %63s \"%n", kind, &o.x, &o.y, &o.w, &o.h, flags,
                   &text_at) != 6 || !text_at) {
            ADD_FAILURE() << "bad objects line: " << line;
            continue;
        }
        o.kind = kind;
        o.flags = flags;
        // The final -1 drops the closing quote: a 31-character line with its text at 28 yields 2
        // characters, such as OK.
        o.text = unescape(line.substr((size_t)text_at, line.size() - (size_t)text_at - 1));
        out.push_back(o);
    }
    return out;
}

bool PageTest::has_object(const std::string &kind, const std::string &text) const
{
    for (const ScreenObject &o : objects())
        if (o.kind == kind && o.text == text)
            return true;
    return false;
}

std::string PageTest::selected_text() const
{
    for (const ScreenObject &o : objects())
        if (o.flags.find("selected") != std::string::npos)
            return o.text;
    return "";
}

ScreenObject PageTest::find_object(const std::string &kind, const std::string &text) const
{
    for (const ScreenObject &o : objects())
        if (o.kind == kind && o.text == text)
            return o;
    std::string all;
    for (const std::string &l : object_lines())
        all += l + "\n";
    // Not fatal: the test goes on with an empty object, and the message lists what the screen did
    // hold.
    ADD_FAILURE() << "no " << kind << " \"" << text << "\" on the screen:\n" << all;
    return ScreenObject{};
}

void PageTest::expect_golden(const std::string &name)
{
    // Brings the screen up to date first, so the comparison does not depend on when the event loop
    // last drew.
    GUI_RefreshScreen();
    screen_test::expect_matches_golden(name);
}

}  // namespace page_test
