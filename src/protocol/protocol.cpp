// The protocol framework (see protocol.h).
#include "protocol/protocol.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "config/model.h"
#include "config/tx.h"
#include "datalog.h"
#include "music.h"
#include "pages/320x240x16/dialogs.h"
#include "telemetry.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/protocol_private.h"
#include "target.h"

#if __has_include("telemetry.h")
#include "telemetry.h"
#define HAVE_TELEMETRY_RECORD 1
#endif

// The table refers to the handlers weakly: a module that is not in the build
// leaves a null entry, and a module file that is added fills its entry.
#define WEAK_CMDS(name) extern PROTO_CMDS_RESULT name(enum ProtoCmds cmd) __attribute__((weak))
WEAK_CMDS(DEVO_Cmds);
WEAK_CMDS(WK2x01_Cmds);
WEAK_CMDS(DSM2_Cmds);
WEAK_CMDS(J6PRO_Cmds);
WEAK_CMDS(FLYSKY_Cmds);
WEAK_CMDS(AFHDS2A_Cmds);
WEAK_CMDS(HUBSAN_Cmds);
WEAK_CMDS(JOYSWAY_Cmds);
WEAK_CMDS(FRSKY2WAY_Cmds);
WEAK_CMDS(FRSKY1WAY_Cmds);
WEAK_CMDS(FRSKYX_Cmds);
WEAK_CMDS(SKYARTEC_Cmds);
WEAK_CMDS(SFHSS_Cmds);
WEAK_CMDS(V202_Cmds);
WEAK_CMDS(SLT_Cmds);
WEAK_CMDS(HiSky_Cmds);
WEAK_CMDS(YD717_Cmds);
WEAK_CMDS(SYMAX_Cmds);
WEAK_CMDS(CFlie_Cmds);
WEAK_CMDS(H377_Cmds);
WEAK_CMDS(HM830_Cmds);
WEAK_CMDS(KN_Cmds);
WEAK_CMDS(ESKY150_Cmds);
WEAK_CMDS(ESKY_Cmds);
WEAK_CMDS(BlueFly_Cmds);
WEAK_CMDS(CX10_Cmds);
WEAK_CMDS(CG023_Cmds);
WEAK_CMDS(HonTai_Cmds);
WEAK_CMDS(FY326_Cmds);
WEAK_CMDS(Bayang_Cmds);
WEAK_CMDS(H8_3D_Cmds);
WEAK_CMDS(MJXq_Cmds);
WEAK_CMDS(MT99XX_Cmds);
WEAK_CMDS(ASSAN_Cmds);
WEAK_CMDS(FQ777_Cmds);
WEAK_CMDS(INAV_Cmds);
WEAK_CMDS(Q303_Cmds);
WEAK_CMDS(PPMOUT_Cmds);
WEAK_CMDS(USBHID_Cmds);
WEAK_CMDS(TESTRF_Cmds);

// ---------------------------------------------------------------- constants
const u8 EATRG[PROTO_MAP_LEN] = {INP_ELEVATOR, INP_AILERON, INP_THROTTLE, INP_RUDDER, INP_SWF1};
const u8 TAERG[PROTO_MAP_LEN] = {INP_THROTTLE, INP_AILERON, INP_ELEVATOR, INP_RUDDER, INP_SWF1};
const u8 AETRG[PROTO_MAP_LEN] = {INP_AILERON, INP_ELEVATOR, INP_THROTTLE, INP_RUDDER, INP_SWF1};

const char *const ProtocolNames[PROTOCOL_COUNT] = {
    "None", "DEVO", "WK2801", "WK2601", "WK2401", "DSM2", "DSMX", "J6Pro",
    "Flysky", "AFHDS-2A", "Hubsan4", "Joysway",
    "Frsky", "Frsky-V8", "FrskyX", "Skyartec", "S-FHSS",
    "V202", "SLT", "HiSky", "YD717", "SymaX", "CFlie", "H377", "HM830", "KN", "ESky150", "ESky",
    "BlueFly", "CX10", "CG023", "HonTai", "FY326", "Bayang", "H8-3D", "MJXq", "MT99XX", "ASSAN",
    "FQ777", "iNAV", "Q303",
    "PPM", "USBHID", "TESTRF",
};

