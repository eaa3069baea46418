// The standard mixer mode: the helicopter layout found from the protocol's
// channel order, the function switches read back from the mixers, one mixer
// per switch position with the hold mixer last, and the move to another
// protocol's channel order.
#include <cstring>
#include <vector>

#include "mixer_standard.h"
#include "protocol/protocol.h"
#include "support/control_fixture.h"
#include "timer.h"

namespace {

constexpr u8 VIRT1 = 12, VIRT2 = 13, VIRT3 = 14, VIRT10 = 21;

class StandardMixer : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        memset(&mapped_std_channels, 0, sizeof(mapped_std_channels));
        Model.mixer_mode = MIXER_STANDARD;
        Model.protocol = PROTOCOL_DEVO;    // EATRG: throttle on channel 3
    }
    // Appends mixers to the table in order; their channels become Complex.
    void add(std::initializer_list<Mixer> mixers)
    {
        unsigned i = 0;
        while (i < NUM_MIXERS && MIXER_SRC(Model.mixers[i].src))
            i++;
        for (const Mixer &m : mixers) {
            Model.mixers[i++] = m;
            Model.templates[m.dest] = MIXERTEMPLATE_COMPLEX;
        }
    }
    static Mixer mix(unsigned src, unsigned dest, unsigned sw = 0, int scalar = 100)
    {
        Mixer m = control_mixer(src, dest, CURVE_NONE, scalar);
        m.sw = (u8)sw;
        return m;
    }
    std::vector<Mixer> mixers_of(unsigned dest)
    {
        Mixer m[NUM_MIXERS];
        return std::vector<Mixer>(m, m + MIXER_GetMixers(dest, m, NUM_MIXERS));
    }
};

TEST_F(StandardMixer, PresetChangesNothingInAdvancedMode)
{
    Model.mixer_mode = MIXER_ADVANCED;
    add({mix(INP_AILERON, VIRT1), mix(INP_THROTTLE, VIRT3, INP_SWD1)});
    Model.limits[2].safetysw = INP_SWF1;
    struct Model before;
    memcpy(&before, &Model, sizeof(Model));
    STDMIXER_Preset();
    EXPECT_EQ(memcmp(&before, &Model, sizeof(Model)), 0);
    const MappedSimpleChannels zero{};
    EXPECT_EQ(memcmp(&mapped_std_channels, &zero, sizeof(zero)), 0);
}

TEST_F(StandardMixer, PresetPlacesTheLayoutByTheProtocolsThrottleChannel)
{
    struct { Protocols protocol; u8 throttle; } cases[] = {
        {PROTOCOL_DEVO, 2},     // EATRG
        {PROTOCOL_DSMX, 0},     // TAERG
        {PROTOCOL_FLYSKY, 2},   // AETRG
        {PROTOCOL_PPM, 2},      // no order of its own: EATRG
    };
    for (auto c : cases) {
        Model.protocol = c.protocol;
        STDMIXER_Preset();
        const MappedSimpleChannels &m = mapped_std_channels;
        EXPECT_EQ(m.throttle, c.throttle) << ProtocolNames[c.protocol];
        EXPECT_EQ(m.aile, VIRT1);
        EXPECT_EQ(m.elev, VIRT2);
        EXPECT_EQ(m.pitch, VIRT3);
        EXPECT_EQ(m.rudd, 3);
        EXPECT_EQ(m.gear, 4);
        EXPECT_EQ(m.aux2, 6);
        const u8 preset[SWITCHFUNC_LAST] = {INP_SWD0, INP_SWF0, INP_SWE0, INP_SWC0, INP_SWB0, INP_SWD0};
        EXPECT_EQ(memcmp(m.switches, preset, sizeof(preset)), 0) << ProtocolNames[c.protocol];
    }
}

