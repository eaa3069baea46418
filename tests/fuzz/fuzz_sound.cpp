// libFuzzer target: arbitrary bytes as the sound file; every event's tune is
// read and played to its end through the note callback.
#include <cstdint>

#include "fuzz_common.h"
#include "music.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::enter_scratch_root();
    fuzz::write_all("media/sound.ini", data, size);
    for (u16 m = 0; m < MUSIC_LAST; m++) {
        MUSIC_Play(m);
        // A tune has at most 100 notes: the callback must end it.
        int notes = 0;
        while (next_note_cb() != 0)
            if (++notes > 200)
                abort();
    }
    MUSIC_Beep("c2", 10, 10, 3);
    while (next_note_cb() != 0) {
    }
    return 0;
}
