// The trainer panel of the emulator window (F3): a second window that plays
// a trainer student on the trainer port. One row per PPM channel, as many as
// the model's trainer set-up names, each with a slider and the pulse width
// beside it (typed in with Enter, or set by the slider) and the value the
// capture reads from it. "student connected" plugs the student in: the
// sliders' frame then arrives again and again (PPMCAPTURE_Send) until the box
// is cleared or the panel closed. Main thread only.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hor_Slider.H>
#include <FL/Fl_Int_Input.H>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/model.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "target/common/emu/fltk/fltk_host.h"
#include "target/common/emu/fltk/fltk_side_panel.h"
#include "target/common/emu/ppm_capture.h"

// ---------------------------------------------------------------- constants
namespace {

constexpr int PANEL_W = 560;
constexpr int HEAD_H = 44;
constexpr int BAR_Y = 48, BAR_H = 24;
constexpr int ROWS_Y = 80;
constexpr int ROW_H = 26;
constexpr int NAME_X = 8, NAME_W = 110;
constexpr int SLIDER_X = 122, SLIDER_W = 250;
constexpr int ENTRY_X = 380, ENTRY_W = 64;
constexpr int VALUE_X = 452, VALUE_W = 96;
constexpr int FIELD_H = 20;
constexpr int TEXT_SIZE = 12;
constexpr int NAME_LEN = 48;
constexpr int TARGET_LEN = 24;   // a source name: "!" and a virtual channel's 10 characters at most
constexpr int HEAD_LEN = 160;
constexpr double REFRESH_SECONDS = 0.25;
constexpr u16 FALLBACK_DELTA = 400;   // slider span for a model without a delta width
constexpr u16 PW_MAX = 65535;

// ---------------------------------------------------------------- types

struct Row {
    Fl_Box *name;
    Fl_Hor_Slider *slider;
    Fl_Int_Input *entry;
    Fl_Box *value;
    char name_text[NAME_LEN];
    char number[8];
    char value_text[24];
};

// What the rows are built from: when any of it changes, they are built again.
struct Setup {
    u8 num_ppmin;
    u16 center, delta;
    s8 map[NUM_PPM_CHANNELS];
    u8 train_sw;
    u8 num_channels;