TEST_F(StandardMixer, FunctionSwitchesAreReadFromTheFirstSwitchedReplaceMixerOfEachChannel)
{
    STDMIXER_Preset();      // the preset layout, no mixers yet
    Mixer added = mix(INP_AILERON, VIRT1, INP_SWH1);
    added.flags = MUX_ADD;  // not a replace mixer: no function switch
    add({mix(INP_AILERON, VIRT1), added, mix(INP_AILERON, VIRT1, INP_SWG1), mix(INP_AILERON, VIRT1, INP_SWA1),
         mix(INP_ELEVATOR, VIRT2, INP_SWA1), mix(INP_THROTTLE, VIRT3, INP_SWG2),
         mix(INP_RUDDER, 3, INP_SWH1), mix(INP_AUX4, 4, INP_SWC1), mix(INP_AUX5, 6, INP_SWB1)});
    Model.limits[2].safetysw = INP_SWA1 | SOURCE_INVERT;
    STDMIXER_InitSwitches();
    const u8 *sw = mapped_std_channels.switches;
    EXPECT_EQ(sw[SWITCHFUNC_DREXP_AIL], INP_SWG1);
    EXPECT_EQ(sw[SWITCHFUNC_DREXP_ELE], INP_SWA1);
    EXPECT_EQ(sw[SWITCHFUNC_FLYMODE], INP_SWG2);
    EXPECT_EQ(sw[SWITCHFUNC_DREXP_RUD], INP_SWH1);
    EXPECT_EQ(sw[SWITCHFUNC_GYROSENSE], INP_SWC1);     // gear's, the first of gear and aux2
    EXPECT_EQ(sw[SWITCHFUNC_HOLD], INP_SWA1);          // the throttle's safety switch, not inverted
}

TEST_F(StandardMixer, OneMixerOnAThreePositionSwitchBecomesThree)
{
    Mixer rate = mix(INP_AILERON, VIRT1, 0, 80);
    rate.curve.type = CURVE_EXPO;
    rate.curve.points[0] = 30;
    add({rate, mix(INP_ELEVATOR, VIRT2)});
    STDMIXER_Preset();      // aileron rate on SW C (3 positions), elevator rate on SW B (2)

    const std::vector<Mixer> ail = mixers_of(VIRT1);
    ASSERT_EQ(ail.size(), 3u);
    const u8 want_sw[] = {0, INP_SWC1, INP_SWC2};
    for (unsigned i = 0; i < 3; i++) {
        EXPECT_EQ(ail[i].sw, want_sw[i]) << i;
        EXPECT_EQ(ail[i].src, INP_AILERON) << i;
        EXPECT_EQ(ail[i].scalar, 80) << i;
        EXPECT_EQ(ail[i].curve.type, (u32)CURVE_EXPO) << i;
        EXPECT_EQ(ail[i].curve.points[0], 30) << i;
    }
    const std::vector<Mixer> ele = mixers_of(VIRT2);
    ASSERT_EQ(ele.size(), 2u);
    EXPECT_EQ(ele[0].sw, 0);
    EXPECT_EQ(ele[1].sw, INP_SWB1);

}

TEST_F(StandardMixer, PitchHoldMixerMovesLastWithTheInvertedFirstHoldPosition)
{
    struct Case {
        const char *what;
        u8 throttle_safety;     // safety switch of the throttle channel (0: none)
        u8 hold_sw;             // switch of the hold mixer afterwards
    } cases[] = {
        {"preset hold switch", 0, INP_SWF0 | SOURCE_INVERT},
        {"throttle safety switch", INP_SWH1, INP_SWH0 | SOURCE_INVERT},
    };
    for (const Case &c : cases) {
        control_default_model();
        Model.mixer_mode = MIXER_STANDARD;
        Model.protocol = PROTOCOL_DEVO;
        Model.limits[2].safetysw = c.throttle_safety;
        Model.limits[2].safetyval = -100;
        add({mix(INP_THROTTLE, VIRT3, 0, 50), mix(INP_THROTTLE, VIRT3, INP_SWD1, 60),
             mix(INP_THROTTLE, VIRT3, INP_SWD1, 70), mix(INP_THROTTLE, VIRT3, INP_SWF1, 90)});
        STDMIXER_Preset();      // flight mode from the pitch mixers: SW D, 2 positions

        const std::vector<Mixer> pitch = mixers_of(VIRT3);
        ASSERT_EQ(pitch.size(), 3u) << c.what;
        EXPECT_EQ(pitch[0].sw, 0) << c.what;
        EXPECT_EQ(pitch[0].scalar, 50) << c.what;
        EXPECT_EQ(pitch[1].sw, INP_SWD1) << c.what;
        EXPECT_EQ(pitch[1].scalar, 60) << c.what;
        EXPECT_EQ(pitch[2].scalar, 90) << c.what;     // the hold mixer, last
        EXPECT_EQ(pitch[2].sw, c.hold_sw) << c.what;
    }
}

