// The emulator window: the 320x240 screen at the left, read-outs of the 27
// inputs and the 12 channels at the right; keys press the buttons and move
// the controls, the mouse is the touch panel, closing asks whether to save.
// The whole window can be shown at a whole-pixel zoom; game controllers and
// joysticks are polled here, and the control positions are kept in
// emulator.ini from one run to the next.
// Everything here runs on the main thread, inside the toolkit's event
// handling that the drawing, the power-switch check and the sleep invoke.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <poll.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/model.h"
#include "config/tx.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/emu_clock.h"
#include "target/common/emu/emu_ini.h"
#include "target/common/emu/fltk/fltk_host.h"
#include "target/common/emu/keys.h"
#ifdef HAVE_HOST_SDL
#include "target/common/emu/sdl/gamepad.h"
#endif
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
constexpr int TELEMETRY_KEY = FL_F + 2;
constexpr int TRAINER_KEY = FL_F + 3;
constexpr int MAX_SCREENSHOTS = 1000;

// Room left for the window frame and title when the zoom is chosen to fit.
constexpr int FRAME_MARGIN = 40;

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
    // One scaled row of the screen for the toolkit's image drawing.
    static void scaled_row(void *box, int x, int y, int w, uchar *buf);
};

namespace {

// ---------------------------------------------------------------- module state
mywin *main_window;
image_box *image;
int image_ypos;
int zoom = 1;

FltkOptions options = {FLTK_ZOOM_FIT, false, false, false};
char settings_path[PATH_MAX + 16];   // emulator.ini in the data folder
bool settings_usable;                 // the positions are written back at exit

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

// Places the screen and the read-outs for the current zoom: everything is the
// zoom-1 layout times the zoom, so touch points scale back exactly.
void layout()
{
    const int z = zoom;
    main_window->size(WINDOW_WIDTH * z, WINDOW_HEIGHT * z);
    image_ypos = IMAGE_YPOS * z;
    image->resize(0, image_ypos, LCD_WIDTH * z, LCD_HEIGHT * z);
    for (int i = 0; i < NUM_INPUTS; i++) {
        bool first = i < RAW_FIRST_COLUMN;
        int row = first ? i : i - RAW_FIRST_COLUMN;
        Fl_Output *o = static_cast<Fl_Output *>(gui.raw[i]);
        o->resize((first ? RAW_X1 : RAW_X2) * z, (RAW_Y + ROW_STEP * row) * z, RAW_W * z, RAW_H * z);
        o->textsize(TEXT_SIZE * z);
        o->labelsize(FL_NORMAL_SIZE * z);
    }
    for (int i = 0; i < NUM_OUT_CHANNELS; i++) {
        Fl_Output *o = static_cast<Fl_Output *>(gui.final[i]);
        o->resize(FINAL_X[i / FINAL_ROWS] * z, (FINAL_Y + ROW_STEP * (i % FINAL_ROWS)) * z, FINAL_W * z, FINAL_H * z);
        o->textsize(TEXT_SIZE * z);
        o->labelsize(FL_NORMAL_SIZE * z);
    }
    main_window->redraw();
}

// The largest zoom at which the whole window fits the screen's work area.
int fitting_zoom()
{
    fl_open_display();
    int x, y, w, h;
    Fl::screen_work_area(x, y, w, h);
    int z = w / WINDOW_WIDTH;
    int zh = (h - FRAME_MARGIN) / WINDOW_HEIGHT;
    if (zh < z)
        z = zh;
    return z < 1 ? 1 : (z > FLTK_ZOOM_MAX ? FLTK_ZOOM_MAX : z);
}

void change_zoom(int step)
{
    int z = zoom + step;
    if (z < 1 || z > FLTK_ZOOM_MAX)
        return;
    zoom = z;
    layout();
    tfp_printf("Zoom: %d\n", zoom);
}

// emulator.ini: the mapping for the devices and the positions of the last
// run, which the start positions take over (unless the pilot asked for the
// defaults). Written with the defaults when it does not exist yet.
void load_settings(EmuSettings *s)
{
    snprintf(settings_path, sizeof(settings_path), "%s/%s", data_folder, EMUINI_FILE);
    settings_usable = true;
    switch (EMUINI_Load(settings_path, s)) {
    case 0:
        if (EMUINI_Write(settings_path, s))
            tfp_printf("Emulator settings written: %s\n", settings_path);
        else
            tfp_printf("Emulator settings: cannot write %s\n", settings_path);
        break;
    case -1:
        // A file we cannot read is the pilot's: run on the defaults and leave it be.
        tfp_printf("Emulator settings: cannot read %s\n", settings_path);
        settings_usable = false;
        break;
    default:
        break;
    }
    EMU_SetStartControls(options.reset_controls ? nullptr : &s->controls);
}

void save_controls()
{
    // Before the start positions were applied there is nothing of this run to keep.
    if (!settings_usable || gui.init)
        return;
    EmuControls c;
    EMU_GetControls(&c);
    if (!EMUINI_SaveControls(settings_path, &c))
        tfp_printf("Emulator settings: cannot write %s\n", settings_path);
}

#ifdef HAVE_HOST_SDL
u32 next_gamepad_poll;
bool gamepad_changed;   // a device changed a control since the last look

// Timeout callback: reads the devices and sets itself again.
void gamepad_timer(void *)
{
    if (GAMEPAD_Poll())
        gamepad_changed = true;
    u32 ms = GAMEPAD_PollInterval();
    next_gamepad_poll = CLOCK_getms() + ms;
    Fl::repeat_timeout(ms / 1000.0, gamepad_timer);
}

void start_gamepads(const EmuMapping *map)
{
    if (!GAMEPAD_Init(map))
        return;
    // A virtual controller stands in for a device when asked (--virtual-gamepad).
    if (options.virtual_gamepad)
        GAMEPAD_AttachVirtual();
    next_gamepad_poll = CLOCK_getms();
    Fl::add_timeout(0.0, gamepad_timer);
}

// How long one wait may last (at most `left` ms) so the next device
// reading comes on time.
u32 wait_slice(u32 left)
{
    if (GAMEPAD_Count() == 0)
        return left;
    s32 due = (s32)(next_gamepad_poll - CLOCK_getms());
    return due <= 0 ? 0 : ((u32)due < left ? (u32)due : left);
}

// Whether the wait should end for the firmware: a device changed something.
bool take_gamepad_change()
{
    bool c = gamepad_changed;
    gamepad_changed = false;
    return c;
}
#else
u32 wait_slice(u32 left)
{
    return left;
}

bool take_gamepad_change()
{
    return false;
}
#endif

// Whether the window's connection has input waiting.
bool window_input()
{
    pollfd p = {ConnectionNumber(fl_display), POLLIN, 0};
    return poll(&p, 1, 0) > 0;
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
    zoom = options.zoom == FLTK_ZOOM_FIT ? fitting_zoom() : options.zoom;
    main_window = new mywin(WINDOW_WIDTH * zoom, WINDOW_HEIGHT * zoom);
    image_ypos = IMAGE_YPOS * zoom;
    image = new image_box(0, image_ypos, LCD_WIDTH * zoom, LCD_HEIGHT * zoom);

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
    // The window keeps the size of its zoom; keys change the zoom.
    main_window->resizable(nullptr);
    layout();

    EmuSettings settings;
    load_settings(&settings);
#ifdef HAVE_HOST_SDL
    start_gamepads(&settings.map);
#endif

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
    // With a gamepad connected the wait is cut into slices between its
    // readings; a still gamepad does not end it, one that moved does.
    u32 start = CLOCK_getms();
    for (;;) {
        bool input = Fl::ready();
        if (!input) {
            Fl::flush();
            u32 elapsed = CLOCK_getms() - start;
            u32 ms = wait_slice(elapsed < SLEEP_MSEC ? SLEEP_MSEC - elapsed : 0);
            if (ms)
                CLOCK_WaitFd(ConnectionNumber(fl_display), ms);
            input = window_input();
        }
        Fl::check();
        if (input || take_gamepad_change() || CLOCK_getms() - start >= SLEEP_MSEC)
            return;
    }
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
    save_controls();
#ifdef HAVE_HOST_SDL
    GAMEPAD_Close();
#endif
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
        // Presses anywhere in the window touch the panel, also over the
        // read-outs; a zoomed screen pixel is one touch point.
        EMU_TouchPress(Fl::event_x() / zoom, (Fl::event_y() - image_ypos) / zoom, 0);
        if (options.log_touch && event == FL_PUSH)
            tfp_printf("Touch: %d %d\n", gui.mousex, gui.mousey);
        return 1;
    case FL_RELEASE:
        EMU_TouchRelease();
        if (options.log_touch)
            tfp_printf("Touch: up\n");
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
        if (Fl::event_key() == TELEMETRY_KEY) {
            FLTK_TelemetryToggle();
            return 1;
        }
        if (Fl::event_key() == TRAINER_KEY) {
            FLTK_TrainerToggle();
            return 1;
        }
        if (Fl::event_state(FL_CTRL)) {
            // Ctrl+plus / Ctrl+minus (also on the keypad) zoom in and out.
            int k = Fl::event_key();
            if (k == '=' || k == '+' || k == FL_KP + '+') {
                change_zoom(+1);
                return 1;
            }
            if (k == '-' || k == FL_KP + '-') {
                change_zoom(-1);
                return 1;
            }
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
    if (zoom == 1)
        fl_draw_image(gui.image, x(), y(), w(), h(), 3, 0);
    else
        fl_draw_image(scaled_row, this, x(), y(), w(), h(), 3);
}

void image_box::scaled_row(void *, int x, int y, int w, uchar *buf)
{
    // Nearest neighbour: each screen pixel becomes zoom x zoom window pixels.
    const int z = zoom;
    int sy = y / z;
    if (sy >= LCD_HEIGHT)
        sy = LCD_HEIGHT - 1;
    const u8 *row = gui.image + sy * LCD_WIDTH * 3;
    for (int i = 0; i < w; i++) {
        int sx = (x + i) / z;
        if (sx >= LCD_WIDTH)
            sx = LCD_WIDTH - 1;
        const u8 *p = row + sx * 3;
        *buf++ = p[0];
        *buf++ = p[1];
        *buf++ = p[2];
    }
}


const struct HostBackend *FLTK_Host(void)
{
    return &fltk_host;
}

void FLTK_Configure(const struct FltkOptions *o)
{
    options = *o;
    if (options.zoom != FLTK_ZOOM_FIT)
        options.zoom = options.zoom < 1 ? 1 : (options.zoom > FLTK_ZOOM_MAX ? FLTK_ZOOM_MAX : options.zoom);
}
