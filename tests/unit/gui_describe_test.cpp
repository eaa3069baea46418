// Describing the screen: the walk over the drawn objects, and each widget
// kind's name, text, flags and area as the headless objects listing shows them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/bargraph.h"
#include "gui/button.h"
#include "gui/dialog.h"
#include "gui/gui_private.h"
#include "gui/image.h"
#include "gui/keyboard.h"
#include "gui/label.h"
#include "gui/rect.h"
#include "gui/scrollable.h"
#include "gui/textselect.h"
#include "gui/xygraph.h"
#include "support/gui_demo.h"

using namespace gui_test;

namespace {

// One line per drawn object: kind, box, flags and text, the way the
// objects listing prints them (without its escaping).
std::string describe(guiObject_t *obj)
{
    char text[64];
    GUI_ObjectText(obj, text, sizeof(text));
    const struct guiBox b = GUI_ObjectArea(obj);
    const u8 f = GUI_ObjectFlags(obj);
    char flags[32] = "";
    // Names are joined in this fixed order, so expected strings must use it too. All three
    // together, "selected,disabled,modal", take 23 characters and fit the 32 byte buffer.
    for (auto [bit, name] : {std::pair{GUI_OBJ_SELECTED, "selected"}, std::pair{GUI_OBJ_DISABLED, "disabled"},
                             std::pair{GUI_OBJ_MODAL, "modal"}}) {
        if (f & bit) {
            if (flags[0])
                strcat(flags, ",");
            strcat(flags, name);
        }
    }
    char line[128];
    // A lone "-" holds the flags column when no bit is set, so each line keeps the same number of
    // columns before the quoted text.
    snprintf(line, sizeof(line), "%s %d %d %d %d %s \"%s\"", GUI_ObjectKind(obj), b.x, b.y, b.width, b.height,
             flags[0] ? flags : "-", text);
    return line;
}

std::vector<std::string> screen()
{
    std::vector<std::string> lines;
    // The lambda captures nothing, so it can be passed as a plain function pointer; the vector
    // reaches it through the data argument instead.
    GUI_WalkObjects([](guiObject_t *obj, void *data) { ((std::vector<std::string> *)data)->push_back(describe(obj)); },
                    &lines);
    return lines;
}

// State behind the callbacks, reached through their data pointer. It must outlive the widgets that
// use it, and text is the buffer whose address channel_text returns.
struct Values {
    int channel = 42;
    s32 bar = 1234;
    char text[16];
};

const char *model_name(guiObject_t *, const void *)
{
    return "Model 1";
}
const char *save_text(guiObject_t *, const void *)
{
    return "Save";
}
// Steps the channel by dir before formatting it, so a call with dir 0 only reads: channel 42 gives
// "Ch42" and stays 42.
const char *channel_text(guiObject_t *, int dir, void *data)
{
    Values *v = (Values *)data;
    v->channel += dir;
    snprintf(v->text, sizeof(v->text), "Ch%d", v->channel);
    return v->text;
}
s32 bar_value(void *data)
{
    return ((Values *)data)->bar;
}
s32 flat(s32, void *)
{
    return 0;
}
// Builds one visible row: relrow picks the label to reuse, absrow picks the name, which must stay
// below 5. The y passed in counts from the top of the list, which is why both lists below report
// their first row at y 0.
void row(int absrow, int relrow, int y, void *data)
{
    static const char *const names[] = {"Row 0", "Row 1", "Row 2", "Row 3", "Row 4"};
    GUI_CreateLabelBox(&((guiLabel_t *)data)[relrow], 10, (u16)y, 100, 20, &Display.font[DEFAULT_FONT], nullptr,
                       nullptr, names[absrow]);
}

class GuiDescribe : public GuiTest {};

} // namespace

