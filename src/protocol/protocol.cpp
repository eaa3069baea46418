// The protocol framework (see protocol.h).
#include "protocol/protocol.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "config/model.h"
#include "config/tx.h"
#include "datalog.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "music.h"
#include "protocol/protocol_private.h"
#include "protocol/spi/a7105.h"
#include "protocol/spi/cc2500.h"
#include "protocol/spi/cyrf6936.h"
#include "protocol/spi/nrf24l01.h"
#include "target.h"
#include "telemetry.h"
#include "ui.h"

// ---------------------------------------------------------------- tables, derived from the protocol table
const u8 EATRG[PROTO_MAP_LEN] = {INP_ELEVATOR, INP_AILERON, INP_THROTTLE, INP_RUDDER, INP_SWF1};
const u8 TAERG[PROTO_MAP_LEN] = {INP_THROTTLE, INP_AILERON, INP_ELEVATOR, INP_RUDDER, INP_SWF1};
const u8 AETRG[PROTO_MAP_LEN] = {INP_AILERON, INP_ELEVATOR, INP_THROTTLE, INP_RUDDER, INP_SWF1};

// Each of these four macros picks one column of PROTOCOL_TABLE, so all the tables below follow the
// same row order and cannot drift apart.
#define PROTOCOL_NAME_ROW(id, name, module, order, handler) name,
#define PROTOCOL_ORDER_ROW(id, name, module, order, handler) order,
#define PROTOCOL_MODULE_ROW(id, name, module, order, handler) module,
#define PROTOCOL_HANDLER_ROW(id, name, module, order, handler) handler,

const char *const ProtocolNames[PROTOCOL_COUNT] = {"None", PROTOCOL_TABLE(PROTOCOL_NAME_ROW)};
// Entry 0 is written by hand in all four tables because PROTOCOL_NONE has no row in
// PROTOCOL_TABLE; without it every protocol number would be off by one.
const u8 *const ProtocolChannelMap[PROTOCOL_COUNT] = {NO_ORDER, PROTOCOL_TABLE(PROTOCOL_ORDER_ROW)};
// The handler PROTOCOL_Load picks for each protocol number (module state, see protocol_private.h).
ProtoCmdsFn protocol_cmds[PROTOCOL_COUNT] = {nullptr, PROTOCOL_TABLE(PROTOCOL_HANDLER_ROW)};

namespace {

constexpr u8 protocol_module[] = {NO_MODULE, PROTOCOL_TABLE(PROTOCOL_MODULE_ROW)};
// The array takes its size from its initialiser, so this check stops the build if rows and
// protocol numbers no longer match.
static_assert(array_size(protocol_module) == PROTOCOL_COUNT);

#undef PROTOCOL_NAME_ROW
#undef PROTOCOL_ORDER_ROW
#undef PROTOCOL_MODULE_ROW
#undef PROTOCOL_HANDLER_ROW

constexpr int TELEMETRY_TYPE_DEVO = 1;        // TELEM_DEVO: the answer without a protocol
constexpr int FIRST_CHANNEL_INDEX = NUM_INPUTS;   // 0-based source index of output channel 1
constexpr s32 SAFE_LIMIT_PCT = 99;            // SAFE_MIN / SAFE_MAX hold at -99 % / 99 % and beyond
constexpr s32 SAFE_ZERO_PCT = 1;              // SAFE_ZERO holds within -1 % .. 1 %

// ---------------------------------------------------------------- state
std::atomic<u32> bind_time;
s32 ele_start;
s32 ail_start;

// ---------------------------------------------------------------- helpers
bool have_handler()
{
    // Both tests are needed: PROTO_Cmds is null before the first load and when the radio module is
    // not fitted, and Model.protocol can change to none before the next load.
    return Model.protocol != PROTOCOL_NONE && PROTO_Cmds;
}

PROTO_CMDS_RESULT command(enum ProtoCmds cmd)
{
    return PROTO_Cmds(cmd);
}

int at_most_12(PROTO_CMDS_RESULT n)
{
    return n > NUM_OUT_CHANNELS ? NUM_OUT_CHANNELS : (int)n;
}

// Resets the chip of a module: 1 when it answered, -1 when not; 0 without a chip.
PROTO_CMDS_RESULT reset_chip(u8 chip)
{
    int ok;
    switch (chip) {
    case CYRF6936: ok = CYRF_Reset(); break;
    case A7105: ok = A7105_Reset(); break;
    case CC2500: ok = CC2500_Reset(); break;
    case NRF24L01: ok = NRF24L01_Reset(); break;
    default: return 0;
    }
    return ok ? 1 : -1;
}

// 1 when the telemetry option of d is on (or d's telemetry is always on).
bool telemetry_on(const ProtoDesc *d)
{
    if (d->telem_opt == PROTO_TELEM_ALWAYS)
        return true;
    return d->telem_opt >= 0 && Model.proto_opts[d->telem_opt] == d->telem_on;
}

u8 check_autobind(const ProtoDesc *d)
{
    if (d->check_autobind)
        return d->check_autobind();
    if (d->autobind == PROTO_AUTOBIND_NO_FIXED_ID)
        return Model.fixed_id ? 0 : 1;
    return d->autobind;
}

} // namespace

