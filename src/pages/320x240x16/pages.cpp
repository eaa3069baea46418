// The page framework: the page table, page changes, the stack of pages for
// the way back, the framework's button handler, quick pages and the title.
#include "pages/320x240x16/pages.h"

#include <cstring>

#include "buttons.h"
#include "config/language.h"
#include "config/language_ui.h"
#include "config/model.h"
#include "gui/theme.h"
#include "inputs.h"
#include "misc.h"
#include "pages/320x240x16/page_memory.h"
#include "protocol/protocol.h"
#include "telemetry.h"

// ---------------------------------------------------------------- constants
namespace {
// pages.h spells the masks as literals, while the button driver numbers its buttons; renumbering
// one without the other stops the build here instead of letting handlers test the wrong bit.
static_assert(PAGE_BUT_LEFT == 1u << (BUT_LEFT - 1) && PAGE_BUT_RIGHT == 1u << (BUT_RIGHT - 1) &&
              PAGE_BUT_DOWN == 1u << (BUT_DOWN - 1) && PAGE_BUT_UP == 1u << (BUT_UP - 1) &&
              PAGE_BUT_ENTER == 1u << (BUT_ENTER - 1) && PAGE_BUT_EXIT == 1u << (BUT_EXIT - 1));
static_assert((PAGE_BUT_LEFT | PAGE_BUT_RIGHT | PAGE_BUT_DOWN | PAGE_BUT_UP | PAGE_BUT_ENTER | PAGE_BUT_EXIT) ==
              BUTTON_NAVIGATION_MASK);
// Slot 0 stays the main page, so five pushed pages fit above it.
constexpr int STACK_DEPTH = 6;
constexpr u8 BOTH_MODES = 3;
constexpr u8 ADVANCED_ONLY = 1;

constexpr u8 IN_MAIN = MENU_MAIN | BOTH_MODES;        // 19
constexpr u8 IN_MODEL = MENU_MODEL | BOTH_MODES;      // 35
constexpr u8 IN_MODEL_ADV = MENU_MODEL | ADVANCED_ONLY;   // 33
constexpr u8 IN_TX = MENU_TX | BOTH_MODES;            // 51

// Keeps the id beside its page so that the order of the table can be checked at compile time, and
// adds the reset hook that PAGE_Init runs.
struct PageRow {
    PageID id;
    struct page page;
    void (*power_on)(void);     // back to the power-on state of the page's own memory, or none
};

// One row per page, in page-id order (checked below).
constexpr PageRow page_table[] = {
    {PAGEID_MAIN, {PAGE_MainInit, PAGE_MainEvent, PAGE_MainExit, _tr_noop("Main page"), 0}, nullptr},
    {PAGEID_MENU, {PAGE_MenuInit, nullptr, nullptr, _tr_noop("Main menu"), 0}, PAGE_MenuPowerOn},
    {PAGEID_SETTIMER, {PAGE_SetTimerInit, nullptr, PAGE_SetTimerExit, _tr_noop("Set permanent timer"), 0}, nullptr},
    {PAGEID_MODELMNU, {PAGE_ModelMenuInit, nullptr, nullptr, _tr_noop("Model menu"), IN_MAIN}, nullptr},
    {PAGEID_TXMENU, {PAGE_TxMenuInit, nullptr, nullptr, _tr_noop("Transmitter menu"), IN_MAIN}, nullptr},
    {PAGEID_USB, {PAGE_USBInit, PAGE_USBEvent, PAGE_USBExit, _tr_noop("USB"), IN_MAIN}, nullptr},
    {PAGEID_DEBUGLOG, {PAGE_DebuglogInit, PAGE_DebuglogEvent, nullptr, _tr_noop("Debuglog"), IN_MAIN}, nullptr},
    {PAGEID_MODEL, {PAGE_ModelInit, PAGE_ModelEvent, nullptr, _tr_noop("Model setup"), IN_MODEL}, nullptr},
    {PAGEID_MIXER, {PAGE_MixerInit, nullptr, nullptr, _tr_noop("Mixer"), IN_MODEL_ADV}, PAGE_MixerPowerOn},
    {PAGEID_TIMER, {PAGE_TimerInit, PAGE_TimerEvent, nullptr, _tr_noop("Timers"), IN_MODEL}, PAGE_TimerPowerOn},
    {PAGEID_TELEMCFG, {PAGE_TelemconfigInit, PAGE_TelemconfigEvent, nullptr, _tr_noop("Telemetry config"), IN_MODEL}, nullptr},
    {PAGEID_TRIM, {PAGE_TrimInit, nullptr, nullptr, _tr_noop("Trims"), IN_MODEL_ADV}, PAGE_TrimPowerOn},
    {PAGEID_DATALOG, {PAGE_DatalogInit, PAGE_DatalogEvent, nullptr, _tr_noop("Datalog"), IN_MODEL}, PAGE_DatalogPowerOn},
    {PAGEID_MAINCFG, {PAGE_MainLayoutInit, PAGE_MainLayoutEvent, PAGE_MainLayoutExit, _tr_noop("Main page config"), IN_MODEL}, PAGE_MainLayoutPowerOn},
    {PAGEID_TXCFG, {PAGE_TxConfigureInit, nullptr, nullptr, _tr_noop("Transmitter config"), IN_TX}, nullptr},
    {PAGEID_CHANMON, {PAGE_ChantestInit, PAGE_ChantestEvent, PAGE_ChantestExit, _tr_noop("Channel monitor"), IN_TX}, nullptr},
    {PAGEID_TELEMMON, {PAGE_TelemtestInit, PAGE_TelemtestEvent, nullptr, _tr_noop("Telemetry monitor"), IN_TX}, nullptr},
    {PAGEID_RANGE, {PAGE_RangeInit, nullptr, PAGE_RangeExit, _tr_noop("Range Test"), IN_TX}, nullptr},
    {PAGEID_INPUTMON, {PAGE_InputtestInit, PAGE_ChantestEvent, PAGE_ChantestExit, _tr_noop("Input monitor"), IN_TX}, nullptr},
    {PAGEID_BTNMON, {PAGE_ButtontestInit, PAGE_ChantestEvent, PAGE_ChantestExit, _tr_noop("Button monitor"), IN_TX}, nullptr},
    {PAGEID_SPLASH, {PAGE_SplashInit, PAGE_SplashEvent, PAGE_SplashExit, _tr_noop("Welcome"), 0}, PAGE_SplashPowerOn},
    {PAGEID_EDITLIMIT, {PAGE_EditLimitsInit, nullptr, nullptr, "", 0}, nullptr},
    {PAGEID_MIXTEMPL, {PAGE_MixTemplateInit, PAGE_MixTemplateEvent, nullptr, "", 0}, nullptr},
    {PAGEID_EDITCURVE, {PAGE_EditCurvesInit, nullptr, nullptr, "", 0}, nullptr},
    {PAGEID_LOADSAVE, {PAGE_LoadSaveInit, nullptr, nullptr, "", 0}, nullptr},
    {PAGEID_REORDER, {PAGE_ReorderInit, nullptr, nullptr, "", 0}, PAGE_ReorderPowerOn},
    {PAGEID_LANGUAGE, {PAGE_LanguageInit, nullptr, nullptr, _tr_noop("Select Language"), 0}, nullptr},
    {PAGEID_CALIB, {PAGE_CalibInit, nullptr, nullptr, "", 0}, nullptr},
    {PAGEID_TRIMEDIT, {PAGE_TrimEditInit, nullptr, nullptr, "", 0}, nullptr},
    {PAGEID_TGLEDIT, {PAGE_ToggleEditInit, nullptr, PAGE_ToggleEditExit, "", 0}, PAGE_ToggleEditPowerOn},
    {PAGEID_PROTOCFG, {PAGE_ModelProtoInit, nullptr, nullptr, "", 0}, nullptr},
    {PAGEID_TYPECFG, {PAGE_ModelConfigInit, nullptr, nullptr, "", 0}, nullptr},
    {PAGEID_TRAINCFG, {PAGE_TrainConfigInit, nullptr, nullptr, "", 0}, nullptr},
};

// page_of indexes the table by id without a search, so row i must belong to id i. The final count
// check catches what the loop can't: 32 rows in perfect order, with the last page forgotten, would
// pass the loop but fail 32 == 33.
constexpr bool table_in_id_order()
{
    for (size_t i = 0; i < array_size(page_table); i++) {
        if (page_table[i].id != (PageID)i)
            return false;
    }
    return array_size(page_table) == PAGEID_LAST;
}
static_assert(table_in_id_order(), "one row per page, in PageID order");
static_assert(PAGEID_LAST == 33);

// ---------------------------------------------------------------- module state
u8 cur_page;
s8 cur_arg;                  // the argument the page shown was entered with
bool pages_started;         // PAGE_Init has run
u8 _page_stack[STACK_DEPTH];
// Points at the top entry itself, not one past it, so *page_stack can be read at any time and the
// depth is page_stack - _page_stack + 1.
u8 *page_stack = _page_stack;
u8 modal;
PageActionCB ActionCB;
buttonAction_t button_action;
struct guiScrollable *page_scrollable;
// Where the page remembers its row. The variable belongs to the page, so the position can outlive
// the widgets; it is used together with page_scrollable, and both must be set for a row to be
// saved or restored.
u16 *current_selected;
PageButtonCB ok_cb;
PageButtonCB cancel_cb;
// Room for 39 characters and the terminator; a longer title is cut. There is one buffer, so a
// second header shown on the same page would change the text of the first.
char title_text[40];

// ---------------------------------------------------------------- private helpers
const struct page &page_of(int id)
{
    // No range check here: callers pass cur_page or an id they have already compared with
    // PAGEID_LAST.
    return page_table[id].page;
}

// Handles Exit for pages that install no handler of their own: a release goes back one page, a
// long press goes to the main page. Every Exit event is reported as used, also the initial press
// that does nothing yet.
unsigned default_button_action_cb(u32 button, unsigned flags, void *data)
{
    (void)data;
    if (GUI_GetRemappedButtons() || !(button & PAGE_BUT_EXIT))
        return 0;
    if (flags & BUTTON_LONGPRESS) {
        // With the pointer at the bottom slot, PAGE_Pop finds nothing to return to and enters the
        // main page, whatever the depth was.
        page_stack = _page_stack;
        PAGE_Pop();
    } else if (flags & BUTTON_RELEASE) {
        PAGE_Pop();
    }
    return 1;
}

// The one callback registered with the button driver. It forwards to whatever ActionCB holds at
// that moment, so a page changes its button handling by PAGE_SetActionCB without registering
// anything again.
u32 page_change_cb(u32 buttons, u32 flags, void *data)
{
    // Muting does not use up the event: Enter or Exit still reaches the page's handler afterwards.
    if (cur_page == PAGEID_TELEMMON && (buttons & (PAGE_BUT_ENTER | PAGE_BUT_EXIT)))
        TELEMETRY_MuteAlarm();
    return ActionCB ? ActionCB(buttons, flags, data) : 0;
}

void okcancelcb(guiObject_t *obj, const void *data)
{
    // The data pointer is a plain flag, 1 from the Ok button and 0 from Cancel, and is never
    // dereferenced. A button created without a callback does nothing when pressed.
    PageButtonCB cb = data ? ok_cb : cancel_cb;
    if (cb)
        cb(obj, data);
}

const char *ok_text(guiObject_t *, const void *)
{
    return _tr("Ok");
}

const char *cancel_text(guiObject_t *, const void *)
{
    return _tr("Cancel");
}

}  // namespace

