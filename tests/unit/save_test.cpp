// Crash-safe saving: the temporary file is always a new file of the save's
// own, whatever was left or planted under its name, and a failed save says
// which step failed and why.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "config/save.h"
#include "config_test_util.h"

namespace {

namespace fs = std::filesystem;
using cfgtest::console_of;
using cfgtest::read_file;
using cfgtest::write_file;

// Saves text to path through the crash-safe path; 1 on success.
int save(const char *path, const char *text)
{
    struct SaveFile sf;
    if (!CONFIG_SaveBegin(&sf, path))
        return 0;
    fputs(text, sf.fh);
    return CONFIG_SaveCommit(&sf);
}

TEST(SaveFile, LinkPlantedAsTheTemporaryFileIsReplacedNotFollowed)
{
    cfgtest::ScratchRoot root;
    write_file("outside/victim", "precious\n");
    write_file("models/model1.ini", "old\n");
    fs::create_symlink(root.path() / "outside/victim", "models/model1.ini.tmp");
    ASSERT_EQ(save("models/model1.ini", "new\n"), 1);
    EXPECT_EQ(read_file("outside/victim"), "precious\n");
    EXPECT_EQ(read_file("models/model1.ini"), "new\n");
    EXPECT_FALSE(fs::is_symlink("models/model1.ini"));
    EXPECT_FALSE(fs::exists(fs::symlink_status("models/model1.ini.tmp")));
}

TEST(SaveFile, StaleTemporaryFileIsNeverReusedSoItsOtherNamesKeepTheirText)
{
    cfgtest::ScratchRoot root;
    write_file("other.ini", "someone else's\n");
    fs::create_hard_link("other.ini", "tx.ini.tmp");
    ASSERT_EQ(save("tx.ini", "volume=3\n"), 1);
    EXPECT_EQ(read_file("other.ini"), "someone else's\n");
    EXPECT_EQ(read_file("tx.ini"), "volume=3\n");
    EXPECT_FALSE(fs::exists("tx.ini.tmp"));
}

TEST(SaveFile, NewFileGetsTheUsualPermissions)
{
    cfgtest::ScratchRoot root;
    mode_t old = umask(022);
    ASSERT_EQ(save("tx.ini", "x\n"), 1);
    umask(old);
    struct stat st;
    ASSERT_EQ(stat("tx.ini", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// Each step that can fail, made to fail by what stands in the folder (these
// bind root too); the old file is kept and the reason names the step.
struct FailureCase {
    const char *what;
    void (*prepare)();
    const char *reason;
};

const FailureCase failures[] = {
    {"a file where the folder should be", [] { write_file("models", "a file\n"); },
     "Couldn't create models/model1.ini.tmp: Not a directory\n"},
    {"no folder", [] {}, "Couldn't create models/model1.ini.tmp: No such file or directory\n"},
    {"a folder where the file should be", [] { fs::create_directories("models/model1.ini/keep"); },
     "Couldn't replace models/model1.ini: Is a directory\n"},
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.what;
}

class SaveFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(SaveFailure, FailedStepIsReportedWithTheSystemsReasonAndCounted)
{
    cfgtest::ScratchRoot root;
    GetParam().prepare();
    u32 failed_before = CONFIG_SaveFailures();
    struct SaveFile sf;
    std::string out = console_of([&] {
        if (CONFIG_SaveBegin(&sf, "models/model1.ini")) {
            fputs("new\n", sf.fh);
            EXPECT_EQ(CONFIG_SaveCommit(&sf), 0);
        }
        CONFIG_SaveReport(&sf);
    });
    EXPECT_EQ(out, GetParam().reason) << GetParam().what;
    EXPECT_EQ(CONFIG_SaveFailures(), failed_before + 1);
    EXPECT_FALSE(fs::exists("models/model1.ini.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Steps, SaveFailure, testing::ValuesIn(failures),
                         [](const testing::TestParamInfo<FailureCase> &info) {
                             return "Case" + std::to_string(info.index);
                         });

TEST(SaveFile, SuccessfulSaveIsNotCountedAsFailed)
{
    cfgtest::ScratchRoot root;
    u32 failed_before = CONFIG_SaveFailures();
    ASSERT_EQ(save("tx.ini", "x\n"), 1);
    EXPECT_EQ(CONFIG_SaveFailures(), failed_before);
}

}  // namespace