TEST_F(GuiDescribe, WalkListsEveryDrawnObjectInListOrderWithItsKindBoxAndText)
{
    Values v;
    guiLabel_t title, plain, hidden;
    guiButton_t save, icon;
    guiImage_t image;
    guiRect_t rect;
    guiTextSelect_t select;
    guiBarGraph_t bar, clipped;
    guiXYGraph_t xy;
    struct LabelDesc desc = Display.font[DEFAULT_FONT];
    GUI_CreateLabelBox(&title, 0, 0, 320, 24, &desc, model_name, nullptr, nullptr);
    // Width and height of 0 are reported as they were given; the listing does not measure the
    // text.
    GUI_CreateLabelBox(&plain, 4, 30, 0, 0, &desc, nullptr, nullptr, "Throttle");
    GUI_CreateLabelBox(&hidden, 4, 50, 80, 16, &desc, nullptr, nullptr, "Hidden");
    // The object stays in the list but the walk passes over it, so the expected lines hold no
    // "Hidden".
    GUI_SetHidden(&hidden.header, 1);
    GUI_CreateButton(&save, 200, 30, BUTTON_96, save_text, 0, nullptr, nullptr);
    GUI_CreateIcon(&icon, 300, 30, &image_map[FILE_ARROW_16_UP], nullptr, nullptr);
    // The x offset of 32 shows up in the text as "@32" after the file name, which tells apart
    // pictures cut from one image file.
    GUI_CreateImageOffset(&image, 10, 60, 16, 16, 32, 0, "media/arrows16.pbm", nullptr, nullptr);
    GUI_CreateRect(&rect, 40, 60, 20, 20, &desc);
    GUI_CreateTextSelect(&select, 70, 60, TEXTSELECT_128, nullptr, channel_text, &v);
    GUI_CreateBarGraph(&bar, 10, 90, 100, 10, -10000, 10000, BAR_HORIZONTAL, bar_value, &v);
    // Reads the same 1234 as the bar above, but its range ends at 1000, so the two lines show the
    // plain and the clamped value.
    GUI_CreateBarGraph(&clipped, 10, 110, 100, 10, -1000, 1000, BAR_HORIZONTAL, bar_value, &v);
    GUI_CreateXYGraph(&xy, 200, 100, 100, 100, -100, -100, 100, 100, 0, 0, flat, nullptr, nullptr, nullptr);

    const std::vector<std::string> expect = {
        "label 0 0 320 24 - \"Model 1\"",
        "label 4 30 0 0 - \"Throttle\"",
        "button 200 30 96 24 - \"Save\"",
        "button 300 30 16 16 - \"\"",
        "image 10 60 16 16 - \"media/arrows16.pbm@32\"",
        "rect 40 60 20 20 - \"\"",
        "textselect 70 60 128 16 - \"Ch42\"",
        "bargraph 10 90 100 10 - \"1234\"",
        "bargraph 10 110 100 10 - \"1000\"",    // the value as drawn: clamped to the range
        "xygraph 200 100 100 100 - \"\"",
    };
    EXPECT_EQ(expect, screen());
    EXPECT_EQ(42, v.channel);                   // asking for the text does not step the value

    // Texts are what the objects show now, not at the last drawing.
    v.bar = -250;
    // Unhiding puts the label back at its creation place, index 2, not at the end. The ten lines
    // become eleven and the first bar graph moves from index 7 to 8. There is no refresh in
    // between, so "-250" can only come from asking the callback again.
    GUI_SetHidden(&hidden.header, 0);
    const std::vector<std::string> lines = screen();
    // Stops the test here on a wrong count, since the lines below index into the vector.
    ASSERT_EQ(11u, lines.size());
    EXPECT_EQ("label 4 50 80 16 - \"Hidden\"", lines[2]);
    EXPECT_EQ("bargraph 10 90 100 10 - \"-250\"", lines[8]);
}

TEST_F(GuiDescribe, ListRowsFollowTheListAndItsScrollbarFollowsThemWhenShown)
{
    guiScrollable_t fits, scrolls;
    guiLabel_t rows_a[5], rows_b[5];
    // Two rows of 20 need 40 of the 100 pixels, so everything fits. The next list has five rows,
    // 100 pixels in a height of 60, so three rows are made and the scrollbar appears. In both, 16
    // of the 136 pixels of width are kept for the scrollbar, leaving 120.
    GUI_CreateScrollable(&fits, 0, 0, 136, 100, 20, 2, row, nullptr, nullptr, rows_a);
    GUI_CreateScrollable(&scrolls, 160, 0, 136, 60, 20, 5, row, nullptr, nullptr, rows_b);
    const std::vector<std::string> expect = {
        "scrollable 0 0 120 100 - \"\"",
        "label 10 0 100 20 - \"Row 0\"",
        "label 10 20 100 20 - \"Row 1\"",
        // the first list's scrollbar is hidden: all its rows fit
        "scrollable 160 0 120 60 selected \"\"",  // plain rows: the last list made takes the focus
        "label 10 0 100 20 - \"Row 0\"",
        "label 10 20 100 20 - \"Row 1\"",
        "label 10 40 100 20 - \"Row 2\"",
        "scrollbar 280 0 16 60 - \"\"",
    };
    EXPECT_EQ(expect, screen());
}

