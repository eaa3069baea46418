// Weak stand-ins for functions of other modules (see config_hooks.h).
#include "hooks/config_hooks.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "misc.h"
#include "config/tx.h"
#include "target.h"

#define WEAK __attribute__((weak))


// ---------------------------------------------------------------- core: module wiring
// Default wiring: CYRF6936 enable on port B pin 12, with a power amplifier.
WEAK void MCU_InitModules(void)
{
    Transmitter.module_enable[CYRF6936].port = 0xBBBBBBBB;
    Transmitter.module_enable[CYRF6936].pin = 1 << 12;
    Transmitter.module_poweramp = 1 << CYRF6936;
}

// Parses a pin name of hardware.ini ("B12", "S1F", "None"); 1 on success.
WEAK int MCU_SetPin(struct mcu_pin *port, const char *name)
{
    static const char *const names[] = {"CYRF6936", "A7105", "CC2500", "NRF24L01"};
    static const u32 codes[] = {0xAAAAAAAA, 0xBBBBBBBB, 0xCCCCCCCC, 0xDDDDDDDD, 0xEEEEEEEE};
    char c = name[0];
    if (c >= 'a' && c <= 'z')
        c = (char)(c - 32);
    if (c >= 'A' && c <= 'E') {
        int n = atoi(name + 1);
        if (n < 0 || n > 15)
            return 0;
        port->port = codes[c - 'A'];
        port->pin = (u16)(1 << n);
    } else if (c == 'G') {
        int n = atoi(name + 1);
        if (n < 0 || n > 15)
            return 0;
        port->port = 0xABCDEFAB;
        port->pin = (u16)(1 << n);
    } else if (c == 'F' || c == 'S') {
        port->port = 0xFFFFFFFF;
        port->pin = (u16)strtol(name + 1, nullptr, 16);
    } else if (strcasecmp(name, "None") == 0) {
        port->port = 0;
        port->pin = 0;
        return 1;
    } else {
        return 0;
    }
    for (int i = 0; i < 4; i++) {
        if (port == &Transmitter.module_enable[i]) {
            tfp_printf("Set %s Enable: %s ", names[i], name);
            tfp_printf("port: %08x pin: %04x\n", (unsigned)port->port, (unsigned)port->pin);
            return 1;
        }
    }
    return 0;
}

// ---------------------------------------------------------------- control: names of sources and buttons
extern WEAK const char *const tx_stick_names[4] = {"RIGHT_H", "LEFT_V", "RIGHT_V", "LEFT_H"};

namespace {
const char *const input_names[] = {"None", "AIL", "ELE", "THR", "RUD", "AUX4", "AUX5", "AUX6", "AUX7"};
// Switch letter and position of inputs 9..27.
const char switch_letter[] = "AABBCCCDDEEEFFGGGHH";
const u8 switch_pos[] = {0, 1, 0, 1, 0, 1, 2, 0, 1, 0, 1, 2, 0, 1, 0, 1, 2, 0, 1};

char *source_name(char *str, unsigned src, bool abbrev, bool real)
{
    unsigned s = src & 0x7f;
    const char *pre = (src & 0x80) ? "!" : "";
    if (s == 0)
        strcpy(str, "None");
    else if (s <= 8)
        sprintf(str, "%s%s", pre, input_names[s]);
    else if (s <= 27 && abbrev)
        sprintf(str, "%sSW %c", pre, switch_letter[s - 9]);
    else if (s <= 27)
        sprintf(str, "%sSW %c%d", pre, switch_letter[s - 9], switch_pos[s - 9]);
    else if (s <= 39)
        sprintf(str, "%sCh%u", pre, s - 27);
    else if (s <= 49 && !real && Model.virtname[s - 40][0])
        sprintf(str, "%s%s", pre, Model.virtname[s - 40]);
    else if (s <= 49)
        sprintf(str, "%sVirt%u", pre, s - 39);
    else if (s <= 57)
        sprintf(str, "%sPPM%u", pre, s - 49);
    else
        str[0] = '\0';
    return str;
}
}  // namespace

WEAK char *INPUT_SourceName(char *str, unsigned src) { return source_name(str, src, false, false); }
WEAK char *INPUT_SourceNameReal(char *str, unsigned src) { return source_name(str, src, false, true); }
WEAK char *INPUT_SourceNameAbbrevSwitchReal(char *str, unsigned src) { return source_name(str, src, true, true); }

WEAK const char *INPUT_ButtonName(unsigned button)
{
    static const char *const names[] = {"None", "TRIMLV-", "TRIMLV+", "TRIMRV-", "TRIMRV+", "TRIMLH-", "TRIMLH+",
                                        "TRIMRH-", "TRIMRH+", "Left", "Right", "Down", "Up", "Enter", "Exit"};
    return button < 15 ? names[button] : "";
}

WEAK int INPUT_NumSwitchPos(unsigned src)
{
    if (src < 9 || src > 27)
        return 0;
    char c = switch_letter[src - 9];
    return (c == 'C' || c == 'E' || c == 'G') ? 3 : 2;
}

