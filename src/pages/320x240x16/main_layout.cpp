// The layout editor of the main page, and the main-page layout names.
#include "pages/320x240x16/main_layout.h"

#include <cstring>

#include "buttons.h"
#include "config/language.h"
#include "gui/theme.h"
#include "inputs.h"
#include "misc.h"
#include "pages/320x240x16/icons.h"
#include "pages/320x240x16/main_page.h"
#include "pages/320x240x16/model_loadsave.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "pages/320x240x16/toggle_select.h"
#include "protocol/protocol.h"
#include "screen/lcd.h"
#include "telemetry.h"
#include "timer.h"

// ---------------------------------------------------------------- constants
namespace {
// Indexed by element type, so the order must follow the ELEM_ values; the assertion below checks
// the count, not the order. The names are stored untranslated and go through _tr when GetElemName
// is called.
constexpr const char *ELEM_NAMES[] = {_tr_noop("Small-box"), _tr_noop("Big-box"), _tr_noop("Toggle"), _tr_noop("Bargraph"), _tr_noop("V-trim"),
                                      _tr_noop("H-trim"), _tr_noop("Model"), _tr_noop("Battery"), _tr_noop("TxPower")};
static_assert(array_size(ELEM_NAMES) == ELEM_LAST);

constexpr const char *DIALOG_TITLE = _tr_noop("Page Config");
constexpr int NUM_BAR_SOURCES = NUM_CHANNELS;      // channels, then virtual channels
constexpr int BAR_SOURCE_OFFSET = NUM_INPUTS;      // bar source + 27 = source number

// Marker styles: fill colours, and which style each type takes.
constexpr u16 MARKER_FILL[5] = {0xAA28, 0x4548, 0x4235, 0x4228, 0x3186};
// These values index both MARKER_FILL and the desc array that PAGE_MainLayoutInit fills, so a new
// style needs an entry in each.
enum MarkerStyle { MARK_MODEL = 0, MARK_TRIM, MARK_BOX, MARK_BAR, MARK_TOGGLE };
// Indexed by element type, in the same order as ELEM_NAMES.
constexpr u8 MARKER_STYLE[ELEM_LAST] = {MARK_BOX, MARK_BOX, MARK_TOGGLE, MARK_BAR, MARK_TRIM,
                                        MARK_TRIM, MARK_MODEL, MARK_BOX, MARK_BOX};

// Add dialog.
constexpr u16 QUICKPAGE_ROW_Y[NUM_QUICKPAGES] = {100, 124, 148, 172};

// ---------------------------------------------------------------- module state
buttonAction_t action;
u8 show_config_menu;        // 1 + the element whose settings dialog reopens on entry, or 0
// One buffer serves all the text callbacks, so a returned pointer holds its text only until the
// next callback writes here.
char text[40];              // the text of the label or selector being drawn

// ---------------------------------------------------------------- private helpers
struct layout_page &lp()
{
    return pagemem.u.layout_page;
}

struct mainlayout_obj &gui()
{
    return gui_objs.u.mainlayout;
}

struct elem &elem_at(int i)
{
    // This is the model's own configuration: an edit made through the reference takes effect at
    // once, with no separate apply step and no way back on closing a dialog.
    return Model.pagecfg2.elem[i];
}

// The element's number in its family (1 for the first), in list order.
int number_in_family(int idx)
{
    // Counts the members from the start of the list up to and including idx. With members at
    // places 1, 4 and 6, idx 4 gives 2.
    int n = 0;
    for (int i = MAINPAGE_FindNextElem((unsigned)MAINPAGE_ElemType(idx), 0); i >= 0 && i <= idx;
         i = MAINPAGE_FindNextElem((unsigned)MAINPAGE_ElemType(idx), i + 1))
        n++;
    return n;
}

// The n-th element (from 0) of a family, or -1.
int nth_of_family(unsigned fam, int n)
{
    for (int i = MAINPAGE_FindNextElem(fam, 0); i >= 0; i = MAINPAGE_FindNextElem(fam, i + 1)) {
        // The count is tested before it is lowered: for n = 2 the first two members bring it to 0
        // and the third is returned.
        if (n-- == 0)
            return i;
    }
    return -1;
}

int count_of_family(unsigned fam)
{
    int n = 0;
    for (int i = MAINPAGE_FindNextElem(fam, 0); i >= 0; i = MAINPAGE_FindNextElem(fam, i + 1))
        n++;
    return n;
}

// Finds a marker by its address; -1 tells notify_cb that the widget is something else, such as an
// icon or a selector.
int marker_index(const guiObject_t *obj)
{
    for (int i = 0; i < NUM_ELEMS; i++)
        if (obj == &gui().elem[i].header)
            return i;
    return -1;
}

int index_of(const void *data)
{
    return (int)(intptr_t)data;
}

// The GUI callbacks carry one pointer, so a small number travels in it as the value itself. It is
// never dereferenced, and index_of turns it back.
void *index_data(int i)
{
    return (void *)(intptr_t)i;
}

// Dialog texts: the dialog's colours, no frame.
struct LabelDesc dialog_text_style(void)
{
    struct LabelDesc d = Display.font[DIALOGBODY_FONT];
    d.style = LABEL_NO_BOX;
    // The outline takes the fill colour, so that no border stands out from the dialog body.
    d.outline_color = d.fill_color;
    return d;
}

bool dialog_open(void)
{
    // The widget's own flag is the only record of an open dialog, so there is no second variable
    // to keep in step.
    return gui().dialog.header.flags & OBJFLAG_USED;
}

// Takes the dialog away without its Ok action (the page goes on with it closed).
void remove_dialog(void)
{
    if (dialog_open())
        GUI_RemoveObj(&gui().dialog.header);
}

// The selected marker stands out with its text and fill colours inverted.
void invert_marker(int idx)
{
    // Inverting twice restores the colours (0xAA28 becomes 0x55D7 and then 0xAA28 again), so each
    // call that marks an element needs exactly one that unmarks it, unless the marker is rebuilt
    // in between.
    guiLabel_t *m = &gui().elem[idx];
    if (!(m->header.flags & OBJFLAG_USED))
        return;
    m->desc.font_color = (u16)~m->desc.font_color;
    m->desc.fill_color = (u16)~m->desc.fill_color;
    m->desc.outline_color = (u16)~m->desc.outline_color;
    GUI_Redraw(m);
}

// The settings icon and the X and Y selectors work only for a selected element.
void enable_selection_widgets(bool on)
{
    // With nothing selected the icon is hidden, while the selectors stay visible but disabled and
    // cannot take the focus.
    GUI_SetHidden(&gui().editelem.header, on ? 0 : 1);
    guiTextSelect_t *selectors[] = {&gui().x, &gui().y};
    for (guiTextSelect_t *sel : selectors) {
        GUI_TextSelectEnable(sel, on ? 1 : 0);
        GUI_SetSelectable(&sel->header, on ? 1 : 0);
        GUI_Redraw(sel);
    }
}

// Declared early because the touch, move and dialog callbacks call these two, and they in turn
// need helpers defined further down.
void show_config(void);
void draw_elements(void);

// Makes idx the element being moved (the GUI's focus already on its marker).
void take_selection(int idx)
{
    u16 x, y, w, h;
    if (!GetWidgetLoc(&elem_at(idx), &x, &y, &w, &h))
        return;
    // The position is stored before the check for the same element, so a marker that is already
    // selected still gets its X and Y refreshed.
    lp().selected_x = x;
    lp().selected_y = y;
    lp().selected_w = w;
    lp().selected_h = h;
    GUI_Redraw(&gui().x);
    GUI_Redraw(&gui().y);
    // A second pass for the same element must stop here, or invert_marker would undo its
    // highlight.
    if (lp().selected_for_move == idx)
        return;
    // The old marker gets its normal colours back before selected_for_move is overwritten, while
    // its index is still known.
    if (lp().selected_for_move >= 0)
        invert_marker(lp().selected_for_move);
    lp().selected_for_move = idx;
    enable_selection_widgets(true);
    invert_marker(idx);
}

void select_for_move(int idx)
{
    // An element without a marker on screen cannot be selected; the previous selection then stays
    // as it was.
    if (MAINPAGE_ElemType(idx) < 0 || !(gui().elem[idx].header.flags & OBJFLAG_USED))
        return;
    GUI_SetSelected(&gui().elem[idx].header);
    // Called directly because notify_cb ignores focus changes while a dialog is open. If the focus
    // change has already selected idx, this second call leaves the highlight alone.
    take_selection(idx);
}

void end_selection(void)
{
    if (lp().selected_for_move >= 0)
        invert_marker(lp().selected_for_move);
    lp().selected_for_move = -1;
    enable_selection_widgets(false);
}

// ---------------------------------------------------------------- markers
const char *marker_text_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    const int i = index_of(data);
    // Boxes show the name of their source, and battery and power their number behind a letter.
    // Toggles, bars and trims show the bare number within their family.
    switch (MAINPAGE_ElemType(i)) {
    case ELEM_SMALLBOX:
    case ELEM_BIGBOX: return GetBoxSource(text, elem_at(i).src);
    case ELEM_MODELICO: return _tr("Model");
    case ELEM_BATTERY: tfp_snprintf(text, sizeof(text), _tr("B: %d"), number_in_family(i)); return text;
    case ELEM_TXPOWER: tfp_snprintf(text, sizeof(text), _tr("P: %d"), number_in_family(i)); return text;
    case -1: return "";
    default: tfp_snprintf(text, sizeof(text), "%d", number_in_family(i)); return text;
    }
}

