// The transmitter around the screen: gimbals, knob sliders, switch toggles,
// trim and navigation buttons and channel bars, placed by one layout table.
// A control moves the emulated control positions through the same calls the
// keys and the gamepad use, and shows what the input reader reads, so keys,
// gamepad and mouse always agree. Each control remembers what it drew and is
// redrawn only when that changed, at most 60 frames a second.
#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "config/tx.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/emu_clock.h"
#include "target/common/emu/fltk/fltk_panel.h"
#include "target/common/emu/keys.h"

// ---------------------------------------------------------------- constants
namespace {

constexpr u32 FRAME_MS = 17;     // at most 60 redraws a second
constexpr int FONT_SIZE = 11;    // label and value text at zoom 1
constexpr int LINE_H = 16;       // one text line at zoom 1
constexpr int GIMBAL_HEAD = 34;  // two lines of axis read-outs above the field
constexpr int DOT_R = 8;         // the stick dot's radius
constexpr int TRAVEL_INSET = DOT_R + 2;
constexpr int KNOB_THUMB_W = 12;
constexpr int BAR_RANGE = 125;   // a channel bar spans -125 % .. +125 %
constexpr int CH_LABEL_W = 34;
constexpr int CH_VALUE_W = 62;
constexpr int TEXT_LEN = 64;

enum class Kind { SCREEN, STICK, KNOB, SWITCH, BUTTON, CHANNEL };

struct Placement {
    const char *name;   // null: the button's name from the button table
    Kind kind;
    int index;          // stick 0 left 1 right; knob 0..3; switch 0..7; button bit; channel 0..11
    PanelRect r;        // at zoom 1
};

// Buttons are named by the firmware's button table (index = bit of the button mask).
constexpr int BIT_TRIM_LV_NEG = BUT_TRIM_LV_NEG - 1, BIT_TRIM_LV_POS = BUT_TRIM_LV_POS - 1;
constexpr int BIT_TRIM_RV_NEG = BUT_TRIM_RV_NEG - 1, BIT_TRIM_RV_POS = BUT_TRIM_RV_POS - 1;
constexpr int BIT_TRIM_LH_NEG = BUT_TRIM_LH_NEG - 1, BIT_TRIM_LH_POS = BUT_TRIM_LH_POS - 1;
constexpr int BIT_TRIM_RH_NEG = BUT_TRIM_RH_NEG - 1, BIT_TRIM_RH_POS = BUT_TRIM_RH_POS - 1;
constexpr int BIT_LEFT = BUT_LEFT - 1, BIT_RIGHT = BUT_RIGHT - 1, BIT_DOWN = BUT_DOWN - 1;
constexpr int BIT_UP = BUT_UP - 1, BIT_ENTER = BUT_ENTER - 1, BIT_EXIT = BUT_EXIT - 1;

// The window at zoom 1: switches A..D above the left gimbal and E..H above
// the right one, the screen between the gimbals with the navigation buttons
// below it, each gimbal's vertical trim on its outer side and its horizontal
// trim below it, then the four knobs and the twelve channel bars.
constexpr Placement layout_table[] = {
    {"screen", Kind::SCREEN, 0, {244, 10, LCD_WIDTH, LCD_HEIGHT}},
    {"stick-left", Kind::STICK, 0, {44, 80, 176, 210}},
    {"stick-right", Kind::STICK, 1, {588, 80, 176, 210}},
    {"AUX4", Kind::KNOB, 0, {12, 342, 184, 40}},
    {"AUX5", Kind::KNOB, 1, {212, 342, 184, 40}},
    {"AUX6", Kind::KNOB, 2, {412, 342, 184, 40}},
    {"AUX7", Kind::KNOB, 3, {612, 342, 184, 40}},
    {"SW A", Kind::SWITCH, 0, {12, 10, 46, 62}},
    {"SW B", Kind::SWITCH, 1, {66, 10, 46, 62}},
    {"SW C", Kind::SWITCH, 2, {120, 10, 46, 62}},
    {"SW D", Kind::SWITCH, 3, {174, 10, 46, 62}},
    {"SW E", Kind::SWITCH, 4, {588, 10, 46, 62}},
    {"SW F", Kind::SWITCH, 5, {642, 10, 46, 62}},
    {"SW G", Kind::SWITCH, 6, {696, 10, 46, 62}},
    {"SW H", Kind::SWITCH, 7, {750, 10, 46, 62}},
    {nullptr, Kind::BUTTON, BIT_TRIM_LV_NEG, {12, 240, 26, 50}},
    {nullptr, Kind::BUTTON, BIT_TRIM_LV_POS, {12, 114, 26, 50}},
    {nullptr, Kind::BUTTON, BIT_TRIM_RV_NEG, {770, 240, 26, 50}},
    {nullptr, Kind::BUTTON, BIT_TRIM_RV_POS, {770, 114, 26, 50}},
    {nullptr, Kind::BUTTON, BIT_TRIM_LH_NEG, {44, 296, 50, 24}},
    {nullptr, Kind::BUTTON, BIT_TRIM_LH_POS, {170, 296, 50, 24}},
    {nullptr, Kind::BUTTON, BIT_TRIM_RH_NEG, {588, 296, 50, 24}},
    {nullptr, Kind::BUTTON, BIT_TRIM_RH_POS, {714, 296, 50, 24}},
    {nullptr, Kind::BUTTON, BIT_LEFT, {326, 284, 48, 22}},
    {nullptr, Kind::BUTTON, BIT_RIGHT, {434, 284, 48, 22}},
    {nullptr, Kind::BUTTON, BIT_DOWN, {380, 310, 48, 22}},
    {nullptr, Kind::BUTTON, BIT_UP, {380, 258, 48, 22}},
    {nullptr, Kind::BUTTON, BIT_ENTER, {496, 284, 60, 22}},
    {nullptr, Kind::BUTTON, BIT_EXIT, {252, 284, 60, 22}},
    {"Ch1", Kind::CHANNEL, 0, {12, 392, 250, 18}},
    {"Ch2", Kind::CHANNEL, 1, {12, 414, 250, 18}},
    {"Ch3", Kind::CHANNEL, 2, {12, 436, 250, 18}},
    {"Ch4", Kind::CHANNEL, 3, {12, 458, 250, 18}},
    {"Ch5", Kind::CHANNEL, 4, {279, 392, 250, 18}},
    {"Ch6", Kind::CHANNEL, 5, {279, 414, 250, 18}},
    {"Ch7", Kind::CHANNEL, 6, {279, 436, 250, 18}},
    {"Ch8", Kind::CHANNEL, 7, {279, 458, 250, 18}},
    {"Ch9", Kind::CHANNEL, 8, {546, 392, 250, 18}},
    {"Ch10", Kind::CHANNEL, 9, {546, 414, 250, 18}},
    {"Ch11", Kind::CHANNEL, 10, {546, 436, 250, 18}},
    {"Ch12", Kind::CHANNEL, 11, {546, 458, 250, 18}},
};
constexpr int NUM_PLACES = sizeof(layout_table) / sizeof(layout_table[0]);

// Nothing overlaps and everything lies inside the window, checked when built.
constexpr bool overlap(const PanelRect &a, const PanelRect &b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
constexpr bool layout_is_clean()
{
    for (int i = 0; i < NUM_PLACES; i++) {
        const PanelRect &a = layout_table[i].r;
        if (a.x < 0 || a.y < 0 || a.x + a.w > PANEL_WINDOW_W || a.y + a.h > PANEL_WINDOW_H)
            return false;
        for (int j = i + 1; j < NUM_PLACES; j++) {
            if (overlap(a, layout_table[j].r))
                return false;
        }
    }
    return true;
}
static_assert(layout_is_clean(), "the controls must not overlap and must lie inside the window");
static_assert(layout_table[0].kind == Kind::SCREEN);

// Physical stick axes (the inputs of tx_stick_names): horizontal and vertical of each stick.
constexpr int STICK_H[2] = {4, 1};   // LEFT_H, RIGHT_H
constexpr int STICK_V[2] = {2, 3};   // LEFT_V, RIGHT_V
constexpr const char *FUNCTION_NAMES[4] = {"AIL", "ELE", "THR", "RUD"};

// First input of each switch A..H.
constexpr int SWITCH_FIRST[NUM_EMU_SWITCHES] = {INP_SWA0, INP_SWB0, INP_SWC0, INP_SWD0,
                                                 INP_SWE0, INP_SWF0, INP_SWG0, INP_SWH0};
constexpr const char *SWITCH_KEYS[NUM_EMU_SWITCHES] = {"x", "c", "v", "z", "b", "n", "m", ","};

// Keys of the 14 buttons, in button order, for the tooltips.
constexpr const char *BUTTON_KEYS[14] = {
    "Shift+A", "Shift+Q", "Shift+D", "Shift+E", "Shift+S", "Shift+W", "Shift+F", "Shift+R",
    "Left arrow", "Right arrow", "Down arrow", "Up arrow", "Return", "Escape",
};
// What each button shows: trims and arrows as triangles (FLTK symbols), Enter and Exit by name.
constexpr const char *BUTTON_LABELS[14] = {
    "@2>", "@8>", "@2>", "@8>", "@<", "@>", "@<", "@>",
    "@<", "@>", "@2>", "@8>", "Enter", "Exit",
};

const Fl_Color FIELD_BG = fl_rgb_color(40, 44, 52);
const Fl_Color FIELD_LINE = fl_rgb_color(96, 104, 120);
const Fl_Color DOT = fl_rgb_color(235, 130, 40);
const Fl_Color DOT_HELD = fl_rgb_color(255, 190, 90);
const Fl_Color TRACK = fl_rgb_color(70, 76, 88);
const Fl_Color BAR_POS = fl_rgb_color(60, 150, 220);
const Fl_Color BAR_NEG = fl_rgb_color(220, 110, 60);
const Fl_Color LEVER = fl_rgb_color(200, 204, 212);
const Fl_Color ACTIVE = fl_rgb_color(20, 90, 200);
const Fl_Color PRESSED = fl_rgb_color(160, 190, 240);

// ---------------------------------------------------------------- types

int zoom = 1;

s32 clamp(s32 v, s32 lo, s32 hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// A read-out value as the window has always shown it: percent with two decimals.
void format_percent(char *text, size_t len, s32 v)
{
    snprintf(text, len, "%.2f%%", v * 100.0 / CHAN_MAX_VALUE);
}

void set_font(bool bold = false)
{
    fl_font(bold ? FL_HELVETICA_BOLD : FL_HELVETICA, FONT_SIZE * zoom);
}

// One line of text in a box: left part and right-aligned part.
void draw_line(const char *left, const char *right, int x, int y, int w, int h, Fl_Color c = FL_FOREGROUND_COLOR)
{
    fl_color(c);
    if (left)
        fl_draw(left, x, y, w, h, FL_ALIGN_LEFT | FL_ALIGN_INSIDE, nullptr, 0);
    if (right)
        fl_draw(right, x, y, w, h, FL_ALIGN_RIGHT | FL_ALIGN_INSIDE, nullptr, 0);
}

class Control : public Fl_Widget {
public:
    Control(const Placement &p) : Fl_Widget(p.r.x, p.r.y, p.r.w, p.r.h), place(p)
    {
        clear_visible_focus();
    }
    // Whether what the control shows differs from what it drew last.
    virtual bool stale() = 0;
    int handle(int event) override
    {
        // Taking enter and move makes the control the one below the mouse, for its tooltip.
        switch (event) {
        case FL_ENTER:
        case FL_LEAVE:
        case FL_MOVE:
            return 1;
        default:
            return 0;
        }
    }
    void place_at(int z)
    {
        resize(place.r.x * z, place.r.y * z, place.r.w * z, place.r.h * z);
    }
    const Placement &place;
    char tip[TEXT_LEN * 3];

protected:
    void clear_background()
    {
        fl_rectf(x(), y(), w(), h(), FL_BACKGROUND_COLOR);
    }
};

// A gimbal: a square field with a crosshair and the stick dot, its two axes
// named by function and read out above it.
class Gimbal : public Control {
public:
    Gimbal(const Placement &p) : Control(p), side(p.index) {}
    bool stale() override
    {
        return CHAN_ReadInput(STICK_H[side]) != shown_h || CHAN_ReadInput(STICK_V[side]) != shown_v ||
               (int)Transmitter.mode != shown_mode || dragging != shown_dragging;
    }
    void draw() override;
    int handle(int event) override;

private:
    // The field and the travel of the dot's centre inside it, in window pixels.
    int field_x() const { return x(); }
    int field_y() const { return y() + GIMBAL_HEAD * zoom; }
    int field_w() const { return w(); }
    int travel_x0() const { return field_x() + TRAVEL_INSET * zoom; }
    int travel_y0() const { return field_y() + TRAVEL_INSET * zoom; }
    int span() const { return field_w() - 2 * TRAVEL_INSET * zoom; }
    int dot_x(s32 v) const { return travel_x0() + (v - CHAN_MIN_VALUE) * span() / (CHAN_MAX_VALUE - CHAN_MIN_VALUE); }
    int dot_y(s32 v) const { return travel_y0() + (CHAN_MAX_VALUE - v) * span() / (CHAN_MAX_VALUE - CHAN_MIN_VALUE); }
    void move_to(int mx, int my)
    {
        s32 h = (s32)(mx - travel_x0()) * (CHAN_MAX_VALUE - CHAN_MIN_VALUE) / span() + CHAN_MIN_VALUE;
        s32 v = CHAN_MAX_VALUE - (s32)(my - travel_y0()) * (CHAN_MAX_VALUE - CHAN_MIN_VALUE) / span();
        EMU_SetAxis(STICK_H[side], clamp(h, CHAN_MIN_VALUE, CHAN_MAX_VALUE));
        EMU_SetAxis(STICK_V[side], clamp(v, CHAN_MIN_VALUE, CHAN_MAX_VALUE));
    }
    void axis_line(int axis, s32 v, int line);

    int side;
    bool dragging = false;
    int grab_dx = 0, grab_dy = 0;   // dot centre minus the press point, kept while dragging
    s32 shown_h = INT32_MIN, shown_v = INT32_MIN;
    int shown_mode = -1;
    bool shown_dragging = false;
};

void Gimbal::axis_line(int axis, s32 v, int line)
{
    unsigned f = MIXER_MapChannel((unsigned)axis);
    char left[TEXT_LEN], right[TEXT_LEN];
    snprintf(left, sizeof(left), "%s  %s  %s", f >= 1 && f <= 4 ? FUNCTION_NAMES[f - 1] : "?",
             tx_stick_names[axis - 1], emu_shortcuts[axis - 1]);
    format_percent(right, sizeof(right), v);
    set_font();
    draw_line(left, right, x() + 2 * zoom, y() + line * LINE_H * zoom, w() - 4 * zoom, LINE_H * zoom);
}

void Gimbal::draw()
{
    shown_h = CHAN_ReadInput(STICK_H[side]);
    shown_v = CHAN_ReadInput(STICK_V[side]);
    shown_mode = (int)Transmitter.mode;
    shown_dragging = dragging;
    fl_push_clip(x(), y(), w(), h());
    clear_background();
    axis_line(STICK_V[side], shown_v, 0);
    axis_line(STICK_H[side], shown_h, 1);

    const int fx = field_x(), fy = field_y(), fw = field_w();
    fl_rectf(fx, fy, fw, fw, FIELD_BG);
    const int cx = dot_x(0), cy = dot_y(0);
    fl_color(FIELD_LINE);
    fl_line_style(FL_SOLID, zoom);
    fl_rect(travel_x0(), travel_y0(), span() + 1, span() + 1);
    fl_line(fx, cy, fx + fw - 1, cy);
    fl_line(cx, fy, cx, fy + fw - 1);
    const int px = dot_x(shown_h), py = dot_y(shown_v);
    const int r = DOT_R * zoom;
    fl_line_style(0);
    fl_color(dragging ? DOT_HELD : DOT);
    fl_pie(px - r, py - r, 2 * r + 1, 2 * r + 1, 0, 360);
    fl_color(FL_BLACK);
    fl_arc(px - r, py - r, 2 * r + 1, 2 * r + 1, 0, 360);
    fl_pop_clip();
}

int Gimbal::handle(int event)
{
    switch (event) {
    case FL_PUSH: {
        const int mx = Fl::event_x(), my = Fl::event_y();
        if (my < field_y())
            return 1;   // the read-outs: nothing to move
        if (Fl::event_clicks()) {
            // A double click centres the stick.
            Fl::event_clicks(0);
            EMU_SetAxis(STICK_H[side], 0);
            EMU_SetAxis(STICK_V[side], 0);
            return 1;
        }
        // On the dot the stick is taken where it is; elsewhere it jumps to the mouse.
        const int px = dot_x(CHAN_ReadInput(STICK_H[side])), py = dot_y(CHAN_ReadInput(STICK_V[side]));
        const int r = (DOT_R + 3) * zoom;
        if ((mx - px) * (mx - px) + (my - py) * (my - py) <= r * r) {
            grab_dx = px - mx;
            grab_dy = py - my;
        } else {
            grab_dx = grab_dy = 0;
            move_to(mx, my);
        }
        dragging = true;
        return 1;
    }
    case FL_DRAG:
        if (dragging)
            move_to(Fl::event_x() + grab_dx, Fl::event_y() + grab_dy);
        return 1;
    case FL_RELEASE:
        if (!dragging)
            return 1;
        dragging = false;
        // Let go, a stick springs back to centre on every axis but the
        // throttle's (which axis that is follows the stick mode); Shift keeps it.
        if (!(Fl::event_state() & FL_SHIFT)) {
            if (MIXER_MapChannel((unsigned)STICK_H[side]) != INP_THROTTLE)
                EMU_SetAxis(STICK_H[side], 0);
            if (MIXER_MapChannel((unsigned)STICK_V[side]) != INP_THROTTLE)
                EMU_SetAxis(STICK_V[side], 0);
        }
        return 1;
    default:
        return Control::handle(event);
    }
}

// A knob as a horizontal slider with its name, key and value above it.
class Knob : public Control {
public:
    Knob(const Placement &p) : Control(p), input(INP_AUX4 + p.index) {}
    bool stale() override
    {
        return CHAN_ReadInput(input) != shown;
    }
    void draw() override;
    int handle(int event) override;

private:
    int track_x0() const { return x() + (KNOB_THUMB_W / 2 + 1) * zoom; }
    int span() const { return w() - (KNOB_THUMB_W + 2) * zoom; }
    int track_y() const { return y() + LINE_H * zoom + 2 * zoom; }
    int track_h() const { return h() - LINE_H * zoom - 4 * zoom; }
    void move_to(int mx)
    {
        s32 v = (s32)(mx - track_x0()) * (CHAN_MAX_VALUE - CHAN_MIN_VALUE) / span() + CHAN_MIN_VALUE;
        EMU_SetAxis(input, clamp(v, CHAN_MIN_VALUE, CHAN_MAX_VALUE));
    }

    int input;
    s32 shown = INT32_MIN;
};

void Knob::draw()
{
    shown = CHAN_ReadInput(input);
    fl_push_clip(x(), y(), w(), h());
    clear_background();
    char name[TEXT_LEN], left[TEXT_LEN], right[TEXT_LEN];
    snprintf(left, sizeof(left), "%s  %s", INPUT_SourceName(name, (unsigned)input), emu_shortcuts[input - 1]);
    format_percent(right, sizeof(right), shown);
    set_font();
    draw_line(left, right, x() + 2 * zoom, y(), w() - 4 * zoom, LINE_H * zoom);
    const int ty = track_y(), th = track_h();
    const int mid = ty + th / 2;
    fl_rectf(x(), mid - 2 * zoom, w(), 4 * zoom, TRACK);
    const int cx = track_x0() + span() / 2;
    fl_rectf(cx - zoom / 2, ty + 2 * zoom, zoom, th - 4 * zoom, TRACK);
    const int px = track_x0() + (shown - CHAN_MIN_VALUE) * span() / (CHAN_MAX_VALUE - CHAN_MIN_VALUE);
    const int tw = KNOB_THUMB_W * zoom;
    fl_draw_box(FL_UP_BOX, px - tw / 2, ty, tw, th, LEVER);
    fl_pop_clip();
}

int Knob::handle(int event)
{
    switch (event) {
    case FL_PUSH:
        if (Fl::event_y() < track_y())
            return 1;
        if (Fl::event_clicks()) {
            Fl::event_clicks(0);
            EMU_SetAxis(input, 0);
            return 1;
        }
        move_to(Fl::event_x());
        return 1;
    case FL_DRAG:
        move_to(Fl::event_x());
        return 1;
    case FL_RELEASE:
        return 1;
    default:
        return Control::handle(event);
    }
}

// A switch as a lever in a slot with its positions numbered beside it; a
// click moves it to its next position, wrapping as its key does.
class Toggle : public Control {
public:
    Toggle(const Placement &p) : Control(p), sw(p.index) {}
    bool stale() override
    {
        return position() != shown;
    }
    void draw() override;
    int handle(int event) override
    {
        if (event == FL_PUSH) {
            EMU_FlipSwitch(sw);
            redraw();
            return 1;
        }
        if (event == FL_RELEASE || event == FL_DRAG)
            return 1;
        return Control::handle(event);
    }

private:
    int positions() const
    {
        return INPUT_NumSwitchPos((unsigned)SWITCH_FIRST[sw]);
    }
    // The position the input reader reads: the first of the switch's inputs that is on.
    int position() const
    {
        for (int p = 0; p < positions(); p++) {
            if (CHAN_ReadInput(SWITCH_FIRST[sw] + p) > 0)
                return p;
        }
        return 0;
    }

    int sw;
    int shown = -1;
};

void Toggle::draw()
{
    shown = position();
    const int n = positions();
    fl_push_clip(x(), y(), w(), h());
    clear_background();
    char name[TEXT_LEN];
    snprintf(name, sizeof(name), "SW %c", 'A' + sw);
    set_font(true);
    fl_color(FL_FOREGROUND_COLOR);
    fl_draw(name, x(), y(), w(), LINE_H * zoom, FL_ALIGN_CENTER | FL_ALIGN_INSIDE, nullptr, 0);

    // The slot: position 0 at the top, the last at the bottom.
    const int sx = x() + 8 * zoom, sw_ = 14 * zoom;
    const int sy = y() + LINE_H * zoom + 2 * zoom, sh = h() - LINE_H * zoom - 4 * zoom;
    fl_draw_box(FL_DOWN_BOX, sx, sy, sw_, sh, FIELD_BG);
    const int cell = sh / 3;
    set_font();
    for (int p = 0; p < n; p++) {
        // Two positions use the top and the bottom third, three use all three.
        int row = n == 3 ? p : p * 2;
        int cy = sy + row * cell;
        char digit[12];
        snprintf(digit, sizeof(digit), "%d", p);
        bool on = p == shown;
        if (on)
            fl_draw_box(FL_UP_BOX, sx + zoom, cy + zoom, sw_ - 2 * zoom, cell - 2 * zoom, LEVER);
        fl_font(on ? FL_HELVETICA_BOLD : FL_HELVETICA, FONT_SIZE * zoom);
        fl_color(on ? ACTIVE : FL_INACTIVE_COLOR);
        fl_draw(digit, sx + sw_ + 4 * zoom, cy, w() - (sx - x()) - sw_ - 4 * zoom, cell,
                FL_ALIGN_LEFT | FL_ALIGN_INSIDE, nullptr, 0);
    }
    fl_pop_clip();
}

// A transmitter button, pressed while the mouse button is held on it; it
// also shows the press of its key.
class HoldButton : public Control {
public:
    HoldButton(const Placement &p) : Control(p), bit(p.index)
    {
        label(BUTTON_LABELS[bit]);
        labelsize(FONT_SIZE);
    }
    bool stale() override
    {
        return held() != shown;
    }
    void draw() override
    {
        shown = held();
        labelsize(FONT_SIZE * zoom);
        draw_box(shown ? FL_DOWN_BOX : FL_UP_BOX, x(), y(), w(), h(), shown ? PRESSED : FL_BACKGROUND_COLOR);
        draw_label();
    }
    int handle(int event) override
    {
        switch (event) {
        case FL_PUSH:
            EMU_SetButton(bit, true);
            redraw();
            return 1;
        case FL_DRAG:
            return 1;
        case FL_RELEASE:
            EMU_SetButton(bit, false);
            redraw();
            return 1;
        default:
            return Control::handle(event);
        }
    }

private:
    bool held() const
    {
        return (gui.buttons >> bit) & 1;
    }

    int bit;
    bool shown = false;
};

// A channel output as a bar growing from the centre, scaled as the channel
// monitor scales it (whole percent), with its value beside it.
class ChannelBar : public Control {
public:
    ChannelBar(const Placement &p) : Control(p), ch(p.index) {}
    bool stale() override
    {
        return Channels[ch] != shown;
    }
    void draw() override;

private:
    int ch;
    s32 shown = INT32_MIN;
};

void ChannelBar::draw()
{
    shown = Channels[ch];
    fl_push_clip(x(), y(), w(), h());
    clear_background();
    char name[TEXT_LEN], value[TEXT_LEN];
    snprintf(name, sizeof(name), "Ch%d", ch + 1);
    format_percent(value, sizeof(value), shown);
    set_font();
    draw_line(name, nullptr, x(), y(), CH_LABEL_W * zoom, h());
    draw_line(nullptr, value, x() + w() - CH_VALUE_W * zoom, y(), CH_VALUE_W * zoom, h());

    const int bx = x() + (CH_LABEL_W + 2) * zoom, bw = w() - (CH_LABEL_W + CH_VALUE_W + 6) * zoom;
    const int by = y() + 2 * zoom, bh = h() - 4 * zoom;
    fl_draw_box(FL_DOWN_BOX, bx, by, bw, bh, FIELD_BG);
    const int ix = bx + 2 * zoom, iw = bw - 4 * zoom;
    const int iy = by + 2 * zoom, ih = bh - 4 * zoom;
    const int centre = ix + iw / 2;
    const int percent = clamp(shown / 100, -BAR_RANGE, BAR_RANGE);
    const int end = centre + percent * (iw / 2) / BAR_RANGE;
    if (end > centre)
        fl_rectf(centre, iy, end - centre, ih, BAR_POS);
    else if (end < centre)
        fl_rectf(end, iy, centre - end, ih, BAR_NEG);
    // Marks at -100 %, 0 and +100 %.
    fl_color(FIELD_LINE);
    for (int m = -100; m <= 100; m += 100) {
        int mx = centre + m * (iw / 2) / BAR_RANGE;
        fl_rectf(mx, by + zoom, zoom, bh - 2 * zoom);
    }
    fl_pop_clip();
}

// ---------------------------------------------------------------- module state
Control *controls[NUM_PLACES];
bool built;
u32 last_frame;
bool frame_pending;

// ---------------------------------------------------------------- private helpers

void make_tip(Control *c)
{
    const Placement &p = c->place;
    switch (p.kind) {
    case Kind::STICK:
        snprintf(c->tip, sizeof(c->tip),
                 "Drag the dot (keys %s, %s); it springs back unless it is the throttle\n"
                 "or Shift is held on release; a double click centres it",
                 emu_shortcuts[STICK_V[p.index] - 1], emu_shortcuts[STICK_H[p.index] - 1]);
        break;
    case Kind::KNOB:
        snprintf(c->tip, sizeof(c->tip), "Drag to turn (keys %s); a double click centres it",
                 emu_shortcuts[INP_AUX4 + p.index - 1]);
        break;
    case Kind::SWITCH:
        snprintf(c->tip, sizeof(c->tip), "Click for the next position (key %s)", SWITCH_KEYS[p.index]);
        break;
    case Kind::BUTTON:
        snprintf(c->tip, sizeof(c->tip), "%s (key %s)", INPUT_ButtonName((unsigned)p.index + 1),
                 BUTTON_KEYS[p.index]);
        break;
    default:
        return;
    }
    c->tooltip(c->tip);
}

const char *place_name(const Placement &p)
{
    return p.name ? p.name : INPUT_ButtonName((unsigned)p.index + 1);
}

}  // namespace

// ---------------------------------------------------------------- public functions

PanelRect PANEL_ScreenRect(int z)
{
    const PanelRect &r = layout_table[0].r;
    return {r.x * z, r.y * z, r.w * z, r.h * z};
}

void PANEL_Build(void)
{
    for (int i = 0; i < NUM_PLACES; i++) {
        const Placement &p = layout_table[i];
        Control *c = nullptr;
        switch (p.kind) {
        case Kind::SCREEN:
            break;
        case Kind::STICK:
            c = new Gimbal(p);
            gui.raw[STICK_H[p.index] - 1] = c;
            gui.raw[STICK_V[p.index] - 1] = c;
            break;
        case Kind::KNOB:
            c = new Knob(p);
            gui.raw[INP_AUX4 + p.index - 1] = c;
            break;
        case Kind::SWITCH: {
            c = new Toggle(p);
            int first = SWITCH_FIRST[p.index];
            for (int k = 0; k < INPUT_NumSwitchPos((unsigned)first); k++)
                gui.raw[first + k - 1] = c;
            break;
        }
        case Kind::BUTTON:
            c = new HoldButton(p);
            break;
        case Kind::CHANNEL:
            c = new ChannelBar(p);
            gui.final[p.index] = c;
            break;
        }
        controls[i] = c;
        if (c)
            make_tip(c);
    }
    built = true;
}

void PANEL_Layout(int z)
{
    zoom = z;
    for (Control *c : controls) {
        if (c)
            c->place_at(z);
    }
}

void PANEL_Update(void)
{
    if (!built)
        return;
    bool any = false;
    // A control already waiting to be drawn needs no frame of its own.
    for (Control *c : controls) {
        if (c && !c->damage() && c->stale()) {
            any = true;
            break;
        }
    }
    if (!any) {
        frame_pending = false;
        return;
    }
    u32 now = CLOCK_getms();
    if (now - last_frame < FRAME_MS) {
        frame_pending = true;
        return;
    }
    for (Control *c : controls) {
        if (c && !c->damage() && c->stale())
            c->redraw();
    }
    last_frame = now;
    frame_pending = false;
}

u32 PANEL_FrameDue(void)
{
    if (!frame_pending)
        return UINT32_MAX;
    u32 since = CLOCK_getms() - last_frame;
    return since >= FRAME_MS ? 0 : FRAME_MS - since;
}

void PANEL_PrintLayout(int z)
{
    for (const Placement &p : layout_table)
        tfp_printf("layout: %s %d %d %d %d\n", place_name(p), p.r.x * z, p.r.y * z, p.r.w * z, p.r.h * z);
}
