// The music player: tunes read from media/sound.ini, beeps, and the hand-over
// of note lists to the audio thread.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "config/tx.h"
#include "music.h"
#include "music_private.h"
#include "support/firmware_reset.h"

namespace {

// Linear search through note_map. The result is the same index that Tune notes store, so tests
// compare it with notes[i].note. An unknown name gives -1, and callers here index note_map with
// the result unchecked, so pass only names the map holds.
int note_index(const char *name)
{
    for (int i = 0; i < NUM_NOTE_NAMES; i++)
        if (strcmp(note_map[i].str, name) == 0)
            return i;
    return -1;
}

// Gives each test its own temporary working directory, because the player opens media/sound.ini by
// a relative path. A test first writes the file, then starts a tune, then looks either at the
// built list through music_last_built() or at what the audio side gets through drain().
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/corvantis-music-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        mkdir("media", 0755);
        test_reset_firmware();
    }
    void TearDown() override
    {
        // rmdir removes only empty directories, so the file goes first. For tests that wrote no
        // file, unlink fails and the result is ignored.
        unlink("media/sound.ini");
        rmdir("media");
        ASSERT_EQ(chdir("/"), 0);
        rmdir(dir.c_str());
    }
    // Mode "w" truncates, so a second call replaces the whole file. A failed ASSERT here leaves
    // only this helper, not the calling test.
    void write_sound(const std::string &text)
    {
        FILE *f = fopen("media/sound.ini", "w");
        ASSERT_NE(f, nullptr);
        fputs(text.c_str(), f);
        fclose(f);
    }
    // Plays the rest of the current tune through the note callback; returns "freq/ms ..." of every note.
    static std::string drain()
    {
        std::string out;
        // A list keeps at most 100 notes, so the limit of 300 only matters if the callback never
        // reports the end; the loop then stops instead of hanging the test.
        for (int guard = 0; guard < 300; guard++) {
            // Moves on to the next note and returns its length in ms, with 0 for the end. A tune's
            // first note sounds at once on starting, so drain() on a fresh tune begins with the
            // second.
            u16 ms = next_note_cb();
            if (!ms)
                break;
            u16 freq;
            u8 vol;
            // Gives pitch and volume of the note next_note_cb has just moved to, so it has to
            // follow that call.
            music_cb_tone(&freq, &vol);
            out += std::to_string(freq) + "/" + std::to_string(ms) + " ";
        }
        return out;
    }
    // Absolute path, so TearDown can still remove the directory after changing to "/".
    std::string dir;
};

TEST(NoteMap, HoldsTheRestThenTwelveNotesPerOctaveFromA220)
{
    EXPECT_STREQ(note_map[0].str, "xx");
    EXPECT_EQ(note_map[0].note, 0);
    EXPECT_EQ(note_map[note_index("a")].note, 220);
    EXPECT_EQ(note_map[note_index("a0")].note, 440);
    EXPECT_EQ(note_map[note_index("c2")].note, 1047);
    EXPECT_EQ(note_map[note_index("d2")].note, 1175);
    EXPECT_EQ(note_map[note_index("b3")].note, 3951);
    EXPECT_EQ(note_map[note_index("b4")].note, 7902);
    // The rest is 0, a to b take 1 to 3, and c0 is 4. Five full octaves later b4 is 3 + 5 * 12 =
    // 63.
    EXPECT_EQ(note_index("b4"), 63);
    EXPECT_EQ(note_index("cx0"), 5);
}

// Section and note names match without regard to case, blanks around "=" are accepted, and the
// notes of the section before it are left out.
TEST_F(MusicTest, PlaysTheNotesOfTheEventsSectionInFileOrderAtItsVolume)
{
    write_sound("[shutdown]\nc1=300\n[Startup]\nvolume = 80\nC2 = 100\ne2 = 100\ng2 = 200\n");
    MUSIC_Play(MUSIC_STARTUP);
    const Tune *t = music_last_built();
    ASSERT_EQ(t->num_notes, 3);
    EXPECT_EQ(t->volume, 80);
    EXPECT_EQ(t->notes[0].note, note_index("c2"));
    EXPECT_EQ(t->notes[0].duration, 10);
    EXPECT_EQ(t->notes[2].duration, 20);
    u16 freq;
    u8 vol;
    music_start_tone(&freq, &vol);
    EXPECT_EQ(freq, 1047);      // the first note starts at once
    EXPECT_EQ(drain(), "1319/100 1568/200 ");
}

