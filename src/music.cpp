// The music player: reads a tune from media/sound.ini and hands its notes to
// the sound output one by one.
//
// The note list is read by the audio thread while the main context may start
// another tune, without locks. So the main context never writes a list that
// the audio thread can see: tunes live in three slots handed over as a triple
// buffer. The main context builds into its own back slot and swaps it into the
// shared middle slot, marked fresh; the audio thread swaps a fresh middle slot
// into its front slot before reading the next note. Each side only ever
// touches its own slot.
//
// Tunes asked for from the timer context (protocol callbacks) are not read
// there: that context may not use files. They wait in one request word that
// the main context plays on its next low-priority pass (MUSIC_Update).

#include "music.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <thread>

#include "config/language.h"
#include "config/tx.h"
#include "misc.h"
#include "music_private.h"
#include "target.h"

#define SOUND_FILE "media/sound.ini"
#define MAX_BEEPS (MAX_NOTES / 2)

const struct NoteMap note_map[NUM_NOTE_NAMES] = {
    {"xx", 0}, {"a", 220}, {"ax", 233}, {"b", 247}, {"c0", 262}, {"cx0", 277}, {"d0", 294}, {"dx0", 311},
    {"e0", 330}, {"f0", 349}, {"fx0", 370}, {"g0", 392}, {"gx0", 415}, {"a0", 440}, {"ax0", 466}, {"b0", 494},
    {"c1", 523}, {"cx1", 554}, {"d1", 587}, {"dx1", 622}, {"e1", 659}, {"f1", 698}, {"fx1", 740}, {"g1", 784},
    {"gx1", 831}, {"a1", 880}, {"ax1", 932}, {"b1", 988}, {"c2", 1047}, {"cx2", 1109}, {"d2", 1175}, {"dx2", 1245},
    {"e2", 1319}, {"f2", 1397}, {"fx2", 1480}, {"g2", 1568}, {"gx2", 1661}, {"a2", 1760}, {"ax2", 1865}, {"b2", 1976},
    {"c3", 2093}, {"cx3", 2217}, {"d3", 2349}, {"dx3", 2489}, {"e3", 2637}, {"f3", 2794}, {"fx3", 2960}, {"g3", 3136},
    {"gx3", 3322}, {"a3", 3520}, {"ax3", 3729}, {"b3", 3951}, {"c4", 4186}, {"cx4", 4435}, {"d4", 4699}, {"dx4", 4978},
    {"e4", 5274}, {"f4", 5588}, {"fx4", 5920}, {"g4", 6272}, {"gx4", 6645}, {"a4", 7040}, {"ax4", 7459}, {"b4", 7902},
};

static const char *const sections[MUSIC_LAST] = {
    "startup", "shutdown", "volume", "alarm1", "alarm2", "alarm3", "alarm4",
    "batt_alarm", "done_binding", "timer_warning", "key_pressing", "saving", "max_len",
    "telem_alarm1", "telem_alarm2", "telem_alarm3", "telem_alarm4", "telem_alarm5", "telem_alarm6",
};

// Request word from the timer context: kind in bits 56..63, arguments below.
enum { REQ_NONE = 0, REQ_PLAY = 1, REQ_BEEP = 2 };
#define FRESH 0x80

