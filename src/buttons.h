#ifndef BUTTONS_H
#define BUTTONS_H
// Button events: press, long press (repeated while held) and release, handed to
// the first interested handler of a chain of registrations.

#include "common.h"

enum ButtonFlags {
    BUTTON_PRESS = 0x01,
    BUTTON_RELEASE = 0x02,
    BUTTON_LONGPRESS = 0x04,        // after 500 ms held, then every 100 ms
    BUTTON_REPEAT = 0x20,           // defined, never sent: the repeat is the long press
    BUTTON_HAD_LONGPRESS = 0x40,    // added to a release that followed long presses
    BUTTON_PRIORITY = 0x80,         // registration option: head of the chain
};

#define BUTTON_LONGPRESS_DELAY_MS 500
#define BUTTON_REPEAT_MS 100
#define BUTTON_NAVIGATION_MASK 0x3f00   // buttons 9..14

typedef u32 (*ButtonCallback)(u32 buttons, u32 flags, void *data);

typedef struct buttonAction {
    u32 button;                 // buttons wanted (bit b-1 for button b); 0xFFFFFFFF = all
    u8 flags;                   // events wanted, plus BUTTON_PRIORITY
    ButtonCallback callback;    // non-zero result = event consumed
    void *data;
    struct buttonAction *next;
} buttonAction_t;

// (Re)registers action at the head (BUTTON_PRIORITY) or the tail of the chain; returns 1.
u8 BUTTON_RegisterCallback(buttonAction_t *action, u32 button, u32 flags, ButtonCallback callback, void *data);
// Unlinks action from the chain if it is there.
void BUTTON_UnregisterCallback(buttonAction_t *action);
// Turns the current button state into events; called on every event-loop pass.
void BUTTON_Handler(void);
// Stops long-press events until the buttons of the current hold are released.
void BUTTON_InterruptLongPress(void);
// Forgets every registration and the hold state (start-up and tests).
void BUTTON_Reset(void);

#endif
