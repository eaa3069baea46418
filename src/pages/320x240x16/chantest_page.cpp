// The channel, input and button monitors.
//
// The bar monitors list their sources in a scrollable list whose rows are a
// whole screen high. Up to 18 bars share one screen; from 19 on the list
// pages by 8 bars, each screen showing 16, so every bar is seen with its
// neighbours. A screen of more bars than fit one row splits them into two
// rows. The page tick redraws only the bars whose value changed.
#include "pages/320x240x16/chantest_page.h"

#include <cstdlib>
#include <cstring>

#include "config/language.h"
#include "config/model.h"
#include "config/tx.h"
#include "gui/theme.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "pages/320x240x16/page_memory.h"
#include "pages/320x240x16/pages.h"
#include "screen/lcd.h"
#include "target.h"

// ---------------------------------------------------------------- constants
namespace {
constexpr u16 LIST_X = 0;
constexpr u16 LIST_Y = 32;
constexpr u16 LIST_W = 320;
constexpr u16 LIST_H = 208;
constexpr u8 SCREEN_H = 208;

constexpr int ONE_SCREEN_BELOW = 19;    // fewer bars than this share one screen
constexpr int PAGE_STEP = 8;            // bars from one screen to the next when paging
constexpr int ROW_LEN = 9;              // bars in one row on a single screen
constexpr int ROW_LEN_PAGED = 8;        // ... and when paging
constexpr int BAR_SPACING = 32;
constexpr int CENTRE_SPAN = 342;        // first bar x = (342 - (k + m) * 32) / 2
constexpr u16 BAR_W = 10;
constexpr u16 TALL_BAR = 155;
constexpr u16 SHORT_BAR = 70;
constexpr u16 NAME_W = 32;
constexpr u16 NAME_H = 19;
constexpr u16 NAME_DX = 11;
constexpr u16 VALUE_W = 32;
constexpr u16 VALUE_H = 10;

constexpr u8 LOCK_IDLE = 0;             // unlocked; a touch locks
constexpr u8 LOCK_LOCKING = 1;          // locked, the locking touch still held
constexpr u8 LOCK_LOCKED = 2;           // locked; a touch unlocks
constexpr u8 LOCK_UNLOCKING = 3;        // unlocked, the unlocking touch still held

// Where each button stands on the button monitor; a position with x not
// above 0 has its indicator left of the name at |x|.
struct ButtonPos {
    u8 button;
    s16 x;
    u16 y;
};
constexpr ButtonPos button_pos[CHANTEST_NUM_BUTTONS] = {
    {BUT_TRIM_LV_NEG, 51, 120},  {BUT_TRIM_LV_POS, 51, 105},  {BUT_TRIM_RV_NEG, -229, 120},
    {BUT_TRIM_RV_POS, -229, 105}, {BUT_TRIM_LH_NEG, -106, 135}, {BUT_TRIM_LH_POS, 21, 135},
    {BUT_TRIM_RH_NEG, -259, 135}, {BUT_TRIM_RH_POS, 174, 135}, {BUT_LEFT, 30, 71},
    {BUT_RIGHT, 30, 56},          {BUT_DOWN, -250, 71},        {BUT_UP, -250, 56},
    {BUT_ENTER, 185, 220},        {BUT_EXIT, 185, 200},
};
static_assert(CHANTEST_NUM_BUTTONS == BUT_LAST - 1);
static_assert(CHANTEST_MAX_BARS >= NUM_CHANNELS && CHANTEST_MAX_BARS <= 255);

// ---------------------------------------------------------------- private helpers
struct chantest_page &cp()
{
    return pagemem.u.chantest_page;
}

struct chantest_obj &gp()
{
    return gui_objs.u.chantest;
}

bool paging()
{
    return cp().num_bars >= ONE_SCREEN_BELOW;
}

int num_screens()
{
    if (!paging())
        return 1;
    // Whole screens of 8 new bars each, the last holding what is left.
    return (cp().num_bars + PAGE_STEP - 1) / PAGE_STEP;
}

// The value of a source in percent, as the mixer sees it.
s16 bar_value(u8 src)
{
    s32 v;
    if (src >= FIRST_CHANNEL_SOURCE && src < FIRST_VIRT_SOURCE)
        v = Channels[src - FIRST_CHANNEL_SOURCE];
    else
        v = MIXER_GetInputs()[src];
    return (s16)(v / CHAN_MULTIPLIER);
}

void add_bar(u8 src)
{
    if (cp().num_bars < CHANTEST_MAX_BARS)
        cp().source[cp().num_bars++] = src;
}

void list_channels()
{
    for (int ch = 0; ch < NUM_CHANNELS; ch++)
        if (Model.templates[ch] != MIXERTEMPLATE_NONE)
            add_bar((u8)(FIRST_CHANNEL_SOURCE + ch));
}

void list_inputs()
{
    if ((Model.num_ppmin >> 6) == PPM_IN_SOURCE) {
        int n = Model.num_ppmin & 0x3F;
        if (n > NUM_PPM_CHANNELS)
            n = NUM_PPM_CHANNELS;
        for (int i = 0; i < n; i++)
            add_bar((u8)(FIRST_PPM_SOURCE + i));
    }
    for (int i = 1; i <= NUM_INPUTS; i++)
        if (!(Transmitter.ignore_src & (1u << i)))
            add_bar((u8)i);
}

// Cuts a one-line name to the characters that fit its label in the tiny
// font, so that the long names of neighbouring bars do not run into each other.
void fit_name(char *str)
{
    const struct LabelDesc &tiny = Display.font[TINY_FONT];
    const u8 prev = LCD_SetFont(tiny.font ? tiny.font : Display.font[DEFAULT_FONT].font);
    size_t n = strlen(str);
    u16 w, h;
    for (LCD_GetStringDimensions((const u8 *)str, &w, &h); n > 0 && w > NAME_W;
         LCD_GetStringDimensions((const u8 *)str, &w, &h)) {
        // Step back over a whole UTF-8 character.
        do
            n--;
        while (n > 0 && ((u8)str[n] & 0xC0) == 0x80);
        str[n] = '\0';
    }
    LCD_SetFont(prev);
}

// The name above bar i of the screen: input names alternate between two
// heights so that neighbours do not run into each other; a virtual channel's
// name is cut to its label.
void bar_name(char *str, int len, int i, u8 src)
{
    char name[16];
    if (cp().type == MONITOR_INPUTS) {
        CONFIG_EnableLanguage(0);
        INPUT_SourceName(name, src);
        CONFIG_EnableLanguage(1);
        tfp_snprintf(str, (u32)len, (i & 1) ? "\n%s" : "%s\n", name);
    } else if (src < FIRST_VIRT_SOURCE) {
        tfp_snprintf(str, (u32)len, "\n%d", src - FIRST_CHANNEL_SOURCE + 1);
    } else {
        const int v = src - FIRST_VIRT_SOURCE;
        if (Model.virtname[v][0])
            strlcpy(str, Model.virtname[v], (size_t)len);
        else
            tfp_snprintf(str, (u32)len, "%s%d", "Virt", v + 1);
        fit_name(str);
    }
}

s32 bar_cb(void *data)
{
    return cp().pctvalue[cp().first_bar + (int)(uintptr_t)data];
}

const char *value_cb(guiObject_t *obj, const void *data)
{
    (void)obj;
    const int i = (int)(uintptr_t)data;
    struct chantest_bar &b = gp().u.bar[i];
    tfp_snprintf(b.value_text, sizeof(b.value_text), "%d", cp().pctvalue[cp().first_bar + i]);
    return b.value_text;
}

// Creates bar i of the screen at x, its name at top and its bar of height h below.
void create_bar(int i, int x, int top, u16 h)
{
    struct chantest_bar &b = gp().u.bar[i];
    const int n = cp().first_bar + i;
    const u8 src = cp().source[n];
    cp().pctvalue[n] = bar_value(src);
    bar_name(b.name_text, sizeof(b.name_text), i, src);
    GUI_CreateLabelBox(&b.name, (u16)(x - NAME_DX), (u16)top, NAME_W, NAME_H, &Display.font[TINY_FONT], nullptr,
                       nullptr, b.name_text);
    GUI_CreateBarGraph(&b.bar, (u16)x, (u16)(top + 20), BAR_W, h, -100, 100, BAR_VERTICAL, bar_cb,
                       (void *)(uintptr_t)i);
    GUI_CreateLabelBox(&b.value, (u16)(x - NAME_DX), (u16)(top + 21 + h), VALUE_W, VALUE_H, &Display.font[TINY_FONT],
                       value_cb, nullptr, (const void *)(uintptr_t)i);
}

// Builds bar screen `absrow` at list position y.
void screen_cb(int absrow, int relrow, int y, void *data)
{
    (void)relrow;
    (void)data;
    const bool paged = paging();
    const int first = paged ? absrow * PAGE_STEP : 0;
    int count = cp().num_bars - first;
    if (count > CHANTEST_BARS_PER_SCREEN)
        count = CHANTEST_BARS_PER_SCREEN;
    cp().cur_row = (u8)absrow;
    cp().first_bar = (u8)first;
    cp().bars_shown = (u8)count;

    const int row_len = paged ? ROW_LEN_PAGED : ROW_LEN;
    const int k = num_screens() > 2 ? 1 : 0;
    const bool two_rows = count > row_len;
    const int upper = two_rows ? (count + 1) / 2 : count;
    const u16 h = two_rows ? SHORT_BAR : TALL_BAR;
    for (int i = 0; i < count; i++) {
        const bool lower = i >= upper;
        const int m = lower ? count - upper : upper;
        const int pos = lower ? i - upper : i;
        const int x = (CENTRE_SPAN - (k + m) * BAR_SPACING) / 2 + pos * BAR_SPACING;
        const int top = lower ? y + (LIST_H - 30) - h : y;
        create_bar(i, x, top, h);
    }
}

void show_bars(enum ChantestMode mode, int title_page)
{
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    memset(&cp(), 0, sizeof(cp()));
    cp().type = (u8)mode;
    PAGE_ShowHeader(_tr(PAGE_GetName(title_page)));
    if (mode == MONITOR_CHANNELS)
        list_channels();
    else
        list_inputs();
    // Nothing to show: no list either.
    if (cp().num_bars == 0)
        return;
    GUI_CreateScrollable(&gp().scrollable, LIST_X, LIST_Y, LIST_W, LIST_H, SCREEN_H, (u8)num_screens(), screen_cb,
                         nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------- button monitor
u32 locked_cb(u32 buttons, u32 flags, void *data)
{
    (void)buttons;
    (void)flags;
    (void)data;
    return 1;
}

const char *lock_text(guiObject_t *obj, const void *data)
{
    (void)obj;
    (void)data;
    const u8 s = cp().is_locked;
    return (s == LOCK_LOCKING || s == LOCK_LOCKED) ? _tr("Touch to Unlock") : _tr("Touch to Lock");
}

void lock_step()
{
    const bool touched = SPITouch_IRQ() != 0;
    switch (cp().is_locked) {
    case LOCK_IDLE:
        if (touched) {
            BUTTON_RegisterCallback(&cp().action, 0xFFFFFFFF, BUTTON_PRESS | BUTTON_RELEASE | BUTTON_LONGPRESS | BUTTON_PRIORITY,
                                    locked_cb, nullptr);
            GUI_Redraw(&gp().u.buttons.lock);
            cp().is_locked = LOCK_LOCKING;
        }
        break;
    case LOCK_LOCKING:
        if (!touched)
            cp().is_locked = LOCK_LOCKED;
        break;
    case LOCK_LOCKED:
        if (touched) {
            BUTTON_UnregisterCallback(&cp().action);
            GUI_Redraw(&gp().u.buttons.lock);
            cp().is_locked = LOCK_UNLOCKING;
        }
        break;
    default:
        if (!touched)
            cp().is_locked = LOCK_IDLE;
        break;
    }
}

void button_test()
{
    lock_step();
    const u32 held = ScanButtons();
    struct chantest_buttons &g = gp().u.buttons;
    for (int b = 1; b <= CHANTEST_NUM_BUTTONS; b++) {
        if (!(cp().buttons_shown & (1u << (b - 1))))
            continue;
        const int style = (held & (1u << (b - 1))) ? SMALLBOXNEG_FONT : SMALLBOX_FONT;
        GUI_SetLabelDesc(&g.indicator[b - 1], &Display.font[style]);
    }
}
}  // namespace

// ---------------------------------------------------------------- public functions

void PAGE_ChantestInit(int page)
{
    (void)page;
    show_bars(MONITOR_CHANNELS, PAGEID_CHANMON);
}

void PAGE_InputtestInit(int page)
{
    (void)page;
    show_bars(MONITOR_INPUTS, PAGEID_INPUTMON);
}

void PAGE_ButtontestInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    memset(&cp(), 0, sizeof(cp()));
    cp().type = MONITOR_BUTTONS;
    cp().is_locked = LOCK_UNLOCKING;
    PAGE_ShowHeader(_tr(PAGE_GetName(PAGEID_BTNMON)));
    struct chantest_buttons &g = gp().u.buttons;
    GUI_CreateLabelBox(&g.lock, 0, 34, 320, 20, &Display.font[NARROW_FONT], lock_text, nullptr, nullptr);
    struct LabelDesc right = Display.font[DEFAULT_FONT];
    right.style = LABEL_RIGHT;
    for (const ButtonPos &p : button_pos) {
        const int b = p.button;
        if (Transmitter.ignore_buttons & (1u << b))
            continue;
        cp().buttons_shown |= (u16)(1u << (b - 1));
        const u16 x = (u16)abs(p.x);
        const u16 ix = p.x <= 0 ? (u16)(x - 20) : (u16)(x + 50);
        GUI_CreateLabelBox(&g.indicator[b - 1], ix, p.y, 16, 16, &Display.font[SMALLBOX_FONT], nullptr, nullptr, "");
        GUI_CreateLabelBox(&g.name[b - 1], x, p.y, 48, 16, p.x <= 0 ? &Display.font[DEFAULT_FONT] : &right, nullptr,
                           nullptr, INPUT_ButtonName((unsigned)b));
    }
}

void PAGE_ChantestEvent(void)
{
    if (cp().type == MONITOR_BUTTONS) {
        button_test();
        return;
    }
    for (int i = 0; i < cp().bars_shown; i++) {
        const int n = cp().first_bar + i;
        const s16 v = bar_value(cp().source[n]);
        if (v == cp().pctvalue[n])
            continue;
        cp().pctvalue[n] = v;
        GUI_Redraw(&gp().u.bar[i].bar);
        GUI_Redraw(&gp().u.bar[i].value);
    }
}

void PAGE_ChantestExit(void)
{
    BUTTON_UnregisterCallback(&cp().action);
}
