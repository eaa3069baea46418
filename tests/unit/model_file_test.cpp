// The model file: reading every section, the failure lines, writing in the
// exact order and format, change detection and crash-safe saving.
#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "config_test_util.h"
#include "datalog.h"
#include "pages/320x240x16/main_layout.h"
#include "pages/320x240x16/main_page.h"
#include "protocol/protocol.h"
#include "telemetry.h"
#include "support/firmware_reset.h"
#include "support/save_fault.h"

namespace {

using cfgtest::console_of;
using cfgtest::read_file;
using cfgtest::write_file;

// Builds the path from the source tree macro, so the fixture does not come from the relative paths
// the tests write to. The literal has to be wrapped in std::string first, because two character
// arrays cannot be joined with +.
std::string source_file(const std::string &rel)
{
    return read_file(std::string(CORVANTIS_SOURCE_DIR) + "/" + rel);
}

// Tests rely on these three lines in order: slot 0 is Model at x = 102, slot 1 is Battery (type
// 7), slot 2 is TxPower (type 8). A model file that brings no layout section of its own ends up
// with them.
const char DEFAULT_LAYOUT[] = "[gui-320x240]\nModel=102,40\nBattery=270,1\nTxPower=225,1\n";

// Text goes in as model 1 and comes out as model 2, so a save never overwrites the input a test
// has just loaded. Both steps act on the global Model, which a test may change in between.
class ModelFile : public testing::Test {
protected:
    // As a member it is constructed before SetUp runs and destroyed after TearDown, so the files
    // written by SetUp and by the test fall within its lifetime. Google Test makes a new fixture
    // object for each test.
    cfgtest::ScratchRoot root;
    void SetUp() override
    {
        // Model and Transmitter are globals that outlive the fixture object, so the reset comes
        // first, before the files and the transmitter settings are set up.
        test_reset_firmware();
        write_file("layout/default.ini", DEFAULT_LAYOUT);
        // What the settings print is captured and thrown away here, so it does not mix with the
        // model lines the tests compare.
        console_of([] { CONFIG_LoadTx(); });   // default wiring: the CYRF6936 has an amplifier
    }
    // A fault stays set until it is replaced: the failed-save test ends with SAVE_FAULT_CREATE
    // still active, which would otherwise reach the next test's saves.
    void TearDown() override { test_save_fault(SAVE_FAULT_NONE); }

