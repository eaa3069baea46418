// The telemetry alarm settings. Each of the six alarms watches one value of
// the protocol's telemetry type and sounds while it is above a limit (">") or
// at or below it ("<="). The limit steps finer or coarser with the value's
// range, so a voltage steps by hundredths and an RPM by fifties.
#include "pages/320x240x16/telemconfig_page.h"

#include "config/language.h"
#include "gui/theme.h"
#include "misc.h"
#include "music.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"

// ---------------------------------------------------------------- constants
namespace {
constexpr u16 ROW_Y = 70;
constexpr u16 ROW_DY = 25;

// ---------------------------------------------------------------- private helpers
struct telemconfig_page &tp()
{
    return pagemem.u.telemconfig_page;
}

struct telemconfig_obj &gp()
{
    return gui_objs.u.telemconfig;
}

int alarm_of(void *data)
{
    return (int)(uintptr_t)data;
}

// The next value id from id in direction dir, past the ids that have no
// alarm range; when none is left before the end, the choice stays.
int step_source(int id, int dir)
{
    if (dir == 0)
        return id;
    const int last = TELEMETRY_GetNumTelemSrc();
    const int d = dir > 0 ? 1 : -1;
    for (int next = id + d; next >= 0 && next <= last; next += d) {
        if (next == 0 || TELEMETRY_GetMaxValue(next) != 0)
            return next;
    }
    return id;
}

const char *source_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    const int i = alarm_of(data);
    const int id = step_source(Model.telem_alarm[i], dir);
    if (id != Model.telem_alarm[i]) {
        Model.telem_alarm[i] = (u8)id;
        GUI_Redraw(&gp().limit[i]);
    }
    return TELEMETRY_ShortName(tp().str, Model.telem_alarm[i]);
}

const char *gtlt_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    const int i = alarm_of(data);
    const u8 bit = (u8)(1 << i);
    int changed = 0;
    // Stepped against the button: right turns "<=" into ">".
    const int below = GUI_TextSelectHelper((Model.telem_flags & bit) ? 1 : 0, 0, 1, -dir, 1, 1, &changed);
    if (changed) {
        Model.telem_flags = (u8)(below ? (Model.telem_flags | bit) : (Model.telem_flags & ~bit));
        TELEMETRY_ResetAlarm(i);
    }
    return below ? "<=" : ">";
}

// The alarm's own sound, so the pilot knows which alarm it is.
void gtlt_press_cb(guiObject_t *obj, void *data)
{
    (void)obj;
    MUSIC_Play((u16)(MUSIC_TELEMALARM1 + alarm_of(data)));
}

// Steps of a limit between min and max, at value stepping in direction dir.
void limit_steps(s32 value, s32 min, s32 max, int dir, int *small, int *large)
{
    *small = 1;
    *large = 10;
    if (value > 1000 || (value == 1000 && dir > 0)) {
        *small = 10;
        *large = 100;
    }
    if (min >= 50) {
        *small = 50;
        *large = 500;
    } else if (max >= 1000 && max <= 9999) {
        *small = 10;
        *large = 100;
    } else if (max >= 10000 && (value > 10000 || (value == 10000 && dir > 0))) {
        *small = 100;
        *large = 1000;
    }
}

const char *limit_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    const int i = alarm_of(data);
    const int id = Model.telem_alarm[i];
    if (id == 0)
        return "----";
    const s32 min = TELEMETRY_GetMinValue(id);
    const s32 max = TELEMETRY_GetMaxValue(id);
    if (dir) {
        int small, large;
        limit_steps(Model.telem_alarm_val[i], min, max, dir, &small, &large);
        Model.telem_alarm_val[i] =
            GUI_TextSelectHelper(Model.telem_alarm_val[i], min, max, dir, small, large, nullptr);
    }
    return TELEMETRY_GetValueStrByValue(tp().str, id, Model.telem_alarm_val[i]);
}
}  // namespace

// ---------------------------------------------------------------- public functions

void PAGE_TelemconfigInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(_tr(PAGE_GetName(PAGEID_TELEMCFG)));
    struct telemconfig_obj &g = gp();
    if (!PAGE_TelemStateCheck(g.msg_text, sizeof(g.msg_text))) {
        GUI_CreateLabelBox(&g.msg, 20, 80, 280, 100, &Display.font[NARROW_FONT], nullptr, nullptr, g.msg_text);
        return;
    }
    for (int i = 0; i < NUM_TELEM_ALARMS; i++) {
        const u16 y = (u16)(ROW_Y + ROW_DY * i);
        void *alarm = (void *)(uintptr_t)i;
        tfp_snprintf(g.name_text[i], sizeof(g.name_text[i]), "%s%d", _tr("Alarm"), i + 1);
        GUI_CreateLabelBox(&g.name[i], 10, y, 55, 18, &Display.font[DEFAULT_FONT], nullptr, nullptr, g.name_text[i]);
        GUI_CreateTextSelect(&g.value[i], 65, y, TEXTSELECT_96, nullptr, source_cb, alarm);
        GUI_CreateTextSelect(&g.gtlt[i], 166, y, TEXTSELECT_64, gtlt_press_cb, gtlt_cb, alarm);
        GUI_CreateTextSelect(&g.limit[i], 235, y, TEXTSELECT_64, nullptr, limit_cb, alarm);
    }
}

void PAGE_TelemconfigEvent(void)
{
}
