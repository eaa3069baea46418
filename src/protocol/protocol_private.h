#ifndef PROTOCOL_PROTOCOL_PRIVATE_H
#define PROTOCOL_PROTOCOL_PRIVATE_H
// Module state of the protocol framework, shared with its tests (which reset
// and inspect it through tests/support). Pages and modules use protocol.h.

#include <atomic>

#include "protocol/protocol.h"

// The framework's flags (PSTATE_*), written from both contexts.
extern std::atomic<u8> proto_state;
// The handler PROTOCOL_Load picks for each protocol number, as the protocol
// table gives it (null for PROTOCOL_NONE).
extern ProtoCmdsFn protocol_cmds[PROTOCOL_COUNT];
// The handler of the loaded protocol; null when none is loaded.
extern ProtoCmdsFn PROTO_Cmds;

#endif
