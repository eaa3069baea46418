#ifndef MUSIC_PRIVATE_H
#define MUSIC_PRIVATE_H
// Internals of the music player shared with its tests and the sound pages.

#include <atomic>

#include "music.h"

#define MAX_NOTES 100
#define NUM_NOTE_NAMES 64

struct NoteMap {
    char str[4];    // note name, "xx" is a rest
    u16 note;       // frequency in Hz
};
extern const struct NoteMap note_map[NUM_NOTE_NAMES];

struct Note {
    u8 note;        // index into note_map
    u8 duration;    // length in units of 10 ms
};

// A tune as the main context built it: the note list and its loudness.
struct Tune {
    struct Note notes[MAX_NOTES];
    u8 num_notes;
    u8 volume;      // percent 0..100
};

// The tune the last MUSIC_Play or MUSIC_Beep of the main context built.
const struct Tune *music_last_built(void);
// Frequency and volume of the first note of the tune started last (main context).
void music_start_tone(u16 *freq, u8 *volume);
// Frequency and volume of the note next_note_cb started last (read it on the audio side).
void music_cb_tone(u16 *freq, u8 *volume);
// How often MUSIC_Play was asked for event music since power-on (all contexts).
u32 music_play_count(u16 music);

// A tune or beep asked for from the timer context, waiting for the main context (0 = none).
extern std::atomic<u64> music_request;
// How often MUSIC_Play was asked for each event music since power-on.
extern std::atomic<u32> music_play_counts[MUSIC_LAST];

#endif