// A press selects the element for moving; a long press opens its settings.
void touch_cb(guiObject_t *obj, s8 press_type, const void *data)
{
    (void)obj;
    // The release ends the hold, so the next press counts again.
    if (press_type == -1) {
        lp().long_press = 0;
        return;
    }
    // After a long press has opened the settings, further reports of the same hold are ignored
    // until the release; otherwise each one would rebuild the dialog.
    if (lp().long_press)
        return;
    // Selection comes first, because show_config takes the family and the row from the selected
    // element.
    select_for_move(index_of(data));
    if (press_type == 1) {
        lp().long_press = 1;
        show_config();
    }
}

void draw_elements(void)
{
    // The highlight is not undone here since all markers are about to be rebuilt. Callers that
    // want to keep the selection must save the index first and select it again afterwards.
    lp().selected_for_move = -1;
    enable_selection_widgets(false);
    for (guiLabel_t &m : gui().elem) {
        if (m.header.flags & OBJFLAG_USED)
            GUI_RemoveObj(&m.header);
    }
    // The list has no gaps, a rule delete_cb keeps by moving later elements down, so the first
    // unused place ends it.
    for (int i = 0; i < NUM_ELEMS; i++) {
        const int type = MAINPAGE_ElemType(i);
        if (type < 0)
            break;
        u16 x, y, w, h;
        GetWidgetLoc(&elem_at(i), &x, &y, &w, &h);
        // A marker whose text does not fit its box (the small battery and
        // power elements) shows it in the tiny font.
        struct LabelDesc desc = gui().desc[MARKER_STYLE[type]];
        u16 tw, th;
        // The text is measured in the font it will be drawn with; a style without a font of its
        // own falls back to the default font.
        LCD_SetFont(desc.font ? desc.font : Display.font[DEFAULT_FONT].font);
        LCD_GetStringDimensions((const u8 *)marker_text_cb(nullptr, index_data(i)), &tw, &th);
        if (tw > w || th > h)
            desc.font = Display.font[TINY_FONT].font;
        // The marker keeps the list index as its data, and marker i always belongs to element i.
        // Any change of the list order therefore needs a full redraw.
        GUI_CreateLabelBox(&gui().elem[i], x, y, w, h, &desc, marker_text_cb, touch_cb, index_data(i));
    }
}

