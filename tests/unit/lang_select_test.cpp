// The language page: "English" and the languages found in the folder
// "language", named by the first line of each file.
#include <gtest/gtest.h>

#include <strings.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "config/tx.h"
#include "pages/320x240x16/pages.h"
#include "support/page_harness.h"
#include "target.h"

using namespace page_test;

namespace {

// Opens the language page on files each test writes itself and compares the rows, the focus and
// the page stack with what those files should give. A test removes the shipped folder, starts the
// firmware, makes a fresh folder if it needs one, writes its files and only then opens the page.
// Where the row order matters but is not spelled out, it is read back with the firmware's own
// directory calls.
class LangSelect : public PageTest {
protected:
    // The shipped languages are taken away, so that each test sees only its own files.
    void remove_shipped_languages()
    {
        ASSERT_EQ(system(("rm -rf '" + dir + "/filesystem/at9/language'").c_str()), 0);
    }
    // mkdir fails on a folder that already exists, so remove_shipped_languages() has to run first.
    void make_folder() { ASSERT_EQ(mkdir((dir + "/filesystem/at9/language").c_str(), 0755), 0); }
    void open()
    {
        // The menu goes below the language page, so that leaving the page has a menu to return to.
        PAGE_PushByID(PAGEID_MENU, 0);
        PAGE_PushByID(PAGEID_LANGUAGE, 0);
        run(100);
    }
    // The texts of the list rows shown, top down.
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        // List rows are told from the page's other labels by their left edge and width alone; a
        // change to the list's layout must be followed here, or rows() comes back empty.
        for (const ScreenObject &o : objects())
            if (o.kind == "label" && o.x == 60 && o.w == 184)
                out.push_back(o.text);
        return out;
    }
    // The "lang" entries of the folder in the order the firmware lists them.
    std::vector<std::string> listed()
    {
        std::vector<std::string> out;
        // Room for an 8.3 name: 8 + 1 + 3 characters and the terminator.
        char name[13];
        if (FS_OpenDir("language")) {
            while (FS_ReadDir(name))
                if (strncasecmp(name, "lang", 4) == 0)
                    out.push_back(name);
            FS_CloseDir();
        }
        return out;
    }
};

}  // namespace

TEST_F(LangSelect, WithoutALanguageFolderOnlyEnglishAndSevenEmptyRows)
{
    remove_shipped_languages();
    start_quiet();
    open();
    EXPECT_EQ(page_line(), "page: 26 \"Select Language\" stack 0 1 26");
    EXPECT_EQ(rows(), (std::vector<std::string>{"English", "", "", "", "", "", "", ""}));
    ScreenObject english = find_object("label", "English");
    EXPECT_EQ(english.y, 40);
    EXPECT_EQ(english.h, 24);
    EXPECT_EQ(selected_text(), "English");
    press(BUT_DOWN);
    EXPECT_EQ(selected_text(), "English") << "the empty rows take no focus";
}

TEST_F(LangSelect, NamesComeFromTheFirstLineOfEachLangFile)
{
    // Covers a byte order mark with a CR LF line end, a name without a line end, and first lines
    // that give no name: one starting with a colon, an empty one and an empty file.
    const struct {
        const char *file;
        std::string contents;
        const char *name;
    } files[] = {
        {"lang.de", "Deutsch\nfoo:bar\n", "Deutsch"},
        {"LANG.FR", "\xEF\xBB\xBF" "Francais\r\nx:y\n", "Francais"},
        {"lang.it", "Italiano", "Italiano"},
        {"lang.xx", ":comment\nName\n", "Unknown"},
        {"lang.yy", "\n", "Unknown"},
        {"lang.zz", "", "Unknown"},
    };
    remove_shipped_languages();
    start_quiet();
    make_folder();
    for (const auto &f : files)
        write_file(std::string("language/") + f.file, f.contents);
    write_file("language/readme.txt", "Not a language\n");

    open();
    std::vector<std::string> expect = {"English"};
    for (const std::string &name : listed()) {
        for (const auto &f : files)
            if (name == f.file)
                expect.push_back(f.name);
    }
    // English and the six files fill seven of the eight rows, which leaves one empty.
    expect.push_back("");
    ASSERT_EQ(expect.size(), 8u);
    EXPECT_EQ(rows(), expect);
}

TEST_F(LangSelect, TheCurrentLanguageIsSelectedAndReleasingARowGoesBack)
{
    remove_shipped_languages();
    start_quiet();
    make_folder();
    write_file("language/lang1.txt", "One\n");
    write_file("language/lang2.txt", "Two\n");
    // Languages count from 1 in listing order, 0 being English, so 2 means order[1].
    Transmitter.language = 2;
    open();
    const std::vector<std::string> order = listed();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(selected_text(), order[1] == "lang1.txt" ? "One" : "Two");

    press(BUT_UP);
    press(BUT_UP);
    EXPECT_EQ(selected_text(), "English");
    button_down(BUT_ENTER);
    EXPECT_EQ(PAGE_GetID(), PAGEID_LANGUAGE) << "the release acts";
    button_up(BUT_ENTER);
    EXPECT_EQ(page_line(), "page: 1 \"Main menu\" stack 0 1");

    // A touch on a row acts the same way.
    PAGE_PushByID(PAGEID_LANGUAGE, 0);
    run(100);
    // y = 74 falls in the second row (64 to 87), the first one below English.
    touch(100, 40 + 24 + 10);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MENU);
    // Rows without a language take no touch.
    PAGE_PushByID(PAGEID_LANGUAGE, 0);
    run(100);
    // y = 170 falls in the sixth row (160 to 183), while only three rows have a language.
    touch(100, 40 + 24 * 5 + 10);
    EXPECT_EQ(PAGE_GetID(), PAGEID_LANGUAGE);
}

TEST_F(LangSelect, LooksAsThePilotExpectsWithTwoLanguages)
{
    remove_shipped_languages();
    start_quiet();
    make_folder();
    // The literal is split because a hex escape takes in all hex digits after it, and the E of
    // Espanol is one.
    write_file("language/lang_b.txt", "\xEF\xBB\xBF" "Espanol\n");
    write_file("language/lang_a.txt", "Deutsch\n");
    Transmitter.language = 1;
    open();
    EXPECT_EQ(rows(), (std::vector<std::string>{"English", "Deutsch", "Espanol", "", "", "", "", ""}));
    expect_golden("lang_select_two_languages");
}
