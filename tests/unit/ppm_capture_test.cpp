// The emulated PPM capture of the trainer port: pulse widths on the channel
// scale with the model's centre and delta widths, frames taken only while the
// firmware runs the capture, and the signal lost exactly 100 ms after the last
// frame on the firmware clock; then the mixer in the three PPM input modes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "config/model.h"
#include "inputs.h"
#include "mixer.h"
#include "support/firmware_reset.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "target/common/emu/ppm_capture.h"

namespace {

void send(std::initializer_list<u16> pw)
{
    std::vector<u16> v(pw);
    PPMCAPTURE_Send(v.data(), (unsigned)v.size());
}

class PpmCapture : public testing::Test {
protected:
    void SetUp() override { test_reset_firmware(); }
    void TearDown() override { PPMCAPTURE_Reset(); }
    // Time passes on the firmware clock, then a mixer pass looks at the capture.
    void pass_after(u32 ms)
    {
        CLOCK_AdvanceMs(ms);
        PPMin_Update();
    }
};

}  // namespace

// ---------------------------------------------------------------- the pulse width formula
struct ValueCase {
    u16 pw, center, delta;
    s32 value;
};

class PpmValue : public testing::TestWithParam<ValueCase> {};

TEST_P(PpmValue, IsTheInverseOfThePpmOutputClampedTo16Bits)
{
    const ValueCase &c = GetParam();
    EXPECT_EQ(PPMCAPTURE_Value(c.pw, c.center, c.delta), c.value);
}

INSTANTIATE_TEST_SUITE_P(Widths, PpmValue,
                         testing::Values(ValueCase{1500, 1500, 400, 0}, ValueCase{1900, 1500, 400, 10000},
                                         ValueCase{1100, 1500, 400, -10000}, ValueCase{1700, 1500, 400, 5000},
                                         ValueCase{1501, 1500, 400, 25},
                                         // Division truncates toward zero on both sides.
                                         ValueCase{1503, 1500, 700, 42}, ValueCase{1497, 1500, 700, -42},
                                         ValueCase{1200, 1100, 100, 10000},
                                         // Past the mixer's 16-bit range: clamped.
                                         ValueCase{2900, 1500, 400, 32767}, ValueCase{0, 1500, 400, -32768},
                                         ValueCase{65535, 0, 1, 32767},
                                         // A delta of 0 (a hand-edited file) divides by nothing.
                                         ValueCase{1900, 1500, 0, 0}));

// ---------------------------------------------------------------- frames and the loss of the signal
TEST_F(PpmCapture, TakesNothingWhileTheFirmwareDoesNotRunIt)
{
    send({1900, 1100});
    pass_after(5);
    EXPECT_EQ(ppmSync, 0);
    EXPECT_EQ(ppmChannels[0], 0);
    EXPECT_EQ(ppmin_num_channels, 0);
}

TEST_F(PpmCapture, EveryPassTakesTheLatestFrameWithTheModelsWidths)
{
    PPMin_Start();
    send({1900, 1100, 1700});
    pass_after(5);
    EXPECT_EQ(ppmSync, 1);
    EXPECT_EQ(ppmin_num_channels, 3);
    EXPECT_EQ(ppmChannels[0], 10000);
    EXPECT_EQ(ppmChannels[1], -10000);
    EXPECT_EQ(ppmChannels[2], 5000);
    // The pilot changes the trainer settings while the student goes on sending.
    Model.ppmin_centerpw = 1300;
    Model.ppmin_deltapw = 200;
    pass_after(5);
    EXPECT_EQ(ppmChannels[0], 30000);
    EXPECT_EQ(ppmChannels[1], -10000);
    EXPECT_EQ(ppmChannels[2], 20000);
}

TEST_F(PpmCapture, AShorterFrameLeavesTheChannelsItDoesNotCarry)
{
    PPMin_Start();
    send({1900, 1900, 1900, 1900});
    pass_after(5);
    send({1100, 1100});
    pass_after(5);
    EXPECT_EQ(ppmin_num_channels, 2);
    EXPECT_EQ(ppmChannels[1], -10000);
    EXPECT_EQ(ppmChannels[2], 10000);
    EXPECT_EQ(ppmChannels[4], 0);
}

