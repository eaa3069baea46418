// The INI reader: line splitting, comments, sections and handler results.
#include <string>
#include <vector>

#include "config/ini.h"
#include "config/language.h"
#include "config_test_util.h"

namespace {

// Keeps copies of the three texts, so that the calls can still be compared after the reader has
// returned. The equality operator is what lets whole vectors of calls be checked at once.
struct Call {
    std::string section, name, value;
    bool operator==(const Call &o) const { return section == o.section && name == o.name && value == o.value; }
};

// GoogleTest prints differing calls through this operator. The quotes make leading and trailing
// blanks visible in a failure message.
std::ostream &operator<<(std::ostream &os, const Call &c)
{
    return os << "[" << c.section << "] '" << c.name << "' = '" << c.value << "'";
}

// `results[i]` is the answer to call number i, counted from 0; calls past the end of the list get
// 1, which means success.
struct Recorder {
    std::vector<Call> calls;
    std::vector<int> results;   // result per call (default 1)
};

int record(void *user, const char *section, const char *name, const char *value)
{
    auto *r = static_cast<Recorder *>(user);
    // Taken before the push, so that it is the index of the call now being recorded.
    size_t i = r->calls.size();
    r->calls.push_back({section, name, value});
    return i < r->results.size() ? r->results[i] : 1;
}

struct Parsed {
    int result;
    std::vector<Call> calls;
};

// Runs one text through the reader with `record` as the handler. The scratch root must outlive the
// call to CONFIG_IniParse, because the file is written and opened by its bare name.
Parsed parse(const std::string &text, std::vector<int> results = {})
{
    cfgtest::ScratchRoot root;
    cfgtest::write_file("t.ini", text);
    Recorder r;
    r.results = std::move(results);
    int res = CONFIG_IniParse("t.ini", record, &r);
    return {res, r.calls};
}

// `result` is 0 for a file without errors, otherwise the number of the first line that failed,
// counted from 1.
struct LineCase {
    const char *what;
    std::string text;
    int result;
    std::vector<Call> calls;
};

class IniLines : public testing::TestWithParam<LineCase> {};

TEST_P(IniLines, SplitAsTheUserWroteThem)
{
    const LineCase &c = GetParam();
    Parsed p = parse(c.text);
    EXPECT_EQ(p.result, c.result) << c.what;
    EXPECT_EQ(p.calls, c.calls) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, IniLines,
    testing::Values(
        LineCase{"plain key", "a=1\n", 0, {{"", "a", "1"}}},
        LineCase{"whitespace around name and value", "  key  =   value  \n", 0, {{"", "key", "value"}}},
        LineCase{"keys before any section have an empty section", "x=1\n[s]\ny=2\n", 0, {{"", "x", "1"}, {"s", "y", "2"}}},
        LineCase{"byte-order mark on line 1 is skipped", "\xEF\xBB\xBFname=A\n", 0, {{"", "name", "A"}}},
        LineCase{"byte-order mark on a later line is text", "a=1\n\xEF\xBB\xBF" "b=2\n", 0,
                 {{"", "a", "1"}, {"", "\xEF\xBB\xBF" "b", "2"}}},
        LineCase{"semicolon and hash comments", "; c\n# d\n  ;e\na=1\n", 0, {{"", "a", "1"}}},
        LineCase{"inline comment after whitespace ends the value", "a=1 ; note\n", 0, {{"", "a", "1"}}},
        LineCase{"semicolon right after text is part of the value", "a=x;y\n", 0, {{"", "a", "x;y"}}},
        LineCase{"value beginning with a semicolon keeps it", "a= ;v\n", 0, {{"", "a", ";v"}}},
        LineCase{"tab before semicolon starts a comment", "a=b\t;c\n", 0, {{"", "a", "b"}}},
        LineCase{"colon separates when there is no equals", "a: 5\n", 0, {{"", "a", "5"}}},
        LineCase{"first equals separates, colon before it is in the name", "a:b=c:d\n", 0, {{"", "a:b", "c:d"}}},
        LineCase{"spaces inside brackets stay in the section name", "[ my sec ]\nk=v\n", 0, {{" my sec ", "k", "v"}}},
        LineCase{"section name truncated to 49 characters",
                 std::string("[").append(60, 's').append("]\nk=v\n"), 0, {{std::string(49, 's'), "k", "v"}}},
        LineCase{"section without closing bracket fails, section kept", "[a]\n[b\nk=v\n", 2, {{"a", "k", "v"}}},
        LineCase{"bracket after an inline comment does not count", "[a ;x]\nk=v\n", 1, {{"", "k", "v"}}},
        LineCase{"text without separator fails, reading goes on", "junk\na=1\n", 1, {{"", "a", "1"}}},
        LineCase{"empty value", "a=\n", 0, {{"", "a", ""}}},
        LineCase{"indented line is an ordinary line", "a=1\n  b=2\n", 0, {{"", "a", "1"}, {"", "b", "2"}}},
        LineCase{"repeated keys and sections each passed", "[s]\na=1\n[s]\na=2\n", 0, {{"s", "a", "1"}, {"s", "a", "2"}}},
        LineCase{"empty file", "", 0, {}},
        LineCase{"only comments and blank lines", "\n; x\n\n   \n# y\n", 0, {}},
        LineCase{"CRLF line ends are whitespace", "a=1\r\n[s]\r\nb=2\r\n", 0, {{"", "a", "1"}, {"s", "b", "2"}}},
        LineCase{"no newline at end of file", "a=1", 0, {{"", "a", "1"}}}));

TEST(IniReader, LongLineIsReadInPiecesThatCountAsLines)
{
    // "a=" and 247 characters: the first piece holds 199 of the line, the rest
    // ("x=" and 48 more) is handed over as a line of its own, line 2.
    std::string longval = std::string(197, 'v') + "x=" + std::string(48, 'w');
    // The line is 2 + 197 + 2 + 48 = 249 characters long, and the cut falls just before "x=", so
    // that the rest parses as a key of its own instead of failing.
    Parsed p = parse("a=" + longval + "\nq\nb=2\n");
    std::vector<Call> want{{"", "a", std::string(197, 'v')}, {"", "x", std::string(48, 'w')}, {"", "b", "2"}};
    EXPECT_EQ(p.calls, want);
    EXPECT_EQ(p.result, 3);   // "q" has become line 3
}

TEST(IniReader, HandlerStopOnLineThreeEndsReadingWithResultThree)
{
    // A result of -1 stops the reading at once: c=3 has been passed, d=4 never is, and the line
    // that caused the stop is returned.
    Parsed p = parse("a=1\nb=2\nc=3\nd=4\n", {1, 1, -1});
    EXPECT_EQ(p.calls.size(), 3u);
    EXPECT_EQ(p.result, 3);
}

TEST(IniReader, StopKeepsAnEarlierErrorLine)
{
    Parsed p = parse("a=1\nb=2\nc=3\nd=4\n", {0, 1, -1});
    EXPECT_EQ(p.calls.size(), 3u);
    EXPECT_EQ(p.result, 1);
}

TEST(IniReader, FailedLinesFourAndNineGiveFourAndAllLinesArePassed)
{
    std::string text;
    // Key number i is on line i, so positions in the result list below match line numbers: the
    // zeros are the fourth and ninth entries.
    for (int i = 1; i <= 10; i++)
        text.append("k").append(std::to_string(i)).append("=").append(std::to_string(i)).append("\n");
    Parsed p = parse(text, {1, 1, 1, 0, 1, 1, 1, 1, 0, 1});
    EXPECT_EQ(p.calls.size(), 10u);
    EXPECT_EQ(p.result, 4);
}

TEST(IniReader, AnyResultOtherThanOneCountsAsError)
{
    Parsed p = parse("a=1\nb=2\n", {1, 7});
    EXPECT_EQ(p.calls.size(), 2u);
    EXPECT_EQ(p.result, 2);
}

TEST(IniReader, MissingFileGivesMinusOneWithoutCallingTheHandler)
{
    cfgtest::ScratchRoot root;
    Recorder r;
    // -1 cannot be mistaken for a failed line, since line numbers start at 1.
    EXPECT_EQ(ini_parse("nope.ini", record, &r), -1);
    EXPECT_TRUE(r.calls.empty());
}

// A handler may start reading another file: calls share no state.
int nested(void *user, const char *section, const char *name, const char *value)
{
    auto *r = static_cast<Recorder *>(user);
    r->calls.push_back({section, name, value});
    if (std::string(name) == "include") {
        // The inner file gets its own Recorder, and its calls are appended once it has been read
        // to the end. They therefore land between the include line and the outer lines after it.
        Recorder inner;
        int res = CONFIG_IniParse(value, record, &inner);
        for (auto &c : inner.calls)
            r->calls.push_back(c);
        // Turns the reader's result, where 0 is good, into a handler's result, where 1 is good, so
        // an error in the inner file marks the include line as failed.
        return res == 0 ? 1 : 0;
    }
    return 1;
}

TEST(IniReader, NestedReadsKeepTheirOwnSection)
{
    cfgtest::ScratchRoot root;
    cfgtest::write_file("inner.ini", "[in]\nx=1\n");
    cfgtest::write_file("outer.ini", "[out]\ninclude=inner.ini\ny=2\n");
    Recorder r;
    EXPECT_EQ(CONFIG_IniParse("outer.ini", nested, &r), 0);
    // y=2 is read after the inner file has switched to section "in". It must still arrive with
    // "out", which would fail if the two readings shared their section buffer.
    std::vector<Call> want{{"out", "include", "inner.ini"}, {"in", "x", "1"}, {"out", "y", "2"}};
    EXPECT_EQ(r.calls, want);
}

}  // namespace
