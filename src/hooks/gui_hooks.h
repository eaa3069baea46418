#ifndef GUI_HOOKS_H
#define GUI_HOOKS_H
// Interfaces of other modules that the GUI toolkit calls and that are not
// built yet: the drawing and text layer, the button chain, the key click
// and the INI reader. Each has a weak neutral stand-in in gui_hooks.cpp that
// the real module replaces when it is linked.

#include <cstdint>

#include "common.h"
#include "target.h"

// ---------------------------------------------------------------- drawing (screen)
void LCD_Clear(unsigned int color);
void LCD_DrawFastVLine(int16_t x, int16_t y, int16_t h, uint16_t color);
void LCD_DrawFastHLine(u16 x, u16 y, u16 w, u16 color);
void LCD_DrawLine(u16 x0, u16 y0, u16 x1, u16 y1, u16 color);
void LCD_DrawRect(u16 x, u16 y, u16 w, u16 h, u16 color);
void LCD_FillRect(u16 x, u16 y, u16 w, u16 h, u16 color);
void LCD_FillRoundRect(u16 x, u16 y, u16 w, u16 h, u16 r, u16 color);
u8 LCD_ImageIsTransparent(const char *file);
u8 LCD_ImageDimensions(const char *file, u16 *w, u16 *h);
void LCD_DrawWindowedImageFromFile(u16 x, u16 y, const char *file, s16 w, s16 h, u16 x_off, u16 y_off);

// ---------------------------------------------------------------- text (screen)
u8 FONT_GetFromString(const char *value);
u8 LCD_SetFont(unsigned int idx);
u8 LCD_GetFont(void);
void LCD_SetFontColor(u16 color);
void LCD_PrintStringXY(unsigned int x, unsigned int y, const char *str);
void LCD_GetCharDimensions(u32 c, u16 *width, u16 *height);
void LCD_GetStringDimensions(const u8 *str, u16 *width, u16 *height);

// ---------------------------------------------------------------- buttons (control)
enum ButtonFlags {
    BUTTON_PRESS = 0x01,
    BUTTON_RELEASE = 0x02,
    BUTTON_LONGPRESS = 0x04,
    BUTTON_REPEAT = 0x20,
    BUTTON_HAD_LONGPRESS = 0x40,
    BUTTON_PRIORITY = 0x80,
};

struct buttonAction {
    u32 button;
    u8 flags;
    u32 (*callback)(u32 button, u32 flags, void *data);
    void *data;
    struct buttonAction *next;
};
typedef struct buttonAction buttonAction_t;

u8 BUTTON_RegisterCallback(buttonAction_t *action, u32 button, u8 flags,
                           u32 (*callback)(u32 button, u32 flags, void *data), void *data);
void BUTTON_UnregisterCallback(buttonAction_t *action);
void exec_callbacks(u32 buttons, u32 flags);

// ---------------------------------------------------------------- sound (services)
enum Music {
    MUSIC_STARTUP = 0,
    MUSIC_SHUTDOWN,
    MUSIC_VOLUME,
    MUSIC_ALARM1,
    MUSIC_ALARM2,
    MUSIC_ALARM3,
    MUSIC_ALARM4,
    MUSIC_BATT_ALARM,
    MUSIC_DONE_BINDING,
    MUSIC_TIMER_WARNING,
    MUSIC_KEY_PRESSING,
    MUSIC_SAVING,
    MUSIC_MAXLEN,
    MUSIC_TELEMALARM1,
};
void MUSIC_Play(enum Music music);

// ---------------------------------------------------------------- INI reader (config)
int CONFIG_IniParse(const char *filename,
                    int (*handler)(void *user, const char *section, const char *name, const char *value),
                    void *user);

#endif
