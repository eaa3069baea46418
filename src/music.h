#ifndef MUSIC_H
#define MUSIC_H
// Sound events: each event is a tune, a section of media/sound.ini, played
// note by note through the buzzer in the background.

#include "common.h"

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
// Plays count beeps (at most 50) of note name note, duration ms each, interval ms apart.
void MUSIC_Beep(const char *note, u16 duration, u16 interval, u8 count);
// Sound output callback: starts the next note; its length in ms, 0 at the end of the tune.
u16 next_note_cb(void);
// Plays a tune or beeps asked for from the timer context; main context, every low-priority pass.
void MUSIC_Update(void);

#endif
