// The main page: header, layout elements and their refresh, box presses and
// the page's own button rules.
#include "pages/320x240x16/main_page.h"

#include <cstring>

#include "config/model_library.h"
#include "config/tx.h"
#include "gui/theme.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "pages/320x240x16/icons.h"
#include "pages/320x240x16/model_loadsave.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "pages/320x240x16/toggle_select.h"
#include "screen/lcd.h"
#include "target.h"
#include "telemetry.h"
#include "timer.h"

// ---------------------------------------------------------------- constants
namespace {
// The size assumed for a model picture until GetWidgetLoc can read the real one from the file.
constexpr u16 MODEL_ICON_SIZE = 96;
constexpr int NUM_TX_POWER = TXPOWER_LAST;
constexpr int POWER_PICTURE_W = 48;
constexpr const char *BATTERY_PICTURE = "media/bat.pbm";
constexpr const char *POWER_PICTURE = "media/txpower.pbm";
// The widest voltage text; Battery elements are sized to it.
constexpr s32 WIDEST_VOLTAGE = 88880;

struct ElemSize {
    u16 w, h;
};
// Width x height by type; Model, Battery and TxPower are worked out.
constexpr ElemSize ELEM_SIZES[ELEM_LAST] = {
    {113, 24}, {113, 39}, {32, 31}, {10, 59}, {10, 140}, {125, 10},
    {MODEL_ICON_SIZE, MODEL_ICON_SIZE}, {0, 0}, {0, 0},
};

// ---------------------------------------------------------------- module state
// The text of the label being drawn (every label text is used at once).
char text[TELEM_VALUE_STR_LEN];

// ---------------------------------------------------------------- private helpers
struct main_page &mp()
{
    // This memory is shared with the other pages, so its contents last only while the page is
    // shown and PAGE_MainInit starts by clearing it.
    return pagemem.u.main_page;
}

struct mainpage_obj &gui()
{
    return gui_objs.u.mainpage;
}

u8 power_index(void)
{
    // A power beyond the table counts as the highest one, which keeps both the text lookup and the
    // picture offset in range.
    return Model.tx_power < NUM_TX_POWER ? (u8)Model.tx_power : (u8)(NUM_TX_POWER - 1);
}

void text_size(const struct LabelDesc &desc, const char *str, u16 *w, u16 *h)
{
    // Measuring needs the font to be the current one, and it stays set afterwards. A style without
    // a font of its own is measured in the default font.
    LCD_SetFont(desc.font ? desc.font : Display.font[DEFAULT_FONT].font);
    LCD_GetStringDimensions((const u8 *)str, w, h);
}

// What a box shows, by its source.
enum BoxKind { BOX_NONE, BOX_TIMER, BOX_TELEM, BOX_CHANNEL };

BoxKind box_kind(unsigned src)
{
    // The ranges follow one another as timers, telemetry and channels, with BOX_LAST included in
    // the last. A source outside them, such as an unset one, gives BOX_NONE, and create_box then
    // makes no label.
    if (src >= BOX_FIRST_TIMER && src < BOX_FIRST_TELEM)
        return BOX_TIMER;
    if (src >= BOX_FIRST_TELEM && src < BOX_FIRST_CHANNEL)
        return BOX_TELEM;
    if (src >= BOX_FIRST_CHANNEL && src <= BOX_LAST)
        return BOX_CHANNEL;
    return BOX_NONE;
}

s32 box_value(unsigned src)
{
    // The unit depends on the kind: milliseconds for a timer, the telemetry module's own unit for
    // a value, and whole percent for a channel, where 10000 becomes 100. Telemetry values are
    // counted from 1, the others from 0.
    switch (box_kind(src)) {
    case BOX_TIMER: return TIMER_GetValue((u8)(src - BOX_FIRST_TIMER));
    case BOX_TELEM: return TELEMETRY_GetValue((int)(src - BOX_FIRST_TELEM + 1));
    case BOX_CHANNEL: return MIXER_GetChannel(src - BOX_FIRST_CHANNEL, APPLY_SAFETY | APPLY_SCALAR) / 100;
    default: return 0;
    }
}

const struct LabelDesc *box_style(int type, bool negative)
{
    if (type == ELEM_BIGBOX)
        return &Display.font[negative ? BIGBOXNEG_FONT : BIGBOX_FONT];
    return &Display.font[negative ? SMALLBOXNEG_FONT : SMALLBOX_FONT];
}

const struct LabelDesc *battery_style(void)
{
    // Judged by the remembered voltage, the same one voltage_cb prints, so colour and text agree.
    return &Display.font[mp().battery < (s32)Transmitter.batt_alarm ? BATTALARM_FONT : BATTERY_FONT];
}

int index_of(const void *data)
{
    return (int)(intptr_t)data;
}

// ---------------------------------------------------------------- widget callbacks
// A box shows the value remembered for it, so its text is what was last judged worth drawing.
const char *box_text_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    const int i = index_of(data);
    const unsigned src = Model.pagecfg2.elem[i].src;
    const s32 value = mp().elem[i];
    switch (box_kind(src)) {
    case BOX_TIMER: return TIMER_SetString(text, value);
    case BOX_TELEM: return TELEMETRY_GetValueStrByValue(text, (int)(src - BOX_FIRST_TELEM + 1), value);
    case BOX_CHANNEL: tfp_snprintf(text, sizeof(text), "%3d%%", (int)value); return text;
    default: return "";
    }
}

