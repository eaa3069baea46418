#ifndef GUI_IMAGE_H
#define GUI_IMAGE_H
// Images: a window of an image file, optionally pressable.

#include "gui/gui.h"

struct guiImage {
    struct guiHeader header;
    const char *file;
    u16 x_off;
    u16 y_off;
    u32 crc;
    guiPressCallback callback;
    const void *cb_data;
};
typedef struct guiImage guiImage_t;
GUI_CHECK_WIDGET(guiImage_t);

// Creates an image showing a window of a file; selectable when CallBack is given.
guiObject_t *GUI_CreateImageOffset(guiImage_t *image, u16 x, u16 y, u16 width, u16 height,
                                   u16 x_off, u16 y_off, const char *file,
                                   guiPressCallback CallBack, const void *cb_data);
#define GUI_CreateImage(image, x, y, w, h, file) \
    GUI_CreateImageOffset(image, x, y, w, h, 0, 0, file, NULL, NULL)
// Draws the image window.
void GUI_DrawImage(guiImage_t *image);
// Calls the image's press callback; returns 1.
u8 GUI_TouchImage(guiImage_t *image, struct touch *coords, s8 press_type);
// Shows another image in the same box.
void GUI_ChangeImage(guiImage_t *image, const char *file, u16 x_off, u16 y_off);
// Shows another image; the box takes its size.
void GUI_ReplaceImage(guiImage_t *image, const char *file, u16 x_off, u16 y_off);

#endif