// The shared page records.
struct gui_objs gui_objs;
// The framework does not clear this between pages, and the pages' records share the storage, so a
// page's init has to set each field it later reads.
struct pagemem pagemem;

// ---------------------------------------------------------------- public functions

void PAGE_Init(void)
{
    cur_page = PAGEID_MAIN;
    modal = 0;
    page_scrollable = nullptr;
    current_selected = nullptr;
    memset(_page_stack, 0, sizeof(_page_stack));
    page_stack = _page_stack;
    ActionCB = default_button_action_cb;
    PAGE_DialogInit();
    for (const PageRow &row : page_table) {
        if (row.power_on)
            row.power_on();
    }
    PAGE_RemoveAllObjects();
    BUTTON_RegisterCallback(&button_action, BUTTON_NAVIGATION_MASK,
                            BUTTON_PRESS | BUTTON_RELEASE | BUTTON_LONGPRESS | BUTTON_PRIORITY,
                            page_change_cb, nullptr);
    pages_started = true;
    PAGE_ChangeByID(PAGEID_SPLASH, 0);
}

void PAGE_LanguageChanged(void)
{
    if (pages_started)
        PAGE_ChangeByID((PageID)cur_page, cur_arg);
}

void PAGE_ChangeByID(enum PageID id, s8 menuPage)
{
    if (modal || GUI_IsModal() || id < 0 || id >= PAGEID_LAST)
        return;
    PAGE_SaveCurrentPos();
    page_scrollable = nullptr;
    current_selected = nullptr;
    if (page_of(cur_page).exit)
        page_of(cur_page).exit();
    GUI_SelectionNotify(nullptr);
    cur_page = (u8)id;
    cur_arg = menuPage;
    BUTTON_InterruptLongPress();
    PAGE_RemoveAllObjects();
    ActionCB = default_button_action_cb;
    page_of(id).init(menuPage);
    // A list page reopens at the row where it was left.
    if (page_scrollable && current_selected)
        GUI_SetSelected(GUI_ShowScrollableRowOffset(page_scrollable, *current_selected));
}

