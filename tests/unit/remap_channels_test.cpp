// Channel remapping: what a model carries on its first five channels follows
// the channel order of a newly chosen protocol.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "config/model.h"
#include "inputs.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "remap_channels.h"
#include "support/firmware_reset.h"

namespace {

constexpr unsigned DLOG_FIRST_CHANNEL = 89;   // data-log item of output channel 1

void set_elem(int i, unsigned type, u8 src)
{
    u32 blob = 10 | (10 << 9) | (type << 18);
    Model.pagecfg2.elem[i].blob[0] = blob & 0xFF;
    Model.pagecfg2.elem[i].blob[1] = (blob >> 8) & 0xFF;
    Model.pagecfg2.elem[i].blob[2] = (blob >> 16) & 0xFF;
    Model.pagecfg2.elem[i].src = src;
}

int datalog_bit(unsigned item)
{
    return (Model.datalog.source[item / 8] >> (item % 8)) & 1;
}

const struct Mixer *mixer_of(u8 src)
{
    for (const struct Mixer &m : Model.mixers) {
        if (m.src == src)
            return &m;
    }
    return nullptr;
}

class RemapChannels : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_reset_firmware();
        // One mixer per channel of the old TAERG order: throttle, aileron, elevator, rudder, gear.
        const u8 srcs[5] = {INP_THROTTLE, INP_AILERON, INP_ELEVATOR, INP_RUDDER, INP_SWF1};
        // Channels without a template (or with a cyclic one) lose their mixers when the table is compacted.
        const u8 tmpl[5] = {MIXERTEMPLATE_SIMPLE, MIXERTEMPLATE_EXPO_DR, MIXERTEMPLATE_COMPLEX,
                            MIXERTEMPLATE_SIMPLE, MIXERTEMPLATE_SIMPLE};
        for (int ch = 0; ch < 5; ch++) {
            Model.mixers[ch].src = srcs[ch];
            Model.mixers[ch].dest = ch;
            Model.mixers[ch].scalar = 100;
            Model.limits[ch].max = 110 + ch;
            Model.templates[ch] = tmpl[ch];
        }
        Model.mixers[5].src = INP_AUX4;          // a channel beyond the fixed order
        Model.mixers[5].dest = 7;
        Model.mixers[5].scalar = 100;
        Model.templates[7] = MIXERTEMPLATE_SIMPLE;
    }
};

TEST_F(RemapChannels, ThrottleFirstToAileronFirstMovesMixersAndLimits)
{
    Model.protocol = PROTOCOL_FLYSKY;            // AETRG
    RemapChannelsForProtocol(TAERG);
    EXPECT_EQ(mixer_of(INP_THROTTLE)->dest, 2);  // old channel 1 goes to channel 3
    EXPECT_EQ(mixer_of(INP_AILERON)->dest, 0);   // old channel 2 goes to channel 1
    EXPECT_EQ(mixer_of(INP_ELEVATOR)->dest, 1);  // old channel 3 goes to channel 2
    EXPECT_EQ(mixer_of(INP_RUDDER)->dest, 3);
    EXPECT_EQ(mixer_of(INP_SWF1)->dest, 4);
    EXPECT_EQ(mixer_of(INP_AUX4)->dest, 7);
    EXPECT_EQ(Model.limits[2].max, 110);
    EXPECT_EQ(Model.limits[0].max, 111);
    EXPECT_EQ(Model.limits[1].max, 112);
    EXPECT_EQ(Model.limits[3].max, 113);
    EXPECT_EQ(Model.templates[2], MIXERTEMPLATE_SIMPLE);
    EXPECT_EQ(Model.templates[0], MIXERTEMPLATE_EXPO_DR);
    EXPECT_EQ(Model.templates[1], MIXERTEMPLATE_COMPLEX);
}

TEST_F(RemapChannels, SafetyAndDataLogSelectionFollowTheChannel)
{
    Model.protocol = PROTOCOL_FLYSKY;
    Model.safety[FIRST_CHANNEL_SOURCE + 0] = SAFE_MIN;
    Model.safety[0] = SAFE_ZERO;                 // the automatic entry is not a channel
    Model.datalog.source[DLOG_FIRST_CHANNEL / 8] |= 1 << (DLOG_FIRST_CHANNEL % 8);
    RemapChannelsForProtocol(TAERG);
    EXPECT_EQ(Model.safety[FIRST_CHANNEL_SOURCE + 2], SAFE_MIN);
    EXPECT_EQ(Model.safety[FIRST_CHANNEL_SOURCE + 0], SAFE_NONE);
    EXPECT_EQ(Model.safety[0], SAFE_ZERO);
    EXPECT_EQ(datalog_bit(DLOG_FIRST_CHANNEL + 2), 1);
    EXPECT_EQ(datalog_bit(DLOG_FIRST_CHANNEL + 0), 0);
    EXPECT_EQ(datalog_bit(DLOG_FIRST_CHANNEL + 1), 0);
}

