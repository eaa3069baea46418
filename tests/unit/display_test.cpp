// The display theme file: colours, styles, box types, flags and defaults.
#include <gtest/gtest.h>

#include <string>

#include "config/display.h"
#include "config_test_util.h"
#include "debuglog.h"
#include "gui/theme.h"
#include "misc.h"
#include "screen/lcd.h"
#include "support/gui_demo.h"

namespace {

class DisplayTheme : public ::testing::Test {
protected:
    cfgtest::ScratchRoot root;
    // Console messages from earlier tests are dropped, so console_lines() returns only what this
    // test's reading reported.
    void SetUp() override { DEBUGLOG_Clear(); }
    u8 read(const std::string &text)
    {
        // The path is relative to the scratch root. The result is 0 for an accepted file, 0xFF for
        // a missing one, and otherwise the number of the line that failed.
        cfgtest::write_file("media/config.ini", text);
        return CONFIG_ReadDisplay();
    }
};

} // namespace

TEST_F(DisplayTheme, MissingFileLeavesTheDefaults)
{
    // Filling the record with a pattern first shows that the defaults are really written, since a
    // zero could otherwise be left over.
    memset(&Display, 0x5A, sizeof(Display));
    EXPECT_EQ(0xFF, CONFIG_ReadDisplay());
    EXPECT_EQ(7, Display.font[DEFAULT_FONT].font);
    EXPECT_EQ(0xFFFF, Display.font[DEFAULT_FONT].font_color);
    EXPECT_EQ(0, Display.font[DEFAULT_FONT].fill_color);
    EXPECT_EQ(0, Display.font[BUTTON_FONT].font_color);
    EXPECT_EQ(0, Display.select_color);
    EXPECT_EQ(0, Display.bargraph.fg_color_pos);
    EXPECT_EQ(0, Display.flags);
}

