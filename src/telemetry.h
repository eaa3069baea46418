#ifndef TELEMETRY_H
#define TELEMETRY_H
// Telemetry store filled by the protocols with a return link: value numbering
// per telemetry type (DEVO, DSM, FrSky) plus the common GPS values, names,
// display texts in the user's units, freshness bits and the six model alarms.

#include "common.h"

// Telemetry families, as answered by PROTOCMD_TELEMETRYTYPE.
enum {
    TELEM_FRSKY = 0,
    TELEM_DEVO = 1,
    TELEM_DSM = 2,
};

// DEVO value ids.
enum {
    TELEM_DEVO_VOLT1 = 1,
    TELEM_DEVO_VOLT2,
    TELEM_DEVO_VOLT3,
    TELEM_DEVO_TEMP1,
    TELEM_DEVO_TEMP2,
    TELEM_DEVO_TEMP3,
    TELEM_DEVO_TEMP4,
    TELEM_DEVO_RPM1,
    TELEM_DEVO_RPM2,
    TELEM_DEVO_LAST,
};

// DSM value ids.
enum {
    TELEM_DSM_FLOG_FADESA = 1,
    TELEM_DSM_FLOG_FADESB,
    TELEM_DSM_FLOG_FADESL,
    TELEM_DSM_FLOG_FADESR,
    TELEM_DSM_FLOG_FRAMELOSS,
    TELEM_DSM_FLOG_HOLDS,
    TELEM_DSM_FLOG_VOLT1,
    TELEM_DSM_FLOG_VOLT2,
    TELEM_DSM_FLOG_RPM1,
    TELEM_DSM_FLOG_TEMP1,
    TELEM_DSM_AMPS1,
    TELEM_DSM_PBOX_VOLT1,
    TELEM_DSM_PBOX_VOLT2,
    TELEM_DSM_PBOX_CAPACITY1,
    TELEM_DSM_PBOX_CAPACITY2,
    TELEM_DSM_PBOX_ALARMV1,
    TELEM_DSM_PBOX_ALARMV2,
    TELEM_DSM_PBOX_ALARMC1,
    TELEM_DSM_PBOX_ALARMC2,
    TELEM_DSM_AIRSPEED,
    TELEM_DSM_ALTITUDE,
    TELEM_DSM_ALTITUDE_MAX,
    TELEM_DSM_GFORCE_X,
    TELEM_DSM_GFORCE_Y,
    TELEM_DSM_GFORCE_Z,
    TELEM_DSM_GFORCE_XMAX,
    TELEM_DSM_GFORCE_YMAX,
    TELEM_DSM_GFORCE_ZMAX,
    TELEM_DSM_GFORCE_ZMIN,
    TELEM_DSM_JETCAT_STATUS,
    TELEM_DSM_JETCAT_THROTTLE,
    TELEM_DSM_JETCAT_PACKVOLT,
    TELEM_DSM_JETCAT_PUMPVOLT,
    TELEM_DSM_JETCAT_RPM,
    TELEM_DSM_JETCAT_TEMPEGT,
    TELEM_DSM_JETCAT_OFFCOND,
    TELEM_DSM_RXPCAP_AMPS,
    TELEM_DSM_RXPCAP_CAPACITY,
    TELEM_DSM_RXPCAP_VOLT,
    TELEM_DSM_FPCAP_AMPS,
    TELEM_DSM_FPCAP_CAPACITY,
    TELEM_DSM_FPCAP_TEMP,
    TELEM_DSM_VARIO_ALTITUDE,
    TELEM_DSM_VARIO_CLIMBRATE1,
    TELEM_DSM_VARIO_CLIMBRATE2,
    TELEM_DSM_VARIO_CLIMBRATE3,
    TELEM_DSM_VARIO_CLIMBRATE4,
    TELEM_DSM_VARIO_CLIMBRATE5,
    TELEM_DSM_VARIO_CLIMBRATE6,
    TELEM_DSM_ESC_AMPS1,
    TELEM_DSM_ESC_AMPS2,
    TELEM_DSM_ESC_VOLT1,
    TELEM_DSM_ESC_VOLT2,
    TELEM_DSM_ESC_TEMP1,
    TELEM_DSM_ESC_TEMP2,
    TELEM_DSM_ESC_RPM,
    TELEM_DSM_ESC_THROTTLE,
    TELEM_DSM_ESC_OUTPUT,
    TELEM_DSM_LAST,
};

