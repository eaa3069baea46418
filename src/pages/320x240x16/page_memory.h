/*
 * Lays the widgets and state of the different pages over one another in fixed memory, so the space
 * needed is that of the largest page and not the sum. Writing one union member overwrites the
 * others, so a page has to fill its record when it is entered and cannot expect it to survive the
 * use of another member. What must exist beside a page's own data stands outside the unions.
 */
#ifndef PAGE_MEMORY_H
#define PAGE_MEMORY_H
// The two unions shared by all pages: gui_objs holds the widgets of the page
// shown (cleared whenever its widgets are removed), pagemem its state. Each
// page keeps its records in its own header; a new page adds its members here.

#include "gui/button.h"
#include "gui/gui.h"
#include "gui/label.h"
#include "pages/320x240x16/advanced/mixer_curves.h"
#include "pages/320x240x16/advanced/mixer_limits.h"
#include "pages/320x240x16/advanced/mixer_page.h"
#include "pages/320x240x16/advanced/mixer_setup.h"
#include "pages/320x240x16/chantest_page.h"
#include "pages/320x240x16/datalog_page.h"
#include "pages/320x240x16/debuglog_page.h"
#include "pages/320x240x16/dialogs.h"
#include "pages/320x240x16/lang_select.h"
#include "pages/320x240x16/main_layout.h"
#include "pages/320x240x16/main_page.h"
#include "pages/320x240x16/menus.h"
#include "pages/320x240x16/model_config.h"
#include "pages/320x240x16/model_loadsave.h"
#include "pages/320x240x16/model_page.h"
#include "pages/320x240x16/range_page.h"
#include "pages/320x240x16/reorder_list.h"
#include "pages/320x240x16/set_timer_page.h"
#include "pages/320x240x16/splash_page.h"
#include "pages/320x240x16/telemconfig_page.h"
#include "pages/320x240x16/telemtest_page.h"
#include "pages/320x240x16/timer_page.h"
#include "pages/320x240x16/toggle_select.h"
#include "pages/320x240x16/trim_page.h"
#include "pages/320x240x16/tx_configure.h"
#include "pages/320x240x16/usb_page.h"

// The header part every page may use.
struct page_obj {
    guiButton_t exitico;
    guiLabel_t title;
    guiButton_t previco;
    guiButton_t nextico;
    guiButton_t ok;             // PAGE_CreateOkButton
    guiButton_t cancel;         // PAGE_CreateCancelButton
};

// The header widgets and the dialog stand beside the union, so they can be in use together with
// the widgets of the page shown.
struct gui_objs {
    struct page_obj page;
    struct dialog_obj dialog;
    // The old page's widgets must be removed before a new member is filled, as PAGE_LoadSaveInit()
    // does; otherwise the GUI would still use objects whose bytes now belong to another page.
    union {
        struct mainpage_obj mainpage;
        struct mainlayout_obj mainlayout;
        struct menu_obj menu;
        struct splash_obj splash;
        struct usb_obj usb;
        struct timer_obj timer;
        struct settimer_obj settimer;
        struct trim_obj trim;
        struct trimedit_obj trimedit;
        struct toggle_obj toggle;
        struct reorder_obj reorder;
        struct lang_obj lang;
        struct modelpage_obj modelpage;
        struct modelcfg_obj modelcfg;
        struct loadsave_obj loadsave;
        struct txconfig_obj txconfig;
        struct calibrate_obj calibrate;
        struct chantest_obj chantest;
        struct telemtest_obj telemtest;
        struct telemconfig_obj telemconfig;
        struct range_obj range;
        struct datalog_obj datalog;
        struct debuglog_obj debuglog;
        struct advmixer_obj advmixer;
        struct mixtemplate_obj mixtemplate;
        struct advlimit_obj advlimit;
        struct advcurve_obj advcurve;
    } u;
};

struct pagemem {
    union {
        struct main_page main_page;
        struct layout_page layout_page;
        struct mixer_page mixer_page;
        struct trim_page trim_page;
        // Used by the model setup page and the list page alike, so a field one of them sets is
        // seen by the other.
        struct model_page model_page;
        struct timer_page timer_page;
        struct chantest_page chantest_page;
        struct datalog_page datalog_page;
        struct range_page range_page;
        struct usb_page usb_page;
        struct tx_configure_page tx_configure_page;
        struct telemtest_page telemtest_page;
        struct telemconfig_page telemconfig_page;
        struct toggle_select_page toggle_select_page;
        struct menu_page menu_page;
    } u;
    // Outside the union, so that a page writing its own state does not change it.
    u8 modal_page;              // the main page's modal state
};

// The variables share their names with their types, so the types need the word struct once these
// are declared.
extern struct gui_objs gui_objs;
extern struct pagemem pagemem;

#endif
