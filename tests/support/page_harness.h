#ifndef TESTS_PAGE_HARNESS_H
#define TESTS_PAGE_HARNESS_H
// The page test harness: a whole transmitter started on the manual clock in
// a scratch copy of the shipped file system, driven by buttons and touch as a
// pilot drives it, and read back as the headless `page` and `objects`
// commands print it, or as a picture compared with a golden PNG.
//
//   class MyPage : public PageTest {};
//   TEST_F(MyPage, Something) {
//       start();                          // shipped files, model 1, main page
//       press(BUT_ENTER);                 // the main menu
//       EXPECT_EQ(page_line(), "page: 1 \"Main menu\" stack 0 1");
//       EXPECT_TRUE(has_object("button", "Model menu"));
//       expect_golden("pages_main_menu");
//   }

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common.h"

namespace page_test {

// Button numbers (bit b-1 of the button mask).
enum Button : int {
    BUT_TRIM_LV_NEG = 1, BUT_TRIM_LV_POS, BUT_TRIM_RV_NEG, BUT_TRIM_RV_POS,
    BUT_TRIM_LH_NEG, BUT_TRIM_LH_POS, BUT_TRIM_RH_NEG, BUT_TRIM_RH_POS,
    BUT_LEFT, BUT_RIGHT, BUT_DOWN, BUT_UP, BUT_ENTER, BUT_EXIT,
};

// One `objects` line split into its fields.
struct ScreenObject {
    std::string kind;
    int x, y, w, h;
    std::string flags;      // "-" or a comma-separated list
    std::string text;       // unescaped
};

// A model file's text with a fixed ID after its "num_channels=4" line, so the
// model does not bind at power-on (the binding dialog would hold every button);
// a model with a fixed ID (the shipped model 1) stays as it is. A file with
// neither is a test fault and fails the test.
std::string no_binding(std::string model);
// A model file's text without its fixed ID, so a DEVO model binds at power-on.
std::string binds_at_start(std::string model);

class PageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Edits made to the scratch file system before start(): path relative to
    // filesystem/at9, and the new contents (or a function changing them).
    void write_file(const std::string &path, const std::string &contents);
    void edit_file(const std::string &path, const std::function<std::string(std::string)> &edit);
    std::string read_file(const std::string &path) const;
    // Sets key=value in tx.ini (adding the key when missing), before start().
    void set_tx(const std::string &key, const std::string &value);

    // Powers on: start-up as the firmware does it; with skip_splash the test
    // begins on the main page (a start-up dialog is answered with OK).
    void start(bool skip_splash = true);
    // start() with model 1 given a fixed ID first (no_binding).
    void start_quiet(bool skip_splash = true);
    // Lets ms milliseconds pass, running the event loop as the firmware does.
    void run(u32 ms);
    // A short press and release of button b (one event-loop pass each way).
    void press(int b);
    // Holds b for hold_ms (a long press from 500 ms), then releases it.
    void long_press(int b, u32 hold_ms = 700);
    void button_down(int b);
    void button_up(int b);
    // A touch at screen point (x, y), held over one page tick, then released.
    void touch(int x, int y);
    void touch_down(int x, int y);
    void touch_up();

    // What the headless commands print.
    std::string page_line() const;
    std::vector<std::string> object_lines() const;
    std::vector<ScreenObject> objects() const;
    // Whether an object of kind shows text (exactly).
    bool has_object(const std::string &kind, const std::string &text) const;
    // The text of the object drawn selected (the focus); "" when there is none.
    std::string selected_text() const;
    // The first object of kind showing text; fails the test when there is none.
    ScreenObject find_object(const std::string &kind, const std::string &text) const;

    // Compares the screen with tests/golden/<name>.png (CORVANTIS_UPDATE_GOLDEN=1 rewrites it).
    void expect_golden(const std::string &name);

    std::string dir;        // the scratch data folder (holds filesystem/at9)

private:
    std::string old_cwd;
    bool started = false;
};

}  // namespace page_test

#endif