const u8 *const ProtocolChannelMap[PROTOCOL_COUNT] = {
    nullptr, EATRG, EATRG, EATRG, EATRG, TAERG, TAERG, AETRG,    // None .. J6Pro
    AETRG, AETRG, AETRG, AETRG,                                  // A7105
    AETRG, AETRG, AETRG, AETRG, AETRG,                           // CC2500
    AETRG, AETRG, AETRG, AETRG, AETRG, AETRG, AETRG,             // V202 .. H377
    TAERG, TAERG, TAERG,                                         // HM830, KN, ESky150
    AETRG, AETRG, AETRG, AETRG, AETRG, AETRG, AETRG, AETRG,      // ESky .. H8-3D
    AETRG, AETRG, AETRG, AETRG, AETRG, AETRG,                    // MJXq .. Q303
    nullptr, nullptr, nullptr,                                   // PPM, USBHID, TESTRF
};

namespace {

const ProtoCmdsFn protocol_cmds[PROTOCOL_COUNT] = {
    nullptr, DEVO_Cmds, WK2x01_Cmds, WK2x01_Cmds, WK2x01_Cmds, DSM2_Cmds, DSM2_Cmds, J6PRO_Cmds,
    FLYSKY_Cmds, AFHDS2A_Cmds, HUBSAN_Cmds, JOYSWAY_Cmds,
    FRSKY2WAY_Cmds, FRSKY1WAY_Cmds, FRSKYX_Cmds, SKYARTEC_Cmds, SFHSS_Cmds,
    V202_Cmds, SLT_Cmds, HiSky_Cmds, YD717_Cmds, SYMAX_Cmds, CFlie_Cmds, H377_Cmds, HM830_Cmds, KN_Cmds,
    ESKY150_Cmds, ESKY_Cmds, BlueFly_Cmds, CX10_Cmds, CG023_Cmds, HonTai_Cmds, FY326_Cmds, Bayang_Cmds,
    H8_3D_Cmds, MJXq_Cmds, MT99XX_Cmds, ASSAN_Cmds, FQ777_Cmds, INAV_Cmds, Q303_Cmds,
    PPMOUT_Cmds, USBHID_Cmds, TESTRF_Cmds,
};

constexpr int TELEMETRY_TYPE_DEVO = 1;        // TELEM_DEVO: the answer without a protocol
constexpr int FIRST_CHANNEL_INDEX = NUM_INPUTS;   // 0-based source index of output channel 1
constexpr s32 SAFE_LIMIT_PCT = 99;            // SAFE_MIN / SAFE_MAX hold at -99 % / 99 % and beyond
constexpr s32 SAFE_ZERO_PCT = 1;              // SAFE_ZERO holds within -1 % .. 1 %

// ---------------------------------------------------------------- state
// Written from both contexts; every flag change is one atomic read-modify-write.
std::atomic<u8> proto_state;
std::atomic<u32> bind_time;
s32 ele_start;
s32 ail_start;
ProtoCmdsFn PROTO_Cmds;
ProtoCmdsFn test_handler[PROTOCOL_COUNT];     // set only by tests
bool test_missing[PROTOCOL_COUNT];            // set only by tests

// ---------------------------------------------------------------- helpers
bool have_handler()
{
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

void clear_telemetry()
{
#ifdef HAVE_TELEMETRY_RECORD
    memset(&Telemetry, 0, sizeof(Telemetry));
#endif
}

} // namespace

// ---------------------------------------------------------------- public functions
void PROTOCOL_InitModules(void)
{
    PROTOCOL_Init(0);
}

void PROTOCOL_Init(u8 force)
{
    PROTOCOL_DeInit();
    PROTOCOL_Load(0);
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
    PROTO_Cmds = nullptr;
    if (Model.protocol < PROTOCOL_COUNT)
        PROTO_Cmds = test_missing[Model.protocol] ? nullptr
                     : test_handler[Model.protocol] ? test_handler[Model.protocol] : protocol_cmds[Model.protocol];
    PROTOCOL_SetSwitch(get_module(Model.protocol));
    if (PROTOCOL_GetTelemetryState() != PROTO_TELEM_UNSUPPORTED) {
        clear_telemetry();
        TELEMETRY_SetType(PROTOCOL_GetTelemetryType());
    }
}

void PROTOCOL_Bind(void)
{
    if (!(proto_state.load() & PSTATE_LOADED))
        PROTOCOL_Init(0);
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

void PROTOCOL_SetBindState(u32 msec)
{
    if (msec) {
        bind_time.store(msec == BIND_FOREVER ? BIND_FOREVER : CLOCK_getms() + msec);
        proto_state.fetch_or(PSTATE_BINDING);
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
        int idx = i == 0 ? PROTOCOL_MapChannel(INP_THROTTLE, FIRST_CHANNEL_INDEX + 2) : i - 1;
        s32 value = idx < NUM_INPUTS ? raw[idx + 1] : MIXER_GetChannel(idx - NUM_INPUTS, APPLY_SAFETY);
        value /= 100;                             // whole percent, truncated toward zero
        if ((safety == SAFE_MIN && value > -SAFE_LIMIT_PCT) ||
            (safety == SAFE_ZERO && (value < -SAFE_ZERO_PCT || value > SAFE_ZERO_PCT)) ||
            (safety == SAFE_MAX && value < SAFE_LIMIT_PCT))
            unsafe |= 1ULL << i;
    }
    return unsafe;
}

int PROTOCOL_MapChannel(int input, int default_ch)
{
    const u8 *map = Model.protocol < PROTOCOL_COUNT ? ProtocolChannelMap[Model.protocol] : nullptr;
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
    if (PROTOCOL_WaitingForSafe()) {
        PAGE_ShowSafetyDialog();
        return;
    }
    if (PROTOCOL_Binding()) {
        PAGE_ShowBindingDialog(proto_state.load() & PSTATE_BIND_DIALOG);
        proto_state.fetch_or(PSTATE_BIND_DIALOG);
        return;
    }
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
    return (Transmitter.module_poweramp >> module) & 1;
}

int PROTOCOL_SetSwitch(int module)
{
    (void)module;
    return 0;
}

int get_module(int idx)
{
    if (idx < 0)
        return TX_MODULE_LAST;
    const unsigned p = (unsigned)idx;
    if (p >= PROTOCOL_DEVO && p <= PROTOCOL_J6PRO)
        return CYRF6936;
    if (p >= PROTOCOL_FLYSKY && p <= PROTOCOL_JOYSWAY)
        return A7105;
    if (p >= PROTOCOL_FRSKY2WAY && p <= PROTOCOL_SFHSS)
        return CC2500;
    if (p >= PROTOCOL_V202 && p <= PROTOCOL_Q303)
        return NRF24L01;
    return TX_MODULE_LAST;
}

// ---------------------------------------------------------------- internals for tests
u8 PROTOCOL_State(void)
{
    return proto_state.load();
}

ProtoCmdsFn PROTOCOL_TableHandler(int idx)
{
    return idx >= 0 && (unsigned)idx < PROTOCOL_COUNT ? protocol_cmds[idx] : nullptr;
}

void PROTOCOL_SetTestHandler(int idx, ProtoCmdsFn fn)
{
    if (idx >= 0 && (unsigned)idx < PROTOCOL_COUNT)
        test_handler[idx] = fn;
}

void PROTOCOL_SetTestMissing(int idx, bool missing)
{
    if (idx >= 0 && (unsigned)idx < PROTOCOL_COUNT)
        test_missing[idx] = missing;
}
