#ifndef PROTOCOL_PROTOCOL_H
#define PROTOCOL_PROTOCOL_H
// The protocol framework: the tables derived from the protocol table
// (protocols.h), starting and stopping the current model's protocol, the
// safety check, the binding period and its dialogs, and the questions the
// pages ask about the protocol.

#include <cstdint>

#include "common.h"
#include "protocol/protocols.h"
#include "protocol/spi/spi.h"

// Commands, the single argument of every protocol handler.
enum ProtoCmds {
    PROTOCMD_INIT = 0,
    PROTOCMD_DEINIT,
    PROTOCMD_BIND,
    PROTOCMD_CHECK_AUTOBIND,
    PROTOCMD_NUMCHAN,
    PROTOCMD_DEFAULT_NUMCHAN,
    PROTOCMD_CURRENT_ID,
    PROTOCMD_GETOPTIONS,
    PROTOCMD_SETOPTIONS,
    PROTOCMD_TELEMETRYSTATE,
    PROTOCMD_TELEMETRYTYPE,
    PROTOCMD_RESET,
};

// What a handler returns: a small signed number, or for PROTOCMD_GETOPTIONS the
// address of its option list, so it is wide enough for a pointer.
typedef intptr_t PROTO_CMDS_RESULT;
typedef PROTO_CMDS_RESULT (*ProtoCmdsFn)(enum ProtoCmds cmd);

// Telemetry state (PROTOCMD_TELEMETRYSTATE).
enum {
    PROTO_TELEM_UNSUPPORTED = -1,
    PROTO_TELEM_OFF = 0,
    PROTO_TELEM_ON = 1,
};

// Framework state flags (proto_state).
enum {
    PSTATE_LOADED = 0x01,       // a protocol has been loaded by PROTOCOL_Init
    PSTATE_READY = 0x02,        // the safety check passed (or was overridden) and PROTOCMD_INIT was issued
    PSTATE_BINDING = 0x04,      // a binding period is running; bind_time holds its end
    PSTATE_BIND_DIALOG = 0x08,  // the binding dialog has been raised for this binding period
};

#define PROTO_MAP_LEN 5         // channels with a fixed stick order (the fifth is the gear switch)
#define STICK_MOVEMENT 15       // percent of full travel that ends a bind waiting for stick movement
#define BIND_FOREVER 0xFFFFFFFFu

// Channel orders (input numbers of the first five output channels).
extern const u8 EATRG[PROTO_MAP_LEN];
extern const u8 TAERG[PROTO_MAP_LEN];
extern const u8 AETRG[PROTO_MAP_LEN];

// Displayed name by protocol number (also the model file's value of "protocol").
extern const char *const ProtocolNames[PROTOCOL_COUNT];
// Channel order by protocol number; null when the protocol has no fixed stick order.
extern const u8 *const ProtocolChannelMap[PROTOCOL_COUNT];
// The channel order of protocol p; null for a protocol without one or a number out of range.
const u8 *PROTOCOL_ChannelMap(int p);

// ---------------------------------------------------------------- protocol descriptor
// What a module tells the framework about itself. PROTOCOL_Command answers
// every command from it; a module writes only the fields that differ from the
// defaults and the command functions it really has of its own.
enum {
    PROTO_TELEM_NONE = -1,          // telem_opt: no telemetry (TELEMETRYSTATE answers PROTO_TELEM_UNSUPPORTED)
    PROTO_TELEM_ALWAYS = -2,        // telem_opt: telemetry always on
};
enum : u8 {
    PROTO_AUTOBIND_NEVER = 0,       // autobind: the user's button binds
    PROTO_AUTOBIND_ALWAYS = 1,      // autobind: the module binds on every start, the button re-initialises
    PROTO_AUTOBIND_NO_FIXED_ID = 2, // autobind: ALWAYS while the model has no fixed ID, else NEVER
};
// CURRENT_ID of a module that reports no transmitter id (the id field points here).
inline constexpr u32 PROTO_NO_ID = 0;

