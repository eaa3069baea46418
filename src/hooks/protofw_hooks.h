#ifndef HOOKS_PROTOFW_HOOKS_H
#define HOOKS_PROTOFW_HOOKS_H
// Calls from the protocol framework and the channel remapping into modules
// that are not in this tree yet. Each has a weak definition in
// protofw_hooks.cpp; the module's own definition replaces it when it lands,
// and then this declaration gives way to the module's header.

#include "common.h"

// Telemetry: stores the telemetry type of the loaded protocol.
void TELEMETRY_SetType(int type);

// Data logger: sets or clears item idx of the model's data-log selection.
void DATALOG_ApplyMask(unsigned idx, unsigned set);
enum { DLOG_CHANNELS = 89 };          // first data-log item of the output channels

// Sound events: the tune played when a binding period ends.
void MUSIC_Play(u16 music);
enum { MUSIC_DONE_BINDING = 8 };

// Pages: the safety and binding dialogs.
void PAGE_ShowSafetyDialog(void);
void PAGE_ShowBindingDialog(u8 update);
void PAGE_CloseBindingDialog(void);

#endif
