// Robustness: thousands of corrupted variants of the fixture and shipped files
// go through the readers (model, transmitter and hardware, theme, sound,
// layout, picture and font). Nothing may crash or touch memory outside a
// buffer (the sanitizer build checks that), every stored value stays inside
// the range its field stands for, writing what was read is stable, a name
// that becomes a path never leads out of its folder, and a picture or a text
// draws only inside the box it is measured to take.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/display.h"
#include "config/model.h"
#include "config/tx.h"
#include "config_test_util.h"
#include "gui/theme.h"
#include "misc.h"
#include "music.h"
#include "music_private.h"
#include "screen/lcd.h"
#include "screen_test_util.h"

namespace {

namespace fs = std::filesystem;
using cfgtest::console_of;
using cfgtest::read_file;
using cfgtest::write_file;

// Small deterministic generator so every run feeds the same variants.
struct Lcg {
    u32 s;
    u32 next() { return s = s * 1664525u + 1013904223u; }
    // The low eight bits are dropped because they repeat with very short periods in a generator of
    // this kind. The result lies in 0..n-1; n must not be zero, so callers handle empty strings
    // themselves.
    u32 below(u32 n) { return (next() >> 8) % n; }
};

// Ini syntax, section and key names, path parts, a UTF-8 byte order mark, a lone 0xff byte, and
// numbers that do not fit 32 bits: -2147483649 is one below the smallest s32.
const char *const FRAGMENTS[] = {"[", "]", "=", ":", ";", " ;", "#", "\n", "!", ",", "-", "..", "/", "\\",
                                 "[mixer]\n", "[channel", "[trim0]\n", "[gui-320x240]\n", "src=", "points=",
                                 "Toggle=", "Small-box=1,2,", "quickpage", "map", "99999999999", "-2147483649",
                                 "\xEF\xBB\xBF", "\xff", "\t", "[virtchan1]\nname=", "icon=", "none", "SW A"};

// Applies one to six edits in a row, each working on the result of the one before. Every draw
// moves the generator on, so adding, removing or reordering draws changes all later variants and
// what a reported variant number refers to.
std::string mutate(const std::string &in, Lcg &rng)
{
    std::string s = in;
    int edits = 1 + (int)rng.below(6);
    for (int k = 0; k < edits; k++) {
        // Drawn anew for each edit because the length changes. On an empty text pos is 0, which
        // insert, substr and resize still accept; the edits that need an existing byte check for
        // empty first.
        size_t pos = s.empty() ? 0 : rng.below((u32)s.size());
        switch (rng.below(7)) {
        case 0:   // flip a byte
            if (!s.empty())
                s[pos] = (char)rng.below(256);
            break;
        case 1:   // delete a run
            if (!s.empty())
                s.erase(pos, 1 + rng.below(20));
            break;
        case 2:   // insert a fragment that means something to the readers
            s.insert(pos, FRAGMENTS[rng.below((u32)array_size(FRAGMENTS))]);
            break;
        case 3: {   // duplicate a run elsewhere
            size_t len = 1 + rng.below(80);
            // The run is copied before the insert, and substr shortens it at the end of the text.
            // On an empty text the piece is empty and nothing changes.
            std::string piece = s.substr(pos, len);
            s.insert(s.empty() ? 0 : rng.below((u32)s.size()), piece);
            break;
        }
        case 4:   // an over-long line
            s.insert(pos, std::string(150 + rng.below(300), (char)('a' + rng.below(26))));
            break;
        case 5:   // cut the file short
            // pos is below the size of a non-empty text, so this always shortens it. A pos of 0
            // leaves an empty file, which later edits can fill again.
            s.resize(pos);
            break;
        default:   // swap a digit run for a big number
            // The number goes in at pos and nothing is removed. The cast makes about half of them
            // negative, and one that lands beside digits joins them into a longer number.
            s.insert(pos, std::to_string((s32)rng.next()));
            break;
        }
    }
    return s;
}

// Looks at len bytes at most, so a field without a terminator is noticed without reading past its
// end.
bool terminated(const char *buf, size_t len) { return memchr(buf, '\0', len) != nullptr; }

// Every field the reader fills keeps to the values its meaning allows.
void expect_model_in_range(const std::string &variant)
{
    // The values checked are those of the global record the last read filled; variant only labels
    // failures. EXPECT is used throughout, so one bad record reports all of its bad fields.
    const struct Model &m = Model;
    SCOPED_TRACE(variant.substr(0, 400));
    EXPECT_TRUE(terminated(m.name, sizeof(m.name)));
    EXPECT_TRUE(terminated(m.icon, sizeof(m.icon)));
    for (auto &v : m.virtname)
        EXPECT_TRUE(terminated(v, sizeof(v)));
    // The casts to u32 turn a negative value into a huge one, so one upper bound covers both ends
    // of the range.
    EXPECT_LE((u32)m.type, (u32)MODELTYPE_MULTI);
    EXPECT_LT((u32)m.protocol, (u32)PROTOCOL_COUNT);
    EXPECT_LT((u32)m.tx_power, (u32)TXPOWER_LAST);
    EXPECT_LT((u32)m.swash_type, (u32)SWASH_TYPE_LAST);
    EXPECT_LE(m.swash_invert, 7);
    EXPECT_TRUE(m.mixer_mode == MIXER_ADVANCED || m.mixer_mode == MIXER_STANDARD);
    for (u8 t : m.templates)
        EXPECT_LE(t, MIXERTEMPLATE_CYC3);
    for (u8 s : m.safety)
        EXPECT_LE(s, SAFE_MAX);
    for (const auto &mix : m.mixers) {
        // A mixer whose low seven source bits are zero counts as unused, and its other fields are
        // not range checked. Bit 7 is not part of the source number: 0x85 is checked as source 5.
        if (!(mix.src & 0x7f))
            continue;
        EXPECT_LT(mix.src & 0x7f, NUM_SOURCES);
        EXPECT_LT(mix.dest, NUM_CHANNELS);
        EXPECT_LT(mix.sw & 0x7f, NUM_SOURCES);
        EXPECT_LT(mix.flags & 0x0f, MUX_LAST);
        EXPECT_LE(mix.curve.type & 0x7f, (u32)CURVE_13POINT);
        // Nothing may be set above the low byte. A type of 0x101 would pass the masked check above
        // as 1.
        EXPECT_EQ(mix.curve.type & ~0xffu, 0u);
        // An s8 cannot exceed 127, so only -128 can fail here, the one value whose negation does
        // not fit an s8.
        for (s8 p : mix.curve.points)
            EXPECT_GE(p, -127);
    }
    for (const auto &l : m.limits)
        EXPECT_LT(l.safetysw & 0x7f, NUM_SOURCES);
    for (const auto &t : m.trims) {
        EXPECT_LT(t.src & 0x7f, NUM_SOURCES);
        EXPECT_LE(t.pos, 14);
        EXPECT_LE(t.neg, 14);
        EXPECT_LT(t.sw & 0x7f, NUM_SOURCES);
    }
    for (const auto &t : m.timer) {
        EXPECT_LT((u32)t.type, (u32)TIMER_LAST);
        EXPECT_LT(t.src & 0x7f, NUM_SOURCES);
        EXPECT_LT(t.resetsrc & 0x7f, NUM_SOURCES);
    }
    for (const auto &e : m.pagecfg2.elem) {
        if (ELEM_USED(e)) {
            EXPECT_LE(ELEM_TYPE(e), 8);
        }
    }
    EXPECT_LT(m.datalog.enable & 0x7f, NUM_SOURCES);
    EXPECT_LE(m.datalog.rate, 4);
    EXPECT_LT(m.train_sw & 0x7f, NUM_SOURCES);
    // Gap bytes stay zero, or change detection would see phantom edits.
    static const u8 zero[4] = {0, 0, 0, 0};
    EXPECT_EQ(m.reserved0, 0);
    // Each length comes from the field, so a reserved field that grows beyond four bytes needs a
    // longer zero array as well.
    EXPECT_EQ(memcmp(m.reserved1, zero, sizeof(m.reserved1)), 0);
    EXPECT_EQ(memcmp(m.reserved2, zero, sizeof(m.reserved2)), 0);
    EXPECT_EQ(memcmp(m.reserved3, zero, sizeof(m.reserved3)), 0);
    // Goes over the mixers a second time because the zero rule also holds for the unused ones
    // skipped above.
    for (const auto &mix : m.mixers) {
        EXPECT_EQ(memcmp(mix.reserved, zero, sizeof(mix.reserved)), 0);
        EXPECT_EQ(memcmp(mix.curve.reserved, zero, sizeof(mix.curve.reserved)), 0);
    }
}

// The parameter is the path of a seed file relative to the source tree.
class ModelMutation : public testing::TestWithParam<const char *> {};

TEST_P(ModelMutation, CorruptedFilesReadSafelyAndSaveStably)
{
    const std::string seed = read_file(std::string(CORVANTIS_SOURCE_DIR) + "/" + GetParam());
    // read_file returns an empty string for a file it cannot open, so a wrong path stops the test
    // here.
    ASSERT_FALSE(seed.empty());
    // Has to exist before the first write_file, since the paths used from here on are relative to
    // the working directory it switches to.
    cfgtest::ScratchRoot root;
    write_file("layout/default.ini", "[gui-320x240]\nModel=102,40\n");
    // Seeding from the checksum gives each fixture its own sequence, which repeats on every run
    // until the fixture is edited.
    Lcg rng{Crc(seed.data(), (u32)seed.size())};
    const int variants = 800;
    for (int i = 0; i < variants; i++) {
        std::string variant = mutate(seed, rng);
        write_file("models/model1.ini", variant);
        std::string first, second;
        // The damaged text in slot 1 is read and saved to slot 2, then slot 2 is read and saved to
        // slot 3. The first save need not resemble the damaged input, so the two saved texts are
        // compared with each other. Capturing the console keeps the readers' messages out of the
        // test output.
        console_of([&] {
            CONFIG_ReadModel(1);
            expect_model_in_range(variant);
            ASSERT_EQ(CONFIG_WriteModel(2), 1);
            first = read_file("models/model2.ini");
            CONFIG_ReadModel(2);
            expect_model_in_range(first);
            ASSERT_EQ(CONFIG_WriteModel(3), 1);
            second = read_file("models/model3.ini");
        });
        // What the writer produced reads back to a record that writes the same text.
        ASSERT_EQ(first, second) << "variant " << i << ":\n" << variant;
        // A failed ASSERT inside the lambda leaves only the lambda. If the first save fails, both
        // strings are empty and compare equal, so this check is what ends the loop.
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ModelMutation,
                         testing::Values("tests/fuzz/corpus/model/rich.ini", "filesystem/at9/models/model2.ini",
                                         "filesystem/at9/models/model3.ini", "filesystem/at9/models/default.ini"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // index replaces the path: Seed0 is rich.ini.
                             return "Seed" + std::to_string(info.index);
                         });

TEST(TxMutation, CorruptedTransmitterFilesReadSafelyAndSaveStably)
{
    const std::string tx = read_file(std::string(CORVANTIS_SOURCE_DIR) + "/tests/fuzz/corpus/tx/tx_shipped.ini");
    const std::string hw = read_file(std::string(CORVANTIS_SOURCE_DIR) + "/tests/fuzz/corpus/hardware/hardware_shipped.ini");
    ASSERT_FALSE(tx.empty());
    ASSERT_FALSE(hw.empty());
    cfgtest::ScratchRoot root;
    Lcg rng{12345};
    for (int i = 0; i < 1500; i++) {
        std::string tx_variant = mutate(tx, rng);
        std::string hw_variant = mutate(hw, rng);
        write_file("tx.ini", tx_variant);
        write_file("hardware.ini", hw_variant);
        std::string first, second;
        console_of([&] {
            CONFIG_LoadTx();
            EXPECT_EQ(Transmitter.reserved0, 0);
            // The masks pick the bits that must stay clear: the low six of telem, all but bit 1 of
            // extra_hardware, and all but the low five of module_poweramp.
            EXPECT_EQ(Transmitter.telem & 0x3F, 0);
            EXPECT_EQ(Transmitter.extra_hardware & ~0x02, 0);
            EXPECT_EQ(Transmitter.module_poweramp & ~0x1F, 0);
            for (const auto &p : Transmitter.module_enable)
                EXPECT_EQ(p.reserved[0] | p.reserved[1], 0);
            ASSERT_EQ(CONFIG_WriteTx(), 1);
            first = read_file("tx.ini");
            // The save has replaced the damaged tx.ini, so this load reads the writer's own
            // output, which the next save has to reproduce.
            CONFIG_LoadTx();
            ASSERT_EQ(CONFIG_WriteTx(), 1);
            second = read_file("tx.ini");
        });
        ASSERT_EQ(first, second) << "variant " << i << ":\n" << tx_variant;
        if (HasFailure())
            break;
    }
}

// What the shipped file system holds, for seeds and for the fonts a theme names.
std::string shipped(const std::string &name)
{
    return read_file(std::string(CORVANTIS_SOURCE_DIR) + "/filesystem/at9/" + name);
}

bool keeps_inside_its_folder(const char *name)
{
    // Refuses ".." even in the middle of a name such as a..b. With both separators ruled out,
    // absolute and nested paths fail too.
    return !strchr(name, '/') && !strchr(name, '\\') && !strstr(name, "..");
}

TEST(ThemeMutation, CorruptedThemeFilesReadSafelyAndNameNoPathOutsideMedia)
{
    const std::string seed = shipped("media/config.ini");
    ASSERT_FALSE(seed.empty());
    cfgtest::ScratchRoot root;
    // Puts the shipped fonts beside the theme, so a style whose font name survives the damage
    // finds a real file when it is selected below.
    for (const char *font : {"default", "medium", "bold", "small", "big", "tiny", "micro", "narrow"})
        write_file(std::string("media/") + font + ".fon", shipped(std::string("media/") + font + ".fon"));
    Lcg rng{Crc(seed.data(), (u32)seed.size())};
    for (int i = 0; i < 1000; i++) {
        std::string variant = mutate(seed, rng);
        write_file("media/config.ini", variant);
        // The table is global and outlives a round; clearing it keeps names from earlier variants
        // out of the checks below.
        memset(FontNames, 0, sizeof(FontNames));    // as at power-on
        console_of([&] {
            CONFIG_ReadDisplay();
            for (const auto &style : Display.font)
                LCD_SetFont(style.font);
            // Ends on font 0, so no font of this variant stays selected while the next round
            // clears the names.
            LCD_SetFont(0);
        });
        SCOPED_TRACE(variant.substr(0, 400));
        for (const auto &style : Display.font) {
            // The bound is inclusive: a style may hold 0 or any number up to and including
            // NUM_FONTS.
            EXPECT_LE(style.font, NUM_FONTS);
            EXPECT_LE((u32)style.style, (u32)LABEL_LISTBOX);
        }
        EXPECT_LE(Display.keyboard.font, NUM_FONTS);
        EXPECT_LE(Display.listbox.font, NUM_FONTS);
        EXPECT_EQ(Display.flags & ~(BAR_TRANSPARENT | TRIM_TRANSPARENT | SHOW_BAT_ICON), 0);
        for (const auto &name : FontNames) {
            EXPECT_TRUE(terminated(name, sizeof(name)));
            EXPECT_TRUE(keeps_inside_its_folder(name)) << name;
        }
        if (HasFailure())
            break;
    }
}

TEST(SoundMutation, CorruptedSoundFilesGiveTunesWithinTheNoteTable)
{
    const std::string seed = shipped("media/sound.ini");
    ASSERT_FALSE(seed.empty());
    cfgtest::ScratchRoot root;
    // Tests that ran earlier in the same process may have left a damaged record here; a zeroed one
    // with a known volume keeps the tunes independent of them.
    Transmitter = {};
    Transmitter.volume = 10;
    Lcg rng{Crc(seed.data(), (u32)seed.size())};
    for (int i = 0; i < 400; i++) {
        std::string variant = mutate(seed, rng);
        write_file("media/sound.ini", variant);
        SCOPED_TRACE(variant.substr(0, 400));
        for (u16 m = 0; m < MUSIC_LAST; m++) {
            console_of([&] { MUSIC_Play(m); });
            const struct Tune *t = music_last_built();
            // This has to be an ASSERT, because the loop below indexes the notes up to this count.
            ASSERT_LE(t->num_notes, MAX_NOTES);
            EXPECT_LE(t->volume, 100);
            for (int n = 0; n < t->num_notes; n++)
                EXPECT_LT(t->notes[n].note, NUM_NOTE_NAMES);
            // The note callback plays the tune out and ends it.
            int notes = 0;
            // The callback returns 0 when the tune is over. The second condition gives up on an
            // endless tune after MAX_NOTES + 1 notes, which then fails the check below instead of
            // hanging the test.
            while (next_note_cb() != 0 && notes <= MAX_NOTES)
                notes++;
            EXPECT_LE(notes, MAX_NOTES) << "event " << m;
        }
        if (HasFailure())
            break;
    }
}

TEST(LayoutMutation, CorruptedLayoutFilesReadSafelyAndSaveStably)
{
    const std::string seed = shipped("layout/default.ini");
    ASSERT_FALSE(seed.empty());
    cfgtest::ScratchRoot root;
    // No layout/default.ini: a model saved with an empty layout would get it
    // when read back, which is right but not what this test compares.
    write_file("models/model1.ini", "name=Layout\n");
    Lcg rng{Crc(seed.data(), (u32)seed.size())};
    for (int i = 0; i < 800; i++) {
        std::string variant = mutate(seed, rng);
        write_file("layout/mutated.ini", variant);
        std::string first, second;
        console_of([&] {
            // Reading the same small model first gives every layout variant the same starting
            // point; the layout is then read on top of it.
            CONFIG_ReadModel(1);
            CONFIG_ReadLayout("layout/mutated.ini");
            expect_model_in_range(variant);
            ASSERT_EQ(CONFIG_WriteModel(2), 1);
            first = read_file("models/model2.ini");
            CONFIG_ReadModel(2);
            ASSERT_EQ(CONFIG_WriteModel(3), 1);
            second = read_file("models/model3.ini");
        });
        ASSERT_EQ(first, second) << "variant " << i << ":\n" << variant;
        if (HasFailure())
            break;
    }
}

// Every pixel painted since the backdrop lies inside the box (x, y, w, h);
// returns whether anything was painted.
bool expect_painted_inside(int x, int y, int w, int h, const std::string &what)
{
    screen_test::Points pts = screen_test::painted();
    for (const auto &[px, py] : pts) {
        // The right and bottom edges are exclusive: a box at x 40 that is 20 wide covers 40 to 59.
        // A box of zero width or height accepts no pixel at all.
        if (px < x || px >= x + w || py < y || py >= y + h) {
            ADD_FAILURE() << what << ": pixel (" << px << "," << py << ") outside " << x << "," << y << " " << w
                          << "x" << h;
            // One stray pixel is enough to fail, and stopping here avoids a message for each of
            // them.
            break;
        }
    }
    return !pts.empty();
}

TEST(PictureMutation, CorruptedPicturesDrawOnlyInsideTheirBox)
{
    cfgtest::ScratchRoot root;
    int variants = 0, drawn = 0;
    for (const char *name : {"media/toggle0.pbm", "media/btn32_16.pbm", "media/arrows16.pbm", "media/noicon.pbm",
                             "media/txpower.pbm"}) {
        const std::string seed = shipped(name);
        ASSERT_FALSE(seed.empty()) << name;
        Lcg rng{Crc(seed.data(), (u32)seed.size())};
        for (int i = 0; i < 300; i++, variants++) {
            std::string variant = mutate(seed, rng);
            write_file("media/mutated.pbm", variant);
            u16 w = 0, h = 0;
            console_of([&] {
                u8 ok = LCD_ImageDimensions("media/mutated.pbm", &w, &h);
                // A picture whose size cannot be read must draw nothing: with a box of 0 by 0, any
                // painted pixel is a failure.
                if (!ok)
                    w = h = 0;
                screen_test::fill_frame(screen_test::BACKDROP);
                LCD_DrawImageFromFile(12, 9, "media/mutated.pbm");
            });
            drawn += expect_painted_inside(12, 9, w, h, std::string(name) + " variant " + std::to_string(i));
            console_of([&] {
                screen_test::fill_frame(screen_test::BACKDROP);
                // The box is now the requested 20 by 10 window, whatever size the damaged picture
                // claims to have.
                LCD_DrawWindowedImageFromFile(40, 30, "media/mutated.pbm", 20, 10, 5, 3);
            });
            expect_painted_inside(40, 30, 20, 10, std::string(name) + " window, variant " + std::to_string(i));
            if (HasFailure())
                return;
        }
    }
    EXPECT_EQ(variants, 1500);
    // Keeps the test from passing merely because nothing is drawn: of 1500 variants, more than 375
    // have to paint something.
    EXPECT_GT(drawn, variants / 4) << "most variants still draw something";
}

TEST(FontMutation, CorruptedFontsDrawTextOnlyInsideItsMeasuredBox)
{
    cfgtest::ScratchRoot root;
    memset(FontNames, 0, sizeof(FontNames));
    // The name gets its number before media/mutated.fon exists. The number stays the same while
    // the file behind it is rewritten for each variant.
    const u8 font = FONT_GetFromString("mutated");
    ASSERT_NE(font, 0);
    // Mixes ASCII, a two-byte and a three-byte UTF-8 character and a line break, so multi-byte
    // decoding and the step to a second line are both exercised.
    const char text[] = "Az09 ~\xc3\xa9\xe2\x82\xac!\nx";
    LCD_SetFontColor(0xFFFF);
    int variants = 0, drawn = 0;
    for (const char *name : {"media/tiny.fon", "media/micro.fon", "media/default.fon"}) {
        const std::string seed = shipped(name);
        ASSERT_FALSE(seed.empty()) << name;
        Lcg rng{Crc(seed.data(), (u32)seed.size())};
        for (int i = 0; i < 400; i++, variants++) {
            write_file("media/mutated.fon", mutate(seed, rng));
            u16 w = 0, h = 0;
            console_of([&] {
                // Leaves the font first, so that selecting it again loads the rewritten file
                // instead of keeping the previous variant.
                LCD_SetFont(0);
                LCD_SetFont(font);      // reads the new file
                // Measured with the same damaged font that draws, so measuring and drawing are
                // held against each other and not against a fixed size.
                LCD_GetStringDimensions(reinterpret_cast<const u8 *>(text), &w, &h);
                screen_test::fill_frame(screen_test::BACKDROP);
                LCD_PrintStringXY(30, 20, text);
            });
            drawn += expect_painted_inside(30, 20, w, h, std::string(name) + " variant " + std::to_string(i));
            if (HasFailure())
                return;
        }
    }
    // Lets go of the damaged font before the scratch folder is removed at the end of the test.
    LCD_SetFont(0);
    EXPECT_GT(drawn, variants / 4) << "most variants still draw something";
}

}  // namespace
