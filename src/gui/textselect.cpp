// Value selectors: a value between two arrows, stepped with left and right,
// stepped fast while an arrow is held, and an optional press in the middle.
#include <cstring>

#include "gui/textselect.h"

#include "gui/gui_private.h"
#include "misc.h"

// Shows a value as text between two arrows and turns presses on it into callback calls. The value
// itself lives with the page: ValueCB is called with direction 0 to fetch the text, with -1 or 1
// for a single step and with -2 or 2 for a large one. Buttons are converted to touch points, so
// both inputs share one state machine in GUI_TouchTextSelect: a press records the held part, a
// long press steps at once, and the release performs the pending action. Value callbacks can use
// GUI_TextSelectHelper for their arithmetic, and the table at the end hands the handlers to the
// GUI core.
#define ARROW_WIDTH 16
#define SEL_ENABLED 0x01
#define SEL_PRESS_ENABLED 0x02

#define STATE_LEFT 0x01
#define STATE_RIGHT 0x02
#define STATE_MIDDLE 0x04
// Added to the held bit rather than replacing it, so 0x01 becomes 0x81 and the arrow is still
// drawn pressed while it repeats.
#define STATE_LONG_STEPPED 0x80

// The 224 type has one strip for both cases, and a type without its own case uses FILE_SPIN32
// whatever press says.
static const struct ImageMap *middle_strip(enum TextSelectType type, bool press)
{
    switch (type) {
    case TEXTSELECT_224: return &image_map[FILE_SPIN192];
    case TEXTSELECT_128: return &image_map[press ? FILE_SPINPRESS96 : FILE_SPIN96];
    case TEXTSELECT_96: return &image_map[press ? FILE_SPINPRESS64 : FILE_SPIN64];
    case TEXTSELECT_64: return &image_map[press ? FILE_SPINPRESS32 : FILE_SPIN32];
    default: return &image_map[FILE_SPIN32];
    }
}

guiObject_t *GUI_CreateTextSource(guiTextSelect_t *select, u16 x, u16 y, enum TextSelectType type,
                                  void (*select_cb)(guiObject_t *obj, void *data),
                                  const char *(*value_cb)(guiObject_t *obj, int dir, void *data),
                                  void (*input_value_cb)(guiObject_t *obj, int src, int value, void *data),
                                  void *cb_data)
{
    guiObject_t *obj = &select->header;
    // Clears the flags and state too, so a structure can be reused; anything set before this call
    // is lost.
    memset(select, 0, sizeof(*select));
    select->type = type;
    if (select_cb)
        select->enable |= SEL_PRESS_ENABLED;
    select->button = middle_strip(type, select_cb != nullptr);
    // The width comes from the chosen strip plus 16 pixels for each arrow, so the strip must be
    // picked first.
    obj->box = {x, y, (u16)(select->button->width + 2 * ARROW_WIDTH), select->button->height};
    obj->Type = TextSelect;
    obj->flags |= OBJFLAG_TRANSPARENT | OBJFLAG_SELECTABLE;
    connect_object(obj);

    select->state = 0;
    select->ValueCB = value_cb;
    select->SelectCB = select_cb;
    select->InputValueCB = input_value_cb;
    select->cb_data = cb_data;
    select->enable |= SEL_ENABLED;
    return obj;
}

guiObject_t *GUI_CreateTextSelect(guiTextSelect_t *select, u16 x, u16 y, enum TextSelectType type,
                                  void (*select_cb)(guiObject_t *obj, void *data),
                                  const char *(*value_cb)(guiObject_t *obj, int dir, void *data),
                                  void *cb_data)
{
    return GUI_CreateTextSource(select, x, y, type, select_cb, value_cb, nullptr, cb_data);
}

void GUI_DrawTextSelect(guiTextSelect_t *select)
{
    guiObject_t *obj = &select->header;
    const struct guiBox *b = &obj->box;
    // Direction 0 asks for the current text without a step. The returned string must stay valid
    // until it is printed below.
    const char *str = select->ValueCB ? select->ValueCB(obj, 0, select->cb_data) : "";
    if (!str)
        str = "";
    GUI_DrawImageHelper((u16)(b->x + ARROW_WIDTH), b->y, select->button, 0);
    if (select->enable & SEL_ENABLED) {
        GUI_DrawImageHelper(b->x, b->y, &image_map[FILE_ARROW_16_LEFT], (select->state & STATE_LEFT) ? 1 : 0);
        GUI_DrawImageHelper((u16)(b->x + b->width - ARROW_WIDTH), b->y, &image_map[FILE_ARROW_16_RIGHT],
                            (select->state & STATE_RIGHT) ? 1 : 0);
    }
    const struct LabelDesc *style = &Display.font[TEXTSEL_FONT];
    u16 text_color = style->font_color;
    // The size checks keep the unsigned width and height below from reaching zero or wrapping. The
    // fill comes after the strip and before the text, because each covers what was drawn earlier.
    if (obj == objACTIVE && b->width > 2 * ARROW_WIDTH && b->height > 2) {
        // Being edited (up and down step the value): the middle filled in the
        // selection colour, the value in the page colour on it.
        LCD_FillRect((u16)(b->x + ARROW_WIDTH), (u16)(b->y + 1), (u16)(b->width - 2 * ARROW_WIDTH),
                     (u16)(b->height - 2), Display.select_color);
        text_color = Display.font[DEFAULT_FONT].fill_color;
    }
    u16 w, h;
    gui_text_size(style->font, str, &w, &h);
    LCD_SetFontColor(text_color);
    LCD_PrintStringXY((unsigned)(b->x + (b->width - w) / 2), (unsigned)(b->y + (b->height - h) / 2 + 1), str);
}

