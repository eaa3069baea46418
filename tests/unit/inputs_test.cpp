// Source and button numbering, names, stepping and the input-change detector.
#include <string>

#include "inputs_private.h"
#include "support/control_fixture.h"

namespace {

// Checks how one number space covers sticks, switch positions, channels, virtual channels and PPM
// sources, and how the selectors step through it. The tests put raw control positions into gui,
// exclusion bits into Transmitter.ignore_src and names into Model, then read the result through
// the CHAN_ and INPUT_ calls. Number 0 means no source, and bit 0x80 marks an inverted one. The
// change detector keeps state between calls, so most of its tests first drain it, then move a
// control and look for the report.
class InputsTest : public ControlTest {};

// The std::string copies the text before buf goes out of scope, so the returned name does not
// depend on the local buffer.
std::string name(unsigned src) { char buf[32]; return INPUT_SourceName(buf, src); }
std::string real_name(unsigned src) { char buf[32]; return INPUT_SourceNameReal(buf, src); }
std::string abbrev(unsigned src) { char buf[32]; return INPUT_SourceNameAbbrevSwitch(buf, src); }
// One pass of the change detector; the input it reported (0 = none).
int check() { s32 value; return input_find_change(&value); }

TEST_F(InputsTest, InputsOutsideOneToTwentySevenReadZero)
{
    EXPECT_EQ(CHAN_ReadInput(0), 0);
    EXPECT_EQ(CHAN_ReadInput(28), 0);
    EXPECT_EQ(CHAN_ReadInput(-1), 0);
}

TEST_F(InputsTest, StickPositionsReadInStepsOfTwoThousand)
{
    // A key position p reads as (p - 5) * 2000: position 1 gives -8000, 5 is the centre and 10 is
    // full travel.
    const struct { int pos; s32 value; } cases[] = {{0, -10000}, {1, -8000}, {5, 0}, {9, 8000}, {10, 10000}};
    for (auto c : cases) {
        gui.aileron = gui.elevator = gui.throttle = gui.rudder = c.pos;
        gui.aux2 = gui.aux3 = gui.aux4 = gui.aux5 = c.pos;
        for (int i = INP_AILERON; i <= INP_AUX7; i++)
            EXPECT_EQ(CHAN_ReadInput(i), c.value) << "input " << i << " position " << c.pos;
    }
}

TEST_F(InputsTest, EachAnalogInputReadsItsOwnControl)
{
    // The array order is the input order, so fields[i] belongs to input i + 1. The field names run
    // two behind the input names: gui.aux3 is entry 5 and therefore input 6, which is INP_AUX5.
    int *fields[] = {&gui.aileron, &gui.elevator, &gui.throttle, &gui.rudder,
                     &gui.aux2, &gui.aux3, &gui.aux4, &gui.aux5};
    for (int i = 0; i < 8; i++) {
        *fields[i] = 10;
        for (int j = 0; j < 8; j++)
            EXPECT_EQ(CHAN_ReadInput(j + 1), i == j ? 10000 : 0) << "moved " << i << " read " << j;
        *fields[i] = 5;
    }
}

TEST_F(InputsTest, ThreePositionCounterOfFourSelectsPositionOne)
{
    // Switch fields are press counters, not positions. A three-position switch takes the counter
    // modulo 3, so 4 selects position 1; the selected position reads 10000 and the others -10000.
    gui.ail_dr = 4;
    EXPECT_EQ(CHAN_ReadInput(INP_SWC0), -10000);
    EXPECT_EQ(CHAN_ReadInput(INP_SWC1), 10000);
    EXPECT_EQ(CHAN_ReadInput(INP_SWC2), -10000);
}

TEST_F(InputsTest, TwoPositionCounterOfFourSelectsPositionZero)
{
    gui.rud_dr = 4;
    EXPECT_EQ(CHAN_ReadInput(INP_SWA0), 10000);
    EXPECT_EQ(CHAN_ReadInput(INP_SWA1), -10000);
    gui.rud_dr = 3;
    EXPECT_EQ(CHAN_ReadInput(INP_SWA0), -10000);
    EXPECT_EQ(CHAN_ReadInput(INP_SWA1), 10000);
}

TEST_F(InputsTest, EverySwitchReadsItsOwnCounter)
{
    const struct { int *counter; int first; int positions; } switches[] = {
        {&gui.rud_dr, INP_SWA0, 2}, {&gui.ele_dr, INP_SWB0, 2}, {&gui.ail_dr, INP_SWC0, 3},
        {&gui.gear, INP_SWD0, 2},   {&gui.mix, INP_SWE0, 3},    {&gui.fmod, INP_SWF0, 2},
        {&gui.hold, INP_SWG0, 3},   {&gui.trn, INP_SWH0, 2},
    };
    for (auto s : switches) {
        // Counters 0 to 5 cover one full cycle for both kinds of switch, because 6 is a multiple
        // of 2 and of 3.
        for (int n = 0; n < 6; n++) {
            *s.counter = n;
            for (int p = 0; p < s.positions; p++)
                EXPECT_EQ(CHAN_ReadInput(s.first + p), n % s.positions == p ? 10000 : -10000)
                    << "input " << s.first + p << " counter " << n;
        }
        *s.counter = 0;
    }
}

TEST_F(InputsTest, SourceNamesFollowTheNumbering)
{
    // The ranges follow each other without gaps: 1-8 analog inputs, 9-27 switch positions, 28-39
    // channels, 40-49 virtual channels, 50-57 PPM. 0x8E is 0x80 plus 14, hence the inverted SW C1.
    // An inverted 0 is still None, without the exclamation mark.
    const struct { unsigned src; const char *name; } cases[] = {
        {0, "None"}, {0x80, "None"}, {1, "AIL"}, {2, "ELE"}, {3, "THR"}, {4, "RUD"}, {8, "AUX7"},
        {9, "SW A0"}, {0x8E, "!SW C1"}, {15, "SW C2"}, {27, "SW H1"}, {28, "Ch1"}, {38, "Ch11"},
        {39, "Ch12"}, {40, "Virt1"}, {0x80 | 49, "!Virt10"}, {50, "PPM1"}, {57, "PPM8"},
    };
    for (auto c : cases)
        EXPECT_EQ(name(c.src), c.name) << "source " << c.src;
}

TEST_F(InputsTest, VirtualChannelUsesTheModelsNameOnlyWhereNamesAreWanted)
{
    EXPECT_EQ(name(45), "Virt6");
    // Virtual channels start at source 40, so index 5 of virtname belongs to source 45.
    strcpy(Model.virtname[5], "Pitch");
    EXPECT_EQ(name(45), "Pitch");
    EXPECT_EQ(name(0x80 | 45), "!Pitch");
    EXPECT_EQ(real_name(45), "Virt6");
    char buf[32];
    EXPECT_STREQ(INPUT_SourceNameAbbrevSwitchReal(buf, 45), "Virt6");
}

TEST_F(InputsTest, UnterminatedVirtualNameIsCutAtItsBuffer)
{
    // Filling the whole field leaves no terminator in it, so the name has to end by its length,
    // after 10 characters.
    memset(Model.virtname[0], 'x', sizeof(Model.virtname[0]));
    EXPECT_EQ(name(40), std::string(10, 'x'));
}

TEST_F(InputsTest, AbbreviatedNamesNameTheWholeSwitch)
{
    EXPECT_EQ(abbrev(24), "SW G");
    EXPECT_EQ(abbrev(3), "THR");
    EXPECT_EQ(abbrev(0x80 | 13), "!SW C");
    EXPECT_EQ(abbrev(30), "Ch3");
}

TEST_F(InputsTest, ButtonNamesFollowTheNumbering)
{
    const char *expected[] = {"None", "TRIMLV-", "TRIMLV+", "TRIMRV-", "TRIMRV+", "TRIMLH-", "TRIMLH+", "TRIMRH-",
                              "TRIMRH+", "Left", "Right", "Down", "Up", "Enter", "Exit", ""};
    for (unsigned b = 0; b < 16; b++)
        EXPECT_STREQ(INPUT_ButtonName(b), expected[b]) << "button " << b;
    EXPECT_STREQ(INPUT_ButtonName(200), "");
}

TEST_F(InputsTest, SwitchPositionsAndCounts)
{
    EXPECT_EQ(INPUT_NumSwitchPos(14), 3);
    EXPECT_EQ(INPUT_NumSwitchPos(22), 2);
    EXPECT_EQ(INPUT_NumSwitchPos(5), 0);
    EXPECT_EQ(INPUT_NumSwitchPos(28), 0);
    EXPECT_EQ(INPUT_SwitchPos(15), 2);
    EXPECT_EQ(INPUT_SwitchPos(16), 0);
    EXPECT_EQ(INPUT_SwitchPos(8), -1);
    EXPECT_EQ(INPUT_SwitchPos(28), -1);
    // Source 25 is SW G2, whose switch starts at 23. Source 26 is already position 0 of SW H and
    // maps to itself.
    EXPECT_EQ(INPUT_GetFirstSwitch(25), 23);
    EXPECT_EQ(INPUT_GetFirstSwitch(26), 26);
}

TEST_F(InputsTest, AbbrevSourceJumpsWholeSwitches)
{
    // The arguments are the old source, the proposed source and the direction. Going up from 10 to
    // 14 lands inside SW C and moves on to 16, the start of SW D; going down from 16 to 14 falls
    // back to 13, the start of SW C. An unchanged source stays as it is.
    EXPECT_EQ(INPUT_GetAbbrevSource(10, 14, +1), 16u);
    EXPECT_EQ(INPUT_GetAbbrevSource(16, 14, -1), 13u);
    EXPECT_EQ(INPUT_GetAbbrevSource(14, 14, +1), 14u);
    EXPECT_EQ(INPUT_GetAbbrevSource(14, 0, -1), 0u);
    // Stepping through the switches with the selector counts each switch once.
    unsigned src = 8;
    // Each value is the first position of a switch, and 28 is the first channel after them. The
    // gaps are the position counts: 13 to 16 crosses the three positions of SW C.
    const unsigned expected[] = {9, 11, 13, 16, 18, 21, 23, 26, 28};
    for (unsigned e : expected) {
        src = INPUT_SelectAbbrevSource(src, 1);
        EXPECT_EQ(src, e);
    }
    const unsigned back[] = {26, 23, 21, 18, 16, 13, 11, 9, 8};
    for (unsigned e : back) {
        src = INPUT_SelectAbbrevSource(src, -1);
        EXPECT_EQ(src, e);
    }
}

TEST_F(InputsTest, SelectSourceStepsWithinRangeAndKeepsInversion)
{
    u8 changed = 0;
    // The step applies to the number below the inversion bit: 0x85 becomes 0x86. At either end, 57
    // or 0, the source stays put and changed is cleared; a null changed pointer is accepted.
    EXPECT_EQ(INPUT_SelectSource(0x80 | 5, 1, &changed), 0x80u | 6);
    EXPECT_TRUE(changed);
    EXPECT_EQ(INPUT_SelectSource(57, 1, &changed), 57u);
    EXPECT_FALSE(changed);
    EXPECT_EQ(INPUT_SelectSource(0, -1, &changed), 0u);
    EXPECT_FALSE(changed);
    EXPECT_EQ(INPUT_SelectSource(3, 1, nullptr), 4u);
}

TEST_F(InputsTest, SelectSourceSkipsExcludedInputs)
{
    // Bit n of ignore_src excludes source n. With 6 and 7 excluded, a step from 5 goes straight to
    // 8, and back again in the other direction.
    Transmitter.ignore_src = (1u << 6) | (1u << 7);
    EXPECT_EQ(INPUT_SelectSource(5, 1, nullptr), 8u);
    EXPECT_EQ(INPUT_SelectSource(8, -1, nullptr), 5u);
    // Excluded positions also leave the position count: SW C without source 14 counts two instead
    // of three.
    Transmitter.ignore_src = 1u << 14;
    EXPECT_EQ(INPUT_NumSwitchPos(13), 2);
}

TEST_F(InputsTest, AbbrevSourceStepsOverAWhollyExcludedSwitch)
{
    // Without its positions SW D counts 0 positions: stepping up must still end past it.
    Transmitter.ignore_src = (1u << INP_SWD0) | (1u << INP_SWD1);
    EXPECT_EQ(INPUT_GetAbbrevSource(INP_SWC0, INP_SWC1, +1), (unsigned)INP_SWE0);
    EXPECT_EQ(INPUT_SelectAbbrevSource(INP_SWC0, +1), (unsigned)INP_SWE0);
    EXPECT_EQ(INPUT_SelectAbbrevSource(INP_SWE0, -1), (unsigned)INP_SWC0);
    // SW C with only position 0 left: the step goes on to SW D.
    Transmitter.ignore_src = (1u << INP_SWC1) | (1u << INP_SWC2);
    EXPECT_EQ(INPUT_SelectAbbrevSource(INP_SWC0, +1), (unsigned)INP_SWD0);
    // Only the last position excluded: the counted positions still lead to the next switch.
    Transmitter.ignore_src = 1u << INP_SWC2;
    EXPECT_EQ(INPUT_SelectAbbrevSource(INP_SWC0, +1), (unsigned)INP_SWD0);
}

TEST_F(InputsTest, SelectInputKeepsInversionAndReportsChange)
{
    u8 changed = 0;
    // The second argument has no inversion bit, yet the result keeps the one from the old source.
    // Changed is therefore about the input number: 0x83 with input 3 counts as unchanged.
    EXPECT_EQ(INPUT_SelectInput(0x80 | 3, 3, &changed), 0x83u);
    EXPECT_FALSE(changed);
    EXPECT_EQ(INPUT_SelectInput(0x80 | 3, 12, &changed), 0x8Cu);
    EXPECT_TRUE(changed);
}

TEST_F(InputsTest, SourceNamesParseBackToTheirNumbers)
{
    char buf[32];
    for (unsigned src = 0; src < NUM_SOURCES; src++) {
        EXPECT_EQ(INPUT_GetSourceFromName(INPUT_SourceNameReal(buf, src)), (int)src);
        // Source 0 is left out of the inverted round trip, since 0x80 is also named None and that
        // text parses to 0.
        if (src) {
            EXPECT_EQ(INPUT_GetSourceFromName(INPUT_SourceNameReal(buf, src | 0x80)), (int)(src | 0x80));
        }
    }
    // The parser takes an underscore for a space and ignores letter case. Stick names such as
    // LEFT_V are accepted as well as ELE, both meaning source 2, while unknown or empty text gives
    // -1.
    EXPECT_EQ(INPUT_GetSourceFromName("sw_c2"), 15);
    EXPECT_EQ(INPUT_GetSourceFromName("!LEFT_V"), 0x82);
    EXPECT_EQ(INPUT_GetSourceFromName("right h"), 1);
    EXPECT_EQ(INPUT_GetSourceFromName("none"), 0);
    EXPECT_EQ(INPUT_GetSourceFromName("SW Z0"), -1);
    EXPECT_EQ(INPUT_GetSourceFromName(""), -1);
    EXPECT_EQ(INPUT_MapSourceName(0, nullptr), nullptr);
}

TEST_F(InputsTest, SourceNamesIgnoreCaseOfLettersOnly)
{
    // Only letters differ by case; other characters 32 apart ('_' and DEL, '[' and '{') are different.
    EXPECT_EQ(INPUT_GetSourceFromName("Right_H"), 1);
    EXPECT_EQ(INPUT_GetSourceFromName("RIGHT\x7fH"), -1);
    EXPECT_EQ(INPUT_GetSourceFromName("LEFT\x7fV"), -1);
    // Character 0x11 differs from '1' (0x31) by just the 0x20 case bit. A comparison that masked
    // that bit for all characters would read this text as Ch1.
    EXPECT_EQ(INPUT_GetSourceFromName("ch\x11"), -1);
}

TEST_F(InputsTest, FirstCheckReportsTheFirstSwitchPositionThatIsOn)
{
    // All switch counters are 0: SW A0 is on, and nothing was reported before. Every
    // position's state is taken on that call, so the other switches are not reported later.
    EXPECT_EQ(check(), INP_SWA0);
    EXPECT_EQ(check(), 0);
}

TEST_F(InputsTest, FlippingASwitchReportsItsNewPosition)
{
    // Draining takes the present state as the baseline, so the later checks see just the moves
    // made here.
    while (check()) {}
    gui.ail_dr = 1;
    // SW C0 goes off in the same move, but a position is reported when it turns on, not when it
    // turns off.
    EXPECT_EQ(check(), INP_SWC1);
    EXPECT_EQ(check(), 0);
    gui.ail_dr = 2;
    EXPECT_EQ(check(), INP_SWC2);
    gui.ail_dr = 0;
    EXPECT_EQ(check(), INP_SWC0);
}

TEST_F(InputsTest, StickMustMoveMoreThanThirtyFiveStepsToBeReported)
{
    while (check()) {}
    gui.aileron = 7;   // 4000 >> 7 = 31
    EXPECT_EQ(check(), 0);
    // The comparison is with the last reported value, not the last one seen. Had the unreported 31
    // become the reference, this move would count as 46 - 31 = 15 and be missed.
    gui.aileron = 8;   // 6000 >> 7 = 46
    EXPECT_EQ(check(), INP_AILERON);
    EXPECT_EQ(check(), 0);
    gui.aileron = 5;   // back by 46 steps from the last report
    EXPECT_EQ(check(), INP_AILERON);
}

TEST_F(InputsTest, MovedStickIsReportedAsItsFunctionInTheStickMode)
{
    while (check()) {}
    gui.elevator = 10;   // physical axis 2, the left vertical stick
    EXPECT_EQ(check(), INP_THROTTLE);   // mode 2: throttle on the left stick
    // The same physical axis now stands for another function, so the report changes from throttle
    // to elevator although the same gui field moves.
    Transmitter.mode = MODE_1;
    gui.elevator = 0;
    EXPECT_EQ(check(), INP_ELEVATOR);
}

TEST_F(InputsTest, TwoSticksMovedAtOnceAreReportedOneAfterTheOther)
{
    Transmitter.mode = MODE_1;
    while (check()) {}
    gui.rudder = 10;
    gui.aileron = 0;
    // A call reports one stick, the lower-numbered first. The rudder's reference stays as it was
    // until its own report, so its move is still found by the next call.
    EXPECT_EQ(check(), INP_AILERON);
    EXPECT_EQ(check(), INP_RUDDER);
    EXPECT_EQ(check(), 0);
}

}  // namespace
