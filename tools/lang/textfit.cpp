// textfit: lists every text that does not fit its box, in every language of a
// file system. The whole transmitter runs headless on a scratch copy of the
// file system; for each language (English first) it enters every page with
// the arguments it is opened with, shows each screen of the paged lists and
// the dialogs, and measures each object's text with the font the object draws
// it in against the room the object gives it: a label its box (a label sized
// to its text must stay on the screen), a button its face, a selector the
// field between its arrows (a label sized to its text the room up to the next
// object on its row), a dialog its title bar and its body. The texts a
// selector cycles through are measured too, against the narrowest selector
// that shows them.
//
//   textfit [FILESYSTEM_DIR]     (default: the repository's filesystem/)
//
// Texts that do not fit in English either (a user's long channel name) are
// printed as notes and do not count.
// Prints one line per problem, "<language>: <page>: <what> \"<text>\" needs N px,
// has M px", and exits 1 when it printed any; 0 when everything fits.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "config/language.h"
#include "config/model.h"
#include "config/tx.h"
#include "gui/dialog.h"
#include "gui/gui.h"
#include "gui/label.h"
#include "gui/scrollable.h"
#include "gui/theme.h"
#include "mainloop.h"
#include "misc.h"
#include "mixer.h"
#include "pages/320x240x16/advanced/mixer_page.h"
#include "pages/320x240x16/dialogs.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "screen/lcd.h"
#include "target.h"
#include "target/common/emu/emu_clock.h"
#include "target/common/emu/host.h"
#include "target/headless/headless.h"