struct VolumeCase {
    u8 tx_volume;
    // Must end in its own newline when not empty, since the test puts "a0=100" directly behind it.
    const char *key;    // volume line of the section, or empty
    u8 expected;
};

class MusicVolumeTest : public MusicTest, public ::testing::WithParamInterface<VolumeCase> {};

// The scaling happens while the tune is built, so the transmitter volume has to be set before
// MUSIC_Play.
TEST_P(MusicVolumeTest, ScalesTheTuneByTheTransmitterVolume)
{
    Transmitter.volume = GetParam().tx_volume;
    write_sound(std::string("[alarm1]\n") + GetParam().key + "a0=100\n");
    MUSIC_Play(MUSIC_ALARM1);
    EXPECT_EQ(music_last_built()->volume, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Volumes, MusicVolumeTest,
                         ::testing::Values(VolumeCase{10, "", 100}, VolumeCase{5, "volume=80\n", 40},
                                           VolumeCase{10, "volume=250\n", 100}, VolumeCase{0, "", 0},
                                           VolumeCase{3, "volume=50\n", 15},
                                           VolumeCase{10, "volume=300\n", 44}),   // one byte: 300 is 44
                         [](const auto &info) { return "Expect" + std::to_string(info.param.expected) + "Case" + std::to_string(info.index); });

// Lengths are divided by 10 with the remainder dropped, then cut to a byte: 25 gives 2, 2550 gives
// 255, the longest possible, and 2600 gives 260 - 256 = 4.
TEST_F(MusicTest, LengthsAreKeptInTenMillisecondUnitsOfOneByte)
{
    write_sound("[saving]\nc0=25\nd0=2550\ne0=2560\nf0=2600\n");
    MUSIC_Play(MUSIC_SAVING);
    const Tune *t = music_last_built();
    ASSERT_EQ(t->num_notes, 4);
    EXPECT_EQ(t->notes[0].duration, 2);
    EXPECT_EQ(t->notes[1].duration, 255);
    EXPECT_EQ(t->notes[2].duration, 0);     // 2560 ms wraps
    EXPECT_EQ(t->notes[3].duration, 4);
}

TEST_F(MusicTest, KeepsAtMostOneHundredNotes)
{
    std::string text = "[max_len]\n";
    // The last 20 lines use another note, so a c1 at index 99 shows that the surplus is dropped
    // from the end.
    for (int i = 0; i < 120; i++)
        text += (i < 100 ? "c1" : "g3") + std::string("=10\n");
    write_sound(text);
    MUSIC_Play(MUSIC_MAXLEN);
    const Tune *t = music_last_built();
    ASSERT_EQ(t->num_notes, 100);
    EXPECT_EQ(t->notes[99].note, note_index("c1"));
}

TEST_F(MusicTest, RestNoteIsSilenceOfTheGivenLength)
{
    write_sound("[key_pressing]\nc3=20\nxx=300\nc3=20\n");
    MUSIC_Play(MUSIC_KEY_PRESSING);
    EXPECT_EQ(drain(), "0/300 2093/20 ");
}

// foo and h2 are not in note_map and are skipped. The second c1 is a note of its own and does not
// overwrite the first, as a repeated key would in a plain key/value store.
TEST_F(MusicTest, RepeatedNoteNamesAndUnknownKeysAreHandled)
{
    write_sound("[telem_alarm3]\nc1=100\nfoo=100\nc1=200\nh2=50\n");
    MUSIC_Play(MUSIC_TELEMALARM3);
    EXPECT_EQ(music_last_built()->num_notes, 2);
}

// d1=5 becomes 0 units, which next_note_cb returns as the end mark, so e1 is never reached. c1 is
// missing from the result because it is the first note.
TEST_F(MusicTest, NoteOfZeroLengthEndsTheTuneWhenReached)
{
    write_sound("[volume]\nc1=100\nd1=5\ne1=100\n");
    MUSIC_Play(MUSIC_VOLUME);
    EXPECT_EQ(drain(), "");
}

TEST_F(MusicTest, SectionWithVolumeButNoNotesPlaysNothing)
{
    write_sound("[alarm1]\nc1=100\n[batt_alarm]\nvolume=50\n");
    MUSIC_Play(MUSIC_ALARM1);
    MUSIC_Play(MUSIC_BATT_ALARM);
    // The empty section still builds a list of its own; the count would be 1 if the alarm1 tune
    // had stayed the last one built.
    EXPECT_EQ(music_last_built()->num_notes, 0);
    EXPECT_EQ(drain(), "");     // and the tune before it ends
}

TEST_F(MusicTest, MissingSoundFileReportsAndPlaysNothing)
{
    testing::internal::CaptureStdout();
    MUSIC_Play(MUSIC_STARTUP);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "ERROR: Could not read media/sound.ini\n");
    EXPECT_EQ(music_last_built()->num_notes, 0);
}

