#ifndef HEADLESS_H
#define HEADLESS_H
// The headless host: the screen is the in-memory frame buffer gui.image,
// keys come from a script (or nothing), sound is silent. Runs on the real
// clock or on the manual test clock.

#include "common.h"
#include "target/common/emu/host.h"

// The headless back-end, for HOST_Use.
const struct HostBackend *HEADLESS_Host(void);
// Prepares a run: opens the script (null = none), takes the `down` lines
// that come before any other command, and remembers the working directory
// for relative screenshot paths. 0 when the script cannot be opened.
int HEADLESS_Setup(const char *script_path);
// Runs the script commands that are due now (main context, between passes).
void HEADLESS_Step(void);
// True once the script has switched the power off (or ended).
bool HEADLESS_PoweredOff(void);
// True when a script line was wrong (the run then exits non-zero).
bool HEADLESS_Failed(void);
// Forgets the script and all runner state (tests).
void HEADLESS_Reset(void);
// Writes the 320x240 screen as an RGB PNG; 1 on success.
int HEADLESS_WritePng(const char *path);

#endif
