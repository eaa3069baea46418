// Button handling: edges and hold times of the button mask become press,
// long-press and release events for a chain of registered handlers.
#include "buttons.h"

#include "autodimmer.h"
#include "misc.h"
#include "target.h"
#include "integer_only.h"

// ---------------------------------------------------------------- module state
static buttonAction_t *buttonHEAD;
static buttonAction_t *buttonPressed;   // handler that consumed the last press or long press
// Set by BUTTON_InterruptLongPress; the next handled press or any release clears it.
static u8 interrupt_longpress;

static u32 last_buttons;
static u32 last_buttons_pressed;
// Clock time after which the next long-press event is due.
static u32 long_press_at;
// Set once a long press has been sent in this hold. Until a release clears it, further presses are
// not reported, and that release carries BUTTON_HAD_LONGPRESS.
static u8 longpress_release;

// ---------------------------------------------------------------- private helpers
static void unlink(buttonAction_t *action)
{
    // p points at the link rather than the entry, so the head is removed in the same way as an
    // entry further down.
    for (buttonAction_t **p = &buttonHEAD; *p; p = &(*p)->next) {
        if (*p == action) {
            *p = action->next;   // its own next is kept: a walk that is inside it goes on from there
            return;
        }
    }
}

// Delivers one event to the first handler that consumes it.
static void exec_callbacks(u32 buttons, u32 flags)
{
    for (buttonAction_t *ba = buttonHEAD; ba; ba = ba->next) {
        if (!(ba->button & buttons) || !(ba->flags & flags))
            continue;
        // A release goes to the handler that consumed the press, so no other handler sees half of
        // a click.
        if ((flags & BUTTON_RELEASE) && ba != buttonPressed)
            continue;
        // A zero result passes the event on to the next entry in the chain.
        if (ba->callback(buttons, flags, ba->data)) {
            buttonPressed = (flags & BUTTON_RELEASE) ? nullptr : ba;
            return;
        }
    }
}

// ---------------------------------------------------------------- public functions
u8 BUTTON_RegisterCallback(buttonAction_t *action, u32 button, u32 flags, ButtonCallback callback, void *data)
{
    // Registering an action that is already linked would otherwise make the chain loop back on
    // itself.
    unlink(action);
    if (flags & BUTTON_PRIORITY) {
        action->next = buttonHEAD;
        buttonHEAD = action;
    } else {
        // The walk also finds the last link. An overlap with another non-priority entry is just
        // reported; the action is still added, behind the earlier one.
        buttonAction_t **p = &buttonHEAD;
        for (; *p; p = &(*p)->next) {
            buttonAction_t *ba = *p;
            if (!(ba->flags & BUTTON_PRIORITY) && (ba->button & button) && (ba->flags & flags & ~BUTTON_PRIORITY))
                tfp_printf("WARNING: Button %08x with flags %d is already assigned\n", (unsigned)button, (int)flags);
        }
        action->next = nullptr;
        *p = action;
    }
    action->button = button;
    action->flags = flags;
    action->callback = callback;
    action->data = data;
    return 1;
}

void BUTTON_UnregisterCallback(buttonAction_t *action)
{
    unlink(action);
}

void BUTTON_InterruptLongPress(void) { interrupt_longpress = 1; }

void BUTTON_Handler(void)
{
    const u32 ms = CLOCK_getms();
    const u32 buttons = ScanButtons();
    // Bits that changed since the last pass: from 0x01 to 0x02, pressed is 0x02 and released is
    // 0x01.
    const u32 pressed = buttons & ~last_buttons;
    const u32 released = ~buttons & last_buttons;

    if (pressed && !longpress_release) {
        AUTODIMMER_Check();
        exec_callbacks(pressed, BUTTON_PRESS);
        last_buttons_pressed = pressed;
        long_press_at = ms + BUTTON_LONGPRESS_DELAY_MS;
        longpress_release = 0;
        interrupt_longpress = 0;
    }
    if (released) {
        interrupt_longpress = 0;
        exec_callbacks(released, longpress_release ? BUTTON_RELEASE | BUTTON_HAD_LONGPRESS : BUTTON_RELEASE);
        longpress_release = 0;
    }
    // A pass on which the mask changed sends no long press. The signed difference keeps the
    // comparison right across a clock wrap. A press at 1000 sets the time to 1500, so the first
    // event comes from 1501 on.
    if (buttons && buttons == last_buttons && !interrupt_longpress && (s32)(ms - long_press_at) > 0) {
        // Reports the newest press, not all buttons held: 0x01 held and 0x02 added later gives
        // 0x02.
        exec_callbacks(last_buttons_pressed, BUTTON_LONGPRESS);
        longpress_release = 1;
        // Counting from the due time, not from now, keeps the 100 ms pace when a pass comes late.
        long_press_at += BUTTON_REPEAT_MS;
    }
    // Must stay last, since the edges and the hold test above compare with the previous pass.
    last_buttons = buttons;
}

void BUTTON_Reset(void)
{
    buttonHEAD = nullptr;
    buttonPressed = nullptr;
    interrupt_longpress = 0;
    last_buttons = 0;
    last_buttons_pressed = 0;
    long_press_at = 0;
    longpress_release = 0;
}