// Unlike a missing file, a missing section prints nothing, but it too leaves a tune without notes.
TEST_F(MusicTest, MissingSectionIsSilentWithoutAMessage)
{
    write_sound("[startup]\nc1=100\n");
    testing::internal::CaptureStdout();
    MUSIC_Play(MUSIC_ALARM4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(music_last_built()->num_notes, 0);
}

// Arguments are note, beep length, pause length and count. Each beep takes two list entries, a
// tone and a rest, so three beeps make six notes, with a pause after the last one too.
TEST_F(MusicTest, BeepPlaysCountBeepsWithPausesBetween)
{
    MUSIC_Beep("d2", 100, 100, 3);
    const Tune *t = music_last_built();
    ASSERT_EQ(t->num_notes, 6);
    EXPECT_EQ(t->volume, 100);
    u16 freq;
    u8 vol;
    music_start_tone(&freq, &vol);
    EXPECT_EQ(freq, 1175);
    EXPECT_EQ(drain(), "0/100 1175/100 0/100 1175/100 0/100 ");    // 600 ms with the first beep
}

TEST_F(MusicTest, BeepCountIsCappedAtFiftyAndZeroDoesNothing)
{
    // 50 beeps of two entries each fill the list limit of 100 exactly.
    MUSIC_Beep("c1", 10, 10, 200);
    EXPECT_EQ(music_last_built()->num_notes, 100);
    const Tune *before = music_last_built();
    MUSIC_Beep("c1", 10, 10, 0);
    EXPECT_EQ(music_last_built(), before);
}

// An unknown name falls back to index 0, the rest, so the beep is silent but still takes its two
// entries.
TEST_F(MusicTest, BeepOfAnUnknownNotePlaysRests)
{
    MUSIC_Beep("q9", 100, 50, 1);
    const Tune *t = music_last_built();
    ASSERT_EQ(t->num_notes, 2);
    EXPECT_EQ(t->notes[0].note, 0);
}

// The first call moves into alarm1 with a note still to come. After the switch only alarm2 is
// heard, and its 200 ms note is not listed because it started at once.
TEST_F(MusicTest, NewTuneReplacesTheOneThatPlays)
{
    write_sound("[alarm1]\nc1=100\nc1=100\nc1=100\n[alarm2]\ng3=200\ng3=300\n");
    MUSIC_Play(MUSIC_ALARM1);
    EXPECT_NE(next_note_cb(), 0);
    MUSIC_Play(MUSIC_ALARM2);
    EXPECT_EQ(drain(), "3136/300 ");
}

TEST_F(MusicTest, TuneAskedForOutsideTheMainContextPlaysOnTheNextPass)
{
    write_sound("[done_binding]\ne2=100\ng2=100\n");
    // The thread plays the part of a context other than the main one. Joining it first means the
    // request is complete before the checks and MUSIC_Update run.
    std::thread other([] { MUSIC_Play(MUSIC_DONE_BINDING); });
    other.join();
    // The count goes up with the request, before any tune is built.
    EXPECT_EQ(music_play_count(MUSIC_DONE_BINDING), 1u);
    EXPECT_EQ(drain(), "");         // nothing read from a file in that context
    MUSIC_Update();
    EXPECT_EQ(drain(), "1568/100 ");
    MUSIC_Update();                 // the request is served once
    EXPECT_EQ(drain(), "");
}

// The request has to carry all four arguments over to MUSIC_Update; the pitch, both lengths and
// the count show up in the result.
TEST_F(MusicTest, BeepsAskedForOutsideTheMainContextPlayOnTheNextPass)
{
    std::thread other([] { MUSIC_Beep("a0", 200, 100, 2); });
    other.join();
    MUSIC_Update();
    EXPECT_EQ(music_last_built()->num_notes, 4);
    EXPECT_EQ(drain(), "0/100 440/200 0/100 ");
}

// The audio thread keeps asking for notes while the main context starts tune
// after tune. Every note it gets must belong wholly to one of the two tunes:
// a list read while it is being rebuilt would mix lengths, pitches and volumes.
TEST_F(MusicTest, AudioThreadNeverPlaysATornNoteList)
{
    // The two tunes differ in length, pitch and volume, so a note mixed from both matches neither
    // a nor b below.
    std::string text = "[alarm1]\nvolume=30\n";
    for (int i = 0; i < 100; i++)
        text += "c1=100\n";
    text += "[alarm2]\nvolume=90\n";
    for (int i = 0; i < 100; i++)
        text += "g3=2000\n";
    write_sound(text);

    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::atomic<int> notes{0};
    std::thread audio([&] {
        while (!stop.load()) {
            u16 ms = next_note_cb();
            // No note is due, perhaps because a tune has ended. The thread asks again, as the main
            // context will start another.
            if (!ms)
                continue;
            u16 freq;
            u8 vol;
            // Main may start a new tune between the two calls; the pitch and volume must still
            // belong to the note whose length was just returned.
            music_cb_tone(&freq, &vol);
            bool a = ms == 100 && freq == 523 && vol == 30;
            bool b = ms == 2000 && freq == 3136 && vol == 90;
            if (!a && !b)
                bad++;
            notes++;
        }
    });
    for (int i = 0; i < 2000; i++)
        MUSIC_Play(i % 2 ? MUSIC_ALARM2 : MUSIC_ALARM1);
    // Joining before the counters are read makes their values final.
    stop.store(true);
    audio.join();
    EXPECT_EQ(bad.load(), 0);
    // Without this the test would also pass if the thread had never received a note.
    EXPECT_GT(notes.load(), 0);
}

// The shipped sound file: a tune for every event, four different timer alarms, a short click.
class ShippedSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(chdir(CORVANTIS_SOURCE_DIR "/filesystem/at9"), 0);
        test_reset_firmware();
    }
    // Reads the built list and not the callback, so the first note is included. Lengths are in
    // units of 10 ms, unlike those of drain().
    static std::string notes_of(u16 music)
    {
        MUSIC_Play(music);
        const Tune *t = music_last_built();
        std::string out;
        for (int i = 0; i < t->num_notes; i++)
            out += std::string(note_map[t->notes[i].note].str) + "/" + std::to_string(t->notes[i].duration) + " ";
        return out;
    }
    static int length_ms(u16 music)
    {
        MUSIC_Play(music);
        const Tune *t = music_last_built();
        int ms = 0;
        for (int i = 0; i < t->num_notes; i++)
            ms += t->notes[i].duration * 10;
        return ms;
    }
};

