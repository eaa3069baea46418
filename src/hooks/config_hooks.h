#ifndef CONFIG_HOOKS_H
#define CONFIG_HOOKS_H
// Functions of other modules the configuration files call that have not landed yet.
// Each has a weak stand-in in config_hooks.cpp; the real definition wins once it exists.
// Signatures are those of the owning modules' headers; delete an entry when its header lands.

#include "common.h"
#include "config/model.h"

// ---------------------------------------------------------------- standard mixer
// "Advanced" for MIXER_ADVANCED, "Standard" for anything else.
const char *STDMIXER_ModeName(int mode);
// Rebuilds the standard-mode view after a model or template is read.
void STDMIXER_Preset(void);

// ---------------------------------------------------------------- services (timer.h, datalog.h)
void TIMER_Init(void);
const char *TIMER_Name(char *str, u8 timer);
// Name of data-log item idx (0..122); returns str.
const char *DATALOG_Source(char *str, int idx);
// Name of sample-rate index idx ("1 sec" .. "60 sec", else "").
const char *DATALOG_RateString(int idx);

// ---------------------------------------------------------------- telemetry (telemetry.h)
const char *TELEMETRY_Name(char *str, int id);
const char *TELEMETRY_ShortName(char *str, int id);
int TELEMETRY_GetNumTelemSrc(void);

// ---------------------------------------------------------------- pages
const char *PAGE_GetName(int i);
int PAGE_GetNumPages(void);
const char *GetElemName(int type);
const char *GetBoxSourceReal(char *str, int src);

#endif
