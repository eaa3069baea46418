#ifndef EMU_SOUND_H
#define EMU_SOUND_H
// The buzzer's sample generator, shared by every sound output: the host's
// output stream pulls samples with SOUND_FillBuffer (in the audio context).

#include "common.h"

#define SOUND_SAMPLE_RATE 44100
#define SOUND_TABLE_MAX 250

struct SoundData {
    float sine[SOUND_TABLE_MAX];   // one period of the current tone
    int table_size;                // samples in one period
    int phase;                     // position in the period
    int duration;                  // samples left in the current note
    int enable;                    // 1 once sound is initialised
    u16 (*next_note_cb)(void);     // asked for the next note when one ends
};

extern struct SoundData paData;

// What the firmware last asked the buzzer to start (main context): the tone
// set before the start, its length and the number of starts since power-on.
struct BuzzerStart {
    u16 freq;        // Hz, 0 = silence
    u8 volume;       // percent
    u16 msec;        // length of the first note
    u32 count;
};
extern struct BuzzerStart buzzer_started;

// Writes one line for every tone the buzzer starts into the file at path (--sound-log).
void SOUND_OpenLog(const char *path);

// Fills frames stereo frames (2 floats each); 1 when the tune has ended (the rest is silence).
int SOUND_FillBuffer(float *out, unsigned long frames);

// Silent output for hosts without an audio device: consumes samples in clock
// time so tunes still advance note by note. Each host's poll calls the pump.
int SOUND_SilentOpen(void);
int SOUND_SilentStart(void);
void SOUND_SilentStop(void);
void SOUND_SilentPump(void);
// True while the silent output plays a tune.
bool SOUND_SilentActive(void);

#endif
