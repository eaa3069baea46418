// The main page: the model's name and the page's own button rules.
#include "pages/320x240x16/main_page.h"

#include <cstring>

#include "config/model.h"
#include "gui/theme.h"
#include "mixer.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "timer.h"

namespace {
constexpr u32 NAV_BUTTONS = 0x3F00;
constexpr u32 BUT_ENTER = 0x1000;
constexpr u32 BUT_EXIT = 0x2000;

struct main_page &mp()
{
    return pagemem.u.main_page;
}

u32 _action_cb(u32 button, u32 flags, void *data)
{
    if (GUI_GetSelected())
        return 0;
    if (!(flags & BUTTON_RELEASE))
        return 1;
    if ((button & BUT_ENTER) && (flags & BUTTON_HAD_LONGPRESS))
        return 1;
    if (button & BUT_ENTER) {
        PAGE_PushByID(PAGEID_MENU, 0);
    } else if ((button & BUT_EXIT) && (flags & BUTTON_HAD_LONGPRESS)) {
        for (u8 i = 0; i < NUM_TIMERS; i++)
            TIMER_Reset(i);
    } else if (!PAGE_QuickPage(button, flags, data)) {
        MIXER_UpdateTrim(button, flags, data);
    }
    return 1;
}
}  // namespace

void PAGE_MainInit(int page)
{
    (void)page;
    memset(&mp(), 0, sizeof(mp()));
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    BUTTON_RegisterCallback(&mp().action, NAV_BUTTONS,
                            BUTTON_PRESS | BUTTON_RELEASE | BUTTON_LONGPRESS | BUTTON_PRIORITY, _action_cb,
                            nullptr);
    GUI_CreateLabelBox(&gui_objs.u.mainpage.name, 96, 8, 128, 24, &Display.font[MODELNAME_FONT], nullptr, nullptr,
                       Model.name);
}

void PAGE_MainEvent(void)
{
}

void PAGE_MainExit(void)
{
    BUTTON_UnregisterCallback(&mp().action);
}