TEST_F(PpmCapture, FramesOfNoneOrMoreThanEightChannelsAreNotSent)
{
    PPMin_Start();
    const u16 pw[9] = {1900, 1900, 1900, 1900, 1900, 1900, 1900, 1900, 1900};
    PPMCAPTURE_Send(pw, 0);
    PPMCAPTURE_Send(pw, 9);
    EXPECT_FALSE(PPMCAPTURE_Plugged());
    pass_after(5);
    EXPECT_EQ(ppmSync, 0);
    PPMCAPTURE_Send(pw, 8);
    pass_after(5);
    EXPECT_EQ(ppmin_num_channels, 8);
    EXPECT_EQ(ppmChannels[7], 10000);
}

TEST_F(PpmCapture, SignalIsLostExactlyOneHundredMillisecondsAfterTheLastFrame)
{
    PPMin_Start();
    send({1700});
    pass_after(5);
    PPMCAPTURE_Unplug();
    pass_after(99);
    EXPECT_EQ(ppmSync, 1);
    pass_after(1);
    EXPECT_EQ(ppmSync, 0);
    EXPECT_EQ(ppmChannels[0], 5000);   // the last frame stays for the mixer to hold
    // Plugged in again, the next pass has a frame again.
    send({1500});
    pass_after(1);
    EXPECT_EQ(ppmSync, 1);
    EXPECT_EQ(ppmChannels[0], 0);
}

TEST_F(PpmCapture, StoppingTheCaptureDropsTheSignalAtOnceAndStartingTakesItAgain)
{
    PPMin_Start();
    send({1900});
    pass_after(5);
    PPMin_Stop();
    EXPECT_EQ(ppmSync, 0);
    EXPECT_EQ(ppmin_num_channels, 0);
    pass_after(5);
    EXPECT_EQ(ppmSync, 0);
    PPMin_Start();
    pass_after(5);
    EXPECT_EQ(ppmSync, 1);
}

TEST_F(PpmCapture, LeavesASyncItDidNotSetAlone)
{
    // The mixer's own tests set ppmSync by hand; a capture with no frame never clears it.
    PPMin_Start();
    ppmSync = 1;
    pass_after(500);
    EXPECT_EQ(ppmSync, 1);
}

// ---------------------------------------------------------------- the mixer on the capture
namespace {
struct Mixer copy_mixer(u8 src, u8 dest)
{
    struct Mixer m = {};
    m.src = src;
    m.dest = dest;
    m.scalar = 100;
    return m;
}

void set_mixers(std::initializer_list<Mixer> list)
{
    int i = 0;
    for (const Mixer &m : list)
        Model.mixers[i++] = m;
}
}  // namespace

TEST_F(PpmCapture, ChannelTrainerFollowsTheFramesWhileTheSwitchIsOnAndHoldsAfterTheLoss)
{
    Model.num_ppmin = (PPM_IN_TRAIN1 << 6) | 2;
    Model.train_sw = INP_SWA1;
    Model.ppm_map[1] = 0;   // PPM2 replaces Ch1
    set_mixers({copy_mixer(INP_AILERON, 0)});
    PPMin_Start();
    send({1500, 1300});
    gui.aileron = 7;
    MIXER_CalcChannels();
    EXPECT_EQ(Channels[0], 4000);   // switch off: the model's own mixer
    gui.rud_dr = 1;
    MIXER_CalcChannels();
    MIXER_CalcChannels();
    EXPECT_EQ(Channels[0], -5000);
    PPMCAPTURE_Unplug();
    CLOCK_AdvanceMs(100);
    gui.aileron = 10;
    MIXER_CalcChannels();
    EXPECT_EQ(ppmSync, 0);
    EXPECT_EQ(Channels[0], -5000);   // held
}

TEST_F(PpmCapture, ExtendModeMakesTheFrameTheSourcesPpm1ToN)
{
    Model.num_ppmin = (PPM_IN_SOURCE << 6) | 3;
    set_mixers({copy_mixer(FIRST_PPM_SOURCE + 2, 4)});
    PPMin_Start();
    send({1500, 1500, 1800, 1900});
    MIXER_CalcChannels();
    EXPECT_EQ(MIXER_GetInputs()[FIRST_PPM_SOURCE + 2], 7500);
    EXPECT_EQ(MIXER_GetInputs()[FIRST_PPM_SOURCE + 3], 0);   // the model reads three channels
    EXPECT_EQ(Channels[4], 7500);
}
