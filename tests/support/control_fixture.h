#ifndef TESTS_CONTROL_FIXTURE_H
#define TESTS_CONTROL_FIXTURE_H
// Shared set-up of the control-path tests: a clean transmitter (default model
// and settings, centred controls) in the stick mode the test asks for.

#include <gtest/gtest.h>

#include <cstring>

#include "buttons.h"
#include "config/model.h"
#include "config/tx.h"
#include "inputs.h"
#include "mixer.h"
#include "support/firmware_reset.h"
#include "target.h"
#include "target/common/emu/emu.h"

// The defaults a freshly cleared model has (scalar 100 and trim on in every slot, default limits, trim step 1).
inline void control_default_model()
{
    clear_model(1);
}

inline void control_reset(Mode mode = MODE_2)
{
    test_reset_firmware();
    Transmitter.mode = mode;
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