// Written from both contexts; every flag change is one atomic read-modify-write.
std::atomic<u8> proto_state;
ProtoCmdsFn PROTO_Cmds;

// ---------------------------------------------------------------- public functions
void PROTOCOL_InitModules(void)
{
    PROTOCOL_Init(0);
}

// PROTOCOL_WaitingForSafe recognises the early return here by PSTATE_LOADED without PSTATE_READY.
// A forced call skips the check and goes straight to PROTOCMD_INIT.
void PROTOCOL_Init(u8 force)
{
    // This has to come before PROTOCOL_Load, which overwrites PROTO_Cmds; after that the old
    // handler could no longer be told to shut down.
    PROTOCOL_DeInit();
    PROTOCOL_Load(0);
    // The store replaces all flags, so it stands before PROTOCMD_INIT: a binding period that a
    // module starts there through PROTOCOL_SetBindState would otherwise be wiped out.
    proto_state.store(PSTATE_LOADED);
    if (!force && PROTOCOL_CheckSafe())
        return;                                   // waiting for safe controls: the dialog takes over
    proto_state.fetch_or(PSTATE_READY);
    if (have_handler())
        command(PROTOCMD_INIT);
    else
        CLOCK_StopTimer();
}

void PROTOCOL_DeInit(void)
{
    // The timer stops first, so that no protocol callback runs while the handler shuts its
    // hardware down.
    CLOCK_StopTimer();
    if (have_handler())
        command(PROTOCMD_DEINIT);                 // a failed chip reset shows itself by sending nothing
    proto_state.store(0);
}

void PROTOCOL_Load(int no_dlg)
{
    (void)no_dlg;
    if (!PROTOCOL_HasModule(Model.protocol)) {
        PROTO_Cmds = nullptr;
        tfp_printf("Module is not defined!\n");
        return;
    }
    // A number past the table still gets here, because get_module answers TX_MODULE_LAST for it
    // and PROTOCOL_HasModule then returns 1. The range test turns it into a null handler.
    PROTO_Cmds = Model.protocol < PROTOCOL_COUNT ? protocol_cmds[Model.protocol] : nullptr;
    PROTOCOL_SetSwitch(get_module(Model.protocol));
    // Both telemetry questions go to the handler just selected, so they must follow the
    // assignment. The record is cleared for PROTO_TELEM_OFF as well as ON; without a handler it
    // keeps its contents.
    if (PROTOCOL_GetTelemetryState() != PROTO_TELEM_UNSUPPORTED) {
        memset(&Telemetry, 0, sizeof(Telemetry));
        TELEMETRY_SetType(PROTOCOL_GetTelemetryType());
    }
}

void PROTOCOL_Bind(void)
{
    if (!(proto_state.load() & PSTATE_LOADED))
        PROTOCOL_Init(0);
    // PSTATE_READY is tested again because the PROTOCOL_Init above may have stopped at the safety
    // check. If it passed, the handler receives PROTOCMD_INIT and then PROTOCMD_BIND.
    if ((proto_state.load() & PSTATE_READY) && have_handler())
        command(PROTOCMD_BIND);
}

u8 PROTOCOL_AutoBindEnabled(void)
{
    if (!have_handler())
        return 1;
    return (u8)command(PROTOCMD_CHECK_AUTOBIND);
}

int PROTOCOL_NumChannels(void)
{
    return have_handler() ? at_most_12(command(PROTOCMD_NUMCHAN)) : NUM_OUT_CHANNELS;
}

int PROTOCOL_DefaultNumChannels(void)
{
    return have_handler() ? at_most_12(command(PROTOCMD_DEFAULT_NUMCHAN)) : NUM_OUT_CHANNELS;
}