TEST_F(StandardMixer, SwitchesWithoutAHoldMixerAddNoHoldMixer)
{
    // Three pitch mixers whose last switch equals the second's: no hold mixer.
    add({mix(INP_THROTTLE, VIRT3), mix(INP_THROTTLE, VIRT3, INP_SWD1, 60), mix(INP_THROTTLE, VIRT3, INP_SWD1, 70)});
    STDMIXER_Preset();
    const std::vector<Mixer> pitch = mixers_of(VIRT3);
    ASSERT_EQ(pitch.size(), 2u);
    EXPECT_EQ(pitch[1].scalar, 60);
    EXPECT_EQ(pitch[1].sw, INP_SWD1);
}

TEST_F(StandardMixer, ThrottleFirstProtocolMovesThrottleSafetySwitchAndTimerSources)
{
    // Written for EATRG: throttle on channel 3 with its hold safety switch.
    Model.templates[0] = MIXERTEMPLATE_CYC2;
    Model.templates[1] = MIXERTEMPLATE_CYC1;
    add({mix(INP_RUDDER, 3), mix(INP_THROTTLE, 2), mix(INP_THROTTLE, 2, INP_SWD1, 50), mix(INP_AUX4, VIRT10)});
    Model.limits[2].safetysw = INP_SWF1;
    Model.limits[2].safetyval = -100;
    Model.limits[1].safetysw = 0;
    Model.timer[0].src = INP_THROTTLE;
    Model.timer[0].type = TIMER_STOPWATCH_PROP;
    Model.timer[2].src = 28 + 2;
    Model.timer[1].src = 0;
    STDMIXER_Preset();

    Model.protocol = PROTOCOL_DSMX;     // TAERG: throttle first
    STDMIXER_SetChannelOrderByProtocol();

    const MappedSimpleChannels &m = mapped_std_channels;
    EXPECT_EQ(m.throttle, 0);
    EXPECT_EQ(m.actual_aile, 1);
    EXPECT_EQ(m.actual_elev, 2);
    EXPECT_EQ(m.aile, VIRT1);
    EXPECT_EQ(m.elev, VIRT2);
    EXPECT_EQ(Model.limits[0].safetysw, INP_SWF1);
    EXPECT_EQ(Model.limits[0].safetyval, -100);
    EXPECT_EQ(Model.limits[2].safetysw, 0);
    EXPECT_EQ(Model.limits[2].safetyval, 0);
    EXPECT_EQ(Model.templates[0], MIXERTEMPLATE_COMPLEX);
    EXPECT_EQ(Model.templates[1], MIXERTEMPLATE_CYC1);
    EXPECT_EQ(Model.templates[2], MIXERTEMPLATE_CYC2);
    EXPECT_EQ(Model.templates[VIRT10], MIXERTEMPLATE_NONE);

    const std::vector<Mixer> thr = mixers_of(0);
    ASSERT_EQ(thr.size(), 2u);
    EXPECT_EQ(thr[1].sw, INP_SWD1);
    EXPECT_TRUE(mixers_of(2).empty());
    EXPECT_TRUE(mixers_of(VIRT10).empty());
    EXPECT_EQ(mixers_of(3).size(), 2u);     // rudder, one mixer per position of SW D
    EXPECT_EQ(Model.timer[0].src, 28);
    EXPECT_EQ(Model.timer[2].src, 28);
    EXPECT_EQ(Model.timer[1].src, 0);
    // The table stays compact and grouped by destination.
    unsigned used = 0;
    while (used < NUM_MIXERS && MIXER_SRC(Model.mixers[used].src))
        used++;
    EXPECT_EQ(used, 4u);
    for (unsigned i = 1; i < used; i++)
        EXPECT_LE(Model.mixers[i - 1].dest, Model.mixers[i].dest);
}

}  // namespace
