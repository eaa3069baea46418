#ifndef GUI_XYGRAPH_H
#define GUI_XYGRAPH_H
// XY graphs: a function plotted over a range, with grid, axes and marked points.

#include "gui/gui.h"

struct guiXYGraph {
    struct guiHeader header;
    s16 min_x;
    s16 min_y;
    s16 max_x;
    s16 max_y;
    u16 grid_x;
    u16 grid_y;
    s32 (*CallBack)(s32 xval, void *data);
    u8 (*point_cb)(s32 *x, s32 *y, u8 pos, void *data);
    u8 (*touch_cb)(s32 xval, s32 yval, void *data);
    void *cb_data;
};
typedef struct guiXYGraph guiXYGraph_t;
GUI_CHECK_WIDGET(guiXYGraph_t);

// Creates a plot of CallBack over min_x..max_x with grid, axes and points.
guiObject_t *GUI_CreateXYGraph(guiXYGraph_t *graph, u16 x, u16 y, u16 width, u16 height,
                               s16 min_x, s16 min_y, s16 max_x, s16 max_y, u16 grid_x, u16 grid_y,
                               s32 (*CallBack)(s32 xval, void *data),
                               u8 (*point_cb)(s32 *x, s32 *y, u8 pos, void *data),
                               u8 (*touch_cb)(s32 xval, s32 yval, void *data), void *cb_data);
// Draws background, grid, axes, curve, points and outline.
void GUI_DrawXYGraph(guiXYGraph_t *graph);
// Converts a touched point to values and hands them to touch_cb.
u8 GUI_TouchXYGraph(guiXYGraph_t *graph, struct touch *coords, u8 long_press);

#endif
