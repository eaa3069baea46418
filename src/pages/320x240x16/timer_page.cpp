// The four model timers. Each row edits one timer of Model at once, and every
// change resets that timer. Widgets that share a place on a row are shown by
// the timer's type and the mixer mode, never two at the same place.
#include "pages/320x240x16/timer_page.h"

#include <cstdint>

#include "config/language.h"
#include "config/model.h"
#include "gui/theme.h"
#include "inputs.h"
#include "mixer.h"
#include "misc.h"
#include "mixer_standard.h"
#include "pages/320x240x16/dialogs.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "timer.h"

namespace {
constexpr u16 LIST_X = 0;
constexpr u16 LIST_Y = 40;
constexpr u16 LIST_W = 320;
constexpr u16 LIST_H = 200;
constexpr u8 ROW_H = 100;
constexpr u16 LABEL_X = 30;
constexpr u16 LABEL_W = 100;
constexpr u16 LABEL_H = 18;
constexpr u16 WIDGET_X = 130;
constexpr int START_MAX = 5940;         // seconds: 99:00
constexpr int START_STEP = 5;
constexpr int START_LARGE_STEP = 30;
constexpr uintptr_t RESET_SOURCE = 0x10; // cb_data bit: the reset source rather than the run source


// The list's remembered row (back to 0 at power-on).
u16 current_selected;
char timer_names[TIMER_ROWS_ON_SCREEN][8];
char source_text[24];
char perm_text[16];

struct timer_obj &gp()
{
    return gui_objs.u.timer;
}

struct timer_page &tp()
{
    return pagemem.u.timer_page;
}

void *timer_data(u8 t, uintptr_t flags = 0)
{
    return (void *)((uintptr_t)t | flags);
}

u8 timer_of(const void *data)
{
    return (u8)((uintptr_t)data & 0x0F);
}

bool is_countdown(TimerType type)
{
    return type == TIMER_COUNTDOWN || type == TIMER_COUNTDOWN_PROP;
}

bool is_proportional(TimerType type)
{
    return type == TIMER_STOPWATCH_PROP || type == TIMER_COUNTDOWN_PROP;
}

bool standard_mode()
{
    return Model.mixer_mode == MIXER_STANDARD;
}

// A helicopter in standard mixer mode runs its timers on the throttle channel or on nothing.
bool throttle_only()
{
    return standard_mode() && Model.type == MODELTYPE_HELI;
}

u8 *source_of(const void *data)
{
    struct Timer &timer = Model.timer[timer_of(data)];
    return ((uintptr_t)data & RESET_SOURCE) ? &timer.resetsrc : &timer.src;
}

void set_shown(guiObject_t *obj, bool shown, bool selectable)
{
    GUI_SetHidden(obj, shown ? 0 : 1);
    if (selectable)
        GUI_SetSelectable(obj, shown ? 1 : 0);
}

// Shows the widgets of the row in slot that timer t's type and the mixer mode call for.
void show_row(int slot, u8 t)
{
    const TimerType type = Model.timer[t].type;
    const bool countdown = is_countdown(type);
    const bool permanent = type == TIMER_PERMANENT;
    set_shown(&gp().startlbl[slot].header, countdown, false);
    set_shown(&gp().start[slot].header, countdown, true);
    if (!standard_mode()) {
        set_shown(&gp().resetlbl[slot].header, !permanent, false);
        set_shown(&gp().resetsrc[slot].header, !permanent, true);
    }
    set_shown(&gp().resetpermlbl[slot].header, permanent, false);
    set_shown(&gp().resetperm[slot].header, permanent, true);
    set_shown(&gp().setperm[slot].header, permanent, true);
    GUI_Redraw(&gp().switchlbl[slot]);
}

// The visibility rules of timer t, when its row is on screen.
void update_countdown(u8 t)
{
    const int slot = t - GUI_ScrollableCurrentRow(&gp().scrollable);
    if (slot < 0 || slot >= TIMER_ROWS_ON_SCREEN || !(gp().timer[slot].header.flags & OBJFLAG_USED))
        return;
    show_row(slot, t);
}

const char *type_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    const u8 t = timer_of(data);
    struct Timer &timer = Model.timer[t];
    int changed = 0;
    int type = GUI_TextSelectHelper((int)timer.type, 0, TIMER_LAST, dir, 1, 1, &changed);
    // Only stepping up from the last type reaches TIMER_LAST: it goes round to the first.
    if (type == TIMER_LAST)
        type = TIMER_STOPWATCH;
    if (changed) {
        timer.type = (TimerType)type;
        TIMER_Reset(t);
        update_countdown(t);
    }
    return timer.type < TIMER_LAST ? _tr(TIMER_TYPE_VAL[timer.type]) : "";
}

const char *switch_label_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    return is_proportional(Model.timer[timer_of(data)].type) ? _tr("Control") : _tr("Switch");
}

const char *source_cb(guiObject_t *obj, int dir, void *data)
{
    const u8 t = timer_of(data);
    u8 *src = source_of(data);
    int changed = 0;
    if (throttle_only()) {
        // None or the throttle channel: that channel's source number is both steps, so
        // either direction moves between the two, and any other value goes to the nearer.
        const int throttle = mapped_std_channels.throttle + FIRST_CHANNEL_SOURCE;
        const int value = GUI_TextSelectHelper(*src & SOURCE_MASK, 0, throttle, dir, throttle, throttle, &changed);
        if (changed)
            *src = (u8)((*src & SOURCE_INVERT) | value);
    } else {
        u8 moved = 0;
        *src = (u8)INPUT_SelectSource(*src, dir, &moved);
        changed = moved;
    }
    if (changed)
        TIMER_Reset(t);
    GUI_TextSelectEnablePress((guiTextSelect_t *)obj, MIXER_SRC(*src) != 0);
    return INPUT_SourceName(source_text, *src);
}