void PAGE_PushByID(enum PageID id, int page)
{
    // A refused change must not leave its id on the stack.
    if (modal || GUI_IsModal())
        return;
    // The top may reach slot 5, the last one. After five pushes the difference is 5 and a sixth is
    // refused, leaving the current page shown.
    if (page_stack - _page_stack >= STACK_DEPTH - 1) {
        tfp_printf("ERROR: Page stack limit(%d) exceeded\n", STACK_DEPTH);
        return;
    }
    // The id goes on the stack before the page is entered, because an init may ask
    // PAGE_GetCurrentID whether it was pushed; the reorder page does.
    page_stack++;
    *page_stack = (u8)id;
    // The argument travels as s8, so only -128 to 127 reach init unchanged.
    PAGE_ChangeByID(id, (s8)page);
}

void PAGE_Pop(void)
{
    if (modal || GUI_IsModal())
        return;
    // With main, A and B stacked the difference is 2, so B is dropped and A entered again. With
    // main and A it is 1, and the else branch goes to the main page. The page returned to gets
    // argument 0, not the one it was first opened with.
    if (page_stack - _page_stack > 1) {
        page_stack--;
        PAGE_ChangeByID((PageID)*page_stack, 0);
    } else {
        page_stack = _page_stack;
        PAGE_ChangeByID(PAGEID_MAIN, 0);
    }
}