    // Reads text as model 1 and returns the console output.
    std::string load(const std::string &text)
    {
        write_file("models/model1.ini", text);
        // Only the read is captured, so an empty result means that the reader had nothing to
        // complain about. Reading also makes model 1 the current one, which the save-if-needed and
        // reset tests depend on.
        return console_of([] { CONFIG_ReadModel(1); });
    }
    // Writes the current model as model 2 and returns the file.
    std::string save()
    {
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns a string. After a failed write the text is still read
        // and compared.
        EXPECT_EQ(CONFIG_WriteModel(2), 1);
        return read_file("models/model2.ini");
    }
};

TEST_F(ModelFile, NameOnlyFileGetsDefaultsAndGainsOnlyTheAlwaysWrittenKeys)
{
    write_file("layout/default.ini", DEFAULT_LAYOUT);
    EXPECT_EQ(load("name=Glider\n"), "");
    EXPECT_STREQ(Model.name, "Glider");
    EXPECT_EQ(Model.mixer_mode, MIXER_ADVANCED);
    EXPECT_EQ(Model.limits[4].max, 150);
    EXPECT_EQ(Model.ppm_map[7], -1);
    EXPECT_EQ(Model.ppmin_centerpw, 1500);
    // The whole file is compared, so key order and blank lines count too. Channels, trims and
    // timers still at their defaults get no section, while the [safety] header is written even
    // with no entries under it.
    EXPECT_EQ(save(),
              "name=Glider\nmixermode=Advanced\n[radio]\nprotocol=None\ntx_power=150mW\n\n"
              "[datalog]\nswitch=None\nrate=1 sec\n[safety]\n"
              "[gui-320x240]\nModel=102,40\nBattery=270,1\nTxPower=225,1\n");
}

TEST_F(ModelFile, MissingFileGivesDefaultsTheNumberedNameAndTheMessage)
{
    write_file("layout/default.ini", DEFAULT_LAYOUT);
    // The non-zero fill exposes any checked field that the reader would leave alone when there is
    // no file: the values below have to come from the defaults, not from memory that happened to
    // be zero.
    memset(&Model, 0x5A, sizeof(Model));
    // A missing file is reported on the console but the call still returns 1, because a usable
    // default model is in place afterwards.
    std::string out = console_of([] { EXPECT_EQ(CONFIG_ReadModel(7), 1); });
    EXPECT_EQ(out, "Failed to parse Model file: models/model7.ini\n");
    EXPECT_STREQ(Model.name, "Model7");
    EXPECT_EQ(Transmitter.current_model, 7);
    EXPECT_EQ(Model.swashmix[2], 60);
    EXPECT_EQ(Model.mixers[87].src, 0);   // empty slots are all zero once the table is ordered
    EXPECT_EQ(Model.trims[9].step, 1);
    // The layout does not come from the missing model file: x = 102 is the Model line of
    // layout/default.ini, and type 7 in the next slot is its Battery line.
    EXPECT_EQ(ELEM_X(Model.pagecfg2.elem[0]), 102);
    EXPECT_EQ(ELEM_TYPE(Model.pagecfg2.elem[1]), 7);
    EXPECT_EQ(CONFIG_IsModelChanged(), 1);   // named after the checksum was taken
}

// Number 0 selects models/default.ini instead of a numbered file. The name in that file is kept,
// and the current model number becomes 0.
TEST_F(ModelFile, DefaultModelIsModelZero)
{
    write_file("models/default.ini", "name=Base\n");
    CONFIG_ReadModel(0);
    EXPECT_STREQ(Model.name, "Base");
    EXPECT_EQ(CONFIG_GetCurrentModel(), 0);
}

TEST_F(ModelFile, RichFixtureRoundTripsByteForByteAndRecordForRecord)
{
    const std::string fixture = source_file("tests/fuzz/corpus/model/rich.ini");
    // Two empty texts would compare equal further down, so the test stops here if the fixture was
    // not read.
    ASSERT_FALSE(fixture.empty());
    EXPECT_EQ(load(fixture), "");
    struct Model first = Model;
    std::string written = save();
    // Comparing the text catches keys that the writer drops, reorders or formats differently.
    EXPECT_EQ(written, fixture);
    write_file("models/model1.ini", written);
    CONFIG_ReadModel(1);
    // When the text matched, the second read had the same input as the first, so a difference here
    // comes from state the first read left behind. Comparing raw bytes also covers fields that no
    // other check names.
    EXPECT_EQ(memcmp(&first, &Model, sizeof(Model)), 0);
}

TEST_F(ModelFile, RichFixtureFillsTheRecord)
{
    load(source_file("tests/fuzz/corpus/model/rich.ini"));
    EXPECT_EQ(Model.type, MODELTYPE_PLANE);
    EXPECT_STREQ(Model.icon, "modelico/plane.pbm");
    EXPECT_EQ(Model.fixed_id, 0xDEADBEEFu);
    EXPECT_EQ(Model.permanent_timer, 123456u);
    EXPECT_EQ(Model.tx_power, TXPOWER_10mW);
    EXPECT_EQ(Model.limits[0].flags, CH_REVERSE | CH_FAILSAFE_EN);
    EXPECT_EQ(Model.limits[0].failsafe, -20);
    // The lower limit is held as a positive distance, so 110 here stands for min=-110 in the file.
    EXPECT_EQ(Model.limits[0].min, 110);
    EXPECT_EQ(Model.limits[0].subtrim, -25);
    EXPECT_EQ(Model.limits[0].safetysw, 10);
    // Bit 0x80 marks an inverted source and the low bits hold its number, here 27. The same bit
    // makes 0x81 below an inverted source 1.
    EXPECT_EQ(Model.limits[4].safetysw, 0x80 | 27);
    EXPECT_EQ(Model.templates[0], MIXERTEMPLATE_EXPO_DR);
    EXPECT_EQ(Model.templates[12], MIXERTEMPLATE_SIMPLE);
    EXPECT_EQ(Model.templates[14], MIXERTEMPLATE_CYC1);
    EXPECT_STREQ(Model.virtname[1], "Butterfly");
    // Mixer 2 of channel 1: all its keys.
    const struct Mixer &m = Model.mixers[1];
    // Sources count the sticks first, AIL 1, ELE 2, THR 3, RUD 4, and the switch positions after
    // them, so switch 14 is one below SW C2, which is 15. Destinations count from 0, so channel 1
    // is 0.
    EXPECT_EQ(m.src, 2);
    EXPECT_EQ(m.dest, 0);
    EXPECT_EQ(m.sw, 14);
    EXPECT_EQ(m.scalar, 75);
    EXPECT_EQ(m.offset, -10);
    EXPECT_EQ(m.flags, MUX_MULTIPLY);
    EXPECT_EQ(m.curve.type, (u32)CURVE_DEADBAND);
    EXPECT_EQ(m.curve.points[1], -5);
    // The curve type and the smoothing flag share one field, so a test of the type alone has to
    // mask the flag out.
    EXPECT_EQ(Model.mixers[5].curve.type, (u32)(CURVE_5POINT | CURVE_SMOOTHING));
    EXPECT_EQ(Model.mixers[3].src, 0x81);
    EXPECT_EQ(Model.mixers[13].curve.points[12], 120);
    EXPECT_EQ(Model.mixers[14].dest, 12);
    EXPECT_EQ(Model.mixers[14].scalar, -100);
    // One value packs two things: the mode in the bits from 6 up and the channel count in the low
    // six bits, so six channels in TRAIN1 mode give (PPM_IN_TRAIN1 << 6) | 6.
    EXPECT_EQ(Model.num_ppmin, (PPM_IN_TRAIN1 << 6) | 6);
    // In this mode an entry is an output channel counted from 0, so 0 is a real target (Ch1) and
    // 11 is Ch12. An input without a map line holds -1.
    EXPECT_EQ(Model.ppm_map[0], 0);
    EXPECT_EQ(Model.ppm_map[2], 2);
    EXPECT_EQ(Model.ppm_map[5], 11);
    EXPECT_EQ(Model.ppm_map[1], -1);
    EXPECT_EQ(Model.trims[0].src, 2);
    EXPECT_EQ(Model.trims[0].sw, 13);
    EXPECT_EQ(Model.trims[0].value[1], -20);
    EXPECT_EQ(Model.trims[1].step, TRIM_TOGGLE);
    EXPECT_EQ(Model.trims[2].pos, 12);
    EXPECT_EQ(Model.swash_type, SWASH_TYPE_120);
    // A bit mask: 0x05 sets bits 0 and 2 and leaves bit 1 clear.
    EXPECT_EQ(Model.swash_invert, 0x05);
    EXPECT_EQ(Model.swashmix[0], 50);
    EXPECT_EQ(Model.swashmix[1], 60);
    EXPECT_EQ(Model.timer[2].val, 3600000u);
    EXPECT_EQ(Model.timer[3].src, 0x83);
    EXPECT_EQ(Model.datalog.enable, 12);
    EXPECT_EQ(Model.datalog.rate, 2);
    EXPECT_EQ(Model.safety[0], SAFE_MIN);
    EXPECT_EQ(Model.safety[9], SAFE_MAX);
    EXPECT_EQ(Model.safety[29], SAFE_MIN);
    const struct elem *e = Model.pagecfg2.elem;
    EXPECT_EQ(e[3].src, 1);         // Timer1
    // Small boxes number timers, telemetry values and channels in one range, so Ch3 is 65 there. A
    // bar uses the plain channel number, which is why Ch5 is simply 5 for element 8.
    EXPECT_EQ(e[4].src, 30 + 35);   // Ch3
    EXPECT_EQ(e[6].src, 13);        // SW C
    EXPECT_EQ(e[6].extra[2], 3);
    EXPECT_EQ(e[8].src, 5);         // Ch5 as a bar
    EXPECT_EQ(e[10].src, 1);
    EXPECT_EQ(ELEM_Y(e[11]), 220);
    // The fixture fills slots 0 to 11, so the first free slot has to be 12.
    EXPECT_FALSE(ELEM_USED(e[12]));
}

// ---------------------------------------------------------------- reader edge cases
struct ReadCase {
    // Shown when a case fails, because the test name itself carries only the index.
    const char *what;
    std::string text;
    std::string console;   // expected console output (without the parse-failure line)
    bool failed;           // a line failed, so the "Failed to parse" line follows
};

// Google Test finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.what; }

// Not derived from ModelFile, so SetUp with its firmware reset and transmitter settings does not
// run; the test makes its own scratch folder and layout.
class ModelReadLines : public testing::TestWithParam<ReadCase> {};

TEST_P(ModelReadLines, ReportTheirFaultAndKeepReading)
{
    cfgtest::ScratchRoot root;
    const ReadCase &c = GetParam();
    write_file("layout/default.ini", DEFAULT_LAYOUT);
    // The valid first line belongs to no section, so a case that starts with a bare key such as
    // colour=red is still read as a top-level key.
    write_file("models/model1.ini", "name=before\n" + c.text);
    std::string out = console_of([] { CONFIG_ReadModel(1); });
    // The failure line comes after the specific message, and it appears alone for faults that fail
    // without a message, such as type=boat.
    std::string want = c.console + (c.failed ? "Failed to parse Model file: models/model1.ini\n" : "");
    EXPECT_EQ(out, want) << c.what;
}

// The table separates two outcomes. An unknown section or key generally fails the file, while an
// unknown value is mostly just reported. For numbered sections, 0 is a failure but a number above
// the limit is only reported: channel0 fails, channel13 does not. Test names may hold only
// letters, digits and underscores, so the cases are named by index and not by their text.
INSTANTIATE_TEST_SUITE_P(
    FailureTable, ModelReadLines,
    testing::Values(
        ReadCase{"unknown section", "[wings]\nspan=3\n", "Unknown Section: 'wings'\n", true},
        ReadCase{"unknown top-level key", "colour=red\n", "Unknown Section: ''\n", true},
        ReadCase{"bad model type fails silently", "type=boat\n", "", true},
        ReadCase{"unknown protocol is accepted", "[radio]\nprotocol=Morse\n", "Unknown protocol: Morse\n", false},
        ReadCase{"unknown power is accepted", "[radio]\ntx_power=1W\n", "Unknown Tx power: 1W\n", false},
        ReadCase{"unknown radio key", "[radio]\nband=2.4\n", "Unknown Radio Key: band\n", true},
        ReadCase{"source not recognised", "[channel1]\nsafetysw=SW Z\n", "channel1: Could not parse Source SW Z\n", false},
        ReadCase{"button not recognised", "[trim1]\nsrc=AIL\npos=Jump\n", "trim1: Could not parse Button Jump\n", false},
        ReadCase{"channel 0", "[channel0]\nmax=100\n", "Unknown Channel: channel0\n", true},
        ReadCase{"channel 13", "[channel13]\nmax=100\n", "channel13: Only 12 channels are supported\n", false},
        ReadCase{"virtual channel 0", "[virtchan0]\nname=x\n", "Unknown Virtual Channel: virtchan0\n", true},
        ReadCase{"virtual channel 11", "[virtchan11]\nname=x\n", "virtchan11: Only 10 virtual channels are supported\n", false},
        ReadCase{"trim 0", "[trim0]\nstep=2\n", "Unknown Trim: trim0\n", true},
        ReadCase{"trim 11", "[trim11]\nstep=2\n", "trim11: Only 10 trims are supported\n", false},
        ReadCase{"timer 0", "[timer0]\ntype=countdown\n", "Unknown Timer: timer0\n", true},
        ReadCase{"timer 5", "[timer5]\ntype=countdown\n", "timer5: Only 4 timers are supported\n", false},
        ReadCase{"telemetry alarm 0", "[telemalarm0]\nvalue=3\n", "Unknown Telem-alarm: telemalarm0\n", true},
        ReadCase{"telemetry alarm 7", "[telemalarm7]\nvalue=3\n", "telemalarm7: Only 6 telemetry alarms are supported\n", false},
        ReadCase{"unknown telemetry value skips only its line", "[telemalarm1]\nsource=Warp\n",
                 "telemalarm1: Unknown telemetry src: Warp\n", false},
        ReadCase{"unknown telemetry type is accepted", "[radio]\ntelemetry=Morse\n", "Unknown telemetry type: Morse\n", false},
        ReadCase{"unknown mux type", "[mixer]\nsrc=AIL\nmuxtype=xor\n", "mixer: Unknown Mux type: xor\n", false},
        ReadCase{"unknown curve type", "[mixer]\nsrc=AIL\ncurvetype=wave\n", "mixer: Unknown Curve type: wave\n", false},
        ReadCase{"unknown mixer key", "[mixer]\nsrc=AIL\nweight=3\n", "mixer: Couldn't parse key: weight\n", true},
        ReadCase{"unknown template", "[channel2]\ntemplate=fancy\n", "channel2: Unknown template: fancy\n", false},
        ReadCase{"unknown channel key", "[channel2]\ncolour=1\n", "channel2: Unknown key: colour\n", true},
        ReadCase{"unknown virtual channel key", "[virtchan2]\ncolour=1\n", "virtchan2: Unknown key: colour\n", true},
        ReadCase{"unknown trim key", "[trim2]\ncolour=1\n", "trim2: Unknown trim setting: colour\n", true},
        ReadCase{"unknown swash type", "[swash]\ntype=135\n", "swash: Unknown swash_type: 135\n", false},
        ReadCase{"unknown swash key", "[swash]\ntilt=1\n", "Unknown Section: 'swash'\n", true},
        ReadCase{"unknown timer type", "[timer1]\ntype=egg\n", "timer1: Unknown timer type: egg\n", false},
        ReadCase{"unknown timer key", "[timer1]\nlap=1\n", "Unknown Section: 'timer1'\n", true},
        ReadCase{"unknown ppm-in key", "[ppm-in]\nrate=1\n", "Unknown Section: 'ppm-in'\n", true},
        ReadCase{"unknown safety value", "[safety]\nAIL=high\n", "Unknown Section: 'safety'\n", true},
        ReadCase{"inverted safety source", "[safety]\n!AIL=min\n", "Unknown Section: 'safety'\n", true},
        ReadCase{"datalog accepts anything", "[datalog]\nrate=fast\nsource=Nothing\nother=1\n", "", false},
        ReadCase{"protocol options without a list are accepted", "[protocol_opts]\nPower=3\n", "", false},
        ReadCase{"mixer key before any mixer", "[mixer]\nscalar=50\n", "", true},
        ReadCase{"mixer destination that is no channel", "[mixer]\nsrc=AIL\ndest=AIL\n", "", true},
        ReadCase{"quickpage number 5", "[gui-320x240]\nquickpage5=Main page\n", "gui-320x240: Only 4 quickpages are supported\n", false},
        ReadCase{"unknown quick page", "[gui-320x240]\nquickpage1=Nowhere\n", "gui-320x240: Unknown page 'Nowhere' for quickpage1\n", false},
        ReadCase{"layout coordinates missing", "[gui-320x240]\nModel=12\n", "Could not parse coordinates from Model=12\n", false},
        ReadCase{"icon with a path is refused", "icon=../tx.ini\n",
                 "models/model1.ini: Refused icon '../tx.ini': a file name may not hold '/', '\\' or '..'\n", true},
        ReadCase{"icon with a backslash is refused", "icon=a\\b.pbm\n",
                 "models/model1.ini: Refused icon 'a\\b.pbm': a file name may not hold '/', '\\' or '..'\n", true},
        ReadCase{"icon too long for the field", "icon=averyveryvery.pbm\n",
                 "models/model1.ini: Refused icon 'averyveryvery.pbm': a file name may have at most 14 characters\n", true}),
    [](const testing::TestParamInfo<ReadCase> &info) { return "Case" + std::to_string(info.index); });

TEST_F(ModelFile, RefusedIconKeepsTheDefault)
{
    load("icon=../../etc/passwd\n");
    // A refused name leaves the field at its empty default; no part of the path is kept, not even
    // the file name behind the last slash.
    EXPECT_STREQ(Model.icon, "");
    load("icon=sub/heli.pbm\n");
    EXPECT_STREQ(Model.icon, "");
    // Ten letters plus ".pbm" make exactly 14, the longest name accepted. The stored string also
    // has the folder in front, so the field holds 23 characters and the terminator.
    load("icon=abcdefghij.pbm\n");   // 14 characters fit
    EXPECT_STREQ(Model.icon, "modelico/abcdefghij.pbm");
}

TEST_F(ModelFile, ChannelMinIsStoredNegatedAndDefaultIsNotWritten)
{
    load("[channel3]\nmin=-120\n[channel4]\nmin=-150\n");
    EXPECT_EQ(Model.limits[2].min, 120);
    EXPECT_EQ(Model.limits[3].min, 150);
    std::string out = save();
    // The blank line right after min closes the section, which shows that no other key of channel
    // 3 was written. Channel 4 equals the default of 150, so its section is missing altogether.
    EXPECT_NE(out.find("[channel3]\nmin=-120\n\n"), std::string::npos);
    EXPECT_EQ(out.find("[channel4]"), std::string::npos);
}

TEST_F(ModelFile, FailsafeOffClearsAndANumberSetsTheFlag)
{
    // Channel 2 gives the key twice: 30 sets the flag first and OFF then clears it, so the result
    // shows that the later line wins.
    load("[channel1]\nfailsafe=-20\n[channel2]\nfailsafe=30\nfailsafe=OFF\n");
    EXPECT_EQ(Model.limits[0].flags & CH_FAILSAFE_EN, CH_FAILSAFE_EN);
    EXPECT_EQ(Model.limits[0].failsafe, -20);
    EXPECT_EQ(Model.limits[1].flags & CH_FAILSAFE_EN, 0);
}

TEST_F(ModelFile, NumberedMixerSectionsReadLikeMixer)
{
    // The number in [mixer1] and [mixer2] does not set the place in the table. The second section
    // feeds Ch1 and therefore ends up in slot 0, ahead of the first section's mixer for Ch2.
    load("[channel1]\ntemplate=simple\n[channel2]\ntemplate=simple\n[mixer1]\nsrc=AIL\ndest=Ch2\n[mixer2]\nsrc=ELE\ndest=Ch1\nscalar=50\n");
    // Ordered by destination once read.
    EXPECT_EQ(Model.mixers[0].src, 2);
    EXPECT_EQ(Model.mixers[0].dest, 0);
    EXPECT_EQ(Model.mixers[0].scalar, 50);
    EXPECT_EQ(Model.mixers[1].src, 1);
    EXPECT_EQ(Model.mixers[1].dest, 1);
}

TEST_F(ModelFile, SourceThatParsesToNoneStartsNoMixer)
{
    load("[channel2]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch2\n[mixer]\nsrc=None\nscalar=40\n");
    // None is source 0, the same as an empty slot, so the second section opens no mixer and its
    // scalar=40 goes to the AIL mixer before it, replacing that mixer's 100.
    EXPECT_EQ(Model.mixers[0].scalar, 40);
    EXPECT_EQ(Model.mixers[1].src, 0);
}

// "!None" parses to 0x80, not 0: it takes a slot of its own (an empty one,
// dropped when the table is ordered), so its keys leave the mixer before alone.
TEST_F(ModelFile, InvertedNoneSourceTakesItsOwnEmptySlot)
{
    load("[channel2]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch2\n[mixer]\nsrc=!None\noffset=7\nscalar=40\n"
         "[mixer]\nsrc=ELE\ndest=Ch2\n");
    EXPECT_EQ(Model.mixers[0].src, 1);
    // The 7 and 40 went into the slot opened by !None, so the AIL mixer still has its defaults.
    EXPECT_EQ(Model.mixers[0].offset, 0);
    EXPECT_EQ(Model.mixers[0].scalar, 100);
    // ELE was read into the third slot and moves up to the second once the empty one between is
    // dropped. The slot it leaves is cleared, including the offset.
    EXPECT_EQ(Model.mixers[1].src, 2);
    EXPECT_EQ(Model.mixers[1].dest, 1);
    EXPECT_EQ(Model.mixers[2].src, 0);
    EXPECT_EQ(Model.mixers[2].offset, 0);
}

TEST_F(ModelFile, WithAllMixerSlotsUsedAFurtherMixerChangesNothing)
{
    std::string text;
    // Complex channels can hold several mixers each. 88 spread over 12 channels puts 8 on channels
    // 1 to 4 and 7 on the other eight.
    for (int i = 1; i <= 12; i++)
        text += "[channel" + std::to_string(i) + "]\ntemplate=complex\n";
    for (int i = 0; i < NUM_MIXERS; i++)
        text += "[mixer]\nsrc=AIL\ndest=Ch" + std::to_string(i % 12 + 1) + "\n";
    // Source, destination and scalar all differ from the mixers before, so if one of these lines
    // reached an existing slot, the loop below would see a source other than 1 or a scalar other
    // than 100.
    text += "[mixer]\nsrc=THR\ndest=Ch5\nscalar=-3\n";
    std::string out = load(text);
    // One message for the whole surplus section: its dest and scalar lines add none, and the file
    // does not count as failed.
    EXPECT_EQ(out, "mixer: Only 88 mixers are supported\n");
    for (int i = 0; i < NUM_MIXERS; i++) {
        EXPECT_EQ(Model.mixers[i].src, 1) << i;
        EXPECT_EQ(Model.mixers[i].scalar, 100) << i;
    }
}

struct SourceCase {
    const char *value;
    u8 src;
};
class ModelSourceNames : public testing::TestWithParam<SourceCase> {};

TEST_P(ModelSourceNames, NameTheSameSource)
{
    cfgtest::ScratchRoot root;
    // A safety switch is a convenient key for this, since it takes any source name and stores the
    // number, inversion bit included.
    write_file("models/model1.ini", std::string("[channel1]\nsafetysw=") + GetParam().value + "\n");
    CONFIG_ReadModel(1);
    EXPECT_EQ(Model.limits[0].safetysw, GetParam().src) << GetParam().value;
}

// Letter case does not matter and an underscore stands for a space. Stick names are aliases:
// RIGHT_H is AIL (1), LEFT_H is RUD (4), and !RIGHT_V is THR inverted (0x80 + 3). Channels start
// at 28, so Ch12 is 28 + 11 = 39; virtual channels start at 40, so Virt10 is 49. An unknown name
// leaves the default 0.
INSTANTIATE_TEST_SUITE_P(Forms, ModelSourceNames,
                         testing::Values(SourceCase{"SW C2", 15}, SourceCase{"sw_c2", 15}, SourceCase{"!SW_C2", 0x80 | 15},
                                         SourceCase{"ail", 1}, SourceCase{"RIGHT_H", 1}, SourceCase{"left_h", 4},
                                         SourceCase{"!RIGHT_V", 0x83}, SourceCase{"ch12", 39}, SourceCase{"Virt10", 49},
                                         SourceCase{"PPM8", 57}, SourceCase{"None", 0}, SourceCase{"Bogus", 0}));

TEST_F(ModelFile, TrimSourceStickAliasAndFunctionNameBothGiveSourceOneWrittenAsStickName)
{
    load("[trim1]\nsrc=RIGHT_H\n[trim2]\nsrc=AIL\n");
    EXPECT_EQ(Model.trims[0].src, 1);
    EXPECT_EQ(Model.trims[1].src, 1);
    std::string out = save();
    // Trim 2 was given as AIL but is written as RIGHT_H: only the number is stored, so the writer
    // cannot tell which spelling the file used.
    EXPECT_NE(out.find("[trim2]\nsrc=RIGHT_H\n"), std::string::npos);
}

TEST_F(ModelFile, TrimSwitchNamesTheWholeSwitchAndUnknownLeavesItUnchanged)
{
    load("[trim1]\nsrc=AIL\nswitch=SW G\n[trim2]\nsrc=ELE\nswitch=SW Q\n");
    // A trim stores one number for the whole switch, 23 for SW G. The unknown SW Q leaves the
    // field at 0, and the rest of trim 2 is still read.
    EXPECT_EQ(Model.trims[0].sw, 23);
    EXPECT_EQ(Model.trims[1].sw, 0);
}

struct PointsCase {
    const char *value;
    std::vector<int> points;   // expected points[0..n)
};
class ModelPoints : public testing::TestWithParam<PointsCase> {};

TEST_P(ModelPoints, ParseAsMuchOfTheListAsIsNumbers)
{
    cfgtest::ScratchRoot root;
    write_file("models/model1.ini", std::string("[channel1]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch1\npoints=") + GetParam().value + "\n");
    CONFIG_ReadModel(1);
    const auto &p = GetParam().points;
    // Checks the full array, not just the listed points, so anything stored behind the place where
    // parsing stopped would show up as a non-zero value.
    for (size_t i = 0; i < MAX_POINTS; i++)
        EXPECT_EQ(Model.mixers[0].curve.points[i], i < p.size() ? p[i] : 0) << GetParam().value << " point " << i;
}

// Parsing stops at the first character that fits no number: 3x0 ends its list after 20, and the
// space in "10, 20" ends it after 10. A minus negates its number wherever it stands, so 1-0 reads
// as -10. Values are held within -127 to 127, so 200 gives 127 and -300 gives -127, and a list of
// 15 is cut to 13 points.
INSTANTIATE_TEST_SUITE_P(
    Lists, ModelPoints,
    testing::Values(PointsCase{"10,20,3x0,40", {10, 20}}, PointsCase{"10, 20", {10}}, PointsCase{"-5,1-0", {-5, -10}},
                    PointsCase{"200,-300", {127, -127}}, PointsCase{"", {0}},
                    PointsCase{"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
                    PointsCase{"99999999999999999999", {127}}));

TEST_F(ModelFile, PpmMapInChannelAndStickMode)
{
    load("[ppm-in]\nmode=channel\nmap1=Ch3\nmap2=AIL\nmap9=Ch1\n");
    // Channel mode stores the channel counted from 0, so Ch3 becomes 2. AIL is no channel and
    // leaves its entry at -1.
    EXPECT_EQ(Model.ppm_map[0], 2);
    EXPECT_EQ(Model.ppm_map[1], -1);
    load("[ppm-in]\nmode=stick\nnum_channels=4\nmap1=AIL\n");
    // Stick mode stores the source number in the same array, so 1 means AIL here but Ch2 in
    // channel mode. An entry can only be interpreted together with the mode in num_ppmin.
    EXPECT_EQ(Model.ppm_map[0], 1);
    EXPECT_EQ(Model.num_ppmin, (PPM_IN_TRAIN2 << 6) | 4);
}

TEST_F(ModelFile, ExtendModeWritesNoSwitchAndNoMap)
{
    load("[ppm-in]\nmode=extend\nnum_channels=8\nswitch=SW A1\nmap1=AIL\n");
    std::string out = save();
    // The text is matched up to the blank line that ends the section, so a switch or map line
    // would break the match, although both were in the input. The two pulse widths are the
    // defaults.
    EXPECT_NE(out.find("[ppm-in]\nmode=extend\nnum_channels=8\ncenterpw=1500\ndeltapw=400\n\n"), std::string::npos);
}

TEST_F(ModelFile, EmptyBargraphIsWrittenAsSourceTwentySevenAndReadsBackEmpty)
{
    load("[gui-320x240]\nBargraph=10,10,None\n");
    EXPECT_EQ(Model.pagecfg2.elem[0].src, 0);
    std::string out = save();
    // The stored 0 goes out under the name of source 27. The name alone would suggest a switch, so
    // the reload below checks that a bar turns it back into 0.
    EXPECT_NE(out.find("Bargraph=10,10,SW H1\n"), std::string::npos);
    load(out);
    EXPECT_EQ(Model.pagecfg2.elem[0].src, 0);
}

TEST_F(ModelFile, LayoutLinesWithTheWrongNumberCountAreIgnored)
{
    load("[gui-320x240]\nSmall-box=1,2,3,Timer1\nToggle=5,6,1,2,SW A\nBattery=3,4\nWhatever=1,1\n");
    // Battery was the third line but sits in slot 0: lines with a wrong number count or an unknown
    // name take no slot.
    EXPECT_EQ(ELEM_TYPE(Model.pagecfg2.elem[0]), 7);
    EXPECT_FALSE(ELEM_USED(Model.pagecfg2.elem[1]));
}

TEST_F(ModelFile, LayoutHoldsAtMostTwentySevenElements)
{
    std::string text = "[gui-320x240]\n";
    for (int i = 1; i <= 28; i++)
        text += "Battery=" + std::to_string(i) + ",1\n";
    EXPECT_EQ(load(text), "No free element available (max = 27)\n");
    EXPECT_EQ(ELEM_X(Model.pagecfg2.elem[26]), 27);
}

TEST_F(ModelFile, ReadLayoutReplacesTheLayoutAndReportsAMissingFile)
{
    load("[gui-320x240]\nBattery=3,4\nModel=5,6\n");
    write_file("layout/mine.ini", "[gui-320x240]\nTxPower=7,8\n");
    EXPECT_EQ(CONFIG_ReadLayout("layout/mine.ini"), 1);
    EXPECT_EQ(ELEM_TYPE(Model.pagecfg2.elem[0]), 8);
    // The old layout had two elements and the new one has one. The empty second slot shows that
    // the layout was replaced, not written over in part.
    EXPECT_FALSE(ELEM_USED(Model.pagecfg2.elem[1]));
    std::string out = console_of([] { EXPECT_EQ(CONFIG_ReadLayout("layout/none.ini"), 0); });
    EXPECT_EQ(out, "Failed to parse Layout file: layout/none.ini\n");
    // The old layout is gone even though the read failed and returned 0, so a caller that wants to
    // keep it has to copy it first.
    EXPECT_FALSE(ELEM_USED(Model.pagecfg2.elem[0]));
}

TEST_F(ModelFile, ReadLayoutOfAModelFileTakesOnlyItsLayout)
{
    write_file("models/model3.ini", "name=Other\n[radio]\nprotocol=DSMX\n[gui-320x240]\nModel=9,9\n");
    load("name=Mine\n");
    EXPECT_EQ(CONFIG_ReadLayout("models/model3.ini"), 1);
    EXPECT_STREQ(Model.name, "Mine");
    // The other file names DSMX. The protocol stays at None, which the name-only model above was
    // loaded with, so sections outside the layout are passed over.
    EXPECT_EQ(Model.protocol, PROTOCOL_NONE);
    EXPECT_EQ(ELEM_X(Model.pagecfg2.elem[0]), 9);
}

// ---------------------------------------------------------------- change detection and saving
TEST_F(ModelFile, ModelCountsAsChangedOnlyWhileItDiffers)
{
    load("name=Plane\n");
    EXPECT_EQ(CONFIG_IsModelChanged(), 0);
    Model.limits[3].speed = 9;
    EXPECT_EQ(CONFIG_IsModelChanged(), 1);
    // Setting the old value back makes the model unchanged again: the contents are compared with
    // those at load time, and no flag records that something was edited.
    Model.limits[3].speed = 0;
    EXPECT_EQ(CONFIG_IsModelChanged(), 0);
}

TEST_F(ModelFile, SaveIfNeededWritesTheCurrentModelOnlyWhenChanged)
{
    load("name=Plane\n");
    // Replaces the file behind the firmware's back. As long as the marker is there, no save has
    // taken place, which a rewrite with equal contents would hide.
    write_file("models/model1.ini", "marker\n");
    CONFIG_SaveModelIfNeeded();
    EXPECT_EQ(read_file("models/model1.ini"), "marker\n");
    Model.limits[3].speed = 9;
    CONFIG_SaveModelIfNeeded();
    EXPECT_NE(read_file("models/model1.ini").find("[channel4]\nspeed=9\n"), std::string::npos);
}

TEST_F(ModelFile, FailedSaveKeepsTheOldFileAndReportsFailure)
{
    load("name=Plane\n");
    Model.limits[3].speed = 9;
    // The write fault strikes after the temporary file has been created. The save goes to the .tmp
    // name first, so the old model file is still complete and the half-written copy is removed.
    test_save_fault(SAVE_FAULT_WRITE);
    std::string out = console_of([] { EXPECT_EQ(CONFIG_WriteModel(1), 0); });
    EXPECT_EQ(out, "Couldn't open file: models/model1.ini\n"
                   "Couldn't write models/model1.ini.tmp: No space left on device\n");
    EXPECT_EQ(read_file("models/model1.ini"), "name=Plane\n");
    EXPECT_FALSE(std::filesystem::exists("models/model1.ini.tmp"));
    // Now the temporary file cannot even be created, so the reason in the second line changes
    // while the first line and the result 0 stay the same.
    test_save_fault(SAVE_FAULT_CREATE);
    out = console_of([] { EXPECT_EQ(CONFIG_WriteModel(1), 0); });
    EXPECT_EQ(out, "Couldn't open file: models/model1.ini\n"
                   "Couldn't create models/model1.ini.tmp: Input/output error\n");
}

TEST_F(ModelFile, MissingModelsFolderReportsFailure)
{
    // SetUp writes only below layout/, and this test writes no model file, so the scratch folder
    // has no models folder yet.
    std::string out = console_of([] { EXPECT_EQ(CONFIG_WriteModel(4), 0); });
    EXPECT_EQ(out, "Couldn't open file: models/model4.ini\n"
                   "Couldn't create models/model4.ini.tmp: No such file or directory\n");
}

TEST_F(ModelFile, ResetModelLoadsTheDefaultUnderTheCurrentNumberUnsaved)
{
    write_file("models/default.ini", "name=Default\n[radio]\nprotocol=DSM2\n");
    load("name=Mine\n[radio]\nprotocol=DEVO\n");
    CONFIG_ResetModel();
    // The name comes from the model number, not from name=Default, while the protocol does come
    // from the default file. Since model1.ini still holds the old model, the new one counts as
    // changed.
    EXPECT_STREQ(Model.name, "Model1");
    EXPECT_EQ(Model.protocol, PROTOCOL_DSM2);
    EXPECT_EQ(CONFIG_GetCurrentModel(), 1);
    EXPECT_EQ(CONFIG_IsModelChanged(), 1);
}

// A plain TEST, since clear_model works on the record alone and needs neither files nor the
// fixture's setup.
TEST(ClearModel, FullResetGivesTheRecordDefaults)
{
    memset(&Model, 0x77, sizeof(Model));
    clear_model(1);
    EXPECT_EQ(Model.mixer_mode, MIXER_ADVANCED);
    EXPECT_EQ(Model.protocol, PROTOCOL_NONE);
    // The name stays empty here; the numbered name, such as Model7 for a missing file, is given by
    // the reader afterwards.
    EXPECT_EQ(Model.name[0], '\0');
    for (int i = 0; i < NUM_MIXERS; i++) {
        EXPECT_EQ(Model.mixers[i].src, 0);
        // An unused mixer has scalar 100 and flags 0x10 at this stage, ready for a section that
        // names only a source. Ordering the table after a file was read turns unused slots into
        // zeros.
        EXPECT_EQ(Model.mixers[i].scalar, 100);
        EXPECT_EQ(Model.mixers[i].flags, 0x10);
    }
    for (int i = 0; i < NUM_OUT_CHANNELS; i++) {
        EXPECT_EQ(Model.limits[i].max, 150);
        EXPECT_EQ(Model.limits[i].min, 150);
        EXPECT_EQ(Model.limits[i].servoscale, 100);
        EXPECT_EQ(Model.limits[i].flags, 0);
    }
    EXPECT_EQ(Model.trims[3].step, 1);
    EXPECT_EQ(Model.ppm_map[0], -1);
    EXPECT_EQ(Model.ppmin_deltapw, 400);
    EXPECT_EQ(Model.swashmix[1], 60);
}

TEST_F(ModelFile, ClearModelWithoutFullKeepsTheModelsOwnSettings)
{
    load(source_file("tests/fuzz/corpus/model/rich.ini"));
    clear_model(0);
    EXPECT_STREQ(Model.name, "Rich Fixture");
    EXPECT_EQ(Model.protocol, PROTOCOL_DEVO);
    // The reset works field by field within a channel: the flags survive, while max and servoscale
    // in the same record return to their defaults.
    EXPECT_EQ(Model.limits[0].flags, CH_REVERSE | CH_FAILSAFE_EN);
    EXPECT_EQ(Model.limits[0].max, 150);
    EXPECT_EQ(Model.limits[0].servoscale, 100);
    EXPECT_EQ(Model.mixers[0].src, 0);
    EXPECT_EQ(Model.mixers[0].scalar, 100);
    // Mixers, templates, trims and swash settings are cleared even without the full reset; the
    // name, protocol and timers of the loaded model stay.
    EXPECT_EQ(Model.templates[0], 0);
    EXPECT_EQ(Model.trims[0].src, 0);
    EXPECT_EQ(Model.trims[0].step, 1);
    EXPECT_EQ(Model.swash_type, SWASH_TYPE_NONE);
    EXPECT_EQ(Model.swash_invert, 0);
    EXPECT_EQ(Model.swashmix[0], 60);
    EXPECT_EQ(Model.timer[2].val, 3600000u);
}

TEST(MapStrCaseCmp, FollowsItsCharacterRule)
{
    EXPECT_EQ(mapstrcasecmp("SW A0", "sw_a0"), 0);
    // A letter and its other case differ by 32, and that difference is what counts as equal, in
    // either direction.
    EXPECT_EQ(mapstrcasecmp("abc", "ABC"), 0);
    EXPECT_EQ(mapstrcasecmp("[", "{"), 0);   // 0x7B exceeds 0x5B by 32
    // A string that is the beginning of the other one sorts first. The result is -1, 0 or 1, not
    // the distance between the characters.
    EXPECT_EQ(mapstrcasecmp("abc", "abcd"), -1);
    EXPECT_EQ(mapstrcasecmp("abd", "abc"), 1);
    EXPECT_EQ(mapstrcasecmp("", ""), 0);
    // 0x21 and 0x41 also differ by 32 but are not equal, so the rule does not reach down to
    // punctuation this low.
    EXPECT_EQ(mapstrcasecmp("!", "A"), -1);
}

}  // namespace

namespace {

// Regression: a hand-written channel with mixers but no "template" key used
// to lose its mixers at load (and so at the next save).
TEST_F(ModelFile, MixersOfAChannelWithoutTemplateAreKeptAsComplex)
{
    EXPECT_EQ(load("name=Hand\n[channel2]\n[mixer]\nsrc=AIL\ndest=Ch2\nscalar=80\n"), "");
    // Having mixers is what makes the channel Complex. The next save then writes template=complex,
    // so later reads no longer depend on this rule.
    EXPECT_EQ(Model.templates[1], MIXERTEMPLATE_COMPLEX);
    EXPECT_EQ(Model.mixers[0].src, 1);
    EXPECT_EQ(Model.mixers[0].dest, 1);
    EXPECT_EQ(Model.mixers[0].scalar, 80);
    std::string saved = save();
    EXPECT_NE(saved.find("[channel2]\ntemplate=complex\n[mixer]\nsrc=AIL\ndest=Ch2\n"), std::string::npos) << saved;
}

}  // namespace

namespace {

// Regression: a long name cut to its field could end in a space, which the
// next read strips, so two saves in a row differed.
TEST_F(ModelFile, NameCutToItsFieldDropsATrailingSpace)
{
    // The 22 letters up to v and the space fill the 23 characters the name can hold, and the space
    // is then removed. In the same way Flap1234 and its space fill the 9 characters of a virtual
    // channel name.
    EXPECT_EQ(load("name=abcdefghijklmnopqrstuv wxyz\n[virtchan1]\nname=Flap1234 XY\n"), "");
    EXPECT_STREQ(Model.name, "abcdefghijklmnopqrstuv");
    EXPECT_STREQ(Model.virtname[0], "Flap1234");
    std::string first = save();
    load(first);
    // The second save is compared with the first one and not with the input, which was shortened
    // on reading.
    EXPECT_EQ(save(), first);
}

}  // namespace

namespace {

// Layout numbers are stored unclamped as s16: a number too large for the
// field keeps its low bits, however many digits it has.
TEST_F(ModelFile, LayoutNumberTooLargeForItsFieldKeepsItsLowBits)
{
    // The third number of V-trim goes into src. 4294967298 needs 33 bits, so it also checks a
    // number wider than a 32-bit integer.
    load("[gui-320x240]\nBattery=1234567890,70001\nV-trim=7,8,4294967298\n");
    // 1234567890 = 0x499602D2, as s16 722, 9 bits 210; 70001 as s16 4465, 9 bits 369.
    EXPECT_EQ(ELEM_X(Model.pagecfg2.elem[0]), 210);
    EXPECT_EQ(ELEM_Y(Model.pagecfg2.elem[0]), 369);
    // 4294967298 = 2^32 + 2: trim number 2.
    EXPECT_EQ(Model.pagecfg2.elem[1].src, 2);
}

TEST_F(ModelFile, HugeNegativePointsStillClampToTheSmallestPercent)
{
    // The low 32 bits of the first two values are zero, so a parser that wrapped would give 0
    // instead of the limit. Clamping has to take place while the digits are being read, before
    // such a number overflows.
    load("[channel1]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch1\ncurvetype=3point\npoints=-4294967296,4294967296,-99999999999\n");
    EXPECT_EQ(Model.mixers[0].curve.points[0], -127);
    EXPECT_EQ(Model.mixers[0].curve.points[1], 127);
    EXPECT_EQ(Model.mixers[0].curve.points[2], -127);
}

}  // namespace

namespace {

// The writer leaves out a pulse width of 0, so a 0 in the file reads as "not
// given": the model keeps the default width and saves it, instead of holding 0
// now and turning into 1500 after the next save and load.
TEST_F(ModelFile, PpmPulseWidthOfZeroKeepsTheDefaultAndSavesStably)
{
    load("[ppm-in]\nmode=stick\ncenterpw=0\ndeltapw=0\n");
    EXPECT_EQ(Model.ppmin_centerpw, 1500);
    EXPECT_EQ(Model.ppmin_deltapw, 400);
    std::string first = save();
    EXPECT_NE(first.find("centerpw=1500\ndeltapw=400\n"), std::string::npos) << first;
    load(first);
    EXPECT_EQ(save(), first);
    // The widths differ from the defaults, which shows that the keys are read at all and that the
    // results above were due to the zeros.
    load("[ppm-in]\nmode=stick\ncenterpw=1520\ndeltapw=350\n");
    EXPECT_EQ(Model.ppmin_centerpw, 1520);
    EXPECT_EQ(Model.ppmin_deltapw, 350);
}

}  // namespace

// ---------------------------------------------------------------- telemetry names across protocol changes
// Guards against a file whose telemetry names were written under one telemetry
// type and read under another: boxes lost or moved to other values, and an
// unknown alarm source that failed the whole model.
struct ProtocolPath {
    const char *what;
    std::vector<Protocols> path;            // the model starts on the first; power cycle after each change
    std::vector<std::string> boxes;         // the main page's texts of the telemetry boxes at the end
    std::vector<std::string> alarms;        // the short names of the two alarms at the end ("" = off)
};

void PrintTo(const ProtocolPath &c, std::ostream *os) { *os << c.what; }

// A box or alarm is stored as an id, but the file holds its name, and that name depends on the
// telemetry type. The test walks through a series of protocols with a restart after each and
// checks that names written under one type are read back under the same type.
class TelemetryNamesAcrossProtocols : public testing::TestWithParam<ProtocolPath> {
protected:
    cfgtest::ScratchRoot root;
    // Low ids have a name under each type used in the paths; 12, 23 and 40 have none under DEVO,
    // which is what the None entries in the expected boxes show.
    static constexpr u8 BOX_IDS[] = {1, 2, 7, 12, 23, 40};
    static constexpr u8 ALARM_IDS[] = {2, 7};

