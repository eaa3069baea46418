// XY graphs: a function plotted over a range, with grid, axes and marked points.
#include <cstring>

#include "gui/xygraph.h"

#include "gui/gui_private.h"

// Plots a callback's values over a fixed range inside a box and turns touches on that box back
// into values. Creation fills the caller's guiXYGraph_t and hands it to connect_object; the widget
// table at the end leads to drawing and touch through wrappers that cast the generic object back
// to the graph. Drawing paints in layers, each over the one before: background, grid, axes, curve,
// points, outline. The curve and the touch code use opposite mappings that both count max - min +
// 1 values, so a change to one needs the matching change in the other.
#define POINT_HALF 2

guiObject_t *GUI_CreateXYGraph(guiXYGraph_t *graph, u16 x, u16 y, u16 width, u16 height,
                               s16 min_x, s16 min_y, s16 max_x, s16 max_y, u16 grid_x, u16 grid_y,
                               s32 (*CallBack)(s32 xval, void *data),
                               u8 (*point_cb)(s32 *x, s32 *y, u8 pos, void *data),
                               u8 (*touch_cb)(s32 xval, s32 yval, void *data), void *cb_data)
{
    guiObject_t *obj = &graph->header;
    // Wipes the header as well as the graph fields, so it has to come before box and Type are set.
    memset(graph, 0, sizeof(*graph));
    obj->box = {x, y, width, height};
    obj->Type = XYGraph;
    connect_object(obj);
    graph->min_x = min_x;
    graph->min_y = min_y;
    graph->max_x = max_x;
    graph->max_y = max_y;
    graph->grid_x = grid_x;
    graph->grid_y = grid_y;
    graph->CallBack = CallBack;
    graph->point_cb = point_cb;
    graph->touch_cb = touch_cb;
    graph->cb_data = cb_data;
    return obj;
}

void GUI_DrawXYGraph(guiXYGraph_t *graph)
{
    const struct guiBox *b = &graph->header.box;
    const struct disp_xygraph *d = &Display.xygraph;
    const s32 x = b->x, y = b->y, w = b->width, h = b->height;
    // Both ends of the range count: -100..100 has 201 values.
    const s32 X = graph->max_x - graph->min_x + 1;
    const s32 Y = graph->max_y - graph->min_y + 1;
    // X, Y and w are divisors below. A range with max equal to min still counts one value and is
    // drawn; a reversed range draws nothing, not even the background.
    if (w == 0 || h == 0 || X <= 0 || Y <= 0)
        return;

    LCD_FillRect(b->x, b->y, b->width, b->height, d->bg_color);
    // A step of 0 means no grid lines; without this test the loop would never advance.
    if (graph->grid_x) {
        // Lines are counted from min_x, not from zero: -100..100 with a step of 30 gives -70, -40,
        // -10, 20, 50 and 80. Both borders stay free.
        for (s32 v = graph->min_x + graph->grid_x; v < graph->max_x; v += graph->grid_x) {
            // Zero is left to the axis: reaching v == 0 here means min_x < 0 < max_x, which is the
            // condition for drawing it.
            if (v != 0)
                LCD_DrawFastVLine((int16_t)(x + (v - graph->min_x) * w / X), (int16_t)y, (int16_t)h, d->grid_color);
        }
    }
    if (graph->grid_y) {
        for (s32 v = graph->min_y + graph->grid_y; v < graph->max_y; v += graph->grid_y) {
            if (v != 0)
                LCD_DrawFastHLine((u16)x, (u16)(y + h - (v - graph->min_y) * h / Y), (u16)w, d->grid_color);
        }
    }
    // The axes use the range without the + 1 of the grid and the curve.
    if (graph->min_x < 0 && graph->max_x > 0)
        LCD_DrawFastVLine((int16_t)(x + w * (-graph->min_x) / (graph->max_x - graph->min_x)), (int16_t)y,
                          (int16_t)h, d->axis_color);
    // Zero must lie strictly inside the range, which also keeps the divisor max_y - min_y above
    // zero.
    if (graph->min_y < 0 && graph->max_y > 0)
        LCD_DrawFastHLine((u16)x, (u16)(y + h - h * (-graph->min_y) / (graph->max_y - graph->min_y)), (u16)w,
                          d->axis_color);

    if (graph->CallBack) {
        LCD_DrawStart((unsigned)x, (unsigned)y, (unsigned)(x + w - 1), (unsigned)(y + h - 1), DRAW_NWSE);
        s32 last_y = 0;
        for (s32 i = 0; i < w; i++) {
            // Spreads the X values over w columns. With -100..100 on 100 columns, column 0 asks
            // for -100, column 50 for 0 and column 99 for 98.
            const s32 v = graph->min_x + X * i / w;
            // Held in 64 bits so that a large callback result does not overflow when multiplied by
            // h.
            const s64 r = graph->CallBack(v, graph->cb_data);
            const s32 sy = (s32)(y + h - (r - graph->min_y) * h / Y - 1);
            // Column 0 has no predecessor and just sets last_y, so a box one pixel wide shows no
            // curve.
            if (i > 0)
                LCD_DrawLine((u16)(x + i - 1), (u16)last_y, (u16)(x + i), (u16)sy, d->fg_color);
            last_y = sy;
        }
        LCD_DrawStop();
    }

    if (graph->point_cb) {
        s32 px, py;
        // pos is a u8, so the limit of 256 stops the index from wrapping to 0 and repeating points
        // when the callback never returns 0.
        for (int idx = 0; idx < 256 && graph->point_cb(&px, &py, (u8)idx, graph->cb_data); idx++) {
            const s64 sx = x + (s64)(px - graph->min_x) * w / X;
            const s64 sy = y + h - (s64)(py - graph->min_y) * h / Y;
            s64 x0 = sx - POINT_HALF, y0 = sy - POINT_HALF, x1 = sx + POINT_HALF, y1 = sy + POINT_HALF;
            // Clips the 5 by 5 square to the box. A point at min_x, min_y has its centre at column
            // x and row y + h, which leaves 3 columns and 2 rows.
            if (x0 < x) x0 = x;
            if (y0 < y) y0 = y;
            if (x1 > x + w - 1) x1 = x + w - 1;
            if (y1 > y + h - 1) y1 = y + h - 1;
            // A square wholly outside the box ends up with its edges crossed and is skipped; the
            // unsigned sizes would otherwise wrap.
            if (x1 >= x0 && y1 >= y0)
                LCD_FillRect((u16)x0, (u16)y0, (u16)(x1 - x0 + 1), (u16)(y1 - y0 + 1), d->point_color);
        }
    }
    if (d->outline_color != d->bg_color)
        LCD_DrawRect(b->x, b->y, b->width, b->height, d->outline_color);
}

