// The emulator window: the 320x240 screen in the middle of a drawn
// transmitter (gimbals, knobs, switches, buttons and channel bars, see
// fltk_panel.cpp); keys press the buttons and move the controls, the mouse
// drags and clicks the controls and, elsewhere, is the touch panel; closing
// asks whether to save what changed.
// The whole window can be shown at a whole-pixel zoom; game controllers and
// joysticks are polled here, and the control positions are kept in
// emulator.ini from one run to the next.
// Everything here runs on the main thread, inside the toolkit's event
// handling that the drawing, the power-switch check and the sleep invoke.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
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
#include "target/common/emu/fltk/fltk_side_panel.h"
#include "target/common/emu/fltk/fltk_panel.h"
#include "target/common/emu/keys.h"
#ifdef HAVE_HOST_SDL
#include "target/common/emu/sdl/gamepad.h"
#endif
#include "target/headless/headless.h"

// ---------------------------------------------------------------- constants
namespace {
constexpr int WINDOW_WIDTH = PANEL_WINDOW_W;   // at zoom 1
constexpr int WINDOW_HEIGHT = PANEL_WINDOW_H;
constexpr u32 SLEEP_MSEC = 100;

constexpr int LABEL_LEN = 32;
constexpr int SCREENSHOT_KEY = FL_F + 12;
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
PanelRect screen_rect;   // where the screen is, at the current zoom
int zoom = 1;

FltkOptions options = {FLTK_ZOOM_FIT, false, false, false, false};
char settings_path[PATH_MAX + 16];   // emulator.ini in the data folder
bool settings_usable;                 // the positions are written back at exit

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

// Places the screen and the controls for the current zoom: everything is
// the zoom-1 layout times the zoom, so touch points scale back exactly.
void layout()
{
    const int z = zoom;
    main_window->size(WINDOW_WIDTH * z, WINDOW_HEIGHT * z);
    screen_rect = PANEL_ScreenRect(z);
    image->resize(screen_rect.x, screen_rect.y, screen_rect.w, screen_rect.h);
    PANEL_Layout(z);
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
    if (options.print_layout)
        PANEL_PrintLayout(zoom);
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
u32 gamepad_slice(u32 left)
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
u32 gamepad_slice(u32 left)
{
    return left;
}

bool take_gamepad_change()
{
    return false;
}
#endif

// How long one wait may last (at most `left` ms): until the next device
// reading or the next held-back redraw of the controls, whichever is first.
u32 wait_slice(u32 left)
{
    u32 ms = gamepad_slice(left);
    u32 frame = PANEL_FrameDue();
    return frame < ms ? frame : ms;
}

// Whether the window's connection has input waiting.
bool window_input()
{
    pollfd p = {ConnectionNumber(fl_display), POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

// ---------------------------------------------------------------- toolkit callbacks

// Check callback: brings the controls up to date after each round of events.
void update_channels(void *)
{
    PANEL_Update();
}

// The window is being closed: with nothing changed it closes at once;
// otherwise it asks, "Save & Exit" being the default (Return) and "Cancel"
// (Escape, or closing the question) keeping the transmitter running.
void close_window(Fl_Widget *, void *)
{
    if (CONFIG_IsModelChanged() || CONFIG_IsTxChanged()) {
        char save_label[LABEL_LEN];
        tfp_snprintf(save_label, sizeof(save_label), "%s && %s", "Save", "Exit");
        switch (fl_choice("%s", "Cancel", save_label, "Exit", "Save changes before closing?")) {
        case 1:
            CONFIG_SaveModelIfNeeded();
            CONFIG_SaveTxIfNeeded();
            break;
        case 2:
            break;
        default:
            return;
        }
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
    screen_rect = PANEL_ScreenRect(zoom);
    image = new image_box(screen_rect.x, screen_rect.y, screen_rect.w, screen_rect.h);
    PANEL_Build();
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
    if (options.print_layout)
        PANEL_PrintLayout(zoom);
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
        // A press on a control is the control's; anywhere else it touches the panel.
        if (Fl_Window::handle(event))
            return 1;
        [[fallthrough]];
    case FL_DRAG:
        // A zoomed screen pixel is one touch point; off the screen the
        // nearest edge is touched.
        EMU_TouchPress((Fl::event_x() - screen_rect.x) / zoom, (Fl::event_y() - screen_rect.y) / zoom, 0);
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
        if (Fl::event_key() == TELEMETRY_PANEL_KEY) {
            FLTK_TelemetryToggle();
            return 1;
        }
        if (Fl::event_key() == TRAINER_PANEL_KEY) {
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
