#ifndef GUI_HOOKS_H
#define GUI_HOOKS_H
// Interfaces of other modules that the GUI toolkit calls and that are not
// built yet. Each has a weak neutral stand-in in gui_hooks.cpp that the real
// module replaces when it is linked.

#include "common.h"

// ---------------------------------------------------------------- sound (services)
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
    MUSIC_LAST,
};
// Plays the tune of event music (enum Music); returns at once.
void MUSIC_Play(u16 music);

#endif
