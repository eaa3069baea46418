// The data logger settings. The item list has two columns: timers, telemetry
// values and inputs on the left, channels, PPM inputs and GPS data on the
// right; a marker shows whether an item is logged and a press toggles it.
// The selection is fixed while logging is switched on, so a log never
// changes its record layout half-way.
#include "pages/320x240x16/datalog_page.h"

#include "config/language.h"
#include "config/model.h"
#include "datalog.h"
#include "gui/theme.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "target.h"
#include "telemetry.h"

// ---------------------------------------------------------------- constants
namespace {
constexpr u16 LABEL_X = 12;
constexpr u16 LABEL_W = 80;
constexpr u16 LABEL_H = 18;
constexpr u16 LIST_X = 12;
constexpr u16 LIST_Y = 100;
constexpr u16 LIST_W = 296;
constexpr u16 LIST_H = 140;
constexpr u8 ROW_H = 20;
// The right column's 34 rows set the shortest list: with 3 telemetry sources or fewer the left
// column needs no more than that.
constexpr int MIN_ROWS = 34;                    // the right column's rows
constexpr int LAST_LEFT_ITEM = DLOG_CHANNELS - 1;   // 88: the last input
constexpr int LAST_RIGHT_ROW = 33;
constexpr u16 MARKER_X[2] = {17, 172};
constexpr u16 NAME_X[2] = {37, 192};
constexpr u32 SPACE_CHECK_MS = 5000;
// Ties the last right-hand row to the last loggable item, so a change in the item numbering stops
// the build here instead of hiding items or offering numbers past the end.
static_assert(LAST_RIGHT_ROW + DLOG_CHANNELS == DLOG_LAST - 1);

// ---------------------------------------------------------------- module state
u16 list_row;       // the remembered row of the item list

// ---------------------------------------------------------------- private helpers
struct datalog_page &dp()
{
    return pagemem.u.datalog_page;
}

// The widgets sit in the page's part of gui_objs, so these references only make sense while this
// page is the one shown.
struct datalog_obj &gp()
{
    return gui_objs.u.datalog;
}

// The list is as long as the longer column. 10 telemetry sources give 41 rows; 2 would give 33 and
// are raised to 34, so that the right column can still be scrolled to its end.
int num_rows()
{
    const int rows = TELEMETRY_GetNumTelemSrc() + 31;
    return rows < MIN_ROWS ? MIN_ROWS : rows;
}

// The item in column col (0 left, 1 right) of row r, or -1 for none.
int item_at(int r, int col)
{
    const int telem = TELEMETRY_GetNumTelemSrc();
    if (col == 1)
        return r <= LAST_RIGHT_ROW ? r + DLOG_CHANNELS : -1;
    // Timers and the telemetry values in use keep row and item number equal.
    if (r < DLOG_TELEMETRY + telem)
        return r;
    // Inputs follow directly after the telemetry values in use, skipping the unused telemetry
    // numbers: row DLOG_TELEMETRY + telem gives exactly DLOG_INPUTS. Rows past the last input are
    // empty on the left.
    const int item = r - telem + (DLOG_INPUTS - DLOG_TELEMETRY);
    return item <= LAST_LEFT_ITEM ? item : -1;
}

// One bit per item, lowest bit first: item 10 is bit 2 of byte 1.
bool selected(int item)
{
    return Model.datalog.source[item / 8] & (1 << (item % 8));
}

// True while the enable source evaluates as on, so the selection locks and unlocks with that
// switch without any state kept here.
bool logging()
{
    return MIXER_SourceAsBoolean(Model.datalog.enable);
}

const struct LabelDesc *marker_style(int item)
{
    return &Display.font[selected(item) ? SMALLBOXNEG_FONT : SMALLBOX_FONT];
}

// Gives every marker shown the style of its item.
void restyle_markers()
{
    for (auto &row : gp().item) {
        for (struct datalog_item &it : row) {
            // Cells without an item, and rows not yet built, have no marker in use and must be
            // left alone; rows scrolled in later get their style from row_cb.
            if (it.marker.header.flags & OBJFLAG_USED)
                GUI_SetLabelDesc(&it.marker, marker_style((int)(uintptr_t)it.marker.cb_data));
        }
    }
}

// A marker has no text; its data is the item.
const char *no_text(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    return "";
}

// Only press type 0 toggles, and nothing happens while logging is on.
void marker_press(guiObject_t *obj, s8 press_type, const void *data)
{
    if (press_type != 0 || logging())
        return;
    const int item = (int)(uintptr_t)data;
    DATALOG_ApplyMask((unsigned)item, !selected(item));
    // The style is looked up after the mask was applied, because marker_style reads the selection
    // from the model.
    GUI_SetLabelDesc((guiLabel_t *)obj, marker_style(item));
    DATALOG_UpdateState();
}

// Builds both cells of one row. absrow picks the items, relrow the widget slots, which are reused
// as the list scrolls.
void row_cb(int absrow, int relrow, int y, void *data)
{
    (void)data;
    // There are widget slots for DATALOG_VISIBLE_ROWS rows only; a further row would write past
    // the item array.
    if (relrow >= DATALOG_VISIBLE_ROWS)
        return;
    // A copy, so that left alignment does not change the theme's own font description.
    struct LabelDesc left = Display.font[DEFAULT_FONT];
    left.style = LABEL_LEFT;
    for (int col = 0; col < 2; col++) {
        const int item = item_at(absrow, col);
        if (item < 0)
            continue;
        struct datalog_item &it = gp().item[relrow][col];
        DATALOG_Source(it.name_text, item);
        // The item number travels in the data pointer; marker_press and restyle_markers cast it
        // back.
        GUI_CreateLabelBox(&it.marker, MARKER_X[col], (u16)y, 16, 16, marker_style(item), no_text, marker_press,
                           (const void *)(uintptr_t)item);
        GUI_CreateLabelBox(&it.name, NAME_X[col], (u16)y, LABEL_W, LABEL_H, &left, nullptr, nullptr, it.name_text);
    }
}

// Called both to step the source and to fetch its text. The logger is told only when the step
// changed something, so plain redraws leave it alone.
const char *enable_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    (void)data;
    u8 changed = 0;
    Model.datalog.enable = (u8)INPUT_SelectSource(Model.datalog.enable, dir, &changed);
    if (changed)
        DATALOG_UpdateState();
    return INPUT_SourceName(dp().str, Model.datalog.enable);
}

