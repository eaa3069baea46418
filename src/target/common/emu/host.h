#ifndef HOST_H
#define HOST_H
// The back-end contract between the firmware and the host it runs on (the
// FLTK window or the headless host). Both hosts share the input state and
// the frame buffer in `gui` (emu.h): the pixel writer fills gui.image, the
// key table (keys.h) sets gui.buttons and the control positions, and
// ScanButtons/CHAN_ReadInput read them. What differs between hosts is in
// `struct HostBackend`; the program entry picks one at run time with
// HOST_Use. Nothing here may be called from the timer context.

#include "common.h"

struct HostBackend {
    const char *name;
    // LCD_Init: creates the screen (window or in-memory); gui is cleared first.
    void (*init_screen)(void);
    // Handles pending window events without waiting (also from inside a
    // drawing, LCD_DrawStart).
    void (*poll_events)(void);
    // Handles pending events at the power-switch check, a point between two
    // event-loop passes (PWR_CheckPowerSwitch); the script runner steps here.
    void (*check_power)(void);
    // Waits for events for at most 0.1 s (PWR_Sleep).
    void (*sleep)(void);
    // Shows the frame buffer; called by LCD_ForceUpdate when a drawing ended.
    void (*show_screen)(void);
    // Exit code of the process at shutdown (0 normally).
    int (*exit_code)(void);
    // Releases host resources right before the process exits.
    void (*close)(void);
    // Sound output. open: 1 when an output device is usable (prints its own
    // failure lines). start: opens and starts a stream that pulls samples
    // with SOUND_FillBuffer until it reports the end; 0 on failure.
    // stop: stops and closes the stream.
    int (*sound_open)(void);
    int (*sound_start)(void);
    void (*sound_stop)(void);
};

// Selects the host; null selects the neutral host (no screen, no events,
// silent sound), which is also the default, so unit tests need no host.
void HOST_Use(const struct HostBackend *host);
// The host in use.
const struct HostBackend *HOST_Current(void);

// Lets the host handle pending window events without waiting.
void HOST_PollEvents();
// Whether a drawing ended since the last call (LCD_DrawStop); clears the mark.
bool LCD_TakeChanged(void);

// Start-up is over: the settings, theme and model are read and the first
// screen is drawn (or the USB screen is up, where start-up stops). Called by
// the firmware at that point; a host (the script runner) starts its work
// only after it. LCD_Init clears the mark.
void HOST_StartUpDone(void);
// Whether HOST_StartUpDone was called since the last LCD_Init.
bool HOST_StartedUp(void);

// Counters the script runner uses to hold a key for one firmware look at the
// buttons: ScanButtons calls and completed event-loop passes.
u32 HOST_ScanCount(void);
u32 HOST_PassCount(void);
// Called by the event loop at the end of each pass.
void HOST_PassDone(void);

#endif
