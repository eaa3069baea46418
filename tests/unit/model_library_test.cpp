// The model library: templates found by number in directory order and merged
// into the current model, their failure lines, the standard-mode and channel
// order rework after a template, icons (never a path out of "modelico") and
// model-type names.
#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/model_library.h"
#include "config/tx.h"
#include "config_test_util.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "mixer_standard.h"
#include "protocol/protocol.h"

namespace {

using cfgtest::console_of;
using cfgtest::write_file;

// The starting model that the template tests compare against. It holds four mixers on channels 1,
// 2 and 5, plus a reverse flag, a trim, a timer and a safety setting, so a test can tell which of
// them a template replaces and which survive. Changing a value here changes what several tests
// below expect.
const char MODEL[] =
    "name=Mine\n"
    "type=plane\n"
    "[radio]\n"
    "protocol=DSMX\n"
    "num_channels=7\n"
    "fixed_id=4242\n"
    "[channel1]\n"
    "reverse=1\n"
    "template=simple\n"
    "[mixer]\n"
    "src=THR\n"
    "dest=Ch1\n"
    "[channel2]\n"
    "template=simple\n"
    "[mixer]\n"
    "src=AIL\n"
    "dest=Ch2\n"
    "[channel5]\n"
    "template=complex\n"
    "[mixer]\n"
    "src=SW A1\n"
    "dest=Ch5\n"
    "[mixer]\n"
    "src=SW B1\n"
    "dest=Ch5\n"
    "switch=SW C1\n"
    "[trim1]\n"
    "src=LEFT_V\n"
    "pos=TRIMLV+\n"
    "neg=TRIMLV-\n"
    "[timer1]\n"
    "type=countdown\n"
    "src=THR\n"
    "time=300\n"
    "[safety]\n"
    "Auto=min\n";

// Each test starts from model 1 freshly written and read, so the order in which tests run does not
// matter.
class ModelLibrary : public testing::Test {
protected:
    // As a member it is constructed before SetUp runs, so the scratch root is in place before the
    // first file is written.
    cfgtest::ScratchRoot root;
    void SetUp() override
    {
        // MODEL has no layout section of its own; this file is in place before the radio settings
        // and the model are read.
        write_file("layout/default.ini", "[gui-320x240]\nModel=102,40\n");
        console_of([] { CONFIG_LoadTx(); });
        load(MODEL);
    }
    // Goes through a real file and CONFIG_ReadModel, so the model gets the state a normal load
    // gives it. Console text is dropped, so a complaint about the text does not fail the test
    // here.
    void load(const std::string &text)
    {
        write_file("models/model1.ini", text);
        console_of([] { CONFIG_ReadModel(1); });
    }
    // Returns copies in array order and leaves out entries whose source is 0. An index into the
    // result is therefore a position among the used mixers, not a slot number in Model.mixers.
    std::vector<Mixer> used_mixers()
    {
        std::vector<Mixer> v;
        for (const Mixer &m : Model.mixers)
            if (MIXER_SRC(m.src))
                v.push_back(m);
        return v;
    }
};

// A template that names virtual channel 1 after itself, so the applied one can be told.
std::string marked_template(const std::string &mark)
{
    return "template=" + mark + "\n[virtchan1]\nname=" + mark + "\n";
}

// The expected order is read from the directory itself, because readdir promises no sorting;
// assuming alphabetical order would make the test depend on the host's file system.
TEST_F(ModelLibrary, TemplateByIndexCountsOnlyIniFilesInDirectoryOrder)
{
    write_file("template/alpha.ini", marked_template("A"));
    write_file("template/notes.txt", "name=not a template\n");
    write_file("template/beta.INI", marked_template("B"));
    write_file("template/gamma.ini", marked_template("G"));
    // The marks of the ".ini" files (any case) in the order the file system lists them.
    std::vector<std::string> marks;
    DIR *d = opendir("template");
    while (struct dirent *e = readdir(d)) {
        std::string n = e->d_name;
        // The length test keeps the pointer arithmetic inside the string: "." and ".." are shorter
        // than the suffix. For "alpha.ini", 9 - 4 = 5 points at ".ini".
        if (n.size() > 4 && strcasecmp(n.c_str() + n.size() - 4, ".ini") == 0)
            marks.push_back(n == "alpha.ini" ? "A" : n == "beta.INI" ? "B" : "G");
    }
    closedir(d);
    // Fatal on purpose, since the loop below indexes marks[0] to marks[2].
    ASSERT_EQ(marks.size(), 3u);

    // Template numbers start at 1 and marks at 0, so template 2 is compared with marks[1]. Each
    // pass overwrites the mark of the one before.
    for (u8 n = 1; n <= 3; n++) {
        std::string out = console_of([&] { EXPECT_EQ(CONFIG_ReadTemplateByIndex(n), 1); });
        EXPECT_EQ(out, "");
        EXPECT_STREQ(Model.virtname[0], marks[n - 1].c_str()) << "template #" << (int)n;
    }
    // One past the last template: the call fails, and the mark of template 3 must still be there.
    const std::string before = Model.virtname[0];
    std::string out = console_of([] { EXPECT_EQ(CONFIG_ReadTemplateByIndex(4), 0); });
    EXPECT_EQ(out, "Failed to find template #4\n");
    EXPECT_EQ(Model.virtname[0], before);
}

// No template file is written here, so opening the directory fails. That has its own message,
// distinct from a number that is too high.
TEST_F(ModelLibrary, TemplateByIndexWithoutTheDirectoryReportsIt)
{
    std::string out = console_of([] { EXPECT_EQ(CONFIG_ReadTemplateByIndex(1), 0); });
    EXPECT_EQ(out, "Failed to read dir 'template'\n");
}

TEST_F(ModelLibrary, TemplateKeepsNameProtocolAndOtherSettingsAndReplacesAllMixers)
{
    write_file("template/glider.ini",
               "template=Glider\n"
               "[channel1]\n"
               "template=simple\n"
               "[mixer]\n"
               "src=ELE\n"
               "dest=Ch1\n"
               "scalar=80\n"
               "[channel4]\n"
               "template=simple\n"
               "[mixer]\n"
               "src=RUD\n"
               "dest=Ch4\n");
    // Establishes that loading alone leaves the model unchanged, so the flag checked at the end
    // can only come from the template.
    ASSERT_FALSE(CONFIG_IsModelChanged());
    std::string out = console_of([] { EXPECT_EQ(CONFIG_ReadTemplate("glider.ini"), 1); });
    EXPECT_EQ(out, "");

    EXPECT_STREQ(Model.name, "Mine");
    EXPECT_EQ(Model.protocol, PROTOCOL_DSMX);
    EXPECT_EQ(Model.type, MODELTYPE_PLANE);
    EXPECT_EQ(Model.num_channels, 7);
    EXPECT_EQ(Model.fixed_id, 4242u);
    EXPECT_EQ(Model.timer[0].type, TIMER_COUNTDOWN);
    EXPECT_EQ(Model.safety[0], SAFE_MIN);
    // The template has a [channel1] section too, but without a reverse key, so the flag set by
    // MODEL has to survive the merge.
    EXPECT_TRUE(Model.limits[0].flags & CH_REVERSE);   // the other limit fields stay

    const std::vector<Mixer> mixers = used_mixers();
    // MODEL had four mixers, so two means the old ones are gone rather than added to. Destinations
    // count from 0: Ch1 is 0 and Ch4 is 3.
    ASSERT_EQ(mixers.size(), 2u);
    EXPECT_EQ(mixers[0].src, INP_ELEVATOR);
    EXPECT_EQ(mixers[0].dest, 0);
    EXPECT_EQ(mixers[0].scalar, 80);
    EXPECT_EQ(mixers[1].src, INP_RUDDER);
    EXPECT_EQ(mixers[1].dest, 3);
    // The template never mentions channels 2 and 5, which were simple and complex in MODEL; they
    // must be cleared as well, or they would be left with a template type but no mixers.
    EXPECT_EQ(Model.templates[1], MIXERTEMPLATE_NONE);
    EXPECT_EQ(Model.templates[4], MIXERTEMPLATE_NONE);
    EXPECT_EQ(Model.trims[0].src, 0);       // trims are the template's (none)
    // The merged model counts as changed, so it is saved at the next save point.
    EXPECT_TRUE(CONFIG_IsModelChanged());
}

TEST_F(ModelLibrary, AutomapTemplateLandsOnTheProtocolsChannelOrder)
{
    // Written in EATRG; DSMX sends TAERG: throttle moves from channel 3 to 1, elevator from 1 to 3.
    write_file("template/plane.ini",
               "template=Plane\nautomap=1\n"
               "[channel1]\ntemplate=simple\n[mixer]\nsrc=ELE\ndest=Ch1\n"
               "[channel2]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch2\n"
               "[channel3]\ntemplate=simple\nsafetysw=SW A0\nsafetyval=-100\n[mixer]\nsrc=THR\ndest=Ch3\n"
               "[channel4]\ntemplate=simple\n[mixer]\nsrc=RUD\ndest=Ch4\n");
    ASSERT_EQ(console_of([] { CONFIG_ReadTemplate("plane.ini"); }), "");
    const std::vector<Mixer> mixers = used_mixers();
    ASSERT_EQ(mixers.size(), 4u);
    // Indexed by output channel after the remap. The file lists elevator first, so the loop also
    // proves that the mixers end up sorted by channel.
    const u8 want_src[] = {INP_THROTTLE, INP_AILERON, INP_ELEVATOR, INP_RUDDER};
    for (unsigned ch = 0; ch < 4; ch++) {
        EXPECT_EQ(mixers[ch].dest, ch);
        EXPECT_EQ(mixers[ch].src, want_src[ch]) << "channel " << ch + 1;
    }
    // The safety switch was written under channel 3 and has to travel with the throttle to index
    // 0.
    EXPECT_EQ(Model.limits[0].safetysw, INP_SWA0);
}

// The template puts its throttle on channel 3, while the protocol wants it on channel 1. Safety
// switch and template type must move along, and the cyclic channels, absent from the file, are
// filled in around it.
TEST_F(ModelLibrary, StandardModeTemplateFollowsTheProtocolsThrottleChannel)
{
    write_file("template/heli.ini",
               "template=Heli\nmixermode=Standard\n"
               "[channel3]\ntemplate=complex\nsafetysw=SW F1\nsafetyval=-100\n[mixer]\nsrc=THR\ndest=Ch3\n"
               "[virtchan1]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Virt1\n"
               "[swash]\ntype=120\n");
    ASSERT_EQ(console_of([] { CONFIG_ReadTemplate("heli.ini"); }), "");
    EXPECT_EQ(Model.mixer_mode, MIXER_STANDARD);
    EXPECT_EQ(mapped_std_channels.throttle, 0);     // DSMX: throttle first
    EXPECT_EQ(Model.limits[0].safetysw, INP_SWF1);
    // Moved, not copied: the channel the throttle came from keeps no safety switch.
    EXPECT_EQ(Model.limits[2].safetysw, 0);
    EXPECT_EQ(Model.templates[0], MIXERTEMPLATE_COMPLEX);
    EXPECT_EQ(Model.templates[1], MIXERTEMPLATE_CYC1);
    EXPECT_EQ(Model.templates[2], MIXERTEMPLATE_CYC2);
    EXPECT_EQ(Model.timer[0].src, 28);              // the countdown timer now runs from channel 1
    // Aileron rate on SW C, three positions.
    Mixer m[4];
    // The template gives a single aileron mixer, so the three come from the standard-mode rework.
    // The array has room for four, so a result of 3 is not just the limit of the buffer.
    EXPECT_EQ(MIXER_GetMixers(12, m, 4), 3u);
}

TEST_F(ModelLibrary, FailedTemplateReportsItsPathAndKeepsWhatWasRead)
{
    // The unknown section sits between two good channels, to show that reading goes on after it.
    write_file("template/broken.ini",
               "template=Broken\n[channel1]\ntemplate=simple\n[mixer]\nsrc=ELE\ndest=Ch1\n"
               "[nonsense]\nkey=1\n"
               "[channel2]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch2\n");
    std::string out = console_of([] { EXPECT_EQ(CONFIG_ReadTemplate("broken.ini"), 0); });
    EXPECT_NE(out.find("Unknown Section: 'nonsense'\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Failed to parse Model file: template/broken.ini\n"), std::string::npos) << out;
    // MODEL's four mixers are already replaced by the template's two, so a return of 0 does not
    // mean that the model is untouched.
    EXPECT_EQ(used_mixers().size(), 2u);    // the lines around the bad one are applied
}

TEST_F(ModelLibrary, MissingTemplateLeavesTheModelAlone)
{
    // A file that cannot be opened gives the same message as one that fails to parse, but here the
    // mixers are not cleared first: the count stays at four.
    const std::vector<Mixer> before = used_mixers();
    std::string out = console_of([] { EXPECT_EQ(CONFIG_ReadTemplate("gone.ini"), 0); });
    EXPECT_EQ(out, "Failed to parse Model file: template/gone.ini\n");
    EXPECT_EQ(used_mixers().size(), before.size());
    EXPECT_FALSE(CONFIG_IsModelChanged());
}

TEST_F(ModelLibrary, ModelTypeNamesIgnoreCaseAndAnUnknownOneIsAHeli)
{
    struct { const char *name; ModelType type; const char *console; } cases[] = {
        {"Plane", MODELTYPE_PLANE, ""},
        {"MULTI", MODELTYPE_MULTI, ""},
        {"heli", MODELTYPE_HELI, ""},
        {"boat", MODELTYPE_HELI, "Unknown model type: boat\n"},
    };
    for (auto c : cases) {
        // Given a defined value up front, since it is assigned only inside the lambda.
        ModelType got{};
        EXPECT_EQ(console_of([&] { got = CONFIG_ParseModelType(c.name); }), c.console) << c.name;
        EXPECT_EQ(got, c.type) << c.name;
    }
}

TEST_F(ModelLibrary, EveryShippedTemplateAppliesCleanlyUnderItsNameWithItsIcon)
{
    const std::string shipped = std::string(CORVANTIS_SOURCE_DIR) + "/filesystem/at9/";
    DIR *d = opendir((shipped + "template").c_str());
    // Fatal, because readdir on a null directory would crash.
    ASSERT_NE(d, nullptr);
    int count = 0;
    while (struct dirent *e = readdir(d)) {
        const std::string n = e->d_name;
        if (n.size() < 5 || strcasecmp(n.c_str() + n.size() - 4, ".ini") != 0)
            continue;
        count++;
        EXPECT_LE(n.size(), 12u) << n;      // the file system lists at most 12 characters
        write_file("template/" + n, cfgtest::read_file(shipped + "template/" + n));
        // Reloads the base model for each template, so that mixers or an icon from the previous
        // one cannot hide a fault in this one.
        load(MODEL);
        std::string out = console_of([&] { EXPECT_EQ(CONFIG_ReadTemplate(n.c_str()), 1) << n; });
        EXPECT_EQ(out, "") << n;
        char name[24];
        EXPECT_EQ(CONFIG_ReadDisplayName(("template/" + n).c_str(), name, sizeof(name)), 1) << n;
        EXPECT_STRNE(name, "") << n;
        EXPECT_FALSE(used_mixers().empty()) << n;
        // A template may leave the icon empty. A named icon is looked up in the source tree,
        // because only the templates are copied to the scratch root.
        if (Model.icon[0]) {
            EXPECT_EQ(access((shipped + Model.icon).c_str(), R_OK), 0) << n << ": " << Model.icon;
        }
        EXPECT_STREQ(Model.name, "Mine") << n;
    }
    closedir(d);
    // Without a lower bound the test would pass on an empty directory, where the loop checks
    // nothing.
    EXPECT_GE(count, 6);
}

// The first matching key wins, so "template" before "name" gives "Quad X". The search ends at the
// first section header, which is why a name under [radio] is not found.
TEST_F(ModelLibrary, DisplayNameIsTheFirstNameOrTemplateKeyOfTheTopSection)
{
    struct { const char *text; int found; const char *name; } cases[] = {
        {"template=Quad X\nname=Other\n", 1, "Quad X"},
        {"; comment\nname=Trainer\n[radio]\nname=not this\n", 1, "Trainer"},
        {"[radio]\nname=too late\n", 0, ""},
        {"mixermode=Advanced\n", 0, ""},
    };
    for (auto c : cases) {
        write_file("template/t.ini", c.text);
        // Left uninitialised, so the cases that find nothing also prove that the function itself
        // writes an empty string.
        char name[24];
        EXPECT_EQ(CONFIG_ReadDisplayName("template/t.ini", name, sizeof(name)), c.found) << c.text;
        EXPECT_STREQ(name, c.name) << c.text;
    }
}

// ---------------------------------------------------------------- icons
struct IconCase {
    const char *icon;       // Model.icon
    ModelType type;
    const char *shown;      // CONFIG_GetCurrentIcon
    const char *console;    // what it prints
};

// The test library finds this by argument lookup, so it must stay in the namespace of IconCase.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const IconCase &c, std::ostream *os)
{
    *os << "'" << c.icon << "'";
}

// Separate from ModelLibrary because the icon lookup needs no loaded model; the test fills in the
// two fields itself.
class ModelIcon : public testing::TestWithParam<IconCase> {};

TEST_P(ModelIcon, CurrentIconIsTheModelsOwnFileTheTypesIconOrNoIcon)
{
    cfgtest::ScratchRoot root;
    write_file("modelico/mine.pbm", "P4\n1 1\n\x80");
    // A file that really exists outside "modelico", so the cases naming it cannot pass merely
    // because the file is missing.
    write_file("tx.ini", "secret\n");
    const IconCase &c = GetParam();
    // Clears what earlier tests left in the global model. It also supplies the terminating zero
    // for the strncpy below, which copies at most one byte less than the field holds.
    memset(&Model, 0, sizeof(Model));
    strncpy(Model.icon, c.icon, sizeof(Model.icon) - 1);
    Model.type = c.type;
    std::string shown;
    std::string out = console_of([&] { shown = CONFIG_GetCurrentIcon(); });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(out, c.console);
}

// An empty icon yields the type's path, though this test writes no such file. A missing file or a
// path not starting with "modelico/" falls back silently; only the path climbing out of the
// directory prints a refusal, quoting the part after "modelico/". Cases are named by index, as
// test names may not contain the slashes and dots of a path.
INSTANTIATE_TEST_SUITE_P(
    Icons, ModelIcon,
    testing::Values(IconCase{"", MODELTYPE_PLANE, "modelico/plane.pbm", ""},
                    IconCase{"", MODELTYPE_MULTI, "modelico/multi.pbm", ""},
                    IconCase{"modelico/mine.pbm", MODELTYPE_HELI, "modelico/mine.pbm", ""},
                    IconCase{"modelico/gone.pbm", MODELTYPE_HELI, "media/noicon.pbm", ""},
                    IconCase{"modelico/../tx.ini", MODELTYPE_HELI, "media/noicon.pbm",
                             "Model: Refused icon '../tx.ini': a file name may not hold '/', '\\' or '..'\n"},
                    IconCase{"tx.ini", MODELTYPE_HELI, "media/noicon.pbm", ""}),
    [](const testing::TestParamInfo<IconCase> &info) { return "Case" + std::to_string(info.index); });

}  // namespace
