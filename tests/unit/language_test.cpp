// The interface language: translation files read once into the table, the
// one translation call, its switch for file writing, and what a bad, short
// or missing file leaves: an interface that works in English.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "config/language.h"
#include "config/tx.h"
#include "pages/320x240x16/advanced/mixer_page.h"
#include "pages/320x240x16/pages.h"
#include "support/page_harness.h"

using namespace page_test;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Loads translation files into the language table and checks the texts that come back, the console
// lines about refused entries and the pages drawn. Most tests write a single langtest.txt, which
// is language 1 because it is alone in the folder, start the firmware and load it through
// load_first(). Loading language 0 goes back to English. TearDown does that and turns translation
// on again before the page harness ends, so that neither a loaded table nor a switched-off
// translation reaches the next test.
class Language : public PageTest {
protected:
    // Only the test's own file in "language/" (the shipped ones removed); then power on.
    void start_with(const std::string &contents)
    {
        ASSERT_EQ(system(("rm -rf '" + dir + "/filesystem/at9/language' && mkdir '" + dir +
                          "/filesystem/at9/language'").c_str()),
                  0);
        // The file is in place before the firmware starts, but nothing is translated until a test
        // loads language 1.
        write_file("language/langtest.txt", contents);
        start_quiet();
    }
    // Loads language 1 and returns what the console said meanwhile.
    std::string load_first()
    {
        // Only the load is captured, so an empty result means the loader had no complaint.
        // GoogleTest allows one stdout capture at a time, so callers must not have one open.
        CaptureStdout();
        CONFIG_ReadLang(1);
        return GetCapturedStdout();
    }
    void TearDown() override
    {
        CONFIG_ReadLang(0);
        CONFIG_EnableLanguage(1);
        PageTest::TearDown();
    }
};

}  // namespace

TEST_F(Language, EntriesTranslateTheirTextsAndTheRestStaysEnglish)
{
    // After the name line, ":" gives an English text and the "=" line after it the translation;
    // "#" lines and blank lines are passed over. The file holds a backslash and an n, which the
    // loader turns into a real line break, so the lookup below uses "\n" itself.
    start_with("Testisch\n# a comment\n\n:Model menu\n=Modellmenue\n:Mode %d\n=Modus %d\n:Line\\nbreak\n=Zeile\\nUmbruch\n");
    EXPECT_EQ(load_first(), "");
    EXPECT_EQ(Transmitter.language, 1);
    EXPECT_STREQ(CONFIG_LanguageName(), "Testisch");
    EXPECT_STREQ(_tr("Model menu"), "Modellmenue");
    EXPECT_STREQ(_tr("Mode %d"), "Modus %d");
    EXPECT_STREQ(_tr("Line\nbreak"), "Zeile\nUmbruch");
    EXPECT_STREQ(_tr("Transmitter menu"), "Transmitter menu") << "no entry: English";
    CONFIG_ReadLang(0);
    EXPECT_EQ(Transmitter.language, 0);
    EXPECT_STREQ(CONFIG_LanguageName(), "English");
    EXPECT_STREQ(_tr("Model menu"), "Model menu");
}

TEST_F(Language, SwitchingTranslationOffGivesTheBuiltInTextsUntilItIsOnAgain)
{
    start_with("Testisch\n:Model menu\n=Modellmenue\n");
    load_first();
    // The switch leaves the loaded table alone: turning it on again brings the translation back
    // without another read of the file.
    CONFIG_EnableLanguage(0);
    EXPECT_STREQ(_tr("Model menu"), "Model menu");
    CONFIG_EnableLanguage(1);
    EXPECT_STREQ(_tr("Model menu"), "Modellmenue");
}

