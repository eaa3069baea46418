#ifndef CONFIG_TEST_UTIL_H
#define CONFIG_TEST_UTIL_H
// Helpers shared by the configuration-file tests: a scratch file-system root
// the test runs in, and whole-file reading and writing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace cfgtest {

// Creates a fresh directory under the system temp folder, makes it the working
// directory for the test, and removes it again afterwards.
class ScratchRoot {
public:
    ScratchRoot()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "corvantis-cfg-XXXXXX").string();
        char *made = mkdtemp(tmpl.data());
        EXPECT_NE(made, nullptr);
        path_ = tmpl;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~ScratchRoot()
    {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path &path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path old_;
};

inline void write_file(const std::string &name, const std::string &text)
{
    std::filesystem::path p(name);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string read_file(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs f with the console (standard output) captured and returns what it printed.
template <typename F>
std::string console_of(F &&f)
{
    fflush(stdout);
    testing::internal::CaptureStdout();
    f();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

}  // namespace cfgtest

#endif
