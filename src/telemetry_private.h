#ifndef TELEMETRY_PRIVATE_H
#define TELEMETRY_PRIVATE_H
// Alarm scheduler state of the telemetry module, visible to its tests.

#include "telemetry.h"
#include "config/model.h"

struct telemetry_alarm_state {
    u8 k;                                   // alarm examined by the last step, 0..5
    u8 alarm_state[NUM_TELEM_ALARMS];       // 0 quiet, 1 sounding, 2 silenced
    s32 mute_value[NUM_TELEM_ALARMS];       // offset subtracted from the value while comparing
    u32 alarm_time[NUM_TELEM_ALARMS];       // next evaluation of each alarm
    u32 last_updated[TELEM_UPDATE_WORDS];   // freshness bits of the previous ageing period
    u32 music_time;                         // earliest time of the next alarm sound
    u32 error_time;                         // time of the next ageing step
};

extern struct telemetry_alarm_state telem_alarm;

#define TELEM_AGE_MSEC 5000      // ageing period of the freshness bits
#define TELEM_ALARM_MSEC 500     // each alarm is evaluated at most this often
#define TELEM_MUSIC_MSEC 2000    // shared gap between two alarm sounds
#define TELEM_MUTE_BELOW 256     // mute offset for "value <= limit" alarms

#endif