int PAGE_GetID(void)
{
    return cur_page;
}

int PAGE_GetCurrentID(void)
{
    // Differs from PAGE_GetID after a change without a push: on a quick page this still names the
    // page last pushed, or the main page.
    return *page_stack;
}

int PAGE_GetStack(u8 *ids)
{
    int n = (int)(page_stack - _page_stack) + 1;
    memcpy(ids, _page_stack, (size_t)n);
    return n;
}

const char *PAGE_GetName(int i)
{
    if (i < 0 || i >= PAGEID_LAST)
        return "";
    return page_of(i).pageName;
}

int PAGE_GetNumPages(void)
{
    return PAGEID_LAST;
}

int PAGE_GetStartPage(void)
{
    return PAGEID_MAIN;
}

int PAGE_IsValidQuickPage(int page)
{
    return page != PAGEID_SPLASH;
}

u8 PAGE_GetMenuCode(int page)
{
    if (page < 0 || page >= PAGEID_LAST)
        return 0;
    return page_of(page).menu;
}

void PAGE_Event(void)
{
    if (page_of(cur_page).event)
        page_of(cur_page).event();
}

void PAGE_Test(void)
{
    if (cur_page != PAGEID_RANGE)
        return;
    // The exit must come first: it puts the saved power back into the model, and init then reads
    // that as the power to remember. In the reverse order init would take the reduced level for
    // the saved one.
    if (page_of(cur_page).exit)
        page_of(cur_page).exit();
    page_of(cur_page).init(0);
}

u8 PAGE_SetModal(u8 _modal)
{
    u8 old = modal;
    modal = _modal;
    return old;
}

u8 PAGE_GetModal(void)
{
    return modal;
}

void PAGE_SetActionCB(PageActionCB callback)
{
    ActionCB = callback;
}

// Meant to be called from a page's init: PAGE_ChangeByID clears both before init and uses them
// right after it. The variable behind selected must stay valid until the page is left.
void PAGE_SetScrollable(struct guiScrollable *scroll, u16 *selected)
{
    page_scrollable = scroll;
    current_selected = selected;
}