void GUI_PressTextSelect(guiTextSelect_t *select, u32 buttons, s8 press_type)
{
    const struct guiBox *b = &select->header.box;
    struct touch coords = {};
    // Without its arrows a selector takes no left or right (only its middle press).
    if (!(select->enable & SEL_ENABLED) && !(buttons & GUI_BUT_ENTER))
        return;
    // The points chosen lie just inside the matching part: 1 pixel from the left edge, 15 from the
    // right edge (the right arrow starts at 16), or the centre. Right wins over left, and left
    // over enter, when several bits are set.
    if (buttons & GUI_BUT_RIGHT)
        coords.x = (u16)(b->x + b->width - 15);
    else if (buttons & GUI_BUT_LEFT)
        coords.x = (u16)(b->x + 1);
    else if (buttons & GUI_BUT_ENTER)
        coords.x = (u16)(b->x + b->width / 2);
    else
        return;
    coords.y = (u16)(b->y + 1);
    GUI_TouchTextSelect(select, &coords, press_type);
}

// A press or long press on one arrow: hold it, or step by the large step.
static void press_arrow(guiTextSelect_t *select, s8 press_type, u8 held, int big_step)
{
    if (press_type == 0) {
        // Only an idle selector takes a new press, so a second press cannot replace the part
        // already held.
        if (select->state == 0) {
            select->state = held;
            OBJ_SET_DIRTY(&select->header);
        }
    } else if (select->ValueCB) {
        OBJ_SET_DIRTY(&select->header);
        select->ValueCB(&select->header, big_step, select->cb_data);
        select->state |= STATE_LONG_STEPPED;
    }
}

// Returns 1 when the event was used. Only the x position is compared, so the caller must already
// have matched the point to this object. With x 10 and width 128, the left arrow takes points
// below 26 and the right arrow those from 122 on.
u8 GUI_TouchTextSelect(guiTextSelect_t *select, struct touch *coords, s8 press_type)
{
    guiObject_t *obj = &select->header;
    const struct guiBox *b = &obj->box;
    if (press_type >= 0) {
        if (select->enable & SEL_ENABLED) {
            if (coords->x < b->x + ARROW_WIDTH) {
                press_arrow(select, press_type, STATE_LEFT, -2);
                return 1;
            }
            if (coords->x >= b->x + b->width - ARROW_WIDTH) {
                press_arrow(select, press_type, STATE_RIGHT, 2);
                return 1;
            }
        }
        // Needs both the callback and the enable bit. A long press here returns 0 but leaves the
        // state alone, so the release still calls SelectCB.
        if (press_type == 0 && select->state == 0 && select->SelectCB && (select->enable & SEL_PRESS_ENABLED)) {
            select->state = STATE_MIDDLE;
            OBJ_SET_DIRTY(obj);
            return 1;
        }
        return 0;
    }

    // Release: a short press steps once; after long-press steps nothing more happens.
    if (select->state == 0)
        return 0;
    if (select->state & STATE_LONG_STEPPED) {
        select->state = 0;
        OBJ_SET_DIRTY(obj);
        return 1;
    }
    switch (select->state) {
    case STATE_LEFT:
    case STATE_RIGHT: {
        const int dir = select->state == STATE_LEFT ? -1 : 1;
        // Cleared before the callback runs, so the callback finds the selector idle; dir had to be
        // worked out first.
        select->state = 0;
        OBJ_SET_DIRTY(obj);
        if (select->ValueCB)
            select->ValueCB(obj, dir, select->cb_data);
        return 1;
    }
    case STATE_MIDDLE:
        select->state = 0;
        OBJ_SET_DIRTY(obj);
        if (select->SelectCB)
            select->SelectCB(obj, select->cb_data);
        return 1;
    // Not reached in normal use: presses are stored only in an idle state, so two held bits never
    // combine, and bit 7 was handled above.
    default:
        tfp_printf("Error: Should not get here\n");
        return 0;
    }
}