// Every close of a dialog: fresh markers, the selected element selected again.
void dialog_ok_cb(u8 state, void *data)
{
    (void)state;
    (void)data;
    // Read before draw_elements, which sets it to -1.
    const int sel = lp().selected_for_move;
    draw_elements();
    if (sel >= 0)
        select_for_move(sel);
}

// ---------------------------------------------------------------- moving
const char *xy_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    const bool is_y = index_of(data) == 1;
    const int idx = lp().selected_for_move;
    if (idx < 0)
        return "";
    // The limits keep the whole element on the screen and below the header: on a screen 320 wide,
    // an element 100 wide stops at x = 220.
    const int min = is_y ? HEADER_Y : 0;
    const int max = is_y ? LCD_HEIGHT - lp().selected_h : LCD_WIDTH - lp().selected_w;
    const int cur = is_y ? lp().selected_y : lp().selected_x;
    int changed = 0;
    // A call with dir 0 only asks for the text. Otherwise the value moves by 1, or by 10 for a
    // long press, within the limits.
    const int value = dir ? GUI_TextSelectHelper(cur, min, max, dir, 1, 10, &changed) : cur;
    if (changed && value >= 0) {
        struct elem &e = elem_at(idx);
        // Only one coordinate is new; the other is written back from the stored selection.
        CONFIG_SetElem(&e, is_y ? lp().selected_x : (u16)value, is_y ? (u16)value : lp().selected_y,
                         ELEM_TYPE(e));
        draw_elements();
        // Rebuilding the markers dropped the selection. Selecting again also reloads selected_x
        // and selected_y, so the text below shows the new position.
        select_for_move(idx);
    }
    tfp_snprintf(text, sizeof(text), "%d", is_y ? lp().selected_y : lp().selected_x);
    return text;
}

