// The buzzer: sine tones at 44100 samples a second. The sample generator
// is the same for every output; the host supplies the stream (a real audio
// device in the window, the silent output otherwise).
#include "target/common/emu/sound.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "misc.h"
#include "target.h"
#include "target/common/emu/host.h"

// Builds the buzzer's samples from a table holding one sine period. Setting a frequency rebuilds
// the table, starting a tone loads the sample count of its first note, and the fill routine loops
// over the table, asking the callback for another length whenever a note runs out. paData carries
// this state between the callers and the output that pulls samples. The silent output pulls as
// many as the elapsed clock time calls for and discards them. A tone must be set before its start,
// which takes pitch and volume from the last setting.
struct SoundData paData;
struct BuzzerStart buzzer_started;

namespace {
bool silent_active;
u32 silent_last_ms;
u16 tone_freq;          // the tone last set (SOUND_SetFrequency)
u8 tone_volume;
FILE *sound_log;

void close_log()
{
    if (sound_log)
        fclose(sound_log);
    sound_log = nullptr;
}

void record_start(unsigned msec)
{
    buzzer_started.freq = tone_freq;
    buzzer_started.volume = tone_volume;
    buzzer_started.msec = (u16)msec;
    buzzer_started.count++;
    if (sound_log) {
        fprintf(sound_log, "%u ms: tone %u Hz, volume %u %%, %u ms\n", (unsigned)CLOCK_getms(), tone_freq,
                tone_volume, msec);
        fflush(sound_log);
    }
}

int samples_for_ms(unsigned msec)
{
    // The product is taken in 64 bits because it passes 32 bits from 97392 ms on. The result
    // rounds down: 15 ms gives 661 samples.
    return (int)((u64)msec * SOUND_SAMPLE_RATE / 1000);
}
}  // namespace

void SOUND_Init(void)
{
    memset(&paData, 0, sizeof(paData));
    const HostBackend *host = HOST_Current();
    paData.enable = host->sound_open() ? 1 : 0;
}

void SOUND_OpenLog(const char *path)
{
    close_log();
    sound_log = fopen(path, "w");
    if (!sound_log) {
        tfp_printf("Sound log: cannot open %s\n", path);
        return;
    }
    fputs("# Corvantis sound log: <clock ms>: the tone the buzzer starts, its volume and length\n", sound_log);
    fflush(sound_log);
    static bool registered;
    if (!registered) {
        registered = true;
        atexit(close_log);
    }
}

void SOUND_SetFrequency(unsigned int freq, unsigned int volume)
{
    tone_freq = (u16)freq;
    tone_volume = (u8)volume;
    // Silence is a full-length table of zeros, so a rest still runs for its duration.
    if (freq == 0) {
        paData.table_size = SOUND_TABLE_MAX;
        volume = 0;
    } else {
        // Whole samples per period round the pitch: 1000 Hz gives 44 samples, heard as about 1002
        // Hz. 175 Hz would need 252, is cut to 250 and sounds at 176.4 Hz.
        int size = (int)(SOUND_SAMPLE_RATE / freq);
        // Tones too low for the table keep its full length rather than overrun it.
        if (size > SOUND_TABLE_MAX)
            size = SOUND_TABLE_MAX;
        if (size < 1)
            size = 1;
        paData.table_size = size;
    }
    for (int i = 0; i < paData.table_size; i++)
        paData.sine[i] = (float)(sin(2.0 * M_PI * i / paData.table_size) * volume / 100.0);
    // The position carries over into the new tone unless the table has become too short for it.
    if (paData.phase >= paData.table_size)
        paData.phase = 0;
}

void SOUND_Start(unsigned int msec, u16 (*next_note_cb)(void))
{
    // Recorded before the enable check, so starts are counted and logged even with sound disabled.
    record_start(msec);
    if (!paData.enable)
        return;
    const HostBackend *host = HOST_Current();
    host->sound_stop();
    paData.duration = samples_for_ms(msec);
    paData.next_note_cb = next_note_cb;
    if (!host->sound_start()) {
        tfp_printf("Sound Failed.  Disabling\n");
        paData.enable = 0;
        host->sound_stop();
    }
}

void SOUND_StartWithoutVibrating(unsigned int msec, u16 (*next_note_cb)(void))
{
    SOUND_Start(msec, next_note_cb);
}

void SOUND_Stop(void)
{
    HOST_Current()->sound_stop();
}

void VIBRATINGMOTOR_Init(void) {}
void VIBRATINGMOTOR_Start(void) {}
void VIBRATINGMOTOR_Stop(void) {}

int SOUND_FillBuffer(float *out, unsigned long frames)
{
    for (unsigned long i = 0; i < frames; i++) {
        // A note of length 0 ends at once, like a zero length from the callback.
        if (paData.duration <= 0) {
            u16 next = paData.next_note_cb ? paData.next_note_cb() : 0;
            if (next == 0) {
                for (; i < frames; i++)
                    out[2 * i] = out[2 * i + 1] = 0.0f;
                return 1;
            }
            paData.duration = samples_for_ms(next);
            paData.phase = 0;
        }
        // Read after the callback, so a tone set there applies from the note's first sample.
        int size = paData.table_size > 0 ? paData.table_size : 1;
        float s = paData.phase < SOUND_TABLE_MAX ? paData.sine[paData.phase] : 0.0f;
        out[2 * i] = s;
        out[2 * i + 1] = s;
        paData.phase++;
        if (paData.phase >= size)
            paData.phase -= size;
        paData.duration--;
    }
    return 0;
}

int SOUND_SilentOpen(void)
{
    return 1;
}

int SOUND_SilentStart(void)
{
    silent_active = true;
    silent_last_ms = CLOCK_getms();
    return 1;
}

void SOUND_SilentStop(void)
{
    silent_active = false;
}

bool SOUND_SilentActive(void)
{
    return silent_active;
}

void SOUND_SilentPump(void)
{
    if (!silent_active)
        return;
    u32 now = CLOCK_getms();
    // Unsigned subtraction stays correct when the millisecond clock wraps.
    u32 ms = now - silent_last_ms;
    silent_last_ms = now;
    unsigned long frames = (unsigned long)ms * SOUND_SAMPLE_RATE / 1000;
    float buf[2 * 441];
    // Works in pieces of up to 10 ms: 25 ms is 1102 frames, taken as 441, 441 and 220. The flag is
    // tested again each round, since a callback may stop the sound.
    while (frames && silent_active) {
        unsigned long n = frames < 441 ? frames : 441;
        if (SOUND_FillBuffer(buf, n))
            silent_active = false;
        frames -= n;
    }
}