TEST_F(RemapChannels, SourceReferencesToTheChannelsMove)
{
    Model.protocol = PROTOCOL_FLYSKY;
    Model.trims[0].src = FIRST_CHANNEL_SOURCE + 0;
    Model.trims[0].sw = FIRST_CHANNEL_SOURCE + 1;
    Model.trims[1].src = (FIRST_CHANNEL_SOURCE + 0) | SOURCE_INVERT;   // inverted: not moved
    Model.trims[2].src = INP_THROTTLE;                                 // an input: not moved
    Model.timer[0].src = FIRST_CHANNEL_SOURCE + 1;
    Model.timer[0].resetsrc = FIRST_CHANNEL_SOURCE + 2;
    Model.timer[1].src = FIRST_CHANNEL_SOURCE + 5;                     // channel 6: not moved
    set_elem(0, 2, FIRST_CHANNEL_SOURCE + 0);    // toggle on channel 1
    set_elem(1, 0, 63);                          // small box on channel 1
    set_elem(2, 1, 64);                          // big box on channel 2
    set_elem(3, 3, 1);                           // bar graph of channel 1
    set_elem(4, 4, 1);                           // V-trim 1: not a channel
    set_elem(5, 0, 4);                           // small box on timer 4: not a channel
    RemapChannelsForProtocol(TAERG);
    EXPECT_EQ(Model.trims[0].src, FIRST_CHANNEL_SOURCE + 2);
    EXPECT_EQ(Model.trims[0].sw, FIRST_CHANNEL_SOURCE + 0);
    EXPECT_EQ(Model.trims[1].src, (FIRST_CHANNEL_SOURCE + 0) | SOURCE_INVERT);
    EXPECT_EQ(Model.trims[2].src, INP_THROTTLE);
    EXPECT_EQ(Model.timer[0].src, FIRST_CHANNEL_SOURCE + 0);
    EXPECT_EQ(Model.timer[0].resetsrc, FIRST_CHANNEL_SOURCE + 1);
    EXPECT_EQ(Model.timer[1].src, FIRST_CHANNEL_SOURCE + 5);
    EXPECT_EQ(Model.pagecfg2.elem[0].src, FIRST_CHANNEL_SOURCE + 2);
    EXPECT_EQ(Model.pagecfg2.elem[1].src, 65);
    EXPECT_EQ(Model.pagecfg2.elem[2].src, 63);
    EXPECT_EQ(Model.pagecfg2.elem[3].src, 3);
    EXPECT_EQ(Model.pagecfg2.elem[4].src, 1);
    EXPECT_EQ(Model.pagecfg2.elem[5].src, 4);
}

TEST_F(RemapChannels, MixersAfterTheFirstEmptySlotAreLeftAlone)
{
    Model.protocol = PROTOCOL_FLYSKY;
    // Slot 6 is empty, slot 7 after it feeds channel 1.
    Model.mixers[7].src = INP_AUX5;
    Model.mixers[7].dest = 0;
    Model.mixers[7].scalar = 100;
    RemapChannelsForProtocol(TAERG);
    ASSERT_NE(mixer_of(INP_AUX5), nullptr);
    EXPECT_EQ(mixer_of(INP_AUX5)->dest, 0);
}

TEST_F(RemapChannels, AutomapOrderOfModelFilesMapsElevatorFirst)
{
    Model.protocol = PROTOCOL_DSMX;              // TAERG
    // Written in EATRG, the mixer of channel 1 carries the elevator.
    RemapChannelsForProtocol(EATRG);
    EXPECT_EQ(mixer_of(INP_THROTTLE)->dest, 2);  // the mixer of old channel 1
    EXPECT_EQ(mixer_of(INP_ELEVATOR)->dest, 0);  // the mixer of old channel 3
    EXPECT_EQ(Model.limits[2].max, 110);         // old channel 1 (E) is channel 3 in TAERG
    EXPECT_EQ(Model.limits[1].max, 111);         // old channel 2 (A) stays channel 2
    EXPECT_EQ(Model.limits[0].max, 112);         // old channel 3 (T) is channel 1
}

TEST_F(RemapChannels, NothingChangesWithoutTwoDifferentOrders)
{
    const struct {
        Protocols protocol;
        const u8 *oldmap;
    } cases[] = {
        {PROTOCOL_PPM, TAERG}, {PROTOCOL_USBHID, AETRG}, {PROTOCOL_TESTRF, EATRG}, {PROTOCOL_NONE, TAERG},
        {PROTOCOL_FLYSKY, nullptr}, {PROTOCOL_DSMX, TAERG},
    };
    for (const auto &c : cases) {
        Model.protocol = c.protocol;
        std::vector<u8> before(reinterpret_cast<u8 *>(&Model), reinterpret_cast<u8 *>(&Model) + sizeof(Model));
        RemapChannelsForProtocol(c.oldmap);
        std::vector<u8> after(reinterpret_cast<u8 *>(&Model), reinterpret_cast<u8 *>(&Model) + sizeof(Model));
        EXPECT_EQ(before, after) << ProtocolNames[c.protocol];
    }
}

} // namespace
