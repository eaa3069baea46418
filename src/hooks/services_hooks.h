#ifndef SERVICES_HOOKS_H
#define SERVICES_HOOKS_H
// Functions of other modules that the timers, the music player, the data
// logger and the battery monitor call before those modules are in the build.
// Each has a weak neutral definition in services_hooks.cpp; the module's own
// definition replaces it as soon as it is linked.

#include "common.h"

// ---------------------------------------------------------------- INI reader
typedef int (*ini_handler_t)(void *user, const char *section, const char *name, const char *value);
// Reads an INI file line by line through handler; -1 when the file cannot be opened.
int CONFIG_IniParse(const char *filename, ini_handler_t handler, void *user);

// ---------------------------------------------------------------- mixer
enum LimitMask {
    APPLY_REVERSE = 1,
    APPLY_LIMITS = 2,
    APPLY_SAFETY = 4,
    APPLY_SUBTRIM = 8,
    APPLY_SCALAR = 16,
    APPLY_SPEED = 128,
    APPLY_ALL = 255,
};
// The mixer's input array, indexed by source number.
volatile s32 *MIXER_GetInputs(void);
// Output channel 0..11 (12..21 virtual) with the output steps in flags.
s32 MIXER_GetChannel(unsigned channel, enum LimitMask flags);
// Value of source idx (no inversion bit).
s32 MIXER_GetSourceVal(int idx, u32 opts);
// 1 when source src (with inversion bit) is on; 0 for source 0.
int MIXER_SourceAsBoolean(unsigned src);

// ---------------------------------------------------------------- inputs
// Name of source src into str; returns str.
const char *INPUT_SourceName(char *str, unsigned src);

// ---------------------------------------------------------------- protocol
// 1 while a loaded protocol waits for the safety check.
u8 PROTOCOL_WaitingForSafe(void);

// ---------------------------------------------------------------- telemetry
// Value of telemetry id (GPS ids included).
s32 TELEMETRY_GetValue(int id);
// Name of telemetry id in the current type into str; returns str.
const char *TELEMETRY_Name(char *str, int id);

// ---------------------------------------------------------------- model and transmitter files
// Writes the model file when the model changed; always 1.
int CONFIG_SaveModelIfNeeded(void);
// Writes tx.ini when the transmitter settings changed.
void CONFIG_SaveTxIfNeeded(void);

// ---------------------------------------------------------------- pages
// Leaves and re-enters the range test page if it is shown (restores the power).
void PAGE_Test(void);
// Shows the low-battery warning.
void PAGE_ShowLowBattDialog(void);

#endif
