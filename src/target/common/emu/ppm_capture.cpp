// The emulated PPM capture of the trainer port (see ppm_capture.h). The
// student's frame lives in two buffers: the main context fills the one the
// capture does not read and then hands it over with one store, so a pass
// never takes half of an old frame and half of a new one. The capture side
// runs at the start of every mixer pass, with plain integer work only.
#include "target/common/emu/ppm_capture.h"

#include "config/model.h"
#include "target.h"

// ---------------------------------------------------------------- constants
namespace {
constexpr s32 VALUE_MIN = -32768;   // the mixer keeps every value in 16 bits
constexpr s32 VALUE_MAX = 32767;

// ---------------------------------------------------------------- types
struct Frame {
    u16 pw[PPM_CAPTURE_MAX_CHANNELS];
    u8 count;
};
}  // namespace

// ---------------------------------------------------------------- module state
volatile s32 ppmChannels[8];
volatile u8 ppmSync;
volatile u8 ppmin_num_channels;

static_assert(PPM_CAPTURE_MAX_CHANNELS == array_size(ppmChannels));

namespace {
// Student side (main context).
Frame frames[2];
volatile u8 current;     // the buffer the capture reads
volatile u8 plugged;     // frames are coming

// Capture side.
volatile u8 running;     // PPMin_Start .. PPMin_Stop
volatile u8 synced;      // ppmSync was set by this capture
volatile u32 last_frame_ms;
}  // namespace

// ---------------------------------------------------------------- public functions

void PPMCAPTURE_Send(const u16 *pw, unsigned n)
{
    if (!pw || n < 1 || n > PPM_CAPTURE_MAX_CHANNELS)
        return;
    const u8 next = current ^ 1;
    Frame &f = frames[next];
    for (unsigned i = 0; i < n; i++)
        f.pw[i] = pw[i];
    f.count = (u8)n;
    current = next;
    plugged = 1;
}

void PPMCAPTURE_Unplug(void)
{
    plugged = 0;
}

bool PPMCAPTURE_Plugged(void)
{
    return plugged;
}

bool PPMCAPTURE_Running(void)
{
    return running;
}

s32 PPMCAPTURE_Value(u16 pw, u16 center, u16 delta)
{
    if (delta == 0)
        return 0;
    // |pw - center| < 65536, so the product stays below 2^31.
    const s32 v = ((s32)pw - (s32)center) * 10000 / (s32)delta;
    return v < VALUE_MIN ? VALUE_MIN : (v > VALUE_MAX ? VALUE_MAX : v);
}

void PPMCAPTURE_Reset(void)
{
    running = 0;
    plugged = 0;
    synced = 0;
    current = 0;
    frames[0] = frames[1] = Frame{};
    last_frame_ms = 0;
    ppmSync = 0;
    ppmin_num_channels = 0;
    for (auto &c : ppmChannels)
        c = 0;
}

// The capture's timer needs no set-up in this build.
void PPMin_TIM_Init(void) {}

void PPMin_Start(void)
{
    running = 1;
}

void PPMin_Stop(void)
{
    running = 0;
    synced = 0;
    ppmSync = 0;
    ppmin_num_channels = 0;
}

void PPMin_Update(void)
{
    if (!running)
        return;
    const u32 now = CLOCK_getms();
    if (plugged) {
        const Frame &f = frames[current];
        const u16 center = Model.ppmin_centerpw;
        const u16 delta = Model.ppmin_deltapw;
        for (unsigned i = 0; i < f.count; i++)
            ppmChannels[i] = PPMCAPTURE_Value(f.pw[i], center, delta);
        ppmin_num_channels = f.count;
        last_frame_ms = now;
        synced = 1;
        ppmSync = 1;
    } else if (synced && now - last_frame_ms >= PPM_CAPTURE_LOSS_MSEC) {
        // The signal is lost: the mixer holds what it had.
        synced = 0;
        ppmSync = 0;
    }
}
