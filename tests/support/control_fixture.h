#ifndef TESTS_CONTROL_FIXTURE_H
#define TESTS_CONTROL_FIXTURE_H
// Shared set-up of the control-path tests: a default model and transmitter,
// centred controls, a cleared mixer, button chain and change detector.

#include <gtest/gtest.h>

#include <cstring>

#include "buttons.h"
#include "config/model.h"
#include "config/tx.h"
#include "inputs.h"
#include "mixer.h"
#include "target.h"
#include "target/common/emu/emu.h"

// The defaults a freshly cleared model has (scalar 100 and trim on in every slot, default limits, trim step 1).
inline void control_default_model()
{
    memset(&Model, 0, sizeof(Model));
    Model.mixer_mode = MIXER_ADVANCED;
    Model.swashmix[0] = Model.swashmix[1] = Model.swashmix[2] = 60;
    for (auto &m : Model.mixers) {
        m.scalar = 100;
        m.flags |= MIXER_TRIM_FLAG;
    }
    for (auto &l : Model.limits)
        MIXER_SetDefaultLimit(&l);
    for (auto &t : Model.trims)
        t.step = 1;
    for (auto &p : Model.ppm_map)
        p = -1;
    Model.ppmin_centerpw = 1500;
    Model.ppmin_deltapw = 400;
}

inline void control_reset(Mode mode = MODE_2)
{
    control_default_model();
    memset(&Transmitter, 0, sizeof(Transmitter));
    Transmitter.mode = mode;
    Transmitter.volume = 10;
    gui.buttons = 0;
    gui.aileron = gui.elevator = gui.throttle = gui.rudder = 5;
    gui.aux2 = gui.aux3 = gui.aux4 = gui.aux5 = 5;
    gui.rud_dr = gui.ail_dr = gui.ele_dr = gui.gear = gui.mix = gui.fmod = gui.hold = gui.trn = 0;
    ppmSync = 0;
    CLOCK_UseManualClock();
    MIXER_Init();
    BUTTON_Reset();
    INPUT_ResetChanges();
    MIXER_ResetTrimBeeps();
}

// A mixer of source src into destination dest with the given curve type and rate.
inline Mixer control_mixer(unsigned src, unsigned dest, unsigned curve = CURVE_NONE, int scalar = 100,
                           int offset = 0, unsigned mux = MUX_REPLACE)
{
    Mixer m{};
    m.src = src;
    m.dest = dest;
    m.curve.type = curve;
    m.scalar = scalar;
    m.offset = offset;
    m.flags = mux;
    return m;
}

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override { control_reset(); }
};

#endif
