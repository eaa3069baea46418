// The installed program's data folder: found beside the program, filled with
// the shipped files it lacks, and never made to overwrite or write through
// anything that stands in it.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "config_test_util.h"
#include "target/common/emu/data_folder.h"

namespace {

namespace fs = std::filesystem;
using cfgtest::console_of;
using cfgtest::read_file;
using cfgtest::write_file;

// A small shipped tree: two files at the top, two folders below.
void make_shipped()
{
    write_file("share/filesystem/at9/tx.ini", "current_model=1\n");
    write_file("share/filesystem/at9/hardware.ini", "[modules]\n");
    write_file("share/filesystem/at9/models/model1.ini", "name=Shipped 1\n");
    write_file("share/filesystem/at9/models/model2.ini", "name=Shipped 2\n");
    write_file("share/filesystem/at9/media/config.ini", "[general]\n");
}

// The paths share and data are relative, so a ScratchRoot must be alive in the caller, with
// make_shipped run first where files are expected. The printed text is captured on each call; when
// asked for, it replaces the old contents of *console.
struct DataFill fill(std::string *console = nullptr)
{
    struct DataFill got = {0, 0};
    // console_of returns just the printed text, so the lambda hands the counts out through got.
    std::string out = console_of([&] { got = DATAFOLDER_Fill("share", "data"); });
    if (console)
        *console = out;
    return got;
}

TEST(DataFolder, EmptyFolderGetsEveryShippedFileWithItsBytes)
{
    cfgtest::ScratchRoot root;
    make_shipped();
    fs::create_directory("data");
    struct DataFill got = fill();
    // Files are counted, not folders: two at the top, two in models and one in media.
    EXPECT_EQ(got.copied, 5u);
    EXPECT_EQ(got.failed, 0u);
    for (const char *f : {"tx.ini", "hardware.ini", "models/model1.ini", "models/model2.ini", "media/config.ini"})
        EXPECT_EQ(read_file(std::string("data/filesystem/at9/") + f), read_file(std::string("share/filesystem/at9/") + f))
            << f;
    // The temporary name is the final name plus .tmp, and a finished copy leaves none behind.
    EXPECT_FALSE(fs::exists("data/filesystem/at9/tx.ini.tmp"));
}

TEST(DataFolder, PilotsOwnFilesAreKeptAndOnlyMissingOnesCopied)
{
    cfgtest::ScratchRoot root;
    make_shipped();
    // This also makes the models folder exist beforehand; model2.ini must still be added to it.
    write_file("data/filesystem/at9/models/model1.ini", "name=Mine\n");
    write_file("data/filesystem/at9/tx.ini", "");   // even an empty one is the pilot's
    struct DataFill got = fill();
    // Five shipped less the two already there: hardware.ini, models/model2.ini and
    // media/config.ini are copied.
    EXPECT_EQ(got.copied, 3u);
    EXPECT_EQ(read_file("data/filesystem/at9/models/model1.ini"), "name=Mine\n");
    EXPECT_EQ(read_file("data/filesystem/at9/tx.ini"), "");
    EXPECT_EQ(read_file("data/filesystem/at9/models/model2.ini"), "name=Shipped 2\n");
}

TEST(DataFolder, SecondFillCopiesNothingAndTouchesNoFile)
{
    cfgtest::ScratchRoot root;
    make_shipped();
    fs::create_directory("data");
    fill();
    write_file("data/filesystem/at9/models/model2.ini", "name=Edited\n");
    // Taken after the first fill, so an equal time later shows that the second one did not rewrite
    // the file.
    auto before = fs::last_write_time("data/filesystem/at9/tx.ini");
    struct DataFill got = fill();
    EXPECT_EQ(got.copied, 0u);
    EXPECT_EQ(got.failed, 0u);
    EXPECT_EQ(fs::last_write_time("data/filesystem/at9/tx.ini"), before);
    EXPECT_EQ(read_file("data/filesystem/at9/models/model2.ini"), "name=Edited\n");
}

// A link standing under a shipped file's name, pointing at a file that is
// there or at one that is not: neither is written, the link stays.
TEST(DataFolder, LinkPlantedUnderAFileNameIsNeitherFollowedNorReplaced)
{
    cfgtest::ScratchRoot root;
    make_shipped();
    write_file("outside/victim", "precious\n");
    fs::create_directories("data/filesystem/at9/models");
    // The target is absolute because a relative one would be resolved from the link's own folder,
    // not from the working directory.
    fs::create_symlink(root.path() / "outside/victim", "data/filesystem/at9/tx.ini");
    // Nothing exists at the target, so a check that follows links would take model1.ini for
    // missing, and a write through the link would create outside/made.
    fs::create_symlink(root.path() / "outside/made", "data/filesystem/at9/models/model1.ini");
    struct DataFill got = fill();
    EXPECT_EQ(got.copied, 3u);
    EXPECT_EQ(read_file("outside/victim"), "precious\n");
    EXPECT_FALSE(fs::exists("outside/made"));
    // is_symlink looks at the link itself, so it also holds for the dangling one below.
    EXPECT_TRUE(fs::is_symlink("data/filesystem/at9/tx.ini"));
    EXPECT_TRUE(fs::is_symlink("data/filesystem/at9/models/model1.ini"));
}

// A link or a file where a shipped folder belongs: nothing is copied through
// it, the console names it, and the rest of the tree is still filled.
TEST(DataFolder, LinkOrFileWhereAFolderBelongsIsLeftAloneAndNamed)
{
    // Each plant puts its obstacle at data/filesystem/at9/models, and what labels a failure. The
    // lambdas capture nothing, which lets them convert to plain function pointers; the root is
    // passed in for absolute link targets.
    struct Case {
        const char *what;
        void (*plant)(const fs::path &root);
    };
    const Case cases[] = {
        {"a link to a folder elsewhere",
         [](const fs::path &r) { fs::create_symlink(r / "outside", "data/filesystem/at9/models"); }},
        {"a dangling link", [](const fs::path &r) { fs::create_symlink(r / "nowhere", "data/filesystem/at9/models"); }},
        {"a file", [](const fs::path &) { write_file("data/filesystem/at9/models", "a file\n"); }},
    };
    for (const Case &c : cases) {
        // A root per case: its destructor removes the tree, so no obstacle is left to collide with
        // the next one.
        cfgtest::ScratchRoot root;
        make_shipped();
        fs::create_directories("outside");
        // Stops one level above models, since create_symlink fails on a name that already exists.
        fs::create_directories("data/filesystem/at9");
        c.plant(root.path());
        std::string console;
        struct DataFill got = fill(&console);
        // tx.ini, hardware.ini and media/config.ini arrive. The blocked folder counts as one
        // failure, not one for each of its two files.
        EXPECT_EQ(got.copied, 3u) << c.what;
        EXPECT_EQ(got.failed, 1u) << c.what;
        // Compared whole, so the folder is named once, relative to share, and nothing else is
        // printed.
        EXPECT_EQ(console, "corvantis: not copying into filesystem/at9/models: it is a link or a file, not a folder\n")
            << c.what;
        // Following the first case's link would have left the model files here.
        EXPECT_TRUE(fs::is_empty("outside")) << c.what;
        EXPECT_FALSE(fs::exists("nowhere")) << c.what;
        EXPECT_EQ(read_file("data/filesystem/at9/media/config.ini"), "[general]\n") << c.what;
    }
}

TEST(DataFolder, StaleTemporaryFileOrLinkIsRemovedNeverWrittenThrough)
{
    cfgtest::ScratchRoot root;
    make_shipped();
    write_file("outside/victim", "precious\n");
    fs::create_directories("data/filesystem/at9/models");
    // Opening this name for writing in the ordinary way would follow the link and truncate the
    // victim.
    fs::create_symlink(root.path() / "outside/victim", "data/filesystem/at9/tx.ini.tmp");
    write_file("data/filesystem/at9/models/model1.ini.tmp", "half a cop");
    struct DataFill got = fill();
    // A leftover .tmp does not count as the shipped file being present, so all five are still
    // copied.
    EXPECT_EQ(got.copied, 5u);
    EXPECT_EQ(read_file("outside/victim"), "precious\n");
    EXPECT_EQ(read_file("data/filesystem/at9/tx.ini"), "current_model=1\n");
    EXPECT_EQ(read_file("data/filesystem/at9/models/model1.ini"), "name=Shipped 1\n");
    // symlink_status answers for the name itself, so even a link whose target is gone would be
    // noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status("data/filesystem/at9/tx.ini.tmp")));
    EXPECT_FALSE(fs::exists("data/filesystem/at9/models/model1.ini.tmp"));
}

// Installed files are read-only to the pilot; the copies are the pilot's to edit.
TEST(DataFolder, CopiesAreWritableByThePilotWhateverTheShippedMode)
{
    cfgtest::ScratchRoot root;
    make_shipped();
    // Mode 0444: a copy that took over the shipped mode could not be edited by its owner.
    fs::permissions("share/filesystem/at9/tx.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory("data");
    // The mask is fixed so that the modes below don't depend on the shell running the tests: 0666
    // less 022 is 0644, 0777 less 022 is 0755. It belongs to the whole process, hence it is put
    // back straight after the fill.
    mode_t old = umask(022);
    fill();
    umask(old);
    struct stat st;
    ASSERT_EQ(stat("data/filesystem/at9/tx.ini", &st), 0);
    // st_mode also carries the file type, which the 0777 mask drops.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    ASSERT_EQ(stat("data/filesystem/at9/models", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST(DataFolder, MissingShippedOrDataFolderIsSaidAndCopiesNothing)
{
    cfgtest::ScratchRoot root;
    std::string console;
    // Both folders are missing here, and the shipped one is what gets reported.
    struct DataFill got = fill(&console);
    EXPECT_EQ(got.copied, 0u);
    EXPECT_EQ(got.failed, 1u);
    EXPECT_EQ(console, "corvantis: cannot read the shipped files in share: No such file or directory\n");
    make_shipped();
    // Now only data is missing. The fill does not create its top folder, so a caller has to make
    // it beforehand.
    got = fill(&console);
    EXPECT_EQ(got.failed, 1u);
    EXPECT_EQ(console, "corvantis: cannot use data folder 'data': No such file or directory\n");
}

TEST(DataFolder, ShippedFolderIsFoundBesideTheProgramOnlyInAnInstallPrefix)
{
    cfgtest::ScratchRoot root;
    write_file("prefix/share/corvantis/filesystem/at9/tx.ini", "");
    fs::create_directories("prefix/bin");
    fs::create_directories("build");
    char buf[PATH_MAX];
    std::string prefix = root.path().string() + "/prefix";
    // Only the bin folder exists, not the program: the search works from the path given.
    ASSERT_EQ(DATAFOLDER_FindShipped((prefix + "/bin/corvantis").c_str(), buf, sizeof(buf)), 1);
    // Both sides are made canonical because two spellings of one folder, through .. or a linked
    // temp folder, would differ as text.
    EXPECT_EQ(fs::canonical(buf), fs::canonical(prefix + "/share/corvantis"));
    // The build tree holds no share/corvantis, nor does a prefix without the file system.
    EXPECT_EQ(DATAFOLDER_FindShipped((root.path().string() + "/build/emu_at9").c_str(), buf, sizeof(buf)), 0);
    // share/corvantis/filesystem itself stays, so an install folder without at9 is shown not to be
    // enough.
    fs::remove_all("prefix/share/corvantis/filesystem/at9");
    EXPECT_EQ(DATAFOLDER_FindShipped((prefix + "/bin/corvantis").c_str(), buf, sizeof(buf)), 0);
    // A bare name carries no folder to search from.
    EXPECT_EQ(DATAFOLDER_FindShipped("corvantis", buf, sizeof(buf)), 0);
}

// Restores an environment variable at the end of a test.
class EnvGuard {
public:
    // Keeps the pointer, not a copy, so name must outlive the guard; string literals do.
    explicit EnvGuard(const char *name) : name_(name)
    {
        // The value is copied into old_ because a later setenv may invalidate what getenv
        // returned.
        const char *v = getenv(name);
        had_ = v != nullptr;
        if (had_)
            old_ = v;
    }
    ~EnvGuard()
    {
        // had_ tells a variable that was unset from one set to an empty string; old_ is empty in
        // both cases.
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char *name_;
    bool had_;
    std::string old_;
};

TEST(DataFolder, DefaultIsCorvantisDataElseTheHomeFolderOnes)
{
    // Declared before the first setenv, so the destructors restore both variables even when an
    // ASSERT leaves the test early.
    EnvGuard data("CORVANTIS_DATA"), home("HOME");
    char buf[PATH_MAX];
    setenv("CORVANTIS_DATA", "/srv/rc", 1);
    setenv("HOME", "/home/pilot", 1);
    ASSERT_EQ(DATAFOLDER_Default(buf, sizeof(buf)), 1);
    EXPECT_STREQ(buf, "/srv/rc");
    // An empty value counts as unset: the result is the same as after the unsetenv below.
    setenv("CORVANTIS_DATA", "", 1);
    ASSERT_EQ(DATAFOLDER_Default(buf, sizeof(buf)), 1);
    EXPECT_STREQ(buf, "/home/pilot/.local/share/corvantis");
    unsetenv("CORVANTIS_DATA");
    ASSERT_EQ(DATAFOLDER_Default(buf, sizeof(buf)), 1);
    EXPECT_STREQ(buf, "/home/pilot/.local/share/corvantis");
    unsetenv("HOME");
    EXPECT_EQ(DATAFOLDER_Default(buf, sizeof(buf)), 0);
    setenv("HOME", "/home/pilot", 1);
    // The home path needs 34 characters and a terminator; a buffer too short gives 0 rather than
    // success with a cut path.
    char tiny[8];
    EXPECT_EQ(DATAFOLDER_Default(tiny, sizeof(tiny)), 0);
}

TEST(DataFolder, MakeCreatesMissingParentsAndRefusesAFileInTheWay)
{
    cfgtest::ScratchRoot root;
    EXPECT_EQ(DATAFOLDER_Make("home/.local/share/corvantis"), 1);
    EXPECT_TRUE(fs::is_directory("home/.local/share/corvantis"));
    // A folder that already exists is a success, so the call can be repeated.
    EXPECT_EQ(DATAFOLDER_Make("home/.local/share/corvantis"), 1);
    write_file("plain", "a file\n");
    EXPECT_EQ(DATAFOLDER_Make("plain"), 0);
    // Here the file stands in the parent's place, not at the final name.
    EXPECT_EQ(DATAFOLDER_Make("plain/below"), 0);
}

}  // namespace