// The editor's buttons while an element is being moved.
u32 action_cb(u32 button, u32 flags, void *data)
{
    (void)data;
    // Without a selection, or under a modal dialog, the buttons keep their usual work of moving
    // the focus.
    if (lp().selected_for_move < 0 || GUI_IsModal())
        return 0;
    // The selectors' callback takes 1 for a short step and 2 for a long one; the sign gives the
    // direction. Up is negative because y grows downwards.
    const int step = (flags & BUTTON_LONGPRESS) ? 2 : 1;
    if (button & PAGE_BUT_LEFT)
        xy_cb(&gui().x.header, -step, index_data(0));
    else if (button & PAGE_BUT_RIGHT)
        xy_cb(&gui().x.header, step, index_data(0));
    else if (button & PAGE_BUT_UP)
        xy_cb(&gui().y.header, -step, index_data(1));
    else if (button & PAGE_BUT_DOWN)
        xy_cb(&gui().y.header, step, index_data(1));
    else if ((button & PAGE_BUT_ENTER) && (flags & BUTTON_PRESS))
        show_config();
    else if ((button & PAGE_BUT_EXIT) && (flags & BUTTON_PRESS))
        end_selection();
    // While an element is selected the result is 1 for every button, also when no branch acted,
    // such as a long press of Enter.
    return 1;
}

void notify_cb(guiObject_t *obj)
{
    // Moving the focus onto a marker selects its element, just as touching it does. Focus on other
    // widgets leaves the selection alone, so the X and Y selectors can be used on it.
    const int idx = obj ? marker_index(obj) : -1;
    if (idx >= 0 && !dialog_open())
        take_selection(idx);
}

// ---------------------------------------------------------------- add dialog
const char *newelem_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    (void)data;
    // The choice wraps at both ends. Going down adds ELEM_LAST - 1 instead of subtracting 1, which
    // keeps the value from going negative: with nine types, 0 becomes 8.
    if (dir > 0)
        lp().newelem = (u8)((lp().newelem + 1) % ELEM_LAST);
    else if (dir < 0)
        lp().newelem = (u8)((lp().newelem + ELEM_LAST - 1) % ELEM_LAST);
    return GetElemName(lp().newelem);
}

// A page can be a quick page when the framework allows it and the model file can name it.
bool usable_quick_page(int page)
{
    return PAGE_IsValidQuickPage(page) && PAGE_GetName(page)[0];
}

const char *quickpage_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    u8 &slot = Model.pagecfg2.quickpage[index_of(data)];
    if (dir) {
        const int step = dir > 0 ? 1 : -1;
        int page = slot;
        // Steps over pages that cannot be used. If the search runs off either end, the slot keeps
        // its page, so the choice does not wrap.
        do {
            page += step;
        } while (page >= 0 && page < PAGE_GetNumPages() && !usable_quick_page(page));
        if (page >= 0 && page < PAGE_GetNumPages())
            slot = (u8)page;
    }
    return _tr(PAGE_GetName(slot));
}

const char *quickpage_label_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    tfp_snprintf(text, sizeof(text), "%s %d", _tr("Menu"), index_of(data) + 1);
    return text;
}

const char *add_text_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    return _tr("Add");
}

const char *load_text_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    return _tr("Load");
}

