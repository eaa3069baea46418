// Images: a window of an image file, optionally pressable.
#include <cstring>

#include "gui/image.h"

#include "gui/gui_private.h"
#include "misc.h"

// Shows a window of an image file, starting at x_off and y_off, as a widget that can also be
// pressed. Creation fills the caller's record and links it into the object list; the object system
// then draws it, touches it and reads its text through the descriptor at the end. Later changes
// share one routine, which ignores identical requests and otherwise updates the record and marks
// it dirty for redrawing. The record holds the file name's pointer, not a copy, plus a checksum of
// its characters, so a name rewritten in the same buffer still counts as a change.
static u32 name_crc(const char *file)
{
    return file ? Crc(file, (u32)strlen(file)) : 0;
}

static void set_transparency(guiImage_t *image)
{
    if (image->file && LCD_ImageIsTransparent(image->file))
        image->header.flags |= OBJFLAG_TRANSPARENT;
    else
        image->header.flags &= (u8)~OBJFLAG_TRANSPARENT;
}

guiObject_t *GUI_CreateImageOffset(guiImage_t *image, u16 x, u16 y, u16 width, u16 height,
                                   u16 x_off, u16 y_off, const char *file,
                                   guiPressCallback CallBack, const void *cb_data)
{
    guiObject_t *obj = &image->header;
    // Also zeroes the flags and the next link, so a record still in the list must be removed
    // first, or the objects after it are cut off.
    memset(image, 0, sizeof(*image));
    image->file = file;
    image->x_off = x_off;
    image->y_off = y_off;
    image->callback = CallBack;
    image->cb_data = cb_data;
    image->crc = name_crc(file);
    obj->box = {x, y, width, height};
    obj->Type = Image;
    set_transparency(image);
    if (CallBack)
        obj->flags |= OBJFLAG_SELECTABLE;
    connect_object(obj);
    return obj;
}

void GUI_DrawImage(guiImage_t *image)
{
    const struct guiBox *b = &image->header.box;
    if (!image->file)
        return;
    LCD_DrawWindowedImageFromFile(b->x, b->y, image->file, (s16)b->width, (s16)b->height, image->x_off,
                                  image->y_off);
}

u8 GUI_TouchImage(guiImage_t *image, struct touch *coords, s8 press_type)
{
    (void)coords;
    if (image->callback)
        image->callback(&image->header, press_type, image->cb_data);
    return 1;
}

static void change_image(guiImage_t *image, const char *file, u16 x_off, u16 y_off, bool replace)
{
    const u32 crc = name_crc(file);
    if (image->file == file && image->crc == crc && image->x_off == x_off && image->y_off == y_off)
        return;
    struct guiBox *b = &image->header.box;
    if (replace) {
        u16 w = 0, h = 0;
        // No file, or one whose size can't be read, shrinks the box to 0 by 0, and the strip below
        // then covers the whole old area.
        if (!file || !LCD_ImageDimensions(file, &w, &h))
            w = h = 0;
        // Restore what the smaller image no longer covers: the strip below, then the strip to the right.
        if (h < b->height)
            GUI_DrawBackground(b->x, (u16)(b->y + h), b->width, (u16)(b->height - h));
        // Going from 64x48 to 40x30, the first strip is 64x18 at y + 30 and this one 24x30 at x +
        // 40, so they don't overlap.
        if (w < b->width)
            GUI_DrawBackground((u16)(b->x + w), b->y, (u16)(b->width - w), h < b->height ? h : b->height);
        // The old size is needed by both strips above, so the box changes only now.
        b->width = w;
        b->height = h;
    }
    image->file = file;
    image->crc = crc;
    image->x_off = x_off;
    image->y_off = y_off;
    // Reads image->file, so it must follow the assignment above.
    set_transparency(image);
    OBJ_SET_DIRTY(&image->header);
}

void GUI_ChangeImage(guiImage_t *image, const char *file, u16 x_off, u16 y_off)
{
    change_image(image, file, x_off, y_off, false);
}

void GUI_ReplaceImage(guiImage_t *image, const char *file, u16 x_off, u16 y_off)
{
    change_image(image, file, x_off, y_off, true);
}

// ---------------------------------------------------------------- descriptor
static void image_draw(guiObject_t *obj)
{
    GUI_DrawImage((guiImage_t *)obj);
}

// Only an image with a press callback takes touches.
static bool image_touchable(guiObject_t *obj)
{
    return ((guiImage_t *)obj)->callback != nullptr;
}

static u8 image_touch(guiObject_t *obj, struct touch *coords, s8 press_type)
{
    return GUI_TouchImage((guiImage_t *)obj, coords, press_type);
}

// The file name and the window's x offset: "media/icons.pbm@32".
static void image_text(guiObject_t *obj, char *buf, int len)
{
    guiImage_t *image = (guiImage_t *)obj;
    if (image->file)
        tfp_snprintf(buf, (u32)len, "%s@%d", image->file, image->x_off);
}

constexpr guiWidget gui_image_widget = {
    .kind = "image",
    .draw = image_draw,
    .button = gui_enter_presses,
    .touchable = image_touchable,
    .touch = image_touch,
    .remove = nullptr,
    .text = image_text,
    .disabled = nullptr,
    .covers_screen = false,
};
