// Adding to or setting the value of a permanent timer: the value on entry,
// an amount in hours, minutes and seconds, and the result of "Add" or "Set",
// which becomes the timer's value when the page is left in any way.
#include "pages/320x240x16/set_timer_page.h"

#include <cstdint>
#include <cstring>

#include "config/language.h"
#include "config/model.h"
#include "gui/theme.h"
#include "misc.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "timer.h"

namespace {
// Works out a timer value in milliseconds from the state in permanent, which the callbacks and the
// exit function share. PAGE_SetTimerInit loads that state before it creates the widgets, the
// selectors change hour, minute and second, and only a button press derives newvalue from them.
// PAGE_SetTimerExit stores newvalue, so it relies on the init function having run. An amount that
// was entered but not confirmed with a button has no effect on the timer.
constexpr u32 MAX_VALUE = 360000000;    // 100 hours in ms; anything above becomes 0
constexpr u16 READOUT_W = 128;
constexpr u16 READOUT_H = 30;

struct permanent_timer permanent;
// One buffer for each readout, indexed by OLD_TIMER, ADD_TIMER and NEW_TIMER, so those ids must
// stay 0 to 2.
char readout_text[3][16];
// Shared by the three selectors, so a returned text holds only until the next amount_cb call. Two
// digits and the terminator fit.
char selector_text[4];

struct settimer_obj &gp()
{
    return gui_objs.u.settimer;
}

const void *id_data(int id)
{
    return (const void *)(uintptr_t)id;
}

int id_of(const void *data)
{
    return (int)(uintptr_t)data;
}

// 1 hour, 30 minutes and 5 seconds give 3600000 + 1800000 + 5000 = 5405000. The selector limits
// cap the result at 359999000, just below MAX_VALUE.
u32 entered_amount()
{
    return permanent.hour * 3600000u + permanent.minute * 60000u + permanent.second * 1000u;
}

const char *readout_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    const int id = id_of(data);
    const u32 value = id == OLD_TIMER ? permanent.oldvalue : id == ADD_TIMER ? entered_amount() : permanent.newvalue;
    return TIMER_SetString(readout_text[id], (s32)value);
}

// An id other than TIMER_HOURS or TIMER_MINUTES selects the seconds.
u8 *field_of(int id)
{
    return id == TIMER_HOURS ? &permanent.hour : id == TIMER_MINUTES ? &permanent.minute : &permanent.second;
}

const char *amount_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    const int id = id_of(data);
    u8 *field = field_of(id);
    int changed = 0;
    *field = (u8)GUI_TextSelectHelper(*field, 0, id == TIMER_HOURS ? 99 : 59, dir, 1, 10, &changed);
    // The amount readout depends on all three fields, so a change in one must redraw it.
    if (changed)
        GUI_Redraw(&gp().addvalue);
    tfp_snprintf(selector_text, sizeof(selector_text), "%2d", *field);
    return selector_text;
}

void button_press(guiObject_t *obj, const void *data)
{
    (void)obj;
    const u32 amount = entered_amount();
    // Add starts from the value on entry, not from the last result, so pressing it twice does not
    // add twice: 1:00:00 plus 0:10:00 stays 1:10:00.
    permanent.newvalue = id_of(data) == SET_BUTTON ? amount : permanent.oldvalue + amount;
    // 99 hours plus 2 hours is 363600000 and becomes 0, while exactly 360000000 is kept.
    if (permanent.newvalue > MAX_VALUE)
        permanent.newvalue = 0;
    GUI_Redraw(&gp().newvalue);
}

const char *button_text(guiObject_t *obj, const void *data)
{
    (void)obj;
    return id_of(data) == SET_BUTTON ? _tr("Set") : _tr("Add");
}

void create_text(guiLabel_t *label, u16 x, u16 y, const char *text)
{
    GUI_CreateLabelBox(label, x, y, 0, 0, &Display.font[DEFAULT_FONT], nullptr, nullptr, text);
}

void create_readout(guiLabel_t *label, u16 y, int id)
{
    GUI_CreateLabelBox(label, 30, y, READOUT_W, READOUT_H, &Display.font[BIGBOX_FONT], readout_cb, nullptr,
                       id_data(id));
}

void create_amount(guiLabel_t *label, guiTextSelect_t *select, u16 y, const char *text, int id)
{
    create_text(label, 170, (u16)(y + 1), text);
    GUI_CreateTextSelect(select, 240, y, TEXTSELECT_64, nullptr, amount_cb, (void *)(uintptr_t)id);
}
}  // namespace

void PAGE_SetTimerInit(int index)
{
    // Entered as a quick page it edits timer 1.
    if (index < 0 || index >= NUM_TIMERS)
        index = 0;
    memset(&permanent, 0, sizeof(permanent));
    permanent.index = (u8)index;
    // The result starts as the value on entry, so leaving without pressing a button writes that
    // value back to a permanent timer.
    permanent.oldvalue = permanent.newvalue = (u32)TIMER_GetValue(permanent.index);

    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(_tr(PAGE_GetName(PAGEID_SETTIMER)));
    struct settimer_obj &g = gp();
    create_text(&g.oldlbl, 30, 40, _tr("actual value"));
    create_readout(&g.oldvalue, 56, OLD_TIMER);
    create_text(&g.addlbl, 30, 100, _tr("value to add or set"));
    create_readout(&g.addvalue, 116, ADD_TIMER);
    create_amount(&g.hourlbl, &g.hoursel, 116, _tr("Hour"), TIMER_HOURS);
    create_amount(&g.minutelbl, &g.minutesel, 136, _tr("Minute"), TIMER_MINUTES);
    create_amount(&g.secondlbl, &g.secondsel, 156, _tr("Second"), TIMER_SECONDS);
    GUI_CreateButton(&g.addbtn, 30, 156, BUTTON_64x16, button_text, 0, button_press, id_data(ADD_BUTTON));
    GUI_CreateButton(&g.setbtn, 94, 156, BUTTON_64x16, button_text, 0, button_press, id_data(SET_BUTTON));
    create_text(&g.newlbl, 30, 186, _tr("resulting value"));
    create_readout(&g.newvalue, 202, NEW_TIMER);
}

void PAGE_SetTimerExit(void)
{
    // Only a permanent timer has a stored value; a setter opened on another kind
    // (as a quick page) leaves the model alone.
    if (Model.timer[permanent.index].type != TIMER_PERMANENT)
        return;
    // The timer module and the model each hold the value, so both are updated together.
    TIMER_SetValue(permanent.index, (s32)permanent.newvalue);
    Model.timer[permanent.index].val = permanent.newvalue;
}
