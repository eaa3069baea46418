#ifndef PROTOCOL_PROTOCOL_PRIVATE_H
#define PROTOCOL_PROTOCOL_PRIVATE_H
// Internals of the protocol framework that tests look at.

#include "protocol/protocol.h"

// The framework's flags (PSTATE_*).
u8 PROTOCOL_State(void);
// The handler in the protocol table for protocol idx; null when its module is not in the build.
ProtoCmdsFn PROTOCOL_TableHandler(int idx);
// Test hook: protocol idx loads fn instead of its table entry (null restores the table).
void PROTOCOL_SetTestHandler(int idx, ProtoCmdsFn fn);
// Test hook: protocol idx behaves as if its module were not in the build (false restores it).
void PROTOCOL_SetTestMissing(int idx, bool missing);

#endif