struct ColorCase {
    const char *text;
    u16 expect;
};
class ThemeColors : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ThemeColors, ConvertTo565)
{
    // Red and blue keep their top five bits and green its top six, without rounding: 808080 gives
    // 0x8000 + 0x0400 + 0x0010 = 0x8410, and red 07 vanishes in 07FFFF.
    EXPECT_EQ(GetParam().expect, CONFIG_GetColor(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(DisplayTheme, ThemeColors,
                         ::testing::Values(ColorCase{"FF0000", 0xF800}, ColorCase{"00FF00", 0x07E0},
                                           ColorCase{"0000FF", 0x001F}, ColorCase{"0xffffff", 0xFFFF},
                                           ColorCase{"000000", 0x0000}, ColorCase{"808080", 0x8410},
                                           ColorCase{"07FFFF", 0x07FF}));

TEST_F(DisplayTheme, DefaultStyleFontColourIsRead)
{
    EXPECT_EQ(0, read("[font-default]\nfont_color = FF0000\n"));
    EXPECT_EQ(0xF800, Display.font[DEFAULT_FONT].font_color);
    EXPECT_EQ(7, Display.font[DEFAULT_FONT].font);
}

TEST_F(DisplayTheme, StyleSectionsSetFontColoursAndBoxTypes)
{
    // The section names differ on purpose: colon, underscore or hyphen may follow the word font,
    // and upper or lower case does not matter.
    read("[font:button]\nfont = bold\nfont_color = 00FF00\nbg_color = 0000FF\noutline_color = FF0000\n"
         "box_type = fill\n[FONT_DialogTitle]\nbox_type = outline\n[font-title]\nbox_type = center\n");
    const struct LabelDesc &b = Display.font[BUTTON_FONT];
    EXPECT_EQ(FONT_GetFromString("bold"), b.font);
    // A name that is not found gives font 0, so without this check the comparison above could pass
    // with both sides at 0.
    EXPECT_NE(0, b.font);
    EXPECT_EQ(0x07E0, b.font_color);
    EXPECT_EQ(0x001F, b.fill_color);
    EXPECT_EQ(0xF800, b.outline_color);
    EXPECT_EQ(LABEL_FILL, b.style);
    EXPECT_EQ(LABEL_BOX, Display.font[DIALOGTITLE_FONT].style);
    EXPECT_EQ(LABEL_CENTER, Display.font[TITLE_FONT].style);
}

TEST_F(DisplayTheme, UnknownBoxTypeLeavesTheStyle)
{
    // The unknown box type comes after a valid one, so the style must still be the earlier fill.
    // Neither it nor the unknown key makes the reading fail.
    EXPECT_EQ(0, read("[font-button]\nbox_type = fill\nbox_type = left\nshadow = 3\n"));
    EXPECT_EQ(LABEL_FILL, Display.font[BUTTON_FONT].style);
}

TEST_F(DisplayTheme, UnknownStyleFailsItsLineAndIsReported)
{
    EXPECT_EQ(3, read("[font-default]\n[font-sparkle]\nfont_color = FF0000\n[font-tiny]\nfont_color = 00FF00\n"));
    EXPECT_EQ(0x07E0, Display.font[TINY_FONT].font_color);
    auto lines = gui_test::console_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("Couldn't parse font: font-sparkle", lines[0]);
}

TEST_F(DisplayTheme, BargraphTransparencyLeavesTheTrimFlag)
{
    // The trim flag is set first, so a bar graph setting that overwrote the flags instead of
    // changing its own bit would lose it.
    read("[trim]\ntransparent = 1\n[bargraph]\ntransparent = 1\n");
    EXPECT_EQ(BAR_TRANSPARENT | TRIM_TRANSPARENT, Display.flags);
    read("[trim]\ntransparent = 1\n[bargraph]\ntransparent = 1\ntransparent = 0\n");
    EXPECT_EQ(TRIM_TRANSPARENT, Display.flags);
}

TEST_F(DisplayTheme, GraphForegroundColourSetsAllThreeBarColours)
{
    // The order matters: fg_color sets all three colours and fg_color_neg then replaces one. The
    // other way round, the red would win everywhere.
    read("[bargraph]\nfg_color = FF0000\nfg_color_neg = 0000FF\n[trim]\nbg_color = 00FF00\n");
    EXPECT_EQ(0xF800, Display.bargraph.fg_color_pos);
    EXPECT_EQ(0x001F, Display.bargraph.fg_color_neg);
    EXPECT_EQ(0xF800, Display.bargraph.fg_color_zero);
    EXPECT_EQ(0x07E0, Display.trim.bg_color);
}

TEST_F(DisplayTheme, WidgetSectionsFillTheirRecords)
{
    read("[general]\nline_height = 22\nbat_icon = 1\nheader_time = 1\n[select]\nwidth = 3\ncolor = FFFF00\n"
         "[keyboard]\nbg_color = 0000FF\nfg_key3 = FF0000\nfont = tiny\n[listbox]\nbg_select = 00FF00\n"
         "[scrollbar]\nfg_color = FF0000\n[xygraph]\naxis_color = 0000FF\n");
    EXPECT_EQ(22, Display.metrics.line_height);
    // The comparison is exact, so header_time must not set a flag of its own.
    EXPECT_EQ(SHOW_BAT_ICON, Display.flags);
    EXPECT_EQ(3, Display.select_width);
    EXPECT_EQ(0xFFE0, Display.select_color);
    EXPECT_EQ(0x001F, Display.keyboard.fill_color);
    EXPECT_EQ(0xF800, Display.keyboard.fg_key3);
    EXPECT_EQ(FONT_GetFromString("tiny"), Display.keyboard.font);
    EXPECT_EQ(0x07E0, Display.listbox.bg_select);
    EXPECT_EQ(0xF800, Display.scrollbar.fg_color);
    EXPECT_EQ(0x001F, Display.xygraph.axis_color);
}

TEST_F(DisplayTheme, UnknownKeysAndSectionsAreReportedAndAccepted)
{
    // The section xygraph2 shows that names are compared whole, as a match on the beginning would
    // take it for xygraph.
    EXPECT_EQ(0, read("[select]\nglow = 1\n[weather]\nsun = yes\n[xygraph2]\nbg_color = FF0000\n"));
    auto lines = gui_test::console_lines();
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("Could not handle [select] glow=1", lines[0]);
    EXPECT_EQ("Could not handle [weather] sun=yes", lines[1]);
    EXPECT_EQ("Could not handle [xygraph2] bg_color=FF0000", lines[2]);
}

TEST_F(DisplayTheme, ShippedThemeReadsCleanlyAndNamesTheShippedFonts)
{
    std::string theme = std::string(CORVANTIS_SOURCE_DIR) + "/filesystem/at9/media/config.ini";
    // The theme is copied into the scratch root because the reader looks for a relative path; the
    // quotes allow spaces in the source path.
    std::string cmd = "mkdir -p media && cp '" + theme + "' media/config.ini";
    ASSERT_EQ(0, system(cmd.c_str()));
    EXPECT_EQ(0, CONFIG_ReadDisplay());
    EXPECT_TRUE(gui_test::console_lines().empty());
    for (int i = 0; i < NUM_LABEL_STYLES; i++)
        EXPECT_NE(0, Display.font[i].font) << GUI_LabelStyleNames[i];
    // The font table may be shorter than NUM_FONTS; the first empty name ends it.
    for (int i = 0; i < NUM_FONTS && FontNames[i][0]; i++) {
        std::string font = std::string(CORVANTIS_SOURCE_DIR) + "/filesystem/at9/media/" + FontNames[i] + ".fon";
        EXPECT_TRUE(fexists(font.c_str())) << font;
    }
    // Equal colours would make positive and negative bars look the same.
    EXPECT_NE(Display.bargraph.fg_color_pos, Display.bargraph.fg_color_neg);
    EXPECT_GE(Display.select_width, 1);
}