void add_elem_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    int slot = 0;
    // The first free place follows the last used one, so the list stays without gaps. When it is
    // full, nothing happens and the dialog stays open.
    while (slot < NUM_ELEMS && ELEM_USED(elem_at(slot)))
        slot++;
    if (slot == NUM_ELEMS)
        return;
    const unsigned type = lp().newelem;
    u16 w, h;
    GetElementSize(type, &w, &h);
    struct elem &e = elem_at(slot);
    // Clears what an earlier element may have left, so the new one starts with source 0.
    memset(&e, 0, sizeof(e));
    // Centred across the screen and in the area below the header: on a screen 320 wide, an element
    // 100 wide gets x = 110.
    CONFIG_SetElem(&e, (u16)((LCD_WIDTH - w) / 2), (u16)((LCD_HEIGHT - HEADER_Y - h) / 2 + HEADER_Y), type);
    remove_dialog();
    draw_elements();
    // Selection has to come last: draw_elements creates the marker it needs and clears any earlier
    // selection.
    select_for_move(slot);
}

void load_layout_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    remove_dialog();
    PAGE_PushByID(PAGEID_LOADSAVE, LOAD_LAYOUT);
}

void add_dialog_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    if (GUI_IsModal())
        return;
    mainlayout_obj &g = gui();
    const struct LabelDesc body_style = dialog_text_style();
    const struct LabelDesc *body = &body_style;
    GUI_CreateDialog(&g.dialog, 16, 10, 288, 220, _tr(DIALOG_TITLE), nullptr, dialog_ok_cb, dtOk, (void *)"");
    GUI_CreateLabelBox(&g.dlglbl[0], 26, 40, 0, 0, body, nullptr, nullptr, _tr("Type"));
    GUI_CreateTextSelect(&g.dlgts[0], 96, 40, TEXTSELECT_128, nullptr, newelem_cb, nullptr);
    GUI_CreateButton(&g.dlgbut[0], 235, 40, BUTTON_64x16, add_text_cb, 0, add_elem_cb, nullptr);
    GUI_CreateLabelBox(&g.dlglbl[1], 26, 70, 0, 0, body, nullptr, nullptr, _tr("Template"));
    GUI_CreateButton(&g.dlgbut[1], 112, 70, BUTTON_96x16, load_text_cb, 0, load_layout_cb, nullptr);
    // Labels and selectors from 2 up belong to these rows; the lower numbers are kept for the Type
    // and Template rows, of which Template has a button instead of a selector.
    for (int i = 0; i < NUM_QUICKPAGES; i++) {
        GUI_CreateLabelBox(&g.dlglbl[2 + i], 26, QUICKPAGE_ROW_Y[i], 0, 0, body, quickpage_label_cb, nullptr,
                           index_data(i));
        GUI_CreateTextSelect(&g.dlgts[2 + i], 75, QUICKPAGE_ROW_Y[i], TEXTSELECT_224, nullptr, quickpage_cb,
                             index_data(i));
    }
    // The focus starts on Add, so one press of Enter adds the type shown.
    GUI_SetSelected(&g.dlgbut[0].header);
}

// ---------------------------------------------------------------- settings dialog
// Box sources skip the telemetry values the protocol does not deliver.
int _adjust_src_for_telemetry(int src, int dir)
{
    if (src < BOX_FIRST_TELEM || src >= BOX_FIRST_CHANNEL)
        return src;
    // With telemetry off the whole block is jumped in the direction of travel, to the first
    // channel or to the last source before the block.
    if (PROTOCOL_GetTelemetryState() != PROTO_TELEM_ON)
        return dir > 0 ? BOX_FIRST_CHANNEL : BOX_FIRST_TELEM - 1;
    // If the block were 10 to 39 and the protocol delivered 5 values, last would be 14: stepping
    // up to 15 lands on 40, and stepping down to 39 lands on 14.
    int last = BOX_FIRST_TELEM - 1 + TELEMETRY_GetNumTelemSrc();
    if (last > BOX_FIRST_CHANNEL - 1)
        last = BOX_FIRST_CHANNEL - 1;
    if (src > last)
        return dir > 0 ? BOX_FIRST_CHANNEL : last;
    return src;
}

