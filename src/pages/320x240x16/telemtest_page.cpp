// The telemetry monitor. The layout follows the protocol's telemetry type;
// each value box shows the value in the user's units, in the negative style
// while the value is stale and, blinking, while its alarm sounds. A value box
// is redrawn only when its style or its value changed.
#include "pages/320x240x16/telemtest_page.h"

#include <cstring>

#include "config/language.h"
#include "gui/theme.h"
#include "misc.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"

// ---------------------------------------------------------------- constants
namespace {
constexpr u8 BOX_H = 18;
constexpr u32 BLINK_TICKS = 4;      // an alarmed value shows negative on every fourth tick

// Takes separate positions for the name and value boxes, so the value can sit below its name, as
// TELEM_FRSKY_LQI does with its name at y 40 and its value at y 60. Both boxes get the height
// BOX_H.
constexpr telem_layout item(u16 lx, u16 ly, u8 lw, u16 vx, u16 vy, u8 vw, u8 src)
{
    return {{lx, ly, lw, BOX_H}, {vx, vy, vw, BOX_H}, src};
}
// A name box and its value box on the same line.
constexpr telem_layout line(u16 lx, u16 y, u8 lw, u16 vx, u8 vw, u8 src)
{
    return item(lx, y, lw, vx, y, vw, src);
}

// The loops over a layout stop at the first entry whose source is 0, so the all-zero entry must
// stay last and new values go before it. An entry's index also picks its boxes and text buffers in
// telemtest_obj.
constexpr telem_layout devo8_layout[] = {
    line(15, 40, 40, 60, 40, TELEM_DEVO_TEMP1),
    line(15, 60, 40, 60, 40, TELEM_DEVO_TEMP2),
    line(15, 80, 40, 60, 40, TELEM_DEVO_TEMP3),
    line(15, 100, 40, 60, 40, TELEM_DEVO_TEMP4),
    line(115, 40, 40, 160, 40, TELEM_DEVO_VOLT1),
    line(115, 60, 40, 160, 40, TELEM_DEVO_VOLT2),
    line(115, 80, 40, 160, 40, TELEM_DEVO_VOLT3),
    line(215, 40, 40, 260, 40, TELEM_DEVO_RPM1),
    line(215, 60, 40, 260, 40, TELEM_DEVO_RPM2),
    line(15, 140, 65, 85, 190, TELEM_GPS_LAT),
    line(15, 160, 65, 85, 190, TELEM_GPS_LONG),
    line(15, 180, 65, 85, 190, TELEM_GPS_ALT),
    line(15, 200, 65, 85, 190, TELEM_GPS_SPEED),
    line(15, 220, 65, 85, 190, TELEM_GPS_TIME),
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0},
};

// The GPS values are 140 wide here instead of 190, ending at x 200, which leaves room for the
// column of names at x 215. The voltage values at x 160 also end at 200, past the start of the
// cell names at 185, so this layout depends on the drawing order in PAGE_TelemtestInit.
constexpr telem_layout frsky_layout[] = {
    line(15, 40, 40, 60, 40, TELEM_FRSKY_RSSI),
    line(15, 60, 40, 60, 40, TELEM_FRSKY_TEMP1),
    line(15, 80, 40, 60, 40, TELEM_FRSKY_TEMP2),
    line(15, 100, 40, 60, 40, TELEM_FRSKY_RPM),
    line(15, 120, 40, 60, 40, TELEM_FRSKY_FUEL),
    line(115, 40, 40, 160, 40, TELEM_FRSKY_VOLT1),
    line(115, 60, 40, 160, 40, TELEM_FRSKY_VOLT2),
    line(115, 80, 40, 160, 40, TELEM_FRSKY_VOLT3),
    line(115, 100, 40, 160, 40, TELEM_FRSKY_MIN_CELL),
    line(115, 120, 40, 160, 40, TELEM_FRSKY_ALL_CELL),
    line(185, 40, 40, 228, 40, TELEM_FRSKY_CELL1),
    line(185, 60, 40, 228, 40, TELEM_FRSKY_CELL2),
    line(185, 80, 40, 228, 40, TELEM_FRSKY_CELL3),
    line(185, 100, 40, 228, 40, TELEM_FRSKY_CELL4),
    line(185, 120, 40, 228, 40, TELEM_FRSKY_CELL5),
    line(215, 140, 40, 260, 40, TELEM_FRSKY_CURRENT),
    line(215, 160, 40, 260, 40, TELEM_FRSKY_DISCHARGE),
    line(215, 180, 40, 260, 40, TELEM_FRSKY_VOLTA),
    line(215, 200, 40, 260, 40, TELEM_FRSKY_ALTITUDE),
    line(215, 220, 40, 260, 40, TELEM_FRSKY_VARIO),
    item(275, 40, 40, 275, 60, 40, TELEM_FRSKY_LQI),
    item(275, 80, 40, 275, 100, 40, TELEM_FRSKY_LRSSI),
    line(0, 140, 55, 60, 140, TELEM_GPS_LAT),
    line(0, 160, 55, 60, 140, TELEM_GPS_LONG),
    line(0, 180, 55, 60, 140, TELEM_GPS_ALT),
    line(0, 200, 55, 60, 140, TELEM_GPS_SPEED),
    line(0, 220, 55, 60, 140, TELEM_GPS_TIME),
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0},
};