TEST_F(GuiDescribe, DialogShowsItsTitleAsModalWithItsButtonsAfterIt)
{
    guiLabel_t behind;
    guiDialog_t dialog;
    GUI_CreateLabelBox(&behind, 4, 4, 100, 20, &Display.font[DEFAULT_FONT], nullptr, nullptr, "Page");
    // The expected button boxes follow from the dialog's: two 96 wide buttons with a gap of 2 take
    // 194 of the 200 pixels, leaving 3 on each side, so they start at 63 and 161. Their bottom
    // edge, 153 + 24 = 177, is also 3 above the dialog's. Cancel starts with the focus.
    GUI_CreateDialog(&dialog, 60, 60, 200, 120, "Confirm", nullptr, nullptr, dtOkCancel, (void *)"Delete model?");
    const std::vector<std::string> expect = {
        "label 4 4 100 20 - \"Page\"",           // a dialog leaves the page visible around it
        "dialog 60 60 200 120 modal \"Confirm\"",
        "button 63 153 96 24 - \"Ok\"",
        "button 161 153 96 24 selected \"Cancel\"",
    };
    EXPECT_EQ(expect, screen());
}

TEST_F(GuiDescribe, KeyboardCoversThePageAndShowsTheTextBeingEdited)
{
    guiLabel_t behind;
    guiKeyboard_t kb;
    char text[16] = "Heli";
    s32 result = 0;
    GUI_CreateLabelBox(&behind, 4, 4, 100, 20, &Display.font[DEFAULT_FONT], nullptr, nullptr, "Page");
    // The limit of 10 characters stays within the 16 byte array, which the keyboard test needs
    // because a key is typed below.
    GUI_CreateKeyboard(&kb, KEYBOARD_ALPHA, text, 10, nullptr, &result);
    // The page's label is gone from the listing, unlike under a dialog, because the keyboard takes
    // the whole 320 x 240 screen.
    EXPECT_EQ(std::vector<std::string>({"keyboard 0 0 320 240 modal \"Heli\""}), screen());
    tap(ENTER);                                 // types the highlighted Q
    EXPECT_EQ(std::vector<std::string>({"keyboard 0 0 320 240 modal \"Heliq\""}), screen());
}

TEST_F(GuiDescribe, FlagsShowTheFocusAndDisabledSelectors)
{
    Values v;
    guiTextSelect_t a, b;
    GUI_CreateTextSelect(&a, 10, 10, TEXTSELECT_128, nullptr, channel_text, &v);
    GUI_CreateTextSelect(&b, 10, 30, TEXTSELECT_128, nullptr, channel_text, &v);
    GUI_TextSelectEnable(&a, 0);
    // Selecting a selector that is already disabled still gives it the focus, so the two flags are
    // independent and can be set together.
    GUI_SetSelected(&a.header);
    EXPECT_EQ(GUI_OBJ_SELECTED | GUI_OBJ_DISABLED, GUI_ObjectFlags(&a.header));
    EXPECT_EQ(0, GUI_ObjectFlags(&b.header));
    GUI_TextSelectEnable(&a, 1);
    // There is one focus: selecting b takes the flag from a without a call to deselect it.
    GUI_SetSelected(&b.header);
    EXPECT_EQ(0, GUI_ObjectFlags(&a.header));
    EXPECT_EQ(GUI_OBJ_SELECTED, GUI_ObjectFlags(&b.header));
}

TEST_F(GuiDescribe, TextIsCutToTheCallersBuffer)
{
    guiLabel_t label;
    guiImage_t image;
    GUI_CreateLabelBox(&label, 0, 0, 100, 20, &Display.font[DEFAULT_FONT], model_name, nullptr, nullptr);
    GUI_CreateImageOffset(&image, 10, 60, 16, 16, 32, 0, "media/arrows16.pbm", nullptr, nullptr);
    char buf[8];
    memset(buf, 'x', sizeof(buf));
    // The size counts the terminator, so 4 leaves room for three characters, "Mod". The 'x' fill
    // shows that the byte just past the given size, buf[4], is left alone.
    GUI_ObjectText(&label.header, buf, 4);
    EXPECT_STREQ("Mod", buf);
    EXPECT_EQ('x', buf[4]);
    // The same cut applies to text that is put together from the file name and offset: 6 bytes
    // hold "media" and its terminator.
    GUI_ObjectText(&image.header, buf, 6);
    EXPECT_STREQ("media", buf);
    GUI_ObjectText(&label.header, buf, 0);      // no room: nothing written
    EXPECT_STREQ("media", buf);
}

TEST_F(GuiDescribe, ObjectsWithoutAWidgetAreUnknownAndShowNothing)
{
    guiLabel_t label;
    GUI_CreateLabelBox(&label, 0, 0, 100, 20, &Display.font[DEFAULT_FONT], nullptr, nullptr, "Text");
    // Only the type is changed after creation, so the box is still reported while the kind becomes
    // "unknown" and the label's "Text" is no longer shown.
    label.header.Type = CheckBox;
    EXPECT_EQ(std::vector<std::string>({"unknown 0 0 100 20 - \"\""}), screen());
}
