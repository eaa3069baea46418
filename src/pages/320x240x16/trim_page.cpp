// The list of the ten trims and the editor of one trim. The list's step
// selectors change Model at once; the editor works on a copy that Ok stores.
#include "pages/320x240x16/trim_page.h"

#include <cstdint>

#include "config/language.h"
#include "config/tx.h"
#include "gui/theme.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"

namespace {
constexpr int STEP_POSITIONS = 193;     // On/Off, Toggle, Momentary, then the 190 step sizes
constexpr u16 EDIT_LABEL_X = 64;
constexpr u16 EDIT_SELECT_X = 160;

// The list's remembered row (back to 0 at power-on).
u16 current_selected;
char source_text[24];
char switch_text[24];
char step_text_buf[8];
// The editor's switch was last picked by moving it: shown by its switch's name.
bool switch_picked;

struct trim_obj &list()
{
    return gui_objs.u.trim;
}

struct trimedit_obj &editor()
{
    return gui_objs.u.trimedit;
}

struct trim_page &tp()
{
    return pagemem.u.trim_page;
}

bool is_switch_type(u8 step)
{
    return step == TRIM_TOGGLE || step == TRIM_MOMENTARY;
}

// Steps a step code by dir in the selector's order; true when it changed.
bool step_trim(u8 *step, int dir)
{
    if (!dir)
        return false;
    int changed = 0;
    const int pos = GUI_TextSelectHelper((*step + 2) % STEP_POSITIONS, 0, STEP_POSITIONS - 1, dir, 1, 5, &changed);
    if (changed)
        *step = (u8)((pos + STEP_POSITIONS - 3) % STEP_POSITIONS + 1);
    return changed != 0;
}

const char *step_text(u8 step)
{
    switch (step) {
    case TRIM_ONOFF: return _tr("On/Off");
    case TRIM_TOGGLE: return _tr("Toggle");
    case TRIM_MOMENTARY: return _tr("Momentary");
    default: break;
    }
    if (step < 100)
        tfp_snprintf(step_text_buf, sizeof(step_text_buf), "%d.%d", step / 10, step % 10);
    else
        tfp_snprintf(step_text_buf, sizeof(step_text_buf), "%d", step - 90);
    return step_text_buf;
}

u8 trim_of(const void *data)
{
    return (u8)(uintptr_t)data;
}

// ---------------------------------------------------------------- the list
const char *list_source_text(guiObject_t *obj, const void *data)
{
    (void)obj;
    return INPUT_SourceName(source_text, MIXER_MapChannel(Model.trims[trim_of(data)].src));
}

void list_source_press(guiObject_t *obj, const void *data)
{
    (void)obj;
    PAGE_PushByID(PAGEID_TRIMEDIT, trim_of(data));
}

const char *list_neg_text(guiObject_t *obj, const void *data)
{
    (void)obj;
    const struct Trim &trim = Model.trims[trim_of(data)];
    return is_switch_type(trim.step) ? _tr("None") : INPUT_ButtonName(trim.neg);
}

const char *list_step_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    const u8 i = trim_of(data);
    u8 &step = Model.trims[i].step;
    const bool was_switch = is_switch_type(step);
    // The row's "Trim -" label follows the step. It is sized to its text, so a
    // shorter text needs the screen behind the longer one restored.
    if (step_trim(&step, dir)) {
        if (was_switch != is_switch_type(step))
            GUI_RedrawAllObjects();
        const int slot = i - GUI_ScrollableCurrentRow(&list().scrollable);
        if (slot >= 0 && slot < TRIM_ROWS_ON_SCREEN && (list().neg[slot].header.flags & OBJFLAG_USED))
            GUI_Redraw(&list().neg[slot]);
    }
    return step_text(step);
}

void list_row_cb(int absrow, int relrow, int y, void *data)
{
    (void)data;
    if (relrow >= TRIM_ROWS_ON_SCREEN)
        return;
    struct trim_obj &g = list();
    const void *trim = (const void *)(uintptr_t)absrow;
    GUI_CreateButton(&g.src[relrow], 4, (u16)y, BUTTON_64x16, list_source_text, 0, list_source_press, trim);
    GUI_CreateLabelBox(&g.neg[relrow], 78, (u16)y, 0, 0, &Display.font[DEFAULT_FONT], list_neg_text, nullptr, trim);
    GUI_CreateLabelBox(&g.pos[relrow], 140, (u16)y, 0, 0, &Display.font[DEFAULT_FONT], nullptr, nullptr,
                       INPUT_ButtonName(Model.trims[absrow].pos));
    GUI_CreateTextSelect(&g.step[relrow], 202, (u16)y, TEXTSELECT_96, nullptr, list_step_cb, (void *)trim);
}

guiObject_t *list_getobj_cb(int relrow, int col, void *data)
{
    (void)data;
    if (relrow < 0 || relrow >= TRIM_ROWS_ON_SCREEN)
        return nullptr;
    return col == 0 ? &list().src[relrow].header : &list().step[relrow].header;
}

// ---------------------------------------------------------------- the editor
// Enables "Trim -" and "Switch" as far as the copy's step lets them work.
void update_neighbours()
{
    const u8 step = tp().trim.step;
    GUI_TextSelectEnable(&editor().neg, !is_switch_type(step));
    GUI_TextSelectEnable(&editor().sw, !(step == TRIM_ONOFF || is_switch_type(step)));
}

const char *edit_source_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    (void)data;
    u8 &src = tp().trim.src;
    if (dir)
        src = (u8)INPUT_SelectSource(src, dir, nullptr);
    return INPUT_SourceName(source_text, MIXER_MapChannel(src));
}