u8 GUI_TouchXYGraph(guiXYGraph_t *graph, struct touch *coords, u8 long_press)
{
    (void)long_press;
    if (!graph->touch_cb)
        return 1;
    const struct guiBox *b = &graph->header.box;
    if (b->width == 0 || b->height == 0)
        return 1;
    // Reverses the curve's column mapping. Offset 50 in a box 100 wide over -100..100 gives 50 *
    // 201 / 100 = 100, so xval is 0. An offset inside the box cannot go past max_x.
    const s32 xval = graph->min_x + (coords->x - b->x) * (graph->max_x - graph->min_x + 1) / b->width;
    // Screen rows grow downwards, so the row is counted up from the bottom; the - 1 makes the
    // lowest row yield min_y.
    const s32 yval = (b->y + b->height - coords->y - 1) * (graph->max_y - graph->min_y + 1) / b->height + graph->min_y;
    // The callback's result decides just whether the graph is marked dirty; the return value is 1
    // either way.
    if (graph->touch_cb(xval, yval, graph->cb_data))
        OBJ_SET_DIRTY(&graph->header);
    return 1;
}

// ---------------------------------------------------------------- descriptor
static void xygraph_draw(guiObject_t *obj)
{
    // The cast relies on header being the first member of guiXYGraph.
    GUI_DrawXYGraph((guiXYGraph_t *)obj);
}

// Only a graph with a touch callback takes touches.
static bool xygraph_touchable(guiObject_t *obj)
{
    return ((guiXYGraph_t *)obj)->touch_cb != nullptr;
}

// Presses and long presses (the finger dragging) pick values; the release picks nothing.
static u8 xygraph_touch(guiObject_t *obj, struct touch *coords, s8 press_type)
{
    return press_type >= 0 ? GUI_TouchXYGraph((guiXYGraph_t *)obj, coords, press_type == 1) : 0;
}

constexpr guiWidget gui_xygraph_widget = {
    .kind = "xygraph",
    .draw = xygraph_draw,
    .button = nullptr,
    .touchable = xygraph_touchable,
    .touch = xygraph_touch,
    .remove = nullptr,
    .text = nullptr,
    .disabled = nullptr,
    .covers_screen = false,
};