namespace {

struct Tune slots[3];
u8 back_slot = 0;                       // main context only
std::atomic<u8> middle_slot{1};         // slot index, FRESH when not yet taken
u8 front_slot = 2;                      // audio context only
u8 next_note = 1;                       // audio context only: next note of the front slot
struct Tone {
    u16 freq;
    u8 volume;
};
Tone start_tone;                        // main context: first note of the last tune started
Tone cb_tone;                           // audio context: the note the callback started last
const struct Tune *last_built = &slots[0];   // main context: the tune handed over last

const std::thread::id main_context = std::this_thread::get_id();

struct Tune *building;                  // the back slot while MUSIC_Play reads the file

int find_note(const char *name)
{
    for (int i = 0; i < NUM_NOTE_NAMES; i++) {
        if (strcasecmp(name, note_map[i].str) == 0)
            return i;
    }
    return -1;
}

// INI reader callback for media/sound.ini; user is the wanted section's name.
int ini_handler(void *user, const char *section, const char *name, const char *value)
{
    struct Tune *tune = building;
    if (!tune || strcasecmp(section, (const char *)user) != 0)
        return 1;
    if (strcasecmp(name, "volume") == 0) {
        u8 v = (u8)atoi(value);
        if (v > 100)
            v = 100;
        tune->volume = Transmitter.volume * v / 10;
        return 1;
    }
    int idx = find_note(name);
    if (idx >= 0 && tune->num_notes < MAX_NOTES) {
        tune->notes[tune->num_notes].note = (u8)idx;
        tune->notes[tune->num_notes].duration = (u8)(atoi(value) / 10);
        tune->num_notes++;
    }
    return 1;
}

void set_tone(const struct Tune *tune, u8 idx, Tone *record)
{
    record->freq = note_map[tune->notes[idx].note].note;
    record->volume = tune->volume;
    SOUND_SetFrequency(record->freq, record->volume);
}

// Hands the back slot to the audio side and starts its first note.
void publish_and_start(void)
{
    const struct Tune *tune = &slots[back_slot];
    bool play = tune->num_notes > 0;
    if (play) {
        // Stop the tune that plays before its tone table is rebuilt under it.
        SOUND_Stop();
        set_tone(tune, 0, &start_tone);
    }
    u8 first_len = play ? tune->notes[0].duration : 0;
    // An empty tune is handed over too: it ends the tune that plays now.
    last_built = tune;
    back_slot = middle_slot.exchange(back_slot | FRESH) & 3;
    if (play)
        SOUND_Start(first_len * 10, next_note_cb);
}

bool in_main_context(void)
{
    return std::this_thread::get_id() == main_context;
}

void play_now(u16 music)
{
    struct Tune *tune = &slots[back_slot];
    tune->num_notes = 0;
    tune->volume = Transmitter.volume * 10;
    building = tune;
    int res = CONFIG_IniParse(SOUND_FILE, ini_handler, (void *)sections[music]);
    building = nullptr;
    if (res == -1)
        tfp_printf("ERROR: Could not read %s\n", SOUND_FILE);
    publish_and_start();
}

void beep_now(int note, u16 duration, u16 interval, u8 count)
{
    struct Tune *tune = &slots[back_slot];
    tune->volume = Transmitter.volume * 10;
    for (int i = 0; i < count; i++) {
        tune->notes[2 * i] = {(u8)note, (u8)(duration / 10)};
        tune->notes[2 * i + 1] = {0, (u8)(interval / 10)};
    }
    tune->num_notes = 2 * count;
    publish_and_start();
}

}  // namespace

std::atomic<u64> music_request{0};
std::atomic<u32> music_play_counts[MUSIC_LAST];

void MUSIC_Play(u16 music)
{
    if (music >= MUSIC_LAST)
        return;
    music_play_counts[music]++;
    if (!in_main_context()) {
        music_request.store(((u64)REQ_PLAY << 56) | music);
        return;
    }
    play_now(music);
}

void MUSIC_Beep(const char *note, u16 duration, u16 interval, u8 count)
{
    if (count == 0)
        return;
    if (count > MAX_BEEPS)
        count = MAX_BEEPS;
    int idx = note ? find_note(note) : -1;
    if (idx < 0)
        idx = 0;
    if (!in_main_context()) {
        music_request.store(((u64)REQ_BEEP << 56) | ((u64)idx << 40) | ((u64)duration << 24) |
                            ((u64)interval << 8) | count);
        return;
    }
    beep_now(idx, duration, interval, count);
}

void MUSIC_Update(void)
{
    u64 req = music_request.exchange(0);
    switch (req >> 56) {
    case REQ_PLAY:
        play_now((u16)(req & 0xFFFF));
        break;
    case REQ_BEEP:
        beep_now((int)((req >> 40) & 0xFF), (u16)(req >> 24), (u16)(req >> 8), (u8)req);
        break;
    default:
        break;
    }
}

u16 next_note_cb(void)
{
    if (middle_slot.load() & FRESH) {
        front_slot = middle_slot.exchange(front_slot) & 3;
        next_note = 1;
    }
    const struct Tune *tune = &slots[front_slot];
    if (next_note >= tune->num_notes)
        return 0;
    u8 idx = next_note++;
    set_tone(tune, idx, &cb_tone);
    return tune->notes[idx].duration * 10;
}

const struct Tune *music_last_built(void)
{
    // The main context builds the next tune in another slot, so this one stays whole.
    return last_built;
}

void music_start_tone(u16 *freq, u8 *volume)
{
    *freq = start_tone.freq;
    *volume = start_tone.volume;
}

void music_cb_tone(u16 *freq, u8 *volume)
{
    *freq = cb_tone.freq;
    *volume = cb_tone.volume;
}

u32 music_play_count(u16 music)
{
    return music < MUSIC_LAST ? music_play_counts[music].load() : 0;
}