// A moved input becomes the enable source.
void enable_input_cb(guiObject_t *obj, int src, int value, void *data)
{
    (void)value;
    (void)data;
    u8 changed = 0;
    Model.datalog.enable = (u8)INPUT_SelectInput(Model.datalog.enable, (unsigned)src, &changed);
    if (changed) {
        DATALOG_UpdateState();
        GUI_Redraw(obj);
    }
}

// A press inverts the enable source.
void enable_press_cb(guiObject_t *obj, void *data)
{
    (void)data;
    // With no source number set there is nothing to invert.
    if (!(Model.datalog.enable & SOURCE_MASK))
        return;
    Model.datalog.enable ^= SOURCE_INVERT;
    DATALOG_UpdateState();
    GUI_Redraw(obj);
}

// Steps the rate within 0 to DATALOG_NUM_RATES - 1 and returns the text of the result.
const char *rate_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    (void)data;
    int changed = 0;
    Model.datalog.rate = (u8)GUI_TextSelectHelper(Model.datalog.rate, 0, DATALOG_NUM_RATES - 1, dir, 1, 1, &changed);
    if (changed)
        DATALOG_UpdateState();
    return DATALOG_RateString(Model.datalog.rate);
}

const char *remaining_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    tfp_snprintf(dp().remaining_text, sizeof(dp().remaining_text), _tr("%d bytes left"), (int)dp().remaining);
    return dp().remaining_text;
}

// The figure is stored before the redraw, since remaining_cb reads it from there.
void show_remaining()
{
    dp().remaining = DATALOG_Remaining();
    GUI_Redraw(&gp().remaining);
}

// The button's data is its caption, so one callback serves Reset, All and None.
const char *text_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    return (const char *)data;
}

void reset_press(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    // The free space is refreshed at once instead of waiting for the next periodic check.
    DATALOG_Reset();
    show_remaining();
}

// All or None: every item at once, only while logging is off.
void select_every_item(u8 fill)
{
    if (logging())
        return;
    // Writes whole bytes, eight items at a time, so the markers on the screen have to be restyled
    // afterwards.
    for (u8 &b : Model.datalog.source)
        b = fill;
    restyle_markers();
    DATALOG_UpdateState();
}

void all_press(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    select_every_item(0xFF);
}

void none_press(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    select_every_item(0x00);
}
}  // namespace

// ---------------------------------------------------------------- public functions

void PAGE_DatalogInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(_tr(PAGE_GetName(PAGEID_DATALOG)));
    struct datalog_obj &g = gp();
    const struct LabelDesc *text = &Display.font[DEFAULT_FONT];

    GUI_CreateLabelBox(&g.enable_label, LABEL_X, 40, LABEL_W, LABEL_H, text, nullptr, nullptr, _tr("Enable"));
    GUI_CreateTextSource(&g.enable, 90, 40, TEXTSELECT_96, enable_press_cb, enable_cb, enable_input_cb, nullptr);
    GUI_CreateButton(&g.reset, 244, 40, BUTTON_64x16, text_cb, 0, reset_press, _tr("Reset"));

    GUI_CreateLabelBox(&g.rate_label, LABEL_X, 60, LABEL_W, LABEL_H, text, nullptr, nullptr, _tr("Sample Rate"));
    GUI_CreateTextSelect(&g.rate, 90, 60, TEXTSELECT_96, nullptr, rate_cb, nullptr);
    dp().remaining = DATALOG_Remaining();
    dp().next_check = CLOCK_getms() + SPACE_CHECK_MS;
    GUI_CreateLabelBox(&g.remaining, 196, 60, 96, 18, text, remaining_cb, nullptr, nullptr);

    GUI_CreateLabelBox(&g.select_label, LABEL_X, 80, LABEL_W, LABEL_H, text, nullptr, nullptr, _tr("Select"));
    GUI_CreateButton(&g.all, 170, 80, BUTTON_64x16, text_cb, 0, all_press, _tr("All"));
    GUI_CreateButton(&g.none, 244, 80, BUTTON_64x16, text_cb, 0, none_press, _tr("None"));

    GUI_CreateScrollable(&g.scrollable, LIST_X, LIST_Y, LIST_W, LIST_H, ROW_H, (u8)num_rows(), row_cb, nullptr,
                         nullptr, nullptr);
    PAGE_SetScrollable(&g.scrollable, &list_row);
}

void PAGE_DatalogEvent(void)
{
    const u32 now = CLOCK_getms();
    // The signed difference keeps working when the millisecond clock wraps: now 0x10 against a
    // deadline of 0xFFFFFFF0 gives 32, which counts as due.
    if ((s32)(now - dp().next_check) < 0)
        return;
    dp().next_check = now + SPACE_CHECK_MS;
    // The label is redrawn only when the figure has changed.
    if (DATALOG_Remaining() != dp().remaining)
        show_remaining();
}

void PAGE_DatalogPowerOn(void)
{
    list_row = 0;
}