// FrSky value ids.
enum {
    TELEM_FRSKY_RSSI = 1,
    TELEM_FRSKY_VOLT1,
    TELEM_FRSKY_VOLT2,
    TELEM_FRSKY_LQI,
    TELEM_FRSKY_LRSSI,
    TELEM_FRSKY_VOLT3,
    TELEM_FRSKY_VOLTA,
    TELEM_FRSKY_TEMP1,
    TELEM_FRSKY_TEMP2,
    TELEM_FRSKY_RPM,
    TELEM_FRSKY_MIN_CELL,
    TELEM_FRSKY_ALL_CELL,
    TELEM_FRSKY_CELL1,
    TELEM_FRSKY_CELL2,
    TELEM_FRSKY_CELL3,
    TELEM_FRSKY_CELL4,
    TELEM_FRSKY_CELL5,
    TELEM_FRSKY_CELL6,
    TELEM_FRSKY_FUEL,
    TELEM_FRSKY_CURRENT,
    TELEM_FRSKY_ALTITUDE,
    TELEM_FRSKY_VARIO,
    TELEM_FRSKY_DISCHARGE,
    TELEM_FRSKY_LAST,
};

// GPS value ids, common to every type; their values live in Telemetry.gps.
enum {
    TELEM_GPS_LAT = 59,
    TELEM_GPS_LONG,
    TELEM_GPS_ALT,
    TELEM_GPS_SPEED,
    TELEM_GPS_TIME,
    TELEM_GPS_SATCOUNT,
    TELEM_GPS_HEADING,
};

static_assert(TELEM_DEVO_LAST == 10 && TELEM_DSM_LAST == 59 && TELEM_FRSKY_LAST == 24);
static_assert(TELEM_GPS_HEADING == 65);

#define TELEM_NUM_VALUES TELEM_DSM_LAST        // ids 0..58 have a slot in Telemetry.value
#define TELEM_UPDATE_WORDS 3                   // freshness bits for ids 0..95
#define TELEM_UPDATE_ANY 255                   // TELEMETRY_IsUpdated: any id at all
#define TELEM_VALUE_STR_LEN 33                 // longest display text with its terminator

struct gps {
    s32 latitude;       // thousandths of an arc-second, positive north
    s32 longitude;      // thousandths of an arc-second, positive east
    s32 altitude;       // millimetres
    u32 velocity;       // millimetres per second
    u32 time;           // bits 0-5 s, 6-11 min, 12-16 h, 17-21 day, 22-25 month, 26-31 year-2000
    u16 heading;        // tenths of a degree
    u8 satcount;
};

struct Telemetry {
    struct gps gps;
    s32 value[TELEM_NUM_VALUES];          // value of id n in element n
    u16 capabilities;                     // bits 0-1: telemetry type (bit 0 DSM, bit 1 FrSky)
    volatile u32 updated[TELEM_UPDATE_WORDS];  // bit n: id n received since the last ageing step
};

extern struct Telemetry Telemetry;

// Telemetry type of the loaded protocol (TELEM_DEVO, TELEM_DSM or TELEM_FRSKY).
int TELEMETRY_Type(void);
// Stores the telemetry type in Telemetry.capabilities, keeping its other bits.
void TELEMETRY_SetType(int type);
// Marks id as received (any context).
void TELEMETRY_SetUpdated(int id);
// Stores value as the raw value of id (a GPS id: its GPS field) and marks it
// received, as a protocol does when a frame arrives; 0 for an id without a slot.
int TELEMETRY_StoreValue(int id, s32 value);
// The raw value of id in the record t, as TELEMETRY_StoreValue or a protocol
// put it there (a GPS id: its GPS field); 0 for an id without a slot.
s32 TELEMETRY_StoredValue(const struct Telemetry *t, int id);
// 1 when id was received in this or the previous ageing period; id 255: any id.
int TELEMETRY_IsUpdated(int id);
// Value of id as the current type reads it; the no-value marker reads as 0.
s32 TELEMETRY_GetValue(int id);
// Display text of the current value of id; returns str (at least 33 bytes).
const char *TELEMETRY_GetValueStr(char *str, int id);
// Display text of value as a value of id in the user's units; returns str (at least 33 bytes).
const char *TELEMETRY_GetValueStrByValue(char *str, int id, s32 value);
// Long name of id in the current type; returns str.
const char *TELEMETRY_Name(char *str, int id);
// Short name of id (as the model file stores alarm sources); returns str.
const char *TELEMETRY_ShortName(char *str, int id);
// Largest alarm limit of id (0 where none).
s32 TELEMETRY_GetMaxValue(int id);
// Smallest alarm limit of id (0 where none).
s32 TELEMETRY_GetMinValue(int id);
// Number of ids (1..n) offered as alarm and logger sources.
int TELEMETRY_GetNumTelemSrc(void);
// One alarm step: ages the freshness bits when due and examines the next alarm.
void TELEMETRY_Alarm(void);
// Returns alarm i to quiet and drops its mute offset.
void TELEMETRY_ResetAlarm(int i);
// Silences every sounding alarm until its value moves further.
void TELEMETRY_MuteAlarm(void);
// 1 when the first alarm that watches id is sounding.
int TELEMETRY_HasAlarm(int id);

#endif