constexpr telem_layout dsm_layout[] = {
    line(15, 40, 40, 60, 40, TELEM_DSM_FLOG_FADESA),
    line(15, 60, 40, 60, 40, TELEM_DSM_FLOG_FADESB),
    line(15, 80, 40, 60, 40, TELEM_DSM_FLOG_FADESL),
    line(15, 100, 40, 60, 40, TELEM_DSM_FLOG_FADESR),
    line(115, 40, 40, 160, 40, TELEM_DSM_FLOG_FRAMELOSS),
    line(115, 60, 40, 160, 40, TELEM_DSM_FLOG_HOLDS),
    line(215, 40, 40, 260, 40, TELEM_DSM_FLOG_VOLT1),
    line(215, 60, 40, 260, 40, TELEM_DSM_FLOG_VOLT2),
    line(215, 80, 40, 260, 40, TELEM_DSM_FLOG_RPM1),
    line(215, 100, 40, 260, 40, TELEM_DSM_FLOG_TEMP1),
    line(15, 140, 65, 85, 190, TELEM_GPS_LAT),
    line(15, 160, 65, 85, 190, TELEM_GPS_LONG),
    line(15, 180, 65, 85, 190, TELEM_GPS_ALT),
    line(15, 200, 65, 85, 190, TELEM_GPS_SPEED),
    line(15, 220, 65, 85, 190, TELEM_GPS_TIME),
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0},
};

// The extra 1 is for the end entry, which gets no box. The FrSky layout has 27 values and its end
// entry, 28 entries against a limit of 29. A longer layout would index past the arrays of
// telemtest_obj.
static_assert(array_size(devo8_layout) <= TELEMTEST_MAX_ITEMS + 1);
static_assert(array_size(frsky_layout) <= TELEMTEST_MAX_ITEMS + 1);
static_assert(array_size(dsm_layout) <= TELEMTEST_MAX_ITEMS + 1);

// ---------------------------------------------------------------- private helpers
struct telemtest_page &tp()
{
    return pagemem.u.telemtest_page;
}

struct telemtest_obj &gp()
{
    return gui_objs.u.telemtest;
}

const char *value_text(guiObject_t *obj, const void *data)
{
    (void)obj;
    // The callback data is the layout index itself, cast to a pointer, not an address to read
    // from.
    const int i = (int)(uintptr_t)data;
    // Each box formats into its own buffer, so drawing one value leaves the text of the others
    // intact.
    return TELEMETRY_GetValueStr(gp().value_text[i], tp().layout[i].source);
}

// Takes the baseline that the next tick compares the live values with. Only the gps and value
// members are copied.
void keep_copy()
{
    tp().telem.gps = Telemetry.gps;
    memcpy(tp().telem.value, Telemetry.value, sizeof(tp().telem.value));
}
}  // namespace

// ---------------------------------------------------------------- public functions

void PAGE_TelemtestInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    tp().layout = nullptr;
    tp().tick = 0;
    PAGE_ShowHeader(_tr(PAGE_GetName(PAGEID_TELEMMON)));
    struct telemtest_obj &g = gp();
    if (!PAGE_TelemStateCheck(g.msg_text, sizeof(g.msg_text))) {
        GUI_CreateLabelBox(&g.msg, 20, 80, 280, 100, &Display.font[NARROW_FONT], nullptr, nullptr, g.msg_text);
        return;
    }
    const int type = TELEMETRY_Type();
    tp().layout = type == TELEM_DEVO ? devo8_layout : type == TELEM_DSM ? dsm_layout : frsky_layout;

    // Names first, then values: a value box may reach under its neighbour's
    // name box, and is drawn over it.
    struct LabelDesc right = Display.font[DEFAULT_FONT];
    right.style = LABEL_RIGHT;
    const telem_layout *l = tp().layout;
    for (int i = 0; l[i].source; i++) {
        char name[TELEMTEST_NAME_LEN];
        tfp_snprintf(g.name_text[i], TELEMTEST_NAME_LEN, "%s:", TELEMETRY_ShortName(name, l[i].source));
        GUI_CreateLabelBox(&g.name[i], l[i].label.x, l[i].label.y, l[i].label.width, l[i].label.height, &right,
                           nullptr, nullptr, g.name_text[i]);
    }
    for (int i = 0; l[i].source; i++)
        GUI_CreateLabelBox(&g.value[i], l[i].value.x, l[i].value.y, l[i].value.width, l[i].value.height,
                           &Display.font[NORMALBOXNEG_FONT], value_text, nullptr, (const void *)(uintptr_t)i);
    keep_copy();
}

void PAGE_TelemtestEvent(void)
{
    const telem_layout *l = tp().layout;
    if (!l)
        return;
    tp().tick++;
    // Counting starts at 0 and is raised first, so an alarmed value is negative on ticks 4, 8, 12
    // and normal on the three between.
    const bool blink = tp().tick % BLINK_TICKS == 0;
    for (int i = 0; l[i].source; i++) {
        const int id = l[i].source;
        guiLabel_t *value = &gp().value[i];
        // A stale value is negative on every tick, whether or not it has an alarm. This branch
        // skips the comparison below.
        if ((blink && TELEMETRY_HasAlarm(id)) || !TELEMETRY_IsUpdated(id)) {
            GUI_SetLabelDesc(value, &Display.font[NORMALBOXNEG_FONT]);
            continue;
        }
        GUI_SetLabelDesc(value, &Display.font[NORMALBOX_FONT]);
        // Compares the stored numbers, so no text has to be formatted to find a change.
        if (TELEMETRY_StoredValue(&Telemetry, id) != TELEMETRY_StoredValue(&tp().telem, id))
            GUI_Redraw(value);
    }
    // Must follow the loop: copied earlier, the new values would equal the baseline and no change
    // would be seen.
    keep_copy();
}

void PAGE_ShowTelemetryAlarm(void)
{
    if (PAGE_GetID() != PAGEID_TELEMCFG)
        PAGE_ChangeByID(PAGEID_TELEMMON, 0);
}