void GUI_TextSelectEnable(guiTextSelect_t *select, u8 state)
{
    // Kept for comparison, so repeating the same setting causes no redraw.
    const u8 old = select->enable;
    if (state)
        select->enable |= SEL_ENABLED;
    else
        select->enable &= (u8)~SEL_ENABLED;
    if (old != select->enable)
        OBJ_SET_DIRTY(&select->header);
}

u8 GUI_IsTextSelectEnabled(guiTextSelect_t *select)
{
    return (select->enable & SEL_ENABLED) ? 1 : 0;
}

// Does not install a callback: a selector created without select_cb still ignores the middle. The
// object is marked dirty only when the strip differs, which it does not for types with a single
// strip.
void GUI_TextSelectEnablePress(guiTextSelect_t *select, u8 state)
{
    if (state)
        select->enable |= SEL_PRESS_ENABLED;
    else
        select->enable &= (u8)~SEL_PRESS_ENABLED;
    const struct ImageMap *strip = middle_strip(select->type, state != 0);
    if (strip != select->button) {
        select->button = strip;
        OBJ_SET_DIRTY(&select->header);
    }
}

// Floor division, so that negative values round the same way as positive ones.
static s32 floor_div(s32 n, s32 d)
{
    // C++ division truncates towards zero: -6 / 5 gives -1, and the correction makes it -2. The
    // divisor must not be zero.
    s32 q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0)))
        q--;
    return q;
}

// A dir beyond 1 or -1 uses longstep: 50 with dir 2 and longstep 20 becomes 70. A dir of 0 takes
// no step but still clamps and rounds, so changed can be set then too; changed may be null.
int GUI_TextSelectHelper(int value, int min, int max, int dir, int shortstep, int longstep, int *changed)
{
    const int old = value;
    if (dir > 0 && value < max)
        value += dir > 1 ? longstep : shortstep;
    else if (dir < 0 && value > min)
        value -= dir < -1 ? longstep : shortstep;

    // A value that had to be clamped is not rounded. Otherwise it goes to the nearest multiple of
    // shortstep: with 5, 57 becomes 55 and 58 becomes 60, while -7 becomes -5 and -8 becomes -10.
    if (value > max)
        value = max;
    else if (value < min)
        value = min;
    else if (shortstep > 1)
        value = floor_div(value + shortstep / 2, shortstep) * shortstep;
    if (changed)
        *changed = value != old;
    return value;
}

void GUI_HandleInput(int source, int value)
{
    if (!objSELECTED || objSELECTED->Type != TextSelect)
        return;
    guiTextSelect_t *select = (guiTextSelect_t *)objSELECTED;
    // Selectors made with GUI_CreateTextSelect have no such callback, so moved inputs leave them
    // untouched.
    if (!select->InputValueCB)
        return;
    select->InputValueCB(objSELECTED, source, value, select->cb_data);
    OBJ_SET_DIRTY(objSELECTED);
}

// ---------------------------------------------------------------- descriptor
static void textselect_draw(guiObject_t *obj)
{
    // The cast relies on the header being the first member of guiTextSelect.
    GUI_DrawTextSelect((guiTextSelect_t *)obj);
}

// Left, right and enter press the matching part of the selector; always used.
static u8 textselect_button(guiObject_t *obj, u32 buttons, s8 press_type)
{
    GUI_PressTextSelect((guiTextSelect_t *)obj, buttons, press_type);
    return 1;
}

static u8 textselect_touch(guiObject_t *obj, struct touch *coords, s8 press_type)
{
    return GUI_TouchTextSelect((guiTextSelect_t *)obj, coords, press_type);
}

static void textselect_text(guiObject_t *obj, char *buf, int len)
{
    guiTextSelect_t *select = (guiTextSelect_t *)obj;
    gui_copy_text(buf, len, select->ValueCB ? select->ValueCB(obj, 0, select->cb_data) : nullptr);
}

static bool textselect_disabled(guiObject_t *obj)
{
    // Looks at the arrows only; the middle press may still work when this returns true.
    return !GUI_IsTextSelectEnabled((guiTextSelect_t *)obj);
}

// Designated initialisers must follow the order in which guiWidget declares its members.
constexpr guiWidget gui_textselect_widget = {
    .kind = "textselect",
    .draw = textselect_draw,
    .button = textselect_button,
    .touchable = nullptr,
    .touch = textselect_touch,
    .remove = nullptr,
    .text = textselect_text,
    .disabled = textselect_disabled,
    .covers_screen = false,
};