WEAK const char *INPUT_MapSourceName(unsigned idx, unsigned *val)
{
    (void)idx;
    (void)val;
    return nullptr;
}

// ---------------------------------------------------------------- control: mixer table and curves
WEAK int MIXER_SetMixers(const struct Mixer *mixers, unsigned count)
{
    (void)mixers;
    (void)count;
    return 1;
}

WEAK void MIXER_RegisterTrimButtons(void) {}

WEAK void MIXER_SetDefaultLimit(struct Limit *limit)
{
    limit->max = 150;
    limit->min = 150;
    limit->servoscale = 100;
    limit->servoscale_neg = 0;
}

WEAK const char *MIXER_SwashType(unsigned type)
{
    static const char *const names[] = {"None", "120", "120X", "140", "90"};
    return type < 5 ? names[type] : "";
}

WEAK u8 CURVE_NumPoints(const struct Curve *curve)
{
    unsigned t = curve->type & 0x7f;
    if (t == CURVE_NONE || t == CURVE_FIXED)
        return 0;
    if (t <= CURVE_ABSVAL)
        return 1;
    if (t <= CURVE_DEADBAND)
        return 2;
    if (t <= CURVE_13POINT)
        return (u8)(2 * t - 15);
    return 0;
}

// ---------------------------------------------------------------- standard mixer
WEAK const char *STDMIXER_ModeName(int mode) { return mode == MIXER_ADVANCED ? "Advanced" : "Standard"; }
WEAK void STDMIXER_Preset(void) {}

// ---------------------------------------------------------------- services
WEAK void TIMER_Init(void) {}

WEAK const char *TIMER_Name(char *str, u8 timer)
{
    sprintf(str, "Timer%d", timer + 1);
    return str;
}

WEAK const char *DATALOG_Source(char *str, int idx)
{
    (void)idx;
    str[0] = '\0';
    return str;
}

WEAK const char *DATALOG_RateString(int idx)
{
    static const char *const names[] = {"1 sec", "5 sec", "10 sec", "30 sec", "60 sec"};
    return (idx >= 0 && idx < 5) ? names[idx] : "";
}

// ---------------------------------------------------------------- telemetry
WEAK const char *TELEMETRY_Name(char *str, int id)
{
    (void)id;
    str[0] = '\0';
    return str;
}

WEAK const char *TELEMETRY_ShortName(char *str, int id)
{
    (void)id;
    str[0] = '\0';
    return str;
}

WEAK int TELEMETRY_GetNumTelemSrc(void) { return 0; }

// ---------------------------------------------------------------- protocol framework
extern WEAK const char *const ProtocolNames[PROTOCOL_COUNT] = {
    "None", "DEVO", "WK2801", "WK2601", "WK2401", "DSM2", "DSMX", "J6Pro", "Flysky", "AFHDS-2A", "Hubsan4",
    "Joysway", "Frsky", "Frsky-V8", "FrskyX", "Skyartec", "S-FHSS", "V202", "SLT", "HiSky", "YD717", "SymaX",
    "CFlie", "H377", "HM830", "KN", "ESky150", "ESky", "BlueFly", "CX10", "CG023", "HonTai", "FY326", "Bayang",
    "H8-3D", "MJXq", "MT99XX", "ASSAN", "FQ777", "iNAV", "Q303", "PPM", "USBHID", "TESTRF"};
extern WEAK const u8 EATRG[PROTO_MAP_LEN] = {2, 1, 3, 4, 22};
WEAK void PROTOCOL_Load(int no_dlg) { (void)no_dlg; }
WEAK void PROTOCOL_DeInit(void) {}
WEAK const char **PROTOCOL_GetOptions(void) { return nullptr; }
WEAK int PROTOCOL_HasPowerAmp(int idx)
{
    (void)idx;
    return 1;
}
WEAK void RemapChannelsForProtocol(const u8 *oldmap) { (void)oldmap; }

// ---------------------------------------------------------------- pages
WEAK const char *PAGE_GetName(int i)
{
    (void)i;
    return "";
}
WEAK int PAGE_GetNumPages(void) { return 0; }

WEAK const char *GetElemName(int type)
{
    static const char *const names[] = {"Small-box", "Big-box", "Toggle", "Bargraph", "V-trim",
                                        "H-trim", "Model", "Battery", "TxPower"};
    return (type >= 0 && type < 9) ? names[type] : "";
}

// Name of a main-page box source: timers, telemetry values, then channels as sources.
WEAK const char *GetBoxSourceReal(char *str, int src)
{
    if (src >= 1 && src <= 4)
        return TIMER_Name(str, (u8)(src - 1));
    if (src >= 5 && src <= 62)
        return TELEMETRY_Name(str, src - 4);
    return INPUT_SourceNameReal(str, src == 0 ? 0 : (unsigned)(src - 35));
}

// ---------------------------------------------------------------- core: clock and PPM input
WEAK void CLOCK_ResetWatchdog(void) {}
WEAK void PPMin_Start(void) {}
WEAK void PPMin_Stop(void) {}
