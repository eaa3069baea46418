// PPM output: the pulse train handed to the trainer port, its timing, its
// options and the channel count a frame holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/model.h"
#include "mixer.h"
#include "protocol/ppmout.h"
#include "protocol/protocol.h"
#include "support/firmware_reset.h"
#include "target.h"

namespace {

// Positions in Model.proto_opts, in the same order as the groups of the module's option list.
constexpr int kCenter = 0, kDelta = 1, kNotch = 2, kFrame = 3;

// SetUp selects PPM but sends the module no command, so a test can fill the options first or query
// them while they are still unset. TearDown sends DEINIT even after a failed assertion, so no
// pulse timer runs on into the next test.
class PpmOutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        Model.protocol = PROTOCOL_PPM;
        Model.num_channels = 3;
    }
    void TearDown() override { PPMOUT_Cmds(PROTOCMD_DEINIT); }
    // The console while ms pass.
    std::string run(u32 ms)
    {
        testing::internal::CaptureStdout();
        CLOCK_AdvanceMs(ms);
        return testing::internal::GetCapturedStdout();
    }
    void set_options(s16 center, s16 delta, s16 notch, s16 frame)
    {
        Model.proto_opts[kCenter] = center;
        Model.proto_opts[kDelta] = delta;
        Model.proto_opts[kNotch] = notch;
        Model.proto_opts[kFrame] = frame;
    }
};

TEST_F(PpmOutTest, DefaultsGiveSevenHundredToFifteenHundredAroundEleven)
{
    Channels[0] = -10000;
    Channels[1] = 0;
    Channels[2] = 10000;
    EXPECT_EQ(PPMOUT_Cmds(PROTOCMD_NUMCHAN), 10);       // no options yet
    PPMOUT_Cmds(PROTOCMD_INIT);
    EXPECT_EQ(Model.proto_opts[kCenter], 1100);
    EXPECT_EQ(Model.proto_opts[kDelta], 400);
    EXPECT_EQ(Model.proto_opts[kNotch], 400);
    EXPECT_EQ(Model.proto_opts[kFrame], 22500);
    // INIT has replaced the zero options by the defaults, and the count follows: (22500 - 400) /
    // (1100 + 400 + 400) = 11.6, cut to 11.
    EXPECT_EQ(PPMOUT_Cmds(PROTOCMD_NUMCHAN), 11);       // 22100 / 1900
    EXPECT_EQ(trainer::num_channels, 3);
    EXPECT_EQ(trainer::state, 0);
    EXPECT_EQ(run(1000), "PPM: low=400 0700 1100 1500 \n");
}

TEST_F(PpmOutTest, PulseTrainFollowsTheChannelsEveryThreeThousand)
{
    set_options(1500, 500, 300, 22500);
    Model.num_channels = 2;
    PPMOUT_Cmds(PROTOCMD_INIT);
    EXPECT_EQ(run(999), "");
    // Set after INIT and just before the first train is due: the expected line shows that channels
    // are read when the train is built.
    Channels[0] = 2500;                     // 1500 + 125
    Channels[1] = -12000;                   // beyond full travel: 1500 - 600
    EXPECT_EQ(run(1), "PPM: low=300 1625 0900 \n");
    EXPECT_EQ(run(2999), "");
    Channels[0] = -1;                       // -0.05 truncates to 0
    EXPECT_EQ(run(1), "PPM: low=300 1500 0900 \n");
}

