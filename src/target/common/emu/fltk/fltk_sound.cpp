// The buzzer of the window host: a PortAudio output stream of 2 channels of
// 32-bit float samples at 44100 Hz, 64 frames a buffer, filled from the
// shared sample generator. Everything but the sample callback runs in the
// main context; the callback runs on PortAudio's audio thread.
#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <portaudio.h>
#include <unistd.h>

#include <cstdio>

#include "misc.h"
#include "target/common/emu/fltk/fltk_host.h"
#include "target/common/emu/sound.h"

// ---------------------------------------------------------------- constants
namespace {
constexpr int CHANNELS = 2;
constexpr unsigned long FRAMES_PER_BUFFER = 64;

// ---------------------------------------------------------------- module state
PaStreamParameters outputParameters;
PaStream *stream;
bool initialised;

// ---------------------------------------------------------------- private helpers

// Audio context: one buffer of frames; the stream completes when the tune ends.
int paCallback(const void *, void *output, unsigned long frames, const PaStreamCallbackTimeInfo *,
               PaStreamCallbackFlags, void *)
{
    return SOUND_FillBuffer(static_cast<float *>(output), frames) ? paComplete : paContinue;
}

// ALSA's own error printing goes nowhere: on a machine without a sound card it
// would fill the console with dozens of lines before our one line says so.
void quiet_alsa(const char *, int, const char *, int, const char *, ...) {}

// Runs fn with stderr pointed at /dev/null: while PortAudio probes the host's
// audio systems and lets them go, they print their own complaints there.
template <typename Fn>
PaError quietly(Fn fn)
{
    fflush(stderr);
    int saved = dup(2);
    int null = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0)
        dup2(null, 2);
    PaError err = fn();
    if (saved >= 0) {
        dup2(saved, 2);
        close(saved);
    }
    if (null >= 0)
        close(null);
    return err;
}

void terminate()
{
    if (initialised)
        quietly([] { return Pa_Terminate(); });
    initialised = false;
}

}  // namespace

// ---------------------------------------------------------------- public functions

int FLTK_SoundOpen(void)
{
    stream = nullptr;
    snd_lib_error_set_handler(quiet_alsa);
    if (quietly([] { return Pa_Initialize(); }) != paNoError) {
        tfp_printf("Sound initialization failed.  Disabling sound\n");
        quietly([] { return Pa_Terminate(); });
        return 0;
    }
    initialised = true;
    outputParameters = PaStreamParameters{};
    outputParameters.device = Pa_GetDefaultOutputDevice();
    const PaDeviceInfo *info =
        outputParameters.device == paNoDevice ? nullptr : Pa_GetDeviceInfo(outputParameters.device);
    if (!info) {
        tfp_printf("Error: No default output device.\n");
        terminate();
        return 0;
    }
    outputParameters.channelCount = CHANNELS;
    outputParameters.sampleFormat = paFloat32;
    outputParameters.suggestedLatency = info->defaultLowOutputLatency;
    outputParameters.hostApiSpecificStreamInfo = nullptr;
    return 1;
}

int FLTK_SoundStart(void)
{
    if (!initialised)
        return 0;
    PaError err = quietly([] {
        return Pa_OpenStream(&stream, nullptr, &outputParameters, SOUND_SAMPLE_RATE, FRAMES_PER_BUFFER, paClipOff,
                             paCallback, &paData);
    });
    if (err != paNoError) {
        stream = nullptr;
        terminate();
        return 0;
    }
    if (Pa_StartStream(stream) != paNoError) {
        Pa_CloseStream(stream);
        stream = nullptr;
        terminate();
        return 0;
    }
    return 1;
}

void FLTK_SoundStop(void)
{
    if (!stream)
        return;
    Pa_StopStream(stream);
    Pa_CloseStream(stream);
    stream = nullptr;
}

void FLTK_SoundClose(void)
{
    FLTK_SoundStop();
    terminate();
}