void PAGE_SaveCurrentPos(void)
{
    if (page_scrollable && current_selected)
        *current_selected = (u16)GUI_ScrollableGetObjRowOffset(page_scrollable, GUI_GetSelected());
}

void PAGE_ShowHeader(const char *title)
{
    if (!title)
        return;
    // The label keeps a pointer: hold our own copy, so a title built in a
    // shared buffer does not change under it.
    strlcpy(title_text, title, sizeof(title_text));
    GUI_CreateLabelBox(&gui_objs.page.title, 40, 10, 0, 0, &Display.font[TITLE_FONT], nullptr, nullptr,
                       title_text);
}

void PAGE_RemoveAllObjects(void)
{
    // Cleared even when there are no widgets, so Ok and Cancel buttons must be created after this
    // call, not before.
    ok_cb = nullptr;
    cancel_cb = nullptr;
    if (!GUI_IsEmpty()) {
        GUI_RemoveAllObjects();
        // The widgets live in gui_objs, so the GUI lets go of them before their memory is zeroed.
        // pagemem is left alone, which lets a page rebuild its screen in the middle of its work
        // and keep its state.
        memset(&gui_objs, 0, sizeof(gui_objs));
        PAGE_DialogReset();
        BUTTON_InterruptLongPress();
    }
}

// The callback sits in a single variable, so a page can have one Ok button; creating a second
// would redirect the first.
struct guiHeader *PAGE_CreateOkButton(u16 x, u16 y, PageButtonCB callback)
{
    ok_cb = callback;
    return GUI_CreateButton(&gui_objs.page.ok, x, y, BUTTON_48, ok_text, 0, okcancelcb, (const void *)1);
}

struct guiHeader *PAGE_CreateCancelButton(u16 x, u16 y, PageButtonCB callback)
{
    cancel_cb = callback;
    return GUI_CreateButton(&gui_objs.page.cancel, x, y, BUTTON_96, cancel_text, 0, okcancelcb, (const void *)0);
}

void PAGE_ChangeQuick(int dir)
{
    const u8 *slots = Model.pagecfg2.quickpage;
    // An empty slot holds 0, the main page's id: only a set slot names the page shown.
    int q = 0;
    for (int i = 0; i < NUM_QUICKPAGES; i++) {
        if (slots[i] && slots[i] == cur_page) {
            q = i + 1;
            break;
        }
    }
    // The cycle is the main page (0), then the slots (1 .. NUM_QUICKPAGES).
    constexpr int CYCLE = NUM_QUICKPAGES + 1;
    // Say there are four slots holding 15, 0, 9, 0 and page 15 is shown: q starts at 1, skips the
    // empty 2 and stops at 3, page 9. The next step skips 4 and wraps to 0, the main page. A page
    // in no slot counts as position 0. The loop ends even with all slots empty, since position 0
    // is accepted as it is.
    do {
        q = dir > 0 ? (q + 1) % CYCLE : (q + CYCLE - 1) % CYCLE;
    } while (q != 0 && !(slots[q - 1] != 0 && PAGE_IsValidQuickPage(slots[q - 1])));
    PAGE_ChangeByID(q == 0 ? PAGEID_MAIN : (PageID)slots[q - 1], 0);
}

// The flags are ignored, so each call with left or right moves one page; the caller decides which
// button events to pass in. With no slot set, the buttons are left for other uses. If both bits
// are set, right wins.
int PAGE_QuickPage(u32 buttons, unsigned flags, void *data)
{
    (void)flags;
    (void)data;
    bool any_set = false;
    for (u8 slot : Model.pagecfg2.quickpage)
        any_set = any_set || slot != 0;
    if (!any_set || !(buttons & (PAGE_BUT_LEFT | PAGE_BUT_RIGHT)))
        return 0;
    PAGE_ChangeQuick((buttons & PAGE_BUT_RIGHT) ? 1 : -1);
    return 1;
}

u8 PAGE_TelemStateCheck(char *str, int strlen)
{
    const int state = PROTOCOL_GetTelemetryState();
    if ((u8)state == 255) {
        tfp_snprintf(str, (u32)strlen, "%s%s%s", _tr("Telemetry"), " ", _tr("is not supported"));
        return 0;
    }
    if (state == PROTO_TELEM_OFF) {
        tfp_snprintf(str, (u32)strlen, "%s%s%s", _tr("Telemetry"), " ", _tr("is turned off"));
        return 0;
    }
    return 1;
}