void press_box_cb(guiObject_t *obj, s8 press_type, const void *data)
{
    (void)obj;
    const unsigned src = Model.pagecfg2.elem[index_of(data)].src;
    switch (box_kind(src)) {
    case BOX_TIMER: {
        const u8 timer = (u8)(src - BOX_FIRST_TIMER);
        // A release starts or stops the timer unless it ends a long press, which has already reset
        // it. The flag is cleared on each event after this test and before a long press sets it
        // again; in another order the release would also toggle the timer just reset.
        if (press_type == -1 && !mp().ignore_release)
            TIMER_StartStop(timer);
        mp().ignore_release = 0;
        if (press_type == 1) {
            TIMER_Reset(timer);
            mp().ignore_release = 1;
        }
        break;
    }
    case BOX_TELEM:
        if (press_type == -1)
            PAGE_PushByID(PAGEID_TELEMMON, 0);
        break;
    default:
        break;
    }
}

const char *voltage_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    return MAINPAGE_VoltageText(text, mp().battery);
}

const char *power_text_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    return RADIO_TX_POWER_VAL[power_index()];
}

s32 graph_value_cb(void *data)
{
    // The graph draws the remembered value, so refresh_graph has to store a new one before it asks
    // for a redraw.
    return mp().elem[index_of(data)];
}

void press_name_cb(guiObject_t *obj, s8 press_type, const void *data)
{
    (void)obj;
    (void)data;
    if (press_type == -1)
        PAGE_PushByID(PAGEID_LOADSAVE, LOAD_MODEL);
}

void press_model_cb(guiObject_t *obj, s8 press_type, const void *data)
{
    (void)obj;
    (void)data;
    if (press_type == -1)
        PAGE_PushByID(PAGEID_MIXER, 0);
}

// ---------------------------------------------------------------- element values
s32 bar_value(const struct elem &e)
{
    // Sources count from 1, so 0 would wrap to a huge channel number. create_element makes no bar
    // for source 0, and PAGE_MainEvent skips elements without a widget.
    return MIXER_GetChannel((unsigned)e.src - 1, APPLY_SAFETY);
}

s32 trim_value(const struct elem &e)
{
    // Brings the trim to the -10000 to 10000 range of the graph: a trim of 25 becomes 2500, a
    // quarter of the way from the centre. As with bars, a source of 0 must not get here.
    return *MIXER_GetTrim((unsigned)e.src - 1) * 100;
}