    // A fresh start of the firmware on model 1, as after power-on.
    static std::string power_cycle()
    {
        test_reset_firmware();
        // Captured separately and dropped, so the returned text holds only what reading the model
        // printed and can be compared with an empty string.
        console_of([] { CONFIG_LoadTx(); });   // the wiring lines of hardware.ini
        return console_of([] { CONFIG_ReadModel(1); });
    }
    // The boxes by the names the layout page gives them; a value the type cannot name is an
    // empty box on the main page, as a box showing nothing is.
    static std::vector<std::string> box_texts()
    {
        std::vector<std::string> texts;
        char str[32];
        // The test places no timer boxes, so what passes this filter are the six telemetry boxes.
        // The channel box is left out; it is covered by the comparison of the written files.
        for (const struct elem &e : Model.pagecfg2.elem)
            if (ELEM_USED(e) && ELEM_TYPE(e) == ELEM_SMALLBOX && e.src < BOX_FIRST_CHANNEL)
                texts.emplace_back(GetBoxSource(str, e.src)[0] ? str : "None");
        return texts;
    }
    static std::vector<std::string> alarm_names()
    {
        std::vector<std::string> names;
        char str[32];
        // An alarm of 0 is off and gets an empty name without asking for one. The short names
        // differ from the box names: under the DSM type id 7 is RxV here and Volt1 in a box.
        for (int i = 0; i < 2; i++)
            names.emplace_back(Model.telem_alarm[i] ? TELEMETRY_ShortName(str, Model.telem_alarm[i]) : "");
        return names;
    }
    static void change_protocol(Protocols p)   // as the model setup page does
    {
        // Runs while Model.protocol still holds the old protocol. The channel count is taken after
        // the new one is loaded, since PROTOCOL_DefaultNumChannels has no argument to say which
        // protocol is meant.
        PROTOCOL_DeInit();
        Model.protocol = p;
        PROTOCOL_Load(1);
        Model.num_channels = (u8)PROTOCOL_DefaultNumChannels();
        Model.tx_power = PROTOCOL_HasPowerAmp(p) ? TXPOWER_100mW : TXPOWER_150mW;
        // The option values belong to the old protocol's list and would mean something else under
        // the new one.
        memset(Model.proto_opts, 0, sizeof(Model.proto_opts));
    }
};

TEST_P(TelemetryNamesAcrossProtocols, ModelFileReadsBackIntoTheSameModel)
{
    const ProtocolPath &c = GetParam();
    write_file("layout/default.ini", DEFAULT_LAYOUT);
    // The paths use protocols for both radio modules, so both are enabled before the first
    // power_cycle reads the wiring.
    write_file("hardware.ini", "[modules]\nenable-CYRF6936=B12\nenable-CC2500=A14\n");
    write_file("models/model1.ini", std::string("name=Path\n[radio]\nprotocol=") + ProtocolNames[c.path[0]] + "\n");
    ASSERT_EQ(power_cycle(), "");
    // The default layout was loaded with the model and occupies the first three slots, so it is
    // cleared before slots are filled from 0.
    memset(&Model.pagecfg2, 0, sizeof(Model.pagecfg2));
    int slot = 0;
    for (u8 id : BOX_IDS) {
        CONFIG_SetElem(&Model.pagecfg2.elem[slot], 22, (u16)(20 + 20 * slot), ELEM_SMALLBOX);
        // Ids count from 1, so id 1 maps to BOX_FIRST_TELEM itself and id 7 to BOX_FIRST_TELEM +
        // 6.
        Model.pagecfg2.elem[slot++].src = (u8)(BOX_FIRST_TELEM - 1 + id);
    }
    CONFIG_SetElem(&Model.pagecfg2.elem[slot], 185, 20, ELEM_SMALLBOX);
    Model.pagecfg2.elem[slot].src = BOX_FIRST_CHANNEL;     // Ch1, named the same under every type
    for (int i = 0; i < 2; i++) {
        Model.telem_alarm[i] = ALARM_IDS[i];
        // The limits 100 and 101 differ, so two alarms that trade places would change the written
        // file.
        Model.telem_alarm_val[i] = 100 + i;
    }
    Model.telem_flags = 0x02;
    // The logged sources are a bit field: the number divided by 8 gives the byte and the remainder
    // the bit. As ids count from 1, id 7 is number DLOG_TELEMETRY + 6.
    Model.datalog.source[(DLOG_TELEMETRY + 6) / 8] |= (u8)(1 << ((DLOG_TELEMETRY + 6) % 8));   // id 7 logged

    // Starts at 1, because the first protocol of the path was already in the file that the model
    // was loaded from.
    for (size_t step = 1; step < c.path.size(); step++) {
        change_protocol(c.path[step]);
        ASSERT_EQ(CONFIG_WriteModel(1), 1);
        const std::string written = read_file("models/model1.ini");
        const struct Model before = Model;
        // Taken before the restart, while the names still follow the telemetry type in use when
        // the file was written; afterwards the same texts have to come back from the file alone.
        const std::vector<std::string> shown = box_texts();
        // An empty console shows that no written name was unknown to the reader. This is an ASSERT
        // because the later steps would only build on a model that was read wrongly.
        ASSERT_EQ(power_cycle(), "") << "step " << step << " of " << c.what << ":\n" << written;
        EXPECT_EQ(box_texts(), shown) << "step " << step << " of " << c.what;
        EXPECT_EQ(memcmp(Model.telem_alarm, before.telem_alarm, sizeof(before.telem_alarm)), 0);
        ASSERT_EQ(CONFIG_WriteModel(1), 1);
        // Writing the model just read has to give the same file, so repeated saves under one
        // protocol do not change names step by step.
        EXPECT_EQ(read_file("models/model1.ini"), written) << "step " << step << " of " << c.what;
    }
    EXPECT_EQ(box_texts(), c.boxes);
    EXPECT_EQ(alarm_names(), c.alarms);
}

// Ids stay and names change: id 1 is FadesA under DSM, TelemV1 under DEVO and TelemRSSI under
// FrSky X. J6Pro, Skyartec and PPM keep the names of the type before them, so FrSky X through
// Skyartec loses nothing. In the DEVO, PPM, DSM2 path the first file is written with DEVO names,
// which 12, 23 and 40 lack, so these boxes are still None under DSM2, although DSM has names for
// them.
INSTANTIATE_TEST_SUITE_P(
    Paths, TelemetryNamesAcrossProtocols,
    testing::Values(
        ProtocolPath{"DSMX to J6Pro keeps the DSM names",
                     {PROTOCOL_DSMX, PROTOCOL_J6PRO},
                     {"FadesA", "FadesB", "Volt1", "Pbox.V1", "g -> X", "BtCap.A"},
                     {"FadesB", "RxV"}},
        ProtocolPath{"FrSky X to Skyartec and back shows the FrSky values again",
                     {PROTOCOL_FRSKYX, PROTOCOL_SKYARTEC, PROTOCOL_FRSKYX},
                     {"TelemRSSI", "TelemV1", "TelemVAmp", "AllCell", "DIS", "FrST40"},
                     {"Volt1", "VoltA"}},
        ProtocolPath{"DEVO to PPM to DSM2 names the same ids the DSM way",
                     {PROTOCOL_DEVO, PROTOCOL_PPM, PROTOCOL_DSM2},
                     {"FadesA", "FadesB", "Volt1", "None", "None", "None"},
                     {"FadesB", "RxV"}},
        ProtocolPath{"DSMX to DEVO drops what DEVO cannot name",
                     {PROTOCOL_DSMX, PROTOCOL_DEVO},
                     {"TelemV1", "TelemV2", "TelemT4", "None", "None", "None"},
                     {"Volt2", "Temp4"}},
        ProtocolPath{"DSMX to FrSky X keeps every box",
                     {PROTOCOL_DSMX, PROTOCOL_FRSKYX},
                     {"TelemRSSI", "TelemV1", "TelemVAmp", "AllCell", "DIS", "FrST40"},
                     {"Volt1", "VoltA"}},
        ProtocolPath{"Frsky to None to J6Pro to Frsky",
                     {PROTOCOL_FRSKY2WAY, PROTOCOL_NONE, PROTOCOL_J6PRO, PROTOCOL_FRSKY2WAY},
                     {"TelemRSSI", "TelemV1", "TelemVAmp", "AllCell", "DIS", "FrST40"},
                     {"Volt1", "VoltA"}}),
    [](const testing::TestParamInfo<ProtocolPath> &info) { return "Path" + std::to_string(info.index); });

TEST_F(ModelFile, ModelWithoutTelemetryNamesWritesNoTelemetryType)
{
    load("name=Plain\n[radio]\nprotocol=J6Pro\n");
    // The layout has only Model, Battery and TxPower, and no alarm is set, so no telemetry name is
    // written that would need a type to be understood.
    EXPECT_EQ(save().find("telemetry="), std::string::npos);
    Model.telem_alarm[0] = 1;
    // One alarm is enough to bring the line in. The type is DEVO although the protocol is J6Pro,
    // because after a fresh start no earlier protocol has chosen another one.
    EXPECT_NE(save().find("[radio]\nprotocol=J6Pro\ntelemetry=DEVO\n"), std::string::npos);
}
