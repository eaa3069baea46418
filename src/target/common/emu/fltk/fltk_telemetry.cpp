// The telemetry panel of the emulator window (F2): a second window with one
// row per telemetry value of the current telemetry type, named as the
// telemetry monitor names them. A value typed in (Enter) or set with its
// slider goes into the telemetry store as if a receiver had sent it, and is
// sent again every half second while the panel is open, as a live sensor
// would; closing the panel lets the values go stale. Main thread only.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hor_Slider.H>
#include <FL/Fl_Int_Input.H>
#include <FL/Fl_Scroll.H>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "misc.h"
#include "protocol/protocol.h"
#include "target/common/emu/fltk/fltk_host.h"
#include "target/common/emu/fltk/fltk_side_panel.h"
#include "telemetry.h"

// ---------------------------------------------------------------- constants
namespace {

constexpr int PANEL_W = 580;
constexpr int HEAD_H = 26;
constexpr int ROW_H = 22;
constexpr int MAX_VISIBLE_ROWS = 16;
constexpr int ENTRY_X = 130, ENTRY_W = 90;
constexpr int SLIDER_X = 228, SLIDER_W = 170;
constexpr int TEXT_X = 404, TEXT_W = 150;
constexpr int FIELD_H = 20;
constexpr int TEXT_SIZE = 12;
constexpr int NAME_LEN = 32;
constexpr int MAX_ROWS = TELEM_NUM_VALUES - 1 + (TELEM_GPS_HEADING - TELEM_GPS_LAT + 1);
constexpr double FEED_SECONDS = 0.5;

// Slider ranges of the GPS values, in their stored units.
struct GpsRange {
    int id;
    s32 min, max;
};
constexpr GpsRange gps_ranges[] = {
    {TELEM_GPS_LAT, -324000000, 324000000},    // 90 degrees in thousandths of an arc-second
    {TELEM_GPS_LONG, -648000000, 648000000},   // 180 degrees
    {TELEM_GPS_ALT, -100000, 10000000},        // -100 m .. 10 km in millimetres
    {TELEM_GPS_SPEED, 0, 100000},              // 0 .. 100 m/s in millimetres a second
    {TELEM_GPS_TIME, 0, 0x7FFFFFFF},
    {TELEM_GPS_SATCOUNT, 0, 50},
    {TELEM_GPS_HEADING, 0, 3599},              // tenths of a degree
};

// ---------------------------------------------------------------- types

struct Row {
    int id;
    s32 value;
    bool live;                        // set by the pilot: sent again while the panel is open
    Fl_Int_Input *entry;
    Fl_Hor_Slider *slider;
    Fl_Box *text;
    char name[NAME_LEN];
    char shown[TELEM_VALUE_STR_LEN];  // display text as the transmitter formats it
    char number[16];
};

// ---------------------------------------------------------------- module state
SidePanel *panel;
Fl_Box *head;
Fl_Scroll *scroll;
Row rows[MAX_ROWS];
int row_count;
int built_type = -1;
char head_text[64];

// ---------------------------------------------------------------- private helpers

const char *type_name(int type)
{
    switch (type) {
    case TELEM_DSM: return "DSM";
    case TELEM_FRSKY: return "FrSky";
    default: return "DEVO";
    }
}

void range_of(int id, s32 *min, s32 *max)
{
    for (const GpsRange &g : gps_ranges) {
        if (g.id == id) {
            *min = g.min;
            *max = g.max;
            return;
        }
    }
    *min = TELEMETRY_GetMinValue(id);
    *max = TELEMETRY_GetMaxValue(id);
    if (*max <= *min) {   // status codes and the like: the byte they live in
        *min = 0;
        *max = 255;
    }
}

void show_row(Row &r)
{
    snprintf(r.number, sizeof(r.number), "%d", (int)r.value);
    r.entry->value(r.number);
    r.slider->value(r.value);
    TELEMETRY_GetValueStr(r.shown, r.id);
    r.text->label(r.shown);
    r.text->redraw();
}

// The pilot set a value: it goes into the store at once and stays live.
void store(Row &r, s32 value)
{
    r.value = value;
    r.live = true;
    TELEMETRY_StoreValue(r.id, value);
    show_row(r);
}

void entry_cb(Fl_Widget *, void *data)
{
    Row &r = *static_cast<Row *>(data);
    const char *text = r.entry->value();
    char *end = nullptr;
    errno = 0;
    long v = strtol(text, &end, 10);
    if (!*text || *end || errno || v < INT32_MIN || v > INT32_MAX) {
        show_row(r);   // not a number: the value stays as it was
        return;
    }
    store(r, (s32)v);
}

void slider_cb(Fl_Widget *, void *data)
{
    Row &r = *static_cast<Row *>(data);
    store(r, (s32)r.slider->value());
}

void add_row(int id, int y)
{
    Row &r = rows[row_count++];
    r = Row{};
    r.id = id;
    r.value = TELEMETRY_StoredValue(&Telemetry, id);
    if (id >= TELEM_GPS_LAT)
        TELEMETRY_ShortName(r.name, id);
    else
        TELEMETRY_Name(r.name, id);
    s32 min, max;
    range_of(id, &min, &max);

    r.entry = new Fl_Int_Input(ENTRY_X, y, ENTRY_W, FIELD_H, r.name);
    r.entry->textsize(TEXT_SIZE);
    r.entry->labelsize(TEXT_SIZE);
    r.entry->when(FL_WHEN_ENTER_KEY | FL_WHEN_RELEASE);
    r.entry->callback(entry_cb, &r);
    r.slider = new Fl_Hor_Slider(SLIDER_X, y, SLIDER_W, FIELD_H);
    r.slider->bounds(min, max);
    r.slider->step(1);
    r.slider->callback(slider_cb, &r);
    r.text = new Fl_Box(TEXT_X, y, TEXT_W, FIELD_H);
    r.text->box(FL_DOWN_BOX);
    r.text->labelsize(TEXT_SIZE);
    r.text->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
    show_row(r);
}

// One row per value of the telemetry type in force, then the GPS values.
void build()
{
    int type = TELEMETRY_Type();
    built_type = type;
    scroll->clear();
    row_count = 0;
    scroll->begin();
    int n = TELEMETRY_GetNumTelemSrc();
    int y = scroll->y() + 2;
    for (int id = 1; id <= n && row_count < MAX_ROWS; id++, y += ROW_H)
        add_row(id, y);
    for (int id = TELEM_GPS_LAT; id <= TELEM_GPS_HEADING && row_count < MAX_ROWS; id++, y += ROW_H)
        add_row(id, y);
    scroll->end();
    snprintf(head_text, sizeof(head_text), "%s telemetry%s", type_name(type),
             PROTOCOL_GetTelemetryState() == PROTO_TELEM_ON ? "" : " (off in this model: no alarms)");
    head->label(head_text);
    scroll->scroll_to(0, 0);
    panel->redraw();
}

// Every half second while open: the live values are sent again, the other
// rows follow what the protocol stores (unless being typed into), and a
// change of telemetry type (another model) rebuilds the rows.
void feed(void *)
{
    if (!panel || !panel->shown())
        return;
    if (TELEMETRY_Type() != built_type) {
        build();
    } else {
        for (int i = 0; i < row_count; i++) {
            Row &r = rows[i];
            if (r.live) {
                TELEMETRY_StoreValue(r.id, r.value);
            } else if (Fl::focus() != r.entry && TELEMETRY_StoredValue(&Telemetry, r.id) != r.value) {
                r.value = TELEMETRY_StoredValue(&Telemetry, r.id);
                show_row(r);
                continue;
            }
            char text[TELEM_VALUE_STR_LEN];
            TELEMETRY_GetValueStr(text, r.id);
            if (strcmp(text, r.shown) != 0) {
                strlcpy(r.shown, text, sizeof(r.shown));
                r.text->label(r.shown);
                r.text->redraw();
            }
        }
    }
    Fl::repeat_timeout(FEED_SECONDS, feed);
}

void close_cb(Fl_Widget *, void *)
{
    FLTK_TelemetryToggle();
}

void create()
{
    int h = HEAD_H + MAX_VISIBLE_ROWS * ROW_H + 6;
    panel = new SidePanel(PANEL_W, h, "Telemetry", TELEMETRY_PANEL_KEY, FLTK_TelemetryToggle);
    head = new Fl_Box(8, 2, PANEL_W - 16, HEAD_H - 4);
    head->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
    head->labelsize(TEXT_SIZE);
    scroll = new Fl_Scroll(0, HEAD_H, PANEL_W, h - HEAD_H);
    scroll->type(Fl_Scroll::VERTICAL);
    scroll->end();
    panel->end();
    panel->callback(close_cb);
}

}  // namespace

// ---------------------------------------------------------------- public functions

void FLTK_TelemetryToggle(void)
{
    if (panel && panel->shown()) {
        Fl::remove_timeout(feed);
        for (int i = 0; i < row_count; i++)
            rows[i].live = false;   // the sensor is switched off
        panel->hide();
        return;
    }
    if (!panel)
        create();
    build();
    panel->show();
    Fl::add_timeout(FEED_SECONDS, feed);
}

int FLTK_TelemetryShown(void)
{
    return panel && panel->shown();
}