const char *src_cb(guiObject_t *obj, int dir, void *data)
{
    (void)obj;
    const int idx = index_of(data);
    struct elem &e = elem_at(idx);
    const int type = MAINPAGE_ElemType(idx);
    if (type < 0)
        return "";
    // One callback serves the rows of all families. A nonzero dir first changes the source in the
    // model, then the name of the current source is returned.
    switch (MAINPAGE_Family((unsigned)type)) {
    case ELEM_TOGGLE:
        if (dir)
            e.src = (u8)INPUT_SelectAbbrevSource(e.src, dir);
        return INPUT_SourceNameAbbrevSwitch(text, e.src);
    case ELEM_BAR:
        if (dir)
            e.src = (u8)GUI_TextSelectHelper(e.src, 0, NUM_BAR_SOURCES, dir, 1, 5, nullptr);
        // Source 0 means none. Bar source 1 is number 28, the first one after the 27 inputs.
        return e.src ? INPUT_SourceName(text, e.src + BAR_SOURCE_OFFSET) : _tr("None");
    case ELEM_VTRIM:
        if (dir)
            e.src = (u8)GUI_TextSelectHelper(e.src, 0, NUM_TRIMS, dir, 1, 1, nullptr);
        if (!e.src)
            return _tr("None");
        tfp_snprintf(text, sizeof(text), "%s%d", _tr("Trim"), e.src);
        return text;
    case ELEM_SMALLBOX: {
        int changed = 0;
        const int src = dir ? GUI_TextSelectHelper(e.src, 0, BOX_LAST, dir, 1, 10, &changed) : e.src;
        // Only a real change is adjusted, so merely drawing the row never replaces a stored
        // telemetry source that the protocol does not deliver at the moment.
        if (changed)
            e.src = (u8)_adjust_src_for_telemetry(src, dir);
        return GetBoxSource(text, e.src);
    }
    default:
        return _tr("None");
    }
}

const char *row_number_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    // The data already holds the number to show, counted from 1, and not a list index.
    tfp_snprintf(text, sizeof(text), "%d", index_of(data));
    return text;
}

const char *edit_text_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    return _tr("Edit");
}

const char *delete_text_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    return _tr("Delete");
}

// The toggle's icons are chosen on a page of their own; the dialog comes back afterwards.
void edit_toggle_cb(guiObject_t *obj, const void *data)
{
    const int idx = index_of(data);
    // A toggle without a source does not open the icon page; the dialog stays as it is.
    if (!elem_at(idx).src)
        return;
    remove_dialog();
    TGLICO_Select(obj, idx);
}

void delete_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    const int idx = index_of(data);
    // The type is read before anything moves, because idx may name a different element afterwards.
    const int type = MAINPAGE_ElemType(idx);
    if (type < 0)
        return;
    int last = idx;
    // Closes the gap: with elements 0 to 4, deleting 2 moves 3 to 2 and 4 to 3, then place 4 is
    // cleared.
    while (last + 1 < NUM_ELEMS && ELEM_USED(elem_at(last + 1))) {
        elem_at(last) = elem_at(last + 1);
        last++;
    }
    memset(&elem_at(last), 0, sizeof(struct elem));
    remove_dialog();
    draw_elements();
    // The dialog reopens on the first element left in the family. If there is none, the selection
    // stays at -1 and show_config gets no element to build a dialog for.
    const int first = MAINPAGE_FindNextElem((unsigned)type, 0);
    if (first >= 0)
        select_for_move(first);
    show_config();
}

bool is_toggle_family(unsigned fam)
{
    return fam == ELEM_TOGGLE;
}

u16 row_x0(unsigned fam)
{
    // Toggle rows start further left to make room for their Edit button. The list and its rows
    // both take their x from here, so they stay aligned.
    return is_toggle_family(fam) ? 21 : 55;
}

