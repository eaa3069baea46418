// Weak stand-ins for the modules the GUI toolkit calls before they are built.
// Drawing, text and sound do nothing; the INI reader finds no file. The button
// chain is kept minimal but real (register, unregister, deliver with the
// release going back to the handler that took the press), so that the
// toolkit's dispatchers can be driven until the button module replaces it.
#include "hooks/gui_hooks.h"

#define WEAK __attribute__((weak))

WEAK void LCD_ForceUpdate(void) {}

WEAK void LCD_Clear(unsigned int) {}
WEAK void LCD_DrawFastVLine(int16_t, int16_t, int16_t, uint16_t) {}
WEAK void LCD_DrawFastHLine(u16, u16, u16, u16) {}
WEAK void LCD_DrawLine(u16, u16, u16, u16, u16) {}
WEAK void LCD_DrawRect(u16, u16, u16, u16, u16) {}
WEAK void LCD_FillRect(u16, u16, u16, u16, u16) {}
WEAK void LCD_FillRoundRect(u16, u16, u16, u16, u16, u16) {}
WEAK u8 LCD_ImageIsTransparent(const char *) { return 0; }
WEAK u8 LCD_ImageDimensions(const char *, u16 *w, u16 *h)
{
    *w = 0;
    *h = 0;
    return 0;
}
WEAK void LCD_DrawWindowedImageFromFile(u16, u16, const char *, s16, s16, u16, u16) {}

WEAK u8 FONT_GetFromString(const char *) { return 0; }
WEAK u8 LCD_SetFont(unsigned int) { return 0; }
WEAK u8 LCD_GetFont(void) { return 0; }
WEAK void LCD_SetFontColor(u16) {}
WEAK void LCD_PrintStringXY(unsigned int, unsigned int, const char *) {}
WEAK void LCD_GetCharDimensions(u32, u16 *width, u16 *height)
{
    *width = 0;
    *height = 0;
}
WEAK void LCD_GetStringDimensions(const u8 *, u16 *width, u16 *height)
{
    *width = 0;
    *height = 0;
}

WEAK void MUSIC_Play(enum Music) {}

WEAK int CONFIG_IniParse(const char *, int (*)(void *, const char *, const char *, const char *), void *)
{
    return -1;
}

// ---------------------------------------------------------------- button chain
static buttonAction_t *chain_head;
static buttonAction_t *chain_pressed;

WEAK void BUTTON_UnregisterCallback(buttonAction_t *action)
{
    for (buttonAction_t **p = &chain_head; *p; p = &(*p)->next) {
        if (*p == action) {
            *p = action->next;
            break;
        }
    }
    if (chain_pressed == action)
        chain_pressed = nullptr;
}

WEAK u8 BUTTON_RegisterCallback(buttonAction_t *action, u32 button, u8 flags,
                                u32 (*callback)(u32, u32, void *), void *data)
{
    BUTTON_UnregisterCallback(action);
    action->button = button;
    action->flags = flags;
    action->callback = callback;
    action->data = data;
    action->next = nullptr;
    if (flags & BUTTON_PRIORITY) {
        action->next = chain_head;
        chain_head = action;
    } else {
        buttonAction_t **p = &chain_head;
        while (*p)
            p = &(*p)->next;
        *p = action;
    }
    return 1;
}

WEAK void exec_callbacks(u32 buttons, u32 flags)
{
    for (buttonAction_t *a = chain_head; a; a = a->next) {
        bool wanted = (a->button & buttons) && (a->flags & flags) &&
                      (!(flags & BUTTON_RELEASE) || a == chain_pressed);
        if (wanted && a->callback(buttons, flags, a->data)) {
            chain_pressed = (flags & BUTTON_RELEASE) ? nullptr : a;
            return;
        }
    }
}