u32 PROTOCOL_CurrentID(void)
{
    return have_handler() ? (u32)command(PROTOCMD_CURRENT_ID) : 0;
}

const char **PROTOCOL_GetOptions(void)
{
    return have_handler() ? reinterpret_cast<const char **>(command(PROTOCMD_GETOPTIONS)) : nullptr;
}

void PROTOCOL_SetOptions(void)
{
    if (have_handler())
        command(PROTOCMD_SETOPTIONS);
}

int PROTOCOL_GetTelemetryState(void)
{
    return have_handler() ? (int)command(PROTOCMD_TELEMETRYSTATE) : PROTO_TELEM_UNSUPPORTED;
}

int PROTOCOL_GetTelemetryType(void)
{
    return have_handler() ? (int)command(PROTOCMD_TELEMETRYTYPE) : TELEMETRY_TYPE_DEVO;
}

int PROTOCOL_BindsAtStart(const struct ProtoDesc *d)
{
    return d->autobind == PROTO_AUTOBIND_ALWAYS || (d->bind_opt >= 0 && Model.proto_opts[d->bind_opt] == 1);
}

PROTO_CMDS_RESULT PROTOCOL_Command(const struct ProtoDesc *d, enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_INIT:
        if (d->start)
            d->start(PROTOCOL_BindsAtStart(d));
        return 0;
    case PROTOCMD_BIND:
        if (d->bind)
            d->bind();
        else if (d->start)
            d->start(1);
        return 0;
    case PROTOCMD_DEINIT:
    case PROTOCMD_RESET:
        if (cmd == PROTOCMD_RESET && d->chip == NO_MODULE)
            return 0;                             // no chip to reset
        CLOCK_StopTimer();
        if (cmd == PROTOCMD_DEINIT && d->deinit) {
            d->deinit();
            return 0;
        }
        if (d->stop)
            d->stop();
        return reset_chip(d->chip);
    case PROTOCMD_CHECK_AUTOBIND:
        return check_autobind(d);
    case PROTOCMD_NUMCHAN:
        return d->num_channels ? d->num_channels() : d->numchan;
    case PROTOCMD_DEFAULT_NUMCHAN:
        return d->default_numchan;
    case PROTOCMD_CURRENT_ID:
        return d->id ? *d->id : Model.fixed_id;
    case PROTOCMD_GETOPTIONS:
        if (d->option_defaults)
            d->option_defaults();
        return (PROTO_CMDS_RESULT)d->opts;
    case PROTOCMD_SETOPTIONS:
        if (d->set_options)
            d->set_options();
        return 0;
    case PROTOCMD_TELEMETRYSTATE:
        if (d->telem_opt == PROTO_TELEM_NONE)
            return PROTO_TELEM_UNSUPPORTED;
        return telemetry_on(d) ? PROTO_TELEM_ON : PROTO_TELEM_OFF;
    case PROTOCMD_TELEMETRYTYPE:
        return d->telemetry;
    }
    return 0;
}

void PROTOCOL_SetBindState(u32 msec)
{
    if (msec) {
        // The end time is stored before the flag is set, so a reader in the other context that
        // sees PSTATE_BINDING does not pick up the previous period's end.
        bind_time.store(msec == BIND_FOREVER ? BIND_FOREVER : CLOCK_getms() + msec);
        proto_state.fetch_or(PSTATE_BINDING);
        // Records the stick positions at the start of binding, the reference for later
        // PROTOCOL_SticksMoved(0) calls.
        PROTOCOL_SticksMoved(1);
    } else {
        proto_state.fetch_and((u8)~PSTATE_BINDING);
    }
}

u32 PROTOCOL_Binding(void)
{
    if (!(proto_state.load() & PSTATE_BINDING))
        return 0;
    u32 end = bind_time.load();
    if (end == BIND_FOREVER)
        return BIND_FOREVER;
    // The signed difference stays right when the millisecond counter wraps: with end 0x00000010
    // and the clock at 0xFFFFFFF0, 32 ms are left.
    s32 left = (s32)(end - CLOCK_getms());
    return left > 0 ? (u32)left : 1;              // past its deadline it runs until the module ends it
}

