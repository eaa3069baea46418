#ifndef GUI_BARGRAPH_H
#define GUI_BARGRAPH_H
// Bar graphs (a bar growing right or up) and trim markers on a scale.

#include "gui/gui.h"

enum BarGraphDirection {
    BAR_HORIZONTAL = 0,
    BAR_VERTICAL = 1,
    TRIM_HORIZONTAL = 2,
    TRIM_INVHORIZONTAL = 3,
    TRIM_VERTICAL = 4,
};

struct guiBarGraph {
    struct guiHeader header;
    s16 min;
    s16 max;
    u8 direction;
    s32 (*CallBack)(void *data);
    void *cb_data;
};
typedef struct guiBarGraph guiBarGraph_t;
GUI_CHECK_WIDGET(guiBarGraph_t);

// Creates a bar or trim-marker graph of CallBack's value between min and max.
guiObject_t *GUI_CreateBarGraph(guiBarGraph_t *graph, u16 x, u16 y, u16 width, u16 height, s16 min, s16 max,
                                u8 direction, s32 (*CallBack)(void *data), void *cb_data);
// Draws the bar or marker for the callback's current value.
void GUI_DrawBarGraph(guiBarGraph_t *graph);

#endif