// A press on a set source inverts it.
void source_press(guiObject_t *obj, void *data)
{
    u8 *src = source_of(data);
    if (!MIXER_SRC(*src))
        return;
    *src ^= SOURCE_INVERT;
    TIMER_Reset(timer_of(data));
    GUI_Redraw(obj);
}

// A moved input becomes the source (not where only the throttle channel may be chosen).
void source_input(guiObject_t *obj, int src, int value, void *data)
{
    (void)obj;
    (void)value;
    if (throttle_only())
        return;
    u8 *source = source_of(data);
    u8 changed = 0;
    *source = (u8)INPUT_SelectInput(*source, (unsigned)src, &changed);
    if (changed)
        TIMER_Reset(timer_of(data));
}

const char *start_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    const u8 t = timer_of(data);
    struct Timer &timer = Model.timer[t];
    // Only a step changes the stored start; showing it leaves a running countdown alone.
    if (dir) {
        int changed = 0;
        const int value = GUI_TextSelectHelper(timer.timer, 0, START_MAX, dir, START_STEP, START_LARGE_STEP, &changed);
        if (changed) {
            timer.timer = (u16)value;
            TIMER_Reset(t);
        }
    }
    // Minutes and seconds, up to 99:00.
    tfp_snprintf(tp().timer, sizeof(tp().timer), "%02d:%02d", timer.timer / 60, timer.timer % 60);
    return tp().timer;
}

const char *perm_value_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    return TIMER_SetString(perm_text, (s32)Model.timer[timer_of(data)].val);
}

void reset_perm_press(guiObject_t *obj, const void *data)
{
    PAGE_ShowResetPermTimerDialog(obj, (void *)(uintptr_t)timer_of(data));
}

const char *set_to_text(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    return _tr("Set to");
}

void set_to_press(guiObject_t *obj, const void *data)
{
    (void)obj;
    PAGE_PushByID(PAGEID_SETTIMER, timer_of(data));
}

void create_label(guiLabel_t *label, u16 y, guiStrCallback text_cb, const void *data)
{
    GUI_CreateLabelBox(label, LABEL_X, y, LABEL_W, LABEL_H, &Display.font[DEFAULT_FONT], text_cb, nullptr, data);
}

void row_cb(int absrow, int relrow, int y, void *data)
{
    (void)data;
    if (relrow >= TIMER_ROWS_ON_SCREEN)
        return;
    const u8 t = (u8)absrow;
    struct timer_obj &g = gp();
    const bool standard = standard_mode();

    TIMER_Name(timer_names[relrow], t);
    create_label(&g.timer[relrow], (u16)y, nullptr, timer_names[relrow]);
    GUI_CreateTextSelect(&g.type[relrow], WIDGET_X, (u16)y, TEXTSELECT_96, nullptr, type_cb, timer_data(t));

    create_label(&g.switchlbl[relrow], (u16)(y + 20), switch_label_cb, timer_data(t));
    GUI_CreateTextSource(&g.src[relrow], WIDGET_X, (u16)(y + 20), TEXTSELECT_96, source_press, source_cb,
                         source_input, timer_data(t));
    GUI_TextSelectEnablePress(&g.src[relrow], MIXER_SRC(Model.timer[t].src) != 0);

    int r = y + 40;
    create_label(&g.resetpermlbl[relrow], (u16)r, nullptr, _tr("Reset"));
    GUI_CreateButton(&g.resetperm[relrow], WIDGET_X, (u16)r, BUTTON_96x16, perm_value_cb, 0, reset_perm_press,
                     timer_data(t));
    if (!standard) {
        create_label(&g.resetlbl[relrow], (u16)r, nullptr, _tr("Reset sw"));
        GUI_CreateTextSource(&g.resetsrc[relrow], WIDGET_X, (u16)r, TEXTSELECT_96, source_press, source_cb,
                             source_input, timer_data(t, RESET_SOURCE));
        GUI_TextSelectEnablePress(&g.resetsrc[relrow], MIXER_SRC(Model.timer[t].resetsrc) != 0);
        r = y + 60;
    }
    create_label(&g.startlbl[relrow], (u16)r, nullptr, _tr("Start"));
    GUI_CreateTextSelect(&g.start[relrow], WIDGET_X, (u16)r, TEXTSELECT_96, nullptr, start_cb, timer_data(t));
    GUI_CreateButton(&g.setperm[relrow], WIDGET_X, (u16)(standard ? r + 20 : r), BUTTON_96x16, set_to_text, 0,
                     set_to_press, timer_data(t));
    show_row(relrow, t);
}
}  // namespace

void PAGE_TimerInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(_tr(PAGE_GetName(PAGEID_TIMER)));
    GUI_CreateScrollable(&gp().scrollable, LIST_X, LIST_Y, LIST_W, LIST_H, ROW_H, NUM_TIMERS, row_cb, nullptr,
                         nullptr, nullptr);
    PAGE_SetScrollable(&gp().scrollable, &current_selected);
}

void PAGE_TimerEvent(void)
{
}

void PAGE_TimerPowerOn(void)
{
    current_selected = 0;
}