namespace {

constexpr int ARROW_W = 16;             // each arrow of a selector
constexpr int SELECTOR_W = 96;          // the narrowest selector the value texts appear in
constexpr int BUTTON_MARGIN = 2;

// The texts selectors cycle through, which a page shows one at a time.
const char *const SELECTOR_TEXTS[] = {
    "stopwatch", "stop-prop", "countdown", "cntdn-prop", "permanent",
    "1-to-1", "Fixed", "Min/Max", "Zero/Max", "> 0", "< 0", "ABSVAL", "EXPO %d", "Deadband",
    "3 Point", "5 Point", "7 Point", "9 Point", "11 Point", "13 Point",
    "None", "Simple", "Expo&DR", "Complex", "Cyclic1", "Cyclic2", "Cyclic3",
    "Yes", "No", "Symmetric", "Pos", "Neg", "Reversed", "Normal", "Inverted", "Off", "On",
    "replace", "mult", "add", "max", "min", "delay", "Linked", "Low-Rate", "Mid-Rate", "Trim", "No Trim",
    "Small-box", "Big-box", "Toggle", "Bargraph", "V-trim", "H-trim", "Model", "Battery", "TxPower",
    "Load...", "Copy To...", "Template..", "Reset", "Helicopter", "Airplane", "Multirotor",
    "Channel", "Stick", "Extend", "Default", "Control", "Switch", "On/Off", "Momentary",
    "Mode %d", "%2dmn", "Fahren", "Celsius", "Foot", "Meter",
};

// Texts a page shows only in another state, with the style and room of the place they appear in.
struct Placed {
    const char *text;
    int style;          // index into Display.font
    int room;           // pixels
};
const Placed STATE_TEXTS[] = {
    {"Stop test", BUTTON_FONT, 96 - 4},      {"Start test", BUTTON_FONT, 96 - 4},
    {"Re-Init", BUTTON_FONT, 64 - 4},        {"Bind", BUTTON_FONT, 64 - 4},
    {"Trim", BUTTON_FONT, 96 - 4},           {"No Trim", BUTTON_FONT, 96 - 4},
    {"Low-Rate", BUTTON_FONT, 96 - 4},       {"Mid-Rate", BUTTON_FONT, 96 - 4},
    {"Touch to Unlock", NARROW_FONT, 320},   {"Touch to Lock", NARROW_FONT, 320},
    {"Trainer Cfg (Channel)", TITLE_FONT, 220}, {"Trainer Cfg (Stick)", TITLE_FONT, 220},
    {"PPMIn Cfg (Extend)", TITLE_FONT, 220}, {"Helicopter", TITLE_FONT, 220}, {"Airplane", TITLE_FONT, 220},
    // The calibration page (its own event loop) shows these at x = 1.
    {"Center all \nsticks and knobs\nthen press ENT", NARROW_FONT, 318},
    {"Move sticks and knobs\nto max & min positions\nthen press ENT", NARROW_FONT, 318},
    {"Calibration done.\n \nPress ENT.", NARROW_FONT, 318},
};

std::set<std::string> problems;
std::set<std::string> english_problems;   // "<page>: <what> <text>" seen with the built-in texts
int objects_checked;
int pages_checked;
std::set<std::string> notes;
std::string language;
bool english;
std::string where;

void report(const char *what, const char *text, int need, int room)
{
    std::string t;
    for (const char *p = text; *p; p++)
        t += *p == '\n' ? std::string("\\n") : std::string(1, *p);
    // What does not fit in English as well is no fault of a translation (user names, for one):
    // listed as a note, not counted.
    const std::string key = where + ": " + what + " " + t;
    if (english)
        english_problems.insert(key);
    else if (english_problems.count(key))
        return;
    char line[1024];
    snprintf(line, sizeof(line), "%s: %s: %s \"%s\" needs %d px, has %d px", language.c_str(), where.c_str(), what,
             t.c_str(), need, room);
    (english ? notes : problems).insert(line);
}

// Width and height of text in font, as the screen draws it.
void measure(u8 font, const char *text, u16 *w, u16 *h)
{
    const u8 old = LCD_SetFont(font);
    LCD_GetStringDimensions((const u8 *)text, w, h);
    LCD_SetFont(old);
}

void check_width(const char *what, u8 font, const char *text, int room)
{
    if (!text || !*text)
        return;
    u16 w, h;
    measure(font, text, &w, &h);
    // The gap after the last character is not ink.
    if ((int)w - 1 > room)
        report(what, text, w - 1, room);
}

std::vector<guiBox> boxes;     // of the objects on the screen being checked

void collect_box(guiObject_t *obj, void *)
{
    const char *kind = GUI_ObjectKind(obj);
    if (strcmp(kind, "scrollable") && strcmp(kind, "dialog"))
        boxes.push_back(GUI_ObjectArea(obj));
}

// The room of a label sized to its text: up to the first object to its right
// on its row, or the screen's edge.
int room_right_of(const guiBox &b, int height)
{
    int right = LCD_WIDTH;
    for (const guiBox &o : boxes) {
        const bool same_row = o.y < b.y + height && b.y < o.y + o.height;
        if (same_row && o.x > b.x && o.x < right)
            right = o.x;
    }
    return right - b.x;
}

constexpr int DIALOG_TITLE_H = 24;
constexpr int DIALOG_BUTTON_H = 24;
constexpr int DIALOG_MARGIN = 10;

// A dialog's text: inside its frame with the margin it starts at, and above its buttons.
void check_dialog_body(const char *body, const guiBox &b)
{
    u16 w, h;
    measure(Display.font[DIALOGBODY_FONT].font, body, &w, &h);
    const int room_w = b.width - 2 * DIALOG_MARGIN;
    const int room_h = b.height - DIALOG_TITLE_H - DIALOG_BUTTON_H - 4;
    if ((int)w - 1 > room_w)
        report("dialog body", body, w - 1, room_w);
    if ((int)h > room_h)
        report("dialog body height", body, h, room_h);
}

void check_object(guiObject_t *obj, void *)
{
    objects_checked++;
    char text[400];
    GUI_ObjectText(obj, text, sizeof(text));
    const char *kind = GUI_ObjectKind(obj);
    const struct guiBox b = GUI_ObjectArea(obj);
    if (!strcmp(kind, "label")) {
        const guiLabel_t *l = (const guiLabel_t *)obj;
        if (b.width) {
            check_width("label", l->desc.font, text, b.width);
        } else if (text[0]) {
            u16 w, h;
            measure(l->desc.font, text, &w, &h);
            check_width("label", l->desc.font, text, room_right_of(b, h) - 1);
        }
        if (b.height && text[0]) {
            u16 w, h;
            measure(l->desc.font, text, &w, &h);
            if (h > b.height && strchr(text, '\n'))
                report("label height", text, h, b.height);
        }
    } else if (!strcmp(kind, "button")) {
        check_width("button", Display.font[BUTTON_FONT].font, text, b.width - 2 * BUTTON_MARGIN);
    } else if (!strcmp(kind, "textselect")) {
        check_width("selector", Display.font[TEXTSEL_FONT].font, text, b.width - 2 * ARROW_W);
    } else if (!strcmp(kind, "dialog")) {
        const guiDialog_t *d = (const guiDialog_t *)obj;
        check_width("dialog title", Display.font[DIALOGTITLE_FONT].font, text, b.width - 20);
        const char *body = d->string_cb ? d->string_cb(obj, d->cbData) : (const char *)d->cbData;
        if (body && *body)
            check_dialog_body(body, b);
    }
}

void settle()
{
    for (int ms = 0; ms < 300; ms++) {
        if (priority_ready)
            EventLoop();
        else
            CLOCK_AdvanceMs(1);
    }
}

void check_screen(const char *name)
{
    where = name;
    GUI_RefreshScreen();
    boxes.clear();
    GUI_WalkObjects(collect_box, nullptr);
    GUI_WalkObjects(check_object, nullptr);
}

// Every screen of the page's scrollable list, if it has one.
void check_page(const char *name)
{
    check_screen(name);
    guiScrollable_t *s = nullptr;
    GUI_WalkObjects(
        [](guiObject_t *obj, void *data) {
            if (!strcmp(GUI_ObjectKind(obj), "scrollable") && !*(guiScrollable_t **)data)
                *(guiScrollable_t **)data = (guiScrollable_t *)obj;
        },
        &s);
    if (!s)
        return;
    for (int i = 0; i < 40; i++) {
        const int row = GUI_ScrollableCurrentRow(s);
        GUI_ShowScrollableRowOffset(s, row + GUI_ScrollableVisibleRows(s));
        if (GUI_ScrollableCurrentRow(s) == row)
            break;
        check_screen(name);
    }
}

// The main page with an empty stack and no dialog.
void back_to_main()
{
    if (PAGE_DialogVisible())
        DialogClose(&gui_objs.dialog.dialog, 0);
    PAGE_SetModal(0);
    u8 ids[8];
    for (int i = 0; i < 8 && PAGE_GetStack(ids) > 1; i++)
        PAGE_Pop();
    if (PAGE_GetID() != PAGEID_MAIN)
        PAGE_ChangeByID(PAGEID_MAIN, 0);
    settle();
}

struct PageVisit {
    PageID id;
    int arg;
    const char *name;
};

void visit_pages()
{
    static const PageVisit pages[] = {
        {PAGEID_MAIN, 0, "main page"},
        {PAGEID_MENU, 0, "main menu"},
        {PAGEID_MODELMNU, 0, "model menu"},
        {PAGEID_TXMENU, 0, "transmitter menu"},
        {PAGEID_MODEL, 0, "model setup"},
        {PAGEID_MIXER, 0, "mixer"},
        {PAGEID_EDITLIMIT, 0, "output stage"},
        {PAGEID_TIMER, 0, "timers"},
        {PAGEID_SETTIMER, 0, "permanent timer"},
        {PAGEID_TELEMCFG, 0, "telemetry config"},
        {PAGEID_TRIM, 0, "trims"},
        {PAGEID_TRIMEDIT, 0, "trim editor"},
        {PAGEID_DATALOG, 0, "datalog"},
        {PAGEID_MAINCFG, 0, "main page config"},
        {PAGEID_TXCFG, 0, "transmitter config"},
        {PAGEID_CHANMON, 0, "channel monitor"},
        {PAGEID_TELEMMON, 0, "telemetry monitor"},
        {PAGEID_RANGE, 0, "range test"},
        {PAGEID_INPUTMON, 0, "input monitor"},
        {PAGEID_BTNMON, 0, "button monitor"},
        {PAGEID_USB, 0, "USB"},
        {PAGEID_DEBUGLOG, 0, "debug log"},
        {PAGEID_LANGUAGE, 0, "language"},
        {PAGEID_LOADSAVE, 0, "load model"},
        {PAGEID_LOADSAVE, 1, "save model"},
        {PAGEID_LOADSAVE, 2, "load template"},
        {PAGEID_LOADSAVE, 3, "select icon"},
        {PAGEID_LOADSAVE, 4, "load layout"},
        {PAGEID_REORDER, 0, "reorder"},
        {PAGEID_TGLEDIT, 0, "switch icons"},
        {PAGEID_PROTOCFG, 0, "protocol options"},
        {PAGEID_TYPECFG, 0, "model type"},
        {PAGEID_TRAINCFG, 0, "trainer"},
    };
    for (const PageVisit &p : pages) {
        back_to_main();
        if (getenv("TEXTFIT_TRACE"))
            fprintf(stderr, "textfit: %s: %s\n", language.c_str(), p.name);
        PAGE_PushByID(p.id, p.arg);
        settle();
        if (PAGE_GetID() == p.id) {
            pages_checked++;
            check_page(p.name);
        } else {
            fprintf(stderr, "textfit: %s: the %s page did not open\n", language.c_str(), p.name);
        }
    }
    back_to_main();
}

// The template editor as the channel list opens it, for the first channels,
// with each template the selector offers.
void visit_template_editor()
{
    static const TemplateType templates[] = {MIXERTEMPLATE_SIMPLE, MIXERTEMPLATE_EXPO_DR, MIXERTEMPLATE_COMPLEX,
                                         MIXERTEMPLATE_CYC1};
    for (unsigned ch = 0; ch < 4; ch++) {
        back_to_main();
        PAGE_PushByID(PAGEID_MIXER, 0);
        settle();
        MIXPAGE_EditTemplate(ch);
        settle();
        if (PAGE_GetID() != PAGEID_MIXTEMPL) {
            fprintf(stderr, "textfit: %s: the template editor did not open\n", language.c_str());
            continue;
        }
        pages_checked++;
        check_screen("mixer template editor");
        for (TemplateType t : templates) {
            pagemem.u.mixer_page.cur_template = t;
            MIXPAGE_ChangeTemplate(1);
            settle();
            check_screen("mixer template editor");
        }
    }
    back_to_main();
}

// The dialogs a test cannot easily bring up, composed as the dialog module
// composes them, in the dialog module's box (300 x 188).
void check_composed_dialogs()
{
    const guiBox box = {10, 42, 300, 188};
    char text[400];
    where = "binding dialog";
    snprintf(text, sizeof(text), "%s", _tr("Binding is in progress...\nMake sure model is on!\n\nPressing OK will NOT "
                                           "cancel binding procedure\nbut will allow full control of Tx."));
    size_t n = strlen(text);
    tfp_snprintf(text + n, (u32)(sizeof(text) - n), _tr("\n\nBinding will end in %d seconds..."), 12);
    check_dialog_body(text, box);
    where = "safety dialog";
    text[0] = '\0';
    for (int i = 0; i < 5; i++) {
        n = strlen(text);
        tfp_snprintf(text + n, (u32)(sizeof(text) - n), _tr("%s is %d%%, safe value = %d%%\n"), "AUX4", -100, -100);
    }
    check_dialog_body(text, box);
}

void visit_dialogs()
{
    check_composed_dialogs();
    PAGE_ShowLowBattDialog();
    settle();
    check_screen("low battery dialog");
    back_to_main();
    PAGE_ShowResetPermTimerDialog(nullptr, nullptr);
    settle();
    check_screen("reset timer dialog");
    back_to_main();
}

void check_selector_texts()
{
    where = "selector values";
    for (const char *t : SELECTOR_TEXTS)
        check_width("selector value", Display.font[TEXTSEL_FONT].font, _tr(t), SELECTOR_W - 2 * ARROW_W);
    where = "other states";
    for (const Placed &p : STATE_TEXTS)
        check_width("text", Display.font[p.style].font, _tr(p.text), p.room);
}

int language_count()
{
    int n = 0;
    char name[13];
    if (FS_OpenDir("language")) {
        while (FS_ReadDir(name))
            n += strncasecmp(name, "lang", 4) == 0;
        FS_CloseDir();
    }
    return n;
}

}  // namespace

