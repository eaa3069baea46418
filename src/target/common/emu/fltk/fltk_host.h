#ifndef FLTK_HOST_H
#define FLTK_HOST_H
// The emulator window host: the screen, the read-outs of inputs and channels,
// keyboard and mouse in one FLTK window, and the buzzer through PortAudio.
// No FLTK or PortAudio type appears here, so the program entry can pick the
// host without seeing either library.

#include "target/common/emu/host.h"

// The window back-end, for HOST_Use.
const struct HostBackend *FLTK_Host(void);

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
