#ifndef USB_PAGE_H
#define USB_PAGE_H
// Switching the USB file system on and off with Enter.

#include "buttons.h"
#include "gui/label.h"

struct usb_page {
    buttonAction_t action;
};

struct usb_obj {
    guiLabel_t headline;
    guiLabel_t msg;
};

// Enters PAGEID_USB.
void PAGE_USBInit(int page);
// Low-priority tick (nothing to do).
void PAGE_USBEvent(void);
// Leaving the page: gives Enter back.
void PAGE_USBExit(void);

#endif