void edit_source_input(guiObject_t *obj, int src, int value, void *data)
{
    (void)obj;
    (void)value;
    (void)data;
    tp().trim.src = (u8)INPUT_SelectInput(tp().trim.src, MIXER_MapChannel((unsigned)src), nullptr);
}

const char *edit_step_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    (void)data;
    step_trim(&tp().trim.step, dir);
    update_neighbours();
    return step_text(tp().trim.step);
}

// Steps a button number by dir within 0..14, past buttons this transmitter does
// not have; with no button left in that direction it stays where it was.
u8 step_button(u8 button, int dir)
{
    int value = button;
    for (;;) {
        int changed = 0;
        value = GUI_TextSelectHelper(value, BUT_NONE, BUT_LAST - 1, dir, 1, 1, &changed);
        if (!changed)
            return button;
        if (!(Transmitter.ignore_buttons & (1u << value)))
            return (u8)value;
    }
}

const char *edit_button_cb(guiObject_t *obj, int dir, void *data)
{
    if (!GUI_IsTextSelectEnabled((guiTextSelect_t *)obj))
        return _tr("None");
    u8 *button = (u8 *)data;
    if (dir)
        *button = step_button(*button, dir);
    return INPUT_ButtonName(*button);
}

const char *edit_switch_cb(guiObject_t *obj, int dir, void *data)
{
    (void)data;
    if (!GUI_IsTextSelectEnabled((guiTextSelect_t *)obj))
        return _tr("None");
    u8 &sw = tp().trim.sw;
    if (dir) {
        sw = (u8)INPUT_SelectSource(sw, dir, nullptr);
        switch_picked = false;
    }
    return switch_picked ? INPUT_SourceNameAbbrevSwitch(switch_text, sw) : INPUT_SourceName(switch_text, sw);
}

// Moving a switch picks it; other inputs leave the selector alone.
void edit_switch_input(guiObject_t *obj, int src, int value, void *data)
{
    (void)value;
    (void)data;
    if (!GUI_IsTextSelectEnabled((guiTextSelect_t *)obj) || INPUT_NumSwitchPos((unsigned)src) == 0)
        return;
    tp().trim.sw = (u8)src;
    switch_picked = true;
}

void edit_ok_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    Model.trims[tp().index] = tp().trim;
    MIXER_RegisterTrimButtons();
    PAGE_Pop();
}

// The editor's labels line up at their left edge, also those with a box.
void create_edit_label(guiLabel_t *label, u16 y, u16 w, u16 h, const char *text)
{
    struct LabelDesc desc = Display.font[DEFAULT_FONT];
    desc.style = LABEL_LEFT;
    GUI_CreateLabelBox(label, EDIT_LABEL_X, y, w, h, &desc, nullptr, nullptr, text);
}
}  // namespace

void PAGE_TrimInit(int page)
{
    (void)page;
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(_tr(PAGE_GetName(PAGEID_TRIM)));
    struct trim_obj &g = list();
    const struct LabelDesc *narrow = &Display.font[NARROW_FONT];
    GUI_CreateLabelBox(&g.inplbl, 4, 40, 64, 15, narrow, nullptr, nullptr, _tr("Input"));
    GUI_CreateLabelBox(&g.neglbl, 72, 40, 64, 15, narrow, nullptr, nullptr, _tr("Trim -"));
    GUI_CreateLabelBox(&g.poslbl, 134, 40, 64, 15, narrow, nullptr, nullptr, _tr("Trim +"));
    GUI_CreateLabelBox(&g.steplbl, 196, 40, 108, 15, narrow, nullptr, nullptr, _tr("Trim Step"));
    GUI_CreateScrollable(&g.scrollable, 4, 64, 312, 160, 24, NUM_TRIMS, list_row_cb, list_getobj_cb, nullptr,
                         nullptr);
    PAGE_SetScrollable(&g.scrollable, &current_selected);
}

void PAGE_TrimEditInit(int page)
{
    // Entered as a quick page it edits trim 1.
    if (page < 0 || page >= NUM_TRIMS)
        page = 0;
    tp().index = (u8)page;
    tp().trim = Model.trims[page];
    switch_picked = false;

    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(_tr("Trim"));
    PAGE_CreateOkButton(264, 4, edit_ok_cb);
    struct trimedit_obj &g = editor();
    create_edit_label(&g.srclbl, 80, 0, 0, _tr("Input"));
    GUI_CreateTextSource(&g.src, EDIT_SELECT_X, 80, TEXTSELECT_96, nullptr, edit_source_cb, edit_source_input,
                         nullptr);
    create_edit_label(&g.steplbl, 104, 0, 0, _tr("Trim Step"));
    GUI_CreateTextSelect(&g.step, EDIT_SELECT_X, 104, TEXTSELECT_96, nullptr, edit_step_cb, nullptr);
    create_edit_label(&g.neglbl, 128, 96, 24, _tr("Trim -"));
    GUI_CreateTextSelect(&g.neg, EDIT_SELECT_X, 128, TEXTSELECT_96, nullptr, edit_button_cb, &tp().trim.neg);
    create_edit_label(&g.poslbl, 152, 0, 0, _tr("Trim +"));
    GUI_CreateTextSelect(&g.pos, EDIT_SELECT_X, 152, TEXTSELECT_96, nullptr, edit_button_cb, &tp().trim.pos);
    create_edit_label(&g.swlbl, 176, 96, 24, _tr("Switch"));
    GUI_CreateTextSource(&g.sw, EDIT_SELECT_X, 176, TEXTSELECT_96, nullptr, edit_switch_cb, edit_switch_input,
                         nullptr);
    update_neighbours();
}

void PAGE_TrimPowerOn(void)
{
    current_selected = 0;
}