// The toggle icon a switch state selects, or -1 for none (the element is hidden).
int toggle_icon(const struct elem &e)
{
    const unsigned src = e.src & SOURCE_MASK;
    // Checked after the mask has removed the extra bits, so that the input array is read only at
    // valid source numbers.
    if (src == 0 || src >= NUM_SOURCES)
        return -1;
    volatile s32 *raw = MIXER_GetInputs();
    if (INPUT_SwitchPos(src) >= 0) {
        // Only the positions of this switch, from src on.
        const int positions = INPUT_NumSwitchPos(src) - INPUT_SwitchPos(src);
        // Each position of a switch is an input of its own, and the active one is above 0. For the
        // first position of a three-way switch all three are looked at; for its second position
        // only two remain. An active position without an icon (0) is passed over, which ends in
        // -1.
        for (int p = 0; p < positions && p < 3; p++) {
            if (raw[src + (unsigned)p] > 0 && e.extra[p])
                return e.extra[p];
        }
        return -1;
    }
    // Other sources have two states: above zero takes extra[1], anything else extra[0].
    const int state = raw[src] > 0 ? 1 : 0;
    return e.extra[state] ? e.extra[state] : -1;
}

// Shows the icon of toggle element i for the current switch state.
void update_toggle(int i)
{
    guiImage_t *img = &gui().elem[i].img;
    const int icon = toggle_icon(Model.pagecfg2.elem[i]);
    // The remembered value is the icon on show, or -1 while hidden, so an unchanged switch costs
    // no drawing.
    if (icon == mp().elem[i])
        return;
    mp().elem[i] = icon;
    if (icon < 0) {
        GUI_SetHidden(&img->header, 1);
        return;
    }
    const struct ImageMap map = TGLICO_GetImage(icon);
    // The picture is exchanged while still hidden, so the previous icon does not flash up when the
    // toggle returns.
    GUI_ChangeImage(img, map.file, map.x_off, map.y_off);
    GUI_SetHidden(&img->header, 0);
}

// ---------------------------------------------------------------- building the page
void create_box(int i, int type, u16 x, u16 y, u16 w, u16 h)
{
    const unsigned src = Model.pagecfg2.elem[i].src;
    // A box without a source gets no label; PAGE_MainEvent later passes it over because its object
    // is not in use.
    if (box_kind(src) == BOX_NONE)
        return;
    // Stored before the label exists, because box_text_cb prints this value and not the live one.
    mp().elem[i] = box_value(src);
    // Only timers go below zero in the sense of the warning style; a negative channel or telemetry
    // value starts in the normal one.
    const bool negative = box_kind(src) == BOX_TIMER && mp().elem[i] < 0;
    GUI_CreateLabelBox(&gui().elem[i].box, x, y, w, h, box_style(type, negative), box_text_cb, press_box_cb,
                       (const void *)(intptr_t)i);
}

void create_element(int i, int type)
{
    struct elem &e = Model.pagecfg2.elem[i];
    u16 x, y, w, h;
    GetWidgetLoc(&e, &x, &y, &w, &h);
    void *data = (void *)(intptr_t)i;
    switch (type) {
    case ELEM_SMALLBOX:
    case ELEM_BIGBOX:
        create_box(i, type, x, y, w, h);
        break;
    case ELEM_TOGGLE: {
        const struct ImageMap map = TGLICO_GetImage(e.extra[0]);
        GUI_CreateImageOffset(&gui().elem[i].img, x, y, w, h, map.x_off, map.y_off, map.file, nullptr, nullptr);
        // Remembers the picture just created, so update_toggle acts only when the switch asks for
        // another. It cannot return 0, so an empty extra[0] is replaced or hidden at once.
        mp().elem[i] = e.extra[0];
        update_toggle(i);
        break;
    }
    case ELEM_BAR:
        // Keeps source 0 and unknown channels from becoming a graph, which bar_value relies on.
        if (e.src == 0 || e.src > NUM_CHANNELS)
            break;
        mp().elem[i] = bar_value(e);
        GUI_CreateBarGraph(&gui().elem[i].bar, x, y, w, h, -10000, 10000, BAR_VERTICAL, graph_value_cb, data);
        break;
    case ELEM_VTRIM:
    case ELEM_HTRIM:
        if (e.src == 0 || e.src > NUM_TRIMS)
            break;
        mp().elem[i] = trim_value(e);
        GUI_CreateBarGraph(&gui().elem[i].bar, x, y, w, h, -10000, 10000,
                           type == ELEM_VTRIM ? TRIM_VERTICAL : TRIM_INVHORIZONTAL, graph_value_cb, data);
        break;
    case ELEM_MODELICO:
        GUI_CreateImageOffset(&gui().elem[i].img, x, y, w, h, 0, 0, CONFIG_GetCurrentIcon(), press_model_cb,
                              nullptr);
        break;
    case ELEM_BATTERY:
        GUI_CreateLabelBox(&gui().elem[i].box, x, y, w, h, &Display.font[MICRO_FONT], voltage_cb, nullptr, nullptr);
        break;
    case ELEM_TXPOWER:
        GUI_CreateLabelBox(&gui().elem[i].box, x, y, w, h, &Display.font[MICRO_FONT], power_text_cb, nullptr,
                           nullptr);
        break;
    default:
        break;
    }
}