TEST_F(Language, BadLinesAreNamedWithTheirNumberAndSkippedWithoutLosingTheOthers)
{
    // Each case puts its fault next to a good "Model menu" entry, to show that reading goes on
    // after a refused line.
    const struct {
        std::string lines;      // after the name line (line 1), from line 2
        // A refused ":" line gives two messages, since the "=" line after it then has no text to
        // belong to. For a repeated text the first translation stays: "Modellmenue", not
        // "Zweites".
        std::string console;
    } cases[] = {
        {"just text\n:Model menu\n=Modellmenue\n", "language/langtest.txt: line 2: not a text, a translation or a comment\n"},
        {"=orphan\n:Model menu\n=Modellmenue\n", "language/langtest.txt: line 2: translation without a text\n"},
        {":Mode %d\n=Modus\n:Model menu\n=Modellmenue\n",
         "language/langtest.txt: line 3: format characters differ from the English text\n"},
        {":Mode %d\n=Modus %s\n:Model menu\n=Modellmenue\n",
         "language/langtest.txt: line 3: format characters differ from the English text\n"},
        {":Timers\n:Model menu\n=Modellmenue\n", "language/langtest.txt: line 2: text without a translation\n"},
        {":Bad \\q escape\n=x\n:Model menu\n=Modellmenue\n",
         "language/langtest.txt: line 2: bad escape\nlanguage/langtest.txt: line 3: translation without a text\n"},
        {":Model menu\n=Modellmenue\n:Model menu\n=Zweites\n",
         "language/langtest.txt: line 5: second translation of the same text\n"},
        {std::string(":") + std::string(600, 'x') + "\n=y\n:Model menu\n=Modellmenue\n",
         "language/langtest.txt: line 2: line too long\nlanguage/langtest.txt: line 3: translation without a text\n"},
    };
    start_with("Testisch\n");
    for (const auto &c : cases) {
        // Cut to 40 characters so that the case with 600 x's does not flood a failure message.
        SCOPED_TRACE(c.lines.substr(0, 40));
        write_file("language/langtest.txt", "Testisch\n" + c.lines);
        EXPECT_EQ(load_first(), c.console);
        EXPECT_EQ(Transmitter.language, 1);
        EXPECT_STREQ(_tr("Model menu"), "Modellmenue") << "the good entry after the bad line is kept";
        EXPECT_STREQ(_tr("Mode %d"), "Mode %d") << "a refused translation leaves English";
        // Back to English, so that the next case has to set the language to 1 by its own load.
        CONFIG_ReadLang(0);
    }
}

TEST_F(Language, ANameOnlyFileABrokenFileAndAMissingFileLeaveTheInterfaceInEnglish)
{
    // A file with only its name: chosen, nothing translated.
    start_with("Nurname");
    EXPECT_EQ(load_first(), "");
    EXPECT_EQ(Transmitter.language, 1);
    EXPECT_STREQ(CONFIG_LanguageName(), "Nurname");
    PAGE_PushByID(PAGEID_MENU, 0);
    run(100);
    EXPECT_TRUE(has_object("button", "Model menu"));

    // A file of nothing but bad lines: every line named, English shown.
    CONFIG_ReadLang(0);
    // The menu page opened above is still showing, so the button check below looks at a page that
    // has lived through both loads.
    write_file("language/langtest.txt", "Kaputt\nxx\nyy\n");
    EXPECT_EQ(load_first(), "language/langtest.txt: line 2: not a text, a translation or a comment\n"
                            "language/langtest.txt: line 3: not a text, a translation or a comment\n");
    run(100);
    EXPECT_TRUE(has_object("button", "Model menu"));

    // tx.ini names a language whose file is gone: English, and the choice falls back to it.
    CaptureStdout();
    // The folder holds one file, so index 4 finds none; the load must also set the stored choice
    // back to 0.
    CONFIG_ReadLang(4);
    EXPECT_EQ(GetCapturedStdout(), "No language file 4\n");
    EXPECT_EQ(Transmitter.language, 0);
    EXPECT_STREQ(CONFIG_LanguageName(), "English");
    run(100);
    EXPECT_TRUE(has_object("button", "Model menu"));
    EXPECT_STREQ(_tr("Model menu"), "Model menu");
}

TEST_F(Language, AByteOrderMarkAndWindowsLineEndsAreRead)
{
    // A mark left in place would become part of the name, and a carriage return left on the ":"
    // line would keep "Model menu" from matching.
    start_with("\xEF\xBB\xBF" "Testisch\r\n:Model menu\r\n=Modellmenue\r\n");
    EXPECT_EQ(load_first(), "");
    EXPECT_STREQ(CONFIG_LanguageName(), "Testisch");
    EXPECT_STREQ(_tr("Model menu"), "Modellmenue");
}

TEST_F(Language, LoadingRebuildsThePageShownAtOnce)
{
    start_with("Testisch\n:Model menu\n=Modellmenue\n:Main menu\n=Hauptmenue\n");
    PAGE_PushByID(PAGEID_MENU, 0);
    run(100);
    EXPECT_TRUE(has_object("button", "Model menu"));
    // No run() stands between the load and the checks, so the page has to be rebuilt inside the
    // load itself.
    load_first();
    EXPECT_TRUE(has_object("button", "Modellmenue")) << "without any page change";
    EXPECT_TRUE(has_object("label", "Hauptmenue"));
    EXPECT_EQ(page_line(), "page: 1 \"Main menu\" stack 0 1") << "page names for files and scripts stay English";
}