    bool operator==(const Setup &o) const
    {
        return num_ppmin == o.num_ppmin && center == o.center && delta == o.delta &&
               memcmp(map, o.map, sizeof(map)) == 0 && train_sw == o.train_sw && num_channels == o.num_channels;
    }
};

// ---------------------------------------------------------------- module state
SidePanel *panel;
Fl_Box *head;
Fl_Check_Button *connected;
Fl_Button *centre;
Row rows[PPM_CAPTURE_MAX_CHANNELS];
int row_count;
u16 pulse[PPM_CAPTURE_MAX_CHANNELS];
bool pulses_set;   // the pulse widths have been put at the model's centre once
Setup built;
char head_text[HEAD_LEN];

// ---------------------------------------------------------------- private helpers

Setup current_setup()
{
    Setup s;
    s.num_ppmin = Model.num_ppmin;
    s.center = Model.ppmin_centerpw;
    s.delta = Model.ppmin_deltapw;
    memcpy(s.map, Model.ppm_map, sizeof(s.map));
    s.train_sw = Model.train_sw;
    s.num_channels = Model.num_channels;
    return s;
}

int mode_of(const Setup &s)
{
    return s.num_ppmin >> 6;
}

// As many channels as the set-up names: "Num Channels" in extend mode, the
// highest mapped PPM channel in the trainer modes, all eight without PPM input.
int channel_count(const Setup &s)
{
    int n = PPM_CAPTURE_MAX_CHANNELS;
    const int mode = mode_of(s);
    if (mode == PPM_IN_SOURCE) {
        n = s.num_ppmin & 0x3F;
    } else if (mode != PPM_IN_OFF) {
        n = 0;
        for (int k = 0; k < NUM_PPM_CHANNELS; k++)
            if (s.map[k] >= 0)
                n = k + 1;
    }
    return n < 1 ? 1 : (n > PPM_CAPTURE_MAX_CHANNELS ? PPM_CAPTURE_MAX_CHANNELS : n);
}

void row_name(char *out, int k, const Setup &s)
{
    const int mode = mode_of(s);
    const int map = s.map[k];
    char target[TARGET_LEN];
    if (mode == PPM_IN_TRAIN1 && map >= 0)
        snprintf(target, sizeof(target), "Ch%d", map + 1);
    else if (mode == PPM_IN_TRAIN2 && map > 0)
        INPUT_SourceName(target, (unsigned)map);
    else
        strcpy(target, "None");
    if (mode == PPM_IN_TRAIN1 || mode == PPM_IN_TRAIN2)
        snprintf(out, NAME_LEN, "PPM%d > %s", k + 1, target);
    else
        snprintf(out, NAME_LEN, "PPM%d", k + 1);
}

bool trainer_switch_on(u8 sw)
{
    if (!(sw & 0x7F))
        return false;
    s32 v = MIXER_GetInputs()[sw & 0x7F];
    return (sw & 0x80 ? -v : v) > 0;
}

void make_head(char *out, const Setup &s)
{
    char sw[NAME_LEN];
    switch (mode_of(s)) {
    case PPM_IN_TRAIN1:
    case PPM_IN_TRAIN2:
        INPUT_SourceName(sw, s.train_sw);
        snprintf(out, HEAD_LEN, "%s trainer, trainer switch %s (%s)\nCenter PW %d, Delta PW %d",
                 mode_of(s) == PPM_IN_TRAIN1 ? "Channel" : "Stick", sw, trainer_switch_on(s.train_sw) ? "on" : "off",
                 s.center, s.delta);
        break;
    case PPM_IN_SOURCE:
        snprintf(out, HEAD_LEN, "Extend: PPM1..PPM%d are sources\nCenter PW %d, Delta PW %d", channel_count(s),
                 s.center, s.delta);
        break;
    default:
        snprintf(out, HEAD_LEN, "PPM In is None in this model:\nthe transmitter does not read the trainer port");
        break;
    }
}

void show_row(int k)
{
    Row &r = rows[k];
    snprintf(r.number, sizeof(r.number), "%u", (unsigned)pulse[k]);
    r.entry->value(r.number);
    r.slider->value(pulse[k]);
    const s32 v = PPMCAPTURE_Value(pulse[k], built.center, built.delta);
    snprintf(r.value_text, sizeof(r.value_text), "%+.2f %%", v / 100.0);
    r.value->label(r.value_text);
    r.value->redraw();
}

// The student's frame goes out again (while plugged in) after any change.
void send()
{
    if (connected->value())
        PPMCAPTURE_Send(pulse, (unsigned)row_count);
}

void set_pulse(int k, long pw)
{
    pulse[k] = (u16)(pw < 0 ? 0 : (pw > PW_MAX ? PW_MAX : pw));
    show_row(k);
    send();
}

void slider_cb(Fl_Widget *, void *data)
{
    const int k = (int)(intptr_t)data;
    set_pulse(k, (long)rows[k].slider->value());
}

void entry_cb(Fl_Widget *, void *data)
{
    const int k = (int)(intptr_t)data;
    const char *text = rows[k].entry->value();
    char *end = nullptr;
    errno = 0;
    const long v = strtol(text, &end, 10);
    if (!*text || *end || errno || v < 0 || v > PW_MAX) {
        show_row(k);   // not a pulse width: it stays as it was
        return;
    }
    set_pulse(k, v);
}

void connected_cb(Fl_Widget *, void *)
{
    if (connected->value())
        send();
    else
        PPMCAPTURE_Unplug();
}

void centre_cb(Fl_Widget *, void *)
{
    for (int k = 0; k < row_count; k++)
        pulse[k] = built.center;
    for (int k = 0; k < row_count; k++)
        show_row(k);
    send();
}

// The rows for the model's set-up: names, slider spans, how many.
void build()
{
    built = current_setup();
    if (!pulses_set) {
        for (u16 &p : pulse)
            p = built.center;
        pulses_set = true;
    }
    row_count = channel_count(built);
    const u16 delta = built.delta ? built.delta : FALLBACK_DELTA;
    const long span = 3L * delta / 2;
    const long lo = built.center - span < 0 ? 0 : built.center - span;
    const long hi = built.center + span > PW_MAX ? PW_MAX : built.center + span;
    for (int k = 0; k < PPM_CAPTURE_MAX_CHANNELS; k++) {
        Row &r = rows[k];
        if (k >= row_count) {
            r.name->hide();
            r.slider->hide();
            r.entry->hide();
            r.value->hide();
            continue;
        }
        row_name(r.name_text, k, built);
        r.name->label(r.name_text);
        r.slider->bounds((double)lo, (double)hi);
        r.name->show();
        r.slider->show();
        r.entry->show();
        r.value->show();
        show_row(k);
    }
    make_head(head_text, built);
    head->label(head_text);
    panel->size(PANEL_W, ROWS_Y + row_count * ROW_H + 8);
    panel->redraw();
    send();   // the frame has as many channels as rows
}

// While open: a change of the set-up (another model, the trainer page)
// builds the rows again; the head follows the trainer switch.
void refresh(void *)
{
    if (!panel || !panel->shown())
        return;
    if (!(current_setup() == built)) {
        build();
    } else {
        char text[HEAD_LEN];
        make_head(text, built);
        if (strcmp(text, head_text) != 0) {
            strlcpy(head_text, text, sizeof(head_text));
            head->label(head_text);
            head->redraw();
        }
    }
    Fl::repeat_timeout(REFRESH_SECONDS, refresh);
}

void close_cb(Fl_Widget *, void *)
{
    FLTK_TrainerToggle();
}

void create()
{
    panel = new SidePanel(PANEL_W, ROWS_Y + PPM_CAPTURE_MAX_CHANNELS * ROW_H + 8, "Trainer", TRAINER_PANEL_KEY,
                          FLTK_TrainerToggle);
    head = new Fl_Box(NAME_X, 2, PANEL_W - 2 * NAME_X, HEAD_H - 4);
    head->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
    head->labelsize(TEXT_SIZE);
    connected = new Fl_Check_Button(NAME_X, BAR_Y, 200, BAR_H, "student connected");
    connected->labelsize(TEXT_SIZE);
    connected->callback(connected_cb);
    centre = new Fl_Button(PANEL_W - NAME_X - 80, BAR_Y, 80, BAR_H, "Centre");
    centre->labelsize(TEXT_SIZE);
    centre->callback(centre_cb);
    for (int k = 0; k < PPM_CAPTURE_MAX_CHANNELS; k++) {
        Row &r = rows[k];
        const int y = ROWS_Y + k * ROW_H;
        r.name = new Fl_Box(NAME_X, y, NAME_W, FIELD_H);
        r.name->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
        r.name->labelsize(TEXT_SIZE);
        r.slider = new Fl_Hor_Slider(SLIDER_X, y, SLIDER_W, FIELD_H);
        r.slider->step(1);
        r.slider->callback(slider_cb, (void *)(intptr_t)k);
        r.entry = new Fl_Int_Input(ENTRY_X, y, ENTRY_W, FIELD_H);
        r.entry->textsize(TEXT_SIZE);
        r.entry->when(FL_WHEN_ENTER_KEY | FL_WHEN_RELEASE);
        r.entry->callback(entry_cb, (void *)(intptr_t)k);
        r.value = new Fl_Box(VALUE_X, y, VALUE_W, FIELD_H);
        r.value->box(FL_DOWN_BOX);
        r.value->labelsize(TEXT_SIZE);
        r.value->align(FL_ALIGN_INSIDE | FL_ALIGN_RIGHT);
    }
    panel->end();
    panel->callback(close_cb);
}

}  // namespace

// ---------------------------------------------------------------- public functions

void FLTK_TrainerToggle(void)
{
    if (panel && panel->shown()) {
        Fl::remove_timeout(refresh);
        // Closing the panel unplugs the student.
        connected->value(0);
        PPMCAPTURE_Unplug();
        panel->hide();
        return;
    }
    if (!panel)
        create();
    build();
    panel->show();
    Fl::add_timeout(REFRESH_SECONDS, refresh);
}

int FLTK_TrainerShown(void)
{
    return panel && panel->shown();
}