TEST_F(ShippedSoundTest, EveryEventHasAShortAudibleTune)
{
    testing::internal::CaptureStdout();
    for (u16 m = 0; m < MUSIC_LAST; m++) {
        MUSIC_Play(m);
        const Tune *t = music_last_built();
        EXPECT_GT(t->num_notes, 0) << "event " << m;
        EXPECT_GT(t->volume, 0) << "event " << m;
        for (int i = 0; i < t->num_notes; i++)
            EXPECT_GT(t->notes[i].duration, 0) << "event " << m << " note " << i;    // a 0 would cut the tune
        // length_ms plays the event again and builds a new list, so it comes after the last use of
        // t.
        EXPECT_LE(length_ms(m), 2000) << "event " << m;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Compares note names and lengths only: tunes that differ just in volume count as equal. The loops
// step through the enum values, so each group of alarms must stay numbered in sequence.
TEST_F(ShippedSoundTest, TimerAlarmsAndTelemetryAlarmsAllDiffer)
{
    std::vector<std::string> tunes;
    for (u16 m = MUSIC_ALARM1; m <= MUSIC_ALARM4; m++)
        tunes.push_back(notes_of(m));
    for (u16 m = MUSIC_TELEMALARM1; m <= MUSIC_TELEMALARM6; m++)
        tunes.push_back(notes_of(m));
    for (size_t i = 0; i < tunes.size(); i++)
        for (size_t j = i + 1; j < tunes.size(); j++)
            EXPECT_NE(tunes[i], tunes[j]) << i << " and " << j;
}

TEST_F(ShippedSoundTest, KeyClickIsVeryShort)
{
    // The sum over all notes, so at most three units of 10 ms.
    EXPECT_LE(length_ms(MUSIC_KEY_PRESSING), 30);
}

}  // namespace