bool has_model_element(void)
{
    return MAINPAGE_FindNextElem(ELEM_MODELICO, 0) >= 0;
}

// ---------------------------------------------------------------- refreshing
void refresh_box(int i, int type)
{
    guiLabel_t *label = &gui().elem[i].box;
    const unsigned src = Model.pagecfg2.elem[i].src;
    const s32 value = box_value(src);
    s32 &shown = mp().elem[i];
    switch (box_kind(src)) {
    case BOX_TIMER:
        // The sign is tested apart from the seconds: going from 500 to -500 ms leaves both at 0
        // whole seconds, yet the style has to change.
        if ((value < 0) != (shown < 0)) {
            GUI_SetLabelDesc(label, box_style(type, value < 0));
            shown = value;
            GUI_Redraw(label);
        } else if (value / 1000 != shown / 1000) {
            shown = value;
            GUI_Redraw(label);
        }
        break;
    case BOX_TELEM: {
        // The warning style stands for two things, an alarm on this value or telemetry that has
        // stopped arriving. In the second case the last value stays on show.
        const bool warn = TELEMETRY_HasAlarm((int)(src - BOX_FIRST_TELEM + 1)) || !TELEMETRY_IsUpdated(TELEM_UPDATE_ANY);
        if (warn) {
            GUI_SetLabelDesc(label, box_style(type, true));
            // A value in alarm keeps moving, so the pilot sees how far it went.
            if (value != shown && TELEMETRY_IsUpdated(TELEM_UPDATE_ANY)) {
                shown = value;
                GUI_Redraw(label);
            }
        } else if (value != shown) {
            GUI_SetLabelDesc(label, box_style(type, false));
            shown = value;
            GUI_Redraw(label);
        }
        break;
    }
    case BOX_CHANNEL:
        // The value is already in whole percent, so smaller channel movements cause no redraw.
        if (value != shown) {
            shown = value;
            GUI_Redraw(label);
        }
        break;
    default:
        break;
    }
}

void refresh_graph(int i, s32 value)
{
    if (value == mp().elem[i])
        return;
    mp().elem[i] = value;
    GUI_Redraw(&gui().elem[i].bar);
}

// A falling voltage shows at once, a rising one only from two 10 mV steps up.
void refresh_battery(void)
{
    const s32 volt = (s32)PWR_ReadVoltage();
    const s32 step = volt / 10, shown = mp().battery / 10;
    // Compared in steps of 10 mV: with 11.05 V on show, 11.06 V is ignored, but 11.07 V and 11.04
    // V are taken. Without this margin a reading that wavers between two steps would redraw all
    // the time.
    if (step == shown || step == shown + 1)
        return;
    mp().battery = (s16)volt;
    // The header label exists only when the battery picture is not used, so the test must be the
    // same as the one in PAGE_MainInit.
    if (!(Display.flags & SHOW_BAT_ICON)) {
        GUI_SetLabelDesc(&gui().batt.label, battery_style());
        GUI_Redraw(&gui().batt.label);
    }
    // Battery elements print the same remembered voltage as the header, so they are redrawn along
    // with it.
    for (int i = 0; i < NUM_ELEMS; i++) {
        const int type = MAINPAGE_ElemType(i);
        if (type < 0)
            break;
        if (type == ELEM_BATTERY)
            GUI_Redraw(&gui().elem[i].box);
    }
}