struct ProtoDesc {
    // INIT: start(PROTOCOL_BindsAtStart); BIND: start(1) unless the module binds on its own.
    void (*start)(int bind) = nullptr;
    u8 chip = NO_MODULE;            // the chip DEINIT and RESET reset (TxModule); none: RESET does nothing
    u8 numchan = 0;                 // NUMCHAN
    u8 default_numchan = 0;         // DEFAULT_NUMCHAN
    u8 autobind = PROTO_AUTOBIND_NEVER;  // CHECK_AUTOBIND (PROTO_AUTOBIND_*)
    s8 bind_opt = -1;               // option index whose value 1 ("Yes") makes INIT bind; -1: INIT never binds
    s8 telem_opt = PROTO_TELEM_NONE;     // option index of "Telemetry", or PROTO_TELEM_NONE / _ALWAYS
    s8 telem_on = 1;                // the value of that option that means on
    u8 telemetry = 0;               // TELEMETRYTYPE (TELEM_FRSKY, TELEM_DEVO, TELEM_DSM)
    const char *const *opts = nullptr;   // GETOPTIONS: the option list, or none
    const u32 *id = nullptr;        // CURRENT_ID reads it; none: the model's fixed ID
    // The module's own command functions, where it has them.
    void (*bind)(void) = nullptr;          // BIND instead of start(1)
    void (*set_options)(void) = nullptr;   // SETOPTIONS (none: nothing to do)
    void (*option_defaults)(void) = nullptr;  // GETOPTIONS: puts options out of range to their defaults first
    void (*deinit)(void) = nullptr;        // DEINIT after the timer stops, instead of the chip reset (answers 0)
    void (*stop)(void) = nullptr;          // DEINIT and RESET: what else stops before the chip reset
    u8 (*check_autobind)(void) = nullptr;  // CHECK_AUTOBIND instead of autobind
    int (*num_channels)(void) = nullptr;   // NUMCHAN instead of numchan
};

// The framework's answer to cmd for the module d (every handler hands its commands to it).
PROTO_CMDS_RESULT PROTOCOL_Command(const struct ProtoDesc *d, enum ProtoCmds cmd);
// 1 when INIT starts d with a bind: it binds on every start, or its start-bind option is 1 ("Yes").
int PROTOCOL_BindsAtStart(const struct ProtoDesc *d);

// The protocol modules' command handlers, one for each row of the table (a
// handler shared by a family appears in several rows). Each hands its
// commands to PROTOCOL_Command with its descriptor.
#define PROTOCOL_HANDLER_DECL(id, name, module, order, handler) PROTO_CMDS_RESULT handler(enum ProtoCmds cmd);
PROTOCOL_TABLE(PROTOCOL_HANDLER_DECL)
#undef PROTOCOL_HANDLER_DECL

// ---------------------------------------------------------------- framework (main context)
// Start-up: the same as PROTOCOL_Init(0).
void PROTOCOL_InitModules(void);
// Stops and reloads the current model's protocol; starts it unless the safety check fails and force is 0.
void PROTOCOL_Init(u8 force);
// Stops the protocol timer, de-initialises the loaded handler, clears the state.
void PROTOCOL_DeInit(void);
// Selects the handler of Model.protocol and prepares the telemetry record (no_dlg has no further effect).
void PROTOCOL_Load(int no_dlg);
// Starts a bind (initialising first when nothing is loaded).
void PROTOCOL_Bind(void);
// 1 when the user's button re-initialises rather than binds (also without protocol or handler).
u8 PROTOCOL_AutoBindEnabled(void);
// Largest channel count of the protocol, at most 12.
int PROTOCOL_NumChannels(void);
// Channel count a model gets with this protocol, at most 12.
int PROTOCOL_DefaultNumChannels(void);
// Transmitter id in use; 0 without protocol or handler.
u32 PROTOCOL_CurrentID(void);
// The module's option list, or null.
const char **PROTOCOL_GetOptions(void);
// Tells the module that an option changed.
void PROTOCOL_SetOptions(void);
// PROTO_TELEM_UNSUPPORTED, PROTO_TELEM_OFF or PROTO_TELEM_ON.
int PROTOCOL_GetTelemetryState(void);
// TELEM_FRSKY (0), TELEM_DEVO (1) or TELEM_DSM (2); TELEM_DEVO without protocol or handler.
int PROTOCOL_GetTelemetryType(void);
// 1 while a protocol is loaded but waits for safe controls.
u8 PROTOCOL_WaitingForSafe(void);
// Bit i set when safety entry i of the model is violated.
u64 PROTOCOL_CheckSafe(void);
// Source index (27 + position) of the output channel carrying input, or default_ch.
int PROTOCOL_MapChannel(int input, int default_ch);
// Once per low-priority tick: raises, refreshes and closes the safety and binding dialogs.
void PROTOCOL_CheckDialogs(void);
// 1 when protocol idx needs no chip module or its module is fitted.
int PROTOCOL_HasModule(int idx);
// 1 when protocol idx needs a chip module and that module has a power amplifier.
int PROTOCOL_HasPowerAmp(int idx);
// Selects a module on a module switch board; this transmitter has none (0).
int PROTOCOL_SetSwitch(int module);
// Module number (TxModule) that protocol idx needs; TX_MODULE_LAST for none.
int get_module(int idx);

// ---------------------------------------------------------------- from the modules (timer context)
// Starts (msec != 0; BIND_FOREVER for no end) or ends (0) the binding period.
void PROTOCOL_SetBindState(u32 msec);
// 0 without a binding period, BIND_FOREVER for an endless one, else ms left (at least 1 while it runs).
u32 PROTOCOL_Binding(void);
// init != 0: records elevator and aileron; else 1 when they have moved by more than STICK_MOVEMENT percent.
int PROTOCOL_SticksMoved(int init);

#endif
