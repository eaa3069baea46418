// The emulator window: the 320x240 screen at the left, read-outs of the 27
// inputs and the 12 channels at the right; keys press the buttons and move
// the controls, the mouse is the touch panel, closing asks whether to save.
// Everything here runs on the main thread, inside the toolkit's event
// handling that the drawing, the power-switch check and the sleep invoke.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "config/model.h"
#include "config/tx.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/emu_clock.h"
#include "target/common/emu/fltk/fltk_host.h"
#include "target/common/emu/keys.h"
#include "target/headless/headless.h"

// ---------------------------------------------------------------- constants
namespace {
constexpr int READOUTS_WIDTH = 340;    // the read-out columns right of the screen
constexpr int READOUTS_HEIGHT = 383;
constexpr int WINDOW_HEIGHT = LCD_HEIGHT > READOUTS_HEIGHT ? LCD_HEIGHT : READOUTS_HEIGHT;
constexpr int WINDOW_WIDTH = LCD_WIDTH + READOUTS_WIDTH;
constexpr int IMAGE_YPOS = (WINDOW_HEIGHT - LCD_HEIGHT) / 2;

constexpr int RAW_W = 60, RAW_H = 15;
constexpr int RAW_X1 = 430, RAW_X2 = 590, RAW_Y = 5, ROW_STEP = 20;
constexpr int RAW_FIRST_COLUMN = 13;   // inputs 1..13 in the first column
constexpr int FINAL_W = 50, FINAL_H = 15;
constexpr int FINAL_X[3] = {380, 490, 600};
constexpr int FINAL_Y = 298;
constexpr int FINAL_ROWS = 4;
constexpr int TEXT_SIZE = 10;
constexpr int NUM_STICKS = 4;

constexpr int LABEL_LEN = 32;
constexpr int VALUE_LEN = 16;
constexpr u32 SLEEP_MSEC = 100;

constexpr int SCREENSHOT_KEY = FL_F + 12;
constexpr int MAX_SCREENSHOTS = 1000;

}  // namespace

// ---------------------------------------------------------------- types

class mywin : public Fl_Window {
public:
    mywin(int W, int H) : Fl_Window(W, H, "Corvantis AT9") {}
    int handle(int event) override;
    int get_button(int key);
};

class image_box : public Fl_Box {
public:
    image_box(int X, int Y, int W, int H) : Fl_Box(X, Y, W, H) {}
    void draw() override;
};