// ---------------------------------------------------------------- buttons
u32 _action_cb(u32 button, u32 flags, void *data)
{
    // When an object has the focus, the buttons belong to the GUI, and Enter has to press that
    // object instead of opening the menu.
    if (GUI_GetSelected())
        return 0;
    // Presses are taken but nothing happens until the release, when it is known whether the button
    // was held.
    if (!(flags & BUTTON_RELEASE))
        return 1;
    // Letting go of Enter after a long press does nothing, so holding it does not also open the
    // menu.
    if ((button & PAGE_BUT_ENTER) && (flags & BUTTON_HAD_LONGPRESS))
        return 1;
    if (button & PAGE_BUT_ENTER) {
        PAGE_PushByID(PAGEID_MENU, 0);
    } else if ((button & PAGE_BUT_EXIT) && (flags & BUTTON_HAD_LONGPRESS)) {
        for (u8 i = 0; i < NUM_TIMERS; i++)
            TIMER_Reset(i);
    } else if (!PAGE_QuickPage(button, flags, data)) {
        MIXER_UpdateTrim(button, flags, data);
    }
    return 1;
}
}  // namespace

// ---------------------------------------------------------------- public functions

void PAGE_MainInit(int page)
{
    (void)page;
    // Comes before the registration because the button action lies in this memory; clearing it
    // later would wipe a registered entry.
    memset(&mp(), 0, sizeof(mp()));
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    BUTTON_RegisterCallback(&mp().action, BUTTON_NAVIGATION_MASK,
                            BUTTON_PRESS | BUTTON_RELEASE | BUTTON_LONGPRESS | BUTTON_PRIORITY, _action_cb,
                            nullptr);
    // The header shows the small model icon only if the layout has no model picture of its own.
    if (!has_model_element())
        GUI_CreateIcon(&gui().modelico, 32, 0, &icons[ICON_MODELICO], nullptr, nullptr);
    GUI_CreateLabelBox(&gui().name, 96, 8, 128, 24, &Display.font[MODELNAME_FONT], nullptr, press_name_cb,
                       Model.name);

    for (int i = 0; i < NUM_ELEMS; i++) {
        const int type = MAINPAGE_ElemType(i);
        if (type < 0)
            break;
        create_element(i, type);
    }

    // Read before the label is created, because battery_style compares this voltage with the alarm
    // limit.
    mp().battery = (s16)PWR_ReadVoltage();
    if (Display.flags & SHOW_BAT_ICON)
        GUI_CreateImage(&gui().batt.image, 270, 1, 48, 22, BATTERY_PICTURE);
    else
        GUI_CreateLabelBox(&gui().batt.label, 275, 10, 45, 20, battery_style(), voltage_cb, nullptr, nullptr);
    // The power pictures stand side by side in one file, each 48 wide, so power index 3 starts at
    // X = 144.
    GUI_CreateImageOffset(&gui().pwr, 225, 4, POWER_PICTURE_W, 24, (u16)(power_index() * POWER_PICTURE_W), 0,
                          POWER_PICTURE, nullptr, nullptr);
}

void PAGE_MainEvent(void)
{
    for (int i = 0; i < NUM_ELEMS; i++) {
        const int type = MAINPAGE_ElemType(i);
        if (type < 0)
            break;
        // Skips elements that got no widget for lack of a valid source, which also keeps bar_value
        // and trim_value away from source 0. The box header is tested for toggles and graphs too,
        // so the widget kinds of an element must share it.
        if (!(gui().elem[i].box.header.flags & OBJFLAG_USED))
            continue;
        const struct elem &e = Model.pagecfg2.elem[i];
        switch (type) {
        case ELEM_SMALLBOX:
        case ELEM_BIGBOX:
            refresh_box(i, type);
            break;
        case ELEM_TOGGLE:
            update_toggle(i);
            break;
        case ELEM_BAR:
            refresh_graph(i, bar_value(e));
            break;
        case ELEM_VTRIM:
        case ELEM_HTRIM:
            refresh_graph(i, trim_value(e));
            break;
        default:
            break;
        }
    }
    refresh_battery();
}

void PAGE_MainExit(void)
{
    // The action lies in page memory that the next page reuses, so it has to be taken out before
    // that happens.
    BUTTON_UnregisterCallback(&mp().action);
}

