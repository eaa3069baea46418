#ifndef TELEM_HOOKS_H
#define TELEM_HOOKS_H
// Functions of other modules that telemetry and DEVO call before those
// modules are on main. Each has a weak neutral definition in telem_hooks.cpp;
// the real definition replaces it when its module lands.

#include "common.h"

// ---- music (sound events)
enum Music {
    MUSIC_STARTUP = 0,
    MUSIC_SHUTDOWN,
    MUSIC_VOLUME,
    MUSIC_ALARM1,
    MUSIC_ALARM2,
    MUSIC_ALARM3,
    MUSIC_ALARM4,
    MUSIC_BATT_ALARM,
    MUSIC_DONE_BINDING,
    MUSIC_TIMER_WARNING,
    MUSIC_KEY_PRESSING,
    MUSIC_SAVING,
    MUSIC_MAXLEN,
    MUSIC_TELEMALARM1,
    MUSIC_TELEMALARM2,
    MUSIC_TELEMALARM3,
    MUSIC_TELEMALARM4,
    MUSIC_TELEMALARM5,
    MUSIC_TELEMALARM6,
};
// Plays the tune of event music (enum Music) in the background.
void MUSIC_Play(u16 music);

// ---- pages
// Brings up the telemetry monitor for a sounding alarm.
void PAGE_ShowTelemetryAlarm(void);

#endif