namespace {

// ---------------------------------------------------------------- module state
mywin *main_window;
image_box *image;
int image_ypos;

// Texts of the read-outs: labels live as long as their fields; the last
// value shown saves formatting a value that did not move.
char raw_labels[NUM_INPUTS][LABEL_LEN];
char final_labels[NUM_OUT_CHANNELS][LABEL_LEN];
s32 raw_shown[NUM_INPUTS];
s32 final_shown[NUM_OUT_CHANNELS];
bool raw_valid[NUM_INPUTS];
bool final_valid[NUM_OUT_CHANNELS];

char data_folder[PATH_MAX];   // where F12 screenshots go (the working folder at start-up)

// ---------------------------------------------------------------- private helpers

// Writes the screen as the first free "screenshot-NNN.png" of the data folder.
void take_screenshot()
{
    char path[PATH_MAX + 32];
    for (int n = 1; n < MAX_SCREENSHOTS; n++) {
        snprintf(path, sizeof(path), "%s/screenshot-%03d.png", data_folder, n);
        if (access(path, F_OK) == 0)
            continue;
        if (HEADLESS_WritePng(path))
            tfp_printf("Screenshot: %s\n", path);
        else
            tfp_printf("Screenshot failed: %s\n", path);
        return;
    }
    tfp_printf("Screenshot failed: no free name in %s\n", data_folder);
}

// Shows v (channel scale) as a percentage, only when the text would change.
void show_value(void *field, s32 v, s32 &shown, bool &valid)
{
    if (valid && shown == v)
        return;
    shown = v;
    valid = true;
    char text[VALUE_LEN];
    snprintf(text, sizeof(text), "%6.2f%%", v * 100.0 / 10000);
    Fl_Output *out = static_cast<Fl_Output *>(field);
    if (!out->value() || strcmp(out->value(), text) != 0)
        out->value(text);
}

Fl_Output *make_field(int x, int y, int w, int h, const char *label)
{
    Fl_Output *o = new Fl_Output(x, y, w, h, label);
    o->textsize(TEXT_SIZE);
    return o;
}

// ---------------------------------------------------------------- toolkit callbacks

// Check callback: brings the read-outs up to date after each round of events.
void update_channels(void *)
{
    if (!gui.raw[0])
        return;
    for (int i = 0; i < NUM_INPUTS; i++)
        show_value(gui.raw[i], CHAN_ReadInput(i + 1), raw_shown[i], raw_valid[i]);
    for (int i = 0; i < NUM_OUT_CHANNELS; i++)
        show_value(gui.final[i], Channels[i], final_shown[i], final_valid[i]);
}

// The window is being closed: offer to save, then end the program.
void close_window(Fl_Widget *, void *)
{
    char save_label[LABEL_LEN];
    tfp_snprintf(save_label, sizeof(save_label), "%s && %s\n", "Save", "Exit");
    if (fl_choice(" ", save_label, "Exit", nullptr) == 0) {
        CONFIG_SaveModelIfNeeded();
        CONFIG_SaveTxIfNeeded();
    }
    // The regular way out: stops the clock and the sound, exit code 0.
    PWR_Shutdown();
}

// ---------------------------------------------------------------- back-end

void fltk_init_screen()
{
    if (!getcwd(data_folder, sizeof(data_folder)))
        strlcpy(data_folder, ".", sizeof(data_folder));
    Fl::visual(FL_RGB);
    main_window = new mywin(WINDOW_WIDTH, WINDOW_HEIGHT);
    image_ypos = IMAGE_YPOS;
    image = new image_box(0, image_ypos, LCD_WIDTH, LCD_HEIGHT);

    for (int i = 0; i < NUM_INPUTS; i++) {
        char name[LABEL_LEN];
        if (i < NUM_STICKS)
            strlcpy(name, tx_stick_names[i], sizeof(name));
        else
            INPUT_SourceName(name, i + 1);
        tfp_snprintf(raw_labels[i], LABEL_LEN, "%s [%s]", name, emu_shortcuts[i]);
        bool first = i < RAW_FIRST_COLUMN;
        int row = first ? i : i - RAW_FIRST_COLUMN;
        gui.raw[i] = make_field(first ? RAW_X1 : RAW_X2, RAW_Y + ROW_STEP * row, RAW_W, RAW_H, raw_labels[i]);
        raw_valid[i] = false;
    }
    for (int i = 0; i < NUM_OUT_CHANNELS; i++) {
        tfp_snprintf(final_labels[i], LABEL_LEN, "Ch%d", i + 1);
        gui.final[i] = make_field(FINAL_X[i / FINAL_ROWS], FINAL_Y + ROW_STEP * (i % FINAL_ROWS), FINAL_W,
                                  FINAL_H, final_labels[i]);
        final_valid[i] = false;
    }
    main_window->end();
    main_window->show();
    main_window->callback(close_window);
    Fl::add_check(update_channels);
    Fl::wait();
}

void fltk_poll_events()
{
    Fl::check();
}

void fltk_sleep()
{
    // Wait up to 100 ms for window events, as the transmitter's main loop
    // does; the tick flags collected meanwhile are handled by the next pass.
    // The wait is idle in the clock's sense, so the tick never interrupts it.
    if (!Fl::ready()) {
        Fl::flush();
        CLOCK_WaitFd(ConnectionNumber(fl_display), SLEEP_MSEC);
    }
    Fl::check();
}

void fltk_show_screen()
{
    image->redraw();
    Fl::check();
}

int fltk_exit_code()
{
    return 0;
}

void fltk_close()
{
    FLTK_SoundClose();
}

const HostBackend fltk_host = {
    "window",
    fltk_init_screen,
    fltk_poll_events,
    fltk_poll_events,
    fltk_sleep,
    fltk_show_screen,
    fltk_exit_code,
    fltk_close,
    FLTK_SoundOpen,
    FLTK_SoundStart,
    FLTK_SoundStop,
};

}  // namespace

// ---------------------------------------------------------------- public functions

int mywin::handle(int event)
{
    switch (event) {
    case FL_PUSH:
    case FL_DRAG:
        // Presses anywhere in the window touch the panel, also over the read-outs.
        EMU_TouchPress(Fl::event_x(), Fl::event_y(), image_ypos);
        return 1;
    case FL_RELEASE:
        EMU_TouchRelease();
        return 1;
    case FL_FOCUS:
    case FL_UNFOCUS:
        // Keeping the focus keeps the keyboard with the window.
        return 1;
    case FL_KEYDOWN:
        redraw();
        if (Fl::event_key() == SCREENSHOT_KEY) {
            take_screenshot();
            return 1;
        }
        EMU_KeyPress(Fl::event_key(), Fl::event_text(), Fl::event_state(FL_SHIFT) != 0);
        return 1;
    case FL_KEYUP:
        EMU_KeyRelease(Fl::event_key(), Fl::event_text(), Fl::event_state(FL_SHIFT) != 0);
        return 1;
    default:
        return Fl_Window::handle(event);
    }
}

int mywin::get_button(int key)
{
    return EMU_KeyButton(key, Fl::event_state(FL_SHIFT) != 0);
}

void image_box::draw()
{
    fl_draw_image(gui.image, x(), y(), w(), h(), 3, 0);
}


const struct HostBackend *FLTK_Host(void)
{
    return &fltk_host;
}
