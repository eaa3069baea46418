// The mixer pass: inputs and stick modes, mixer table and mux types, trims and
// their buttons, swash outputs, the output stage and table maintenance.
#include <initializer_list>
#include <string>

#include "curves.h"
#include "support/control_fixture.h"

namespace {

// Fixture for one pass of the mixer. Tests set stick and switch positions in gui, fill Model, run
// the pass and read either Channels, the values after the output stage, or raw(), the source array
// before it. A stick position p from 0 to 10 reads as p * 2000 - 10000, so 5 is centre and 10000
// stands for 100 %. Raw values and outputs survive from one pass to the next, which the delay,
// speed and hold tests depend on.
class MixerTest : public ControlTest {
protected:
    // Puts mixers straight into the table (already ordered) and gives their channels a template.
    void set_table(std::initializer_list<Mixer> mixers)
    {
        // Writing starts at slot 0 and nothing behind the list is cleared. A second call with a
        // shorter list would leave the tail of the first one active, so tests that call this twice
        // pass lists of equal length. MIXER_SetMixers is bypassed, so nothing here sorts the table
        // or sets trim flags.
        unsigned i = 0;
        for (const Mixer &m : mixers) {
            Model.mixers[i++] = m;
            // A template chosen earlier by the test is kept; only channels that have none become
            // Complex.
            if (Model.templates[m.dest] == MIXERTEMPLATE_NONE)
                Model.templates[m.dest] = MIXERTEMPLATE_COMPLEX;
        }
    }
    // Reads the source array as the last pass left it, so a change in gui shows up here only after
    // pass().
    s32 raw(unsigned idx) { return MIXER_GetInputs()[idx]; }
    void pass(int n = 1)
    {
        for (int i = 0; i < n; i++)
            MIXER_CalcChannels();
    }
    // A mixer whose result does not depend on a stick: (scalar + offset) * 100, so fixed(0, 40)
    // writes 4000 to channel 0. The source is 1 and not 0 because a mixer without a source marks
    // an empty slot and would end the table.
    static Mixer fixed(unsigned dest, int scalar, int offset = 0, unsigned mux = MUX_REPLACE)
    {
        return control_mixer(1, dest, CURVE_FIXED, scalar, offset, mux);
    }
};

// ---------------------------------------------------------------- inputs and stick modes
TEST_F(MixerTest, InputsHoldTheFunctionsWhateverTheStickMode)
{
    // Physical axes: aileron field = axis 1, elevator = 2, throttle = 3, rudder = 4.
    gui.aileron = 6;    // 2000
    gui.elevator = 7;   // 4000
    gui.throttle = 8;   // 6000
    gui.rudder = 9;     // 8000
    // Mode 1 takes the axes as they are, mode 2 swaps elevator and throttle, mode 3 swaps aileron
    // and rudder, and mode 4 does both. The value 7 is no valid mode and has to behave like mode
    // 1.
    const struct { Mode mode; s32 ail, ele, thr, rud; } cases[] = {
        {MODE_1, 2000, 4000, 6000, 8000},
        {MODE_2, 2000, 6000, 4000, 8000},
        {MODE_3, 8000, 4000, 6000, 2000},
        {MODE_4, 8000, 6000, 4000, 2000},
        {(Mode)7, 2000, 4000, 6000, 8000},
    };
    for (auto c : cases) {
        Transmitter.mode = c.mode;
        pass();
        EXPECT_EQ(raw(INP_AILERON), c.ail) << "mode " << c.mode;
        EXPECT_EQ(raw(INP_ELEVATOR), c.ele) << "mode " << c.mode;
        EXPECT_EQ(raw(INP_THROTTLE), c.thr) << "mode " << c.mode;
        EXPECT_EQ(raw(INP_RUDDER), c.rud) << "mode " << c.mode;
    }
}

// The mapping follows the same swaps as the inputs. Each swap is its own inverse, so one table
// serves both directions; 0 (no source) and numbers above 4 map to themselves in each mode.
TEST_F(MixerTest, MapChannelSwapsOnlyTheSticks)
{
    const struct { Mode mode; unsigned map[5]; } cases[] = {
        {MODE_1, {0, 1, 2, 3, 4}}, {MODE_2, {0, 1, 3, 2, 4}}, {MODE_3, {0, 4, 2, 3, 1}}, {MODE_4, {0, 4, 3, 2, 1}},
    };
    for (auto c : cases) {
        Transmitter.mode = c.mode;
        for (unsigned i = 0; i <= 4; i++)
            EXPECT_EQ(MIXER_MapChannel(i), c.map[i]) << "mode " << c.mode << " channel " << i;
        EXPECT_EQ(MIXER_MapChannel(5), 5u);
        EXPECT_EQ(MIXER_MapChannel(30), 30u);
    }
}

// ---------------------------------------------------------------- mixer table
TEST_F(MixerTest, EmptyTableGivesZeroPlusSubtrim)
{
    // Subtrim belongs to the output stage: 40 tenths of a percent appear as 400 in Channels, while
    // the raw value of the same channel stays 0 in the loop below.
    Model.limits[2].subtrim = 40;
    pass();
    for (unsigned ch = 0; ch < NUM_OUT_CHANNELS; ch++)
        EXPECT_EQ(Channels[ch], ch == 2 ? 400 : 0) << ch;
    for (unsigned i = FIRST_CHANNEL_SOURCE; i < FIRST_PPM_SOURCE; i++)
        EXPECT_EQ(raw(i), 0) << i;
}

TEST_F(MixerTest, OneToOneMixerCopiesTheAileron)
{
    set_table({control_mixer(INP_AILERON, 0)});
    for (int pos : {0, 3, 5, 10}) {
        gui.aileron = pos;
        pass();
        EXPECT_EQ(Channels[0], pos * 2000 - 10000);
    }
}

TEST_F(MixerTest, InvertedSourceIsNegatedBeforeTheCurve)
{
    // The order matters because the curve passes only positive values. Negated first, -6000
    // becomes 6000 and passes; negated after the curve it would give 0, and the second case would
    // give -6000 instead of 0.
    Mixer m = control_mixer(0x80 | INP_AILERON, 0, CURVE_GT_ZERO);
    set_table({m});
    gui.aileron = 2;   // -6000, inverted 6000
    pass();
    EXPECT_EQ(Channels[0], 6000);
    gui.aileron = 8;
    pass();
    EXPECT_EQ(Channels[0], 0);
}

TEST_F(MixerTest, RateAndOffsetScaleTheCurveOutput)
{
    // The rate is applied first and the offset added afterwards, in percent of full travel: 8000
    // becomes 6000, then -10 % takes off 1000. The offset itself is not scaled by the rate.
    set_table({control_mixer(INP_AILERON, 0, CURVE_NONE, 75, -10)});
    gui.aileron = 9;   // 8000 * 75 / 100 - 1000
    pass();
    EXPECT_EQ(Channels[0], 5000);
    set_table({control_mixer(INP_AILERON, 0, CURVE_NONE, -33, 0)});
    gui.aileron = 6;   // 2000 * -33 / 100 truncates toward zero
    pass();
    EXPECT_EQ(Channels[0], -660);
}

TEST_F(MixerTest, FixedCurveAddedWithOffsetAddsExactlyOneThousand)
{
    // A scalar of 0 leaves only the offset of the fixed mixer, 10 % or 1000, which is added to the
    // 4000 of the aileron at position 7.
    set_table({control_mixer(INP_AILERON, 0), fixed(0, 0, 10, MUX_ADD)});
    gui.aileron = 7;
    pass();
    EXPECT_EQ(Channels[0], 5000);
}

// Both mixers write channel 0, and the mux of the second decides how it meets the value the first
// one left there. Multiplying treats 10000 as one: 5000 * 5000 / 10000 gives 2500, with the sign
// kept.
TEST_F(MixerTest, MuxTypesCombineWithTheDestination)
{
    gui.aileron = 5;
    const struct { unsigned mux; int first, second; s32 out; } cases[] = {
        {MUX_REPLACE, 50, 30, 3000},
        {MUX_MULTIPLY, 50, 50, 2500},
        {MUX_MULTIPLY, -50, 50, -2500},
        {MUX_ADD, 50, 30, 8000},
        {MUX_MAX, 50, 30, 5000},
        {MUX_MAX, 20, 30, 3000},
        {MUX_MIN, 50, 30, 3000},
        {MUX_MIN, -50, 30, -5000},
        {9, 50, 30, 3000},   // unknown mux types replace
    };
    for (auto c : cases) {
        // A fresh model and mixer state for each case keep the previous case's result out of this
        // one.
        control_default_model();
        MIXER_Init();
        set_table({fixed(0, c.first), fixed(0, c.second, 0, c.mux)});
        pass();
        EXPECT_EQ(Channels[0], c.out) << "mux " << c.mux << " " << c.first << " " << c.second;
    }
}

TEST_F(MixerTest, MixerResultsAreClampedToSixteenBits)
{
    // Each fixed mixer gives 12500 + 12500 = 25000, and their sum of 50000 has to stop at 32767
    // instead of wrapping to a negative number. Channel 0 copies the virtual channel to show that
    // a later mixer sees the clamped value.
    set_table({fixed(12, 125, 125), fixed(12, 125, 125, MUX_ADD), control_mixer(FIRST_VIRT_SOURCE, 0)});
    // Raises the end point to 25000, so the copy of 32767 is cut by the output stage here and not
    // by the default limit.
    Model.limits[0].max = 250;
    pass();
    EXPECT_EQ(raw(FIRST_VIRT_SOURCE), 32767);
    EXPECT_EQ(Channels[0], 25000);
    set_table({fixed(12, -125, -125), fixed(12, -125, -125, MUX_ADD), control_mixer(FIRST_VIRT_SOURCE, 0)});
    pass();
    EXPECT_EQ(raw(FIRST_VIRT_SOURCE), -32768);
}

TEST_F(MixerTest, SwitchedOffMixerLeavesTheDestinationAlone)
{
    // SW A1 is off while the counter is even.
    set_table({fixed(0, 40), fixed(0, 70, 0, MUX_REPLACE)});
    Model.mixers[1].sw = INP_SWA1;
    pass();
    EXPECT_EQ(Channels[0], 4000);
    gui.rud_dr = 1;
    pass();
    EXPECT_EQ(Channels[0], 7000);
    // An inverted switch is on where the plain one is off.
    Model.mixers[1].sw = 0x80 | INP_SWA1;
    pass();
    EXPECT_EQ(Channels[0], 4000);
}

// A pass does not zero a destination before running its mixers. With the only mixer switched off
// the channel holds its last value, 4000, and the new scalar of 90 has no effect.
TEST_F(MixerTest, FirstMixerSwitchedOffKeepsThePreviousPassValue)
{
    set_table({fixed(0, 40)});
    pass();
    EXPECT_EQ(Channels[0], 4000);
    Model.mixers[0].sw = INP_SWA1;
    Model.mixers[0].scalar = 90;
    pass(3);
    EXPECT_EQ(Channels[0], 4000);
}

TEST_F(MixerTest, EmptySlotEndsTheTable)
{
    set_table({fixed(0, 40)});
    // Slot 1 has no source and ends the walk, so this mixer is never reached. The template is set
    // by hand because set_table did not see the mixer.
    Model.mixers[2] = fixed(1, 50);   // after the empty slot 1: never run
    Model.templates[1] = MIXERTEMPLATE_SIMPLE;
    pass();
    EXPECT_EQ(Channels[0], 4000);
    EXPECT_EQ(Channels[1], 0);
}

// The delay mixer does not contribute a value of its own. It limits how far the destination may
// move from its previous value in one pass, so after the stick jumps to 10000 the channel creeps
// up by 10, and creeps down again as soon as the target is below it.
TEST_F(MixerTest, DelayMovesTenPerPassForOneHundredPercent)
{
    set_table({control_mixer(INP_AILERON, 0), fixed(0, 100, 0, MUX_DELAY)});
    gui.aileron = 10;
    pass();
    EXPECT_EQ(Channels[0], 10);
    pass(9);
    EXPECT_EQ(Channels[0], 100);
    gui.aileron = 0;
    pass();
    EXPECT_EQ(Channels[0], 90);
}

// A smaller percent means a faster move: 50 per pass at 20 % against 10 at 100 %. Four passes give
// 200. A thousand passes could cover 50000, so the last check also shows that the move ends on the
// target without overshooting.
TEST_F(MixerTest, DelayRateFollowsItsPercent)
{
    // 20 %: rate 50000 / 1000 = 50 per pass.
    set_table({control_mixer(INP_AILERON, 0), fixed(0, 20, 0, MUX_DELAY)});
    gui.aileron = 10;
    pass(4);
    EXPECT_EQ(Channels[0], 200);
    pass(1000);
    EXPECT_EQ(Channels[0], 10000);
}

// A percent that truncates to 0 would leave the step undefined, since it is found by a division.
// The channel then follows its target at once: here straight to 10000, and below from 10000 to
// -10000 in a single pass.
TEST_F(MixerTest, DelayOfLessThanOnePercentDoesNotDelay)
{
    set_table({control_mixer(INP_AILERON, 0), fixed(0, 0, 0, MUX_DELAY)});
    gui.aileron = 10;
    pass();
    EXPECT_EQ(Channels[0], 10000);
    // 2000 at a rate of 2 % is 40, p = 0: the undefined rate is treated as no delay.
    set_table({control_mixer(INP_AILERON, 0), control_mixer(INP_AUX4, 0, CURVE_NONE, 2, 0, MUX_DELAY)});
    // Position 6 makes INP_AUX4 read 2000, the source value the 2 % rate is applied to.
    gui.aux2 = 6;
    gui.aileron = 0;
    pass();
    EXPECT_EQ(Channels[0], -10000);
}

// The mixer is applied directly to a caller's array instead of through a pass. With a null last
// argument the delay must leave the 7000 already in the destination as it is.
TEST_F(MixerTest, DelayInEditorPreviewPassesTheDestination)
{
    volatile s32 values[NUM_SOURCES] = {};
    values[FIRST_CHANNEL_SOURCE] = 7000;
    Mixer m = fixed(0, 100, 0, MUX_DELAY);
    MIXER_ApplyMixer(&m, values, nullptr);
    EXPECT_EQ(values[FIRST_CHANNEL_SOURCE], 7000);
}

TEST_F(MixerTest, ChannelReadsEarlierChannelsOfThisPassAndLaterOnesOfTheLast)
{
    // Ch1 = Ch2 (later: previous pass), Ch3 = Ch2 (earlier: this pass).
    set_table({control_mixer(FIRST_CHANNEL_SOURCE + 1, 0), control_mixer(INP_AILERON, 1),
               control_mixer(FIRST_CHANNEL_SOURCE + 1, 2)});
    gui.aileron = 10;
    pass();
    EXPECT_EQ(Channels[0], 0);
    EXPECT_EQ(Channels[1], 10000);
    EXPECT_EQ(Channels[2], 10000);
    pass();
    EXPECT_EQ(Channels[0], 10000);
}

TEST_F(MixerTest, MixerWithBadDestinationIsSkipped)
{
    set_table({fixed(0, 40)});
    Model.mixers[1] = fixed(0, 50);
    // Set by hand, because set_table would use 200 as an index into the templates. Unlike an empty
    // slot, a mixer with a bad destination does not end the table: the one in slot 2 still runs
    // and gives 6000.
    Model.mixers[1].dest = 200;
    Model.mixers[2] = fixed(1, 60);
    Model.templates[1] = MIXERTEMPLATE_SIMPLE;
    pass();
    EXPECT_EQ(Channels[0], 4000);
    EXPECT_EQ(Channels[1], 6000);
}

TEST_F(MixerTest, SourceNumberBeyondTheSourcesReadsZero)
{
    // The source contributes 0, so only the offset of 5 % is left in the output, 500.
    set_table({control_mixer(100, 0, CURVE_NONE, 100, 5)});
    Model.mixers[0].sw = 0;
    pass();
    EXPECT_EQ(Channels[0], 500);
}

// ---------------------------------------------------------------- output stage
TEST_F(MixerTest, EndPointsClampTheOutput)
{
    Model.limits[0].max = 100;
    // The lower end point is stored as a positive distance from centre: 50 stops the output at
    // -5000. With a rate of 125 the mixer asks for 12500 and -12500, beyond both end points.
    Model.limits[0].min = 50;
    set_table({control_mixer(INP_AILERON, 0, CURVE_NONE, 125)});
    gui.aileron = 10;
    pass();
    EXPECT_EQ(Channels[0], 10000);
    gui.aileron = 0;
    pass();
    EXPECT_EQ(Channels[0], -5000);
}

TEST_F(MixerTest, ScaleAppliesPerSide)
{
    // A negative scale of 0 means that the positive one serves both sides, so 50/0 gives -5000 at
    // full left. With 100/200 only the negative side doubles: -6000 becomes -12000 while 10000
    // stays as it is.
    const struct { u8 scale, scale_neg; int pos; s32 out; } cases[] = {
        {50, 0, 10, 5000}, {50, 0, 0, -5000}, {100, 200, 2, -12000}, {100, 200, 10, 10000}, {150, 0, 9, 12000},
    };
    set_table({control_mixer(INP_AILERON, 0)});
    for (auto c : cases) {
        Model.limits[0].servoscale = c.scale;
        Model.limits[0].servoscale_neg = c.scale_neg;
        gui.aileron = c.pos;
        pass();
        EXPECT_EQ(Channels[0], c.out) << (int)c.scale << "/" << (int)c.scale_neg << " at " << c.pos;
    }
    // -3000 with a negative scale of 200 gives -6000.
    Model.limits[0].servoscale = 100;
    Model.limits[0].servoscale_neg = 200;
    set_table({fixed(0, -30)});
    pass();
    EXPECT_EQ(Channels[0], -6000);
}

// The safety value takes the place of the mixer result before the reversal, so -100 comes out as
// 10000. Anyone setting a safety value on a reversed channel has to count on this sign change.
TEST_F(MixerTest, SafetyValueIsReversedToo)
{
    Model.limits[0].safetysw = INP_SWA0;   // on: counter 0
    Model.limits[0].safetyval = -100;
    Model.limits[0].flags = CH_REVERSE;
    set_table({control_mixer(INP_AILERON, 0)});
    gui.aileron = 2;
    pass();
    EXPECT_EQ(Channels[0], 10000);
    gui.rud_dr = 1;   // safety off
    pass();
    EXPECT_EQ(Channels[0], 6000);
}

TEST_F(MixerTest, SafetyValueSkipsTheSpeedLimit)
{
    // At this speed the output moves 500 per pass. The 40 passes bring it to full travel first;
    // the safety switch then has to take it from 10000 to -10000 in one pass, where the speed
    // limit would have allowed only 9500.
    Model.limits[0].speed = 60;
    Model.limits[0].safetysw = INP_SWA1;
    Model.limits[0].safetyval = -100;
    set_table({control_mixer(INP_AILERON, 0)});
    gui.aileron = 10;
    pass(40);
    EXPECT_EQ(Channels[0], 10000);
    gui.rud_dr = 1;
    pass();
    EXPECT_EQ(Channels[0], -10000);
}

TEST_F(MixerTest, SafetyOnlyWhereAskedFor)
{
    Model.limits[0].safetysw = INP_SWA0;
    Model.limits[0].safetyval = 50;
    set_table({control_mixer(INP_AILERON, 0)});
    gui.aileron = 6;
    pass();
    // The flags choose the parts of the output stage for this one reading. With 0 the caller gets
    // the plain mixer value of 2000 although the safety switch is on.
    EXPECT_EQ(MIXER_GetChannel(0, APPLY_SAFETY), 5000);
    EXPECT_EQ(MIXER_GetChannel(0, 0), 2000);
    EXPECT_EQ(MIXER_GetChannel(0, APPLY_ALL), 5000);
}

// The unit differs from that of the end points and the safety value: -25 means -2.5 %, or -250,
// not -2500.
TEST_F(MixerTest, SubtrimIsTenthsOfAPercent)
{
    Model.limits[4].subtrim = -25;
    set_table({control_mixer(INP_AILERON, 4)});
    pass();
    EXPECT_EQ(Channels[4], -250);
}

// The step is 60 * 10000 / 60 * 5 / 100 = 500 per pass. Full travel of 20000 therefore takes 40
// passes, and after 39 the output is still one step short at 9500.
TEST_F(MixerTest, SpeedSixtyReachesFullTravelAfterFortyPasses)
{
    Model.limits[0].speed = 60;
    set_table({control_mixer(INP_AILERON, 0)});
    gui.aileron = 0;
    // Lets the output settle at the low end first, because the speed limit applies to this move as
    // well.
    pass(50);
    ASSERT_EQ(Channels[0], -10000);
    gui.aileron = 10;
    pass(39);
    EXPECT_EQ(Channels[0], 9500);
    pass();
    EXPECT_EQ(Channels[0], 10000);
}

TEST_F(MixerTest, SpeedRateTruncatesEachDivision)
{
    // ((7 * 10000) / 60) * 5 / 100 = 1166 * 5 / 100 = 58.
    Model.limits[0].speed = 7;
    set_table({control_mixer(INP_AILERON, 0)});
    gui.aileron = 10;
    pass();
    EXPECT_EQ(Channels[0], 58);
}

TEST_F(MixerTest, WithoutLimitsTheOutputIsClampedToSixteenBits)
{
    Model.limits[0].servoscale = 250;
    // The mixer gives 12500 + 10000 = 22500, and the scale of 250 % makes it 56250. Asked for the
    // scaling alone, the result is held at the sixteen-bit maximum; with the whole stage applied,
    // the default end point of 150 stops it at 15000.
    set_table({fixed(0, 125, 100)});
    pass();
    EXPECT_EQ(MIXER_GetChannel(0, APPLY_SCALAR), 32767);
    EXPECT_EQ(MIXER_GetChannel(0, APPLY_ALL), 15000);
}

// Channel 12 is the first virtual one. Its 25000 is beyond the default end point of 15000 but
// comes back unchanged with APPLY_ALL, whether it is read by channel or by source number. Channel
// number 30 reads 0.
TEST_F(MixerTest, VirtualChannelsTakeNoOutputStage)
{
    set_table({fixed(12, 125, 125)});
    pass();
    EXPECT_EQ(MIXER_GetChannel(12, APPLY_ALL), 25000);
    EXPECT_EQ(MIXER_GetSourceVal(FIRST_VIRT_SOURCE, APPLY_ALL), 25000);
    EXPECT_EQ(MIXER_GetChannel(30, APPLY_ALL), 0);
}

// ---------------------------------------------------------------- swash
TEST_F(MixerTest, Swash120MixesAileronIntoOutputsTwoAndThree)
{
    Model.swash_type = SWASH_TYPE_120;
    set_table({control_mixer(INP_AILERON, 12), control_mixer(INP_ELEVATOR, 13), control_mixer(INP_THROTTLE, 14)});
    // These templates make outputs 0 to 2 come from the swash mix of virtual channels 12 to 14.
    // One pass is enough although those have higher numbers, so the cyclic outputs must be
    // computed after the virtual channels.
    Model.templates[0] = MIXERTEMPLATE_CYC1;
    Model.templates[1] = MIXERTEMPLATE_CYC2;
    Model.templates[2] = MIXERTEMPLATE_CYC3;
    gui.aileron = 10;   // aileron 10000, elevator and collective centred
    pass();
    EXPECT_EQ(Channels[0], 0);
    EXPECT_EQ(Channels[1], 6000);
    EXPECT_EQ(Channels[2], -6000);
}

TEST_F(MixerTest, SwashTypesAndInversion)
{
    volatile s32 values[NUM_SOURCES] = {};
    values[FIRST_VIRT_SOURCE] = 5000;        // aileron
    values[FIRST_VIRT_SOURCE + 1] = -3000;   // elevator
    values[FIRST_VIRT_SOURCE + 2] = 2000;    // collective
    Model.swashmix[0] = 50;
    Model.swashmix[1] = 70;
    Model.swashmix[2] = 100;
    // Scaled: a 2500, e -2100, c 2000.
    const struct { SwashType type; u8 invert; s32 out[3]; } cases[] = {
        {SWASH_TYPE_NONE, 0, {5000, -3000, 2000}},
        {SWASH_TYPE_120, 0, {4100, 3450, -1550}},
        {SWASH_TYPE_120X, 0, {-500, 1150, 5350}},
        {SWASH_TYPE_140, 0, {4100, 2400, -2600}},
        {SWASH_TYPE_90, 0, {4100, 4500, -500}},
        {SWASH_TYPE_90, 1, {-100, 4500, -500}},
        {SWASH_TYPE_90, 2, {4100, -500, 4500}},
        {SWASH_TYPE_90, 4, {100, 500, -4500}},
        {(SwashType)9, 3, {-5000, 3000, 2000}},
    };
    for (auto c : cases) {
        Model.swash_type = c.type;
        Model.swash_invert = c.invert;
        for (unsigned n = 1; n <= 3; n++)
            EXPECT_EQ(MIXER_CreateCyclicOutput(values, n), c.out[n - 1]) << "type " << c.type << " inv " << (int)c.invert
                                                                        << " output " << n;
    }
    // Outputs are counted from 1 to 3; a number on either side of that range gives 0.
    EXPECT_EQ(MIXER_CreateCyclicOutput(values, 0), 0);
    EXPECT_EQ(MIXER_CreateCyclicOutput(values, 4), 0);
}

// ---------------------------------------------------------------- trims
TEST_F(MixerTest, TrimEffectDependsOnItsStep)
{
    Model.trims[0].src = INP_AILERON;
    Model.trims[0].value[0] = 10;
    // Below 10 the step scales the effect of each click: 10 clicks at step 5 give 10 * 5 * 10 =
    // 500. From 10 upwards a click is worth a full percent, and a larger step changes only how
    // many clicks a button press adds.
    const struct { u8 step; s32 effect; } cases[] = {{1, 100}, {5, 500}, {9, 900}, {10, 1000}, {20, 1000}, {191, 1000}};
    set_table({control_mixer(INP_AILERON, 0)});
    Model.mixers[0].flags = MIXER_TRIM_FLAG;
    for (auto c : cases) {
        Model.trims[0].step = c.step;
        EXPECT_EQ(MIXER_GetTrimValue(0), c.effect) << (int)c.step;
        pass();
        EXPECT_EQ(Channels[0], c.effect) << (int)c.step;
    }
}

TEST_F(MixerTest, TrimOnlyWhereTheMixerAsksForIt)
{
    Model.trims[0].src = INP_AILERON;
    Model.trims[0].value[0] = 10;
    // Channel 1 uses the inverted aileron. With the stick centred the outputs show the trim alone.
    set_table({control_mixer(INP_AILERON, 0), control_mixer(0x80 | INP_AILERON, 1)});
    Model.mixers[0].flags = MIXER_TRIM_FLAG;
    Model.mixers[1].flags = MIXER_TRIM_FLAG;
    pass();
    EXPECT_EQ(Channels[0], 100);
    EXPECT_EQ(Channels[1], -100);   // subtracted for an inverted source
    Model.mixers[0].flags = 0;
    pass();
    EXPECT_EQ(Channels[0], 0);
}

// The trim is bound to the physical axis and not to the function, so changing the stick mode moves
// its effect from one input to the other. MIXER_SourceHasTrim has to follow the same mapping.
TEST_F(MixerTest, TrimOnAStickAxisFollowsTheStickMode)
{
    // LEFT_V is axis 2: elevator in mode 1, throttle in mode 2.
    Model.trims[0].src = 2;
    Model.trims[0].value[0] = 10;
    set_table({control_mixer(INP_ELEVATOR, 0), control_mixer(INP_THROTTLE, 1)});
    Model.mixers[0].flags = Model.mixers[1].flags = MIXER_TRIM_FLAG;
    Transmitter.mode = MODE_1;
    pass();
    EXPECT_EQ(Channels[0], 100);
    EXPECT_EQ(Channels[1], 0);
    Transmitter.mode = MODE_2;
    pass();
    EXPECT_EQ(Channels[0], 0);
    EXPECT_EQ(Channels[1], 100);
    EXPECT_TRUE(MIXER_SourceHasTrim(INP_THROTTLE));
    EXPECT_FALSE(MIXER_SourceHasTrim(INP_ELEVATOR));
    EXPECT_FALSE(MIXER_SourceHasTrim(0));
}

TEST_F(MixerTest, TrimOnAChannelIsAddedInTheOutputStage)
{
    // Channel 3 has no mixer at all. The trim still reaches the output: -20 clicks at step 5 are
    // -1000.
    Model.trims[0].src = FIRST_CHANNEL_SOURCE + 3;
    Model.trims[0].value[0] = -20;
    Model.trims[0].step = 5;
    pass();
    EXPECT_EQ(Channels[3], -1000);
}

TEST_F(MixerTest, TrimSwitchSelectsTheTrimValue)
{
    Model.trims[0].src = INP_AILERON;
    // The first position of the switch stands for the whole switch: position n selects value[n].
    // The pass in the loop is needed because the position is taken from the inputs of the last
    // pass.
    Model.trims[0].sw = INP_SWC0;
    Model.trims[0].value[0] = 1;
    Model.trims[0].value[1] = 2;
    Model.trims[0].value[2] = 3;
    for (int c = 0; c < 3; c++) {
        gui.ail_dr = c;
        pass();
        EXPECT_EQ(*MIXER_GetTrim(0), c + 1);
    }
    // Trim 1 has no switch and therefore uses value[0].
    Model.trims[1].value[0] = 7;
    EXPECT_EQ(MIXER_GetTrim(1), &Model.trims[1].value[0]);
}

TEST_F(MixerTest, TrimButtonsStepTheActiveValue)
{
    Trim &t = Model.trims[0];
    t.src = INP_AILERON;
    t.neg = BUT_TRIM_RH_NEG;
    t.pos = BUT_TRIM_RH_POS;
    // Button numbers start at 1, so button n is bit n - 1 of the mask.
    const u32 up = 1u << (BUT_TRIM_RH_POS - 1), down = 1u << (BUT_TRIM_RH_NEG - 1);
    // A press adds one click below step 10 and step / 10 clicks from there on; a long press adds
    // nine times as much, so step 50 gives 5 and 45. The result is kept within -100 and 100: step
    // 190 asks for 171 clicks and stops at -100. A move that would cross centre stops there, as 3
    // - 9 and -5 + 9 both end at 0. A release changes nothing.
    const struct { u8 step; u32 flags; u32 button; s8 from, to; } cases[] = {
        {1, BUTTON_PRESS, up, 0, 1},
        {1, BUTTON_LONGPRESS, up, 0, 9},
        {1, BUTTON_PRESS, down, 0, -1},
        {10, BUTTON_LONGPRESS, up, 0, 9},
        {50, BUTTON_PRESS, up, 0, 5},
        {50, BUTTON_LONGPRESS, up, 0, 45},
        {100, BUTTON_PRESS, up, 0, 10},
        {190, BUTTON_LONGPRESS, down, 0, -100},
        {1, BUTTON_RELEASE, up, 5, 5},
        {1, BUTTON_PRESS, up, 100, 100},
        {1, BUTTON_PRESS, down, -100, -100},
        {1, BUTTON_LONGPRESS, up, 95, 100},
        {1, BUTTON_LONGPRESS, down, 3, 0},
        {1, BUTTON_LONGPRESS, up, -5, 0},
        {1, BUTTON_PRESS, up, -1, 0},
    };
    for (auto c : cases) {
        t.step = c.step;
        t.value[0] = c.from;
        EXPECT_EQ(MIXER_UpdateTrim(c.button, c.flags, nullptr), 1u);
        EXPECT_EQ(t.value[0], c.to) << "step " << (int)c.step << " flags " << c.flags << " from " << (int)c.from;
    }
}

TEST_F(MixerTest, TrimButtonsMoveTheValueTheSwitchSelects)
{
    Trim &t = Model.trims[0];
    t.src = INP_AILERON;
    t.pos = BUT_TRIM_LV_POS;
    t.sw = INP_SWA0;
    gui.rud_dr = 1;   // SW A1 on: value[1]
    // The update picks the active value by the switch inputs, so a pass has to run after the
    // switch moves and before the button is handled.
    pass();
    MIXER_UpdateTrim(1u << (BUT_TRIM_LV_POS - 1), BUTTON_PRESS, nullptr);
    EXPECT_EQ(t.value[0], 0);
    EXPECT_EQ(t.value[1], 1);
}

TEST_F(MixerTest, TrimSwitchTypesActAsSwitches)
{
    Trim &t = Model.trims[0];
    t.neg = BUT_TRIM_LV_NEG;
    t.pos = BUT_TRIM_LV_POS;
    const u32 pos = 1u << (BUT_TRIM_LV_POS - 1), neg = 1u << (BUT_TRIM_LV_NEG - 1);
    // These special step values turn the trim into a switch that knows only -100 and 100.
    // Momentary is 100 while the button is held and falls back on release, also after a long
    // press. On/off sets the side that belongs to the button, and toggle flips with either button.
    // A toggle starting from 0 goes to -100 first.
    const struct { u8 step; u32 flags; u32 button; s8 from, to; } cases[] = {
        {TRIM_MOMENTARY, BUTTON_PRESS, pos, -100, 100},
        {TRIM_MOMENTARY, BUTTON_RELEASE, pos, 100, -100},
        {TRIM_MOMENTARY, BUTTON_RELEASE | BUTTON_HAD_LONGPRESS, pos, 100, -100},
        {TRIM_MOMENTARY, BUTTON_LONGPRESS, pos, 100, 100},
        {TRIM_ONOFF, BUTTON_PRESS, neg, 100, -100},
        {TRIM_ONOFF, BUTTON_PRESS, pos, -100, 100},
        {TRIM_ONOFF, BUTTON_RELEASE, pos, -100, -100},
        {TRIM_TOGGLE, BUTTON_PRESS, pos, -100, 100},
        {TRIM_TOGGLE, BUTTON_PRESS, neg, 100, -100},
        {TRIM_TOGGLE, BUTTON_PRESS, pos, 0, -100},
        {TRIM_TOGGLE, BUTTON_RELEASE, pos, 100, 100},
    };
    for (auto c : cases) {
        t.step = c.step;
        t.value[0] = c.from;
        MIXER_UpdateTrim(c.button, c.flags, nullptr);
        EXPECT_EQ(t.value[0], c.to) << "step " << (int)c.step << " flags " << c.flags << " from " << (int)c.from;
    }
}

TEST_F(MixerTest, TrimBeepsAtCentreOnEveryClick)
{
    Trim &t = Model.trims[0];
    t.pos = BUT_TRIM_LV_POS;
    t.value[0] = -1;
    Transmitter.volume = 7;
    unsigned volume = 0;
    MIXER_UpdateTrim(1u << (BUT_TRIM_LV_POS - 1), BUTTON_PRESS, nullptr);
    EXPECT_EQ(test_take_buzzer_start(&volume), 3951u);
    EXPECT_EQ(volume, 70u);
    // The clock does not move between the two clicks. The centre tone must sound both times, so
    // the rate limit for other trim tones does not apply to it.
    t.value[0] = -1;
    MIXER_UpdateTrim(1u << (BUT_TRIM_LV_POS - 1), BUTTON_PRESS, nullptr);
    EXPECT_EQ(test_take_buzzer_start(nullptr), 3951u);
}

TEST_F(MixerTest, TrimBeepsAreRateLimitedAwayFromCentre)
{
    Trim &t = Model.trims[0];
    t.pos = BUT_TRIM_LV_POS;
    t.neg = BUT_TRIM_LV_NEG;
    const u32 pos = 1u << (BUT_TRIM_LV_POS - 1), neg = 1u << (BUT_TRIM_LV_NEG - 1);
    t.value[0] = 5;
    // Starts well clear of the 150 ms limit so that the first click is heard.
    CLOCK_AdvanceMs(1000);
    MIXER_UpdateTrim(pos, BUTTON_PRESS, nullptr);
    EXPECT_EQ(test_take_buzzer_start(nullptr), 1300u);   // away from centre
    CLOCK_AdvanceMs(100);
    MIXER_UpdateTrim(neg, BUTTON_PRESS, nullptr);
    EXPECT_EQ(test_take_buzzer_start(nullptr), 0u);      // within 150 ms
    EXPECT_EQ(t.value[0], 5);
    // This is 150 ms after the last tone but only 50 ms after the last click. A silent click moves
    // the value but must not restart the waiting time.
    CLOCK_AdvanceMs(50);
    MIXER_UpdateTrim(neg, BUTTON_PRESS, nullptr);
    EXPECT_EQ(test_take_buzzer_start(nullptr), 1000u);   // toward centre
    CLOCK_AdvanceMs(150);
    MIXER_UpdateTrim(pos, BUTTON_LONGPRESS, nullptr);     // step 9: pitch by position
    EXPECT_EQ(t.value[0], 13);
    EXPECT_EQ(test_take_buzzer_start(nullptr), 1130u);
}

TEST_F(MixerTest, HeldTrimStopsAtCentreAndCutsTheRepeat)
{
    Trim &t = Model.trims[0];
    t.src = INP_AILERON;
    t.neg = BUT_TRIM_RH_NEG;
    t.value[0] = 3;
    // Connects the trims to the button handler. From here on the test drives BUTTON_Handler with
    // button bits and time instead of calling MIXER_UpdateTrim itself.
    MIXER_RegisterTrimButtons();
    CLOCK_AdvanceMs(1000);
    gui.buttons = 1u << (BUT_TRIM_RH_NEG - 1);
    BUTTON_Handler();
    EXPECT_EQ(t.value[0], 2);
    CLOCK_AdvanceMs(501);
    BUTTON_Handler();   // first long press: 2 - 9 stops at 0
    EXPECT_EQ(t.value[0], 0);
    // These intervals are long enough for repeats, as the next test shows. Having reached centre
    // the trim ignores them, so a user holding the button can find 0 without running past it.
    for (int i = 0; i < 5; i++) {
        CLOCK_AdvanceMs(100);
        BUTTON_Handler();
    }
    EXPECT_EQ(t.value[0], 0);   // no repeat until released
    // The handler has to see the release before a new press counts. That press then moves the trim
    // past centre to -1.
    gui.buttons = 0;
    BUTTON_Handler();
    gui.buttons = 1u << (BUT_TRIM_RH_NEG - 1);
    BUTTON_Handler();
    EXPECT_EQ(t.value[0], -1);
    gui.buttons = 0;
    BUTTON_Handler();
}

// The press adds 1, the long press after 500 ms adds 9, and each further 100 ms adds 9 again: 81,
// 90, 99. The next repeat would give 108 and is held at 100. No centre lies on the way, so the
// repeat is not cut.
TEST_F(MixerTest, HeldTrimRepeatsByNineUntilTheEnd)
{
    Trim &t = Model.trims[0];
    t.pos = BUT_TRIM_LH_POS;
    t.value[0] = 80;
    MIXER_RegisterTrimButtons();
    CLOCK_AdvanceMs(1000);
    gui.buttons = 1u << (BUT_TRIM_LH_POS - 1);
    BUTTON_Handler();
    EXPECT_EQ(t.value[0], 81);
    CLOCK_AdvanceMs(501);
    BUTTON_Handler();
    EXPECT_EQ(t.value[0], 90);
    CLOCK_AdvanceMs(100);
    BUTTON_Handler();
    EXPECT_EQ(t.value[0], 99);
    CLOCK_AdvanceMs(100);
    BUTTON_Handler();
    EXPECT_EQ(t.value[0], 100);
    CLOCK_AdvanceMs(100);
    BUTTON_Handler();
    EXPECT_EQ(t.value[0], 100);
    gui.buttons = 0;
    BUTTON_Handler();
}

TEST_F(MixerTest, TrimButtonOfNoTrimDoesNothing)
{
    Model.trims[0].pos = BUT_TRIM_LV_POS;
    Model.trims[0].value[0] = 4;
    // The return value is 1 even when no trim uses the button, so it does not tell whether a value
    // was changed.
    EXPECT_EQ(MIXER_UpdateTrim(1u << (BUT_TRIM_RV_POS - 1), BUTTON_PRESS, nullptr), 1u);
    EXPECT_EQ(Model.trims[0].value[0], 4);
}

// ---------------------------------------------------------------- trainer and PPM input
TEST_F(MixerTest, StickTrainerTakesMappedInputsFromThePpmInput)
{
    // The upper two bits hold the kind of PPM input and the lower six the number of its channels.
    Model.num_ppmin = (PPM_IN_TRAIN2 << 6) | 4;
    Model.train_sw = INP_SWA1;
    // In this mode the map names the input that PPM channel 2 replaces. The rudder is not mapped
    // and keeps following its own stick, which the check on channel 1 confirms.
    Model.ppm_map[2] = INP_AILERON;
    set_table({control_mixer(INP_AILERON, 0), control_mixer(INP_RUDDER, 1)});
    ppmChannels[2] = 3300;
    ppmSync = 1;
    gui.aileron = 10;
    pass();
    EXPECT_EQ(Channels[0], 10000);   // trainer switch off
    gui.rud_dr = 1;
    pass(2);   // the switch is read from the input array, which SW A1 reaches after aileron
    EXPECT_EQ(Channels[0], 3300);
    // Without a new frame the changed channel value must not be taken over. The aileron holds 3300
    // and does not fall back to the stick at 10000 while the trainer switch is on.
    ppmSync = 0;
    ppmChannels[2] = 4400;
    pass();
    EXPECT_EQ(Channels[0], 3300);    // no frame: last value held
    EXPECT_EQ(Channels[1], 0);
    ppmSync = 0;
}

TEST_F(MixerTest, ChannelTrainerReplacesTheWholeOutput)
{
    Model.num_ppmin = (PPM_IN_TRAIN1 << 6) | 4;
    Model.train_sw = 0x80 | INP_SWA1;   // inverted: on while SW A1 is off
    // In this mode the map holds an output channel counted from 0, not an input.
    Model.ppm_map[0] = 1;
    // The subtrim would add 1000. It is missing from the trainer's -2500, so the PPM value goes in
    // after the output stage.
    Model.limits[1].subtrim = 100;
    set_table({control_mixer(INP_AILERON, 1)});
    ppmChannels[0] = -2500;
    ppmSync = 1;
    pass();
    EXPECT_EQ(Channels[1], -2500);
    ppmSync = 0;
    pass();
    EXPECT_EQ(Channels[1], -2500);
    // One pass is enough here, unlike for the stick trainer: the outputs are made after all inputs
    // have been read, so the switch is already up to date. The centred aileron plus the subtrim
    // gives 1000.
    gui.rud_dr = 1;
    pass();
    EXPECT_EQ(Channels[1], 1000);
}

TEST_F(MixerTest, PpmSourcesAreReadOnlyWithAFrame)
{
    Model.num_ppmin = (PPM_IN_SOURCE << 6) | 63;   // more channels than the capture has
    set_table({control_mixer(FIRST_PPM_SOURCE + 7, 0)});
    for (int k = 0; k < 8; k++)
        ppmChannels[k] = 100 * (k + 1);
    ppmSync = 1;
    pass();
    EXPECT_EQ(Channels[0], 800);
    // Changes the captured value without announcing a frame, so the source has to keep 800 from
    // the pass before.
    ppmChannels[7] = 0;
    ppmSync = 0;
    pass();
    EXPECT_EQ(Channels[0], 800);
}

// ---------------------------------------------------------------- helpers
TEST_F(MixerTest, SourceAsBooleanCountsAboveMinusNinetyPercent)
{
    // The limit itself does not count: -8900 is true and -9000 is false. Inverting the second
    // source gives 9000, which is true again. Source 0 is false.
    set_table({fixed(12, -89), fixed(13, -90)});
    pass();
    EXPECT_FALSE(MIXER_SourceAsBoolean(0));
    EXPECT_TRUE(MIXER_SourceAsBoolean(FIRST_VIRT_SOURCE));
    EXPECT_FALSE(MIXER_SourceAsBoolean(FIRST_VIRT_SOURCE + 1));
    EXPECT_TRUE(MIXER_SourceAsBoolean(0x80 | (FIRST_VIRT_SOURCE + 1)));
    EXPECT_TRUE(MIXER_SourceAsBoolean(INP_SWA0));
    EXPECT_FALSE(MIXER_SourceAsBoolean(INP_SWA1));
}

TEST_F(MixerTest, CachedInputsCopyOnlyWhatMoved)
{
    // One entry more than there are inputs, because source numbers start at 1.
    s32 cache[NUM_INPUTS + 1] = {};
    pass();
    EXPECT_TRUE(MIXER_GetCachedInputs(cache, 100));   // switch positions read -10000 or +10000
    EXPECT_FALSE(MIXER_GetCachedInputs(cache, 100));
    gui.aileron = 6;
    pass();
    EXPECT_TRUE(MIXER_GetCachedInputs(cache, 100));
    EXPECT_EQ(cache[INP_AILERON], 2000);
    // The cache took over the new aileron value in the call before and nothing has moved since.
    EXPECT_FALSE(MIXER_GetCachedInputs(cache, 2000));
}

TEST_F(MixerTest, NamesOfTemplatesAndSwashTypes)
{
    const char *templates[] = {"None", "Simple", "Expo&DR", "Complex", "Cyclic1", "Cyclic2", "Cyclic3", "Unknown"};
    for (unsigned i = 0; i < 8; i++)
        EXPECT_STREQ(MIXER_TemplateName(i), templates[i]);
    const char *swash[] = {"None", "120", "120X", "140", "90", ""};
    for (unsigned i = 0; i < 6; i++)
        EXPECT_STREQ(MIXER_SwashType(i), swash[i]);
}

TEST_F(MixerTest, RecordAccessors)
{
    Limit l{};
    // The subtrim is set beforehand to show that the defaults touch only the end points and scales
    // and leave the other fields of the record alone.
    l.subtrim = 7;
    MIXER_SetDefaultLimit(&l);
    EXPECT_EQ(l.max, 150);
    EXPECT_EQ(l.min, 150);
    EXPECT_EQ(l.servoscale, 100);
    EXPECT_EQ(l.servoscale_neg, 0);
    EXPECT_EQ(l.subtrim, 7);
    MIXER_SetLimit(11, &l);
    EXPECT_EQ(MIXER_GetLimit(11)->subtrim, 7);
    // Only the output channels 0 to 11 have limits. For the first virtual channel the getter gives
    // null, so callers must check, and the setter does nothing. Templates exist for virtual
    // channels as well.
    EXPECT_EQ(MIXER_GetLimit(12), nullptr);
    MIXER_SetLimit(12, &l);   // ignored
    MIXER_SetTemplate(21, MIXERTEMPLATE_SIMPLE);
    EXPECT_EQ(MIXER_GetTemplate(21), (unsigned)MIXERTEMPLATE_SIMPLE);
    EXPECT_EQ(MIXER_GetAllMixers(), Model.mixers);
    EXPECT_EQ(MIXER_GetAllTrims(), Model.trims);

    Mixer m{};
    // The smoothing flag shares the field with the curve type and has to survive the reset to
    // expo, as do the mixer's flags. The points are cleared because those of the old curve type
    // mean nothing to the new one.
    m.curve.type = CURVE_5POINT | CURVE_SMOOTHING;
    m.curve.points[3] = 9;
    m.flags = 0x12;
    MIXER_InitMixer(&m, 3);
    EXPECT_EQ(m.src, 4);
    EXPECT_EQ(m.dest, 3);
    EXPECT_EQ(m.scalar, 100);
    EXPECT_EQ(m.curve.type, (u32)(CURVE_EXPO | CURVE_SMOOTHING));
    EXPECT_EQ(m.curve.points[3], 0);
    EXPECT_EQ(m.flags, 0x12);
}

// ---------------------------------------------------------------- table maintenance
TEST_F(MixerTest, SetMixersReplacesOneDestinationAndOrdersTheTable)
{
    // Channels without a template are dropped when the table is compacted, so the templates have
    // to be set before the mixers.
    for (unsigned ch = 0; ch < 4; ch++)
        Model.templates[ch] = MIXERTEMPLATE_SIMPLE;
    // Channel 2 is stored before channel 0, so the expected order can only come from sorting by
    // destination. The two mixers of channel 2 must keep their order, because mixers of one
    // channel build on each other.
    Mixer ch2[] = {control_mixer(INP_AILERON, 2), control_mixer(INP_RUDDER, 2)};
    Mixer ch0[] = {control_mixer(INP_THROTTLE, 0)};
    ASSERT_EQ(MIXER_SetMixers(ch2, 2), 1);
    ASSERT_EQ(MIXER_SetMixers(ch0, 1), 1);
    EXPECT_EQ(Model.mixers[0].dest, 0);
    EXPECT_EQ(Model.mixers[1].src, INP_AILERON);
    EXPECT_EQ(Model.mixers[2].src, INP_RUDDER);
    EXPECT_EQ(Model.mixers[3].src, 0);
    // Replacing channel 2 by one mixer removes both old ones.
    Mixer ch2b[] = {control_mixer(INP_AUX4, 2)};
    ASSERT_EQ(MIXER_SetMixers(ch2b, 1), 1);
    Mixer out[4];
    EXPECT_EQ(MIXER_GetMixers(2, out, 4), 1u);
    EXPECT_EQ(out[0].src, INP_AUX4);
    EXPECT_EQ(MIXER_GetMixers(0, out, 4), 1u);
    EXPECT_EQ(MIXER_GetMixers(1, out, 4), 0u);
    // Freed slots are all zero.
    const Mixer zero{};
    // Slots 0 and 1 are in use. Comparing whole records makes sure that no remains of removed
    // mixers are left behind them.
    for (unsigned i = 2; i < NUM_MIXERS; i++)
        EXPECT_EQ(memcmp(&Model.mixers[i], &zero, sizeof(zero)), 0) << i;
}

// For simple templates the trim flag is set by MIXER_SetMixers itself. On a complex channel it
// stays as the caller gave it, which is off here.
TEST_F(MixerTest, SetMixersTurnsTrimOnExceptForComplexChannels)
{
    Model.templates[0] = MIXERTEMPLATE_SIMPLE;
    Model.templates[1] = MIXERTEMPLATE_COMPLEX;
    Mixer a[] = {control_mixer(INP_AILERON, 0)};
    Mixer b[] = {control_mixer(INP_AILERON, 1)};
    MIXER_SetMixers(a, 1);
    MIXER_SetMixers(b, 1);
    EXPECT_TRUE(MIXER_APPLY_TRIM(&Model.mixers[0]));
    EXPECT_FALSE(MIXER_APPLY_TRIM(&Model.mixers[1]));
}

TEST_F(MixerTest, SetMixersGivesAFixedMixerASourceAndSkipsEmptyOnes)
{
    Model.templates[5] = MIXERTEMPLATE_COMPLEX;
    // A fixed curve needs no input, but a mixer stored with source 0 would look like the end of
    // the table, so it is given source 1. An expo mixer without a source has no such use and is
    // left out; the call still reports success.
    Mixer m[] = {control_mixer(0, 5, CURVE_FIXED), control_mixer(0, 5, CURVE_EXPO), control_mixer(INP_AUX5, 5)};
    ASSERT_EQ(MIXER_SetMixers(m, 3), 1);
    Mixer out[4];
    ASSERT_EQ(MIXER_GetMixers(5, out, 4), 2u);
    EXPECT_EQ(out[0].src, 1);
    EXPECT_EQ(out[1].src, INP_AUX5);
}

TEST_F(MixerTest, SetMixersFailsWithoutRoomAndChangesNothing)
{
    for (unsigned ch = 0; ch < 12; ch++)
        Model.templates[ch] = MIXERTEMPLATE_COMPLEX;
    // Eight mixers on each of ten channels leave 8 of the 88 slots free.
    for (unsigned i = 0; i < 80; i++)
        Model.mixers[i] = control_mixer(INP_AILERON, i / 8);   // 80 mixers on channels 0..9
    Mixer before[NUM_MIXERS];
    memcpy(before, Model.mixers, sizeof(before));
    Mixer ten[10];
    for (auto &m : ten)
        m = control_mixer(INP_ELEVATOR, 11);
    testing::internal::CaptureStdout();
    EXPECT_EQ(MIXER_SetMixers(ten, 10), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Need 10 free mixers, but only 8 are available\n");
    // The room has to be counted before the table is touched; otherwise a failed call would leave
    // it half changed.
    EXPECT_EQ(memcmp(before, Model.mixers, sizeof(before)), 0);
    // Eight fit exactly.
    EXPECT_EQ(MIXER_SetMixers(ten, 8), 1);
    // The eight new mixers fill the table up to its last slot, 87.
    EXPECT_EQ(Model.mixers[87].dest, 11);
}

TEST_F(MixerTest, ReplacingAChannelCountsItsOwnMixersAsFree)
{
    Model.templates[0] = MIXERTEMPLATE_COMPLEX;
    Mixer many[NUM_MIXERS];
    for (auto &m : many)
        m = control_mixer(INP_AILERON, 0);
    EXPECT_EQ(MIXER_SetMixers(many, NUM_MIXERS), 1);
    // The table is already full. The call can succeed only if the old mixers of channel 0 are
    // counted as free, since 88 slots are needed and none is empty.
    EXPECT_EQ(MIXER_SetMixers(many, NUM_MIXERS), 1);
    EXPECT_EQ(MIXER_GetMixers(0, many, NUM_MIXERS), (unsigned)NUM_MIXERS);
}

TEST_F(MixerTest, CompactionDropsChannelsWithoutMixerTemplate)
{
    Model.templates[0] = MIXERTEMPLATE_SIMPLE;
    Model.templates[1] = MIXERTEMPLATE_NONE;
    // A cyclic output is made from the virtual channels and does not use mixers, so those stored
    // for it are dropped just like those of a channel without a template.
    Model.templates[2] = MIXERTEMPLATE_CYC1;
    Model.templates[3] = MIXERTEMPLATE_SIMPLE;
    Model.mixers[0] = control_mixer(INP_AILERON, 3);
    Model.mixers[1] = control_mixer(INP_AILERON, 1);
    Model.mixers[2] = control_mixer(INP_AILERON, 2);
    // Slot 3 is empty. During a pass that would end the table, but compaction has to look at all
    // slots and pull this mixer forward.
    Model.mixers[4] = control_mixer(INP_RUDDER, 0);   // after a gap
    Model.mixers[5] = control_mixer(INP_ELEVATOR, 3);
    Model.mixers[6] = control_mixer(INP_AILERON, 40); // no such destination
    // With no mixers to store, the call only tidies the table. Of the six mixers the three for
    // channels 0 and 3 remain.
    ASSERT_EQ(MIXER_SetMixers(nullptr, 0), 1);
    EXPECT_EQ(Model.mixers[0].dest, 0);
    EXPECT_EQ(Model.mixers[0].src, INP_RUDDER);
    EXPECT_EQ(Model.mixers[1].dest, 3);
    EXPECT_EQ(Model.mixers[1].src, INP_AILERON);   // stable within a destination
    EXPECT_EQ(Model.mixers[2].dest, 3);
    EXPECT_EQ(Model.mixers[2].src, INP_ELEVATOR);
    EXPECT_EQ(Model.mixers[3].src, 0);
}

}  // namespace