int main(int argc, char **argv)
{
    std::string fs = argc > 1 ? argv[1] : std::string(CORVANTIS_SOURCE_DIR) + "/filesystem";
    char tmpl[] = "/tmp/corvantis_textfit_XXXXXX";
    if (!mkdtemp(tmpl)) {
        perror("textfit: mkdtemp");
        return 2;
    }
    const std::string scratch = tmpl;
    // Model 1 with a fixed ID, so that no binding dialog holds the pages.
    std::string cmd = "cp -r '" + fs + "' '" + scratch + "/filesystem' && sed -i 's/^num_channels=4$/&\\nfixed_id=123456/' '" +
                      scratch + "/filesystem/at9/models/model1.ini'";
    if (system(cmd.c_str()) != 0 || chdir(scratch.c_str()) != 0) {
        fprintf(stderr, "textfit: cannot copy %s\n", fs.c_str());
        return 2;
    }
    CLOCK_UseManualClock();
    if (HEADLESS_Setup(nullptr) != 1)
        return 2;
    HOST_Use(HEADLESS_Host());
    // The console of the firmware is not what this tool reports.
    fflush(stdout);
    MAINLOOP_StartUp();
    for (int ms = 0; ms < 10000 && PAGE_GetID() == PAGEID_SPLASH; ms++) {
        if (priority_ready)
            EventLoop();
        else
            CLOCK_AdvanceMs(1);
    }
    const int n = language_count();
    // The first model, then the shipped helicopter (swash and cyclic pages).
    for (u8 model : {CONFIG_GetCurrentModel(), (u8)3}) {
        CONFIG_ReadModel(model);
        for (int idx = 0; idx <= n; idx++) {
            CONFIG_ReadLang((u32)idx);
            language = CONFIG_LanguageName();
            english = idx == 0;
            visit_pages();
            visit_template_editor();
            visit_dialogs();
            check_selector_texts();
        }
    }
    CONFIG_ReadLang(0);
    for (const std::string &p : notes)
        printf("note, not a translation: %s\n", p.c_str());
    for (const std::string &p : problems)
        printf("%s\n", p.c_str());
    printf("textfit: %d languages, %d pages, %d objects checked; %zu texts do not fit\n", n + 1, pages_checked,
           objects_checked, problems.size());
    cmd = "rm -rf '" + scratch + "'";
    if (system(cmd.c_str()) != 0)
        fprintf(stderr, "textfit: cannot remove %s\n", scratch.c_str());
    return problems.empty() ? 0 : 1;
}
