// One full mixer pass with all 88 mixer slots in use: every curve type
// (smoothed 13-point curves among them), every mux type, trims on the sticks
// and channels, switches, and speed limits on all 12 outputs.
//
//   mixer_bench                      Google Benchmark run (ns per pass)
//   mixer_bench --passes=N           N passes and nothing else (for valgrind --tool=callgrind)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "config/model.h"
#include "config/tx.h"
#include "inputs.h"
#include "mixer.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/ppm_capture.h"
#include "target.h"

namespace {

void build_model()
{
    memset(&Model, 0, sizeof(Model));
    memset(&Transmitter, 0, sizeof(Transmitter));
    Transmitter.mode = MODE_2;
    for (auto &t : Model.templates)
        t = MIXERTEMPLATE_COMPLEX;
    for (auto &p : Model.ppm_map)
        p = -1;
    static const s8 points13[13] = {-100, -80, -55, -30, -15, -5, 0, 10, 25, 45, 70, 90, 100};
    static const u8 muxes[] = {MUX_MULTIPLY, MUX_ADD, MUX_MAX, MUX_MIN, MUX_DELAY, MUX_ADD};
    for (unsigned i = 0; i < NUM_MIXERS; i++) {
        Mixer &m = Model.mixers[i];
        const unsigned dest = i / 4, nth = i % 4;
        m.dest = dest;
        m.src = 1 + (i * 7) % 27;                 // sticks, knobs and switches
        if (dest >= NUM_OUT_CHANNELS && nth == 3)
            m.src = FIRST_CHANNEL_SOURCE + (i % 12);   // virtual channels also read outputs
        if (i % 5 == 0)
            m.src |= 0x80;
        m.scalar = 60 + (i % 60);
        m.offset = (s8)((int)(i % 21) - 10);
        m.flags = MIXER_TRIM_FLAG | (nth == 0 ? (u8)MUX_REPLACE : muxes[i % array_size(muxes)]);
        if (i % 9 == 4)
            m.sw = INP_SWA0 + (i % 19);
        // One in three is a smoothed 13-point curve, the rest walk through the other types.
        if (i % 3 == 0) {
            m.curve.type = CURVE_13POINT | CURVE_SMOOTHING;
            memcpy(m.curve.points, points13, sizeof(points13));
        } else {
            m.curve.type = (i % 14) + ((i % 2) ? CURVE_SMOOTHING : 0);
            for (unsigned p = 0; p < MAX_POINTS; p++)
                m.curve.points[p] = (s8)((int)(p * 15) - 90 + (int)(i % 7));
            if ((m.curve.type & 0x7f) == CURVE_DEADBAND)
                m.curve.points[0] = m.curve.points[1] = 50;
        }
    }
    for (unsigned t = 0; t < NUM_TRIMS; t++) {
        Trim &trim = Model.trims[t];
        trim.src = t < 4 ? t + 1 : FIRST_CHANNEL_SOURCE + t;
        trim.step = 1 + t * 3;
        trim.value[0] = (s8)(t * 7 - 30);
        trim.value[1] = 12;
        trim.sw = (t % 3 == 0) ? (u8)INP_SWC0 : 0;
    }
    for (unsigned ch = 0; ch < NUM_OUT_CHANNELS; ch++) {
        Limit &l = Model.limits[ch];
        MIXER_SetDefaultLimit(&l);
        l.speed = 20 + ch * 10;
        l.subtrim = (s16)(ch * 11 - 50);
        l.servoscale = 90 + ch;
        l.servoscale_neg = (ch % 2) ? 110 : 0;
        l.flags = (ch % 4 == 1) ? CH_REVERSE : 0;
        l.safetysw = (ch == 2) ? (u8)INP_SWH1 : 0;   // off: the speed limit stays in force
        l.safetyval = -100;
    }
    gui.aileron = 7;
    gui.elevator = 2;
    gui.throttle = 9;
    gui.rudder = 4;
    gui.aux2 = gui.aux3 = gui.aux4 = gui.aux5 = 6;
    gui.ail_dr = 1;
    MIXER_Init();
}

// Moves the sticks a little so that speed limits and delays keep working.
void wiggle(unsigned n)
{
    gui.aileron = n % 11;
    gui.rudder = 10 - (n % 11);
}

void BM_MixerPass(benchmark::State &state)
{
    build_model();
    unsigned n = 0;
    for (auto _ : state) {
        wiggle(n++ / 64);
        MIXER_CalcChannels();
        benchmark::DoNotOptimize(Channels[0]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MixerPass);

// The same pass in channel trainer mode with the trainer switch on: the
// emulated capture takes an 8-channel frame first and 8 outputs come from it.
void BM_MixerPassWithTrainer(benchmark::State &state)
{
    build_model();
    Model.num_ppmin = (PPM_IN_TRAIN1 << 6) | 8;
    Model.ppmin_centerpw = 1500;
    Model.ppmin_deltapw = 400;
    Model.train_sw = INP_SWC1;   // on: gui.ail_dr is 1
    for (int k = 0; k < NUM_PPM_CHANNELS; k++)
        Model.ppm_map[k] = (s8)k;
    const u16 pw[8] = {1100, 1200, 1300, 1400, 1600, 1700, 1800, 1900};
    PPMin_Start();
    PPMCAPTURE_Send(pw, 8);
    unsigned n = 0;
    for (auto _ : state) {
        wiggle(n++ / 64);
        MIXER_CalcChannels();
        benchmark::DoNotOptimize(Channels[0]);
    }
    PPMCAPTURE_Reset();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MixerPassWithTrainer);

// The capture's own share of a pass: one 8-channel frame on the channel scale.
void BM_PpmCaptureFrame(benchmark::State &state)
{
    build_model();
    Model.ppmin_centerpw = 1500;
    Model.ppmin_deltapw = 400;
    const u16 pw[8] = {1100, 1200, 1300, 1400, 1600, 1700, 1800, 1900};
    PPMin_Start();
    PPMCAPTURE_Send(pw, 8);
    for (auto _ : state) {
        PPMin_Update();
        benchmark::DoNotOptimize(ppmChannels[7]);
    }
    PPMCAPTURE_Reset();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PpmCaptureFrame);

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && strncmp(argv[1], "--passes=", 9) == 0) {
        const unsigned passes = (unsigned)atoi(argv[1] + 9);
        build_model();
        for (unsigned n = 0; n < passes; n++) {
            wiggle(n / 64);
            MIXER_CalcChannels();
        }
        return Channels[0] == 123456789;   // keeps the passes from being optimised away
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
