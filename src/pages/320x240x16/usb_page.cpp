// The USB page: Enter switches the USB file system on until Enter is pressed
// and released again; the model and the transmitter settings are saved
// before, the model is read back after.
#include "pages/320x240x16/usb_page.h"

#include "config/language.h"
#include "config/model.h"
#include "config/tx.h"
#include "gui/theme.h"
#include "misc.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "target.h"
#include "version.h"

namespace {
constexpr const char *WEB_ADDRESS = "corvantis.org";

// Same size as tempstring; tfp_snprintf is given this size as its limit.
char msg_text[sizeof(tempstring)];

void draw_page(u8 enable)
{
    struct usb_obj &gp = gui_objs.u.usb;
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(_tr(PAGE_GetName(PAGEID_USB)));
    GUI_CreateLabelBox(&gp.headline, 60, 60, 200, 40, &Display.font[MODELNAME_FONT], nullptr, nullptr,
                       WEB_ADDRESS);
    tfp_snprintf(msg_text, sizeof(msg_text), "%s\n%s\n\n%s... %s\n%s %s", _tr("Corvantis FW version:"),
                 CorvantisVersion, _tr("USB Filesystem is currently "), enable ? _tr("On") : _tr("Off"),
                 _tr("Press 'Ent' to turn USB Filesystem"), enable ? _tr("Off") : _tr("On"));
    GUI_CreateLabelBox(&gp.msg, 34, 120, 252, 120, &Display.font[DEFAULT_FONT], nullptr, nullptr, msg_text);
}

u32 usb_cb(u32 buttons, u32 flags, void *data)
{
    (void)buttons;
    (void)data;
    if (!(flags & BUTTON_RELEASE))
        return 1;
    draw_page(1);
    GUI_RefreshScreen();
    CONFIG_SaveModelIfNeeded();
    CONFIG_SaveTxIfNeeded();      // the host owns the files until USB is off again
    USB_Enable(1);
    wait_release();
    wait_press();
    wait_release();
    USB_Disable();
    CONFIG_ReadModel(Transmitter.current_model);
    draw_page(0);
    return 1;
}
}  // namespace

void PAGE_USBInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    draw_page(0);
    BUTTON_RegisterCallback(&pagemem.u.usb_page.action, PAGE_BUT_ENTER, BUTTON_PRESS | BUTTON_RELEASE | BUTTON_PRIORITY,
                            usb_cb, nullptr);
}

void PAGE_USBEvent(void)
{
}

void PAGE_USBExit(void)
{
    // Pairs with the registration in PAGE_USBInit; the action is stored in page memory.
    BUTTON_UnregisterCallback(&pagemem.u.usb_page.action);
}