int MAINPAGE_ElemType(int i)
{
    // Callers may pass any index, including the -1 of an empty selection. An unused slot and an
    // unknown type give the same -1, and both end the loops over the layout.
    if (i < 0 || i >= NUM_ELEMS)
        return -1;
    const struct elem &e = Model.pagecfg2.elem[i];
    if (!ELEM_USED(e) || ELEM_TYPE(e) >= ELEM_LAST)
        return -1;
    return ELEM_TYPE(e);
}

unsigned MAINPAGE_Family(unsigned type)
{
    // Types set up in the same dialog form one family, named by its first type: Big-box counts as
    // Small-box and H-trim as V-trim.
    if (type == ELEM_BIGBOX)
        return ELEM_SMALLBOX;
    if (type == ELEM_HTRIM)
        return ELEM_VTRIM;
    return type;
}

int MAINPAGE_FindNextElem(unsigned type, int idx)
{
    // The slot idx itself is included, so to go on from a hit the caller passes the hit plus 1. A
    // negative idx starts at 0.
    for (int i = idx < 0 ? 0 : idx; i < NUM_ELEMS; i++) {
        const int t = MAINPAGE_ElemType(i);
        if (t < 0)
            return -1;
        // Both sides are reduced to their family, so asking for a Big-box also finds a Small-box.
        if (MAINPAGE_Family((unsigned)t) == MAINPAGE_Family(type))
            return i;
    }
    return -1;
}

void GetElementSize(unsigned type, u16 *w, u16 *h)
{
    *w = *h = 0;
    if (type >= ELEM_LAST)
        return;
    if (type == ELEM_BATTERY) {
        char str[12];
        // Sized to the text "88.88V", so the element keeps its size whatever the voltage is.
        text_size(Display.font[MICRO_FONT], MAINPAGE_VoltageText(str, WIDEST_VOLTAGE), w, h);
        return;
    }
    if (type == ELEM_TXPOWER) {
        // The widest and the tallest of all the power texts are taken, so the element has one size
        // at every power setting.
        for (const char *name : RADIO_TX_POWER_VAL) {
            u16 tw, th;
            text_size(Display.font[MICRO_FONT], name, &tw, &th);
            *w = tw > *w ? tw : *w;
            *h = th > *h ? th : *h;
        }
        return;
    }
    *w = ELEM_SIZES[type].w;
    *h = ELEM_SIZES[type].h;
}

int GetWidgetLoc(struct elem *elem, u16 *x, u16 *y, u16 *w, u16 *h)
{
    // On failure the outputs are left untouched, so a caller must check the result or know
    // beforehand that the element is valid.
    if (!ELEM_USED(*elem) || ELEM_TYPE(*elem) >= ELEM_LAST)
        return 0;
    const unsigned type = ELEM_TYPE(*elem);
    *x = (u16)ELEM_X(*elem);
    *y = (u16)ELEM_Y(*elem);
    GetElementSize(type, w, h);
    if (type == ELEM_MODELICO) {
        u16 iw, ih;
        // The real picture size replaces the 96 x 96 default only if the model names an icon and
        // its file can be read.
        if (Model.icon[0] && LCD_ImageDimensions(Model.icon, &iw, &ih)) {
            *w = iw;
            *h = ih;
        }
        // The picture stays on the screen.
        if (*x + *w > LCD_WIDTH)
            *w = *x < LCD_WIDTH ? (u16)(LCD_WIDTH - *x) : 0;
        // Both directions are cut the same way: at Y = 200 on a screen 240 high, a picture 96 high
        // is cut to 40, and one that starts off the screen gets 0.
        if (*y + *h > LCD_HEIGHT)
            *h = *y < LCD_HEIGHT ? (u16)(LCD_HEIGHT - *y) : 0;
    }
    return 1;
}

const char *MAINPAGE_VoltageText(char *str, s32 millivolts)
{
    // A reading up to 1 V is shown as unknown. Above that the hundredths are cut off, not rounded:
    // 11057 mV gives "11.05V". Below 10 V a leading space keeps the width. The buffer needs at
    // least 7 bytes.
    if (millivolts <= 1000)
        strcpy(str, "-.--V");
    else
        tfp_sprintf(str, "%2d.%02dV", (int)(millivolts / 1000), (int)((millivolts % 1000) / 10));
    return str;
}