TEST_F(Language, TheLanguageRowOfTheSettingsPageOpensTheLanguagePageAndShowsTheChoice)
{
    start_with("Testisch\n:Language\n=Sprache\n");
    PAGE_PushByID(PAGEID_TXCFG, 0);
    run(100);
    EXPECT_TRUE(has_object("button", "English"));
    // Two presses bring the focus to the language button; a row added above it would change this
    // count.
    press(BUT_DOWN);
    press(BUT_DOWN);
    press(BUT_ENTER);
    run(100);
    EXPECT_EQ(page_line(), "page: 26 \"Select Language\" stack 0 14 26");
    // The list opens on English, the current language, so one step down reaches Testisch.
    // Releasing ENTER chooses it and returns to the settings page.
    press(BUT_DOWN);
    press(BUT_ENTER);
    run(100);
    EXPECT_EQ(page_line(), "page: 14 \"Transmitter config\" stack 0 14");
    EXPECT_TRUE(has_object("label", "Sprache"));
    EXPECT_TRUE(has_object("button", "Testisch"));
    EXPECT_EQ(Transmitter.language, 1);
}

TEST_F(Language, ALoadedLanguageTakesLessThan64KB)
{
    // Puts the size into the test report as well. This test loads no file; the test with the
    // oversized file checks the same bound after a load.
    RecordProperty("language_table_bytes", (int)CONFIG_LanguageMemory());
    EXPECT_LT(CONFIG_LanguageMemory(), 64u * 1024u);
}

TEST_F(Language, EveryShippedLanguageLoadsWithoutAComplaint)
{
    start_quiet();
    // The shipped folder is left in place here. The bound is the number of shipped files, so a new
    // language needs it raised to be covered.
    for (u32 idx = 1; idx <= 6; idx++) {
        SCOPED_TRACE(idx);
        CaptureStdout();
        CONFIG_ReadLang(idx);
        EXPECT_EQ(GetCapturedStdout(), "");
        EXPECT_EQ(Transmitter.language, idx);
        EXPECT_STRNE(_tr("Model menu"), "Model menu");
    }
}

// The main menu, the model setup page and the mixer template editor in German
// and Czech, as a pilot sees them (looked at for glyphs and fit).
TEST_F(Language, GermanAndCzechPagesLookAsDrawn)
{
    start_quiet();
    const struct {
        u32 idx;                // in the order the folder lists the shipped files
        const char *name;
        const char *tag;
    } languages[] = {{1, "Čeština", "cs"}, {2, "Deutsch", "de"}};
    for (const auto &l : languages) {
        SCOPED_TRACE(l.tag);
        CONFIG_ReadLang(l.idx);
        // Stops here if a new shipped file has shifted the indexes, before pictures of the wrong
        // language are compared.
        ASSERT_STREQ(CONFIG_LanguageName(), l.name);
        // Each language starts from the main page, so both go through the same page stack.
        PAGE_ChangeByID(PAGEID_MAIN, 0);
        PAGE_PushByID(PAGEID_MENU, 0);
        run(200);
        expect_golden(std::string("lang_") + l.tag + "_main_menu");
        PAGE_PushByID(PAGEID_MODEL, 0);
        run(200);
        expect_golden(std::string("lang_") + l.tag + "_model_setup");
        PAGE_Pop();
        PAGE_PushByID(PAGEID_MIXER, 0);
        run(100);
        // The pictures need the template editor itself, so the page ID is checked before the
        // comparison.
        MIXPAGE_EditTemplate(1);
        run(200);
        ASSERT_EQ(PAGE_GetID(), PAGEID_MIXTEMPL);
        expect_golden(std::string("lang_") + l.tag + "_mixer_template");
        // Three pops take down the template editor, the mixer page and the menu.
        PAGE_Pop();
        PAGE_Pop();
        PAGE_Pop();
        run(100);
    }
}

// A file larger than the table: what fits is kept, the rest is named and left in English.
TEST_F(Language, AFileTooLargeForTheTableKeepsWhatFitsAndNamesTheRest)
{
    std::string file = "Gross\n:Model menu\n=Modellmenue\n";
    // The number at the end keeps the texts distinct, so none is refused as a second translation.
    // Each side adds up to 10 * 61 + 90 * 62 + 200 * 63 = 18790 characters, 37580 for both, which
    // must be more than the table takes.
    for (int i = 0; i < 300; i++) {
        const std::string n = std::to_string(i);
        file += ":" + std::string(60, 'e') + n + "\n=" + std::string(60, 't') + n + "\n";
    }
    start_with(file);
    const std::string console = load_first();
    // Only the form of the message is checked, not the line number, which depends on the size of
    // the table.
    EXPECT_NE(console.find("language/langtest.txt: line "), std::string::npos);
    EXPECT_NE(console.find(": too much text\n"), std::string::npos);
    EXPECT_STREQ(_tr("Model menu"), "Modellmenue");
    // The first and the last generated entry are looked up, so the exact point where the table
    // fills up stays open.
    EXPECT_STREQ(_tr((std::string(60, 'e') + "0").c_str()), (std::string(60, 't') + "0").c_str());
    const std::string last = std::string(60, 'e') + "299";
    EXPECT_STREQ(_tr(last.c_str()), last.c_str()) << "past the table's end: English";
    EXPECT_LT(CONFIG_LanguageMemory(), 64u * 1024u);
}