TEST_F(PpmOutTest, ChannelCountIsWhatTheFrameHoldsAtMostTwelve)
{
    // The count is (frame - notch) / (center + delta + notch), rounded down. The second row gives
    // 29900 / 1200 = 24 and meets the cap of 12.
    struct {
        s16 center, delta, notch, frame;
        int count;
    } cases[] = {
        {1100, 400, 400, 22500, 11},
        {1000, 100, 100, 30000, 12},        // 24 fit
        {1800, 700, 500, 10000, 3},         // 9500 / 3000
        {1500, 500, 400, 22500, 9},         // 22100 / 2400
    };
    for (const auto &c : cases) {
        set_options(c.center, c.delta, c.notch, c.frame);
        EXPECT_EQ(PPMOUT_Cmds(PROTOCMD_NUMCHAN), c.count) << c.center << " " << c.delta << " " << c.notch;
    }
    // The options left by the last row hold 9 channels, yet the default count stays 6: it does not
    // follow the options.
    EXPECT_EQ(PPMOUT_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 6);
}

TEST_F(PpmOutTest, OptionsOutsideTheirRangesDoNotDivideByZero)
{
    // Center, delta and notch add up to 0 here, which is the divisor of the count. The answer is
    // the same 10 as with no options set.
    set_options(100, -100, 0, 22500);       // as a model file might carry them
    EXPECT_EQ(PPMOUT_Cmds(PROTOCMD_NUMCHAN), 10);
}

TEST_F(PpmOutTest, OptionListOffersTheDefaultsFirst)
{
    const char **opts = reinterpret_cast<const char **>(PPMOUT_Cmds(PROTOCMD_GETOPTIONS));
    ASSERT_NE(opts, nullptr);
    // Asking for the list fills in the defaults by itself; no INIT was sent.
    EXPECT_EQ(Model.proto_opts[kCenter], 1100);
    EXPECT_EQ(Model.proto_opts[kFrame], 22500);
    const char *expect[] = {"Center PW", "1000", "1800", "3276810", nullptr, "Delta PW", "100", "700", "3276810", nullptr,
                            "Notch PW", "100", "500", "3276810", nullptr, "Frame Size", "10000", "30000", "32768100",
                            nullptr, nullptr};
    // The nulls are compared too: one ends each group, and a second one in a row ends the list.
    for (size_t i = 0; i < sizeof(expect) / sizeof(expect[0]); i++) {
        if (expect[i])
            EXPECT_STREQ(opts[i], expect[i]) << i;
        else
            EXPECT_EQ(opts[i], nullptr) << i;
    }
    // Options already set are kept
    set_options(1200, 300, 200, 20000);
    PPMOUT_Cmds(PROTOCMD_GETOPTIONS);
    EXPECT_EQ(Model.proto_opts[kCenter], 1200);
}

TEST_F(PpmOutTest, StaysSilentWhileTheTrainerPortTakesPpmInput)
{
    Model.num_ppmin = (u8)(PPM_IN_TRAIN1 << 6) | 4;
    PPMOUT_Cmds(PROTOCMD_INIT);
    // INIT leaves before it fills in the defaults, so the center is still 0.
    EXPECT_EQ(Model.proto_opts[kCenter], 0);
    EXPECT_EQ(run(10000), "");
}

TEST_F(PpmOutTest, TwelveChannelsAtMostInTheTrain)
{
    Model.num_channels = 200;               // a damaged model record
    PPMOUT_Cmds(PROTOCMD_INIT);
    std::string line = run(1000);
    // The channels are at 0, so each of the 12 pulses has the default center width.
    EXPECT_EQ(line, "PPM: low=400 1100 1100 1100 1100 1100 1100 1100 1100 1100 1100 1100 1100 \n");
}

TEST_F(PpmOutTest, DeinitStopsThePulses)
{
    PPMOUT_Cmds(PROTOCMD_BIND);             // starts like INIT
    EXPECT_NE(run(1000), "");
    EXPECT_EQ(PPMOUT_Cmds(PROTOCMD_DEINIT), 0);
    // Ten seconds would hold several trains at one every 3000 ms.
    EXPECT_EQ(run(10000), "");
    EXPECT_EQ(PPMOUT_Cmds(PROTOCMD_CHECK_AUTOBIND), 1);
    EXPECT_EQ(PPMOUT_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_UNSUPPORTED);
}

} // namespace
