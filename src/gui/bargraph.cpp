// Bar graphs (a bar growing right or up) and trim markers on a scale.
#include <cstring>

#include "gui/bargraph.h"

#include "gui/gui_private.h"
#include "misc.h"

// Shows a callback's value as a filled bar or as a marker on a scale with seven ticks. Creation
// stores the range, direction and callback and links the object into the list; after that the
// object system reaches the drawing and text code through the descriptor at the end. Each drawing
// asks the callback again, clamps the answer to the range and picks the colour by comparing it
// with the middle of the range.
#define MARKER_SIZE 7

guiObject_t *GUI_CreateBarGraph(guiBarGraph_t *graph, u16 x, u16 y, u16 width, u16 height, s16 min, s16 max,
                                u8 direction, s32 (*CallBack)(void *data), void *cb_data)
{
    guiObject_t *obj = &graph->header;
    // Zeroing must come before connect_object, which sets the flags and the list link in this same
    // memory.
    memset(graph, 0, sizeof(*graph));
    obj->box = {x, y, width, height};
    obj->Type = BarGraph;
    connect_object(obj);
    graph->min = min;
    graph->max = max;
    graph->direction = direction;
    graph->CallBack = CallBack;
    graph->cb_data = cb_data;
    return obj;
}

// Empties part of a bar or scale: its background colour, or the background image.
static void clear_area(int x, int y, int w, int h, u16 color, bool transparent)
{
    // A full bar leaves a remainder of 0, and a negative size would become a huge one in the u16
    // casts.
    if (w <= 0 || h <= 0)
        return;
    if (transparent)
        GUI_DrawBackground((u16)x, (u16)y, (u16)w, (u16)h);
    else
        LCD_FillRect((u16)x, (u16)y, (u16)w, (u16)h, color);
}

static void fill(int x, int y, int w, int h, u16 color)
{
    if (w > 0 && h > 0)
        LCD_FillRect((u16)x, (u16)y, (u16)w, (u16)h, color);
}

// (value - min) * span / (max - min); a range without width gives 0.
static int scale(s32 value, s32 min, s32 max, int span)
{
    // With range -100..100, value 50 and span 98 this is 150 * 98 / 200 = 73; the maximum gives
    // the full span.
    return max > min ? (int)((value - min) * span / (max - min)) : 0;
}

// The callback's value clamped to the range (0 without a callback).
static s32 shown_value(guiBarGraph_t *graph)
{
    s32 value = graph->CallBack ? graph->CallBack(graph->cb_data) : 0;
    if (value > graph->max)
        value = graph->max;
    // Tested last, so min wins if the range is reversed.
    if (value < graph->min)
        value = graph->min;
    return value;
}

void GUI_DrawBarGraph(guiBarGraph_t *graph)
{
    const struct guiBox *b = &graph->header.box;
    const bool is_bar = graph->direction == BAR_HORIZONTAL || graph->direction == BAR_VERTICAL;
    const struct disp_bargraph *d = is_bar ? &Display.bargraph : &Display.trim;
    const bool transparent = (Display.flags & (is_bar ? BAR_TRANSPARENT : TRIM_TRANSPARENT)) != 0;

    LCD_DrawRect(b->x, b->y, b->width, b->height, d->outline_color);
    const s32 value = shown_value(graph);
    // Integer division rounds toward zero: range 0..5 has its middle at 2, so the value 2 gets the
    // zero colour.
    const s32 center = (graph->min + graph->max) / 2;
    const u16 color = value > center ? d->fg_color_pos : value < center ? d->fg_color_neg : d->fg_color_zero;

    const int x = b->x + 1, y = b->y + 1, w = b->width - 2, h = b->height - 2;
    if (w <= 0 || h <= 0)
        return;
    static const int tick_num[7] = {2, 3, 2, 4, 2, 3, 2};   // tick lengths in quarters of the area

    switch (graph->direction) {
    case BAR_HORIZONTAL: {
        const int f = scale(value, graph->min, graph->max, w);
        fill(x, y, f, h, color);
        // The two parts meet at x + f and together cover the area, so nothing of a longer earlier
        // bar remains.
        clear_area(x + f, y, w - f, h, d->bg_color, transparent);
        break;
    }
    case BAR_VERTICAL: {
        const int f = scale(value, graph->min, graph->max, h);
        // Grows from the bottom edge: with h = 50 and f = 20 the rows y + 30 to y + 49 are filled.
        fill(x, y + h - f, w, f, color);
        clear_area(x, y, w, h - f, d->bg_color, transparent);
        break;
    }
    case TRIM_HORIZONTAL:
    case TRIM_INVHORIZONTAL: {
        clear_area(x, y, w, h, d->bg_color, transparent);
        const int p = (graph->max > graph->min ? (w - MARKER_SIZE) * (value - graph->min) / (graph->max - graph->min) : 0) + 3;
        const int centre = graph->direction == TRIM_HORIZONTAL ? x + p : x + w - p;
        fill(centre - 4, y + 1, MARKER_SIZE, h - 2, color);
        // The ticks are drawn after the marker so that they stay visible across it. With h = 20
        // their lengths are 10, 15, 10, 20, 10, 15 and 10.
        for (int k = 1; k <= 7; k++) {
            const int len = h * tick_num[k - 1] / 4;
            LCD_DrawFastVLine((int16_t)(x + w * k / 8), (int16_t)(y + (h - len) / 2), (int16_t)len, d->outline_color);
        }
        break;
    }
    case TRIM_VERTICAL: {
        clear_area(x, y, w, h, d->bg_color, transparent);
        const int p = (graph->max > graph->min ? (h - MARKER_SIZE) * (value - graph->min) / (graph->max - graph->min) : 0) + 3;
        // p counts up from the bottom. With h = 57 the minimum (p = 3) puts the marker on rows y +
        // 50 to y + 56, the maximum (p = 53) on y to y + 6.
        fill(x + 1, y + h - p - 4, w - 2, MARKER_SIZE, color);
        for (int k = 1; k <= 7; k++) {
            const int len = w * tick_num[k - 1] / 4;
            LCD_DrawFastHLine((u16)(x + (w - len) / 2), (u16)(y + h * k / 8), (u16)len, d->outline_color);
        }
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------- descriptor
static void bargraph_draw(guiObject_t *obj)
{
    GUI_DrawBarGraph((guiBarGraph_t *)obj);
}

static void bargraph_text(guiObject_t *obj, char *buf, int len)
{
    tfp_snprintf(buf, (u32)len, "%d", (int)shown_value((guiBarGraph_t *)obj));
}

constexpr guiWidget gui_bargraph_widget = {
    .kind = "bargraph",
    .draw = bargraph_draw,
    .button = nullptr,
    .touchable = nullptr,
    .touch = nullptr,
    .remove = nullptr,
    .text = bargraph_text,
    .disabled = nullptr,
    .covers_screen = false,
};