void row_cb(int absrow, int relrow, int y, void *data)
{
    const unsigned fam = (unsigned)index_of(data);
    // The widgets go by the place on screen, relrow, and are used again when the list scrolls. The
    // callbacks get the list index of the element, which does not depend on the scroll position.
    const int idx = nth_of_family(fam, absrow);
    mainlayout_obj &g = gui();
    const u16 x0 = row_x0(fam);
    const struct LabelDesc body_style = dialog_text_style();
    const struct LabelDesc *body = &body_style;
    if (fam == ELEM_MODELICO) {
        GUI_CreateLabelBox(&g.dlglbl[relrow], x0, (u16)y, 115, 20, body, nullptr, nullptr, _tr("Model"));
    } else {
        GUI_CreateLabelBox(&g.dlglbl[relrow], x0, (u16)y, 10, 16, body, row_number_cb, nullptr,
                           index_data(absrow + 1));
        GUI_CreateTextSelect(&g.dlgts[relrow], (u16)(x0 + 15), (u16)y, TEXTSELECT_96, nullptr, src_cb,
                             index_data(idx));
        // Battery and power elements have no source to choose, so the selector only shows a text.
        if (fam == ELEM_BATTERY || fam == ELEM_TXPOWER)
            GUI_TextSelectEnable(&g.dlgts[relrow], 0);
        if (is_toggle_family(fam))
            GUI_CreateButton(&g.dlgbut[relrow], (u16)(x0 + 125), (u16)y, BUTTON_64x16, edit_text_cb, 0,
                             edit_toggle_cb, index_data(idx));
    }
    // Toggle rows end their Edit button at 21 + 125 + 64 = 210, other selectors end at 55 + 15 +
    // 96 = 166; Delete follows to the right of that.
    GUI_CreateButton(&g.dlgbut2[relrow], is_toggle_family(fam) ? 214 : 184, (u16)y, BUTTON_64x16, delete_text_cb, 0,
                     delete_cb, index_data(idx));
}

// Gives the list the widget in each column for moving the focus. The columns must match what
// row_cb creates for the family, from left to right; null marks a column the row does not have.
guiObject_t *getobj_cb(int relrow, int col, void *data)
{
    const unsigned fam = (unsigned)index_of(data);
    mainlayout_obj &g = gui();
    if (relrow < 0 || relrow >= LAYOUT_DIALOG_ROWS)
        return nullptr;
    guiObject_t *cols[3] = {};
    if (fam == ELEM_MODELICO)
        cols[0] = &g.dlgbut2[relrow].header;
    else if (is_toggle_family(fam))
        cols[0] = &g.dlgts[relrow].header, cols[1] = &g.dlgbut[relrow].header, cols[2] = &g.dlgbut2[relrow].header;
    else
        cols[0] = &g.dlgts[relrow].header, cols[1] = &g.dlgbut2[relrow].header;
    return col >= 0 && col < 3 ? cols[col] : nullptr;
}

// The settings of the selected element's family, one row per element.
void show_config(void)
{
    const int sel = lp().selected_for_move;
    const int type = MAINPAGE_ElemType(sel);
    // Reached when nothing is selected, for example after the last member of a family was deleted:
    // the dialog is closed and the markers are drawn afresh.
    if (type < 0) {
        remove_dialog();
        draw_elements();
        return;
    }
    const unsigned fam = MAINPAGE_Family((unsigned)type);
    // The new dialog uses the same widget objects, so one still open has to go first. This happens
    // when delete_cb or a second request rebuilds the settings.
    remove_dialog();
    mainlayout_obj &g = gui();
    const bool tgl = is_toggle_family(fam);
    const u16 x = tgl ? 11 : 45, w = tgl ? 293 : 229;
    GUI_CreateDialog(&g.dialog, x, 42, w, 188, _tr(DIALOG_TITLE), nullptr, dialog_ok_cb, dtOk, (void *)"");
    // The row count is taken now and stays fixed, so adding or deleting a member needs a new
    // dialog. The height of 116 holds five full rows of 20.
    GUI_CreateScrollable(&g.scrollable, row_x0(fam), 78, (u16)(w - 19), 116, 20, (u8)count_of_family(fam), row_cb,
                         getobj_cb, nullptr, index_data((int)fam));
    // Numbers count from 1 and rows from 0: the third member of its family is row 2, which is
    // scrolled into view and given the focus.
    const int row = number_in_family(sel) - 1;
    GUI_SetSelected(GUI_ShowScrollableRowCol(&g.scrollable, row, 0));
}

void config_icon_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    show_config();
}