int PROTOCOL_SticksMoved(int init)
{
    s32 ele = CHAN_ReadInput(MIXER_MapChannel(INP_ELEVATOR));
    s32 ail = CHAN_ReadInput(MIXER_MapChannel(INP_AILERON));
    if (init) {
        ele_start = ele;
        ail_start = ail;
        return 0;
    }
    // The two deflections are added, so 8 percent of full travel on each axis (16 together)
    // already exceeds the 15 percent limit.
    s32 moved = abs(ele - ele_start) + abs(ail - ail_start);
    return moved > STICK_MOVEMENT * (CHAN_MAX_VALUE - CHAN_MIN_VALUE) / 100;
}

u8 PROTOCOL_WaitingForSafe(void)
{
    return (proto_state.load() & (PSTATE_LOADED | PSTATE_READY)) == PSTATE_LOADED;
}

u64 PROTOCOL_CheckSafe(void)
{
    volatile s32 *raw = MIXER_GetInputs();
    u64 unsafe = 0;
    for (int i = 0; i < NUM_SOURCES; i++) {
        u8 safety = Model.safety[i];
        if (safety == SAFE_NONE)
            continue;
        // Entry 0 means the throttle output channel wherever the protocol puts it: index 27 with
        // TAERG, 29 with EATRG, and channel 3 (also 29) without a fixed order. Entry i from 1 up
        // means source i - 1.
        int idx = i == 0 ? PROTOCOL_MapChannel(INP_THROTTLE, FIRST_CHANNEL_INDEX + 2) : i - 1;
        // The raw input array is read one place higher than the 0-based source index. Indexes from
        // NUM_INPUTS up are output channels and come from the mixer.
        s32 value = idx < NUM_INPUTS ? raw[idx + 1] : MIXER_GetChannel(idx - NUM_INPUTS, APPLY_SAFETY);
        // Truncation shifts the limits: -9899 becomes -98 and violates SAFE_MIN while -9900
        // passes, and SAFE_ZERO accepts everything from -199 to 199.
        value /= 100;                             // whole percent, truncated toward zero
        if ((safety == SAFE_MIN && value > -SAFE_LIMIT_PCT) ||
            (safety == SAFE_ZERO && (value < -SAFE_ZERO_PCT || value > SAFE_ZERO_PCT)) ||
            (safety == SAFE_MAX && value < SAFE_LIMIT_PCT))
            unsafe |= 1ULL << i;
    }
    return unsafe;
}

const u8 *PROTOCOL_ChannelMap(int p)
{
    return p >= 0 && p < (int)PROTOCOL_COUNT ? ProtocolChannelMap[p] : nullptr;
}

int PROTOCOL_MapChannel(int input, int default_ch)
{
    const u8 *map = PROTOCOL_ChannelMap(Model.protocol);
    if (map) {
        for (int p = 0; p < PROTO_MAP_LEN; p++) {
            if (map[p] == input)
                return FIRST_CHANNEL_INDEX + p;
        }
    }
    return default_ch;
}

void PROTOCOL_CheckDialogs(void)
{
    // Waiting for safe controls takes precedence; the binding dialog is not touched until that
    // wait is over.
    if (PROTOCOL_WaitingForSafe()) {
        PAGE_ShowSafetyDialog();
        return;
    }
    if (PROTOCOL_Binding()) {
        // The argument is 0 on the first call of a binding period and nonzero afterwards, since
        // the flag is set just below.
        PAGE_ShowBindingDialog(proto_state.load() & PSTATE_BIND_DIALOG);
        proto_state.fetch_or(PSTATE_BIND_DIALOG);
        return;
    }
    // Reached only when no binding period runs; clearing the flag makes the closing and the tune
    // happen once.
    if (proto_state.load() & PSTATE_BIND_DIALOG) {
        PAGE_CloseBindingDialog();
        MUSIC_Play(MUSIC_DONE_BINDING);
        proto_state.fetch_and((u8)~PSTATE_BIND_DIALOG);
    }
}

int PROTOCOL_HasModule(int idx)
{
    int module = get_module(idx);
    if (module == TX_MODULE_LAST)
        return 1;
    return Transmitter.module_enable[module].port != 0;
}

int PROTOCOL_HasPowerAmp(int idx)
{
    int module = get_module(idx);
    if (module == TX_MODULE_LAST)
        return 0;
    // One bit per module number: CC2500 is 2, so its amplifier is bit 0x04.
    return (Transmitter.module_poweramp >> module) & 1;
}

int PROTOCOL_SetSwitch(int module)
{
    (void)module;
    return 0;
}

int get_module(int idx)
{
    return idx >= 0 && idx < (int)PROTOCOL_COUNT ? (int)protocol_module[idx] : (int)TX_MODULE_LAST;
}
