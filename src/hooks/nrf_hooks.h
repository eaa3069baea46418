#ifndef HOOKS_NRF_HOOKS_H
#define HOOKS_NRF_HOOKS_H
// Calls of the nRF24L01 protocol family into modules that are not in this
// tree yet: the sound events and the telemetry store. Each function has a weak
// definition in nrf_hooks.cpp that the real module replaces when it lands;
// then this header gives way to music.h and telemetry.h.

#include "common.h"
#include "hooks/protofw_hooks.h"   // MUSIC_Play, MUSIC_DONE_BINDING

// Sound events: the tune that marks the start of a bind phase.
enum { MUSIC_TELEMALARM1 = 13 };

// ---------------------------------------------------------------- telemetry (telemetry.h)
enum {
    TELEM_FRSKY = 0,
    TELEM_DEVO = 1,
    TELEM_DSM = 2,
};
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
    TELEM_DSM_LAST = 59,
};
#define TELEM_NUM_VALUES TELEM_DSM_LAST
#define TELEM_UPDATE_WORDS 3

struct gps {
    s32 latitude;
    s32 longitude;
    s32 altitude;
    u32 velocity;
    u32 time;
    u16 heading;
    u8 satcount;
};

struct Telemetry {
    struct gps gps;
    s32 value[TELEM_NUM_VALUES];
    u16 capabilities;
    volatile u32 updated[TELEM_UPDATE_WORDS];
};

extern struct Telemetry Telemetry;

// Marks id as received (any context).
void TELEMETRY_SetUpdated(int id);
// 1 when id was received in this or the previous ageing period.
int TELEMETRY_IsUpdated(int id);

#endif
