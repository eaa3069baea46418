// Weak stand-ins for functions of other modules (see config_hooks.h).
#include "hooks/config_hooks.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "misc.h"
#include "inputs.h"
#include "mixer.h"

#define WEAK __attribute__((weak))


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
