#ifndef FLTK_HOST_H
#define FLTK_HOST_H
// The emulator window host: the screen inside a drawn transmitter (sticks,
// knobs, switches, buttons, channel bars), keyboard and mouse in one FLTK window, and the buzzer through PortAudio.
// No FLTK or PortAudio type appears here, so the program entry can pick the
// host without seeing either library.

#include "target/common/emu/host.h"

#define FLTK_ZOOM_FIT 0    // the largest zoom whose window fits the screen
#define FLTK_ZOOM_MAX 4

struct FltkOptions {
    int zoom;              // 1..FLTK_ZOOM_MAX whole pixels per screen pixel, or FLTK_ZOOM_FIT
    bool reset_controls;   // start from the default control positions, not emulator.ini's
    bool log_touch;        // print each touch-panel press and release on the console
    bool virtual_gamepad;  // plug in SDL's virtual game controller at start (standing still)
    bool print_layout;     // print the rectangle of the screen and of every control once shown
};

// The window back-end, for HOST_Use.
const struct HostBackend *FLTK_Host(void);
// Options of the window; taken when the window is built (LCD_Init).
void FLTK_Configure(const struct FltkOptions *options);

// The telemetry panel (fltk_telemetry.cpp): a second window with one entry
// per telemetry value of the current telemetry type.
// Opens the panel, or closes it when it is open.
void FLTK_TelemetryToggle(void);
// 1 while the panel is open.
int FLTK_TelemetryShown(void);

// The trainer panel (fltk_trainer.cpp): a trainer student on the trainer
// port, one slider per PPM channel of the model's trainer set-up.
// Opens the panel, or closes it (unplugging the student) when it is open.
void FLTK_TrainerToggle(void);
// 1 while the panel is open.
int FLTK_TrainerShown(void);

// PortAudio sound output of the window host (fltk_sound.cpp).
// Initialises PortAudio and takes the default output device; 1 when usable.
int FLTK_SoundOpen(void);
// Opens and starts a stream that pulls samples from SOUND_FillBuffer; 0 on failure
// (PortAudio is then terminated).
int FLTK_SoundStart(void);
// Stops and closes the running stream, if any.
void FLTK_SoundStop(void);
// Terminates PortAudio if it is still initialised.
void FLTK_SoundClose(void);

#endif