// Name of box source src; channel sources are named by source_name.
const char *box_source_name(char *str, int src, char *(*source_name)(char *, unsigned))
{
    // Timers are numbered from 0 and telemetry values from 1, hence the extra 1 in the second
    // case.
    if (src >= BOX_FIRST_TIMER && src < BOX_FIRST_TELEM)
        return TIMER_Name(str, (u8)(src - BOX_FIRST_TIMER));
    if (src >= BOX_FIRST_TELEM && src < BOX_FIRST_CHANNEL)
        return TELEMETRY_Name(str, src - BOX_FIRST_TELEM + 1);
    // Source 0 is passed on as 0; taking the offset away from it would give a huge unsigned
    // number.
    return source_name(str, src == 0 ? 0 : (unsigned)(src - BOX_SOURCE_OFFSET));
}
}  // namespace

// ---------------------------------------------------------------- public functions

const char *GetElemName(int type)
{
    if (type < 0 || type >= (int)array_size(ELEM_NAMES))
        return "";
    return _tr(ELEM_NAMES[type]);
}

const char *GetBoxSource(char *str, int src)
{
    // This and GetBoxSourceReal differ only in the function that names inputs and channels; timers
    // and telemetry values read the same in both.
    return box_source_name(str, src, INPUT_SourceName);
}

const char *GetBoxSourceReal(char *str, int src)
{
    return box_source_name(str, src, INPUT_SourceNameReal);
}

void PAGE_MainLayoutInit(int page)
{
    (void)page;
    memset(&lp(), 0, sizeof(lp()));
    // After the memset the value would be 0, which is a valid element; -1 stands for no selection.
    lp().selected_for_move = -1;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    // Registered for as long as the page is shown; PAGE_MainLayoutExit must take it off again, or
    // action_cb would go on working with this page's memory on other pages.
    BUTTON_RegisterCallback(&action, BUTTON_NAVIGATION_MASK, BUTTON_PRESS | BUTTON_LONGPRESS | BUTTON_PRIORITY,
                            action_cb, nullptr);

    mainlayout_obj &g = gui();
    for (int i = 0; i < 5; i++) {
        // The font is left at 0, which draw_elements reads as the default font; only the trims get
        // one of their own below.
        g.desc[i] = {0, LABEL_FILL, 0xFFFF, MARKER_FILL[i], MARKER_FILL[i]};
    }
    g.desc[MARK_TRIM].font = Display.font[TINY_FONT].font;

    GUI_CreateIcon(&g.newelem, 32, 0, &icons[ICON_LAYOUT_ADD], add_dialog_cb, nullptr);
    GUI_CreateIcon(&g.editelem, 64, 0, &icons[ICON_LAYOUT_CFG], config_icon_cb, nullptr);
    GUI_CreateLabelBox(&g.xlbl, 98, 9, 0, 0, &Display.font[TITLE_FONT], nullptr, nullptr, "X");
    GUI_CreateTextSelect(&g.x, 106, 8, TEXTSELECT_64, nullptr, xy_cb, index_data(0));
    GUI_CreateLabelBox(&g.ylbl, 180, 9, 0, 0, &Display.font[TITLE_FONT], nullptr, nullptr, "Y");
    GUI_CreateTextSelect(&g.y, 188, 8, TEXTSELECT_64, nullptr, xy_cb, index_data(1));
    GUI_SelectionNotify(notify_cb);

    // Must follow the creation of the icons and selectors, since draw_elements hides and disables
    // them.
    draw_elements();
    if (show_config_menu) {
        const int idx = show_config_menu - 1;
        // Cleared before use, so the dialog reopens once and not on every later entry.
        show_config_menu = 0;
        select_for_move(idx);
        // The element may no longer exist; then the selection failed and no dialog is opened.
        if (lp().selected_for_move == idx)
            show_config();
    }
}

// Everything on this page is redrawn from its callbacks, so the periodic tick has nothing to do.
void PAGE_MainLayoutEvent(void)
{
}

void PAGE_MainLayoutExit(void)
{
    BUTTON_UnregisterCallback(&action);
}

void PAGE_MainLayoutRestoreDialog(int idx)
{
    // Stored plus one so that 0 can mean no request: index 3 is kept as 4. An index out of range
    // cancels an earlier request.
    show_config_menu = (idx >= 0 && idx < NUM_ELEMS) ? (u8)(idx + 1) : 0;
}

void PAGE_MainLayoutPowerOn(void)
{
    show_config_menu = 0;
}
